#include "Envelope.h"

#include <cmath>
#include <new>

namespace {

// The loop is vectorised (the file is built for it, with no fused multiply-adds); the AVX2 form,
// taken where the processor has it, rounds each step as the plain one does.
inline __attribute__((always_inline)) void laco(const float* x, const double* h, float* saida, int n)
{
  for (int i = 0; i < n; ++i) {
    const double xi = x[i];
    saida[i] = static_cast<float>(std::sqrt(h[i] * h[i] + xi * xi));
  }
}

void amplitudesSimples(const float* x, const double* h, float* saida, int n)
{
  laco(x, h, saida, n);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void amplitudesAvx2(const float* x, const double* h, float* saida, int n)
{
  laco(x, h, saida, n);
}

#endif

void amplitudes(const float* x, const double* h, float* saida, int n)
{
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) {
    amplitudesAvx2(x, h, saida, n);
    return;
  }
#endif
  amplitudesSimples(x, h, saida, n);
}

} // namespace

Envelope::Envelope() : AtributoComplexo("Envelope") {}

Atributo* Envelope::novaInstancia()
{
  return new (std::nothrow) Envelope();
}

void Envelope::calculaSaida(const float* x, const double* h, float* saida, int n)
{
  amplitudes(x, h, saida, n);
}
