#include "RegistroTrava.h"

#include "GravacaoConjunto.h"
#include "IdentidadeMembro.h"
#include "NomesConjunto.h"
#include "Selo.h"
#include "removeSemEsperar.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first line of the lock file's record of the names a writer made.
const char MARCA_REGISTRO[] = "TARN-FEITOS 1";

} // namespace

// The set's lock, taken without waiting: its descriptor, or -1 with the refusal's text (-2:
// the lock file cannot be made here, errno set).
int RegistroTrava::pega(int pasta, const std::string& caminhoPasta, const std::string& nome, std::string* recusa)
{
  const std::string trava = NomesConjunto::trava(nome);
  const std::string caminhoTrava = GravacaoConjunto::junta(caminhoPasta, trava);
  for (int tentativa = 0; tentativa < 100; ++tentativa) {
    const int fd = ::openat(pasta, trava.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
      const int e = errno;
      const std::string estranho = NomesConjunto::descreve(pasta, trava);
      if (!estranho.empty()) {
        *recusa = caminhoTrava + "\n\nNo lugar da trava do conjunto ha um(a) " + estranho +
                  ", que esta gravacao nao reconhece como seu: foi deixado(a) como esta, e a gravacao recusada." +
                  NomesConjunto::textoSistema(e);
        return -1;
      }
      if (e == EACCES || e == EPERM || e == EROFS || e == ENOENT) {
        errno = e;
        return -2;
      }
      *recusa = caminhoTrava + "\n\nA trava do conjunto nao pode ser aberta." + NomesConjunto::textoSistema(e);
      return -1;
    }
    struct stat s;
    if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != ::geteuid() || s.st_nlink != 1) {
      ::close(fd);
      *recusa = caminhoTrava + "\n\nEste arquivo de trava (" + NomesConjunto::descreve(pasta, trava) +
                ") nao e um arquivo comum deste usuario com um so nome: foi deixado como esta, e a gravacao "
                "recusada.";
      return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      ::close(fd);
      *recusa = GravacaoConjunto::junta(caminhoPasta, nome) +
                (e == EWOULDBLOCK ? "\n\nO arquivo esta sendo gravado por outro processo (trava " + caminhoTrava +
                                        "): uma segunda gravacao do mesmo arquivo e recusada."
                                  : "\n\nA trava do conjunto nao pode ser obtida." + NomesConjunto::textoSistema(e));
      return -1;
    }
    // The lock file may have been removed (by a holder letting go) between the open and the lock.
    struct stat n;
    if (::fstatat(pasta, trava.c_str(), &n, AT_SYMLINK_NOFOLLOW) == 0 && n.st_dev == s.st_dev && n.st_ino == s.st_ino)
      return fd;
    ::close(fd);
  }
  *recusa = caminhoTrava + "\n\nA trava do conjunto nao pode ser obtida.";
  return -1;
}

void RegistroTrava::solta(int pasta, const std::string& nome, int* fd)
{
  if (*fd < 0)
    return;
  // Removed while held: whoever opened it meanwhile finds another file at the name and tries again.
  ::unlinkat(pasta, NomesConjunto::trava(nome).c_str(), 0);
  ::close(*fd);
  *fd = -1;
}

// Lets the lock go, its file removed unless it holds a record of names made.
void RegistroTrava::deixa(int pasta, const std::string& nome, int* fd)
{
  struct stat s;
  if (*fd >= 0 && ::fstat(*fd, &s) == 0 && s.st_size > 0) {
    ::close(*fd);
    *fd = -1;
    return;
  }
  RegistroTrava::solta(pasta, nome, fd);
}

// A line of the record: the name made and the inode of the open file it names.
int RegistroTrava::registra(int trava, const char* tipo, const std::string& feito, int descritor)
{
  struct stat f, t;
  if (::fstat(descritor, &f) != 0 || ::fstat(trava, &t) != 0)
    return errno;
  std::string linha = std::string(tipo) + " " + std::to_string(f.st_ino) + " " + feito + "\n";
  if (t.st_size == 0)
    linha = std::string(MARCA_REGISTRO) + "\n" + linha;
  errno = 0;
  if (::pwrite(trava, linha.data(), linha.size(), t.st_size) != static_cast<ssize_t>(linha.size()))
    return errno != 0 ? errno : ENOSPC;
  return 0;
}


// The names an earlier writer recorded in the lock file (see registra): those still the file it
// made (the user's, one name, not held by a living writer, the inode recorded where inodes stay;
// a reserved name still empty) are removed; then the record is emptied. The caller holds the lock.
void RegistroTrava::limpa(int pasta, int trava)
{
  struct stat s;
  if (::fstat(trava, &s) != 0 || s.st_size <= 0 || s.st_size > NomesConjunto::MAIOR_LISTA)
    return;
  std::string texto;
  if (!IdentidadeMembro::leEm(trava, 0, static_cast<uint64_t>(s.st_size), &texto))
    return;
  const bool fixos = IdentidadeMembro::inodesFixos(pasta);
  size_t p = texto.find('\n');
  if (p == std::string::npos || texto.compare(0, p, MARCA_REGISTRO) != 0)
    return;
  for (++p; p < texto.size();) {
    size_t fim = texto.find('\n', p);
    if (fim == std::string::npos)
      break; // a line cut short by a power cut names nothing
    const std::string linha = texto.substr(p, fim - p);
    p = fim + 1;
    const size_t a = linha.find(' '), b = a == std::string::npos ? a : linha.find(' ', a + 1);
    if (b == std::string::npos)
      continue;
    const std::string tipo = linha.substr(0, a), nome = linha.substr(b + 1);
    const uint64_t inode = std::strtoull(linha.substr(a + 1, b - a - 1).c_str(), nullptr, 10);
    if ((tipo != "t" && tipo != "r") || !Selo::nomeSimples(nome))
      continue;
    const int fd = ::openat(pasta, nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
      continue;
    struct stat f, agora;
    const bool proprio = ::fstat(fd, &f) == 0 && S_ISREG(f.st_mode) && f.st_uid == ::geteuid() && f.st_nlink == 1 &&
                         (!fixos || static_cast<uint64_t>(f.st_ino) == inode) && (tipo == "t" || f.st_size == 0) &&
                         ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Still the file locked: removed with its blocks let go off the calling thread.
    if (proprio && ::fstatat(pasta, nome.c_str(), &agora, AT_SYMLINK_NOFOLLOW) == 0 && agora.st_ino == f.st_ino &&
        ::unlinkat(pasta, nome.c_str(), 0) == 0) {
      fechaSemEsperar(fd);
      continue;
    }
    ::close(fd);
  }
  (void)!::ftruncate(trava, 0);
}

std::string RegistroTrava::ocupado(const std::string& pasta, const std::string& nome)
{
  const int dir = NomesConjunto::abrePasta(pasta);
  if (dir < 0)
    return "";
  std::string texto;
  const std::string trava = NomesConjunto::trava(nome);
  const int fd = ::openat(dir, trava.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    texto = GravacaoConjunto::junta(pasta, nome) + "\n\nO arquivo esta sendo gravado por outro processo (trava " + GravacaoConjunto::junta(pasta, trava) +
            "): uma segunda gravacao do mesmo arquivo e recusada.";
  if (fd >= 0)
    ::close(fd);
  ::close(dir);
  return texto;
}
