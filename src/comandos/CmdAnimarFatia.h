// Plays a slice through its volume: an animation over the whole axis of the slice (a frame
// every line count / 5 ms, one position per frame) with its player window. On an axis sampled
// in whole units the lines are numbered from 1 by the increment; an axis sampled in fractions
// (times in seconds) is played node by node. A start that fails is shown under "Erro em
// Animacao da Fatia", and the window and the animation go.
#ifndef CMDANIMARFATIA_H
#define CMDANIMARFATIA_H

#include "Comando.h"

class Fatia;

class CmdAnimarFatia : public Comando {
public:
  explicit CmdAnimarFatia(Fatia* fatia);
  void executa() override;

  // The line count n and line step of the slice's axis as the animation takes them, from the
  // axis's first, last and increment.
  static void linhasDoEixo(float inicial, float final, float incremento, int* n, int* passo);

private:
  Fatia* fatia;
};

#endif
