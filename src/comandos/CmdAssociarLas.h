// Attaches the logs of a LAS file chosen in the file dialog to a well; the well's own observers
// hear of it (AvisoObjeto code 4), the project's do not. The file is read as a process
// (CargaProcesso) under a process window, off the window's loop, the well kept in the project
// meanwhile; the logs are attached once they are read whole. A file that cannot be read is said
// as a command's failure is, and a "Cancela" or a failure leaves the well as it was.
#ifndef CMDASSOCIARLAS_H
#define CMDASSOCIARLAS_H

#include "ComandoReversivel.h"

class CargaProcesso;
class Janela;
class Poco;

class CmdAssociarLas : public ComandoReversivel {
public:
  // dono: the process window's owner, which lets the window and the process go once the
  // process has ended (the project window).
  explicit CmdAssociarLas(Poco* poco, Janela* dono = nullptr);
  void executa() override;
  // Nothing to undo.
  void desfaz() override;
  // The process started by executa, null when none started; it belongs to the window's owner.
  CargaProcesso* getProcesso() const { return processo; }

private:
  Poco* poco;
  Janela* dono;
  CargaProcesso* processo = nullptr;
};

#endif
