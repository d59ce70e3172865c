// A process that tracks a horizon through a volume from seeds; neither the horizon nor the volume
// is owned.
#ifndef RASTREADOR_H
#define RASTREADOR_H

#include "GridVolumetrico.h"
#include "Processo.h"

class Horizonte;
class Lista;
class VolumeUChar;

class Rastreador : public Processo {
public:
  using Processo::inicia;
  // Nothing in the base.
  virtual void inicia(Horizonte* horizonte, VolumeUChar* volume, Lista* sementes);
  virtual Horizonte* getHorizonte();
  // The horizon it grows and the volume it reads.
  bool usa(const Item* objeto) const override;

protected:
  GridVolumetrico grid;
  Horizonte* horizonte = nullptr;
  VolumeUChar* volume = nullptr;
};

#endif
