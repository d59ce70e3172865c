/*
 * Computes each output sample as the square root of h² + x², in double: x = 3 and h = 4 give 5.
 */
#include "Envelope.h"

#include <cmath>
#include <new>

Envelope::Envelope() : AtributoComplexo("Envelope") {}

Atributo* Envelope::novaInstancia()
{
  return new (std::nothrow) Envelope();
}

void Envelope::calculaSaida(const float* x, const double* h, float* saida, int n)
{
  for (int i = 0; i < n; ++i) {
    const double xi = x[i];
    saida[i] = static_cast<float>(std::sqrt(h[i] * h[i] + xi * xi));
  }
}
