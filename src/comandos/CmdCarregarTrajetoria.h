// A new well from a trajectory text file chosen in the file dialog, placed on the project's
// grid; appended to the project and announced (AvisoObjeto code 1). A file that cannot be read
// throws and leaves the project as it was. Undo withdraws the well.
#ifndef CMDCARREGARTRAJETORIA_H
#define CMDCARREGARTRAJETORIA_H

#include "CmdCarregarPoco.h"

class Arquivo;

class CmdCarregarTrajetoria : public CmdCarregarPoco {
public:
  explicit CmdCarregarTrajetoria(Projeto* projeto);
  void executa() override;

protected:
  // Reads the trajectory from the file (taken), makes the well and hands it to the project.
  void carrega(Arquivo* arquivo);
};

#endif
