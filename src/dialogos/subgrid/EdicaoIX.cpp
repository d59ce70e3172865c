/*
 * Lets the inline and crossline ends of the selection be typed. The two callbacks, registered by
 * name, find the dialog from the pressed element and ask it for this part. mostraSelecao fills the
 * four fields from g and fechaEdicao reads them back, so both rely on one field order: inline
 * start and end, then crossline start and end.
 */
#include "EdicaoIX.h"

#include "DesenhoSubGrid.h"
#include "JanelaSubGrid.h"
#include "chamadasJanela.h"
#include "kel.h"

namespace {

int edit_act(KelElement* e)
{
  if (JanelaSubGrid* j = janelaDe<JanelaSubGrid>(e))
    j->getEdicaoIX().edita();
  return KEL_RESULT_DEFAULT;
}

int okIX_act(KelElement* e)
{
  if (JanelaSubGrid* j = janelaDe<JanelaSubGrid>(e))
    j->getEdicaoIX().fechaEdicao();
  return KEL_RESULT_CLOSE;
}

} // namespace

EdicaoIX::EdicaoIX(JanelaSubGrid& janela) : EdicaoDeFaixas(janela, 2) {}

void EdicaoIX::registraChamadas()
{
  KelSetFunction("JanelaSubGrid_but_edit_act", KelToCallback(edit_act));
  KelSetFunction("JanelaSubGrid_but_okIX_act", KelToCallback(okIX_act));
}

void EdicaoIX::cria()
{
  criaCampos();
  criaDialogo({KelHbox(etiqueta(" Inline:   "), etiqueta("de:"), campos[0], etiqueta(" a:"), campos[1], nullptr),
               KelHbox(etiqueta(" Xline:    "), etiqueta("de:"), campos[2], etiqueta(" a:"), campos[3], nullptr)},
              "Editar Inline e Xline", "JanelaSubGrid_but_okIX_act");
}

void EdicaoIX::mostraSelecao()
{
  const int valores[4] = {g.sIlIni, g.sIlFim, g.sXlIni, g.sXlFim};
  for (int i = 0; i < 4; ++i)
    KelStoreAttribute(campos[i], "VALUE", inteiro(valores[i]).c_str());
}

void EdicaoIX::fechaEdicao()
{
  int v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = KelGetInt(campos[i], "VALUE");
  // In ray mode the canvas's extra cell is no line of the grid.
  const int limites[2][2] = {{g.ilIni, g.ultimoRaio(g.ilFim)}, {g.xlIni, g.ultimoRaio(g.xlFim)}};
  // Axis eixo owns v[2 * eixo] and the entry after it: the crossline pair is v[2] and v[3], held
  // to row 1 of limites.
  for (int eixo = 0; eixo < 2; ++eixo)
    reparaFaixa(v[2 * eixo], v[2 * eixo + 1], limites[eixo][0], limites[eixo][1]);
  g.sIlIni = v[0];
  g.sIlFim = v[1];
  g.sXlIni = v[2];
  g.sXlFim = v[3];
  // The rounding works on g's own ends, so it runs after they are stored and before the texts and
  // the drawing are refreshed.
  if (g.modo == VOLUME) {
    g.ajustaInline();
    g.ajustaCrossline();
  }
  janela.atualizaTextosIX();
  janela.atualizaMemoria();
  janela.getDesenho().desenhaArea();
  esconde();
}
