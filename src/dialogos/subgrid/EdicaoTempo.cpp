/*
 * Lets the selection's time range be typed. The registered callbacks reach this part through the
 * dialog; mostraSelecao writes the range into the two fields, and fechaEdicao reads it back,
 * repairs it against the grid's range, stores and rounds it, then refreshes what shows it.
 */
#include "EdicaoTempo.h"

#include "AbaTempo.h"
#include "DesenhoSubGrid.h"
#include "JanelaSubGrid.h"
#include "chamadasJanela.h"
#include "kel.h"

namespace {

int editTempo_act(KelElement* e)
{
  if (JanelaSubGrid* j = janelaDe<JanelaSubGrid>(e))
    j->getEdicaoTempo().edita();
  return KEL_RESULT_DEFAULT;
}

int okTempo_act(KelElement* e)
{
  if (JanelaSubGrid* j = janelaDe<JanelaSubGrid>(e))
    j->getEdicaoTempo().fechaEdicao();
  return KEL_RESULT_CLOSE;
}

} // namespace

EdicaoTempo::EdicaoTempo(JanelaSubGrid& janela) : EdicaoDeFaixas(janela, 1) {}

void EdicaoTempo::registraChamadas()
{
  KelSetFunction("JanelaSubGrid_but_editTempo_act", KelToCallback(editTempo_act));
  KelSetFunction("JanelaSubGrid_but_okTempo_act", KelToCallback(okTempo_act));
}

void EdicaoTempo::cria()
{
  criaCampos();
  criaDialogo({KelHbox(etiqueta("Inicial:"), campos[0], etiqueta("  Final:"), campos[1], nullptr)}, "Editar Tempo",
              "JanelaSubGrid_but_okTempo_act");
}

void EdicaoTempo::mostraSelecao()
{
  const float valores[2] = {g.sTIni, g.sTFim};
  for (int i = 0; i < 2; ++i)
    KelStoreAttribute(campos[i], "VALUE", real(valores[i]).c_str());
}

void EdicaoTempo::fechaEdicao()
{
  float s = KelGetFloat(campos[0], "VALUE");
  float e = KelGetFloat(campos[1], "VALUE");
  reparaFaixa(s, e, g.tIni, g.tFim);
  g.sTIni = s;
  g.sTFim = e;
  // Rounding may move both typed ends, so the refreshes come after it. With a grid step of 4 from
  // 0, a typed start of 10 becomes 12 as long as the typed end lies beyond 12.
  g.ajustaTempo();
  janela.atualizaTextosTempo();
  AbaTempo& aba = janela.getAbaTempo();
  aba.mostraInicio();
  aba.mostraFim();
  janela.atualizaMemoria();
  esconde();
  janela.getDesenho().desenhaTempo();
}
