/*
 * Rounds the atan2 phase of each sample to float, then folds it with ajusta.
 */
#include "FaseAjustada.h"

#include <cmath>
#include <new>

FaseAjustada::FaseAjustada() : AtributoComplexo("Fase (ajustada)") {}

Atributo* FaseAjustada::novaInstancia()
{
  return new (std::nothrow) FaseAjustada();
}

float FaseAjustada::ajusta(float fase)
{
  // Phase 2.0 comes out as about 1.1416, and -2.0 as about -1.1416 below.
  if (fase > 1.5707963268)
    return static_cast<float>(3.1415926536 - fase);
  if (fase < -1.5707963268)
    return static_cast<float>(-3.1415926536 - fase);
  return fase;
}

void FaseAjustada::calculaSaida(const float* x, const double* h, float* saida, int n)
{
  for (int i = 0; i < n; ++i)
    saida[i] = ajusta(static_cast<float>(std::atan2(h[i], static_cast<double>(x[i]))));
}
