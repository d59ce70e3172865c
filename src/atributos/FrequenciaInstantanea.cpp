/*
 * Differentiates the phase from neighbouring samples without computing any angle, dividing by the
 * k that preparaInicio takes from the grid.
 */
#include "FrequenciaInstantanea.h"

#include <new>

FrequenciaInstantanea::FrequenciaInstantanea() : AtributoComplexo("Freqüência Instantânea") {}

Atributo* FrequenciaInstantanea::novaInstancia()
{
  return new (std::nothrow) FrequenciaInstantanea();
}

float FrequenciaInstantanea::getK() const { return k; }
void FrequenciaInstantanea::setK(float valor) { k = valor; }

void FrequenciaInstantanea::preparaInicio()
{
  k = 2.0f * gridLeitura.getTempoIncremento();
}

void FrequenciaInstantanea::calculaSaida(const float* x, const double* h, float* saida, int n)
{
  if (n < 2) {
    for (int i = 0; i < n; ++i)
      saida[i] = 0.0f;
    return;
  }
  for (int i = 0; i < n; ++i) {
    // Neighbours: both sides inside, the sample itself at an end.
    const int a = i > 0 ? i - 1 : i;
    const int b = i < n - 1 ? i + 1 : i;
    // With x = 1, 0, -1, h = 0, 1, 0 and k = 2, the middle sample has p = 0, q = -2, r = 2 and
    // gives 1.
    const float dx = x[b] - x[a];
    const float p = static_cast<float>(x[i] * (h[b] - h[a]));
    const float q = static_cast<float>(dx * h[i]);
    const float r = static_cast<float>(k * (x[i] * x[i] + h[i] * h[i]));
    saida[i] = r != 0.0f ? (p - q) / r : 0.0f;
  }
}
