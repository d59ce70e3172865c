// Points a polygonal slice or a horizon at another volume, when that volume's grid contains
// the object's; the object's observers are told. Undoing points it back at its former volume.
#ifndef CMDVOLUMEOBJ_H
#define CMDVOLUMEOBJ_H

#include "ComandoReversivel.h"

class Objeto;
class Volume;

class CmdVolumeObj : public ComandoReversivel {
public:
  CmdVolumeObj(Objeto* objeto, Volume* volume);
  void executa() override;
  void desfaz() override;

private:
  Objeto* objeto;
  Volume* volume;
  Volume* volumeAnterior = nullptr;
};

#endif
