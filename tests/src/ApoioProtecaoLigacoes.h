// The system's protected_symlinks setting, changed by a test and put back as it was. Tests of
// different programs that change it run side by side: each holds a lock while it has it changed,
// so that none reads another's value as the one to put back. A holder of the whole setting
// (ProtecaoDeLigacoes(): any value, changed at will) holds it alone; holders of one value
// (ProtecaoDeLigacoes("1")) share it with the other holders of that value, so that long tests of
// one value run side by side, and the last of them puts the setting back.
#ifndef APOIOPROTECAOLIGACOES_H
#define APOIOPROTECAOLIGACOES_H

#include "ApoioArquivos.h"

#include <chrono>
#include <fcntl.h>
#include <string>
#include <thread>
#include <sys/file.h>
#include <unistd.h>

class ProtecaoDeLigacoes {
public:
  static constexpr const char* ARQUIVO = "/proc/sys/fs/protected_symlinks";

  ProtecaoDeLigacoes()
  {
    // Alone: no holder of either value is left (each holder of a value gives up the lock to leave).
    for (;;) {
      trava = abreTrava("");
      if (trava >= 0 && ::flock(trava, LOCK_EX) != 0) {
        ::close(trava);
        continue;
      }
      porValor[0] = abreTrava("0");
      porValor[1] = abreTrava("1");
      if (::flock(porValor[0], LOCK_EX | LOCK_NB) == 0 && ::flock(porValor[1], LOCK_EX | LOCK_NB) == 0)
        break;
      solta();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    antes = le();
  }
  // The setting held at valor ("0" or "1"), with the other holders of that value.
  explicit ProtecaoDeLigacoes(const std::string& v) : valor(v)
  {
    const int meu = valor == "1" ? 1 : 0;
    for (;;) {
      trava = abreTrava("");
      if (trava >= 0 && ::flock(trava, LOCK_EX) != 0) {
        ::close(trava);
        continue;
      }
      porValor[0] = abreTrava("0");
      porValor[1] = abreTrava("1");
      // No holder of the other value: the first holder of this one notes the value to put back.
      if (::flock(porValor[1 - meu], LOCK_EX | LOCK_NB) == 0) {
        if (::flock(porValor[meu], LOCK_EX | LOCK_NB) == 0)
          escreveArquivo(ANTES, le());
        if (::flock(porValor[meu], LOCK_SH) == 0) {
          // (A caller that may not change it reads the setting as it is, and fails there.)
          poe(valor);
          ::close(porValor[1 - meu]);
          porValor[1 - meu] = -1;
          ::close(trava);
          trava = -1;
          return;
        }
      }
      solta();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ProtecaoDeLigacoes(const ProtecaoDeLigacoes&) = delete;
  ProtecaoDeLigacoes& operator=(const ProtecaoDeLigacoes&) = delete;
  ~ProtecaoDeLigacoes()
  {
    if (valor.empty()) {
      if (!antes.empty())
        poe(antes);
      solta();
      return;
    }
    // The last holder of the value puts the setting back.
    const int meu = valor == "1" ? 1 : 0;
    trava = abreTrava("");
    while (trava >= 0 && ::flock(trava, LOCK_EX) != 0) {
    }
    ::flock(porValor[meu], LOCK_UN);
    if (::flock(porValor[meu], LOCK_EX | LOCK_NB) == 0) {
      const std::string v = leArquivo(ANTES);
      if (!v.empty())
        poe(v);
    }
    solta();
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
  static constexpr const char* ANTES = "/tmp/tarn-protected_symlinks.antes";
  static int abreTrava(const std::string& v)
  {
    const std::string nome = "/tmp/tarn-protected_symlinks" + (v.empty() ? "" : "." + v) + ".trava";
    return ::open(nome.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  }
  void solta()
  {
    for (int* fd : {&porValor[0], &porValor[1], &trava})
      if (*fd >= 0) {
        ::close(*fd);
        *fd = -1;
      }
  }

  int trava = -1; // taken by every change of holders; held by a holder of the whole setting
  int porValor[2] = {-1, -1}; // shared by the holders of each value
  std::string valor; // the value held ("": the whole setting)
  std::string antes;
};

#endif
