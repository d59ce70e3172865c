#include "Envelope.h"

#include "TransformadaHilbertSimples.h"

#include <cmath>
#include <new>

namespace {

// The loops are vectorised (the file is built for it, with no fused multiply-adds); the AVX2
// forms, taken where the processor has it, round each step as the plain ones do.
template <class H>
inline __attribute__((always_inline)) void laco(const float* x, const H* h, float* saida, int n)
{
  for (int i = 0; i < n; ++i) {
    const double xi = x[i];
    const double hi = h[i];
    saida[i] = static_cast<float>(std::sqrt(hi * hi + xi * xi));
  }
}

template <class H>
void amplitudesSimples(const float* x, const H* h, float* saida, int n)
{
  laco(x, h, saida, n);
}

#if defined(__x86_64__) || defined(__i386__)
template <class H>
__attribute__((target("avx2"))) void amplitudesAvx2(const float* x, const H* h, float* saida, int n)
{
  laco(x, h, saida, n);
}

#endif

template <class H>
void amplitudes(const float* x, const H* h, float* saida, int n)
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

Envelope::~Envelope()
{
  // The threads use the records.
  paraThreads();
  liberaBuffers();
}

Atributo* Envelope::novaInstancia()
{
  return new (std::nothrow) Envelope();
}

void Envelope::calculaSaida(const float* x, const double* h, float* saida, int n)
{
  amplitudes(x, h, saida, n);
}

void Envelope::calculaSaidaSimples(const float* x, const float* h, float* saida, int n)
{
  amplitudes(x, h, saida, n);
}

bool Envelope::alocaBuffers()
{
  liberaBuffers();
  try {
    registros.resize(static_cast<size_t>(numThreads), nullptr);
    for (TransformadaHilbertSimples*& t : registros) {
      t = criaTransformadaHilbertSimples(numAmostras);
      if (t == nullptr)
        return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void Envelope::liberaBuffers()
{
  for (TransformadaHilbertSimples* t : registros)
    liberaTransformadaHilbertSimples(t);
  std::vector<TransformadaHilbertSimples*>().swap(registros);
  AtributoComplexo::liberaBuffers();
}

void Envelope::calculaTraco(int thread, const float* x, float* y)
{
  TransformadaHilbertSimples* t = registros[static_cast<size_t>(thread)];
  carregaTransformadaHilbertSimples(t, x);
  amplitudes(x, aplicaTransformadaHilbertSimplesNoRegistro(t), y, numAmostras);
}
