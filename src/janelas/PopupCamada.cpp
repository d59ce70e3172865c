/*
 * Builds the two layer menus, with the object menu made for the layer handed to iniciaObjeto() and
 * its shared entries coming from the Popup base class.
 */
#include "PopupCamada.h"

#include "Item.h"
#include "Objeto.h"

PopupCamada* PopupCamada::instanciaUnica = nullptr;

PopupCamada::PopupCamada() : Popup(Item::CAMADA) {}

PopupCamada* PopupCamada::instancia()
{
  return unica(instanciaUnica);
}

void PopupCamada::mostraPopupLista()
{
  inicia(Item::CAMADA);
  mostra(KelMenu(criaItem("Carregar", nullptr, "carregar_cam_popup_act",
                          KelToCallback(acaoPopup<PopupCamada, &PopupCamada::carregar>)),
                 nullptr));
}

void PopupCamada::mostraPopupObjeto(Objeto* camada)
{
  iniciaObjeto(camada, Item::CAMADA);
  // No table is passed as the layer's current one. A null layer is accepted, since both state
  // tests stop at the pointer and give false.
  mostra(KelMenu(criaSubmenuLut1D(nullptr),
                 criaItem("Tabela de Cores", nullptr, "tab_cores_cam_popup_act",
                          KelToCallback(acaoPopup<PopupCamada, &PopupCamada::tabelaCores>)),
                 KelSeparator(), criaItemVisivel(camada && camada->isVisivel()),
                 criaItemMostrarGrade(camada && camada->isGridVisivel()), nullptr));
}

void PopupCamada::carregar() {}

void PopupCamada::tabelaCores() {}
