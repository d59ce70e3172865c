// The system's protected_symlinks setting, changed by a test and put back as it was. Tests of
// different programs that change it run side by side: each holds a lock while it has it changed,
// so that none reads another's value as the one to put back.
#ifndef APOIOPROTECAOLIGACOES_H
#define APOIOPROTECAOLIGACOES_H

#include "ApoioArquivos.h"

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

class ProtecaoDeLigacoes {
public:
  static constexpr const char* ARQUIVO = "/proc/sys/fs/protected_symlinks";

  ProtecaoDeLigacoes()
  {
    trava = ::open("/tmp/tarn-protected_symlinks.trava", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (trava >= 0)
      while (::flock(trava, LOCK_EX) != 0) {
      }
    antes = le();
  }
  ProtecaoDeLigacoes(const ProtecaoDeLigacoes&) = delete;
  ProtecaoDeLigacoes& operator=(const ProtecaoDeLigacoes&) = delete;
  ~ProtecaoDeLigacoes()
  {
    if (!antes.empty())
      poe(antes);
    if (trava >= 0)
      ::close(trava);
  }

  static std::string le()
  {
    const std::string t = leArquivo(ARQUIVO);
    return t.empty() ? "" : t.substr(0, 1);
  }
  // True when the setting now reads the value.
  static bool poe(const std::string& valor)
  {
    const int fd = ::open(ARQUIVO, O_WRONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::write(fd, valor.data(), valor.size()) == static_cast<ssize_t>(valor.size());
    if (fd >= 0)
      ::close(fd);
    return ok && le() == valor;
  }

private:
  int trava = -1;
  std::string antes;
};

#endif
