/*
 * Renews the context shared by the popups, then looks up the entry for the object's kind and calls
 * its function. The context must come first, because the popup instances are null without one.
 */
#include "despachaPopup.h"

#include "Objeto.h"
#include "Popup.h"
#include "PopupDoGenero.h"
#include "janela_visualizacao.h"

void defineContextoPopup(JanelaVisualizacao* janela)
{
  if (!janela) {
    // No view means no context: the values of an earlier view are cleared instead of staying in
    // use.
    Popup::setContexto(nullptr, nullptr, nullptr, nullptr, nullptr);
    return;
  }
  Popup::setContexto(janela->getProjeto(), janela->getJanelaProjeto(), janela, janela->getJanelaLut1D(),
                     janela->getJanelaLut2D());
}

void abrePopupLista(JanelaVisualizacao* janela, int tipo)
{
  defineContextoPopup(janela);
  if (const PopupDoGenero* e = PopupDoGenero::doTipo(tipo))
    e->lista();
}

void abrePopupObjeto(JanelaVisualizacao* janela, Item* objeto, int tipo)
{
  defineContextoPopup(janela);
  if (const PopupDoGenero* e = PopupDoGenero::doTipo(tipo))
    e->objeto(objeto);
}

void abrePopupPicado(JanelaVisualizacao* janela, Objeto* objeto, float x, float y, float z)
{
  if (!objeto)
    return;
  defineContextoPopup(janela);
  const PopupDoGenero* e = PopupDoGenero::doTipo(objeto->getTipo());
  // An entry may have no function for picked objects; such a pick opens nothing.
  if (e && e->picado)
    e->picado(objeto, x, y, z);
}
