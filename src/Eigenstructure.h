// The eigenstructure coherence of a byte volume: for every sample, the 3 x 3 traces around it
// over nine samples in time (codes less 127, samples outside the volume as 0) give a 9 x 9
// covariance of the traces, and the sample's ratio is its largest eigenvalue over the sum of
// its eigenvalues, from 1/9 (energy spread evenly) to 1 (all traces proportional). The ratios
// of the whole volume are held until the end, when they become bytes: 0 below 0.5, the largest
// ratio 255, linear between; a ratio that is not a number (a window without variation) gives 0.
// One inline per step; the step after the last inline scales and ends the process.
#ifndef EIGENSTRUCTURE_H
#define EIGENSTRUCTURE_H

#include "FiltroVolumetrico.h"

#include <vector>

class Eigenstructure : public FiltroVolumetrico {
public:
  Eigenstructure();
  ~Eigenstructure() override;

  // Allocates the ratios and the window; ExcecaoMemoriaInsuficiente when they cannot be held.
  bool inicia() override;
  void executaPasso() override;
  // Scales the ratios computed so far (the others count as 0) into the result, frees the
  // buffers and ends the process.
  void termina() override;
  double getProgresso() override;

  // The result is named "Eigenstr_" followed by the input's name.
  void configura(VolumeUChar* volume) override;
  void setParametros(int a, int b) override;
  int getNumResultados() override;
  void getResultados(Volume*** volumes) override;
  bool concluido() override;
  FiltroVolumetrico* novaInstancia() override;

  // The byte of a ratio v when the largest ratio is maior.
  static unsigned char escala(float v, float maior);

private:
  void liberaBuffers();

  unsigned char* dadosEntrada = nullptr;
  unsigned char* dadosSaida = nullptr;
  int inlinesFeitas = 0;
  bool concluidoFlag = false;
  const int janelaTempo = 9;
  const int janelaCrossline = 3;
  const int janelaInline = 3;
  float** covariancia = nullptr;
  std::vector<float> valores;
  std::vector<float> janela;
  float* diagonal = nullptr;
  float* subdiagonal = nullptr;
};

#endif
