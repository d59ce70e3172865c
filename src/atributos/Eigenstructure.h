// The eigenstructure coherence of a byte volume: for every sample, the 3 x 3 traces around it
// over nine samples in time (codes less 127, samples outside the volume as 0) give a 9 x 9
// covariance of the traces, and the sample's ratio is its largest eigenvalue over the sum of
// its eigenvalues, from 1/9 (energy spread evenly) to 1 (all traces proportional). The ratios
// of the whole volume are held until the end, when they become bytes: 0 below 0.5, the largest
// ratio 255, linear between; a ratio that is not a number (a window without variation) gives 0.
// One inline per step; the step after the last inline scales and ends the process.
//
// A step spreads its inline's crosslines over threads and solves several time samples at once
// in vector lanes, each lane doing the float operations of the per-sample form, so the bytes do
// not depend on the lane count nor on the number of threads.
#ifndef EIGENSTRUCTURE_H
#define EIGENSTRUCTURE_H

#include "FiltroVolumetrico.h"

#include <atomic>
#include <vector>

class Eigenstructure : public FiltroVolumetrico {
public:
  Eigenstructure();
  ~Eigenstructure() override;

  // Allocates the ratios and the windows; ExcecaoMemoriaInsuficiente when they cannot be held.
  bool inicia() override;
  void executaPasso() override;
  // Scales the ratios computed so far (the others count as 0) into the result, frees the
  // buffers and ends the process.
  void termina() override;

  // The result is named "Eigenstr_" followed by the input's name.
  void configura(VolumeUChar* volume) override;
  FiltroVolumetrico* novaInstancia() override;

  // Time samples solved together: 0 the widest this processor runs (the default), 1 one sample
  // at a time; a lane count the processor cannot run falls back to the widest it can. Read by
  // inicia.
  void setLargura(int largura);
  // Threads a step uses: 0 one per core (the default). Read by inicia.
  void setThreads(int threads);

  // The byte of a ratio v when the largest ratio is maior.
  static unsigned char escala(float v, float maior);

private:
  void liberaBuffers();
  // The ratios of the current inline, one sample at a time.
  void calculaAmostraPorAmostra();
  // The same in lanes, with the window traces of the given thread, for each crossline it takes
  // from proxima (the next not yet taken) until none is left.
  void calculaEmFaixas(int thread, std::atomic<int>* proxima);

  unsigned char* dadosEntrada = nullptr;
  unsigned char* dadosSaida = nullptr;
  const int janelaTempo = 9;
  const int janelaCrossline = 3;
  const int janelaInline = 3;
  float** covariancia = nullptr;
  std::vector<float> valores;
  std::vector<float> janela;
  float* diagonal = nullptr;
  float* subdiagonal = nullptr;

  int larguraPedida = 0;
  int threadsPedidas = 0;
  // Of the running process: the lane count (1 one sample at a time), the threads, and each
  // thread's nine padded traces.
  int largura = 1;
  int numThreads = 1;
  int passoTraco = 0;
  std::vector<std::vector<float>> tracos;
};

#endif
