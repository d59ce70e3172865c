#include "FaixaValores.h"

#include "LarguraVetorial.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

typedef float Reais8 __attribute__((vector_size(32)));
typedef int32_t Inteiros8 __attribute__((vector_size(32)));

// Values per stretch (a multiple of 16): a stretch holding a value that is not finite is done
// again one value at a time, so the vector loop needs no per-value choice.
const size_t VALORES_POR_TRECHO = 256;

struct Acumulado {
  float menor, maior;
  int64_t nan, mais, menos;
};

typedef unsigned char Bytes32 __attribute__((vector_size(32)));

// How the loop takes values from the bytes: as they lie (machine order), or each 4-byte word
// reversed (the other byte order), eight at a time or one.
struct NaOrdem {
  static inline __attribute__((always_inline)) void oito(const unsigned char* p, Reais8& x)
  {
    std::memcpy(&x, p, sizeof x);
  }
  static inline float um(const unsigned char* p)
  {
    float x;
    std::memcpy(&x, p, sizeof x);
    return x;
  }
};

struct Invertidos {
  static inline __attribute__((always_inline)) void oito(const unsigned char* p, Reais8& x)
  {
    Bytes32 b;
    std::memcpy(&b, p, sizeof b);
    b = __builtin_shufflevector(b, b, 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 19, 18, 17, 16, 23, 22, 21,
                                20, 27, 26, 25, 24, 31, 30, 29, 28);
    std::memcpy(&x, &b, sizeof x);
  }
  static inline float um(const unsigned char* p)
  {
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    w = __builtin_bswap32(w);
    float x;
    std::memcpy(&x, &w, sizeof x);
    return x;
  }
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
template <class Valores>
inline __attribute__((always_inline)) void laco(const unsigned char* v, size_t n, Acumulado& a)
{
  const Inteiros8 semSinal = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff,
                              0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff};
  Reais8 menor = {a.menor, a.menor, a.menor, a.menor, a.menor, a.menor, a.menor, a.menor};
  Reais8 maior = {a.maior, a.maior, a.maior, a.maior, a.maior, a.maior, a.maior, a.maior};
  size_t i = 0;
  while (n - i >= 8) {
    const size_t fim = i + std::min(VALORES_POR_TRECHO, (n - i) & ~size_t{7});
    // Two running values of each kind, one per half of the sixteen values, so that no step
    // waits for the step before it; the largest bits without the sign say whether any value
    // was not finite.
    Reais8 mn = menor, mx = maior, mn2 = menor, mx2 = maior;
    Inteiros8 bits = {0, 0, 0, 0, 0, 0, 0, 0}, bits2 = bits;
    size_t k = i;
    for (; k + 16 <= fim; k += 16) {
      Reais8 x, y;
      Valores::oito(v + 4 * k, x);
      Valores::oito(v + 4 * (k + 8), y);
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
      Valores::oito(v + 4 * k, x);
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
        umValor(Valores::um(v + 4 * j), parte);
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
    umValor(Valores::um(v + 4 * i), a);
}

template <class Valores>
void lacoSimples(const unsigned char* v, size_t n, Acumulado& a)
{
  laco<Valores>(v, n, a);
}

#if defined(__x86_64__) || defined(__i386__)
template <class Valores>
__attribute__((target("avx2"))) void lacoAvx2(const unsigned char* v, size_t n, Acumulado& a)
{
  laco<Valores>(v, n, a);
}
#endif

// The AVX2 form where the allowance takes it (LarguraVetorial), else the plain one.
template <class Valores>
void acumulaEm(const unsigned char* v, size_t n, Acumulado& a)
{
#if defined(__x86_64__) || defined(__i386__)
  if (LarguraVetorial::permitida() >= LarguraVetorial::AVX2)
    lacoAvx2<Valores>(v, n, a);
  else
    lacoSimples<Valores>(v, n, a);
#else
  lacoSimples<Valores>(v, n, a);
#endif
}

} // namespace

void FaixaValores::acumula(const float* valores, size_t n)
{
  Acumulado a{menor, maior, 0, 0, 0};
  acumulaEm<NaOrdem>(reinterpret_cast<const unsigned char*>(valores), n, a);
  soma(a.menor, a.maior, a.nan, a.mais, a.menos);
}

void FaixaValores::acumulaInvertidos(const void* palavras, size_t n)
{
  Acumulado a{menor, maior, 0, 0, 0};
  acumulaEm<Invertidos>(static_cast<const unsigned char*>(palavras), n, a);
  soma(a.menor, a.maior, a.nan, a.mais, a.menos);
}

void FaixaValores::acumula(float valor)
{
  Acumulado a{menor, maior, 0, 0, 0};
  umValor(valor, a);
  soma(a.menor, a.maior, a.nan, a.mais, a.menos);
}

void FaixaValores::soma(float menorParte, float maiorParte, int64_t nanParte, int64_t maisParte, int64_t menosParte)
{
  menor = std::min(menor, menorParte);
  maior = std::max(maior, maiorParte);
  nan += nanParte;
  maisInfinito += maisParte;
  menosInfinito += menosParte;
}

void FaixaValores::junta(const FaixaValores& o)
{
  soma(o.menor, o.maior, o.nan, o.maisInfinito, o.menosInfinito);
}

bool FaixaValores::temFinitos() const { return menor <= maior; }
// A zero is given one sign, whatever order the parts were joined in.
float FaixaValores::getMenor() const { return menor == 0.0f ? 0.0f : menor; }
float FaixaValores::getMaior() const { return maior == 0.0f ? 0.0f : maior; }
int64_t FaixaValores::getNaN() const { return nan; }
int64_t FaixaValores::getMaisInfinito() const { return maisInfinito; }
int64_t FaixaValores::getMenosInfinito() const { return menosInfinito; }
int64_t FaixaValores::getNaoFinitos() const { return nan + maisInfinito + menosInfinito; }
