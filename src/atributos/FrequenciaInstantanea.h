// The time derivative of the phase of the complex trace, (x.h' - h.x') / (x^2 + h^2), in
// radians per unit of the grid's time increment. The derivatives are differences over the
// neighbouring samples divided by k = 2 * dt; the end samples use the one-sided difference
// with the same divisor. P = x.dh, Q = dx.h and R = k.(x^2 + h^2) are each rounded to float.
// Where x and h are both zero the phase has no derivative and the output is 0; so is every
// sample of a trace of one sample.
#ifndef FREQUENCIAINSTANTANEA_H
#define FREQUENCIAINSTANTANEA_H

#include "AtributoComplexo.h"

class FrequenciaInstantanea : public AtributoComplexo {
public:
  // Named "Freqüência Instantânea".
  FrequenciaInstantanea();
  Atributo* novaInstancia() override;
  void calculaSaida(const float* x, const double* h, float* saida, int n) override;
  float getK() const;
  void setK(float k);

protected:
  // k = 2 * the time increment of gridLeitura.
  void preparaInicio() override;

private:
  float k = 0.0f;
};

#endif
