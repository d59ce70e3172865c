// Imports a text file of points ("Inline Crossline Z" or "X Y Z" on the project's survey grid) into
// the project as a new horizon named after its path, with the project's default Lut1D; a file that
// gives none is reported as "Arquivo Inválido".
#ifndef CMDIMPORTARHORIZONTE_H
#define CMDIMPORTARHORIZONTE_H

#include "ComandoReversivel.h"

class Horizonte;
class Projeto;

class CmdImportarHorizonte : public ComandoReversivel {
public:
  CmdImportarHorizonte(Projeto* projeto);
  void executa() override;
  // Nothing to undo.
  void desfaz() override;
  // The imported horizon, held by the project; null until one is.
  Horizonte* getHorizonte() const { return horizonte; }

private:
  Projeto* projeto;
  Horizonte* horizonte = nullptr;
};

#endif
