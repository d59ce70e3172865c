/*
 * Supplies the per-trace derivative to the base class; preparaInicio has to set the divisor k
 * before calculaTraco divides by it.
 */
#include "Gradiente1D.h"

#include <new>

Gradiente1D::Gradiente1D() : AtributoTraco("Gradiente 1D") {}

Atributo* Gradiente1D::novaInstancia()
{
  return new (std::nothrow) Gradiente1D();
}

void Gradiente1D::preparaInicio()
{
  k = 2.0f * gridLeitura.getTempoIncremento();
}

bool Gradiente1D::alocaBuffers()
{
  return true;
}

void Gradiente1D::liberaBuffers() {}

bool Gradiente1D::calculaReais() const
{
  return true;
}

void Gradiente1D::calculaTraco(int, const float* x, float* y)
{
  const int n = numAmostras;
  // An empty trace writes nothing; a single sample gets x[0] / k from both edge lines.
  if (n > 0) {
    y[0] = x[0] / k;
    for (int i = 1; i < n - 1; ++i)
      y[i] = (x[i + 1] - x[i - 1]) / k;
    y[n - 1] = x[n - 1] / k;
  }
}
