// The eigenstructure coherence of a byte volume: for every sample, the 3 x 3 traces around it
// over nine samples in time (codes less 127, samples outside the volume as 0) give a 9 x 9
// covariance of the traces, and the sample's ratio is its largest eigenvalue over the sum of
// its eigenvalues, from 1/9 (energy spread evenly) to 1 (all traces proportional). The ratios
// of the whole volume are held until the end, when they become bytes: 0 below 0.5, the largest
// ratio 255, linear between; a ratio that is not a number (a window without variation) gives 0.
//
// A step works on one inline, from where the last step left it, until the step has lasted its
// length (15 ms; every crossline taken is finished), so that the window's loop never waits long
// whatever the inline's size and the load on the machine; an inline that takes less is one
// step. Once every inline is done the ratios become bytes, inline after inline, in steps of the
// same length, and the step that scales the last inline ends the process.
//
// A step spreads its crosslines over threads and solves several time samples at once in vector
// lanes, each lane doing the float operations of the per-sample form, so the bytes do not depend
// on the lane count, the number of threads nor the steps' length.
#ifndef EIGENSTRUCTURE_H
#define EIGENSTRUCTURE_H

#include "FiltroVolumetrico.h"

#include <chrono>
#include <memory>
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
  // The length a step aims at, in milliseconds: DURACAO_PASSO_MS by default; 0 one crossline
  // (and one inline of scaling) a step; below 0 no limit, a whole inline a step and the
  // scaling in one.
  void setDuracaoPasso(int ms);
  static const int DURACAO_PASSO_MS = 15;
  // Inlines done, counting the current one's finished crosslines as a fraction.
  double getProgresso() override;

  // The byte of a ratio v when the largest ratio is maior.
  static unsigned char escala(float v, float maior);

private:
  void liberaBuffers();
  // The ratios of crossline j of the current inline, one sample at a time.
  void calculaAmostraPorAmostra(int j);
  // The same in lanes, with the window traces of the given thread.
  void calculaEmFaixas(int thread, int j);
  // Crosslines of the current inline from crosslinesFeitas on, each thread taking the next one
  // not yet taken until the step's time is up (the calling thread takes at least one).
  void calculaCrosslines();
  // The bytes of inlines [de, ate) from the ratios, over threads.
  void escalaInlines(int de, int ate);
  // Whether a step that began at inicio has lasted its length.
  bool passoEsgotado(std::chrono::steady_clock::time_point inicio) const;

  unsigned char* dadosEntrada = nullptr;
  unsigned char* dadosSaida = nullptr;
  const int janelaTempo = 9;
  const int janelaCrossline = 3;
  const int janelaInline = 3;
  float** covariancia = nullptr;
  // The ratios, in the volume's order; only those computed are written (the pages of the rest
  // are never touched).
  std::unique_ptr<float[]> valores;
  size_t numValores = 0;
  // The largest ratio computed so far.
  float maior = 0.0f;
  // Crosslines of the current inline done, and inlines turned into bytes.
  int crosslinesFeitas = 0;
  int inlinesEscaladas = 0;
  int duracaoPasso = DURACAO_PASSO_MS;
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
  // Of each thread in a step: the largest ratio it computed.
  std::vector<float> maiorPorThread;
};

#endif
