#include "sobeLimiteDeArquivos.h"

#include <cstdio>
#include <sys/resource.h>

unsigned long long sobeLimiteDeArquivos()
{
  struct rlimit limite;
  if (::getrlimit(RLIMIT_NOFILE, &limite) != 0)
    return 0;
  rlim_t alvo = limite.rlim_max;
  // An unlimited hard limit is more than the kernel takes for open files: its own ceiling then.
  if (alvo == RLIM_INFINITY) {
    unsigned long long teto = 0;
    if (FILE* f = std::fopen("/proc/sys/fs/nr_open", "r")) {
      if (std::fscanf(f, "%llu", &teto) != 1)
        teto = 0;
      std::fclose(f);
    }
    if (teto > 0)
      alvo = static_cast<rlim_t>(teto);
  }
  if (limite.rlim_cur < alvo) {
    struct rlimit maior = limite;
    maior.rlim_cur = alvo;
    if (::setrlimit(RLIMIT_NOFILE, &maior) == 0)
      limite = maior;
  }
  return static_cast<unsigned long long>(limite.rlim_cur);
}
