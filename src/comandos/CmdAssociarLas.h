// Attaches the logs of a LAS file chosen in the file dialog to a well; the well's own observers
// hear of it (AvisoObjeto code 4), the project's do not. A file that cannot be read throws and
// leaves the well as it was.
#ifndef CMDASSOCIARLAS_H
#define CMDASSOCIARLAS_H

#include "ComandoReversivel.h"

class Poco;

class CmdAssociarLas : public ComandoReversivel {
public:
  explicit CmdAssociarLas(Poco* poco);
  void executa() override;
  // Nothing to undo.
  void desfaz() override;

private:
  Poco* poco;
};

#endif
