// A new well from a LAS file chosen in the file dialog, placed on the project's grid, with the
// file's logs attached; appended to the project and announced (AvisoObjeto code 1) once it is
// read whole. The file is read as a process (see CmdCarregarPoco); a file that cannot be read
// is said as a command's failure is and leaves the project as it was. Undo withdraws the well.
#ifndef CMDCARREGARLAS_H
#define CMDCARREGARLAS_H

#include "CmdCarregarPoco.h"

class CmdCarregarLas : public CmdCarregarPoco {
public:
  explicit CmdCarregarLas(Projeto* projeto, Janela* dono = nullptr);
  void executa() override;
};

#endif
