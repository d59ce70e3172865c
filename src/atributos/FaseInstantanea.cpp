/*
 * Turns each complex sample into its float phase.
 */
#include "FaseInstantanea.h"

#include <cmath>
#include <new>

FaseInstantanea::FaseInstantanea() : AtributoComplexo("Fase Instantânea") {}

Atributo* FaseInstantanea::novaInstancia()
{
  return new (std::nothrow) FaseInstantanea();
}

void FaseInstantanea::calculaSaida(const float* x, const double* h, float* saida, int n)
{
  // atan2 uses both signs: x = -1, h = 1 gives about 2.356.
  for (int i = 0; i < n; ++i)
    saida[i] = static_cast<float>(std::atan2(h[i], static_cast<double>(x[i])));
}
