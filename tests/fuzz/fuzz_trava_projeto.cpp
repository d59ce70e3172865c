// The project's lock file as another program, another machine or a damaged disk leaves it: its
// text is read for who holds the folder. The folder holds a lock file of the input's bytes, and
// the lock is tried. Taken as another's, the holder is named in printable characters; held, the
// file at the lock's name is this process's own (a stale one replaced), and it goes with the lock;
// nothing else of the folder is left behind.
#include "TravaProjeto.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

std::string pasta;

std::string le(const std::string& caminho)
{
  std::string t;
  if (FILE* f = std::fopen(caminho.c_str(), "rb")) {
    char b[512];
    for (size_t n; (n = std::fread(b, 1, sizeof b, f)) > 0;)
      t.append(b, n);
    std::fclose(f);
  }
  return t;
}

int entradas()
{
  int n = 0;
  if (DIR* d = opendir(pasta.c_str())) {
    while (dirent* e = readdir(d))
      n += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
    closedir(d);
  }
  return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (pasta.empty()) {
    char modelo[] = "/tmp/fuzz_trava_projeto_XXXXXX";
    if (mkdtemp(modelo) == nullptr)
      std::abort();
    pasta = modelo;
  }
  const std::string trava = pasta + "/" + TravaProjeto::ARQUIVO;
  const int fd = open(trava.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || write(fd, dados, tamanho) != static_cast<ssize_t>(tamanho))
    std::abort();
  close(fd);
  bool obtida = false;
  {
    TravaProjeto t(pasta);
    if (t.getEstado() == TravaProjeto::OCUPADA) {
      const std::string& dono = t.getDono();
      const std::string inicio = "máquina ";
      if (!dono.empty() && dono.compare(0, inicio.size(), inicio) != 0)
        std::abort();
      for (size_t i = dono.empty() ? 0 : inicio.size(); i < dono.size(); ++i)
        if (static_cast<unsigned char>(dono[i]) < 0x20 || static_cast<unsigned char>(dono[i]) >= 0x7f)
          std::abort();
    } else if (t.getEstado() == TravaProjeto::OBTIDA) {
      obtida = true;
      // The stale file replaced by this process's own (the folder lets it).
      if (le(trava).find("processo = " + std::to_string(getpid()) + "\n") == std::string::npos)
        std::abort();
    }
    // No file made on the way is left beside the lock.
    if (entradas() != 1)
      std::abort();
  }
  // Held, the lock's own file went with it; not held, the file found stays.
  if (entradas() != (obtida ? 0 : 1))
    std::abort();
  unlink(trava.c_str());
  return 0;
}
