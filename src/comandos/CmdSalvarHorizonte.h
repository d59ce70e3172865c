// Saves a horizon as a ".hzn" file chosen in the file dialog (proposing "<name>.hzn"); an existing
// file is overwritten only when the user says so.
#ifndef CMDSALVARHORIZONTE_H
#define CMDSALVARHORIZONTE_H

#include "ComandoReversivel.h"

class Horizonte;
class Projeto;

class CmdSalvarHorizonte : public ComandoReversivel {
public:
  CmdSalvarHorizonte(Horizonte* horizonte);
  void executa() override;
  // Nothing to undo.
  void desfaz() override;

private:
  Horizonte* horizonte;
};

#endif
