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
  // The horizon's time range, mesh and normals brought up to date while it is shown, and once
  // the tracking ended.
  bool atualizaProdutos(bool encerrado) override;
  // The window that watches a tracking deletes it once it ended.
  bool isDeQuemObserva() const override;

protected:
  GridVolumetrico grid;
  Horizonte* horizonte = nullptr;
  VolumeUChar* volume = nullptr;
};

#endif
