// The amplitude of the complex trace, sqrt(x^2 + h^2).
#ifndef ENVELOPE_H
#define ENVELOPE_H

#include "AtributoComplexo.h"

class Envelope : public AtributoComplexo {
public:
  // Named "Envelope".
  Envelope();
  Atributo* novaInstancia() override;
  void calculaSaida(const float* x, const double* h, float* saida, int n) override;
};

#endif
