// The time derivative of each trace, one trace per step: the central difference over twice the
// time increment, the first and last samples divided by twice the increment as they stand.
// Written as floats with the input's sample type code.
#ifndef GRADIENTE1D_H
#define GRADIENTE1D_H

#include "AtributoTraco.h"

class Gradiente1D : public AtributoTraco {
public:
  // Named "Gradiente 1D".
  Gradiente1D();
  Atributo* novaInstancia() override;

protected:
  void preparaInicio() override;
  bool alocaBuffers() override;
  void liberaBuffers() override;
  bool calculaReais() const override;
  void calculaTraco(int thread, const float* x, float* y) override;

private:
  float k = 0.0f;
};

#endif
