#include "TransformadaHilbertSimples.h"

#include "TransformadaHilbert.h"

#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

// The plans of one length, shared by its records.
struct Planos {
  int m = 0;
  fftwf_plan direto = nullptr;
  fftwf_plan inverso = nullptr;
  std::vector<float> fator; // the convolution's factors, in pairs (empty on the direct way)
};

void destroiPlanos(Planos& p)
{
  if (p.direto != nullptr)
    fftwf_destroy_plan(p.direto);
  if (p.inverso != nullptr)
    fftwf_destroy_plan(p.inverso);
  p.direto = p.inverso = nullptr;
}

// Every length planned so far, by trace length and length of the transforms; the
// single-precision planner is not thread-safe either, so it runs under the lock.
struct Planejador {
  std::mutex trava;
  std::map<std::pair<int, int>, Planos> planos;
  ~Planejador()
  {
    for (auto& p : planos)
      destroiPlanos(p.second);
  }
};

Planejador& planejador()
{
  static Planejador p;
  return p;
}

// The plans of transforms of comprimento samples for traces of n (n itself: the direct way; at
// least 2n - 1: the padded one), made the first time (under the planner's lock); null when they
// cannot be made.
const Planos* planosDe(int n, int comprimento)
{
  Planejador& pl = planejador();
  const std::pair<int, int> chave(n, comprimento);
  auto achado = pl.planos.find(chave);
  if (achado != pl.planos.end())
    return &achado->second;
  Planos p;
  p.m = comprimento;
  const size_t m = static_cast<size_t>(p.m);
  bool ok = true;
  if (p.m != n) {
    // The kernel's spectrum as the double-precision transform has it, rounded to float.
    TransformadaHilbert* duplo = criaTransformadaHilbertDeComprimento(n, p.m);
    ok = duplo != nullptr && duplo->fator != nullptr;
    if (ok) {
      try {
        p.fator.assign(duplo->fator, duplo->fator + 2 * (m / 2 + 1));
      } catch (const std::bad_alloc&) {
        ok = false;
      }
    }
    liberaTransformadaHilbert(duplo);
  }
  // Records use arrays from fftwf_malloc too, so they share the alignment the plans were made for.
  float* real = static_cast<float*>(fftwf_malloc(sizeof(float) * m));
  float* saida = static_cast<float*>(fftwf_malloc(sizeof(float) * m));
  fftwf_complex* espectro = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (m / 2 + 1)));
  ok = ok && real != nullptr && saida != nullptr && espectro != nullptr;
  if (ok) {
    // Estimated plans: the same plan, and so the same rounding, in every run on the machine.
    p.direto = fftwf_plan_dft_r2c_1d(p.m, real, espectro, FFTW_ESTIMATE);
    p.inverso = fftwf_plan_dft_c2r_1d(p.m, espectro, saida, FFTW_ESTIMATE);
    ok = p.direto != nullptr && p.inverso != nullptr;
  }
  fftwf_free(real);
  fftwf_free(saida);
  fftwf_free(espectro);
  if (!ok) {
    destroiPlanos(p);
    return nullptr;
  }
  try {
    return &pl.planos.emplace(chave, std::move(p)).first->second;
  } catch (const std::bad_alloc&) {
    destroiPlanos(p);
    return nullptr;
  }
}

// The spectrum turned: the mean and the Nyquist term go, each positive frequency r + i.m becomes
// (m - i.r) / n (times -i, with the inverse's 1/n).
inline __attribute__((always_inline)) void lacoGiraDireto(float* __restrict c, int n)
{
  const float s = 1.0f / static_cast<float>(n);
  c[0] = 0.0f;
  c[1] = 0.0f;
  const int positivas = (n + 1) / 2;
  for (int i = 1; i < positivas; ++i) {
    const float r = c[2 * i];
    c[2 * i] = c[2 * i + 1] * s;
    c[2 * i + 1] = -r * s;
  }
  if (n % 2 == 0) {
    c[n] = 0.0f;
    c[n + 1] = 0.0f;
  }
}

// The spectrum times the kernel's, i.f: r + i.m becomes -m.f + i.r.f (g holds -f and f in pairs).
inline __attribute__((always_inline)) void lacoGiraConvolucao(float* __restrict c, const float* __restrict g, int m)
{
  const int k = m / 2 + 1;
  for (int i = 0; i < k; ++i) {
    const float r = c[2 * i];
    c[2 * i] = c[2 * i + 1] * g[2 * i];
    c[2 * i + 1] = r * g[2 * i + 1];
  }
}

// The loops are vectorised (the file is built for it, with no fused multiply-adds); the AVX2
// forms, taken where the processor has it, round each step as the plain ones do.
void giraDiretoSimples(float* c, int n) { lacoGiraDireto(c, n); }
void giraConvolucaoSimples(float* c, const float* g, int m) { lacoGiraConvolucao(c, g, m); }

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void giraDiretoAvx2(float* c, int n) { lacoGiraDireto(c, n); }
__attribute__((target("avx2"))) void giraConvolucaoAvx2(float* c, const float* g, int m)
{
  lacoGiraConvolucao(c, g, m);
}

bool temAvx2()
{
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}
#else
bool temAvx2() { return false; }
#define giraDiretoAvx2 giraDiretoSimples
#define giraConvolucaoAvx2 giraConvolucaoSimples
#endif

} // namespace

TransformadaHilbertSimples* criaTransformadaHilbertSimples(int n)
{
  return criaTransformadaHilbertSimplesDeComprimento(n, comprimentoTransformadaHilbert(n));
}

TransformadaHilbertSimples* criaTransformadaHilbertSimplesDeComprimento(int n, int m)
{
  if (n < 1 || (m != n && m < 2LL * n - 1))
    return nullptr;
  TransformadaHilbertSimples* t =
      new (std::nothrow) TransformadaHilbertSimples{n, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  if (t == nullptr)
    return nullptr;
  std::lock_guard<std::mutex> trava(planejador().trava);
  const Planos* p = planosDe(n, m);
  if (p != nullptr) {
    t->m = p->m;
    t->fator = p->fator.empty() ? nullptr : p->fator.data();
    t->planoDireto = p->direto;
    t->planoInverso = p->inverso;
    const size_t m = static_cast<size_t>(p->m);
    t->real = static_cast<float*>(fftwf_malloc(sizeof(float) * m));
    t->resultado = static_cast<float*>(fftwf_malloc(sizeof(float) * m));
    t->buffer = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (m / 2 + 1)));
  }
  if (p == nullptr || t->real == nullptr || t->resultado == nullptr || t->buffer == nullptr) {
    liberaTransformadaHilbertSimples(t);
    return nullptr;
  }
  std::memset(t->real, 0, sizeof(float) * static_cast<size_t>(t->m));
  return t;
}

void carregaTransformadaHilbertSimples(TransformadaHilbertSimples* t, const float* traco)
{
  std::memcpy(t->real, traco, sizeof(float) * static_cast<size_t>(t->n));
}

const float* aplicaTransformadaHilbertSimplesNoRegistro(TransformadaHilbertSimples* t)
{
  fftwf_execute_dft_r2c(t->planoDireto, t->real, t->buffer);
  float* c = &t->buffer[0][0];
  if (t->fator != nullptr) {
    if (temAvx2())
      giraConvolucaoAvx2(c, t->fator, t->m);
    else
      giraConvolucaoSimples(c, t->fator, t->m);
  } else if (temAvx2()) {
    giraDiretoAvx2(c, t->n);
  } else {
    giraDiretoSimples(c, t->n);
  }
  fftwf_execute_dft_c2r(t->planoInverso, t->buffer, t->resultado);
  return t->resultado;
}

#ifdef TARN_MEDINDO_CAMINHOS
// For the measuring tool, which plans every length once: the plans of every length go (no
// record may be alive).
void esquecePlanosHilbertSimples()
{
  Planejador& pl = planejador();
  std::lock_guard<std::mutex> trava(pl.trava);
  for (auto& p : pl.planos)
    destroiPlanos(p.second);
  pl.planos.clear();
}
#endif

void liberaTransformadaHilbertSimples(TransformadaHilbertSimples* t)
{
  if (t == nullptr)
    return;
  fftwf_free(t->real);
  fftwf_free(t->resultado);
  fftwf_free(t->buffer);
  delete t;
}
