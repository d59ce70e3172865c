// The positive part of the discrete Laplacian of a byte volume's codes (not centred): for each
// sample, the sum of its six neighbours less six times itself, a neighbour outside the volume
// counting as 0, clamped to 0 .. 255. One inline per step; the step after the last inline ends
// the process. An inline of more than AMOSTRAS_POR_PASSO samples is done over several steps,
// whole crosslines at a time, so that no step holds the window's loop for long; the inline
// counts as done (and the progress moves) with the step that finishes it. The result's pages are
// faulted in on a thread of the run's own meanwhile (PaginasAoFundo), ahead of the steps that
// write them: for a large volume their first touch would otherwise fall in the loop's steps.
#ifndef LAPLACIANO_H
#define LAPLACIANO_H

#include "FiltroVolumetrico.h"
#include "PaginasAoFundo.h"

#include <cstdint>
#include <vector>

class Laplaciano : public FiltroVolumetrico {
public:
  // The most samples one step computes (at least one crossline's).
  static constexpr int64_t AMOSTRAS_POR_PASSO = int64_t{1} << 19;

  Laplaciano();
  // The thread faulting in the result's pages is stopped and waited for.
  ~Laplaciano() override;

  bool inicia() override;
  void executaPasso() override;
  void termina() override;

  // The result is named "Laplaciano_" followed by the input's name.
  void configura(VolumeUChar* volume) override;
  FiltroVolumetrico* novaInstancia() override;

private:
  // Crosslines de to ate - 1 of inline i.
  void calcula(int i, int de, int ate);

  int tempo;
  int crossline; // the next crossline of the inline under way
  int progressoFeito;
  int progressoTotal;
  // A trace of zeros: the neighbour outside the volume.
  std::vector<unsigned char> zeros;
  PaginasAoFundo paginas;
};

#endif
