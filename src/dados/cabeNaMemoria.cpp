/*
 * Judges a request against all the machine's RAM and swap, not what is free now.
 */
#include "cabeNaMemoria.h"

#include <sys/sysinfo.h>

bool cabeNaMemoria(uint64_t n, size_t tamanho)
{
  struct sysinfo s {};
  if (sysinfo(&s) != 0)
    return true; // unknown: left to the allocation
  const uint64_t unidade = s.mem_unit > 0 ? s.mem_unit : 1;
  const uint64_t total = (static_cast<uint64_t>(s.totalram) + s.totalswap) * unidade;
  // A zero size must be answered before the division.
  return tamanho == 0 || n <= total / tamanho;
}
