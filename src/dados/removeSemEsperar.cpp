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
} // namespace

void fechaSemEsperar(int descritor)
{
  if (descritor < 0)
    return;
  struct stat st;
  if (::fstat(descritor, &st) != 0 || st.st_size < GRANDE) {
    ::close(descritor);
    return;
  }
  try {
    std::thread([descritor] { ::close(descritor); }).detach();
  } catch (const std::system_error&) {
    ::close(descritor);
  }
}

bool removeSemEsperar(const char* caminho)
{
  // Held open, the file outlives its name until the descriptor is closed.
  const int descritor = ::open(caminho, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const bool removido = std::remove(caminho) == 0;
  fechaSemEsperar(descritor);
  return removido;
}
