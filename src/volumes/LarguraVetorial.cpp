/*
 * Asks the processor once for the widest vector form it runs and keeps an atomic allowance under
 * it, which permitida reads and limita narrows or lifts from whichever thread.
 */
#include "LarguraVetorial.h"

#include <algorithm>
#include <atomic>

namespace {

int medeProcessador()
{
#if defined(__x86_64__) || defined(__i386__)
  // All four AVX-512 subsets must be there; a processor with only some of them falls to the AVX2
  // test.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512bw"))
    return LarguraVetorial::AVX512;
  if (__builtin_cpu_supports("avx2"))
    return LarguraVetorial::AVX2;
#ifdef __SSE2__
  return LarguraVetorial::SSE2;
#endif
#endif
  return LarguraVetorial::NENHUMA;
}

// -1 until the first look, then the allowance.
std::atomic<int> limite{-1};

} // namespace

int LarguraVetorial::doProcessador()
{
  static const int largura = medeProcessador();
  return largura;
}

std::vector<int> LarguraVetorial::disponiveis()
{
  std::vector<int> r;
  for (int l : {NENHUMA, SSE2, AVX2, AVX512})
    if (l <= doProcessador())
      r.push_back(l);
  return r;
}

int LarguraVetorial::permitida()
{
  const int l = limite.load(std::memory_order_relaxed);
  return l >= 0 ? l : doProcessador();
}

void LarguraVetorial::limita(int largura)
{
  // With AVX2 as the widest, 512 is stored as 256 and -5 as 0, so -1 never returns.
  limite.store(std::max(NENHUMA, std::min(largura, doProcessador())), std::memory_order_relaxed);
}
