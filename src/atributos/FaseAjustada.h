// The phase of the complex trace folded into a half-turn: a phase beyond +-1.5707963268 is
// reflected about it (3.1415926536 - phase, or -3.1415926536 - phase). The comparison is made on
// the phase already rounded to float, and the ten-decimal constants are kept as they are: files
// computed before hold exactly these values.
#ifndef FASEAJUSTADA_H
#define FASEAJUSTADA_H

#include "AtributoComplexo.h"

class FaseAjustada : public AtributoComplexo {
public:
  // Named "Fase (ajustada)".
  FaseAjustada();
  Atributo* novaInstancia() override;
  void calculaSaida(const float* x, const double* h, float* saida, int n) override;
  // The fold of one phase.
  static float ajusta(float fase);
};

#endif
