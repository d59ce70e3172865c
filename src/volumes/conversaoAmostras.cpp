// Byte order and sample conversion of SEG-Y words: the IBM conversions and the word reversals
// are vectorised as wide as LarguraVetorial allows, with the same result as one word at a time.
#include "conversaoAmostras.h"

#include "LarguraVetorial.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define SEGY_X86 1
#endif

namespace {

uint32_t bitsDe(float v)
{
  uint32_t w;
  std::memcpy(&w, &v, 4);
  return w;
}

float realDe(uint32_t w)
{
  float v;
  std::memcpy(&v, &w, 4);
  return v;
}

// One IBM word (machine order) to IEEE bits, without branches. The fraction f (24 bits) is
// converted to a real, which is exact and normalises it; its exponent then only needs the IBM
// exponent's power of 16 added: value = f x 2^-24 x 16^(e - 64). A result exponent beyond the
// real range gives the largest finite real of the word's sign: the value is too large to keep,
// and FLT_MAX keeps it ordered and finite for the statistics and quantisers that follow. Below
// the normal range, and for a zero fraction with any exponent and sign, the result is +0.
inline uint32_t ibmParaIeee(uint32_t w)
{
  const uint32_t f = w & 0x00FFFFFFu;
  const uint32_t fb = bitsDe(static_cast<float>(static_cast<int32_t>(f)));
  const int32_t e = static_cast<int32_t>(fb >> 23) + static_cast<int32_t>((w >> 22) & 0x1FCu) - 280;
  const uint32_t s = w & 0x80000000u;
  const uint32_t normal = s | (static_cast<uint32_t>(e) << 23) | (fb & 0x007FFFFFu);
  const uint32_t r = e >= 255 ? (s | 0x7F7FFFFFu) : normal;
  return (e <= 0 || f == 0) ? 0u : r;
}

void ibmParaIeeeEscalar(const char* origem, float* destino, int n, bool troca)
{
  for (int i = 0; i < n; ++i) {
    uint32_t w;
    std::memcpy(&w, origem + 4 * static_cast<size_t>(i), 4);
    if (troca)
      w = inverte32(w);
    destino[i] = realDe(ibmParaIeee(w));
  }
}

#ifdef SEGY_X86
// The same arithmetic as ibmParaIeee, four or eight words at a time.
inline __m128i ibmParaIeee4(__m128i w)
{
  const __m128i f = _mm_and_si128(w, _mm_set1_epi32(0x00FFFFFF));
  const __m128i fb = _mm_castps_si128(_mm_cvtepi32_ps(f));
  const __m128i e = _mm_add_epi32(_mm_srli_epi32(fb, 23),
                                  _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(w, 22), _mm_set1_epi32(0x1FC)),
                                                _mm_set1_epi32(280)));
  const __m128i s = _mm_and_si128(w, _mm_set1_epi32(static_cast<int>(0x80000000u)));
  const __m128i normal =
      _mm_or_si128(_mm_or_si128(s, _mm_slli_epi32(e, 23)), _mm_and_si128(fb, _mm_set1_epi32(0x007FFFFF)));
  const __m128i maximo = _mm_or_si128(s, _mm_set1_epi32(0x7F7FFFFF));
  const __m128i grande = _mm_cmpgt_epi32(e, _mm_set1_epi32(254));
  const __m128i r = _mm_or_si128(_mm_and_si128(grande, maximo), _mm_andnot_si128(grande, normal));
  const __m128i zero = _mm_or_si128(_mm_cmplt_epi32(e, _mm_set1_epi32(1)), _mm_cmpeq_epi32(f, _mm_setzero_si128()));
  return _mm_andnot_si128(zero, r);
}

inline __m128i inverte4x32(__m128i w)
{
  w = _mm_or_si128(_mm_slli_epi16(w, 8), _mm_srli_epi16(w, 8));
  w = _mm_shufflelo_epi16(w, 0xB1);
  return _mm_shufflehi_epi16(w, 0xB1);
}

int ibmParaIeeeSse2(const char* origem, float* destino, int n, bool troca)
{
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(origem + 4 * static_cast<size_t>(i)));
    if (troca)
      w = inverte4x32(w);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destino + i), ibmParaIeee4(w));
  }
  return i;
}

__attribute__((target("avx2"))) int ibmParaIeeeAvx2(const char* origem, float* destino, int n, bool troca)
{
  const __m256i inverte = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6,
                                           5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(origem + 4 * static_cast<size_t>(i)));
    if (troca)
      w = _mm256_shuffle_epi8(w, inverte);
    const __m256i f = _mm256_and_si256(w, _mm256_set1_epi32(0x00FFFFFF));
    const __m256i fb = _mm256_castps_si256(_mm256_cvtepi32_ps(f));
    const __m256i e = _mm256_add_epi32(
        _mm256_srli_epi32(fb, 23),
        _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(w, 22), _mm256_set1_epi32(0x1FC)), _mm256_set1_epi32(280)));
    const __m256i s = _mm256_and_si256(w, _mm256_set1_epi32(static_cast<int>(0x80000000u)));
    const __m256i normal = _mm256_or_si256(_mm256_or_si256(s, _mm256_slli_epi32(e, 23)),
                                           _mm256_and_si256(fb, _mm256_set1_epi32(0x007FFFFF)));
    const __m256i maximo = _mm256_or_si256(s, _mm256_set1_epi32(0x7F7FFFFF));
    const __m256i r = _mm256_blendv_epi8(normal, maximo, _mm256_cmpgt_epi32(e, _mm256_set1_epi32(254)));
    const __m256i zero = _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(1), e),
                                         _mm256_cmpeq_epi32(f, _mm256_setzero_si256()));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destino + i), _mm256_andnot_si256(zero, r));
  }
  return i;
}

// 32-bit words reversed, eight or four at a time (origem may be destino).
__attribute__((target("avx2"))) int inverte32Avx2(const char* origem, char* destino, int n)
{
  const __m256i inverte = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6,
                                           5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(origem + 4 * static_cast<size_t>(i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destino + 4 * static_cast<size_t>(i)),
                        _mm256_shuffle_epi8(w, inverte));
  }
  return i;
}

int inverte32Sse2(const char* origem, char* destino, int n)
{
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(origem + 4 * static_cast<size_t>(i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destino + 4 * static_cast<size_t>(i)), inverte4x32(w));
  }
  return i;
}
#endif

} // namespace

// n 32-bit words from origem to destino (which may be the same), each reversed.
void inverte32s(const char* origem, char* destino, int n)
{
  int i = 0;
#ifdef SEGY_X86
  const int largura = LarguraVetorial::permitida();
  if (largura >= LarguraVetorial::AVX2)
    i = inverte32Avx2(origem, destino, n);
  if (largura >= LarguraVetorial::SSE2)
    i += inverte32Sse2(origem + 4 * static_cast<size_t>(i), destino + 4 * static_cast<size_t>(i), n - i);
#endif
  for (; i < n; ++i) {
    uint32_t w;
    std::memcpy(&w, origem + 4 * static_cast<size_t>(i), 4);
    w = inverte32(w);
    std::memcpy(destino + 4 * static_cast<size_t>(i), &w, 4);
  }
}

void troca2Bytes(void* palavra)
{
  char* p = static_cast<char*>(palavra);
  std::swap(p[0], p[1]);
}

void troca4Bytes(void* palavra)
{
  char* p = static_cast<char*>(palavra);
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

void troca8Bytes(void* palavra)
{
  char* p = static_cast<char*>(palavra);
  for (int k = 0; k < 4; ++k)
    std::swap(p[k], p[7 - k]);
}

int converte_ibm_ieee(const void* origem, float* destino, int n, bool ordemMaquina)
{
  const char* o = static_cast<const char*>(origem);
  const bool troca = !ordemMaquina;
  int feitos = 0;
#ifdef SEGY_X86
  // Each block is loaded whole before it is stored, so origem may be destino. Blocks of eight,
  // then of four, then one word at a time, as wide as the allowance takes (LarguraVetorial).
  const int largura = LarguraVetorial::permitida();
  if (largura >= LarguraVetorial::AVX2)
    feitos = ibmParaIeeeAvx2(o, destino, n, troca);
  if (largura >= LarguraVetorial::SSE2)
    feitos += ibmParaIeeeSse2(o + 4 * static_cast<size_t>(feitos), destino + feitos, n - feitos, troca);
#endif
  if (feitos < n)
    ibmParaIeeeEscalar(o + 4 * static_cast<size_t>(feitos), destino + feitos, n - feitos, troca);
  return 0;
}

void converte_ieee_ibm(const float* origem, void* destino, int n, bool ordemMaquina)
{
  char* d = static_cast<char*>(destino);
  for (int i = 0; i < n; ++i) {
    const uint32_t w = bitsDe(origem[i]);
    const uint32_t s = w & 0x80000000u;
    const uint32_t expoente = (w >> 23) & 0xFFu;
    uint32_t r;
    if ((w & 0x7FFFFFFFu) == 0) {
      r = s; // a zero keeps its sign
    } else {
      // value = 0.m x 2^e with the fraction m of 24 bits; a denormal is normalised first.
      uint32_t m;
      int e;
      if (expoente == 0) {
        m = w & 0x007FFFFFu;
        e = -125;
        while ((m & 0x00800000u) == 0) {
          m <<= 1;
          --e;
        }
      } else {
        m = (w & 0x007FFFFFu) | 0x00800000u;
        e = static_cast<int>(expoente) - 126;
      }
      // A power of 16: the fraction moves right, its low bits are dropped.
      while (e % 4 != 0) {
        ++e;
        m >>= 1;
      }
      r = s | (static_cast<uint32_t>(e / 4 + 64) << 24) | m;
    }
    if (!ordemMaquina)
      r = inverte32(r);
    std::memcpy(d + 4 * static_cast<size_t>(i), &r, 4);
  }
}

void converte_int32_float(const void* origem, float* destino, int n, bool ordemMaquina)
{
  const char* o = static_cast<const char*>(origem);
  for (int i = 0; i < n; ++i) {
    uint32_t w;
    std::memcpy(&w, o + 4 * static_cast<size_t>(i), 4);
    if (!ordemMaquina)
      w = inverte32(w);
    destino[i] = static_cast<float>(static_cast<int32_t>(w));
  }
}

void converte_int16_float(const void* origem, float* destino, int n, bool ordemMaquina)
{
  const char* o = static_cast<const char*>(origem);
  for (int i = n - 1; i >= 0; --i) {
    uint16_t w;
    std::memcpy(&w, o + 2 * static_cast<size_t>(i), 2);
    if (!ordemMaquina)
      w = inverte16(w);
    destino[i] = static_cast<float>(static_cast<int16_t>(w));
  }
}

void converte_int8_float(const void* origem, float* destino, int n)
{
  const signed char* o = static_cast<const signed char*>(origem);
  for (int i = n - 1; i >= 0; --i)
    destino[i] = static_cast<float>(o[i]);
}
