/*
 * Reads a regular file whole through one descriptor, so that the type check, the bytes and the
 * date belong to the same open file.
 */
#include "leArquivoSalvo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool leArquivoSalvo(const std::string& caminho, std::string* conteudo, int64_t* data)
{
  return leArquivoSalvo(AT_FDCWD, caminho, conteudo, data);
}

bool leArquivoSalvo(int pasta, const std::string& nome, std::string* conteudo, int64_t* data)
{
  const int fd = ::openat(pasta, nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // Here conteudo keeps its old value; a later failure leaves it empty or cut short.
  if (fd < 0)
    return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  conteudo->clear();
  char bloco[65536];
  while (ok) {
    const ssize_t n = ::read(fd, bloco, sizeof bloco);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      // Zero is the end of the file, a negative count an error.
      ok = n == 0;
      break;
    }
    conteudo->append(bloco, static_cast<size_t>(n));
  }
  ::close(fd);
  if (ok && data)
    *data = static_cast<int64_t>(st.st_mtim.tv_sec);
  return ok;
}
