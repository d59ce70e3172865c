// "Editar Tempo", run from the Tempo page's "Editar...": the selected time range typed, repaired
// on "Fechar" as EdicaoDeFaixas says, then rounded to the steps.
#ifndef EDICAO_TEMPO_H
#define EDICAO_TEMPO_H

#include "EdicaoDeFaixas.h"

class EdicaoTempo : public EdicaoDeFaixas {
public:
  explicit EdicaoTempo(JanelaSubGrid& janela);
  static void registraChamadas();
  // The dialog, made and left hidden.
  void cria();

  void fechaEdicao() override;
  void mostraSelecao() override;
};

#endif
