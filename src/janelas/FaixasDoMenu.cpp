#include "FaixasDoMenu.h"

#include <cstddef>

std::vector<FaixasDoMenu::Faixa> FaixasDoMenu::divide(int inicio, int fim, int maximo)
{
  std::vector<Faixa> faixas;
  const long long n = static_cast<long long>(fim) - inicio;
  if (maximo < 2 || n <= maximo)
    return faixas;
  // The largest a run may be: the least power of maximo that leaves at most maximo runs, so
  // the levels below hold maximo entries each but for the last.
  long long teto = maximo;
  while ((n + teto - 1) / teto > maximo)
    teto *= maximo;
  const long long quantas = (n + teto - 1) / teto;
  faixas.reserve(static_cast<size_t>(quantas));
  for (long long i = 0; i < quantas; ++i)
    faixas.push_back({static_cast<int>(inicio + i * n / quantas), static_cast<int>(inicio + (i + 1) * n / quantas)});
  return faixas;
}
