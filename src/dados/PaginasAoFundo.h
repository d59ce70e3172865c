// The pages of a large block that its owner is about to fill, faulted in on a thread of its own
// (MADV_POPULATE_WRITE: each page made present and writable, as a first write would, with none of
// the block's bytes read or written), so that a loop filling the block a piece at a time does not
// pay their first touch in its own steps: on a busy machine one huge page's fault, zeroed and
// perhaps compacted for, takes tens of milliseconds. The owner may write the block meanwhile. A
// system that cannot (no thread, an older kernel, a block under a page) leaves the faults to the
// owner's writes, as without it.
#ifndef PAGINASAOFUNDO_H
#define PAGINASAOFUNDO_H

#include <atomic>
#include <cstddef>
#include <thread>

class PaginasAoFundo {
public:
  PaginasAoFundo() = default;
  PaginasAoFundo(const PaginasAoFundo&) = delete;
  PaginasAoFundo& operator=(const PaginasAoFundo&) = delete;
  // Stops and waits (para).
  ~PaginasAoFundo();

  // Starts faulting in the whole pages of [bloco, bloco + n), from its start; the work before is
  // stopped first (para). The block must stay until para has returned.
  void inicia(void* bloco, size_t n);
  // Asks the thread to stop after the piece under way (a huge page at most), without waiting.
  void interrompe();
  // Stops the thread after the piece under way and waits for it.
  void para();
  // Whether the thread has faulted in every page (false while it works, after a stop, or when it
  // could not work).
  bool concluido() const { return feito.load(std::memory_order_acquire); }

  // The piece faulted in at a time, between looks at a stop: a huge page.
  static const size_t PECA = size_t{2} << 20;

private:
  void trabalha(char* inicio, char* fim);

  std::thread thread;
  std::atomic<bool> parar{false};
  std::atomic<bool> feito{false};
};

#endif
