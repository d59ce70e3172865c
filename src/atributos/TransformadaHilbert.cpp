#include "TransformadaHilbert.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#ifndef TARN_MEDINDO_CAMINHOS
// CAMINHOS_MEDIDOS_ATE and COMPRIMENTO_CONVOLUCAO: the way each length takes, 0 for the direct
// way or the padded length (timed once by mede_caminhos_hilbert and kept as it is).
#include "caminhos/caminhosHilbert.inc"
#endif

namespace {

// The plans of one length, shared by its records.
struct Planos {
  int m = 0;
  fftw_plan direto = nullptr;
  fftw_plan inverso = nullptr;
  std::vector<double> fator; // the convolution's factors, in pairs (empty on the direct way)
};

void destroiPlanos(Planos& p)
{
  if (p.direto != nullptr)
    fftw_destroy_plan(p.direto);
  if (p.inverso != nullptr)
    fftw_destroy_plan(p.inverso);
  p.direto = p.inverso = nullptr;
}

// Every length planned so far, by trace length and length of the transforms; FFTW's planner is not thread-safe, so it runs
// under the lock.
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

// The kernel of the transform: c[j] = (1/n) sum over k of the multiplier (-i on positive, i on
// negative frequencies, 0 at the mean and the Nyquist term) times exp(2 pi i j k / n), which sums
// to (cos(pi j / n) - cos(pi j (2K + 1) / n)) / (n sin(pi j / n)), K the last positive frequency.
std::vector<double> nucleo(int n)
{
  const long double pi = 3.141592653589793238462643383279502884L;
  const int k = n % 2 ? (n - 1) / 2 : n / 2 - 1;
  std::vector<double> c(static_cast<size_t>(n), 0.0);
  for (int j = 1; j < n; ++j) {
    const long double a = pi * j / n;
    c[static_cast<size_t>(j)] =
        static_cast<double>((std::cos(a) - std::cos(a * (2 * k + 1))) / (static_cast<long double>(n) * std::sin(a)));
  }
  return c;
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
  const bool direto = comprimento == n;
  Planos p;
  p.m = comprimento;
  const size_t m = static_cast<size_t>(p.m);
  // Records use arrays from fftw_malloc too, so they share the alignment the plans were made for.
  double* real = static_cast<double*>(fftw_malloc(sizeof(double) * m));
  double* saida = static_cast<double*>(fftw_malloc(sizeof(double) * m));
  fftw_complex* espectro = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * (m / 2 + 1)));
  bool ok = real != nullptr && saida != nullptr && espectro != nullptr;
  if (ok) {
    // Estimated plans: the same plan, and so the same rounding, in every run on the machine,
    // however busy it is (a measured plan depends on the timings of the moment), and made at
    // once.
    p.direto = fftw_plan_dft_r2c_1d(p.m, real, espectro, FFTW_ESTIMATE);
    p.inverso = fftw_plan_dft_c2r_1d(p.m, espectro, saida, FFTW_ESTIMATE);
    ok = p.direto != nullptr && p.inverso != nullptr;
  }
  if (ok && !direto) {
    try {
      // The kernel laid out for a linear convolution: c[j] at j and c[n - j] at m - j. It is odd,
      // so its spectrum is imaginary: i.f[k], with the inverse's 1/m folded in, kept as the pair
      // (-f[k], f[k]) that multiplies the coefficient's imaginary and real parts.
      const std::vector<double> c = nucleo(n);
      std::memset(real, 0, sizeof(double) * m);
      for (int j = 0; j < n; ++j)
        real[j] = c[static_cast<size_t>(j)];
      for (int j = 1; j < n; ++j)
        real[m - static_cast<size_t>(j)] = c[static_cast<size_t>(n - j)];
      fftw_execute_dft_r2c(p.direto, real, espectro);
      p.fator.resize(2 * (m / 2 + 1));
      for (size_t k = 0; k <= m / 2; ++k) {
        const double f = espectro[k][1] / p.m;
        p.fator[2 * k] = -f;
        p.fator[2 * k + 1] = f;
      }
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  fftw_free(real);
  fftw_free(saida);
  fftw_free(espectro);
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
inline __attribute__((always_inline)) void lacoGiraDireto(double* __restrict c, int n)
{
  const double s = 1.0 / n;
  c[0] = 0.0;
  c[1] = 0.0;
  const int positivas = (n + 1) / 2;
  for (int i = 1; i < positivas; ++i) {
    const double r = c[2 * i];
    c[2 * i] = c[2 * i + 1] * s;
    c[2 * i + 1] = -r * s;
  }
  if (n % 2 == 0) {
    c[n] = 0.0;
    c[n + 1] = 0.0;
  }
}

// The spectrum times the kernel's, i.f: r + i.m becomes -m.f + i.r.f (g holds -f and f in pairs).
inline __attribute__((always_inline)) void lacoGiraConvolucao(double* __restrict c, const double* __restrict g, int m)
{
  const int k = m / 2 + 1;
  for (int i = 0; i < k; ++i) {
    const double r = c[2 * i];
    c[2 * i] = c[2 * i + 1] * g[2 * i];
    c[2 * i + 1] = r * g[2 * i + 1];
  }
}

inline __attribute__((always_inline)) void lacoCarrega(double* __restrict real, const float* __restrict traco, int n)
{
  for (int i = 0; i < n; ++i)
    real[i] = traco[i];
}

// The loops are vectorised (the file is built for it, with no fused multiply-adds); the AVX2
// forms, taken where the processor has it, round each step as the plain ones do (products and
// conversions only).
void giraDiretoSimples(double* c, int n) { lacoGiraDireto(c, n); }
void giraConvolucaoSimples(double* c, const double* g, int m) { lacoGiraConvolucao(c, g, m); }
void carregaSimples(double* real, const float* traco, int n) { lacoCarrega(real, traco, n); }

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void giraDiretoAvx2(double* c, int n) { lacoGiraDireto(c, n); }
__attribute__((target("avx2"))) void giraConvolucaoAvx2(double* c, const double* g, int m)
{
  lacoGiraConvolucao(c, g, m);
}
__attribute__((target("avx2"))) void carregaAvx2(double* real, const float* traco, int n)
{
  lacoCarrega(real, traco, n);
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
#define carregaAvx2 carregaSimples
#endif

void giraDireto(fftw_complex* c, int n)
{
  if (temAvx2())
    giraDiretoAvx2(&c[0][0], n);
  else
    giraDiretoSimples(&c[0][0], n);
}

void giraConvolucao(fftw_complex* c, const double* g, int m)
{
  if (temAvx2())
    giraConvolucaoAvx2(&c[0][0], g, m);
  else
    giraConvolucaoSimples(&c[0][0], g, m);
}

} // namespace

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

int comprimentoTransformadaHilbert(int n)
{
  if (n < 1)
    return 0;
#ifndef TARN_MEDINDO_CAMINHOS
  if (n <= CAMINHOS_MEDIDOS_ATE) {
    const int m = COMPRIMENTO_CONVOLUCAO[n - 1];
    return m == 0 ? n : m;
  }
#endif
  return caminhoDiretoPorFatoresHilbert(n) ? n : comprimentoConvolucaoPorPotenciasHilbert(n);
}

bool caminhoDiretoHilbert(int n)
{
  return comprimentoTransformadaHilbert(n) == n;
}

TransformadaHilbert* criaTransformadaHilbert(int n)
{
  return criaTransformadaHilbertDeComprimento(n, comprimentoTransformadaHilbert(n));
}

TransformadaHilbert* criaTransformadaHilbertPeloCaminho(int n, bool direto)
{
  if (direto)
    return criaTransformadaHilbertDeComprimento(n, n);
  const int m = comprimentoTransformadaHilbert(n);
  return criaTransformadaHilbertDeComprimento(n, m != n ? m : comprimentoConvolucaoPorPotenciasHilbert(n));
}

TransformadaHilbert* criaTransformadaHilbertDeComprimento(int n, int m)
{
  if (n < 1 || (m != n && m < 2LL * n - 1))
    return nullptr;
  TransformadaHilbert* t = new (std::nothrow) TransformadaHilbert{n, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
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
    t->real = static_cast<double*>(fftw_malloc(sizeof(double) * m));
    t->resultado = static_cast<double*>(fftw_malloc(sizeof(double) * m));
    t->buffer = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * (m / 2 + 1)));
  }
  if (p == nullptr || t->real == nullptr || t->resultado == nullptr || t->buffer == nullptr) {
    liberaTransformadaHilbert(t);
    return nullptr;
  }
  std::memset(t->real, 0, sizeof(double) * static_cast<size_t>(t->m));
  return t;
}

void carregaTransformadaHilbert(TransformadaHilbert* t, const float* traco)
{
  if (temAvx2())
    carregaAvx2(t->real, traco, t->n);
  else
    carregaSimples(t->real, traco, t->n);
}

const double* aplicaTransformadaHilbertNoRegistro(TransformadaHilbert* t)
{
  fftw_execute_dft_r2c(t->planoDireto, t->real, t->buffer);
  if (t->fator != nullptr)
    giraConvolucao(t->buffer, t->fator, t->m);
  else
    giraDireto(t->buffer, t->n);
  fftw_execute_dft_c2r(t->planoInverso, t->buffer, t->resultado);
  return t->resultado;
}

void aplicaTransformadaHilbert(TransformadaHilbert* t, const double* entrada, double* saida)
{
  const size_t bytes = sizeof(double) * static_cast<size_t>(t->n);
  if (t->fator != nullptr) {
    // The convolution reads the padded trace from the record.
    std::memcpy(t->real, entrada, bytes);
    std::memcpy(saida, aplicaTransformadaHilbertNoRegistro(t), bytes);
    return;
  }
  // The plans run on the caller's arrays when these share the alignment of the record's own
  // (the forward transform out of place leaves its input intact); otherwise through the record.
  const int alinhamento = fftw_alignment_of(t->real);
  if (fftw_alignment_of(const_cast<double*>(entrada)) == alinhamento) {
    fftw_execute_dft_r2c(t->planoDireto, const_cast<double*>(entrada), t->buffer);
  } else {
    std::memcpy(t->real, entrada, bytes);
    fftw_execute_dft_r2c(t->planoDireto, t->real, t->buffer);
  }
  giraDireto(t->buffer, t->n);
  if (fftw_alignment_of(saida) == alinhamento) {
    fftw_execute_dft_c2r(t->planoInverso, t->buffer, saida);
    return;
  }
  fftw_execute_dft_c2r(t->planoInverso, t->buffer, t->resultado);
  std::memcpy(saida, t->resultado, bytes);
}

#ifdef TARN_MEDINDO_CAMINHOS
// For the measuring tool, which plans every length once: the plans of every length go (no
// record may be alive).
void esquecePlanosHilbert()
{
  Planejador& pl = planejador();
  std::lock_guard<std::mutex> trava(pl.trava);
  for (auto& p : pl.planos)
    destroiPlanos(p.second);
  pl.planos.clear();
}
#endif

void liberaTransformadaHilbert(TransformadaHilbert* t)
{
  if (t == nullptr)
    return;
  fftw_free(t->real);
  fftw_free(t->resultado);
  fftw_free(t->buffer);
  delete t;
}
