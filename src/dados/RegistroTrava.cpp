#include "RegistroTrava.h"

#include "IdentidadeMembro.h"
#include "NomesConjunto.h"
#include "Selo.h"
#include "removeSemEsperar.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first line of the lock file's record of the names a writer made.
const char MARCA_REGISTRO[] = "TARN-FEITOS 1";

// A line of the record.
struct Feito {
  std::string tipo;
  uint64_t inode = 0;
  bool inodeConhecido = false;
  std::string nome;
  std::string linha;
};

// The lines of the record in the lock file (a line cut short by a power cut names nothing);
// false when it holds none.
bool leRegistro(int trava, std::vector<Feito>* feitos)
{
  struct stat s;
  if (::fstat(trava, &s) != 0 || s.st_size <= 0 || s.st_size > NomesConjunto::MAIOR_LISTA)
    return false;
  std::string texto;
  if (!IdentidadeMembro::leEm(trava, 0, static_cast<uint64_t>(s.st_size), &texto))
    return false;
  size_t p = texto.find('\n');
  if (p == std::string::npos || texto.compare(0, p, MARCA_REGISTRO) != 0)
    return false;
  for (++p; p < texto.size();) {
    const size_t fim = texto.find('\n', p);
    if (fim == std::string::npos)
      break;
    const std::string linha = texto.substr(p, fim - p);
    p = fim + 1;
    const size_t a = linha.find(' '), b = a == std::string::npos ? a : linha.find(' ', a + 1);
    if (b == std::string::npos)
      continue;
    Feito f;
    f.linha = linha;
    f.tipo = linha.substr(0, a);
    f.nome = linha.substr(b + 1);
    const std::string inode = linha.substr(a + 1, b - a - 1);
    f.inodeConhecido = !inode.empty() && inode.find_first_not_of("0123456789") == std::string::npos;
    f.inode = f.inodeConhecido ? std::strtoull(inode.c_str(), nullptr, 10) : 0;
    if ((f.tipo == "t" || f.tipo == "r") && Selo::nomeSimples(f.nome))
      feitos->push_back(f);
  }
  return true;
}

} // namespace

// The set's lock, taken without waiting: its descriptor, or -1 with the refusal's text (-2:
// the lock file cannot be made here, errno set).
int RegistroTrava::pega(int pasta, const std::string& caminhoPasta, const std::string& nome, std::string* recusa,
                        bool* novo)
{
  const std::string trava = NomesConjunto::trava(nome);
  const std::string caminhoTrava = NomesConjunto::junta(caminhoPasta, trava);
  for (int tentativa = 0; tentativa < 100; ++tentativa) {
    const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(pasta, trava.c_str(), flags | O_CREAT | O_EXCL, 0600);
    const bool feito = fd >= 0;
    if (fd < 0 && errno == EEXIST)
      fd = ::openat(pasta, trava.c_str(), flags);
    if (fd < 0 && errno == ENOENT && tentativa < 99)
      continue; // removed between the two opens
    if (novo != nullptr)
      *novo = feito;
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
      *recusa = NomesConjunto::junta(caminhoPasta, nome) +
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

int RegistroTrava::registra(int trava, const char* tipo, const std::string& feito, int descritor, bool noDisco)
{
  struct stat f, t;
  if ((descritor >= 0 && ::fstat(descritor, &f) != 0) || ::fstat(trava, &t) != 0)
    return errno;
  // Without the file yet, its inode is not known: the next taker then proves it by the rest.
  const std::string inode = descritor >= 0 ? std::to_string(f.st_ino) : "-";
  std::string linha = std::string(tipo) + " " + inode + " " + feito + "\n";
  if (t.st_size == 0)
    linha = std::string(MARCA_REGISTRO) + "\n" + linha;
  errno = 0;
  if (::pwrite(trava, linha.data(), linha.size(), t.st_size) != static_cast<ssize_t>(linha.size()))
    return errno != 0 ? errno : ENOSPC;
  if (noDisco && ::fdatasync(trava) != 0)
    return errno;
  return 0;
}

// The names an earlier writer recorded in the lock file (see registra): those still the file it
// made (the user's, one name, not held by a living writer, the inode recorded where inodes stay;
// a reserved name still empty) are removed; the lines to keep are returned. The caller holds the
// lock.
std::string RegistroTrava::limpa(int pasta, int trava, bool soReservas)
{
  std::vector<Feito> feitos;
  if (!leRegistro(trava, &feitos))
    return "";
  const bool fixos = IdentidadeMembro::inodesFixos(pasta);
  std::string ficam;
  for (const Feito& feito : feitos) {
    const std::string& tipo = feito.tipo;
    const std::string& nome = feito.nome;
    // A reading removes only reserved names (empty files): temporaries wait for the next writer.
    if (soReservas && tipo == "t") {
      ficam += feito.linha + "\n";
      continue;
    }
    const int fd = ::openat(pasta, nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
      continue;
    struct stat f, agora;
    // Where inodes stay, a name recorded before its file was made ("-") proves nothing alone.
    const bool proprio = ::fstat(fd, &f) == 0 && S_ISREG(f.st_mode) && f.st_uid == ::geteuid() && f.st_nlink == 1 &&
                         (!fixos || (feito.inodeConhecido && static_cast<uint64_t>(f.st_ino) == feito.inode)) &&
                         (tipo == "t" || f.st_size == 0) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Still the file locked: removed with its blocks let go off the calling thread.
    if (proprio && ::fstatat(pasta, nome.c_str(), &agora, AT_SYMLINK_NOFOLLOW) == 0 && agora.st_ino == f.st_ino &&
        ::unlinkat(pasta, nome.c_str(), 0) == 0) {
      fechaSemEsperar(fd);
      continue;
    }
    ::close(fd);
    // A name reserved and not proven the writer's stays recorded: a reading keeps refusing it.
    if (tipo == "r")
      ficam += feito.linha + "\n";
  }
  return ficam;
}

std::string RegistroTrava::reservasFora(int trava, const std::vector<std::string>& postos)
{
  std::vector<Feito> feitos;
  std::string ficam;
  if (leRegistro(trava, &feitos))
    for (const Feito& f : feitos)
      if (f.tipo == "r" && std::find(postos.begin(), postos.end(), f.nome) == postos.end())
        ficam += f.linha + "\n";
  return ficam;
}

bool RegistroTrava::renova(int pasta, const std::string& caminhoPasta, const std::string& nome, int* fd,
                           const std::string& ficam, std::string* recusa)
{
  // Removed while held: whoever opened the old file meanwhile finds the new one at the name.
  RegistroTrava::solta(pasta, nome, fd);
  const std::string caminhoTrava = NomesConjunto::junta(caminhoPasta, NomesConjunto::trava(nome));
  for (int tentativa = 0; tentativa < 10; ++tentativa) {
    bool novo = false;
    int novoFd = RegistroTrava::pega(pasta, caminhoPasta, nome, recusa, &novo);
    if (novoFd == -2) {
      *recusa = caminhoTrava + "\n\nA trava do conjunto nao pode ser refeita." + NomesConjunto::textoSistema(errno);
      return false;
    }
    if (novoFd < 0)
      return false;
    if (!novo) {
      // A file another process made at the name and let go: not one this lock may write.
      RegistroTrava::solta(pasta, nome, &novoFd);
      continue;
    }
    *fd = novoFd;
    if (ficam.empty())
      return true;
    const std::string registro = std::string(MARCA_REGISTRO) + "\n" + ficam;
    errno = 0;
    if (::pwrite(*fd, registro.data(), registro.size(), 0) == static_cast<ssize_t>(registro.size()) &&
        ::fdatasync(*fd) == 0)
      return true;
    *recusa = caminhoTrava + "\n\nO registro da trava do conjunto nao pode ser gravado." +
              NomesConjunto::textoSistema(errno != 0 ? errno : ENOSPC);
    RegistroTrava::solta(pasta, nome, fd);
    return false;
  }
  *recusa = caminhoTrava + "\n\nA trava do conjunto nao pode ser refeita.";
  return false;
}

std::vector<std::string> RegistroTrava::reservados(int pasta, const std::string& nome)
{
  std::vector<std::string> r;
  const int fd = ::openat(pasta, NomesConjunto::trava(nome).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return r;
  struct stat s;
  std::vector<Feito> feitos;
  if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && s.st_uid == ::geteuid() && s.st_nlink == 1 &&
      leRegistro(fd, &feitos))
    for (const Feito& f : feitos) {
      struct stat n;
      if (f.tipo == "r" && ::fstatat(pasta, f.nome.c_str(), &n, AT_SYMLINK_NOFOLLOW) == 0 &&
          std::find(r.begin(), r.end(), f.nome) == r.end())
        r.push_back(f.nome);
    }
  ::close(fd);
  return r;
}

std::string RegistroTrava::ocupado(const std::string& pasta, const std::string& nome)
{
  const int dir = NomesConjunto::abrePasta(pasta);
  if (dir < 0)
    return "";
  const std::string texto = ocupado(dir, pasta, nome);
  ::close(dir);
  return texto;
}

std::string RegistroTrava::ocupado(int dir, const std::string& pasta, const std::string& nome)
{
  std::string texto;
  const std::string trava = NomesConjunto::trava(nome);
  const int fd = ::openat(dir, trava.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    texto = NomesConjunto::junta(pasta, nome) + "\n\nO arquivo esta sendo gravado por outro processo (trava " + NomesConjunto::junta(pasta, trava) +
            "): uma segunda gravacao do mesmo arquivo e recusada.";
  if (fd >= 0)
    ::close(fd);
  return texto;
}
