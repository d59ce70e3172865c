#include "TransformadaHilbert.h"

#include "lacosHilbert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#ifndef TARN_MEDINDO_CAMINHOS
// SABEDORIA_HILBERT: FFTW's wisdom of the measured plans of the direct and the padded ways at the
// lengths of the table (made with it by mede_caminhos_hilbert and kept as it is).
#include "caminhos/sabedoriaHilbert.inc"
#endif

// The way by a prime factor: a length n = p.q whose largest prime factor p has no fast transform
// in FFTW (17 and up) while q has (no prime factor above 13). The spectrum of the trace comes in
// two stages (Cooley-Tukey): FFTW's real transforms of length q on the p interleaved sub-traces
// x[p.j + r] (row r), each row turned by the twiddles exp(-2.pi.i.r.c / n), then transforms of
// length p across the rows, column by column. The turn of the Hilbert transform is taken between
// that transform of p and its inverse, and the rows, turned back, go back through FFTW. The
// columns but the first and (q even) the last have the same turn, -i on the first (p + 1) / 2
// terms and i on the others: the transform of p, the turn and the inverse make together
// (R - i.J) / n, R the real circulant matrix of r(d) = 2.sum over k from 1 to (p - 1) / 2 of
// sin(2.pi.k.d / p) (odd in d) and J the matrix of ones; the first column drops the mean (R / n
// alone), the last the Nyquist term (taken out afterwards). R runs on the rows' sums and
// differences, several columns at once.
struct FatorHilbert {
  int p = 0, q = 0;
  int h = 0;  // columns: q / 2 + 1
  int hp = 0; // columns kept per row: h rounded up to whole blocks
  int mm = 0; // (p - 1) / 2
  size_t linhas = 0; // where the rows coming back start in a record's workspace (after 2.mm blocks)
  std::vector<double> cosP, sinP; // cos and sin of 2.pi.k / p
  // With r(d) / n as r'(d), and rows j, k from 1 to mm: alfa[j][k] = (r'(j - k) + r'(j + k)) / 2,
  // beta[j][k] = (r'(j - k) - r'(j + k)) / 2 (mm x mm), r1[j] = r'(j) and r0[k] = -r'(k).
  std::vector<double> alfa, beta, r1, r0;
  // The twiddles of row r, column c, duplicated per double of a coefficient: wr holds
  // cos(2.pi.r.c / n) twice, wi sin and -sin of it (row 0 unused).
  std::vector<double> wr, wi;
};

#ifdef TARN_MEDINDO_CAMINHOS
// Set by the measuring tool to make the plans of the direct and the padded ways measured, for
// the wisdom it writes.
bool planosMedidosHilbert = false;
#endif

namespace {

// Doubles of the columns taken at once by the second stage (four coefficients).
const int BLOCO = 8;

// The plans of one length, shared by its records.
struct Planos {
  int m = 0;
  fftw_plan direto = nullptr;
  fftw_plan inverso = nullptr;
  std::vector<double> fator; // the convolution's factors, in pairs (empty on the direct way)
  std::unique_ptr<FatorHilbert> porFator; // the way by a prime factor's tables (null on the others)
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
  // Whether FFTW took the kept wisdom. It is taken before the first plan of any way: the wisdom
  // also serves the estimated plans of problems it holds, so taken later it would make them
  // differ with the order in which lengths were first met, and with them the rounding.
  bool sabedoria = false;
  Planejador()
  {
#ifndef TARN_MEDINDO_CAMINHOS
    // FFTW refuses wisdom made by another build of it.
    sabedoria = fftw_import_wisdom_from_string(SABEDORIA_HILBERT) != 0;
#endif
  }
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

// The real-to-complex (direto) or complex-to-real plan of length m of the direct or the padded
// way. A plan measured once, on the machine the table was made on, and kept in
// SABEDORIA_HILBERT is taken when it applies (the same plan, and so the same rounding, in every
// run); otherwise the estimated plan, which depends on nothing but the length and the machine's
// instructions. Under the planner's lock.
fftw_plan planoReal(bool direto, int m, double* real, fftw_complex* espectro, double* saida)
{
#ifdef TARN_MEDINDO_CAMINHOS
  const unsigned bandeiras = planosMedidosHilbert ? FFTW_MEASURE : FFTW_ESTIMATE;
  return direto ? fftw_plan_dft_r2c_1d(m, real, espectro, bandeiras) : fftw_plan_dft_c2r_1d(m, espectro, saida, bandeiras);
#else
  fftw_plan p = nullptr;
  if (planejador().sabedoria) {
    const unsigned bandeiras = FFTW_MEASURE | FFTW_WISDOM_ONLY;
    p = direto ? fftw_plan_dft_r2c_1d(m, real, espectro, bandeiras) : fftw_plan_dft_c2r_1d(m, espectro, saida, bandeiras);
  }
  if (p == nullptr)
    p = direto ? fftw_plan_dft_r2c_1d(m, real, espectro, FFTW_ESTIMATE)
               : fftw_plan_dft_c2r_1d(m, espectro, saida, FFTW_ESTIMATE);
  return p;
#endif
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

// The plans just made kept under the key, when they were all made (ok); null otherwise, or when
// they cannot be kept, the plans then destroyed. Under the planner's lock.
const Planos* guardaPlanos(const std::pair<int, int>& chave, Planos& p, bool ok)
{
  if (ok) {
    try {
      return &planejador().planos.emplace(chave, std::move(p)).first->second;
    } catch (const std::bad_alloc&) {
    }
  }
  destroiPlanos(p);
  return nullptr;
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
    // Plans kept or estimated: the same plan, and so the same rounding, in every run on the
    // machine, however busy it is (a plan measured now would depend on the timings of the
    // moment), and made at once.
    p.direto = planoReal(true, p.m, real, espectro, saida);
    p.inverso = planoReal(false, p.m, real, espectro, saida);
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
  return guardaPlanos(chave, p, ok);
}

// The plans and tables of the way by the prime factor p of n (n = p.q), made the first time
// (under the planner's lock); null when they cannot be made.
const Planos* planosPorFatorDe(int n, int p)
{
  Planejador& pl = planejador();
  const std::pair<int, int> chave(n, -p);
  auto achado = pl.planos.find(chave);
  if (achado != pl.planos.end())
    return &achado->second;
  Planos planos;
  planos.m = n;
  try {
    planos.porFator.reset(new FatorHilbert);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  FatorHilbert& f = *planos.porFator;
  f.p = p;
  f.q = n / p;
  f.h = f.q / 2 + 1;
  f.hp = (f.h + BLOCO / 2 - 1) / (BLOCO / 2) * (BLOCO / 2);
  f.mm = (p - 1) / 2;
  f.linhas = 2 * static_cast<size_t>(f.mm) * BLOCO;
  const size_t linha = 2 * static_cast<size_t>(f.hp);
  const long double pi = 3.141592653589793238462643383279502884L;
  try {
    f.cosP.resize(static_cast<size_t>(p));
    f.sinP.resize(static_cast<size_t>(p));
    for (int k = 0; k < p; ++k) {
      f.cosP[static_cast<size_t>(k)] = static_cast<double>(std::cos(2 * pi * k / p));
      f.sinP[static_cast<size_t>(k)] = static_cast<double>(std::sin(2 * pi * k / p));
    }
    // r(d) / n, d taken modulo p.
    std::vector<long double> circulante(static_cast<size_t>(p), 0.0L);
    for (int d = 0; d < p; ++d)
      for (int k = 1; k <= f.mm; ++k)
        circulante[static_cast<size_t>(d)] += 2 * std::sin(2 * pi * static_cast<long double>(k * d % p) / p) / n;
    auto rr = [&](int d) { return circulante[static_cast<size_t>((d % p + p) % p)]; };
    f.alfa.resize(static_cast<size_t>(f.mm) * f.mm);
    f.beta.resize(static_cast<size_t>(f.mm) * f.mm);
    f.r1.resize(static_cast<size_t>(f.mm));
    f.r0.resize(static_cast<size_t>(f.mm));
    for (int j = 1; j <= f.mm; ++j) {
      f.r1[static_cast<size_t>(j - 1)] = static_cast<double>(rr(j));
      f.r0[static_cast<size_t>(j - 1)] = static_cast<double>(-rr(j));
      for (int k = 1; k <= f.mm; ++k) {
        const size_t i = static_cast<size_t>(j - 1) * f.mm + static_cast<size_t>(k - 1);
        f.alfa[i] = static_cast<double>((rr(j - k) + rr(j + k)) / 2);
        f.beta[i] = static_cast<double>((rr(j - k) - rr(j + k)) / 2);
      }
    }
    f.wr.assign(static_cast<size_t>(p) * linha, 0.0);
    f.wi.assign(static_cast<size_t>(p) * linha, 0.0);
    for (int r = 1; r < p; ++r)
      for (int c = 0; c < f.h; ++c) {
        const long double a = 2 * pi * static_cast<long double>(static_cast<long long>(r) * c % n) / n;
        const double cr = static_cast<double>(std::cos(a)), sr = static_cast<double>(std::sin(a));
        const size_t i = static_cast<size_t>(r) * linha + 2 * static_cast<size_t>(c);
        f.wr[i] = cr;
        f.wr[i + 1] = cr;
        f.wi[i] = sr;
        f.wi[i + 1] = -sr;
      }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Row r of the first stage reads x[r], x[r + p] ... and writes its h coefficients at r.hp;
  // back, row r writes its q samples at r.q (FFTW writes them side by side markedly faster than
  // p apart), which are then put in their places.
  double* real = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<size_t>(n)));
  double* saida = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<size_t>(n)));
  fftw_complex* espectro = static_cast<fftw_complex*>(fftw_malloc(sizeof(double) * linha * static_cast<size_t>(p)));
  bool ok = real != nullptr && saida != nullptr && espectro != nullptr;
  if (ok) {
    const int q = f.q;
    planos.direto = fftw_plan_many_dft_r2c(1, &q, p, real, nullptr, p, 1, espectro, nullptr, 1, f.hp, FFTW_ESTIMATE);
    planos.inverso = fftw_plan_many_dft_c2r(1, &q, p, espectro, nullptr, 1, f.hp, saida, nullptr, 1, q, FFTW_ESTIMATE);
    ok = planos.direto != nullptr && planos.inverso != nullptr;
  }
  fftw_free(real);
  fftw_free(saida);
  fftw_free(espectro);
  return guardaPlanos(chave, planos, ok);
}

// Four doubles: ymm registers in the AVX forms, pairs of SSE registers in the plain one.
typedef double Vetor __attribute__((vector_size(32)));
typedef double VetorSolto __attribute__((vector_size(32), aligned(8)));
typedef long long Indices __attribute__((vector_size(32)));
#define LE(v) (*reinterpret_cast<const VetorSolto*>(v))
#define GRAVA(v, x) (*reinterpret_cast<VetorSolto*>(v) = (x))
// The real and imaginary parts of each coefficient swapped.
#if defined(__clang__)
#define TROCA(x) __builtin_shufflevector((x), (x), 1, 0, 3, 2)
#else
#define TROCA(x) __builtin_shuffle((x), Indices{1, 0, 3, 2})
#endif
#define SEMPRE_EM_LINHA inline __attribute__((always_inline))

// The vectors of the turns by their width in doubles: V, and Solto, the same read and written
// anywhere. Four in the AVX forms; two, one coefficient, in the plain one (the four-double vectors
// would be split in pairs of SSE registers, and GCC takes such pairs through memory).
template <int D>
struct VetoresGiro;
template <>
struct VetoresGiro<2> {
  typedef double V __attribute__((vector_size(16)));
  typedef double Solto __attribute__((vector_size(16), aligned(8)));
  typedef long long Indices __attribute__((vector_size(16)));
};
template <>
struct VetoresGiro<4> {
  typedef Vetor V;
  typedef VetorSolto Solto;
};

// The coefficients r + i.m of the vector at c become (m - i.r).s, each one's parts swapped
// within its own half of the vector, never across the halves (a cross-lane permute costs several
// times more). The sign goes before the product, as in the scalar step, which keeps even a
// not-a-number's sign bit.
template <int D>
SEMPRE_EM_LINHA void viraENega(double* c, double s)
{
  typedef typename VetoresGiro<D>::Solto Solto;
  Solto* p = reinterpret_cast<Solto*>(c);
  const typename VetoresGiro<D>::V v = *p;
  if constexpr (D == 2) {
#if defined(__clang__)
    *p = __builtin_shufflevector(v, -v, 1, 2) * s;
#else
    *p = __builtin_shuffle(v, -v, typename VetoresGiro<D>::Indices{1, 2}) * s;
#endif
  } else {
#if defined(__clang__)
    *p = __builtin_shufflevector(v, -v, 1, 4, 3, 6) * s;
#else
    *p = __builtin_shuffle(v, -v, Indices{1, 4, 3, 6}) * s;
#endif
  }
}

// The coefficients r + i.m of the vector at c become m.g[2k] + i.r.g[2k + 1].
template <int D>
SEMPRE_EM_LINHA void viraEMultiplica(double* c, const double* g)
{
  typedef typename VetoresGiro<D>::Solto Solto;
  Solto* p = reinterpret_cast<Solto*>(c);
  const typename VetoresGiro<D>::V v = *p, f = *reinterpret_cast<const Solto*>(g);
  if constexpr (D == 2) {
#if defined(__clang__)
    *p = __builtin_shufflevector(v, v, 1, 0) * f;
#else
    *p = __builtin_shuffle(v, typename VetoresGiro<D>::Indices{1, 0}) * f;
#endif
  } else {
    *p = TROCA(v) * f;
  }
}

// The spectrum turned: the mean and the Nyquist term go, each positive frequency r + i.m becomes
// (m - i.r) / n (times -i, with the inverse's 1/n), in vectors of D doubles. Every coefficient is
// turned, the mean and the Nyquist term too before they go: the vectors then start where the
// spectrum does, on its alignment, and none straddles two cache lines.
template <int D>
SEMPRE_EM_LINHA void lacoGiraDireto(double* __restrict c, int n)
{
  const int porVetor = D / 2;
  const double s = 1.0 / n;
  const int coeficientes = n / 2 + 1;
  int i = 0;
  // Unrolled: the loop's own steps would otherwise take as long as its work.
#pragma GCC unroll 4
  for (; i + porVetor <= coeficientes; i += porVetor)
    viraENega<D>(c + 2 * i, s);
  for (; i < coeficientes; ++i) {
    const double r = c[2 * i];
    c[2 * i] = c[2 * i + 1] * s;
    c[2 * i + 1] = -r * s;
  }
  c[0] = 0.0;
  c[1] = 0.0;
  if (n % 2 == 0) {
    c[n] = 0.0;
    c[n + 1] = 0.0;
  }
}

// The spectrum times the kernel's, i.f: r + i.m becomes -m.f + i.r.f (g holds -f and f in pairs),
// the parts swapped as above.
template <int D>
SEMPRE_EM_LINHA void lacoGiraConvolucao(double* __restrict c, const double* __restrict g, int m)
{
  const int porVetor = D / 2;
  const int k = m / 2 + 1;
  int i = 0;
#pragma GCC unroll 4
  for (; i + porVetor <= k; i += porVetor)
    viraEMultiplica<D>(c + 2 * i, g + 2 * i);
  for (; i < k; ++i) {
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

// The loops are vectorised (the file is built for it, with no fused multiply-adds); the AVX2 and
// AVX-512 forms round each step as the plain ones do (products and conversions only).
void giraDiretoSimples(double* c, int n) { lacoGiraDireto<2>(c, n); }
void giraConvolucaoSimples(double* c, const double* g, int m) { lacoGiraConvolucao<2>(c, g, m); }
void carregaSimples(double* real, const float* traco, int n) { lacoCarrega(real, traco, n); }

#ifdef LACOS_HILBERT_X86
ALVO_AVX2 void giraDiretoAvx2(double* c, int n) { lacoGiraDireto<4>(c, n); }
ALVO_AVX2 void giraConvolucaoAvx2(double* c, const double* g, int m) { lacoGiraConvolucao<4>(c, g, m); }
ALVO_AVX2 void carregaAvx2(double* real, const float* traco, int n) { lacoCarrega(real, traco, n); }
ALVO_AVX512 void giraDiretoAvx512(double* c, int n) { lacoGiraDireto<4>(c, n); }
ALVO_AVX512 void giraConvolucaoAvx512(double* c, const double* g, int m) { lacoGiraConvolucao<4>(c, g, m); }
ALVO_AVX512 void carregaAvx512(double* real, const float* traco, int n) { lacoCarrega(real, traco, n); }
#endif

void giraDireto(fftw_complex* c, int n)
{
#ifdef LACOS_HILBERT_X86
  switch (LarguraVetorial::permitida()) {
  case LarguraVetorial::AVX512:
    giraDiretoAvx512(&c[0][0], n);
    return;
  case LarguraVetorial::AVX2:
    giraDiretoAvx2(&c[0][0], n);
    return;
  }
#endif
  giraDiretoSimples(&c[0][0], n);
}

void giraConvolucao(fftw_complex* c, const double* g, int m)
{
#ifdef LACOS_HILBERT_X86
  switch (LarguraVetorial::permitida()) {
  case LarguraVetorial::AVX512:
    giraConvolucaoAvx512(&c[0][0], g, m);
    return;
  case LarguraVetorial::AVX2:
    giraConvolucaoAvx2(&c[0][0], g, m);
    return;
  }
#endif
  giraConvolucaoSimples(&c[0][0], g, m);
}

// The second stage of the way by a prime factor works on blocks of BLOCO doubles (four
// coefficients) of the rows, across the p rows, in two vectors.
struct Bloco {
  Vetor a, b;
};

SEMPRE_EM_LINHA Bloco le(const double* v) { return {LE(v), LE(v + 4)}; }

SEMPRE_EM_LINHA void grava(double* v, const Bloco& x)
{
  GRAVA(v, x.a);
  GRAVA(v + 4, x.b);
}

// The block at l turned by its row's twiddles (times exp(-2.pi.i.r.c / n)), on the way in.
SEMPRE_EM_LINHA Bloco gira(const FatorHilbert& f, const double* y, size_t l)
{
  const double* wr = f.wr.data() + l;
  const double* wi = f.wi.data() + l;
  const Vetor ya = LE(y + l), yb = LE(y + l + 4);
  return {ya * LE(wr) + TROCA(ya) * LE(wi), yb * LE(wr + 4) + TROCA(yb) * LE(wi + 4)};
}

// The block x put at l turned back (times the twiddles' conjugate), on the way out.
SEMPRE_EM_LINHA void desgiraEGrava(const FatorHilbert& f, double* y, size_t l, const Bloco& x)
{
  const double* wr = f.wr.data() + l;
  const double* wi = f.wi.data() + l;
  GRAVA(y + l, x.a * LE(wr) - TROCA(x.a) * LE(wi));
  GRAVA(y + l + 4, x.b * LE(wr + 4) - TROCA(x.b) * LE(wi + 4));
}

// The second stage over the rows y (p rows of hp coefficients, turned by the twiddles on the
// way in and back on the way out), block by block; w holds 2.mm blocks, U then V. For a column,
// z[r] its coefficient of row r turned, u[k] = z[k] + z[p - k] and v[k] = z[k] - z[p - k]:
// (R.z)[j] = r(j).z[0] + P[j] + Q[j] and (R.z)[p - j] = -r(j).z[0] - P[j] + Q[j], with P = alfa.u
// and Q = beta.v, and (R.z)[0] = -sum of r(k).v[k]; the column's z' = (R.z - i.sum of z) / n.
// Each step below takes the block at b of every row it reads.

// Step 1: u[j] and v[j] of the block (j from 1 to mm) into U and V; answers the sum of z over
// every row, row 0's (z0) included.
SEMPRE_EM_LINHA Bloco somasEDiferencas(const FatorHilbert& f, const double* __restrict y, size_t b,
                                       double* __restrict U, double* __restrict V, const Bloco& z0)
{
  const size_t linha = 2 * static_cast<size_t>(f.hp);
  Bloco soma = z0;
  for (int j = 1; j <= f.mm; ++j) {
    const Bloco a = gira(f, y, static_cast<size_t>(j) * linha + b);
    const Bloco c = gira(f, y, static_cast<size_t>(f.p - j) * linha + b);
    const Bloco u = {a.a + c.a, a.b + c.b};
    grava(U + static_cast<size_t>(j - 1) * BLOCO, u);
    grava(V + static_cast<size_t>(j - 1) * BLOCO, {a.a - c.a, a.b - c.b});
    soma.a += u.a;
    soma.b += u.b;
  }
  return soma;
}

// Step 2: the term every row of the column gets, -i.sum of z / n (none in the first column: the
// mean goes).
SEMPRE_EM_LINHA Bloco termoComum(const Bloco& soma, double escala, size_t b)
{
  const Vetor vEscala = {escala, -escala, escala, -escala};
  Bloco x0 = {TROCA(soma.a) * vEscala, TROCA(soma.b) * vEscala};
  if (b == 0) {
    x0.a[0] = 0.0;
    x0.a[1] = 0.0;
  }
  return x0;
}

// Step 3: row 0, x0 + (R.z)[0] (its twiddles are all 1).
SEMPRE_EM_LINHA void linhaZero(const FatorHilbert& f, double* __restrict y, size_t b, const double* __restrict V,
                               const Bloco& x0)
{
  const double* __restrict r0 = f.r0.data();
  Vetor sa = {}, sb = {};
  for (int k = 0; k < f.mm; ++k) {
    sa += LE(V + static_cast<size_t>(k) * BLOCO) * r0[k];
    sb += LE(V + static_cast<size_t>(k) * BLOCO + 4) * r0[k];
  }
  grava(y + b, {x0.a + sa, x0.b + sb});
}

// Step 4: rows j and p - j (j from 1 to mm), x0 + (R.z)[j] and x0 + (R.z)[p - j], turned back.
SEMPRE_EM_LINHA void outrasLinhas(const FatorHilbert& f, double* __restrict y, size_t b, const double* __restrict U,
                                  const double* __restrict V, const Bloco& z0, const Bloco& x0)
{
  const int mm = f.mm;
  const size_t linha = 2 * static_cast<size_t>(f.hp);
  const double* __restrict alfa = f.alfa.data();
  const double* __restrict beta = f.beta.data();
  const double* __restrict r1 = f.r1.data();
  for (int j = 0; j < mm; ++j) {
    Vetor pa = {}, pb = {}, qa = {}, qb = {};
    for (int k = 0; k < mm; ++k) {
      const double a = alfa[static_cast<size_t>(j) * mm + k], c = beta[static_cast<size_t>(j) * mm + k];
      const double* uk = U + static_cast<size_t>(k) * BLOCO;
      const double* vk = V + static_cast<size_t>(k) * BLOCO;
      pa += LE(uk) * a;
      pb += LE(uk + 4) * a;
      qa += LE(vk) * c;
      qb += LE(vk + 4) * c;
    }
    const Vetor ra = z0.a * r1[j] + pa, rb = z0.b * r1[j] + pb;
    desgiraEGrava(f, y, static_cast<size_t>(j + 1) * linha + b, {x0.a + (ra + qa), x0.b + (rb + qb)});
    desgiraEGrava(f, y, static_cast<size_t>(f.p - j - 1) * linha + b, {x0.a + (qa - ra), x0.b + (qb - rb)});
  }
}

// Step 5, in the block holding the last column of an even q: its term mm of the transform of p
// is the Nyquist term, which the steps above took as a positive frequency (-i / n); its share
// goes: z'[r] -= -i.X.exp(2.pi.i.r.mm / p) / n, X = z[0] + sum over k of u[k].cos(2.pi.k.mm / p) -
// i.v[k].sin(...).
SEMPRE_EM_LINHA void tiraNyquist(const FatorHilbert& f, double* __restrict y, size_t b, const double* __restrict U,
                                 const double* __restrict V, const Bloco& z0, double escala)
{
  const int p = f.p, mm = f.mm;
  const size_t linha = 2 * static_cast<size_t>(f.hp);
  const size_t ultima = 2 * static_cast<size_t>(f.h - 1);
  const double* __restrict wr = f.wr.data();
  const double* __restrict wi = f.wi.data();
  const size_t i = ultima - b;
  double xr = i < 4 ? z0.a[i] : z0.b[i - 4];
  double xi = i < 4 ? z0.a[i + 1] : z0.b[i - 3];
  for (int k = 1; k <= mm; ++k) {
    const size_t ang = static_cast<size_t>(k * mm % p);
    const double* uk = U + static_cast<size_t>(k - 1) * BLOCO + i;
    const double* vk = V + static_cast<size_t>(k - 1) * BLOCO + i;
    xr += uk[0] * f.cosP[ang] + vk[1] * f.sinP[ang];
    xi += uk[1] * f.cosP[ang] - vk[0] * f.sinP[ang];
  }
  // i.X / n.
  const double gr = -xi * escala, gi = xr * escala;
  for (int r = 0; r < p; ++r) {
    const size_t ang = static_cast<size_t>(r * mm % p);
    const double cr = gr * f.cosP[ang] - gi * f.sinP[ang], ci = gr * f.sinP[ang] + gi * f.cosP[ang];
    const size_t l = static_cast<size_t>(r) * linha + ultima;
    if (r == 0) {
      y[l] += cr;
      y[l + 1] += ci;
    } else {
      // Turned back as the row: times cos + i.sin of 2.pi.r.c / n.
      y[l] += cr * wr[l] - ci * wi[l];
      y[l + 1] += ci * wr[l + 1] - cr * wi[l + 1];
    }
  }
}

SEMPRE_EM_LINHA void lacoFator(const FatorHilbert& f, double* __restrict y, double* __restrict w, double escala)
{
  const size_t linha = 2 * static_cast<size_t>(f.hp);
  const size_t ultima = 2 * static_cast<size_t>(f.h - 1);
  double* __restrict U = w;
  double* __restrict V = U + static_cast<size_t>(f.mm) * BLOCO;
  for (size_t b = 0; b < linha; b += BLOCO) {
    const Bloco z0 = le(y + b);
    const Bloco x0 = termoComum(somasEDiferencas(f, y, b, U, V, z0), escala, b);
    linhaZero(f, y, b, V, x0);
    outrasLinhas(f, y, b, U, V, z0, x0);
    if (f.q % 2 == 0 && ultima >= b && ultima < b + BLOCO)
      tiraNyquist(f, y, b, U, V, z0, escala);
  }
}

#undef LE
#undef GRAVA
#undef TROCA
#undef SEMPRE_EM_LINHA

void fatorSimples(const FatorHilbert& f, double* y, double* w, double escala) { lacoFator(f, y, w, escala); }

#ifdef LACOS_HILBERT_X86
ALVO_AVX2 void fatorAvx2(const FatorHilbert& f, double* y, double* w, double escala) { lacoFator(f, y, w, escala); }
// The same four-double vectors, with AVX-512's 32 registers.
ALVO_AVX512 void fatorAvx512(const FatorHilbert& f, double* y, double* w, double escala)
{
  lacoFator(f, y, w, escala);
}
#endif

void fator(const FatorHilbert& f, double* y, double* w, double escala)
{
#ifdef LACOS_HILBERT_X86
  switch (LarguraVetorial::permitida()) {
  case LarguraVetorial::AVX512:
    fatorAvx512(f, y, w, escala);
    return;
  case LarguraVetorial::AVX2:
    fatorAvx2(f, y, w, escala);
    return;
  }
#endif
  fatorSimples(f, y, w, escala);
}

} // namespace

TransformadaHilbert* criaTransformadaHilbert(int n)
{
  const int p = fatorPrimoHilbert(n);
  if (p != 0)
    return criaTransformadaHilbertPorFator(n, p);
  return criaTransformadaHilbertDeComprimento(n, comprimentoTransformadaHilbert(n));
}

namespace {

// A record of n samples with nothing in it yet (null when memory runs out).
TransformadaHilbert* registroVazio(int n)
{
  return new (std::nothrow) TransformadaHilbert{n, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

} // namespace

TransformadaHilbert* criaTransformadaHilbertPorFator(int n, int p)
{
  if (n < 2 || p < 3 || p % 2 == 0 || maiorFatorPrimo(p) != p || n % p != 0 || n / p < 2)
    return nullptr;
  TransformadaHilbert* t = registroVazio(n);
  if (t == nullptr)
    return nullptr;
  std::lock_guard<std::mutex> trava(planejador().trava);
  const Planos* planos = planosPorFatorDe(n, p);
  size_t coeficientes = 0;
  if (planos != nullptr) {
    const FatorHilbert& f = *planos->porFator;
    t->m = n;
    t->planoDireto = planos->direto;
    t->planoInverso = planos->inverso;
    t->porFator = &f;
    coeficientes = static_cast<size_t>(f.hp) * static_cast<size_t>(p);
    t->real = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<size_t>(n)));
    t->resultado = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<size_t>(n)));
    t->buffer = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * coeficientes));
    t->trabalho = static_cast<double*>(fftw_malloc(sizeof(double) * (f.linhas + static_cast<size_t>(n))));
  }
  if (planos == nullptr || t->real == nullptr || t->resultado == nullptr || t->buffer == nullptr ||
      t->trabalho == nullptr) {
    liberaTransformadaHilbert(t);
    return nullptr;
  }
  std::memset(t->real, 0, sizeof(double) * static_cast<size_t>(n));
  // The columns past the last of each row are computed with the others and never read.
  std::memset(t->buffer, 0, sizeof(fftw_complex) * coeficientes);
  return t;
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
  TransformadaHilbert* t = registroVazio(n);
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

namespace {

// The bytes after a trace asked of the memory ahead of their use: up to this many, beyond which a
// trace is a stream long enough for the processor's own prefetching to follow.
const size_t PRE_BUSCA_BYTES = 16384;

// Asks for the cache line holding c: a hint only, which reads nothing and faults on nothing,
// wherever c points. GCC takes a loop of nothing but __builtin_prefetch for a loop with no effect
// and drops it whole: on x86 the instruction is written out, elsewhere an empty statement the
// compiler must keep holds the loop.
inline void preBuscaLinha(const char* c)
{
#ifdef LACOS_HILBERT_X86
  asm volatile("prefetcht0 (%0)" : : "r"(c));
#else
  __builtin_prefetch(c, 0, 3);
  asm volatile("" : : "r"(c));
#endif
}

// Asks for the n floats from p on (at most PRE_BUSCA_BYTES), every cache line that holds one of
// them, the last one's included.
void preBusca(const float* p, int n)
{
  const uintptr_t inicio = reinterpret_cast<uintptr_t>(p);
  const uintptr_t fim = inicio + std::min(PRE_BUSCA_BYTES, sizeof(float) * static_cast<size_t>(n));
  for (uintptr_t c = inicio & ~uintptr_t(63); c < fim; c += 64)
    preBuscaLinha(reinterpret_cast<const char*>(c));
}

} // namespace

void carregaTransformadaHilbert(TransformadaHilbert* t, const float* traco)
{
  // The n samples after the trace are the next trace wherever traces lie side by side (a piece
  // of a run, a volume in memory): asked for now, they come in while this one is loaded and
  // transformed, instead of stalling the next load on the memory's latency, trace after trace.
  // Asked before this one is loaded, so that the requests do not wait behind its loads (short
  // traces gain most).
  preBusca(traco + t->n, t->n);
#ifdef LACOS_HILBERT_X86
  switch (LarguraVetorial::permitida()) {
  case LarguraVetorial::AVX512:
    carregaAvx512(t->real, traco, t->n);
    break;
  case LarguraVetorial::AVX2:
    carregaAvx2(t->real, traco, t->n);
    break;
  default:
    carregaSimples(t->real, traco, t->n);
  }
#else
  carregaSimples(t->real, traco, t->n);
#endif
}

const double* aplicaTransformadaHilbertNoRegistro(TransformadaHilbert* t)
{
  fftw_execute_dft_r2c(t->planoDireto, t->real, t->buffer);
  if (t->porFator != nullptr) {
    fator(*t->porFator, &t->buffer[0][0], t->trabalho, 1.0 / t->n);
    double* linhas = t->trabalho + t->porFator->linhas;
    fftw_execute_dft_c2r(t->planoInverso, t->buffer, linhas);
    const int p = t->porFator->p, q = t->porFator->q;
    double* __restrict r = t->resultado;
    for (int j = 0; j < q; ++j)
      for (int i = 0; i < p; ++i)
        r[static_cast<size_t>(j) * p + i] = linhas[static_cast<size_t>(i) * q + j];
    return t->resultado;
  }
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
  if (t->fator != nullptr || t->porFator != nullptr) {
    // The convolution reads the padded trace from the record, as the way by a prime factor reads
    // the trace the plans were made for.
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
  fftw_free(t->trabalho);
  delete t;
}
