#include "Quantizador.h"

#include "ExcecaoCargaObjetoPersistente.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "LarguraVetorial.h"
#include "LocalidadeC.h"

#include <cmath>
#include <cstdio>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// The truncated code, kept inside [0, maximo]; a NaN product gives 0.
unsigned char codigoTruncado(double c, int base, int maximo)
{
  double v = base + std::trunc(c);
  if (!(v >= 0))
    return 0;
  if (v > maximo)
    return static_cast<unsigned char>(maximo);
  return static_cast<unsigned char>(v);
}

// Smallest and largest of w x y for y in [menor, maior], each product rounded to float.
void produtoIntervalo(float w, float menor, float maior, float* minimo, float* maximo)
{
  float p1 = w * menor, p2 = w * maior;
  if (w >= 0) {
    *minimo = p1;
    *maximo = p2;
  } else {
    *minimo = p2;
    *maximo = p1;
  }
}

#ifdef __SSE2__
// Sixteen values at a time, with the same double arithmetic as the one-value loops below and
// therefore the same codes; the clamps are folded into min/max, whose operand order makes a
// NaN fall to the low end (code 0, or 127 for the symmetric form, which also tests NaN itself).
// Each returns how many values it coded; the caller codes the rest one by one.

// Four reals as two pairs of doubles.
inline void paraDouble(const float* v, __m128d* a, __m128d* b)
{
  const __m128 f = _mm_loadu_ps(v);
  *a = _mm_cvtps_pd(f);
  *b = _mm_cvtps_pd(_mm_movehl_ps(f, f));
}

inline __m128i juntaPares(__m128d a, __m128d b)
{
  return _mm_unpacklo_epi64(_mm_cvttpd_epi32(a), _mm_cvttpd_epi32(b));
}

inline void guarda16(unsigned char* codigos, __m128i c0, __m128i c1, __m128i c2, __m128i c3)
{
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c3));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(codigos), bytes);
}

int quantizaUniforme16(const float* valores, unsigned char* codigos, int n, double l, double u, double g)
{
  const __m128d vl = _mm_set1_pd(l), vu = _mm_set1_pd(u), vg = _mm_set1_pd(g);
  const __m128d zero = _mm_setzero_pd(), maximo = _mm_set1_pd(255.0);
  auto codigo2 = [&](__m128d v) {
    // (min(v, u) - l) x g inside [0, 255]; u and above give 255, below l and NaN give 0.
    const __m128d c = _mm_mul_pd(_mm_sub_pd(_mm_min_pd(vu, v), vl), vg);
    const __m128d topo = _mm_cmpge_pd(v, vu);
    const __m128d k =
        _mm_or_pd(_mm_andnot_pd(topo, _mm_min_pd(maximo, _mm_max_pd(c, zero))), _mm_and_pd(topo, maximo));
    return _mm_and_pd(_mm_cmpge_pd(v, vl), k);
  };
  auto codigo4 = [&](const float* v) {
    __m128d a, b;
    paraDouble(v, &a, &b);
    return juntaPares(codigo2(a), codigo2(b));
  };
  int i = 0;
  for (; i + 16 <= n; i += 16)
    guarda16(codigos + i, codigo4(valores + i), codigo4(valores + i + 4), codigo4(valores + i + 8),
             codigo4(valores + i + 12));
  return i;
}

int quantizaSimetrico16(const float* valores, unsigned char* codigos, int n, double l, double u, double g)
{
  const __m128d vl = _mm_set1_pd(l), vu = _mm_set1_pd(u), vmu = _mm_set1_pd(-u), vg = _mm_set1_pd(g);
  const __m128d zero = _mm_setzero_pd(), limite = _mm_set1_pd(127.0), menosLimite = _mm_set1_pd(-127.0);
  const __m128d sinal = _mm_set1_pd(-0.0);
  const __m128i meio = _mm_set1_epi32(127);
  auto codigo2 = [&](__m128d v) {
    // 127 + trunc(c) inside [0, 254], with c from the value's side of zero; u and above give
    // 127, -u and below -127; NaN and values inside the dead zone give c = 0.
    const __m128d zona = _mm_or_pd(_mm_cmpunord_pd(v, v), _mm_cmplt_pd(_mm_andnot_pd(sinal, v), vl));
    const __m128d positivo = _mm_mul_pd(_mm_sub_pd(_mm_min_pd(vu, v), vl), vg);
    const __m128d negativo = _mm_mul_pd(_mm_add_pd(_mm_max_pd(vmu, v), vl), vg);
    const __m128d lado = _mm_cmpgt_pd(v, zero);
    __m128d c = _mm_or_pd(_mm_and_pd(lado, positivo), _mm_andnot_pd(lado, negativo));
    c = _mm_min_pd(limite, _mm_max_pd(c, menosLimite));
    const __m128d topo = _mm_and_pd(lado, _mm_cmpge_pd(v, vu));
    const __m128d base = _mm_andnot_pd(lado, _mm_cmple_pd(v, vmu));
    c = _mm_or_pd(_mm_andnot_pd(_mm_or_pd(topo, base), c),
                  _mm_or_pd(_mm_and_pd(topo, limite), _mm_and_pd(base, menosLimite)));
    return _mm_andnot_pd(zona, c);
  };
  auto codigo4 = [&](const float* v) {
    __m128d a, b;
    paraDouble(v, &a, &b);
    return _mm_add_epi32(juntaPares(codigo2(a), codigo2(b)), meio);
  };
  int i = 0;
  for (; i + 16 <= n; i += 16)
    guarda16(codigos + i, codigo4(valores + i), codigo4(valores + i + 4), codigo4(valores + i + 8),
             codigo4(valores + i + 12));
  return i;
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// The same loops four values a register (AVX2) and eight (AVX-512), chosen at run time: the
// same operations in the same order, so the same codes.

__attribute__((target("avx2"), always_inline)) inline void guarda16Avx2(unsigned char* codigos, __m128i c0,
                                                                        __m128i c1, __m128i c2, __m128i c3)
{
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(c0, c1), _mm_packs_epi32(c2, c3));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(codigos), bytes);
}

// (min(v, u) - l) x g inside [0, 255]; u and above give 255, below l and NaN give 0.
__attribute__((target("avx2"), always_inline)) inline __m128i uniforme4(const float* p, __m256d vl, __m256d vu,
                                                                        __m256d vg)
{
  const __m256d v = _mm256_cvtps_pd(_mm_loadu_ps(p));
  const __m256d maximo = _mm256_set1_pd(255.0);
  const __m256d c = _mm256_mul_pd(_mm256_sub_pd(_mm256_min_pd(vu, v), vl), vg);
  __m256d k = _mm256_min_pd(maximo, _mm256_max_pd(c, _mm256_setzero_pd()));
  k = _mm256_blendv_pd(k, maximo, _mm256_cmp_pd(v, vu, _CMP_GE_OQ));
  return _mm256_cvttpd_epi32(_mm256_and_pd(_mm256_cmp_pd(v, vl, _CMP_GE_OQ), k));
}

__attribute__((target("avx2"))) int quantizaUniforme16Avx2(const float* valores, unsigned char* codigos, int n,
                                                           double l, double u, double g)
{
  const __m256d vl = _mm256_set1_pd(l), vu = _mm256_set1_pd(u), vg = _mm256_set1_pd(g);
  int i = 0;
  for (; i + 16 <= n; i += 16)
    guarda16Avx2(codigos + i, uniforme4(valores + i, vl, vu, vg), uniforme4(valores + i + 4, vl, vu, vg),
                 uniforme4(valores + i + 8, vl, vu, vg), uniforme4(valores + i + 12, vl, vu, vg));
  return i;
}

// 127 + trunc(c) inside [0, 254], with c from the value's side of zero; u and above give 127,
// -u and below -127; NaN and values inside the dead zone give c = 0.
__attribute__((target("avx2"), always_inline)) inline __m128i simetrico4(const float* p, __m256d vl, __m256d vu,
                                                                         __m256d vg)
{
  const __m256d v = _mm256_cvtps_pd(_mm_loadu_ps(p));
  const __m256d zero = _mm256_setzero_pd();
  const __m256d zona = _mm256_or_pd(_mm256_cmp_pd(v, v, _CMP_UNORD_Q),
                                    _mm256_cmp_pd(_mm256_andnot_pd(_mm256_set1_pd(-0.0), v), vl, _CMP_LT_OQ));
  const __m256d positivo = _mm256_mul_pd(_mm256_sub_pd(_mm256_min_pd(vu, v), vl), vg);
  const __m256d vmu = _mm256_xor_pd(vu, _mm256_set1_pd(-0.0));
  const __m256d negativo = _mm256_mul_pd(_mm256_add_pd(_mm256_max_pd(vmu, v), vl), vg);
  const __m256d lado = _mm256_cmp_pd(v, zero, _CMP_GT_OQ);
  __m256d c = _mm256_or_pd(_mm256_and_pd(lado, positivo), _mm256_andnot_pd(lado, negativo));
  c = _mm256_min_pd(_mm256_set1_pd(127.0), _mm256_max_pd(c, _mm256_set1_pd(-127.0)));
  c = _mm256_blendv_pd(c, _mm256_set1_pd(127.0), _mm256_and_pd(lado, _mm256_cmp_pd(v, vu, _CMP_GE_OQ)));
  c = _mm256_blendv_pd(c, _mm256_set1_pd(-127.0), _mm256_andnot_pd(lado, _mm256_cmp_pd(v, vmu, _CMP_LE_OQ)));
  return _mm_add_epi32(_mm256_cvttpd_epi32(_mm256_andnot_pd(zona, c)), _mm_set1_epi32(127));
}

__attribute__((target("avx2"))) int quantizaSimetrico16Avx2(const float* valores, unsigned char* codigos, int n,
                                                            double l, double u, double g)
{
  const __m256d vl = _mm256_set1_pd(l), vu = _mm256_set1_pd(u), vg = _mm256_set1_pd(g);
  int i = 0;
  for (; i + 16 <= n; i += 16)
    guarda16Avx2(codigos + i, simetrico4(valores + i, vl, vu, vg), simetrico4(valores + i + 4, vl, vu, vg),
                 simetrico4(valores + i + 8, vl, vu, vg), simetrico4(valores + i + 12, vl, vu, vg));
  return i;
}

// GCC 12 takes the intrinsics' unset lanes for uninitialised values.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

__attribute__((target("avx512f"), always_inline)) inline void guarda16Avx512(unsigned char* codigos, __m256i c0, __m256i c1)
{
  const __m512i c = _mm512_inserti64x4(_mm512_castsi256_si512(c0), c1, 1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(codigos), _mm512_cvtepi32_epi8(c));
}

__attribute__((target("avx512f"), always_inline)) inline __m256i uniforme8(const float* p, __m512d vl, __m512d vu,
                                                                           __m512d vg)
{
  const __m512d v = _mm512_cvtps_pd(_mm256_loadu_ps(p));
  const __m512d maximo = _mm512_set1_pd(255.0);
  const __m512d c = _mm512_mul_pd(_mm512_sub_pd(_mm512_min_pd(vu, v), vl), vg);
  __m512d k = _mm512_min_pd(maximo, _mm512_max_pd(c, _mm512_setzero_pd()));
  k = _mm512_mask_blend_pd(_mm512_cmp_pd_mask(v, vu, _CMP_GE_OQ), k, maximo);
  k = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(v, vl, _CMP_GE_OQ), k);
  return _mm512_cvttpd_epi32(k);
}

__attribute__((target("avx512f"))) int quantizaUniforme16Avx512(const float* valores, unsigned char* codigos, int n,
                                                                double l, double u, double g)
{
  const __m512d vl = _mm512_set1_pd(l), vu = _mm512_set1_pd(u), vg = _mm512_set1_pd(g);
  int i = 0;
  for (; i + 16 <= n; i += 16)
    guarda16Avx512(codigos + i, uniforme8(valores + i, vl, vu, vg), uniforme8(valores + i + 8, vl, vu, vg));
  return i;
}

__attribute__((target("avx512f"), always_inline)) inline __m256i simetrico8(const float* p, __m512d vl, __m512d vu,
                                                                            __m512d vg)
{
  const __m512d v = _mm512_cvtps_pd(_mm256_loadu_ps(p));
  const __m512d zero = _mm512_setzero_pd();
  const __mmask8 zona =
      _mm512_cmp_pd_mask(v, v, _CMP_UNORD_Q) | _mm512_cmp_pd_mask(_mm512_abs_pd(v), vl, _CMP_LT_OQ);
  const __m512d positivo = _mm512_mul_pd(_mm512_sub_pd(_mm512_min_pd(vu, v), vl), vg);
  const __m512d vmu = _mm512_castsi512_pd(
      _mm512_xor_si512(_mm512_castpd_si512(vu), _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ULL))));
  const __m512d negativo = _mm512_mul_pd(_mm512_add_pd(_mm512_max_pd(vmu, v), vl), vg);
  const __mmask8 lado = _mm512_cmp_pd_mask(v, zero, _CMP_GT_OQ);
  __m512d c = _mm512_mask_blend_pd(lado, negativo, positivo);
  c = _mm512_min_pd(_mm512_set1_pd(127.0), _mm512_max_pd(c, _mm512_set1_pd(-127.0)));
  c = _mm512_mask_blend_pd(lado & _mm512_cmp_pd_mask(v, vu, _CMP_GE_OQ), c, _mm512_set1_pd(127.0));
  c = _mm512_mask_blend_pd(static_cast<__mmask8>(~lado) & _mm512_cmp_pd_mask(v, vmu, _CMP_LE_OQ), c,
                           _mm512_set1_pd(-127.0));
  c = _mm512_mask_blend_pd(zona, c, zero);
  return _mm256_add_epi32(_mm512_cvttpd_epi32(c), _mm256_set1_epi32(127));
}

__attribute__((target("avx512f"))) int quantizaSimetrico16Avx512(const float* valores, unsigned char* codigos,
                                                                 int n, double l, double u, double g)
{
  const __m512d vl = _mm512_set1_pd(l), vu = _mm512_set1_pd(u), vg = _mm512_set1_pd(g);
  int i = 0;
  for (; i + 16 <= n; i += 16)
    guarda16Avx512(codigos + i, simetrico8(valores + i, vl, vu, vg), simetrico8(valores + i + 8, vl, vu, vg));
  return i;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

typedef int (*Laco16)(const float*, unsigned char*, int, double, double, double);

// The widest form the allowance takes (LarguraVetorial); null: the one-value loop alone.
Laco16 lacoLargo(bool simetrico)
{
  const int largura = LarguraVetorial::permitida();
  if (largura >= LarguraVetorial::AVX512)
    return simetrico ? quantizaSimetrico16Avx512 : quantizaUniforme16Avx512;
  if (largura >= LarguraVetorial::AVX2)
    return simetrico ? quantizaSimetrico16Avx2 : quantizaUniforme16Avx2;
#ifdef __SSE2__
  if (largura >= LarguraVetorial::SSE2)
    return simetrico ? quantizaSimetrico16 : quantizaUniforme16;
#endif
  return nullptr;
}
#endif

} // namespace

Quantizador::Quantizador() : Quantizador(0.0f, 255.0f, 0.0f, 255.0f, 0) {}

Quantizador::Quantizador(float li, float ls, float menor, float maior, int sim)
    : limiarInferior(li), limiarSuperior(ls), menorValorOriginal(menor), maiorValorOriginal(maior),
      simetrico(sim), tabelaValores(nullptr)
{
}

Quantizador::Quantizador(const Quantizador& o)
    : Quantizador(o.limiarInferior, o.limiarSuperior, o.menorValorOriginal, o.maiorValorOriginal, o.simetrico)
{
}

Quantizador& Quantizador::operator=(const Quantizador& o)
{
  if (this != &o) {
    limiarInferior = o.limiarInferior;
    limiarSuperior = o.limiarSuperior;
    menorValorOriginal = o.menorValorOriginal;
    maiorValorOriginal = o.maiorValorOriginal;
    simetrico = o.simetrico;
    descartaTabela();
  }
  return *this;
}

Quantizador::Quantizador(FILE* f) : Quantizador()
{
  LocalidadeC c;
  // Each line is matched with its whole text; the trailing blank also takes a "\r\n" line end.
  if (std::fscanf(f, " Limiar Inferior: %f ", &limiarInferior) != 1)
    throw ExcecaoCargaObjetoPersistente("Quantizador", "Limiar Inferior");
  if (std::fscanf(f, "Limiar Superior: %f ", &limiarSuperior) != 1)
    throw ExcecaoCargaObjetoPersistente("Quantizador", "Limiar Superior");
  if (std::fscanf(f, "Menor Valor Original: %f ", &menorValorOriginal) != 1)
    throw ExcecaoCargaObjetoPersistente("Quantizador", "Menor Valor Original");
  if (std::fscanf(f, "Maior Valor Original: %f ", &maiorValorOriginal) != 1)
    throw ExcecaoCargaObjetoPersistente("Quantizador", "Maior Valor Original");
  if (std::fscanf(f, "Simetrico: %d", &simetrico) != 1)
    throw ExcecaoCargaObjetoPersistente("Quantizador", "Simetrico");
  // The line end of the last line.
  int ch = std::fgetc(f);
  if (ch == '\r')
    ch = std::fgetc(f);
  if (ch != '\n' && ch != EOF)
    std::ungetc(ch, f);
}

Quantizador::~Quantizador()
{
  descartaTabela();
}

void Quantizador::descartaTabela()
{
  delete[] tabelaValores;
  tabelaValores = nullptr;
}

void Quantizador::imprime(FILE* f) const
{
  LocalidadeC c;
  std::fprintf(f, "Limiar Inferior: %f\n", limiarInferior);
  std::fprintf(f, "Limiar Superior: %f\n", limiarSuperior);
  std::fprintf(f, "Menor Valor Original: %f\n", menorValorOriginal);
  std::fprintf(f, "Maior Valor Original: %f\n", maiorValorOriginal);
  std::fprintf(f, "Simetrico: %d\n", simetrico != 0 ? 1 : 0);
}

float Quantizador::getLimiarInferior() const { return limiarInferior; }
float Quantizador::getLimiarSuperior() const { return limiarSuperior; }
float Quantizador::getMenorValorOriginal() const { return menorValorOriginal; }
float Quantizador::getMaiorValorOriginal() const { return maiorValorOriginal; }
bool Quantizador::isSimetrico() const { return simetrico != 0; }

void Quantizador::setLimiarInferior(float valor)
{
  limiarInferior = valor;
  descartaTabela();
}

void Quantizador::setLimiarSuperior(float valor)
{
  limiarSuperior = valor;
  descartaTabela();
}

void Quantizador::setMenorValorOriginal(float valor)
{
  menorValorOriginal = valor;
}

void Quantizador::setMaiorValorOriginal(float valor)
{
  maiorValorOriginal = valor;
}

void Quantizador::setSimetrico(int valor)
{
  simetrico = valor;
  descartaTabela();
}

void Quantizador::quantiza(const float* valores, unsigned char* codigos, int n) const
{
  const double l = limiarInferior, u = limiarSuperior;
  const bool degenerado = !(u != l); // equal thresholds (a constant volume): no scale factor
  int inicio = 0;
  if (simetrico == 0) {
    const double g = degenerado ? 0.0 : 255.0 / (u - l);
#if defined(__x86_64__) || defined(__i386__)
    const Laco16 laco = degenerado ? nullptr : lacoLargo(false);
    if (laco != nullptr)
      inicio = laco(valores, codigos, n, l, u, g);
#endif
    for (int i = inicio; i < n; ++i) {
      double v = valores[i];
      if (std::isnan(v) || v < l) {
        codigos[i] = 0;
      } else if (degenerado) {
        codigos[i] = 255;
      } else if (v >= u) {
        // Not (u - l) x g, which can round below 255: the threshold is the top code's.
        codigos[i] = 255;
      } else {
        codigos[i] = codigoTruncado((v - l) * g, 0, 255);
      }
    }
  } else {
    const double g = degenerado ? 0.0 : 127.0 / (u - l);
#if defined(__x86_64__) || defined(__i386__)
    const Laco16 laco = degenerado ? nullptr : lacoLargo(true);
    if (laco != nullptr)
      inicio = laco(valores, codigos, n, l, u, g);
#endif
    for (int i = inicio; i < n; ++i) {
      double v = valores[i];
      if (std::isnan(v) || std::fabs(v) < l) {
        codigos[i] = 127;
      } else if (degenerado) {
        codigos[i] = v > 0 ? 254 : (v < 0 ? 0 : 127);
      } else if (v > 0) {
        // At and beyond a threshold the end code itself, which (u - l) x g can round short of.
        codigos[i] = v >= u ? 254 : codigoTruncado((v - l) * g, 127, 254);
      } else {
        codigos[i] = v <= -u ? 0 : codigoTruncado((v + l) * g, 127, 254);
      }
    }
  }
}

float Quantizador::desquantiza(int k) const
{
  // The centre of the values that quantiza gives code k, so that a code read back stands
  // within half a step of every sample it came from. A code that only a threshold reaches
  // stands for that threshold.
  const double l = limiarInferior, u = limiarSuperior;
  if (simetrico == 0) {
    // Code k below 255 takes [L + k w, L + (k + 1) w) (code 0 also every value below L), with
    // w = (U - L) / 255; code 255 only U and above.
    if (k >= 255)
      return static_cast<float>(u);
    return static_cast<float>(l + (k + 0.5) * ((u - l) / 255.0));
  }
  // Code 127 + j (j from 1 to 126) takes [L + j w, L + (j + 1) w), with w = (U - L) / 127, and
  // code 127 - j the same values negated; code 127 takes the dead zone and the first step on
  // each side, around zero; code 254 only U and above, code 0 only -U and below (255 is never
  // produced).
  if (k == 127)
    return 0.0f;
  if (k >= 254)
    return static_cast<float>(u);
  if (k <= 0)
    return static_cast<float>(-u);
  const double v = l + ((k > 127 ? k - 127 : 127 - k) + 0.5) * ((u - l) / 127.0);
  return static_cast<float>(k > 127 ? v : -v);
}

float Quantizador::tabela(int k)
{
  if (tabelaValores == nullptr) {
    float* nova = new (std::nothrow) float[256];
    if (nova == nullptr)
      throw ExcecaoMemoriaInsuficiente("Quantizador::tabela");
    for (int i = 0; i < 256; ++i)
      nova[i] = desquantiza(i);
    tabelaValores = nova;
  }
  if (k < 0)
    k = 0;
  if (k > 255)
    k = 255;
  return tabelaValores[k];
}

void Quantizador::combina(const Quantizador* q2, float a, float b, Quantizador* r) const
{
  // Source range of a y1 + b y2.
  float min1, max1, min2, max2;
  produtoIntervalo(a, menorValorOriginal, maiorValorOriginal, &min1, &max1);
  produtoIntervalo(b, q2->menorValorOriginal, q2->maiorValorOriginal, &min2, &max2);
  float menor = min1 + min2;
  float maior = max1 + max2;

  float inferior, superior;
  int sim;
  if (simetrico != 0 && q2->simetrico != 0) {
    sim = 1;
    inferior = std::fabs(a) * limiarInferior + std::fabs(b) * q2->limiarInferior;
    superior = std::fabs(a) * limiarSuperior + std::fabs(b) * q2->limiarSuperior;
  } else {
    // The coded ranges: [L, U] for a uniform quantiser, [-U, U] for a symmetric one.
    sim = 0;
    float c1min = simetrico != 0 ? -limiarSuperior : limiarInferior;
    float c2min = q2->simetrico != 0 ? -q2->limiarSuperior : q2->limiarInferior;
    produtoIntervalo(a, c1min, limiarSuperior, &min1, &max1);
    produtoIntervalo(b, c2min, q2->limiarSuperior, &min2, &max2);
    inferior = min1 + min2;
    superior = max1 + max2;
  }
  r->setMenorValorOriginal(menor);
  r->setMaiorValorOriginal(maior);
  r->setLimiarInferior(inferior);
  r->setLimiarSuperior(superior);
  r->setSimetrico(sim);
}

void Quantizador::getDescricao(char* descricao) const
{
  LocalidadeC c;
  std::snprintf(descricao, 1024,
                "limiar_inferior      = %f\nlimiar_superior      = %f\nmenor_valor_original = %f\n"
                "maior_valor_original = %f\nsimetrico            = %s",
                limiarInferior, limiarSuperior, menorValorOriginal, maiorValorOriginal, simetrico ? "sim" : "nao");
}
