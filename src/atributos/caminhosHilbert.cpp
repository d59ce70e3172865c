// Which way of the Hilbert transform each trace length takes: the direct way, the way by its
// largest prime factor, or a padded length, from the table measured once where it reaches, and
// from the lengths' factors beyond it.
#include "TransformadaHilbert.h"

#include <cstdint>

#ifndef TARN_MEDINDO_CAMINHOS
// CAMINHOS_MEDIDOS_ATE and COMPRIMENTO_CONVOLUCAO: the way each length takes, 0 for the direct
// way, POR_FATOR for the way by its largest prime factor, or the padded length (timed once by
// mede_caminhos_hilbert and kept as it is).
#include "caminhos/caminhosHilbert.inc"
#endif

int comprimentoConvolucaoPorPotenciasHilbert(int n)
{
  const long long minimo = 2LL * n - 1;
  long long p2 = 1;
  while (p2 < minimo)
    p2 *= 2;
  long long p3 = 3;
  while (p3 < minimo)
    p3 *= 2;
  const long long m = p3 < p2 ? p3 : p2;
  return m > 0x7fffffffLL ? 0 : static_cast<int>(m);
}

int maiorFatorPrimo(int n)
{
  int maior = 1;
  for (int p = 2; p * p <= n; ++p)
    while (n % p == 0) {
      n /= p;
      maior = p;
    }
  return n > 1 ? n : maior;
}

// Beyond the measured lengths: FFTW's own transforms for even lengths with small factors.
bool caminhoDiretoPorFatoresHilbert(int n)
{
  return n <= 2 || (n % 2 == 0 && maiorFatorPrimo(n) <= 13);
}

int fatorPrimoPossivelHilbert(int n)
{
  if (n < 2)
    return 0;
  const int p = maiorFatorPrimo(n);
  return p >= 17 && n / p >= 2 && maiorFatorPrimo(n / p) <= 13 ? p : 0;
}

int fatorPrimoHilbert(int n)
{
#ifndef TARN_MEDINDO_CAMINHOS
  if (n >= 1 && n <= CAMINHOS_MEDIDOS_ATE && COMPRIMENTO_CONVOLUCAO[n - 1] == POR_FATOR)
    return maiorFatorPrimo(n);
#endif
  (void)n;
  return 0;
}

int comprimentoTransformadaHilbert(int n)
{
  if (n < 1)
    return 0;
#ifndef TARN_MEDINDO_CAMINHOS
  if (n <= CAMINHOS_MEDIDOS_ATE) {
    const int m = COMPRIMENTO_CONVOLUCAO[n - 1];
    return m == 0 || m == POR_FATOR ? n : m;
  }
#endif
  return caminhoDiretoPorFatoresHilbert(n) ? n : comprimentoConvolucaoPorPotenciasHilbert(n);
}

bool caminhoDiretoHilbert(int n)
{
  return comprimentoTransformadaHilbert(n) == n;
}
