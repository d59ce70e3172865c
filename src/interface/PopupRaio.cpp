/*
 * Builds the popup menus for rays and runs their actions. The list popup leads to the load path:
 * choose a header file, build the rays, intersect their grid with the project's, let the user pick
 * a subgrid, read the fronts, then hand the rays to the project and the windows. The object popup
 * stores its rays in `raios`, which the properties and view mode callbacks use later, so it has to
 * be shown before they can do anything.
 */
#include "interface/PopupRaio.h"

#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Item.h"
#include "Projeto.h"
#include "Raios.h"
#include "interface/JanelaProjeto.h"
#include "interface/JanelaSubGrid.h"
#include "interface/janela_visualizacao.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

PopupRaio* PopupRaio::instanciaUnica = nullptr;

namespace {

const char* const TITULO_ERRO = "Erro ao Carregar Raios";

// The path of the rays' header file; false when cancelled.
bool escolheCabecalho(std::string* caminho)
{
  KelElement* seletor = KelFileDialog();
  if (!seletor)
    return false;
  KelSetAttribute(seletor, "DIALOGTYPE", "OPEN");
  KelSetAttribute(seletor, "TITLE", "Abrir arquivo de raios");
  KelSetAttribute(seletor, "FILTER", "*.raio");
  KelPopup(seletor, KEL_POS_MOUSE, KEL_POS_MOUSE);
  // STATUS is tested first, so VALUE is not read after a cancel; a missing VALUE also counts as no
  // choice.
  const bool escolhido = KelGetInt(seletor, "STATUS") != -1 && KelGetAttribute(seletor, "VALUE");
  // The path is copied into the caller's string before the dialog that supplied it is destroyed.
  if (escolhido)
    *caminho = KelGetAttribute(seletor, "VALUE");
  KelDestroy(seletor);
  return escolhido;
}

} // namespace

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
  // Without rays the mode is -1; an entry is marked ON where its own mode equals this value.
  const int modo = r ? r->getVisualizacao() : -1;
  struct Modo {
    const char* titulo;
    const char* valor;
    int modo;
  };
  // The second column must match the strings compared in mudaVisualizacao(), which turns the
  // chosen entry back into a mode.
  const Modo modos[] = {{"Raios", "popup_rai_vis_raios", Raios::RAIOS},
                        {"Frentes", "popup_rai_vis_frentes", Raios::FRENTE_ATUAL},
                        {"MultiFrentes", "popup_rai_vis_mfrentes", Raios::FRENTES}};
  // Three entries in four slots: the last stays null and ends the array for KelMenuFromArray.
  KelElement* itensModo[4] = {};
  for (int i = 0; i < 3; ++i) {
    itensModo[i] = criaItem(modos[i].titulo, modos[i].valor, "visualizacao_rai_popup_act",
                            KelToCallback(acaoPopupItem<PopupRaio, &PopupRaio::mudaVisualizacao>));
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
  GridVolumetrico gridProjeto, gridRaios, intersecao, subGrid;
  std::string caminho;
  if (!escolheCabecalho(&caminho))
    return;

  // Owned here until the project takes it: every early exit deletes it.
  std::unique_ptr<Raios> novos;
  try {
    novos.reset(new Raios(caminho.c_str()));
  } catch (const std::bad_alloc&) {
    KelMessage(TITULO_ERRO, "Memoria Insuficiente para alocar raios");
    return;
  } catch (const ExcecaoBase& e) {
    KelMessage(TITULO_ERRO, e.getMensagem());
    return;
  }
  try {
    // The extent of the rays is needed before any front is read, since it limits the subgrid
    // offered to the user.
    novos->calculaGrid(&gridRaios);
  } catch (const ExcecaoBase& e) {
    KelMessage(TITULO_ERRO, e.getMensagem());
    return;
  }
  projeto->copiaGrid(&gridProjeto);
  if (!gridProjeto.intersecao(gridRaios, &intersecao)) {
    KelMessage(TITULO_ERRO, "Grids do projeto e dos raios nao se intersectam!");
    return;
  }
  {
    // The inner scope destroys the dialog before the fronts are read; the chosen subgrid has been
    // copied out by then.
    std::unique_ptr<JanelaSubGrid> dialogo;
    try {
      dialogo.reset(new JanelaSubGrid(intersecao, caminho.c_str(), JanelaSubGrid::RAIOS));
    } catch (const ExcecaoBase& e) {
      KelMessage(TITULO_ERRO, e.getMensagem());
      return;
    }
    dialogo->executa();
    if (!dialogo->confirmado())
      return;
    dialogo->getGrid(&subGrid);
  }
  try {
    // A failure here does not return, unlike the earlier ones: after the message the rays still go
    // into the project.
    novos->carregaFrentes(subGrid);
  } catch (const ExcecaoBase& e) {
    // What was read before the failure is kept.
    KelMessage("Erro ao Carregar os Raios", e.getMensagem());
  }
  // From here the project is to own the rays; `r` remains for the calls below. The colour table is
  // set before the project and the view receive them.
  Raios* r = novos.release();
  r->setLut1D(projeto->getLut1DPadrao());
  projeto->adicionaRaios(r);
  // Either window may be absent; the rays are in the project regardless.
  if (JanelaProjeto* jp = getJanelaProjeto())
    jp->preencheListaDoTipo(Item::RAIO);
  if (JanelaVisualizacao* jv = getJanelaVisualizacao()) {
    jv->adicionaObjeto(r);
    jv->redesenha();
  }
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
  // The callback gets just the menu item, so the mode is recovered from its text:
  // "popup_rai_vis_frentes" gives FRENTE_ATUAL. Missing or unknown text leaves the mode unchanged
  // and skips the redraw.
  const char* valor = KelGetAttribute(item, "VALOR");
  if (!valor)
    return;
  int modo;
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
