// The "-" and "+" step buttons of the Area page (inline 'i' 'I', crossline 'x' 'X') and of the
// Tempo page ('t' 'T'): the selection's step changed by the grid's own and never below it; in
// volume mode the axis's ends rounded to the new step (the time always); then every part that
// shows the selection brought up to date.
#ifndef PASSOS_DA_SELECAO_H
#define PASSOS_DA_SELECAO_H

#include "ParteDaJanelaSubGrid.h"

class PassosDaSelecao : public ParteDaJanelaSubGrid {
public:
  explicit PassosDaSelecao(JanelaSubGrid& janela);
  static void registraChamadas();
  // Another tipo changes nothing.
  void incrementa(char tipo);

private:
  void limitaIncrementos();
};

#endif
