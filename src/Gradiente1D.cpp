/*
 * Computes the central difference of each trace in time, dividing by k, twice the sample interval:
 * with k = 8, neighbours 2 and 10 give (10 - 2) / 8 = 1.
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
  // Set once per run, before processaTraco divides by it.
  k = 2.0f * gridLeitura.getTempoIncremento();
}

bool Gradiente1D::alocaBuffers()
{
  try {
    const size_t n = static_cast<size_t>(numAmostras > 0 ? numAmostras : 0);
    traco.assign(n, 0.0f);
    saida.assign(n, 0.0f);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void Gradiente1D::liberaBuffers()
{
  std::vector<float>().swap(traco);
  std::vector<float>().swap(saida);
}

void Gradiente1D::processaTraco()
{
  leTracoOuLanca(traco.data());
  const int n = numAmostras;
  if (n > 0) {
    saida[0] = traco[0] / k;
    for (int i = 1; i < n - 1; ++i)
      saida[i] = (traco[i + 1] - traco[i - 1]) / k;
    saida[n - 1] = traco[n - 1] / k;
  }
  gravaTracoOuLanca(saida.data());
}
