#include "PopupDoGenero.h"

#include "ArquivoVolumetrico.h"
#include "Fatia.h"
#include "Horizonte.h"
#include "Item.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "Objeto.h"
#include "Poco.h"
#include "Poligonal.h"
#include "PopupArquivo.h"
#include "PopupCamada.h"
#include "PopupFatia.h"
#include "PopupHorizonte.h"
#include "PopupLut1D.h"
#include "PopupLut2D.h"
#include "PopupPoco.h"
#include "PopupPoligonal.h"
#include "PopupProbe.h"
#include "PopupRaio.h"
#include "PopupSemente.h"
#include "PopupVolume.h"
#include "Probe.h"
#include "Raios.h"
#include "Semente.h"
#include "VolumeUChar.h"
#include "kel.h"

namespace {

// The popups are made once they have a context: none before.
template <class P>
void listaDe()
{
  if (P* p = P::instancia())
    p->mostraPopupLista();
}

// An object the popup does not take (another kind's) is shown as none.
template <class P, class O>
void objetoDe(Item* item)
{
  if (P* p = P::instancia())
    p->mostraPopupObjeto(dynamic_cast<O*>(item));
}

// The kinds that keep the picked point.
template <class P, class O>
void pontoDe(Item* item, float x, float y, float z)
{
  if (P* p = P::instancia())
    p->mostraPopupObjeto(dynamic_cast<O*>(item), x, y, z);
}

template <class P, class O>
PopupDoGenero picadoComPonto(int tipo)
{
  return {tipo, listaDe<P>, objetoDe<P, O>, pontoDe<P, O>};
}

// Kinds the main view does not draw as objects of their own.
template <class P, class O>
PopupDoGenero semPicado(int tipo)
{
  return {tipo, listaDe<P>, objetoDe<P, O>, nullptr};
}

// Picked, these kinds show their object's popup without the point.
template <class P, class O>
PopupDoGenero picadoSemPonto(int tipo)
{
  return {tipo, listaDe<P>, objetoDe<P, O>, [](Item* item, float, float, float) { objetoDe<P, O>(item); }};
}

void semSuperficie()
{
  KelMessage("Tarn", "Popup Superficie não disponível");
}

} // namespace

const std::vector<PopupDoGenero>& PopupDoGenero::tabela()
{
  static const std::vector<PopupDoGenero> entradas = {
      // A file picked in the view (its volume drawn without one) has no popup there.
      {Item::ARQUIVO_VOLUMETRICO, listaDe<PopupArquivo>, objetoDe<PopupArquivo, ArquivoVolumetrico>,
       [](Item*, float, float, float) { KelMessage("Tarn", "Popup Arquivo não disponível"); }},
      semPicado<PopupLut1D, Lut1D>(Item::LUT1D),
      semPicado<PopupLut2D, Lut2D>(Item::LUT2D),
      picadoSemPonto<PopupVolume, VolumeUChar>(Item::VOLUME),
      picadoComPonto<PopupFatia, Fatia>(Item::FATIA),
      picadoComPonto<PopupHorizonte, Horizonte>(Item::HORIZONTE),
      picadoSemPonto<PopupSemente, Semente>(Item::SEMENTE),
      picadoSemPonto<PopupRaio, Raios>(Item::RAIO),
      picadoComPonto<PopupPoligonal, Poligonal>(Item::FATIA_POLIGONAL),
      picadoComPonto<PopupProbe, Probe>(Item::PROBE),
      picadoSemPonto<PopupPoco, Poco>(Item::POCO),
      // Layers: menus whose own entries do nothing.
      semPicado<PopupCamada, Objeto>(Item::CAMADA),
      // A surface has no popup: each way answers with a message.
      {Item::SUPERFICIE, semSuperficie, [](Item*) { semSuperficie(); }, [](Item*, float, float, float) { semSuperficie(); }},
  };
  return entradas;
}

const PopupDoGenero* PopupDoGenero::doTipo(int tipo)
{
  for (const PopupDoGenero& e : tabela())
    if (e.tipo == tipo)
      return &e;
  return nullptr;
}
