// Loads, from a one-byte volume file of the project, the part of the survey that an existing
// volume covers: the sub-grid dialog opens on the project's and the file's common grid with the
// origin volume's area preset. The new volume takes the typed name, even an empty one, and
// joins the project (code 1).
#ifndef CMDCRIARDESTEVOLUME_H
#define CMDCRIARDESTEVOLUME_H

#include "ComandoReversivel.h"

class Projeto;
class Volume;
class VolumeUChar;

class CmdCriarDesteVolume : public ComandoReversivel {
public:
  CmdCriarDesteVolume(Projeto* projeto, Volume* volumeOrigem);
  void executa() override;
  void desfaz() override;
  VolumeUChar* getVolume() const;

private:
  Projeto* projeto;
  Volume* volumeOrigem;
  VolumeUChar* volume = nullptr;
};

#endif
