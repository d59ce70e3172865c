// Exports a horizon as a text file of points ("Inline Crossline Z" or "X Y Z" on the project's
// survey grid) chosen in the file dialog (proposing "<name>.xyz"). A file the project holds is
// refused by name, an existing file is overwritten only when the user says so, and a write that
// fails is shown under "Horizonte" with the old file left whole.
#ifndef CMDEXPORTARHORIZONTE_H
#define CMDEXPORTARHORIZONTE_H

#include "ComandoReversivel.h"

class Horizonte;
class Projeto;

class CmdExportarHorizonte : public ComandoReversivel {
public:
  CmdExportarHorizonte(Projeto* projeto, Horizonte* horizonte);
  void executa() override;
  // Nothing to undo.
  void desfaz() override;

private:
  Projeto* projeto;
  Horizonte* horizonte;
};

#endif
