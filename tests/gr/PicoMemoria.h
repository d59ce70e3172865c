#pragma once
// The process's peak resident memory so far, in MiB: a player that makes room for cells its input
// cannot hold touches the room as it clears it, so the peak shows it whatever the allocator.

#include <sys/resource.h>

inline long picoMemoriaMiB() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return uso.ru_maxrss / 1024;
}
