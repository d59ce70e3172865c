/*
 * Makes the range fields and the dialog around them; criaCampos has to run before the rows are put
 * together, and criaDialogo before edita or esconde.
 */
#include "EdicaoDeFaixas.h"

#include "kel.h"

EdicaoDeFaixas::EdicaoDeFaixas(JanelaSubGrid& janela, int faixas)
    : ParteDaJanelaSubGrid(janela), campos(static_cast<size_t>(2 * faixas), nullptr)
{
}

void EdicaoDeFaixas::criaCampos()
{
  for (KelElement*& c : campos)
    c = campo("", "50", "nenhum_act", false);
}

void EdicaoDeFaixas::criaDialogo(std::vector<KelElement*> linhas, const char* titulo, const char* acaoFechar)
{
  KelElement* fechar = KelButton("Fechar", acaoFechar);
  poeJanela(fechar);
  linhas.push_back(fechar);
  // KelVboxFromArray gets no length, so the null must stay last, after the button.
  linhas.push_back(nullptr);
  dialogo = KelDialog(KelVboxFromArray(linhas.data()));
  KelSetAttribute(dialogo, "TITLE", titulo);
  poeJanela(dialogo);
}

void EdicaoDeFaixas::edita()
{
  KelPopup(dialogo, KEL_POS_CENTER, KEL_POS_CENTER);
}

void EdicaoDeFaixas::esconde()
{
  KelHide(dialogo);
}
