/*
 * Shows the menus of rays objects and carries out the choices made in them. mostraPopupObjeto
 * stores the clicked object before it builds the menu; propriedades and mudaVisualizacao later
 * work on that stored pointer and return at once when it is null. Loading takes another path:
 * carregar leaves the dialogs and the reading to carregaRaios and refills the project window's
 * list from a callback.
 */
#include "PopupRaio.h"

#include "Item.h"
#include "JanelaProjeto.h"
#include "Projeto.h"
#include "Raios.h"
#include "carregaRaios.h"
#include "janela_visualizacao.h"

#include <cstring>

PopupRaio* PopupRaio::instanciaUnica = nullptr;


PopupRaio::PopupRaio() : Popup(Item::RAIO), raios(nullptr), janela(nullptr) {}

PopupRaio* PopupRaio::instancia()
{
  return unica(instanciaUnica);
}

PopupRaio* PopupRaio::instancia(JanelaProjeto* j)
{
  PopupRaio* p = instancia();
  if (p)
    p->janela = j;
  return p;
}

void PopupRaio::mostraPopupLista()
{
  inicia(Item::RAIO);
  mostra(KelMenu(criaItem("Carregar", nullptr, "carregar_rai_popup_act", KelToCallback(acaoPopup<PopupRaio, &PopupRaio::carregar>)),
                 nullptr));
}

void PopupRaio::mostraPopupObjeto(Raios* r)
{
  iniciaObjeto(r, Item::RAIO);
  raios = r;
  const int modo = r ? r->getVisualizacao() : -1;
  struct Modo {
    const char* titulo;
    const char* valor;
    int modo;
  };
  const Modo modos[] = {{"Raios", "popup_rai_vis_raios", Raios::RAIOS},
                        {"Frentes", "popup_rai_vis_frentes", Raios::FRENTE_ATUAL},
                        {"MultiFrentes", "popup_rai_vis_mfrentes", Raios::FRENTES}};
  // Four slots for three items: the last one stays null and ends the array for KelMenuFromArray.
  KelElement* itensModo[4] = {};
  for (int i = 0; i < 3; ++i) {
    itensModo[i] = criaItem(modos[i].titulo, modos[i].valor, "visualizacao_rai_popup_act",
                            KelToCallback(acaoPopupItem<PopupRaio, &PopupRaio::mudaVisualizacao>));
    // Marks the entry of the mode the rays are shown in now, so at most one of three distinct
    // modes is ticked.
    if (modos[i].modo == modo)
      KelSetAttribute(itensModo[i], "VALUE", "ON");
  }
  KelElement* visualizacao = KelSubmenu("Visualização", KelMenuFromArray(itensModo));
  mostra(KelMenu(criaSubmenuLut1D(r ? r->getLut1D() : nullptr), criaItemRenomear(), criaItemRemover(),
                 criaItem("Propriedades", nullptr, "props_rai_popup_act", KelToCallback(acaoPopup<PopupRaio, &PopupRaio::propriedades>)),
                 visualizacao, KelSeparator(), criaItemVisivel(r && r->isVisivel()), nullptr));
}

void PopupRaio::carregar()
{
  Projeto* projeto = getProjeto();
  if (!projeto)
    return;
  // The project's default table, unlike the project window's "Carregar".
  JanelaProjeto* jp = getJanelaProjeto();
  // The pointer jp is captured by value because the callback runs after this method has returned,
  // once the rays have been read.
  carregaRaios(projeto, projeto->getLut1DPadrao(), getJanelaVisualizacao(), jp, [jp](Raios*) {
    if (jp)
      jp->preencheListaDoTipo(Item::RAIO);
  });
}

void PopupRaio::propriedades()
{
  if (!raios)
    return;
  char texto[Item::TAMANHO_DESCRICAO] = "";
  raios->descreve(texto);
  KelMessage("Raios", texto);
}

void PopupRaio::mudaVisualizacao(KelElement* item)
{
  if (!raios)
    return;
  const char* valor = KelGetAttribute(item, "VALOR");
  if (!valor)
    return;
  int modo;
  // These words must match the valor column in mostraPopupObjeto. "popup_rai_vis_frentes" selects
  // FRENTE_ATUAL, while FRENTES belongs to "popup_rai_vis_mfrentes".
  if (!std::strcmp(valor, "popup_rai_vis_raios"))
    modo = Raios::RAIOS;
  else if (!std::strcmp(valor, "popup_rai_vis_mfrentes"))
    modo = Raios::FRENTES;
  else if (!std::strcmp(valor, "popup_rai_vis_frentes"))
    modo = Raios::FRENTE_ATUAL;
  else
    return;
  raios->setVisualizacao(modo);
  if (JanelaVisualizacao* jv = getJanelaVisualizacao())
    jv->redesenha();
}
