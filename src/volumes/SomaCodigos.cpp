#include "SomaCodigos.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

void SomaCodigos::conta(const unsigned char* v, int n)
{
  // The squares are whole numbers: summed as integers and then added to the file's sum, they
  // give the sum one code at a time gives (exact either way, in any order), without a chain of
  // real additions that would hold back the writing of a whole run.
  int64_t s = 0;
  unsigned char mi = 255, ma = 0;
  int i = 0;
#ifdef __SSE2__
  // Sixteen codes at a time; a trace of at most 65535 codes keeps each 32-bit lane below 2^31.
  if (n <= 65535 && n >= 16) {
    __m128i somas = _mm_setzero_si128();
    __m128i menores = _mm_set1_epi8(static_cast<char>(0xFF)), maiores = _mm_setzero_si128();
    const __m128i zero = _mm_setzero_si128(), centro = _mm_set1_epi16(127);
    for (; i + 16 <= n; i += 16) {
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
      menores = _mm_min_epu8(menores, c);
      maiores = _mm_max_epu8(maiores, c);
      const __m128i baixo = _mm_sub_epi16(_mm_unpacklo_epi8(c, zero), centro);
      const __m128i alto = _mm_sub_epi16(_mm_unpackhi_epi8(c, zero), centro);
      somas = _mm_add_epi32(somas, _mm_add_epi32(_mm_madd_epi16(baixo, baixo), _mm_madd_epi16(alto, alto)));
    }
    alignas(16) int32_t lanes[4];
    alignas(16) unsigned char mins[16], maxs[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), somas);
    _mm_store_si128(reinterpret_cast<__m128i*>(mins), menores);
    _mm_store_si128(reinterpret_cast<__m128i*>(maxs), maiores);
    for (int k = 0; k < 4; ++k)
      s += lanes[k];
    for (int k = 0; k < 16; ++k) {
      mi = std::min(mi, mins[k]);
      ma = std::max(ma, maxs[k]);
    }
  }
#endif
  for (; i < n; ++i) {
    const int d = static_cast<int>(v[i]) - 127;
    s += d * d;
    mi = std::min(mi, v[i]);
    ma = std::max(ma, v[i]);
  }
  somaQuadrados += s;
  menor = std::min(menor, mi);
  maior = std::max(maior, ma);
  codigos += n;
}
