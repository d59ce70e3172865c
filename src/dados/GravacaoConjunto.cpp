#include "GravacaoConjunto.h"

#include "AtributosDoAntigo.h"
#include "EntradaConjunto.h"
#include "ExcecaoAbrirArquivoGravacao.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"
#include "IdentidadeMembro.h"
#include "ListaConjunto.h"
#include "NomesConjunto.h"
#include "RecuperacaoConjunto.h"
#include "RegistroTrava.h"
#include "Selo.h"
#include "removeSemEsperar.h"
#include "textoDono.h"

#include <algorithm>
#include <functional>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

namespace {

// A temporary read back by its name through a descriptor of its own, as the commit reads it: a
// file system's cache may show the descriptor that wrote it something else than what it stored
// (fusefat does). Its identity, and the writing descriptor's stat; 0, the system's error number,
// or EAGAIN when the name no longer holds the file written.
int releTemporario(int pasta, int descritor, const std::string& temporario, struct stat* escrito,
                   IdentidadeMembro* identidade)
{
  if (::fstat(descritor, escrito) != 0)
    return errno;
  const int e = IdentidadeMembro::doNome(pasta, temporario, identidade);
  if (e == 0 && (!identidade->existe || identidade->inode != static_cast<uint64_t>(escrito->st_ino)))
    return EAGAIN;
  return e;
}

// The temporaries whose descriptors a writer holds at once before it lets go of those written.
const size_t TEMPORARIOS_PRESOS = 16;
// The most files to remove a writer holds open from their record to their removal; any more are
// proven at their removal by their identity alone.
const size_t REMOVIDOS_PRESOS = 64;

bool memoriaLivreAbaixoDe(uint64_t bytes)
{
  struct sysinfo s {};
  if (::sysinfo(&s) != 0)
    return true;
  const uint64_t unidade = s.mem_unit > 0 ? s.mem_unit : 1;
  return static_cast<uint64_t>(s.freeram) * unidade < bytes;
}

// A new temporary in the folder: unnamed where the file system makes one (nothing is left
// behind whatever ends the process), named otherwise. Open for reading too: the commit reads its
// identity back.
int criaTemporario(int pasta, const std::string& membro, std::string* temporario,
                   const std::function<int(const std::string&)>& antesDoNome)
{
  temporario->clear();
  static const bool nomeavel = ::access("/proc/self/fd", X_OK) == 0;
  if (nomeavel) {
    const int fd = ::openat(pasta, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
      return fd;
  }
  for (int tentativa = 0; tentativa < 100; ++tentativa) {
    *temporario = membro.substr(0, NomesConjunto::PREFIXO_TEMPORARIO) + NomesConjunto::INICIO_TEMPORARIO + NomesConjunto::novaMarca();
    struct stat s;
    if (::fstatat(pasta, temporario->c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0)
      continue;
    const int erro = antesDoNome(*temporario);
    if (erro != 0) {
      temporario->clear();
      errno = erro;
      return -1;
    }
    const int fd = ::openat(pasta, temporario->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

// What keeps the folder from renaming over or removing the entry at the name, as far as the
// entry itself tells ("" when nothing does): a mount point (a file or folder mounted there), an
// immutable or append-only file. Found before the commit, so that a set is never left half put
// in place.
std::string insubstituivel(int pasta, const std::string& nome)
{
  struct statx s {};
  if (::statx(pasta, nome.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS, &s) != 0)
    return ""; // the rename's own error names it
  const uint64_t tem = s.stx_attributes & s.stx_attributes_mask;
  if (tem & STATX_ATTR_MOUNT_ROOT)
    return " (um ponto de montagem)";
  if (tem & STATX_ATTR_IMMUTABLE)
    return " (marcado(a) como imutavel)";
  if (tem & STATX_ATTR_APPEND)
    return " (marcado(a) para so receber acrescimos)";
  return "";
}

// Removes a name this writer reserved while it still holds what the reservation made (an empty
// regular file of the user's, with that one name): a file put at the name since (restored from a
// backup, written by another program) stays.
void soltaReserva(int pasta, const std::string& nome)
{
  const int fd = ::openat(pasta, nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return;
  struct stat s;
  if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && s.st_uid == ::geteuid() && s.st_nlink == 1 && s.st_size == 0 &&
      IdentidadeMembro::nomeDoArquivo(pasta, nome, fd))
    ::unlinkat(pasta, nome.c_str(), 0);
  ::close(fd);
}

} // namespace

GravacaoConjunto::GravacaoConjunto(const std::string& p, const std::string& n, Aceita a, Observador* o)
    : pasta(p), nome(n), aceita(std::move(a)), observador(o)
{
}

GravacaoConjunto::~GravacaoConjunto()
{
  abandona();
  if (pastaDada >= 0)
    ::close(pastaDada);
}

void GravacaoConjunto::usaPasta(int descritor)
{
  if (pastaDada >= 0)
    ::close(pastaDada);
  pastaDada = descritor >= 0 ? ::fcntl(descritor, F_DUPFD_CLOEXEC, 0) : -1;
}

int GravacaoConjunto::getDescritorPasta() const { return descritorPasta; }

bool GravacaoConjunto::isIniciado() const { return descritorTrava >= 0; }
const std::string& GravacaoConjunto::getPasta() const { return pasta; }
const std::string& GravacaoConjunto::getNome() const { return nome; }
std::string GravacaoConjunto::caminho(const std::string& membro) const { return junta(pasta, membro); }

std::string GravacaoConjunto::junta(const std::string& pasta, const std::string& nome)
{
  return NomesConjunto::junta(pasta, nome);
}

size_t GravacaoConjunto::tamanhoMaximoSufixo() { return sizeof NomesConjunto::INICIO_TEMPORARIO - 1 + NomesConjunto::DIGITOS_MARCA; }

void GravacaoConjunto::passo()
{
  ++passos;
  if (observador != nullptr)
    observador->aposPasso(passos);
}

// The refusal of a name the set cannot write, naming what is wrong with it.
static std::string textoNomeRecusado(const std::string& caminho, const std::string& nome)
{
  const std::string caractere = Selo::caractereQueNaoCabe(nome);
  if (!caractere.empty())
    return caminho + "\n\nO nome tem " + caractere +
           ", que a lista de gravacao do conjunto de arquivos nao pode guardar: escolha outro nome.";
  return caminho + "\n\nNome de conjunto de arquivos invalido" +
         (nome.size() > NAME_MAX ? ": tem mais de " + std::to_string(NAME_MAX) + " bytes." : ".");
}

void GravacaoConjunto::inicia()
{
  abandona();
  recusa.clear();
  aviso.clear();
  if (!Selo::nomeSimples(nome)) {
    recusa = textoNomeRecusado(junta(pasta, nome), nome);
    throw ExcecaoAbrirArquivoGravacao(recusa.c_str());
  }
  // Held from here to the last write: every operation below is relative to this descriptor.
  std::string ligacao;
  descritorPasta = pastaDada >= 0 ? ::fcntl(pastaDada, F_DUPFD_CLOEXEC, 0) : NomesConjunto::abrePasta(pasta, &ligacao);
  if (descritorPasta < 0) {
    const int e = errno;
    recusa = junta(pasta, nome) + (ligacao.empty() ? std::string() : "\n\n" + ligacao) + NomesConjunto::textoSistema(e);
    if (!ligacao.empty())
      throw ExcecaoAbrirArquivoGravacao(recusa.c_str());
    throw ExcecaoAbrirArquivoGravacao(junta(pasta, nome).c_str(), e);
  }
  Aceita todos = [this](const std::string& n) {
    return (aceita && aceita(n)) ||
           std::any_of(membros.begin(), membros.end(), [&](const Membro& m) { return m.nome == n; });
  };
  bool travaNova = false;
  const int trava = RegistroTrava::pega(descritorPasta, pasta, nome, &recusa, &travaNova);
  if (trava < 0) {
    const int e = errno;
    ::close(descritorPasta);
    descritorPasta = -1;
    if (trava == -2)
      recusa = junta(pasta, nome) + "\n\nA pasta " + (pasta.empty() ? "." : pasta) +
               " nao permite criar arquivos: o novo arquivo e escrito nela antes de tomar o lugar do antigo." +
               NomesConjunto::textoSistema(e);
    throw ExcecaoAbrirArquivoGravacao(recusa.c_str());
  }
  descritorTrava = trava;
  const std::vector<std::string> antigos = NomesConjunto::diariosAntigos(descritorPasta, todos);
  if (!antigos.empty())
    recusa = NomesConjunto::textoEstranho(pasta, nome, antigos[0], "diario de trocas de outra versao do programa");
  else
    recusa = RecuperacaoConjunto::conclui(descritorPasta, pasta, nome, todos, &descritorTrava, [this] { passo(); },
                                          &aviso);
  if (!recusa.empty()) {
    // A record of names made stays with the lock file: they may be what the list still needs.
    RegistroTrava::deixa(descritorPasta, nome, &descritorTrava);
    ::close(descritorPasta);
    descritorPasta = -1;
    throw ExcecaoAbrirArquivoGravacao(recusa.c_str());
  }
  const std::string ficam = RegistroTrava::limpa(descritorPasta, descritorTrava);
  // This writer's record goes into a lock file of its own making.
  if (!travaNova && !RegistroTrava::renova(descritorPasta, pasta, nome, &descritorTrava, ficam, &recusa)) {
    ::close(descritorPasta);
    descritorPasta = -1;
    throw ExcecaoAbrirArquivoGravacao(recusa.c_str());
  }
}

int GravacaoConjunto::registra(const char* tipo, const std::string& feito, int descritor, bool noDisco)
{
  return RegistroTrava::registra(descritorTrava, tipo, feito, descritor, noDisco);
}

FILE* GravacaoConjunto::abre(const std::string& membro)
{
  const std::string caminhoMembro = junta(pasta, membro);
  if (!isIniciado())
    inicia();
  if (!Selo::nomeSimples(membro))
    throw ExcecaoAbrirArquivoGravacao(textoNomeRecusado(caminhoMembro, membro).c_str());
  if (NomesConjunto::proprio(nome, membro))
    throw ExcecaoAbrirArquivoGravacao(caminhoMembro.c_str(), EINVAL);
  soltaEscritos();
  Membro m;
  m.nome = membro;
  // A named temporary is in the record, on the disk, before it exists.
  const int fd = criaTemporario(descritorPasta, membro, &m.temporario,
                                [this](const std::string& t) { return registra("t", t, -1, true); });
  if (fd < 0) {
    const int e = errno;
    if (e == EACCES || e == EPERM || e == EROFS)
      throw ExcecaoAbrirArquivoGravacao(
          (caminhoMembro + "\n\nA pasta " + (pasta.empty() ? "." : pasta) +
           " nao permite criar arquivos: o novo arquivo e escrito nela antes de tomar o lugar do antigo." +
           NomesConjunto::textoSistema(e))
              .c_str());
    throw ExcecaoAbrirArquivoGravacao(caminhoMembro.c_str(), e);
  }
  auto desfaz = [&](int e) {
    ::close(fd);
    if (m.descritor >= 0)
      ::close(m.descritor);
    if (!m.temporario.empty())
      ::unlinkat(descritorPasta, m.temporario.c_str(), 0);
    return e;
  };
  // This writer's own descriptor, locked: the temporary is in use while it is open.
  m.descritor = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (m.descritor < 0 || ::flock(m.descritor, LOCK_EX | LOCK_NB) != 0)
    throw ExcecaoAbrirArquivoGravacao(caminhoMembro.c_str(), desfaz(errno));
  // A named temporary is recorded as this writer's own before anything is written to it.
  if (!m.temporario.empty()) {
    const int e = registra("t", m.temporario, fd, false);
    if (e != 0)
      throw ExcecaoAbrirArquivoGravacao(caminhoMembro.c_str(), desfaz(e));
  }
  const int antigo = ::openat(descritorPasta, membro.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat existente;
  if (antigo >= 0 && ::fstat(antigo, &existente) == 0 && S_ISREG(existente.st_mode)) {
    const int e = AtributosDoAntigo::copia(fd, antigo, existente);
    if (e != 0) {
      ::close(antigo);
      desfaz(0);
      throw ExcecaoAbrirArquivoGravacao(
          (caminhoMembro + "\n\nO novo arquivo nao pode manter o dono (" + textoDono(existente.st_uid) +
           "), o grupo (gid " + std::to_string(existente.st_gid) +
           ") ou as permissoes do arquivo que substitui: a gravacao e recusada antes de comecar." + NomesConjunto::textoSistema(e))
              .c_str());
    }
    // The new file will need about as many pages as the old one holds in the cache. Where
    // free memory is short of that (twice over, for the input's pages too), the old file's go
    // now instead of while the run writes. With memory to spare they stay.
    if (memoriaLivreAbaixoDe(2 * static_cast<uint64_t>(existente.st_size))) {
      largaPaginasSemEsperar(antigo);
    } else {
      ::close(antigo);
    }
  } else if (antigo >= 0) {
    ::close(antigo);
  }
  m.doChamador = fd;
  presos.push_back(membros.size());
  membros.push_back(m);
  FILE* f = ::fdopen(fd, "w");
  if (f == nullptr) {
    const int e = errno;
    ::close(fd);
    throw ExcecaoAbrirArquivoGravacao(caminhoMembro.c_str(), e);
  }
  return f;
}

int GravacaoConjunto::nomeia(Membro& m)
{
  if (!m.temporario.empty())
    return 0;
  const std::string noProc = "/proc/self/fd/" + std::to_string(m.descritor);
  for (int tentativa = 0; tentativa < 100; ++tentativa) {
    const std::string t = m.nome.substr(0, NomesConjunto::PREFIXO_TEMPORARIO) + NomesConjunto::INICIO_TEMPORARIO + NomesConjunto::novaMarca();
    struct stat s;
    if (::fstatat(descritorPasta, t.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0)
      continue;
    // In the record, on the disk, before the name exists: a power cut never leaves a whole
    // member's temporary that no one knows as this writer's.
    const int e = registra("t", t, m.descritor, true);
    if (e != 0)
      return e;
    if (::linkat(AT_FDCWD, noProc.c_str(), descritorPasta, t.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      m.temporario = t;
      return 0;
    }
    if (errno != EEXIST)
      return errno;
  }
  return EEXIST;
}

// Keeps the descriptors this writer holds to a few: once TEMPORARIOS_PRESOS are held, every one
// whose stream the caller has closed is let go (solta); one still being written stays held.
void GravacaoConjunto::soltaEscritos()
{
  if (presos.size() < TEMPORARIOS_PRESOS)
    return;
  std::vector<size_t> ficam;
  for (size_t i : presos) {
    Membro& m = membros[i];
    // The caller's descriptor still the temporary: its stream is open.
    struct stat nosso, doChamador;
    const bool escrevendo = ::fstat(m.descritor, &nosso) != 0 || (::fstat(m.doChamador, &doChamador) == 0 &&
                                                                   doChamador.st_dev == nosso.st_dev &&
                                                                   doChamador.st_ino == nosso.st_ino);
    if (escrevendo) {
      ficam.push_back(i);
      continue;
    }
    const int e = solta(m);
    if (e != 0)
      falhaAntes(m.nome, e);
  }
  presos = ficam;
}

// Lets go of the descriptor of a temporary written and closed by the caller: the temporary is
// named (and recorded), its data synced, and what it is kept to know it again by its name.
// 0, or the system's error number (the descriptor then stays held).
int GravacaoConjunto::solta(Membro& m)
{
  int e = nomeia(m);
  if (e == 0 && ::fdatasync(m.descritor) != 0)
    e = errno;
  struct stat escrito;
  if (e == 0)
    e = releTemporario(descritorPasta, m.descritor, m.temporario, &escrito, &m.escrito);
  if (e != 0)
    return e;
  m.dispositivo = static_cast<uint64_t>(escrito.st_dev);
  ::close(m.descritor);
  m.descritor = -1;
  return 0;
}

// Whether the member's temporary is still, at its name, the file this writer wrote: the file of
// the descriptor held; once let go, a regular file (links not followed) of the same device and
// the same inode (where the file system keeps inode numbers), size and checksum.
bool GravacaoConjunto::ehOEscrito(const Membro& m) const
{
  if (m.temporario.empty())
    return false;
  if (m.descritor >= 0)
    return IdentidadeMembro::nomeDoArquivo(descritorPasta, m.temporario, m.descritor);
  const bool fixos = IdentidadeMembro::inodesFixos(descritorPasta);
  const int fd = ::openat(descritorPasta, m.temporario.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat s;
  IdentidadeMembro agora;
  bool escrito;
  if (fd >= 0) {
    escrito = ::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && IdentidadeMembro::de(fd, &agora) == 0;
    ::close(fd);
  } else {
    // A temporary the user may not read (it keeps an old file's permissions) was let go known
    // without its checksum: so it is known again.
    escrito = ::fstatat(descritorPasta, m.temporario.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(s.st_mode) &&
              IdentidadeMembro::doNome(descritorPasta, m.temporario, &agora) == 0;
  }
  return escrito && static_cast<uint64_t>(s.st_dev) == m.dispositivo && IdentidadeMembro::mesma(agora, m.escrito, fixos);
}

void GravacaoConjunto::falhaAntes(const std::string& arquivo, int erro)
{
  // Joined first: the name may be a member's, which largaMembros drops.
  const std::string caminhoArquivo = junta(pasta, arquivo);
  largaMembros(true);
  soltaTrava();
  throw ExcecaoGravarArquivo(caminhoArquivo.c_str(), erro);
}

void GravacaoConjunto::falhaDepois(const std::string& texto)
{
  // The list stays for the next taker, with the temporaries it names.
  for (Membro& n : membros) {
    ::close(n.descritor);
    n.descritor = -1;
  }
  membros.clear();
  presos.clear();
  reservados.clear();
  // The record stays too: the lock file is closed, not removed.
  if (descritorTrava >= 0)
    ::close(descritorTrava);
  descritorTrava = -1;
  if (descritorPasta >= 0)
    ::close(descritorPasta);
  descritorPasta = -1;
  throw ExcecaoGravarArquivo(texto.c_str());
}

// The old names asked to go that are still there, are not members, and are plain names other
// than the set's own files.
std::vector<std::string> GravacaoConjunto::obsoletosDe(const std::vector<std::string>& pedidos) const
{
  std::vector<std::string> obsoletos;
  for (const std::string& o : pedidos) {
    const bool membro = std::any_of(membros.begin(), membros.end(), [&](const Membro& m) { return m.nome == o; });
    struct stat s;
    if (!membro && Selo::nomeSimples(o) && !NomesConjunto::proprio(nome, o) &&
        std::find(obsoletos.begin(), obsoletos.end(), o) == obsoletos.end() &&
        ::fstatat(descritorPasta, o.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0)
      obsoletos.push_back(o);
  }
  return obsoletos;
}

// Whether old files go: then the new data must be on the disk before they do.
bool GravacaoConjunto::substituiAlgum(const std::vector<std::string>& obsoletos) const
{
  return !obsoletos.empty() || std::any_of(membros.begin(), membros.end(), [&](const Membro& m) {
           struct stat s;
           return ::fstatat(descritorPasta, m.nome.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0;
         });
}

// Every temporary named, synced where old files go, and known by its identity; every name the
// commit will replace or remove, known by what it holds now.
std::vector<EntradaConjunto> GravacaoConjunto::preparaEntradas(const std::vector<std::string>& obsoletos, bool substitui)
{
  std::vector<EntradaConjunto> entradas;
  for (Membro& m : membros) {
    int e = nomeia(m);
    EntradaConjunto entrada;
    if (m.descritor < 0) {
      // Let go once written (solta): already named, synced and read back; its name is looked at
      // again before the commit.
      entrada.nova = m.escrito;
    } else {
      // Written by the kernel's write-back at its pace until now; the old file stays until this ends.
      if (e == 0 && substitui && ::fdatasync(m.descritor) != 0)
        e = errno;
      struct stat escrito;
      if (e == 0)
        e = releTemporario(descritorPasta, m.descritor, m.temporario, &escrito, &entrada.nova);
    }
    if (e == 0)
      e = IdentidadeMembro::doNome(descritorPasta, m.nome, &entrada.antiga);
    if (e != 0)
      falhaAntes(m.nome, e);
    entrada.temporario = m.temporario;
    entrada.membro = m.nome;
    entradas.push_back(entrada);
  }
  for (const std::string& o : obsoletos) {
    EntradaConjunto entrada;
    entrada.membro = o;
    // A regular file to remove is recorded through a descriptor held until its removal.
    const bool prende = entradas.size() - membros.size() < REMOVIDOS_PRESOS;
    const int fd =
        prende ? ::openat(descritorPasta, o.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
    struct stat s;
    if (fd >= 0 && ::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && IdentidadeMembro::de(fd, &entrada.antiga) == 0) {
      entrada.presa = fd;
    } else {
      if (fd >= 0)
        ::close(fd);
      const int e = IdentidadeMembro::doNome(descritorPasta, o, &entrada.antiga);
      if (e != 0) {
        for (const EntradaConjunto& f : entradas)
          fechaSemEsperar(f.presa);
        falhaAntes(o, e);
      }
    }
    entradas.push_back(entrada);
  }
  return entradas;
}

// An empty file of the user's made at the member's name, in the record on the disk before the
// name exists: made unnamed and then linked in where the file system allows it (the record knows
// its inode), else created after its name alone was recorded. 0 with its descriptor, or the
// system's error number (EEXIST: the name is taken).
int GravacaoConjunto::reserva(const std::string& membro, int* fd)
{
  *fd = -1;
  static const bool nomeavel = ::access("/proc/self/fd", X_OK) == 0;
  const int semNome = nomeavel ? ::openat(descritorPasta, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
  if (semNome >= 0) {
    int erro = registra("r", membro, semNome, true);
    const std::string noProc = "/proc/self/fd/" + std::to_string(semNome);
    if (erro == 0 && ::linkat(AT_FDCWD, noProc.c_str(), descritorPasta, membro.c_str(), AT_SYMLINK_FOLLOW) != 0)
      erro = errno;
    if (erro != 0) {
      ::close(semNome);
      return erro;
    }
    *fd = semNome;
    return 0;
  }
  int erro = registra("r", membro, -1, true);
  if (erro != 0)
    return erro;
  *fd = ::openat(descritorPasta, membro.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (*fd < 0)
    return errno;
  erro = registra("r", membro, *fd, false);
  if (erro != 0) {
    ::close(*fd);
    *fd = -1;
    ::unlinkat(descritorPasta, membro.c_str(), 0);
  }
  return erro;
}

// Before the commit, every name it renames over or removes is made sure: a name that does not
// exist is reserved with an empty file of the user's (so that no one takes it before the
// renames), and one held by a file the folder would not let this user replace or remove (another
// user's, in a folder with the sticky bit; a folder; a mount point; an immutable file) is
// refused, named with its owner.
void GravacaoConjunto::reservaNomes(std::vector<EntradaConjunto>& entradas)
{
  struct stat p;
  if (::fstat(descritorPasta, &p) != 0)
    falhaAntes(nome, errno);
  const uid_t usuario = ::geteuid();
  for (EntradaConjunto& e : entradas) {
    struct stat s;
    if (::fstatat(descritorPasta, e.membro.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0) {
      const bool alheio = (p.st_mode & S_ISVTX) != 0 && usuario != 0 && s.st_uid != usuario && p.st_uid != usuario;
      const std::string impedimento = insubstituivel(descritorPasta, e.membro);
      if (alheio || S_ISDIR(s.st_mode) || !impedimento.empty()) {
        const std::string texto = junta(pasta, e.membro) + "\n\nEste nome do conjunto e ocupado por um(a) " +
                                  NomesConjunto::descreve(descritorPasta, e.membro) + impedimento +
                                  ", que esta gravacao nao pode substituir: nada foi alterado, e os novos "
                                  "arquivos foram descartados.";
        largaMembros(true);
        soltaTrava();
        throw ExcecaoGravarArquivo(texto.c_str());
      }
      continue;
    }
    if (e.temporario.empty())
      continue;
    int fd = -1;
    const int erro = reserva(e.membro, &fd);
    if (erro != 0) {
      const std::string estranho = erro == EEXIST ? NomesConjunto::descreve(descritorPasta, e.membro) : "";
      if (estranho.empty())
        falhaAntes(e.membro, erro);
      const std::string texto = junta(pasta, e.membro) + "\n\nEste nome do conjunto foi tomado durante a gravacao por um(a) " +
                                estranho + ": nada foi alterado, e os novos arquivos foram descartados.";
      largaMembros(true);
      soltaTrava();
      throw ExcecaoGravarArquivo(texto.c_str());
    }
    reservados.push_back(e.membro);
    const int erroIdentidade = IdentidadeMembro::de(fd, &e.antiga);
    ::close(fd);
    if (erroIdentidade != 0)
      falhaAntes(e.membro, erroIdentidade);
    passo();
  }
}

// The commit: the list written, synced where old files go, and renamed in; then the folder
// synced, so that the list is there after a power cut before any old file goes.
void GravacaoConjunto::escreveLista(const std::vector<EntradaConjunto>& entradas, bool substitui)
{
  listaUsada = NomesConjunto::lista(nome);
  const std::string& lista = listaUsada;
  std::string temporarioLista;
  const int fd = criaTemporario(descritorPasta, lista, &temporarioLista,
                                [this](const std::string& t) { return registra("t", t, -1, true); });
  int erro = fd < 0 ? errno : 0;
  Membro l;
  l.nome = lista;
  l.descritor = fd;
  l.temporario = temporarioLista;
  // Always named: the list is put in place by a rename, which replaces nothing.
  if (erro == 0 && temporarioLista.empty())
    erro = nomeia(l);
  else if (erro == 0)
    erro = registra("t", temporarioLista, fd, false);
  temporarioLista = l.temporario;
  if (erro == 0)
    passo();
  const std::string texto = ListaConjunto::texto(entradas);
  if (erro == 0 && ::write(fd, texto.data(), texto.size()) != static_cast<ssize_t>(texto.size()))
    erro = errno != 0 ? errno : EIO;
  if (erro == 0 && substitui && ::fdatasync(fd) != 0)
    erro = errno;
  if (erro == 0)
    passo();
  // Every temporary's name must still hold the file written (not a file put at it since), and
  // the list takes a free name only: whatever stands at one of them is refused before the
  // commit, named, and left there.
  std::string ocupante;
  auto confere = [&](const std::string& temporario, bool escrito, const std::string& deQue) {
    if (!ocupante.empty() || escrito)
      return;
    const std::string ha = NomesConjunto::descreve(descritorPasta, temporario);
    ocupante = junta(pasta, temporario) + "\n\nNo nome do temporario " + deQue + " ha " +
               (ha.empty() ? std::string("nada") : "um(a) " + ha) + ", e nao o arquivo escrito";
  };
  if (erro == 0) {
    confere(temporarioLista, IdentidadeMembro::nomeDoArquivo(descritorPasta, temporarioLista, fd), "da lista do conjunto");
    for (const Membro& m : membros)
      confere(m.temporario, ehOEscrito(m), "de " + m.nome);
  }
  const bool listaPropria = !temporarioLista.empty() && IdentidadeMembro::nomeDoArquivo(descritorPasta, temporarioLista, fd);
  if (fd >= 0)
    ::close(fd);
  // The list takes a free name only (a rename that replaces nothing).
  auto poe = [&](const std::string& nomeLista) {
    if (::renameat2(descritorPasta, temporarioLista.c_str(), descritorPasta, nomeLista.c_str(), RENAME_NOREPLACE) == 0)
      return 0;
    const int e = errno;
    if (e != EINVAL && e != ENOSYS)
      return e;
    // A file system that cannot refuse a name at the rename: looked at just before.
    struct stat s;
    if (::fstatat(descritorPasta, nomeLista.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0)
      return EEXIST;
    return ::renameat(descritorPasta, temporarioLista.c_str(), descritorPasta, nomeLista.c_str()) == 0 ? 0 : errno;
  };
  if (erro == 0 && ocupante.empty()) {
    erro = poe(lista);
    // Another user's file that can record no change of this user's files holds the list's name:
    // left as it is, and the list takes the user's own name.
    if (erro == EEXIST && ListaConjunto::alheiaInofensiva(descritorPasta, pasta, nome, lista, nullptr, nullptr)) {
      listaUsada = NomesConjunto::listaDoUsuario(nome);
      erro = poe(lista);
    }
    if (erro == EEXIST)
      ocupante = junta(pasta, lista) + "\n\nNo nome da lista do conjunto ha um(a) " + NomesConjunto::descreve(descritorPasta, lista) +
                 ", posto(a) durante a gravacao";
  }
  if (!ocupante.empty()) {
    if (listaPropria)
      ::unlinkat(descritorPasta, temporarioLista.c_str(), 0);
    for (const std::string& r : reservados)
      soltaReserva(descritorPasta, r);
    reservados.clear();
    const std::string texto = ocupante + ": nada foi alterado, e os novos arquivos foram descartados.";
    largaMembros(true);
    soltaTrava();
    throw ExcecaoGravarArquivo(texto.c_str());
  }
  if (erro != 0) {
    if (listaPropria)
      ::unlinkat(descritorPasta, temporarioLista.c_str(), 0);
    for (const std::string& r : reservados)
      soltaReserva(descritorPasta, r);
    reservados.clear();
    falhaAntes(lista, erro);
  }
  // The commit: from here on the set is finished forward, by this writer or the next taker.
  erro = substitui ? Selo::sincronizaPasta(descritorPasta) : 0;
  if (erro != 0)
    falhaDepois(ExcecaoGravarArquivo(junta(pasta, lista).c_str(), erro).getMensagem() +
                std::string("\n\nA substituicao foi registrada nesta lista, que fica: a proxima leitura ou gravacao a "
                            "conclui."));
  passo();
}

// Every temporary renamed over its member, then the old names removed, the folder synced.
void GravacaoConjunto::poeNoLugar(const std::vector<EntradaConjunto>& entradas, bool comLista, bool substitui)
{
  const std::string lista = listaUsada;
  for (Membro& m : membros) {
    // The temporary's name must still be the file this writer wrote (not one put there since).
    const bool proprio = ehOEscrito(m);
    // Held open, the old file's blocks are let go off the calling thread.
    const int antigo = proprio ? ::openat(descritorPasta, m.nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
    if (!proprio || ::renameat(descritorPasta, m.temporario.c_str(), descritorPasta, m.nome.c_str()) != 0) {
      const int e = proprio ? errno : ESTALE;
      if (antigo >= 0)
        ::close(antigo);
      if (!comLista)
        falhaAntes(m.nome, e);
      // Only the temporaries that still hold what was written are new files.
      std::string novos;
      for (const Membro& n : membros)
        if (!n.temporario.empty() && (&n != &m || proprio))
          novos += "\n  " + junta(pasta, n.temporario) + " (o novo " + n.nome + ")";
      if (!proprio) {
        // Another file was put at the temporary's name after the commit, or the file written
        // was taken from it: that file is no new member, and the member keeps what it had.
        const std::string ha = NomesConjunto::descreve(descritorPasta, m.temporario);
        falhaDepois(junta(pasta, m.temporario) + "\n\nNo nome do temporario de " + m.nome +
                    (ha.empty() ? std::string(" nao ha mais nada")
                                : " ha um(a) " + ha + ", posto(a) depois que a substituicao foi registrada, e nao o "
                                                      "arquivo escrito: fica como esta") +
                    ". " + junta(pasta, m.nome) + " nao foi substituido: o arquivo escrito para ele nao esta mais ali. "
                    "A substituicao esta registrada em " + junta(pasta, lista) +
                    ", que fica, e o conjunto nao esta inteiro enquanto ela ficar" +
                    (novos.empty() ? std::string(".")
                                   : "; os outros novos arquivos ainda nao postos no lugar estao em:" + novos));
      }
      const std::string dono = NomesConjunto::descreve(descritorPasta, m.nome);
      falhaDepois(ExcecaoGravarArquivo(junta(pasta, m.nome).c_str(), e).getMensagem() + std::string("\n\n") +
                  junta(pasta, m.nome) + (dono.empty() ? std::string() : " (" + dono + ")") +
                  " nao pode ser substituido. A substituicao esta registrada em " + junta(pasta, lista) +
                  ", que fica; os novos arquivos ainda nao postos no lugar estao em:" + novos +
                  "\nA proxima leitura ou gravacao conclui a substituicao quando o nome puder ser substituido.");
    }
    fechaSemEsperar(antigo);
    m.temporario.clear();
    passo();
  }
  for (const EntradaConjunto& e : entradas) {
    if (!e.temporario.empty())
      continue;
    // Only the file recorded when the list was written, unchanged and still at its name. Held
    // open since, it is proven by its inode: a file put back meanwhile, a byte-identical copy
    // too, is another inode on every file system (FUSE and FAT included). One not held is
    // proven by its identity alone; what cannot be proven stays.
    const bool presa = e.presa >= 0;
    const int antigo =
        presa ? e.presa : ::openat(descritorPasta, e.membro.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    IdentidadeMembro agora;
    const bool fixos = IdentidadeMembro::inodesFixos(descritorPasta);
    if (antigo >= 0 && IdentidadeMembro::de(antigo, &agora) == 0 &&
        (presa ? IdentidadeMembro::mesma(e.antiga, agora, true) : IdentidadeMembro::provada(e.antiga, agora, fixos)) &&
        IdentidadeMembro::nomeDoArquivo(descritorPasta, e.membro, antigo))
      ::unlinkat(descritorPasta, e.membro.c_str(), 0);
    if (!presa)
      fechaSemEsperar(antigo);
    passo();
  }
  // Once reported done, a replacement survives a power cut.
  const int erro = substitui ? Selo::sincronizaPasta(descritorPasta) : 0;
  if (erro != 0) {
    if (!comLista)
      falhaDepois(ExcecaoGravarArquivo(junta(pasta, nome).c_str(), erro).getMensagem());
    falhaDepois(ExcecaoGravarArquivo(junta(pasta, lista).c_str(), erro).getMensagem() +
                std::string("\n\nOs novos arquivos estao no lugar, mas a pasta nao confirmou que estao no disco: a "
                            "lista fica, e a proxima leitura ou gravacao a conclui."));
  }
}

void GravacaoConjunto::confirma(const std::vector<std::string>& obsoletosPedidos)
{
  if (!isIniciado())
    return;
  const std::vector<std::string> obsoletos = obsoletosDe(obsoletosPedidos);
  const bool substitui = substituiAlgum(obsoletos);
  std::vector<EntradaConjunto> entradas = preparaEntradas(obsoletos, substitui);
  // The files to remove are let go however confirma ends (a removed one's blocks off the
  // calling thread).
  struct Solta {
    std::vector<EntradaConjunto>& entradas;
    ~Solta()
    {
      for (EntradaConjunto& e : entradas) {
        fechaSemEsperar(e.presa);
        e.presa = -1;
      }
    }
  } solta{entradas};
  const bool comLista = entradas.size() > 1;
  if (comLista) {
    reservaNomes(entradas);
    escreveLista(entradas, substitui);
  }
  poeNoLugar(entradas, comLista, substitui);
  reservados.clear();
  if (comLista) {
    // Every name this writer made is now a member: its record goes before the list does.
    (void)!::ftruncate(descritorTrava, 0);
    ::unlinkat(descritorPasta, listaUsada.c_str(), 0);
    passo();
  }
  for (Membro& m : membros) {
    ::close(m.descritor);
    m.descritor = -1;
  }
  membros.clear();
  presos.clear();
  soltaTrava();
}

void GravacaoConjunto::largaMembros(bool remove)
{
  for (Membro& m : membros) {
    // Only a name that still holds the file this writer wrote.
    if (remove && !m.temporario.empty() && descritorPasta >= 0 && ehOEscrito(m))
      ::unlinkat(descritorPasta, m.temporario.c_str(), 0);
    // Without a name, the last descriptor lets the file go: off the calling thread.
    fechaSemEsperar(m.descritor);
    m.descritor = -1;
  }
  membros.clear();
  presos.clear();
  if (remove && descritorPasta >= 0)
    for (const std::string& r : reservados)
      soltaReserva(descritorPasta, r);
  reservados.clear();
}

void GravacaoConjunto::soltaTrava()
{
  RegistroTrava::solta(descritorPasta, nome, &descritorTrava);
  if (descritorPasta >= 0)
    ::close(descritorPasta);
  descritorPasta = -1;
}

void GravacaoConjunto::abandona()
{
  largaMembros(true);
  soltaTrava();
}

std::string GravacaoConjunto::recupera(const std::string& pasta, const std::string& nome, const Aceita& aceita,
                                       Observador* observador, int pastaPresa, std::string* aviso)
{
  GravacaoConjunto g(pasta, nome, aceita, observador);
  g.usaPasta(pastaPresa);
  try {
    g.inicia();
  } catch (const ExcecaoBase&) {
    return g.recusa;
  }
  if (aviso != nullptr)
    *aviso = g.aviso;
  // Names an earlier writer reserved that could not be removed (a mount point at one) stay in
  // the lock's record: the next taker still knows them for no member.
  RegistroTrava::deixa(g.descritorPasta, nome, &g.descritorTrava);
  g.abandona();
  return "";
}

std::string GravacaoConjunto::ocupado(const std::string& pasta, const std::string& nome)
{
  return RegistroTrava::ocupado(pasta, nome);
}
