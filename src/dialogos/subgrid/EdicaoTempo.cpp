#include "EdicaoTempo.h"

#include "AbaTempo.h"
#include "DesenhoSubGrid.h"
#include "JanelaSubGrid.h"
#include "chamadasJanela.h"
#include "kel.h"

#include <algorithm>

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

EdicaoTempo::EdicaoTempo(JanelaSubGrid& janela) : ParteDaJanelaSubGrid(janela), dialogoTempo(nullptr)
{
  std::fill(camposEdTempo, camposEdTempo + 2, nullptr);
}

void EdicaoTempo::registraChamadas()
{
  KelSetFunction("JanelaSubGrid_but_editTempo_act", KelToCallback(editTempo_act));
  KelSetFunction("JanelaSubGrid_but_okTempo_act", KelToCallback(okTempo_act));
}

void EdicaoTempo::cria()
{
  for (KelElement*& c : camposEdTempo)
    c = campo("", "50", "nenhum_act", false);
  KelElement* fecharTempo = KelButton("Fechar", "JanelaSubGrid_but_okTempo_act");
  poeJanela(fecharTempo);
  dialogoTempo = KelDialog(
      KelVbox(KelHbox(etiqueta("Inicial:"), camposEdTempo[0], etiqueta("  Final:"), camposEdTempo[1], nullptr), fecharTempo,
              nullptr));
  KelSetAttribute(dialogoTempo, "TITLE", "Editar Tempo");
  poeJanela(dialogoTempo);
}

void EdicaoTempo::mostraSelecao()
{
  const float valores[2] = {g.sTIni, g.sTFim};
  for (int i = 0; i < 2; ++i)
    KelStoreAttribute(camposEdTempo[i], "VALUE", real(valores[i]).c_str());
}

void EdicaoTempo::edita()
{
  KelPopup(dialogoTempo, KEL_POS_CENTER, KEL_POS_CENTER);
}

void EdicaoTempo::fechaEdicao()
{
  float s = KelGetFloat(camposEdTempo[0], "VALUE");
  float e = KelGetFloat(camposEdTempo[1], "VALUE");
  if (s < g.tIni || s >= g.tFim)
    s = g.tIni;
  if (e > g.tFim || e <= g.tIni)
    e = g.tFim;
  if (s >= e) {
    s = g.tIni;
    e = g.tFim;
  }
  g.sTIni = s;
  g.sTFim = e;
  g.ajustaTempo();
  janela.atualizaTextosTempo();
  AbaTempo& aba = janela.getAbaTempo();
  aba.mostraInicio();
  aba.mostraFim();
  janela.atualizaMemoria();
  KelHide(dialogoTempo);
  janela.getDesenho().desenhaTempo();
}
