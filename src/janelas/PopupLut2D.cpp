/*
 * Builds the menus for 2D tables and passes creation, loading and saving to AcoesLut. The object
 * popup stores the table in lut for editar() and salvar() to read later. Saving accepts any Lut2D,
 * but editing needs one that is a Lut2DComEstatistica.
 */
#include "PopupLut2D.h"

#include "AcoesLut.h"
#include "Item.h"
#include "JanelaLut2D.h"
#include "Lut2DComEstatistica.h"

PopupLut2D* PopupLut2D::instanciaUnica = nullptr;

PopupLut2D::PopupLut2D() : Popup(Item::LUT2D), lut(nullptr) {}

PopupLut2D* PopupLut2D::instancia()
{
  return unica(instanciaUnica);
}

void PopupLut2D::mostraPopupLista()
{
  inicia(Item::LUT2D);
  mostra(KelMenu(criaItem("Criar", nullptr, "criar_l2d_popup_act", KelToCallback(acaoPopup<PopupLut2D, &PopupLut2D::criar>)),
                 criaItem("Carregar", nullptr, "carregar_l2d_popup_act",
                          KelToCallback(acaoPopup<PopupLut2D, &PopupLut2D::carregar>)),
                 nullptr));
}

void PopupLut2D::mostraPopupObjeto(Lut2D* l)
{
  inicia(Item::LUT2D);
  lut = l;
  mostra(KelMenu(criaItem("Editar", nullptr, "editar_l2d_popup_act", KelToCallback(acaoPopup<PopupLut2D, &PopupLut2D::editar>)),
                 criaItem("Salvar", nullptr, "salvar_l2d_popup_act", KelToCallback(acaoPopup<PopupLut2D, &PopupLut2D::salvar>)),
                 nullptr));
}

void PopupLut2D::criar()
{
  // The browser shows the table when it is next refilled.
  AcoesLut::criaLut2D(getProjeto());
}

void PopupLut2D::carregar()
{
  AcoesLut::carregaLut2D(getProjeto());
}

void PopupLut2D::editar()
{
  // The cast gives null both for an empty lut and for a table of another class, so the one test
  // below covers the two cases.
  auto* tabela = dynamic_cast<Lut2DComEstatistica*>(lut);
  if (!getProjeto() || !tabela)
    return;
  if (JanelaLut2D* editor = dynamic_cast<JanelaLut2D*>(getJanelaLut2D())) {
    // The table is set before the window is shown, so the editor opens on the chosen table.
    editor->setLut2D(tabela);
    editor->mostra();
  }
}

void PopupLut2D::salvar()
{
  if (getProjeto() && lut)
    AcoesLut::salvaLut2D(getProjeto(), lut);
}
