/*
 * Picks how many time samples run side by side for the eigenstructure ratios and passes a window
 * column to the function built for that width. A caller asks for the width first, pads the traces
 * by the matching slack, then runs.
 */
#include "razoesEigenstructure.h"

#include "LarguraVetorial.h"

#if defined(__x86_64__)
void razoesEigenstructure4(const float* const tracos[9], int nTempos, float* saida);
void razoesEigenstructure8(const float* const tracos[9], int nTempos, float* saida);
void razoesEigenstructure16(const float* const tracos[9], int nTempos, float* saida);
#endif

int razoesEigenstructureLargura()
{
#if defined(__x86_64__)
  switch (LarguraVetorial::permitida()) {
  case LarguraVetorial::AVX512:
    return 16;
  case LarguraVetorial::AVX2:
    return 8;
  case LarguraVetorial::SSE2:
    return 4;
  }
#endif
  return 1;
}

// 4 lanes give 12 and 16 lanes give 36.
int razoesEigenstructureFolga(int largura) { return 4 + 2 * largura; }

void razoesEigenstructure(int largura, const float* const tracos[9], int nTempos, float* saida)
{
#if defined(__x86_64__)
  // A width with no case, such as 1, leaves saida untouched.
  switch (largura) {
  case 4:
    razoesEigenstructure4(tracos, nTempos, saida);
    return;
  case 8:
    razoesEigenstructure8(tracos, nTempos, saida);
    return;
  case 16:
    razoesEigenstructure16(tracos, nTempos, saida);
    return;
  }
#else
  (void)largura;
  (void)tracos;
  (void)nTempos;
  (void)saida;
#endif
}
