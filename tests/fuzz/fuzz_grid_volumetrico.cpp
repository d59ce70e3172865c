// The survey grid's text block, and what the program computes from a grid it has read.
#include "GridVolumetrico.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  FILE* f = fmemopen(const_cast<uint8_t*>(dados), tamanho, "r");
  if (f == nullptr)
    return 0;
  GridVolumetrico a, b(100, 300, 2, 1000, 1500, 5, 0, 4000, 4, 0, 0, 1, 0, 0, 1, 1, 1);
  a.carrega(f);
  b.carrega(f); // a second block after the first, as inside other texts
  std::fclose(f);

  FILE* nulo = std::fopen("/dev/null", "w");
  a.imprime(nulo);
  std::fclose(nulo);
  char descricao[1024];
  a.getDescricao(descricao);
  volatile long long soma = 0LL + a.getNumInlines() + a.getNumCrosslines() + a.getNumTempos() + a.getNumTracos();
  GridVolumetrico r;
  soma = soma + a.intersecao(b, &r) + b.intersecao(a, &r) + a.intersecao(a, &r);
  soma = soma + a.intercepta(b) + a.contemSubGrid(b) + b.contemSubGrid(a);
  soma = soma + a.contemPonto(b.getInlineInicial(), b.getCrosslineFinal(), b.getTempoFinal());
  double x, y, i, j;
  a.getXY(b.getInlineFinal(), b.getCrosslineInicial(), &x, &y);
  a.getInlineCrossline(x, y, &i, &j);
  int ni, nj;
  a.getInlineCrosslineMaisProximo(x, y, &ni, &nj);
  double c[8];
  a.getCantos(b.getInlineInicial(), b.getInlineFinal(), b.getCrosslineInicial(), b.getCrosslineFinal(), &c[0], &c[1],
              &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
  (void)soma;
  return 0;
}
