// Gives an object of a kind drawn through a 1D table (GeneroDeObjeto: probe, rays, slice,
// polygonal slice, horizon) another colour table; other objects keep theirs. The object's own observers are told (null).
#ifndef CMDLUT1DOBJ_H
#define CMDLUT1DOBJ_H

#include "ComandoReversivel.h"

class Lut1D;
class Objeto;

class CmdLut1DObj : public ComandoReversivel {
public:
  CmdLut1DObj(Objeto* objeto, Lut1D* lut);

  void executa() override;
  // The table before executa comes back.
  void desfaz() override;

private:
  Objeto* objeto;
  Lut1D* lut;
  Lut1D* lutAnterior;
};

#endif
