#include "EdicaoIX.h"

#include "DesenhoSubGrid.h"
#include "JanelaSubGrid.h"
#include "chamadasJanela.h"
#include "kel.h"

#include <algorithm>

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

EdicaoIX::EdicaoIX(JanelaSubGrid& janela) : ParteDaJanelaSubGrid(janela), dialogoIX(nullptr)
{
  std::fill(camposEdIX, camposEdIX + 4, nullptr);
}

void EdicaoIX::registraChamadas()
{
  KelSetFunction("JanelaSubGrid_but_edit_act", KelToCallback(edit_act));
  KelSetFunction("JanelaSubGrid_but_okIX_act", KelToCallback(okIX_act));
}

void EdicaoIX::cria()
{
  for (KelElement*& c : camposEdIX)
    c = campo("", "50", "nenhum_act", false);
  KelElement* fechar = KelButton("Fechar", "JanelaSubGrid_but_okIX_act");
  poeJanela(fechar);
  dialogoIX = KelDialog(KelVbox(
      KelHbox(etiqueta(" Inline:   "), etiqueta("de:"), camposEdIX[0], etiqueta(" a:"), camposEdIX[1], nullptr),
      KelHbox(etiqueta(" Xline:    "), etiqueta("de:"), camposEdIX[2], etiqueta(" a:"), camposEdIX[3], nullptr), fechar,
      nullptr));
  KelSetAttribute(dialogoIX, "TITLE", "Editar Inline e Xline");
  poeJanela(dialogoIX);
}

void EdicaoIX::mostraSelecao()
{
  const int valores[4] = {g.sIlIni, g.sIlFim, g.sXlIni, g.sXlFim};
  for (int i = 0; i < 4; ++i)
    KelStoreAttribute(camposEdIX[i], "VALUE", inteiro(valores[i]).c_str());
}

void EdicaoIX::edita()
{
  KelPopup(dialogoIX, KEL_POS_CENTER, KEL_POS_CENTER);
}

void EdicaoIX::fechaEdicao()
{
  int v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = KelGetInt(camposEdIX[i], "VALUE");
  // In ray mode the canvas's extra cell is no line of the grid.
  const int limites[2][2] = {{g.ilIni, g.ultimoRaio(g.ilFim)}, {g.xlIni, g.ultimoRaio(g.xlFim)}};
  for (int eixo = 0; eixo < 2; ++eixo) {
    int& s = v[2 * eixo];
    int& e = v[2 * eixo + 1];
    const int primeiro = limites[eixo][0], ultimo = limites[eixo][1];
    if (s < primeiro || s >= ultimo)
      s = primeiro;
    if (e > ultimo || e <= primeiro)
      e = ultimo;
    if (s >= e) {
      s = primeiro;
      e = ultimo;
    }
  }
  g.sIlIni = v[0];
  g.sIlFim = v[1];
  g.sXlIni = v[2];
  g.sXlFim = v[3];
  if (g.modo == VOLUME) {
    g.ajustaInline();
    g.ajustaCrossline();
  }
  janela.atualizaTextosIX();
  janela.atualizaMemoria();
  janela.getDesenho().desenhaArea();
  KelHide(dialogoIX);
}
