#include "razoesEigenstructure.h"

#if defined(__x86_64__)
void razoesEigenstructure4(const float* const tracos[9], int nTempos, float* saida);
void razoesEigenstructure8(const float* const tracos[9], int nTempos, float* saida);
void razoesEigenstructure16(const float* const tracos[9], int nTempos, float* saida);
#endif

bool razoesEigenstructureDisponivel(int largura)
{
#if defined(__x86_64__)
  switch (largura) {
  case 4:
    return true;
  case 8:
    return __builtin_cpu_supports("avx2");
  case 16:
    return __builtin_cpu_supports("avx512f");
  default:
    return false;
  }
#else
  (void)largura;
  return false;
#endif
}

int razoesEigenstructureLarguraMaxima()
{
  const int larguras[] = {16, 8, 4};
  for (int largura : larguras)
    if (razoesEigenstructureDisponivel(largura))
      return largura;
  return 0;
}

int razoesEigenstructureFolga(int largura) { return 4 + 2 * largura; }

void razoesEigenstructure(int largura, const float* const tracos[9], int nTempos, float* saida)
{
#if defined(__x86_64__)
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
