// Loads a ".hzn" file chosen in the file dialog into the project as a new horizon named after its
// path, with the project's default Lut1D; a file that gives no horizon (or one without nodes) is
// reported as "Arquivo Inválido". The file is read as a process (CargaProcesso) under a process
// window, off the window's loop; the horizon joins the project once it is read whole, and a
// "Cancela" leaves the project as it was.
#ifndef CMDCARREGARHORIZONTE_H
#define CMDCARREGARHORIZONTE_H

#include "ComandoReversivel.h"

class CargaProcesso;
class Janela;
class Projeto;

class CmdCarregarHorizonte : public ComandoReversivel {
public:
  // dono: the process window's owner, which lets the window and the process go once the
  // process has ended (the project window).
  explicit CmdCarregarHorizonte(Projeto* projeto, Janela* dono = nullptr);
  void executa() override;
  // Nothing to undo.
  void desfaz() override;
  // The process started by executa, null when none started; it belongs to the window's owner.
  CargaProcesso* getProcesso() const { return processo; }

private:
  Projeto* projeto;
  Janela* dono;
  CargaProcesso* processo = nullptr;
};

#endif
