// Loads part of a one-byte volume file of the project into a new in-memory volume: the file
// from the chooser, the part from the sub-grid dialog over the project's and the file's common
// grid, then the name form. The reading runs as a process (CarregaVolumeProcesso) under a process
// window, off the window's loop; once every trace is read the volume joins the project, whose
// observers are told (code 1). A cancelled name reads nothing; a "Cancela" or a failure leaves
// the project as it was.
#ifndef CMDCARREGARVOLUME_H
#define CMDCARREGARVOLUME_H

#include "CarregaVolumeProcesso.h"
#include "ComandoReversivel.h"

class Janela;
class Projeto;
class VolumeUChar;

class CmdCarregarVolume : public ComandoReversivel {
public:
  // dono: the process window's owner, which lets the window and the process go once the
  // process has ended (the project window). The observer is the reading's (none in the program).
  explicit CmdCarregarVolume(Projeto* projeto, Janela* dono = nullptr,
                             CarregaVolumeProcesso::Observador* observador = nullptr);
  void executa() override;
  // Nothing to undo.
  void desfaz() override;
  // The loaded volume: null, since it joins the project when the process ends
  // (CarregaVolumeProcesso::getVolume).
  VolumeUChar* getVolume() const;
  // The process started by executa, null when none started; it belongs to the window's owner.
  CarregaVolumeProcesso* getProcesso() const;

private:
  Projeto* projeto;
  Janela* dono;
  CarregaVolumeProcesso::Observador* observador;
  VolumeUChar* volume = nullptr;
  CarregaVolumeProcesso* processo = nullptr;
};

#endif
