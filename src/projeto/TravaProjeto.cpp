#include "TravaProjeto.h"

#include "NomesConjunto.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const TravaProjeto::ARQUIVO = ".projeto.trava";

TravaProjeto::TravaProjeto(const std::string& pasta)
{
  // The folder is held from here: the lock, the project's saves and the lock's removal go to
  // the folder opened now, whatever is put at its path later.
  pastaPresa = NomesConjunto::abrePasta(pasta);
  if (pastaPresa < 0)
    return;
  // The file a previous holder removes between our open and our lock is not the lock any more:
  // the name is opened again.
  for (int tentativa = 0; tentativa < 20; ++tentativa) {
    bool escrita = true;
    int fd = openat(pastaPresa, ARQUIVO, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
      // Another user's lock file, or a read-only disk: a lock still needs only reading.
      escrita = false;
      fd = openat(pastaPresa, ARQUIVO, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0)
      return;
    int r;
    while ((r = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
      if (errno == EWOULDBLOCK) {
        estado = OCUPADA;
        dono = leDono(fd);
      }
      close(fd);
      return;
    }
    struct stat aberto, atual;
    if (fstat(fd, &aberto) == 0 && fstatat(pastaPresa, ARQUIVO, &atual, AT_SYMLINK_NOFOLLOW) == 0 &&
        aberto.st_dev == atual.st_dev && aberto.st_ino == atual.st_ino) {
      descritor = fd;
      estado = OBTIDA;
      if (escrita)
        escreveDono();
      return;
    }
    close(fd);
  }
}

TravaProjeto::~TravaProjeto()
{
  if (descritor >= 0) {
    // Removed while still held: whoever opened this file meanwhile finds it gone and opens anew.
    unlinkat(pastaPresa, ARQUIVO, 0);
    close(descritor);
  }
  if (pastaPresa >= 0)
    close(pastaPresa);
}

int TravaProjeto::getPasta() const { return pastaPresa; }

TravaProjeto::Estado TravaProjeto::getEstado() const { return estado; }

const std::string& TravaProjeto::getDono() const { return dono; }

void TravaProjeto::escreveDono()
{
  char maquina[HOST_NAME_MAX + 1] = "";
  if (gethostname(maquina, sizeof maquina) != 0)
    maquina[0] = '\0';
  maquina[sizeof maquina - 1] = '\0';
  char texto[HOST_NAME_MAX + 64];
  const int n = std::snprintf(texto, sizeof texto, "maquina = %s\nprocesso = %ld\n", maquina,
                              static_cast<long>(getpid()));
  // Only for the message of another copy: the lock itself is the flock.
  if (ftruncate(descritor, 0) == 0 && n > 0)
    (void)!pwrite(descritor, texto, static_cast<size_t>(n), 0);
}

std::string TravaProjeto::leDono(int descritor)
{
  char texto[512];
  const ssize_t n = pread(descritor, texto, sizeof texto - 1, 0);
  if (n <= 0)
    return "";
  texto[n] = '\0';
  char maquina[HOST_NAME_MAX + 1] = "";
  long processo = 0;
  if (std::sscanf(texto, "maquina = %64[^\n]\nprocesso = %ld", maquina, &processo) != 2 || processo <= 0)
    return "";
  std::string lido;
  for (const char* c = maquina; *c != '\0'; ++c)
    lido += static_cast<unsigned char>(*c) >= 0x20 && static_cast<unsigned char>(*c) < 0x7f ? *c : '?';
  return "máquina " + lido + ", processo " + std::to_string(processo);
}

int TravaProjeto::travaPasta(const std::string& pasta, bool exclusiva, int pastaPresa)
{
  // An open of its own (a flock belongs to the open, not to the descriptor).
  int fd = pastaPresa >= 0 ? openat(pastaPresa, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                           : open(pasta.empty() ? "." : pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return -1;
  int r;
  while ((r = flock(fd, exclusiva ? LOCK_EX : LOCK_SH)) != 0 && errno == EINTR) {
  }
  if (r != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void TravaProjeto::liberaPasta(int descritor)
{
  if (descritor >= 0)
    close(descritor);
}
