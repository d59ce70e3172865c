// Memory for a large buffer filled again and again (the traces of a run, the pieces of a direct
// write): its pages are first touched while the work is timed, and each 4 KiB page costs a fault
// of the kernel's, which on a virtual machine costs more than the bytes it holds. A block of
// several huge pages is aligned to 2 MiB and offered to the kernel for them (a hint: without
// huge pages the block is the same), which cuts those faults by a factor of 512.
#ifndef PAGINASGRANDES_H
#define PAGINASGRANDES_H

#include <cstddef>
#include <cstdlib>
#include <memory>

// n bytes (left as they come) aligned to at least alinhamento (a power of two, a multiple of
// sizeof(void*)), or null; released by std::free.
void* alocaPaginasGrandes(size_t n, size_t alinhamento = alignof(std::max_align_t));

struct LiberaPaginasGrandes {
  void operator()(void* p) const { std::free(p); }
};

// An array of n elements of T (left as they come), or an empty pointer when memory runs out.
template <typename T> std::unique_ptr<T[], LiberaPaginasGrandes> arranjoPaginasGrandes(size_t n)
{
  if (n > static_cast<size_t>(-1) / sizeof(T))
    return nullptr;
  return std::unique_ptr<T[], LiberaPaginasGrandes>(
      static_cast<T*>(alocaPaginasGrandes(n * sizeof(T), alignof(T) < sizeof(void*) ? sizeof(void*) : alignof(T))));
}

#endif
