#include "removeSemEsperar.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {
// Files smaller than this are let go on the calling thread: that is quick.
const off_t GRANDE = off_t{64} << 20;

// Closes the descriptor, a large file's on a short-lived thread of its own after trabalho has
// run there; trabalho is skipped for a small file, or when no thread can be had.
template <class Trabalho>
void fechaDepois(int descritor, Trabalho trabalho)
{
  if (descritor < 0)
    return;
  struct stat st;
  if (::fstat(descritor, &st) != 0 || st.st_size < GRANDE) {
    ::close(descritor);
    return;
  }
  try {
    std::thread([descritor, trabalho] {
      trabalho(descritor);
      ::close(descritor);
    }).detach();
  } catch (const std::system_error&) {
    ::close(descritor);
  }
}
} // namespace

void fechaSemEsperar(int descritor)
{
  fechaDepois(descritor, [](int) {});
}

void largaPaginasSemEsperar(int descritor)
{
  fechaDepois(descritor, [](int d) { ::posix_fadvise(d, 0, 0, POSIX_FADV_DONTNEED); });
}

bool removeSemEsperar(const char* caminho)
{
  // Held open, the file outlives its name until the descriptor is closed.
  const int descritor = ::open(caminho, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const bool removido = std::remove(caminho) == 0;
  fechaSemEsperar(descritor);
  return removido;
}
