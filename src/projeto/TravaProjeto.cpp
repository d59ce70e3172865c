#include "TravaProjeto.h"

#include "NomesConjunto.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char* const TravaProjeto::ARQUIVO = ".projeto.trava";

namespace {

// Who a lock file names: its text, "maquina = ...\nprocesso = N\ninicio = T\nsistema = B\n" (the
// first two lines are those of earlier versions, which read them alone).
struct Dono {
  std::string maquina;
  long processo = 0;
  unsigned long long inicio = 0; // the process's start, in clock ticks since the boot (0: not said)
  std::string sistema;           // the boot's id ("": not said)
};

std::string estaMaquina()
{
  char maquina[HOST_NAME_MAX + 1] = "";
  if (gethostname(maquina, sizeof maquina) != 0)
    maquina[0] = '\0';
  maquina[sizeof maquina - 1] = '\0';
  return maquina;
}

std::string esteSistema()
{
  char id[64] = "";
  FILE* f = std::fopen("/proc/sys/kernel/random/boot_id", "re");
  if (f == nullptr)
    return "";
  if (std::fscanf(f, "%63s", id) != 1)
    id[0] = '\0';
  std::fclose(f);
  return id;
}

// The 22nd field of /proc/<qual>/stat (the start), and its first (the process's number as that
// /proc counts it); false when it cannot be read.
bool leInicio(const std::string& qual, unsigned long long* inicio, long* numero)
{
  FILE* f = std::fopen(("/proc/" + qual + "/stat").c_str(), "re");
  if (f == nullptr)
    return false;
  char texto[1024];
  const size_t n = std::fread(texto, 1, sizeof texto - 1, f);
  std::fclose(f);
  texto[n] = '\0';
  // The name, in parentheses, may hold spaces and parentheses: the fields go on after the last.
  const char* fim = std::strrchr(texto, ')');
  if (fim == nullptr || std::sscanf(texto, "%ld", numero) != 1)
    return false;
  int campo = 3;
  for (const char* c = fim + 2; *c != '\0'; ++c) {
    if (campo == 22)
      return std::sscanf(c, "%llu", inicio) == 1;
    if (*c == ' ')
      ++campo;
  }
  return false;
}

// Whether this /proc is of this process's own numbering (not so in a process namespace whose
// /proc was not mounted again): only then does it tell of another process by its number.
bool procDestesNumeros()
{
  unsigned long long inicio = 0;
  long numero = 0;
  return leInicio("self", &inicio, &numero) && numero == static_cast<long>(getpid());
}

Dono esteDono()
{
  Dono d;
  d.maquina = estaMaquina();
  d.processo = static_cast<long>(getpid());
  long numero = 0;
  if (!procDestesNumeros() || !leInicio("self", &d.inicio, &numero))
    d.inicio = 0;
  d.sistema = esteSistema();
  return d;
}

std::string texto(const Dono& d)
{
  return "maquina = " + d.maquina + "\nprocesso = " + std::to_string(d.processo) + "\ninicio = " +
         std::to_string(d.inicio) + "\nsistema = " + d.sistema + "\n";
}

// The holder a lock file's text names; false when it names none (empty, cut short, not ours).
bool interpreta(const std::string& t, Dono* d)
{
  char maquina[HOST_NAME_MAX + 1] = "", sistema[64] = "";
  long processo = 0;
  unsigned long long inicio = 0;
  if (std::sscanf(t.c_str(), "maquina = %64[^\n]\nprocesso = %ld", maquina, &processo) != 2 || processo <= 0)
    return false;
  const size_t i = t.find("\ninicio = ");
  if (i != std::string::npos && std::sscanf(t.c_str() + i, "\ninicio = %llu", &inicio) != 1)
    inicio = 0;
  const size_t s = t.find("\nsistema = ");
  if (s != std::string::npos && std::sscanf(t.c_str() + s, "\nsistema = %63[^\n]", sistema) != 1)
    sistema[0] = '\0';
  d->maquina = maquina;
  d->processo = processo;
  d->inicio = inicio;
  d->sistema = sistema;
  return true;
}

std::string leTexto(int descritor)
{
  char t[512];
  ssize_t n;
  do
    n = pread(descritor, t, sizeof t - 1, 0);
  while (n < 0 && errno == EINTR);
  return n > 0 ? std::string(t, static_cast<size_t>(n)) : std::string();
}

// Whether the holder may still be at work: another machine's always (nothing here tells); this
// machine's while its process lives and is the one that wrote (same start, same boot).
bool vivo(const Dono& d)
{
  if (d.maquina != estaMaquina())
    return true;
  const std::string sistema = esteSistema();
  if (!d.sistema.empty() && !sistema.empty() && d.sistema != sistema)
    return false;
  if (kill(static_cast<pid_t>(d.processo), 0) != 0 && errno == ESRCH)
    return false;
  if (d.inicio == 0 || !procDestesNumeros())
    return true;
  unsigned long long inicio = 0;
  long numero = 0;
  if (!leInicio(std::to_string(d.processo), &inicio, &numero))
    return true;
  return inicio == d.inicio;
}

bool mesmoArquivo(int descritor, int pasta, const char* nome)
{
  struct stat aberto, atual;
  return fstat(descritor, &aberto) == 0 && fstatat(pasta, nome, &atual, AT_SYMLINK_NOFOLLOW) == 0 &&
         aberto.st_dev == atual.st_dev && aberto.st_ino == atual.st_ino;
}

int travaJa(int descritor)
{
  int r;
  while ((r = flock(descritor, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  return r;
}

} // namespace

TravaProjeto::TravaProjeto(const std::string& pasta)
{
  // The folder is held from here: the lock, the project's saves and the lock's removal go to
  // the folder opened now, whatever is put at its path later.
  pastaPresa = NomesConjunto::abrePasta(pasta);
  if (pastaPresa < 0)
    return;
  const std::string meu = texto(esteDono());
  std::random_device aleatorio;
  for (int tentativa = 0; tentativa < 20; ++tentativa) {
    // The file made whole under a name of its own (flocked, its holder written), then linked at
    // the lock's name: the name never shows a file without its holder.
    const std::string nomeTemporario =
        std::string(ARQUIVO) + "." + std::to_string(getpid()) + "-" + std::to_string(aleatorio());
    int temporaria = openat(pastaPresa, nomeTemporario.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    struct Temporaria {
      int pasta;
      const std::string& nome;
      int& fd;
      ~Temporaria()
      {
        if (fd >= 0) {
          unlinkat(pasta, nome.c_str(), 0);
          close(fd);
        }
      }
    } largaTemporaria{pastaPresa, nomeTemporario, temporaria};
    if (temporaria >= 0 && (travaJa(temporaria) != 0 || pwrite(temporaria, meu.data(), meu.size(), 0) !=
                                                             static_cast<ssize_t>(meu.size()))) {
      unlinkat(pastaPresa, nomeTemporario.c_str(), 0);
      close(temporaria);
      temporaria = -1;
    }
    if (temporaria >= 0 && tomaNome(temporaria, nomeTemporario, false)) {
      temporaria = -1;
      return;
    }
    // The name is taken (or this folder cannot be written: another user's, a read-only disk):
    // the file there tells whether its holder may still be at work.
    // Never waiting at the open: a FIFO put at the name would hold the open (or the read of its
    // holder) until somebody writes into it.
    int fd = openat(pastaPresa, ARQUIVO, O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
      // Another user's lock file, or a read-only disk: a lock still needs only reading.
      fd = openat(pastaPresa, ARQUIVO, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat visto;
    if (fd >= 0 && (fstat(fd, &visto) != 0 || !S_ISREG(visto.st_mode))) {
      // Not a lock file: something else at the name, as a folder there is.
      close(fd);
      return;
    }
    if (fd < 0) {
      // Removed since the link was tried: tried again. Without a lock file and without a way to
      // make one (a folder this user cannot write), or with something else at the name, nothing
      // is held.
      if (errno == ENOENT && temporaria >= 0)
        continue;
      return;
    }
    const bool livre = travaJa(fd) == 0;
    Dono outro;
    if (!livre || (interpreta(leTexto(fd), &outro) && vivo(outro))) {
      // A holder at work (here, or through another mount or machine, which the flock does not
      // reach): its file stays as it is.
      estado = OCUPADA;
      dono = leDono(fd);
      close(fd);
      return;
    }
    if (!mesmoArquivo(fd, pastaPresa, ARQUIVO)) {
      // Replaced since it was opened: looked at again.
      close(fd);
      continue;
    }
    // A stale file (its holder gone, or naming none): ours takes its place where this folder
    // lets it; otherwise its flock, now ours, is the lock, and the file stays another's.
    if (temporaria >= 0 && tomaNome(temporaria, nomeTemporario, true)) {
      temporaria = -1;
      close(fd);
      return;
    }
    if (temporaria >= 0 && !mesmoArquivo(fd, pastaPresa, ARQUIVO)) {
      // Another program replaced it first: its file is looked at again.
      close(fd);
      continue;
    }
    descritor = fd;
    estado = OBTIDA;
    return;
  }
}

bool TravaProjeto::tomaNome(int temporaria, const std::string& nomeTemporario, bool substitui)
{
  int r;
  if (!substitui) {
    // A link fails when the name is taken, on every file system and across mounts and machines.
    r = linkat(pastaPresa, nomeTemporario.c_str(), pastaPresa, ARQUIVO, 0);
    if (r != 0 && errno != EEXIST)
      // A file system without links: a rename that never replaces.
      r = renameat2(pastaPresa, nomeTemporario.c_str(), pastaPresa, ARQUIVO, RENAME_NOREPLACE);
  } else {
    r = renameat(pastaPresa, nomeTemporario.c_str(), pastaPresa, ARQUIVO);
  }
  // Another program may have replaced a stale file too: the name is ours only while it leads
  // to this file.
  if (r != 0 || !mesmoArquivo(temporaria, pastaPresa, ARQUIVO))
    return false;
  unlinkat(pastaPresa, nomeTemporario.c_str(), 0);
  descritor = temporaria;
  estado = OBTIDA;
  feita = true;
  return true;
}

TravaProjeto::~TravaProjeto()
{
  if (descritor >= 0) {
    // Only this object's own file, still at the name and still naming this process: a file
    // another program put there since is its lock, not ours to remove. Removed while still held:
    // whoever opened this file meanwhile finds it gone and opens anew.
    Dono escrito;
    if (feita && mesmoArquivo(descritor, pastaPresa, ARQUIVO) && interpreta(leTexto(descritor), &escrito) &&
        escrito.processo == static_cast<long>(getpid()) && escrito.maquina == estaMaquina())
      unlinkat(pastaPresa, ARQUIVO, 0);
    close(descritor);
  }
  if (pastaPresa >= 0)
    close(pastaPresa);
}

int TravaProjeto::getPasta() const { return pastaPresa; }

TravaProjeto::Estado TravaProjeto::getEstado() const { return estado; }

const std::string& TravaProjeto::getDono() const { return dono; }

std::string TravaProjeto::perdida() const
{
  if (estado != OBTIDA || mesmoArquivo(descritor, pastaPresa, ARQUIVO))
    return "";
  const int fd = openat(pastaPresa, ARQUIVO, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0)
    return std::string("o arquivo de trava ") + ARQUIVO + " foi removido da pasta";
  const std::string outro = leDono(fd);
  close(fd);
  return std::string("no lugar do arquivo de trava ") + ARQUIVO + " está o de outro programa (" +
         (outro.empty() ? std::string("máquina e processo desconhecidos") : outro) + ")";
}

std::string TravaProjeto::leDono(int descritor)
{
  Dono d;
  if (!interpreta(leTexto(descritor), &d))
    return "";
  std::string lido;
  for (const char c : d.maquina)
    lido += static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f ? c : '?';
  return "máquina " + lido + ", processo " + std::to_string(d.processo);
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
