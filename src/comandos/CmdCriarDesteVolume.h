// Loads, from a one-byte volume file of the project, the part of the survey that an existing
// volume covers: the sub-grid dialog opens on the project's and the file's common grid with the
// origin volume's area preset. The reading runs as a process (CarregaVolumeProcesso) under a
// process window, off the window's loop; the new volume takes the typed name, even an empty one,
// and joins the project (code 1) once every trace is read.
#ifndef CMDCRIARDESTEVOLUME_H
#define CMDCRIARDESTEVOLUME_H

#include "CarregaVolumeProcesso.h"
#include "ComandoReversivel.h"

class Janela;
class Projeto;
class Volume;
class VolumeUChar;

class CmdCriarDesteVolume : public ComandoReversivel {
public:
  // dono: the process window's owner (see CmdCarregarVolume).
  CmdCriarDesteVolume(Projeto* projeto, Volume* volumeOrigem, Janela* dono = nullptr,
                      CarregaVolumeProcesso::Observador* observador = nullptr);
  void executa() override;
  void desfaz() override;
  // Null: the volume joins the project when the process ends (CarregaVolumeProcesso::getVolume).
  VolumeUChar* getVolume() const;
  // The process started by executa, null when none started; it belongs to the window's owner.
  CarregaVolumeProcesso* getProcesso() const;

private:
  Projeto* projeto;
  Volume* volumeOrigem;
  Janela* dono;
  CarregaVolumeProcesso::Observador* observador;
  VolumeUChar* volume = nullptr;
  CarregaVolumeProcesso* processo = nullptr;
};

#endif
