// The positive part of the discrete Laplacian of a byte volume's codes (not centred): for each
// sample, the sum of its six neighbours less six times itself, a neighbour outside the volume
// counting as 0, clamped to 0 .. 255. One inline per step; the step after the last inline ends
// the process.
#ifndef LAPLACIANO_H
#define LAPLACIANO_H

#include "FiltroVolumetrico.h"

class Laplaciano : public FiltroVolumetrico {
public:
  Laplaciano();

  bool inicia() override;
  void executaPasso() override;
  void termina() override;

  // The result is named "Laplaciano_" followed by the input's name.
  void configura(VolumeUChar* volume) override;
  FiltroVolumetrico* novaInstancia() override;

private:
  int tempo;
  int crossline;
  int progressoFeito;
  int progressoTotal;
};

#endif
