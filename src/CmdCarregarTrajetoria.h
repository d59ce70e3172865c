// A new well from a trajectory text file chosen in the file dialog, placed on the project's
// grid; appended to the project and announced (AvisoObjeto code 1). A file that cannot be read
// throws and leaves the project as it was. Undo withdraws the well.
#ifndef CMDCARREGARTRAJETORIA_H
#define CMDCARREGARTRAJETORIA_H

#include "ComandoReversivel.h"

class Arquivo;
class Poco;
class Projeto;

class CmdCarregarTrajetoria : public ComandoReversivel {
public:
  explicit CmdCarregarTrajetoria(Projeto* projeto);
  void executa() override;
  void desfaz() override;
  // The well made by executa (null before, or when nothing was made).
  Poco* getPoco() const;

protected:
  // Reads the trajectory from the file (taken), makes the well and hands it to the project.
  void carrega(Arquivo* arquivo);

  Projeto* projeto;
  Poco* poco;
};

#endif
