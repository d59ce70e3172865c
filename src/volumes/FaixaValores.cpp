#include "FaixaValores.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

typedef float Reais8 __attribute__((vector_size(32)));
typedef int32_t Inteiros8 __attribute__((vector_size(32)));

// Values per stretch (a multiple of 16): a stretch holding a value that is not finite is done
// again one value at a time, so the vector loop needs no per-value choice.
const size_t TRECHO = 256;

struct Acumulado {
  float menor, maior;
  int64_t nan, mais, menos;
};

inline void umValor(float v, Acumulado& a)
{
  if (std::isnan(v)) {
    ++a.nan;
  } else if (std::isinf(v)) {
    if (v > 0)
      ++a.mais;
    else
      ++a.menos;
  } else {
    a.menor = v < a.menor ? v : a.menor;
    a.maior = v > a.maior ? v : a.maior;
  }
}

// The vector loop, built for the plain instruction set and for AVX2: sixteen values a step (eight
// at a stretch's end), a value finite when its bits without the sign lie below those of infinity.
// Every stretch (the last one may be shorter) goes through the vector loop but for fewer than
// eight last values; a stretch holding a value that is not finite is done again one value at a
// time.
inline __attribute__((always_inline)) void laco(const float* v, size_t n, Acumulado& a)
{
  const Inteiros8 semSinal = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff,
                              0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
  Reais8 menor = {a.menor, a.menor, a.menor, a.menor, a.menor, a.menor, a.menor, a.menor};
  Reais8 maior = {a.maior, a.maior, a.maior, a.maior, a.maior, a.maior, a.maior, a.maior};
  size_t i = 0;
  while (n - i >= 8) {
    const size_t fim = i + std::min(TRECHO, (n - i) & ~size_t{7});
    // Two running values of each kind, one per half of the sixteen values, so that no step
    // waits for the step before it; the largest bits without the sign say whether any value
    // was not finite.
    Reais8 mn = menor, mx = maior, mn2 = menor, mx2 = maior;
    Inteiros8 bits = {0, 0, 0, 0, 0, 0, 0, 0}, bits2 = bits;
    size_t k = i;
    for (; k + 16 <= fim; k += 16) {
      Reais8 x, y;
      std::memcpy(&x, v + k, sizeof x);
      std::memcpy(&y, v + k + 8, sizeof y);
      Inteiros8 bx, by;
      std::memcpy(&bx, &x, sizeof bx);
      std::memcpy(&by, &y, sizeof by);
      bx &= semSinal;
      by &= semSinal;
      bits = bx > bits ? bx : bits;
      bits2 = by > bits2 ? by : bits2;
      mn = x < mn ? x : mn;
      mx = x > mx ? x : mx;
      mn2 = y < mn2 ? y : mn2;
      mx2 = y > mx2 ? y : mx2;
    }
    if (k < fim) {
      Reais8 x;
      std::memcpy(&x, v + k, sizeof x);
      Inteiros8 bx;
      std::memcpy(&bx, &x, sizeof bx);
      bx &= semSinal;
      bits = bx > bits ? bx : bits;
      mn = x < mn ? x : mn;
      mx = x > mx ? x : mx;
    }
    mn = mn2 < mn ? mn2 : mn;
    mx = mx2 > mx ? mx2 : mx;
    bits = bits2 > bits ? bits2 : bits;
    int32_t maiores = 0;
    for (int l = 0; l < 8; ++l)
      maiores = std::max(maiores, bits[l]);
    if (maiores < 0x7f800000) {
      menor = mn;
      maior = mx;
    } else {
      // The stretch again, one value at a time, on the lanes' running values.
      Acumulado parte{a.menor, a.maior, 0, 0, 0};
      for (size_t j = i; j < fim; ++j)
        umValor(v[j], parte);
      a.nan += parte.nan;
      a.mais += parte.mais;
      a.menos += parte.menos;
      const Reais8 pmn = {parte.menor, parte.menor, parte.menor, parte.menor,
                          parte.menor, parte.menor, parte.menor, parte.menor};
      const Reais8 pmx = {parte.maior, parte.maior, parte.maior, parte.maior,
                          parte.maior, parte.maior, parte.maior, parte.maior};
      menor = pmn < menor ? pmn : menor;
      maior = pmx > maior ? pmx : maior;
    }
    i = fim;
  }
  for (int l = 0; l < 8; ++l) {
    a.menor = menor[l] < a.menor ? menor[l] : a.menor;
    a.maior = maior[l] > a.maior ? maior[l] : a.maior;
  }
  for (; i < n; ++i)
    umValor(v[i], a);
}

void lacoSimples(const float* v, size_t n, Acumulado& a)
{
  laco(v, n, a);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void lacoAvx2(const float* v, size_t n, Acumulado& a)
{
  laco(v, n, a);
}
#endif

} // namespace

void FaixaValores::acumula(const float* valores, size_t n)
{
  Acumulado a{menor, maior, 0, 0, 0};
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2)
    lacoAvx2(valores, n, a);
  else
    lacoSimples(valores, n, a);
#else
  lacoSimples(valores, n, a);
#endif
  menor = a.menor;
  maior = a.maior;
  nan += a.nan;
  maisInfinito += a.mais;
  menosInfinito += a.menos;
}

void FaixaValores::acumula(float valor)
{
  Acumulado a{menor, maior, 0, 0, 0};
  umValor(valor, a);
  menor = a.menor;
  maior = a.maior;
  nan += a.nan;
  maisInfinito += a.mais;
  menosInfinito += a.menos;
}

void FaixaValores::junta(const FaixaValores& o)
{
  menor = std::min(menor, o.menor);
  maior = std::max(maior, o.maior);
  nan += o.nan;
  maisInfinito += o.maisInfinito;
  menosInfinito += o.menosInfinito;
}

bool FaixaValores::temFinitos() const { return menor <= maior; }
// A zero is given one sign, whatever order the parts were joined in.
float FaixaValores::getMenor() const { return menor == 0.0f ? 0.0f : menor; }
float FaixaValores::getMaior() const { return maior == 0.0f ? 0.0f : maior; }
int64_t FaixaValores::getNaN() const { return nan; }
int64_t FaixaValores::getMaisInfinito() const { return maisInfinito; }
int64_t FaixaValores::getMenosInfinito() const { return menosInfinito; }
int64_t FaixaValores::getNaoFinitos() const { return nan + maisInfinito + menosInfinito; }
