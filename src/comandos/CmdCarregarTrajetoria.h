// A new well from a trajectory text file chosen in the file dialog, placed on the project's
// grid; appended to the project and announced (AvisoObjeto code 1) once it is read whole. The
// file is read as a process (see CmdCarregarPoco); a file that cannot be read is said as a
// command's failure is and leaves the project as it was. Undo withdraws the well.
#ifndef CMDCARREGARTRAJETORIA_H
#define CMDCARREGARTRAJETORIA_H

#include "CmdCarregarPoco.h"

class CmdCarregarTrajetoria : public CmdCarregarPoco {
public:
  explicit CmdCarregarTrajetoria(Projeto* projeto, Janela* dono = nullptr);
  void executa() override;
};

#endif
