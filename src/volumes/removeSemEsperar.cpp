#include "removeSemEsperar.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {
// Files smaller than this are removed on the calling thread: letting them go is quick.
const off_t GRANDE = off_t{64} << 20;
} // namespace

bool removeSemEsperar(const char* caminho)
{
  // Held open, the file outlives its name until the descriptor is closed.
  const int descritor = ::open(caminho, O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (descritor >= 0 && (::fstat(descritor, &st) != 0 || st.st_size < GRANDE)) {
    ::close(descritor);
    return std::remove(caminho) == 0;
  }
  const bool removido = std::remove(caminho) == 0;
  if (descritor >= 0) {
    try {
      std::thread([descritor] { ::close(descritor); }).detach();
    } catch (const std::system_error&) {
      ::close(descritor);
    }
  }
  return removido;
}
