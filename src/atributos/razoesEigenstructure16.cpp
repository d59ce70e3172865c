// The eigenstructure ratios 16 time samples at a time, two such groups solved together
// (built for its own instruction set; see the build list of this folder).
#if defined(__x86_64__)

#include <immintrin.h>

#define LARGURA 16
#define LOTES 2
// maskz: the plain form leaves an undefined source that GCC warns about.
#define RAIZ(x) _mm512_maskz_sqrt_ps((__mmask16)-1, (__m512)(x))
#define ALGUM(m) (_mm512_test_epi32_mask((__m512i)(m), (__m512i)(m)) != 0)
#define NOME_FUNCAO razoesEigenstructure16

#include "razoesEigenstructureFaixas.inc"

// The lane's words end with it: a build that compiles sources together reads no other lane's.
#undef LARGURA
#undef LOTES
#undef RAIZ
#undef ALGUM
#undef NOME_FUNCAO

#endif
