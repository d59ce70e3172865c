// Saves an in-memory volume as a DVP file chosen in the file dialog (".dvp" is added to a path
// that does not end in ".dvp" or ".DVP"). Neither a file the volume's own file reads nor one the
// project holds may be written; what would refuse the writing is told before anything else, and
// an existing file is overwritten only when the user says so. The writing runs as a process
// (SalvaVolumeProcesso) under a process window, off the window's loop: once the file is whole in
// place it becomes the volume's and joins the project's files, and the project's observers are
// told with code 7; a Cancela or a failure leaves the old files as they were.
#ifndef CMDSALVARVOLUME_H
#define CMDSALVARVOLUME_H

#include "ComandoReversivel.h"
#include "SalvaVolumeProcesso.h"

#include <string>

class Janela;
class Projeto;
class VolumeUChar;

class CmdSalvarVolume : public ComandoReversivel {
public:
  // dono: the process window's owner, which lets the window and the process go once the
  // process has ended (the project window). The observer is the writing's (none in the program).
  CmdSalvarVolume(Projeto* projeto, VolumeUChar* volume, Janela* dono,
                  SalvaVolumeProcesso::Observador* observador = nullptr);
  void executa() override;
  void desfaz() override;

  // The path with ".dvp" appended unless it already ends in ".dvp" or ".DVP".
  static std::string comExtensaoDvp(const std::string& caminho);

private:
  Projeto* projeto;
  VolumeUChar* volume;
  Janela* dono;
  SalvaVolumeProcesso::Observador* observador;
};

#endif
