// Loads a ".hzn" file chosen in the file dialog into the project as a new horizon named after its
// path, with the project's default Lut1D; a file that gives no horizon (or one without nodes) is
// reported as "Arquivo Inválido".
#ifndef CMDCARREGARHORIZONTE_H
#define CMDCARREGARHORIZONTE_H

#include "ComandoReversivel.h"

class Horizonte;
class Projeto;

class CmdCarregarHorizonte : public ComandoReversivel {
public:
  CmdCarregarHorizonte(Projeto* projeto);
  void executa() override;
  // Nothing to undo.
  void desfaz() override;

private:
  Projeto* projeto;
};

#endif
