/*
 * Builds the horizons page and carries its edits to the selected horizon. cria registers the
 * callbacks under names, and the buttons, step fields and toggles refer to those names, so each
 * user action comes back to a handler here. The handlers look up the selected horizon again each
 * time and do nothing without one; those that change steps or mode then redraw the view.
 * atualizaPainel goes the other way, from horizon to controls, and works only after cria has made
 * them.
 */
#include "AbaHorizontes.h"

#include "Horizonte.h"
#include "kel.h"

#include <string>
#include <vector>

namespace {

// The handle names of the display radio's toggles, by display mode.
const std::vector<const char*> MODOS_HORIZONTE = {"valor", "altura"};

} // namespace

AbaHorizontes::AbaHorizontes(JanelaProjeto& janela)
    : AbaDoProjeto(janela, Item::HORIZONTE, &Projeto::getHorizontes), textoIncInlineHorizonte(nullptr),
      textoIncCrosslineHorizonte(nullptr), valorIncInlineHorizonte{}, valorIncCrosslineHorizonte{},
      radioVisualizacaoHorizonte(nullptr)
{
}

KelElement* AbaHorizontes::cria()
{
  KelSetFunction("JanelaProjeto_propriedades_horizonte_act",
                 KelToCallback(acaoDaAba<AbaHorizontes, &AbaHorizontes::propriedadesHorizonte>));
  KelSetFunction("JanelaProjeto_editar_horizonte_act",
                 KelToCallback(acaoDaAba<AbaHorizontes, &AbaHorizontes::editarHorizonte>));
  KelSetFunction("JanelaProjeto_incremento_horizonte_act",
                 KelToCallback(passoDaAba<AbaHorizontes, &AbaHorizontes::incrementoHorizonte>));
  KelSetFunction("JanelaProjeto_visualizacao_horizonte_act",
                 KelToCallback(toggleDaAba<AbaHorizontes, &AbaHorizontes::visualizacaoHorizonte>));
  KelElement* botoes = KelVbox(botao("Propriedades", "JanelaProjeto_propriedades_horizonte_act"),
                               botao("Edição", "JanelaProjeto_editar_horizonte_act"), nullptr);
  // Both fields share one callback; incrementoHorizonte tells them apart by the element it is
  // handed.
  textoIncInlineHorizonte = campoPasso("JanelaProjeto_incremento_horizonte_act");
  textoIncCrosslineHorizonte = campoPasso("JanelaProjeto_incremento_horizonte_act");
  KelElement* passos = KelVbox(KelLabel("Inline"), textoIncInlineHorizonte, KelLabel("Crossline"),
                               textoIncCrosslineHorizonte, nullptr);
  KelSetAttribute(passos, "EXPAND", "HORIZONTAL");
  KelElement* valor = KelToggle("Valor", "JanelaProjeto_visualizacao_horizonte_act");
  KelElement* altura = KelToggle("Altura", "JanelaProjeto_visualizacao_horizonte_act");
  // These names must match the entries of MODOS_HORIZONTE: the radio's value is read and set by
  // handle name, and the position in that vector is the mode number.
  KelSetHandleName("valor", valor);
  KelSetHandleName("altura", altura);
  KelElement* modos = KelVbox(valor, altura, nullptr);
  KelSetAttribute(modos, "EXPAND", "HORIZONTAL");
  radioVisualizacaoHorizonte = KelRadio(modos);
  KelElement* direita = KelVbox(botoes, moldura("Incrementos", passos),
                                moldura("Visualização", radioVisualizacaoHorizonte), nullptr);
  KelSetAttribute(direita, "EXPAND", "VERTICAL");
  return criaPagina("Horizontes", listaDeAba(), direita);
}

void AbaHorizontes::propriedadesHorizonte()
{
  if (Item* horizonte = selecionado<Item>())
    mostraMensagem("Horizontes", descricao(horizonte));
}

void AbaHorizontes::editarHorizonte()
{
  if (Horizonte* horizonte = selecionado<Horizonte>())
    janelaProjeto.abreEditorHorizonte(horizonte);
}

void AbaHorizontes::incrementoHorizonte(KelElement* campo, int valor)
{
  Horizonte* horizonte = selecionado<Horizonte>();
  if (!horizonte)
    return;
  // The callback brings the value of the field being edited, and the other step is read from its
  // own field. With inline 2 and crossline 3 on show, changing inline to 5 arrives as campo =
  // inline field, valor = 5, and the horizon gets (5, 3).
  horizonte->setIncrementos(passoDoCampo(textoIncInlineHorizonte, campo, valor),
                            passoDoCampo(textoIncCrosslineHorizonte, campo, valor));
  redesenhaVisualizacao();
}

void AbaHorizontes::visualizacaoHorizonte()
{
  Horizonte* horizonte = selecionado<Horizonte>();
  if (!horizonte)
    return;
  const int modo = modoDoRadio(radioVisualizacaoHorizonte, MODOS_HORIZONTE);
  // A negative mode means no toggle name matched; the horizon then keeps the mode it has.
  if (modo >= 0)
    horizonte->setVisualizacao(modo);
  redesenhaVisualizacao();
}

void AbaHorizontes::setVisualizacaoHorizonte(int modo)
{
  poeModoNoRadio(radioVisualizacaoHorizonte, MODOS_HORIZONTE, modo);
}

void AbaHorizontes::atualizaPainel()
{
  Horizonte* horizonte = dynamic_cast<Horizonte*>(itemSelecionado());
  if (!horizonte)
    return;
  int inl, xl;
  horizonte->getIncrementos(&inl, &xl);
  // Written into member arrays and not local ones, since the text must outlive this call.
  escrevePasso(textoIncInlineHorizonte, valorIncInlineHorizonte, sizeof valorIncInlineHorizonte, inl);
  escrevePasso(textoIncCrosslineHorizonte, valorIncCrosslineHorizonte, sizeof valorIncCrosslineHorizonte, xl);
  // Any mode other than 0 shows as "altura", so the radio always ends on one of its two toggles.
  KelSetAttribute(radioVisualizacaoHorizonte, "VALUE", horizonte->getVisualizacao() != 0 ? "altura" : "valor");
}
