// The eigenstructure ratios 4 time samples at a time, two such groups solved together
// (built for its own instruction set; see the build list of this folder).
#if defined(__x86_64__)

#include <immintrin.h>

#define LARGURA 4
#define LOTES 2
#define RAIZ(x) _mm_sqrt_ps((__m128)(x))
#define ALGUM(m) (_mm_movemask_ps((__m128)(m)) != 0)
#define NOME_FUNCAO razoesEigenstructure4

#include "razoesEigenstructureFaixas.inc"

// The lane's words end with it: a build that compiles sources together reads no other lane's.
#undef LARGURA
#undef LOTES
#undef RAIZ
#undef ALGUM
#undef NOME_FUNCAO

#endif
