// Imports a text file of points ("Inline Crossline Z" or "X Y Z" on the project's survey grid) into
// the project as a new horizon named after its path, with the project's default Lut1D; a file that
// gives none is reported as "Arquivo Inválido". The file is read as a process (CargaProcesso, two
// passes over the points) under a process window, off the window's loop; the horizon joins the
// project once it is read whole, and a "Cancela" leaves the project as it was.
#ifndef CMDIMPORTARHORIZONTE_H
#define CMDIMPORTARHORIZONTE_H

#include "ComandoReversivel.h"

class CargaProcesso;
class Janela;
class Projeto;

class CmdImportarHorizonte : public ComandoReversivel {
public:
  // dono: as CmdCarregarHorizonte's.
  explicit CmdImportarHorizonte(Projeto* projeto, Janela* dono = nullptr);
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
