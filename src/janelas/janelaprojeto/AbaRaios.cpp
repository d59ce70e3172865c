/*
 * Builds the Raios page and keeps its widgets and the selected ray set in step, in both
 * directions. cria registers the callbacks and makes the widgets, so it has to run before anything
 * that reads or fills them. The step and mode handlers write the widgets' values into the selected
 * Raios and ask for a redraw, while atualizaPainel goes the other way and shows the object's
 * values in the widgets. Loading needs only an open project; the other buttons do nothing unless
 * rays are selected.
 */
#include "AbaRaios.h"

#include "carregaRaios.h"
#include "Item.h"
#include "kel.h"
#include "Lut1D.h"
#include "Raios.h"

#include <string>
#include <vector>

namespace {

// The handle names of the display radio's toggles, by display mode.
const std::vector<const char*> MODOS_RAIOS = {"raios", "frentes", "frente"};

// Finds the page through the window that holds the element; if either is not found, the key gets
// the toolkit's default handling.
int keyboard_radio_act(KelElement* e, int tecla)
{
  JanelaProjeto* j = janelaDe<JanelaProjeto>(e);
  AbaRaios* a = j ? j->aba<AbaRaios>() : nullptr;
  return a ? a->teclaRaios(tecla) : KEL_RESULT_DEFAULT;
}

} // namespace

AbaRaios::AbaRaios(JanelaProjeto& janela)
    : AbaDoProjeto(janela, Item::RAIO, &Projeto::getRaios), textoIncInlineRaios(nullptr), textoIncCrosslineRaios(nullptr),
      textoIncTempoRaios(nullptr), valorIncInlineRaios{}, valorIncCrosslineRaios{}, valorIncTempoRaios{},
      radioVisualizacaoRaios(nullptr), molduraIncrementosRaios(nullptr), molduraVisualizacaoRaios(nullptr)
{
}

KelElement* AbaRaios::cria()
{
  KelSetFunction("JanelaProjeto_carregar_raios_act", KelToCallback(acaoDaAba<AbaRaios, &AbaRaios::carregarRaios>));
  KelSetFunction("JanelaProjeto_lut1d_raios_act", KelToCallback(acaoDaAba<AbaRaios, &AbaRaios::lut1DRaios>));
  KelSetFunction("JanelaProjeto_propriedades_raios_act",
                 KelToCallback(acaoDaAba<AbaRaios, &AbaRaios::propriedadesRaios>));
  KelSetFunction("JanelaProjeto_incremento_raios_act", KelToCallback(passoDaAba<AbaRaios, &AbaRaios::incrementoRaios>));
  KelSetFunction("JanelaProjeto_visualizacao_raios_act",
                 KelToCallback(toggleDaAba<AbaRaios, &AbaRaios::visualizacaoRaios>));
  KelSetFunction("keyboard_radio_act", KelToCallback(keyboard_radio_act));
  KelElement* botoes = KelVbox(botao("Carregar", "JanelaProjeto_carregar_raios_act"),
                               botao("Lut 1D", "JanelaProjeto_lut1d_raios_act"),
                               botao("Propriedades", "JanelaProjeto_propriedades_raios_act"), nullptr);
  // The three fields share one callback, and incrementoRaios tells them apart by the element it
  // receives.
  textoIncInlineRaios = campoPasso("JanelaProjeto_incremento_raios_act");
  textoIncCrosslineRaios = campoPasso("JanelaProjeto_incremento_raios_act");
  textoIncTempoRaios = campoPasso("JanelaProjeto_incremento_raios_act");
  KelElement* passos = KelVbox(KelLabel("Inline"), textoIncInlineRaios, KelLabel("Crossline"), textoIncCrosslineRaios,
                               janelaProjeto.rotuloEixo(0), textoIncTempoRaios, nullptr);
  KelSetAttribute(passos, "EXPAND", "HORIZONTAL");
  const char* modos[][2] = {{"Raios", "raios"}, {"Mult Frentes", "frentes"}, {"Frente", "frente"}};
  KelElement* caixa = KelVbox(nullptr);
  for (const auto& m : modos) {
    KelElement* t = KelToggle(m[0], "JanelaProjeto_visualizacao_raios_act");
    // The handle name is what the radio's value is read and set by, so these names must match
    // MODOS_RAIOS and the ones in atualizaPainel.
    KelSetHandleName(m[1], t);
    KelAppend(caixa, t);
  }
  KelSetAttribute(caixa, "EXPAND", "HORIZONTAL");
  radioVisualizacaoRaios = KelRadio(caixa);
  KelSetAttribute(radioVisualizacaoRaios, "K_ANY", "keyboard_radio_act");
  molduraIncrementosRaios = moldura("Incrementos", passos);
  molduraVisualizacaoRaios = moldura("Visualização", radioVisualizacaoRaios);
  KelElement* direita = KelVbox(botoes, molduraIncrementosRaios, molduraVisualizacaoRaios, nullptr);
  return criaPagina("Raios", listaDeAba(), direita);
}

void AbaRaios::carregarRaios()
{
  if (!projeto)
    return;
  // The list is refilled from the callback, which captures this page: the page must still exist
  // when it is called.
  carregaRaios(projeto, lut1DCorrente, janelaVisualizacao, &janelaProjeto, [this](Raios*) { preenche(); });
}

void AbaRaios::lut1DRaios()
{
  Raios* raios = selecionado<Raios>();
  if (!raios)
    return;
  if (Lut1D* lut = janelaProjeto.escolheLut1D()) {
    raios->setLut1D(lut);
    redesenhaVisualizacao();
  }
}

void AbaRaios::propriedadesRaios()
{
  Raios* raios = selecionado<Raios>();
  if (!raios)
    return;
  // descreve gets no length, only the pointer, so the buffer must keep the size Item declares.
  char texto[Item::TAMANHO_DESCRICAO] = "";
  raios->descreve(texto);
  mostraMensagem("Raios", texto);
}

void AbaRaios::incrementoRaios(KelElement* campo, int valor)
{
  Raios* raios = selecionado<Raios>();
  if (!raios)
    return;
  // setIncrementos takes the three steps together, so the two fields not being edited are read as
  // well: typing 4 in crossline beside 2 and 10 gives 2, 4, 10.
  raios->setIncrementos(passoDoCampo(textoIncInlineRaios, campo, valor),
                        passoDoCampo(textoIncCrosslineRaios, campo, valor),
                        passoDoCampo(textoIncTempoRaios, campo, valor));
  redesenhaVisualizacao();
}

void AbaRaios::visualizacaoRaios()
{
  Raios* raios = selecionado<Raios>();
  if (!raios)
    return;
  // The toggles in the order of the modes RAIOS, FRENTES and FRENTE_ATUAL.
  const int modo = modoDoRadio(radioVisualizacaoRaios, MODOS_RAIOS);
  // The index in MODOS_RAIOS is the mode number itself, "frentes" at 1 giving mode 1, so the
  // table's order matters. A negative index leaves the mode as it was.
  if (modo >= 0)
    raios->setVisualizacao(modo);
  redesenhaVisualizacao();
}

int AbaRaios::teclaRaios(int tecla)
{
  const int modo = modoDoRadio(radioVisualizacaoRaios, MODOS_RAIOS);
  // Only in one-front mode (also when no toggle is on); the key never goes further.
  if (!projeto || modo == Raios::RAIOS || modo == Raios::FRENTES)
    return KEL_RESULT_IGNORE;
  if (tecla == 328 || tecla == 336) {
    // From front 10, key 336 asks for 12 and key 328 for 8.
    if (Raios* raios = selecionado<Raios>())
      raios->setFrenteAtual(raios->getFrenteAtual() + (tecla == 336 ? 2 : -2));
  }
  // Runs for other keys too: it applies the radio's mode again and redraws, which is what makes a
  // stepped front visible.
  visualizacaoRaios();
  return KEL_RESULT_IGNORE;
}

void AbaRaios::setVisualizacaoRaios(int modo)
{
  poeModoNoRadio(radioVisualizacaoRaios, MODOS_RAIOS, modo);
}

void AbaRaios::removerRaios()
{
  Raios* raios = selecionado<Raios>();
  retira(raios, &Projeto::removeRaios);
}

void AbaRaios::atualizaPainel()
{
  // Null for no selection as well as for an item of another type; the frames then go inactive and
  // the fields keep their last contents.
  Raios* raios = dynamic_cast<Raios*>(itemSelecionado());
  const char* ativo = raios ? "YES" : "NO";
  KelSetAttribute(molduraIncrementosRaios, "ACTIVE", ativo);
  KelSetAttribute(molduraVisualizacaoRaios, "ACTIVE", ativo);
  if (!raios)
    return;
  int inl, xl, tempo;
  raios->getIncrementos(&inl, &xl, &tempo);
  escrevePasso(textoIncInlineRaios, valorIncInlineRaios, sizeof valorIncInlineRaios, inl);
  escrevePasso(textoIncCrosslineRaios, valorIncCrosslineRaios, sizeof valorIncCrosslineRaios, xl);
  escrevePasso(textoIncTempoRaios, valorIncTempoRaios, sizeof valorIncTempoRaios, tempo);
  const int modo = raios->getVisualizacao();
  // A mode other than 0 and 1 shows as "frente".
  KelSetAttribute(radioVisualizacaoRaios, "VALUE", modo == 0 ? "raios" : modo == 1 ? "frentes" : "frente");
}
