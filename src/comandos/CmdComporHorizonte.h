// Composes the picked horizon with horizons marked in the chooser "Horizontes" into a new horizon
// of the project (the first free "horizonte%03d"); horizons of other line increments are refused
// with a message.
#ifndef CMDCOMPORHORIZONTE_H
#define CMDCOMPORHORIZONTE_H

#include "ComandoReversivel.h"

class Horizonte;
class Projeto;

class CmdComporHorizonte : public ComandoReversivel {
public:
  CmdComporHorizonte(Projeto* projeto, Horizonte* horizonte);
  void executa() override;
  // Nothing to undo.
  void desfaz() override;
  // The composed horizon, held by the project; null until one is.
  Horizonte* getResultado() const { return resultado; }

private:
  Projeto* projeto;
  Horizonte* horizonte;
  Horizonte* resultado = nullptr;
};

#endif
