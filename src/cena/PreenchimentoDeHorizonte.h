// The fill of a hole in a horizon: the undefined nodes reached from one of them (through its row
// and column neighbours) take heights from the nearest defined nodes along their row and column,
// weighted by the inverse square distance, and attributes sampled from the horizon's volume. It
// works through the horizon's public operations.
#ifndef PREENCHIMENTODEHORIZONTE_H
#define PREENCHIMENTODEHORIZONTE_H

class Horizonte;

class PreenchimentoDeHorizonte {
public:
  // Fills the hole around the undefined node (column, rows - r): heights from the nearest
  // defined nodes along its row and column, weighted by the inverse square distance; a node
  // with none stays undefined. The horizon tells of its change (MudancasDoTexto) at the end.
  static void preenche(Horizonte& h, int coluna, int r);
};

#endif
