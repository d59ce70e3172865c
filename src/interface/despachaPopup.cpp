/*
 * Routes a request for a popup menu to the menu that fits an item's type: for a list, for an
 * object of a stated type, or for a picked object that tells its own type. Each way first stores
 * the window's context in Popup, which the menus share, and then switches on the Item type code. A
 * picked object whose type has a menu goes on through abrePopupObjeto, so the casts stay in one
 * place. Types without a case open nothing.
 */
#include "interface/despachaPopup.h"

#include "Item.h"
#include "Objeto.h"
#include "Raios.h"
#include "Semente.h"
#include "VolumeUChar.h"
#include "interface/Popup.h"
#include "interface/PopupRaio.h"
#include "interface/PopupSemente.h"
#include "interface/PopupVolume.h"
#include "interface/janela_visualizacao.h"
#include "kel.h"

namespace {

const char* const SEM_SUPERFICIE = "Popup Superficie não disponível";

} // namespace

void defineContextoPopup(JanelaVisualizacao* janela)
{
  if (!janela) {
    // All five are cleared together, so no project or window from an earlier call stays behind.
    Popup::setContexto(nullptr, nullptr, nullptr, nullptr, nullptr);
    return;
  }
  Popup::setContexto(janela->getProjeto(), janela->getJanelaProjeto(), janela, janela->getJanelaLut1D(),
                     janela->getJanelaLut2D());
}

void abrePopupLista(JanelaVisualizacao* janela, int tipo)
{
  defineContextoPopup(janela);
  switch (tipo) {
  case Item::SEMENTE:
    PopupSemente::instancia()->mostraPopupLista();
    break;
  case Item::RAIO:
    PopupRaio::instancia()->mostraPopupLista();
    break;
  case Item::VOLUME:
    PopupVolume::instancia()->mostraPopupLista();
    break;
  case Item::SUPERFICIE:
    KelMessage("Tarn", SEM_SUPERFICIE);
    break;
  default:
    break;
  }
}

void abrePopupObjeto(JanelaVisualizacao* janela, Item* objeto, int tipo)
{
  defineContextoPopup(janela);
  switch (tipo) {
  case Item::SEMENTE:
    // These casts go by tipo alone and are not checked at run time, so tipo must match the
    // object's real class.
    PopupSemente::instancia()->mostraPopupObjeto(static_cast<Semente*>(objeto));
    break;
  case Item::RAIO:
    PopupRaio::instancia()->mostraPopupObjeto(static_cast<Raios*>(objeto));
    break;
  case Item::VOLUME:
    PopupVolume::instancia()->mostraPopupObjeto(static_cast<VolumeUChar*>(objeto));
    break;
  case Item::SUPERFICIE:
    KelMessage("Tarn", SEM_SUPERFICIE);
    break;
  default:
    break;
  }
}

void abrePopupPicado(JanelaVisualizacao* janela, Objeto* objeto, float, float, float)
{
  if (!objeto)
    return;
  defineContextoPopup(janela);
  switch (objeto->getTipo()) {
  case Item::SEMENTE:
  case Item::RAIO:
  case Item::VOLUME:
    abrePopupObjeto(janela, objeto, objeto->getTipo());
    break;
  case Item::SUPERFICIE:
    KelMessage("Tarn", SEM_SUPERFICIE);
    break;
  case Item::ARQUIVO_VOLUMETRICO:
    KelMessage("Tarn", "Popup Arquivo não disponível");
    break;
  default:
    break;
  }
}
