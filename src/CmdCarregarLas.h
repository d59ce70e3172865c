// A new well from a LAS file chosen in the file dialog, placed on the project's grid, with the
// file's logs attached; appended to the project and announced (AvisoObjeto code 1). A file that
// cannot be read throws and leaves the project as it was. Undo withdraws the well.
#ifndef CMDCARREGARLAS_H
#define CMDCARREGARLAS_H

#include "ComandoReversivel.h"

class Poco;
class Projeto;

class CmdCarregarLas : public ComandoReversivel {
public:
  explicit CmdCarregarLas(Projeto* projeto);
  void executa() override;
  void desfaz() override;
  // The well made by executa (null before, or when nothing was made).
  Poco* getPoco() const;

private:
  Projeto* projeto;
  Poco* poco;
};

#endif
