// "Editar Tempo", run from the Tempo page's "Editar...": the selected time range typed. On
// "Fechar" it is repaired as the inline and crossline ends are (EdicaoIX), then rounded to the
// steps.
#ifndef EDICAO_TEMPO_H
#define EDICAO_TEMPO_H

#include "ParteDaJanelaSubGrid.h"

class EdicaoTempo : public ParteDaJanelaSubGrid {
public:
  explicit EdicaoTempo(JanelaSubGrid& janela);
  static void registraChamadas();
  // The dialog, made and left hidden; JanelaSubGrid destroys it.
  void cria();

  void edita();
  void fechaEdicao();
  // The fields brought in line with the selection.
  void mostraSelecao();

  KelElement* getDialogo() const { return dialogoTempo; }

private:
  KelElement* dialogoTempo;
  KelElement* camposEdTempo[2];
};

#endif
