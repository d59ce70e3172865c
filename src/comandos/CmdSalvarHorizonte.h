// Saves a horizon as a ".hzn" file chosen in the file dialog (proposing "<name>.hzn"). A file the
// project holds is refused by name, an existing file is overwritten only when the user says so,
// and a write that fails is shown under "Horizonte" with the old file left whole.
#ifndef CMDSALVARHORIZONTE_H
#define CMDSALVARHORIZONTE_H

#include "ComandoReversivel.h"

class Horizonte;
class Projeto;

class CmdSalvarHorizonte : public ComandoReversivel {
public:
  // The project is the one whose files the save may not write (none checked without one).
  CmdSalvarHorizonte(Projeto* projeto, Horizonte* horizonte);
  void executa() override;
  // Nothing to undo.
  void desfaz() override;

private:
  Projeto* projeto;
  Horizonte* horizonte;
};

#endif
