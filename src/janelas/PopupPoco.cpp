/*
 * Builds the well menus and carries out their entries. Loading a trajectory and attaching a LAS
 * file become commands passed to executa(), which also receive the project window. The object
 * popup registers the well with the base class and stores it in poco, the pointer that
 * associarLas() hands to its command. The remaining entries of its own only show a message.
 */
#include "PopupPoco.h"

#include "CmdAssociarLas.h"
#include "CmdCarregarTrajetoria.h"
#include "CmdCarregarTrajetoriaGM.h"
#include "Item.h"
#include "JanelaProjeto.h"
#include "Poco.h"

PopupPoco* PopupPoco::instanciaUnica = nullptr;

PopupPoco::PopupPoco() : Popup(Item::POCO), poco(nullptr) {}

PopupPoco* PopupPoco::instancia()
{
  return unica(instanciaUnica);
}

void PopupPoco::mostraPopupLista()
{
  inicia(Item::POCO);
  mostra(KelMenu(criaItem("Trajetória", nullptr, "carregar_trajetoria_popup_act",
                          KelToCallback(acaoPopup<PopupPoco, &PopupPoco::carregarTrajetoria>)),
                 criaItem("Trajetória GM", nullptr, "carregar_trajetoria_gm_popup_act",
                          KelToCallback(acaoPopup<PopupPoco, &PopupPoco::carregarTrajetoriaGM>)),
                 nullptr));
}

void PopupPoco::mostraPopupObjeto(Poco* p)
{
  iniciaObjeto(p, Item::POCO);
  poco = p;
  // Unlike the slice and horizon menus, this one has no criaItemVisivel() entry, so the grid item
  // is its only display switch. A null well gives that item false.
  mostra(KelMenu(criaItemRenomear(), criaItemRemover(),
                 criaItem("Propriedades", nullptr, "props_poc_popup_act", KelToCallback(acaoPopup<PopupPoco, &PopupPoco::propriedades>)),
                 criaItem("Cor", nullptr, "cor_poc_popup_act", KelToCallback(acaoPopup<PopupPoco, &PopupPoco::cor>)),
                 criaItem("Atualizar", nullptr, "atualizar_poc_popup_act", KelToCallback(acaoPopup<PopupPoco, &PopupPoco::atualizar>)),
                 KelSeparator(),
                 criaItem("Associar Las", nullptr, "associar_las_popup_act", KelToCallback(acaoPopup<PopupPoco, &PopupPoco::associarLas>)),
                 KelSeparator(), criaItemMostrarGrade(p && p->isGridVisivel()), nullptr));
}

void PopupPoco::carregarTrajetoria()
{
  // The well does not exist yet at this point, so the command gets the project and not poco.
  executa(new CmdCarregarTrajetoria(getProjeto(), getJanelaProjeto()));
}

void PopupPoco::carregarTrajetoriaGM()
{
  executa(new CmdCarregarTrajetoriaGM(getProjeto(), getJanelaProjeto()));
}

void PopupPoco::associarLas()
{
  // Works on the well stored by mostraPopupObjeto(), so the object popup must have been shown
  // first.
  executa(new CmdAssociarLas(poco, getJanelaProjeto()));
}

void PopupPoco::propriedades()
{
  KelMessage("Poço", "O Botão de Menu para Propriedades de Poço\nainda não está disponível");
}

void PopupPoco::cor()
{
  KelMessage("Poço", "O Botão de Menu para Cor de Poço\nainda não está disponível");
}

void PopupPoco::atualizar()
{
  KelMessage("Poço", "O Botão de Menu para Atualizar Poço\nainda não está disponível");
}
