#include "PaginasAoFundo.h"

#include "threadDeFundo.h"

#include <cstdint>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>

PaginasAoFundo::~PaginasAoFundo() { para(); }

void PaginasAoFundo::inicia(void* bloco, size_t n)
{
  para();
  parar.store(false, std::memory_order_relaxed);
  feito.store(false, std::memory_order_relaxed);
#ifdef MADV_POPULATE_WRITE
  const long pagina = sysconf(_SC_PAGESIZE);
  if (bloco == nullptr || pagina <= 0)
    return;
  const uintptr_t p = reinterpret_cast<uintptr_t>(bloco);
  const uintptr_t tamanho = static_cast<uintptr_t>(pagina);
  // Only whole pages of the block: the partial ones at its ends may be shared with other blocks.
  const uintptr_t de = (p + tamanho - 1) / tamanho * tamanho;
  const uintptr_t ate = (p + n) / tamanho * tamanho;
  if (ate <= de)
    return;
  try {
    thread = std::thread(&PaginasAoFundo::trabalha, this, reinterpret_cast<char*>(de), reinterpret_cast<char*>(ate));
  } catch (const std::system_error&) {
    // The owner's writes fault the pages in.
  }
#else
  (void)bloco;
  (void)n;
#endif
}

void PaginasAoFundo::trabalha(char* inicio, char* fim)
{
  threadDeFundo();
#ifdef MADV_POPULATE_WRITE
  for (char* p = inicio; p < fim; p += PECA) {
    if (parar.load(std::memory_order_relaxed))
      return;
    const size_t n = static_cast<size_t>(fim - p) < PECA ? static_cast<size_t>(fim - p) : PECA;
    // A kernel that does not know the advice, or memory it cannot give now: the owner's writes
    // fault the pages in (and meet the shortage as they would have).
    if (madvise(p, n, MADV_POPULATE_WRITE) != 0)
      return;
  }
  feito.store(true, std::memory_order_release);
#else
  (void)inicio;
  (void)fim;
#endif
}

void PaginasAoFundo::interrompe() { parar.store(true, std::memory_order_relaxed); }

void PaginasAoFundo::para()
{
  interrompe();
  if (thread.joinable())
    thread.join();
}
