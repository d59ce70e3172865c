// The phase of the complex trace, atan2(h, x), in radians within [-pi, pi].
#ifndef FASEINSTANTANEA_H
#define FASEINSTANTANEA_H

#include "AtributoComplexo.h"

class FaseInstantanea : public AtributoComplexo {
public:
  // Named "Fase Instantânea".
  FaseInstantanea();
  Atributo* novaInstancia() override;
  void calculaSaida(const float* x, const double* h, float* saida, int n) override;
};

#endif
