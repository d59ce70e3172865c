#include "Envelope.h"

#include "lacosHilbert.h"

#include <cmath>
#include <new>

namespace {

// The loop is vectorised (the file is built for it, with no fused multiply-adds); the AVX2 and
// AVX-512 forms round each step as the plain one does. The square roots bound it: the widest
// vectors take the most at once.
inline __attribute__((always_inline)) void laco(const float* x, const double* h, float* saida, int n)
{
  for (int i = 0; i < n; ++i) {
    const double xi = x[i];
    saida[i] = static_cast<float>(std::sqrt(h[i] * h[i] + xi * xi));
  }
}

void amplitudesSimples(const float* x, const double* h, float* saida, int n) { laco(x, h, saida, n); }

#ifdef LACOS_HILBERT_X86
ALVO_AVX2 void amplitudesAvx2(const float* x, const double* h, float* saida, int n) { laco(x, h, saida, n); }
ALVO_AVX512 void amplitudesAvx512(const float* x, const double* h, float* saida, int n) { laco(x, h, saida, n); }
#endif

void amplitudes(const float* x, const double* h, float* saida, int n)
{
#ifdef LACOS_HILBERT_X86
  switch (LarguraVetorial::permitida()) {
  case LarguraVetorial::AVX512:
    amplitudesAvx512(x, h, saida, n);
    return;
  case LarguraVetorial::AVX2:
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
