/*
 * Changes one step of the selection for a pressed button and carries the change through. The
 * callback reads the button's kind, and incrementa alters the step, rounds the ends to it, applies
 * the lower limit and then refreshes the texts, memory and drawings, in that order.
 */
#include "PassosDaSelecao.h"

#include "AbaTempo.h"
#include "DesenhoSubGrid.h"
#include "JanelaSubGrid.h"
#include "chamadasJanela.h"
#include "kel.h"

#include <algorithm>

namespace {

int inc_act(KelElement* e)
{
  if (JanelaSubGrid* j = janelaDe<JanelaSubGrid>(e))
    j->getPassos().incrementa(ParteDaJanelaSubGrid::tipoDe(e, "TIPO_INC"));
  return KEL_RESULT_DEFAULT;
}

} // namespace

PassosDaSelecao::PassosDaSelecao(JanelaSubGrid& janela) : ParteDaJanelaSubGrid(janela)
{
}

void PassosDaSelecao::registraChamadas()
{
  KelSetFunction("JanelaSubGrid_but_inc_act", KelToCallback(inc_act));
}

// Raises steps that fell below the grid's own and refreshes the step texts, so it runs on
// unchanged steps too.
void PassosDaSelecao::limitaIncrementos()
{
  g.sIlInc = std::max(g.sIlInc, g.ilInc);
  g.sXlInc = std::max(g.sXlInc, g.xlInc);
  if (g.sTInc < g.tInc)
    g.sTInc = g.tInc;
  janela.atualizaTextosIncremento();
}

void PassosDaSelecao::incrementa(char tipo)
{
  switch (tipo) {
  case 'I': g.sIlInc += g.ilInc; break;
  // With a grid step of 2, a step of 6 becomes 4, while one of 2 stays.
  case 'i': if (g.sIlInc != g.ilInc) g.sIlInc -= g.ilInc; break;
  case 'X': g.sXlInc += g.xlInc; break;
  case 'x': if (g.sXlInc != g.xlInc) g.sXlInc -= g.xlInc; break;
  case 'T': g.sTInc += g.tInc; break;
  case 't': if (g.sTInc != g.tInc) g.sTInc -= g.tInc; break;
  default: return;
  }
  if (g.modo == VOLUME) {
    if (tipo == 'I' || tipo == 'i')
      g.ajustaInline();
    else if (tipo == 'X' || tipo == 'x')
      g.ajustaCrossline();
  }
  if (tipo == 'T' || tipo == 't')
    g.ajustaTempo();
  limitaIncrementos();
  janela.atualizaTextosIX();
  if (g.modo == VOLUME) {
    janela.atualizaTextosTempo();
    janela.getAbaTempo().mostraFim();
  }
  janela.atualizaMemoria();
  janela.getDesenho().desenhaArea();
  if (g.modo == VOLUME)
    janela.getDesenho().desenhaTempo();
}
