/*
 * Builds the menus for 1D tables and passes creation, loading and saving to AcoesLut. The object
 * popup stores the table in lut, which editar() and salvar() read when their entry is chosen.
 * editar() may replace that table, so the two actions share more than the initial choice.
 */
#include "PopupLut1D.h"

#include "AcoesLut.h"
#include "Item.h"
#include "JanelaLut1D.h"
#include "Lut1D.h"
#include "janela_visualizacao.h"

PopupLut1D* PopupLut1D::instanciaUnica = nullptr;

PopupLut1D::PopupLut1D() : Popup(Item::LUT1D), lut(nullptr) {}

PopupLut1D* PopupLut1D::instancia()
{
  return unica(instanciaUnica);
}

void PopupLut1D::mostraPopupLista()
{
  inicia(Item::LUT1D);
  mostra(KelMenu(criaItem("Criar", nullptr, "criar_l1d_popup_act", KelToCallback(acaoPopup<PopupLut1D, &PopupLut1D::criar>)),
                 criaItem("Carregar", nullptr, "carregar_l1d_popup_act",
                          KelToCallback(acaoPopup<PopupLut1D, &PopupLut1D::carregar>)),
                 nullptr));
}

void PopupLut1D::mostraPopupObjeto(Lut1D* l)
{
  inicia(Item::LUT1D);
  lut = l;
  mostra(KelMenu(criaItem("Editar", nullptr, "editar_l1d_popup_act", KelToCallback(acaoPopup<PopupLut1D, &PopupLut1D::editar>)),
                 criaItem("Salvar", nullptr, "salvar_l1d_popup_act", KelToCallback(acaoPopup<PopupLut1D, &PopupLut1D::salvar>)),
                 nullptr));
}

void PopupLut1D::criar()
{
  // A null result means no table was made, and nothing is added to the view.
  Lut1D* nova = AcoesLut::criaLut1D(getProjeto());
  if (nova && getJanelaVisualizacao())
    getJanelaVisualizacao()->adicionaDado(nova);
}

void PopupLut1D::carregar()
{
  // The browser shows the table when it is next refilled.
  AcoesLut::carregaLut1D(getProjeto(), "Arquivo Inválido");
}

void PopupLut1D::editar()
{
  if (!getProjeto() || !lut)
    return;
  // May return a table other than the one passed in; null ends the edit with lut unchanged.
  Lut1D* editavel = AcoesLut::tabelaEditavel(getProjeto(), lut);
  if (!editavel)
    return;
  // Replaced before the editor is filled, so a later salvar() from this popup saves the table
  // being edited.
  lut = editavel;
  if (JanelaLut1D* editor = dynamic_cast<JanelaLut1D*>(getJanelaLut1D())) {
    editor->setLut1D(lut);
    editor->mostra();
  }
}

void PopupLut1D::salvar()
{
  if (getProjeto() && lut)
    AcoesLut::salvaLut1D(getProjeto(), lut);
}
