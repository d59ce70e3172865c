#include "despachaPopup.h"

#include "ArquivoVolumetrico.h"
#include "Fatia.h"
#include "Horizonte.h"
#include "Item.h"
#include "Lut1D.h"
#include "Lut2D.h"
#include "Objeto.h"
#include "Poco.h"
#include "Poligonal.h"
#include "Popup.h"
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
#include "janela_visualizacao.h"
#include "kel.h"

namespace {

const char* const SEM_SUPERFICIE = "Popup Superficie não disponível";

} // namespace

void defineContextoPopup(JanelaVisualizacao* janela)
{
  if (!janela) {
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
  case Item::FATIA:
    PopupFatia::instancia()->mostraPopupLista();
    break;
  case Item::HORIZONTE:
    PopupHorizonte::instancia()->mostraPopupLista();
    break;
  case Item::POCO:
    PopupPoco::instancia()->mostraPopupLista();
    break;
  case Item::FATIA_POLIGONAL:
    PopupPoligonal::instancia()->mostraPopupLista();
    break;
  case Item::PROBE:
    PopupProbe::instancia()->mostraPopupLista();
    break;
  case Item::LUT1D:
    PopupLut1D::instancia()->mostraPopupLista();
    break;
  case Item::LUT2D:
    PopupLut2D::instancia()->mostraPopupLista();
    break;
  case Item::ARQUIVO_VOLUMETRICO:
    PopupArquivo::instancia()->mostraPopupLista();
    break;
  case Item::CAMADA:
    PopupCamada::instancia()->mostraPopupLista();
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
    PopupSemente::instancia()->mostraPopupObjeto(static_cast<Semente*>(objeto));
    break;
  case Item::RAIO:
    PopupRaio::instancia()->mostraPopupObjeto(static_cast<Raios*>(objeto));
    break;
  case Item::VOLUME:
    PopupVolume::instancia()->mostraPopupObjeto(static_cast<VolumeUChar*>(objeto));
    break;
  case Item::FATIA:
    PopupFatia::instancia()->mostraPopupObjeto(static_cast<Fatia*>(objeto));
    break;
  case Item::HORIZONTE:
    PopupHorizonte::instancia()->mostraPopupObjeto(static_cast<Horizonte*>(objeto));
    break;
  case Item::POCO:
    PopupPoco::instancia()->mostraPopupObjeto(static_cast<Poco*>(objeto));
    break;
  case Item::FATIA_POLIGONAL:
    PopupPoligonal::instancia()->mostraPopupObjeto(static_cast<Poligonal*>(objeto));
    break;
  case Item::PROBE:
    PopupProbe::instancia()->mostraPopupObjeto(static_cast<Probe*>(objeto));
    break;
  case Item::LUT1D:
    PopupLut1D::instancia()->mostraPopupObjeto(static_cast<Lut1D*>(objeto));
    break;
  case Item::LUT2D:
    PopupLut2D::instancia()->mostraPopupObjeto(static_cast<Lut2D*>(objeto));
    break;
  case Item::ARQUIVO_VOLUMETRICO:
    PopupArquivo::instancia()->mostraPopupObjeto(dynamic_cast<ArquivoVolumetrico*>(objeto));
    break;
  case Item::CAMADA:
    PopupCamada::instancia()->mostraPopupObjeto(dynamic_cast<Objeto*>(objeto));
    break;
  case Item::SUPERFICIE:
    KelMessage("Tarn", SEM_SUPERFICIE);
    break;
  default:
    break;
  }
}

void abrePopupPicado(JanelaVisualizacao* janela, Objeto* objeto, float x, float y, float z)
{
  if (!objeto)
    return;
  defineContextoPopup(janela);
  switch (objeto->getTipo()) {
  case Item::SEMENTE:
  case Item::RAIO:
  case Item::VOLUME:
  case Item::POCO:
    abrePopupObjeto(janela, objeto, objeto->getTipo());
    break;
  case Item::FATIA:
    PopupFatia::instancia()->mostraPopupObjeto(static_cast<Fatia*>(objeto), x, y, z);
    break;
  case Item::HORIZONTE:
    PopupHorizonte::instancia()->mostraPopupObjeto(static_cast<Horizonte*>(objeto), x, y, z);
    break;
  case Item::FATIA_POLIGONAL:
    PopupPoligonal::instancia()->mostraPopupObjeto(static_cast<Poligonal*>(objeto), x, y, z);
    break;
  case Item::PROBE:
    PopupProbe::instancia()->mostraPopupObjeto(static_cast<Probe*>(objeto), x, y, z);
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
