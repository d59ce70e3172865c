/*
 * Builds the page that lists the project's slices, describes the selected one and moves it by a
 * chosen step. The step buttons and the keys pressed on them find the page through the window and
 * all end in moveFatia, which reads the step field, moves the slice, renames it after its new
 * place and rewrites its line. cria must run first, since it registers the callbacks and makes the
 * list and the field that moveFatia reads.
 */
#include "AbaFatias.h"

#include "Fatia.h"
#include "kel.h"
#include "textoFormatado.h"
#include "VolumeUChar.h"

#include <cmath>
#include <string>

namespace {

// Null when the element leads to no window or the window has no such page; each callback then does
// nothing.
AbaFatias* abaDe(KelElement* e)
{
  JanelaProjeto* j = janelaDe<JanelaProjeto>(e);
  return j ? j->aba<AbaFatias>() : nullptr;
}

// Written by hand because acaoDaAba runs only members without arguments, and moveFatia needs a
// direction.
int JanelaProjeto_inc_fatia_act(KelElement* e)
{
  if (AbaFatias* a = abaDe(e))
    a->moveFatia(+1);
  return KEL_RESULT_DEFAULT;
}

int JanelaProjeto_dec_fatia_act(KelElement* e)
{
  if (AbaFatias* a = abaDe(e))
    a->moveFatia(-1);
  return KEL_RESULT_DEFAULT;
}

// The up and down arrows on the slice's step buttons step it as "+" and "-" do.
int keyboard_fatia_act(KelElement* e, int tecla)
{
  AbaFatias* a = abaDe(e);
  if (!a)
    return KEL_RESULT_DEFAULT;
  if (tecla == 328) {
    a->moveFatia(+1);
    // Returned for a handled arrow even if moveFatia found no slice to move; other keys get the
    // default result.
    return KEL_RESULT_IGNORE;
  }
  if (tecla == 336) {
    a->moveFatia(-1);
    return KEL_RESULT_IGNORE;
  }
  return KEL_RESULT_DEFAULT;
}

} // namespace

AbaFatias::AbaFatias(JanelaProjeto& janela)
    : AbaDoProjeto(janela, Item::FATIA, &Projeto::getFatias), textoIncFatia(nullptr)
{
}

KelElement* AbaFatias::cria()
{
  KelSetFunction("JanelaProjeto_propriedades_fatia_act",
                 KelToCallback(acaoDaAba<AbaFatias, &AbaFatias::propriedadesFatia>));
  KelSetFunction("JanelaProjeto_inc_fatia_act", KelToCallback(JanelaProjeto_inc_fatia_act));
  KelSetFunction("JanelaProjeto_dec_fatia_act", KelToCallback(JanelaProjeto_dec_fatia_act));
  KelSetFunction("keyboard_fatia_act", KelToCallback(keyboard_fatia_act));
  KelElement* botoes = KelVbox(botao("Propriedades", "JanelaProjeto_propriedades_fatia_act"), nullptr);
  KelElement* mais = botao("+", "JanelaProjeto_inc_fatia_act");
  KelElement* menos = botao("-", "JanelaProjeto_dec_fatia_act");
  KelSetAttribute(mais, "K_ANY", "keyboard_fatia_act");
  KelSetAttribute(menos, "K_ANY", "keyboard_fatia_act");
  // The field starts at 1 and is read only when a step is asked for, so editing it moves nothing.
  textoIncFatia = campoPasso("JanelaProjeto_fatia_text_act");
  KelElement* espaco = KelLabel("\n\n");
  KelSetAttribute(espaco, "SIZE", "10x3");
  KelElement* passo = KelVbox(KelHbox(mais, menos, nullptr), KelLabel("Incremento"), textoIncFatia, espaco, nullptr);
  KelSetAttribute(passo, "EXPAND", "HORIZONTAL");
  KelElement* direita = KelVbox(botoes, moldura(nullptr, passo), nullptr);
  return criaPagina("Fatias", listaDeAba(), direita);
}

void AbaFatias::propriedadesFatia()
{
  if (Item* fatia = selecionado<Item>())
    mostraMensagem("Fatia", descricao(fatia));
}

void AbaFatias::moveFatia(int direcao)
{
  Fatia* fatia = selecionado<Fatia>();
  // The new name is built from the volume's name and grid, so a slice without a volume stays where
  // it is.
  if (!fatia || !fatia->getVolume())
    return;
  const int passo = KelGetInt(textoIncFatia, "VALUE");
  // The slice rebuilds its picture in the view that shows it.
  tornaCorrenteVisualizacao();
  fatia->setPosicao(direcao * passo + fatia->getPosicao());
  // Read back from the slice, so that the name follows the position it actually holds.
  const int posicao = fatia->getPosicao();
  VolumeUChar* volume = fatia->getVolume();
  int ii, fi, pi, ic, fc, pc;
  float it, ft, pt;
  volume->getLimitesGrid(&ii, &fi, &pi, &ic, &fc, &pc, &it, &ft, &pt);
  std::string nome;
  switch (fatia->getTipo()) {
  case Fatia::INLINE:
    // The position is an index from the grid's start: with ii = 100 and pi = 2, position 5 is
    // named 110.
    nome = textoFormatado("%s_%s_%d", volume->getNome(), "INLINE", posicao * pi + ii);
    break;
  case Fatia::CROSSLINE:
    nome = textoFormatado("%s_%s_%d", volume->getNome(), "CROSSLINE", posicao * pc + ic);
    break;
  default:
    // The time is cut to a whole number but printed with three decimals: 5 * 4.0 + 0.5 = 20.5
    // gives "20.000".
    nome = textoFormatado("%s_%s_%.3f", volume->getNome(), "TEMPO", std::trunc(posicao * pt + it));
    break;
  }
  fatia->setNome(nome.c_str());
  const int linha = KelGetInt(lista, "VALUE");
  const std::string chave = textoFormatado("%d", linha);
  KelStoreAttribute(lista, chave.c_str(), fatia->getNome());
  // Rewriting a line can lose the choice, so it is put back and the next step finds the same
  // slice.
  KelStoreAttribute(lista, "VALUE", chave.c_str());
  redesenhaVisualizacao();
}
