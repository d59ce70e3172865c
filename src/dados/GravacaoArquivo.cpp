#include "GravacaoArquivo.h"

#include "ExcecaoAbrirArquivoGravacao.h"
#include "ExcecaoGravarArquivo.h"
#include "removeSemEsperar.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// Links followed at most (the system's own limit for a path).
const int MAXIMO_LIGACOES = 40;
// The part of the file's name the temporary repeats: the rest of the temporary's name must fit
// within the system's limit for a name.
const size_t PREFIXO_TEMPORARIO = 200;
// What ends the name of a journal of a set of files being put in place together.
const std::string SUFIXO_DIARIO = ".troca";
const char CABECALHO_DIARIO[] = "TROCA1\n";
// The access list among the extended attributes, and its entries' kinds (Linux's own layout:
// a 4-byte version, then entries of a 2-byte kind, 2-byte permissions and a 4-byte id).
const char LISTA_ACESSO[] = "system.posix_acl_access";
const uint16_t LISTA_GRUPO_DONO = 0x04;

std::string pastaDe(const std::string& caminho)
{
  const size_t barra = caminho.rfind('/');
  if (barra == std::string::npos)
    return ".";
  return barra == 0 ? "/" : caminho.substr(0, barra);
}

std::string nomeDe(const std::string& caminho)
{
  const size_t barra = caminho.rfind('/');
  return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

std::string naPasta(const std::string& pasta, const std::string& nome)
{
  return (pasta == "/" ? "" : pasta) + "/" + nome;
}

std::string absoluto(const std::string& caminho)
{
  if (!caminho.empty() && caminho[0] == '/')
    return caminho;
  char atual[PATH_MAX];
  return ::getcwd(atual, sizeof atual) != nullptr ? std::string(atual) + "/" + caminho : caminho;
}

void sincronizaPasta(const std::string& pasta)
{
  const int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// The start of the names of the destination's temporaries: "<name>.tmp-".
std::string prefixoTemporario(const std::string& destino)
{
  return nomeDe(destino).substr(0, PREFIXO_TEMPORARIO) + ".tmp-";
}

// A name for a new temporary of the destination, of this process: "<name>.tmp-<pid>-<n>".
std::string novoNome(const std::string& destino, const std::string& sufixo = "")
{
  static std::atomic<unsigned> contador{0};
  return naPasta(pastaDe(destino), prefixoTemporario(destino) + std::to_string(::getpid()) + "-" +
                                       std::to_string(++contador) + sufixo);
}

// A new named temporary beside the destination, created by this call alone (O_EXCL) with the
// mode a new file gets (0666 less the umask); -1 with errno when none could be made.
int criaComNome(const std::string& destino, std::string* temporario, const std::string& sufixo = "")
{
  for (int tentativa = 0; tentativa < 1000; ++tentativa) {
    *temporario = novoNome(destino, sufixo);
    const int fd = ::open(temporario->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

// A new temporary in the destination's folder: without a name where the file system makes one
// (it goes with the last descriptor, whatever ends the process) and it can be named later
// through /proc; named otherwise (temporario empty: no name).
int criaTemporario(const std::string& destino, std::string* temporario)
{
  temporario->clear();
  static const bool nomeavel = ::access("/proc/self/fd", X_OK) == 0;
  if (nomeavel) {
    const int fd = ::open(pastaDe(destino).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
      return fd;
  }
  return criaComNome(destino, temporario);
}

// The process whose temporary (or journal, with the suffix) the name is: "<pid>-<n>" after the
// prefix; 0 when the name is no such thing.
pid_t donoDe(const std::string& nome, size_t inicio, const std::string& sufixo)
{
  if (nome.size() < inicio + sufixo.size() || nome.compare(nome.size() - sufixo.size(), sufixo.size(), sufixo) != 0)
    return 0;
  const std::string meio = nome.substr(inicio, nome.size() - sufixo.size() - inicio);
  const size_t traco = meio.find('-');
  if (traco == 0 || traco == std::string::npos || traco + 1 == meio.size() || meio.size() > 40)
    return 0;
  for (size_t i = 0; i < meio.size(); ++i)
    if (i != traco && (meio[i] < '0' || meio[i] > '9'))
      return 0;
  const long long pid = std::atoll(meio.substr(0, traco).c_str());
  return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// Whether the temporary may be still in use: its process lives (on this machine), or a
// process holds its lock (perhaps on another machine sharing the folder), or it cannot be told.
bool emUso(const std::string& caminho, pid_t dono)
{
  if (dono == ::getpid() || ::kill(dono, 0) == 0 || errno != ESRCH)
    return true;
  const int fd = ::open(caminho.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return errno != ENOENT;
  const bool travado = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
  ::close(fd);
  return travado;
}

// One exchange of a set: the file's path and the temporary's, and the new file (its device and
// inode), which is at the path once the exchange is made.
struct Troca {
  std::string destino, temporario;
  dev_t dispositivo = 0;
  ino_t inode = 0;
};

std::string textoDiario(const std::vector<Troca>& trocas)
{
  std::string texto = CABECALHO_DIARIO;
  for (const Troca& t : trocas)
    texto += std::to_string(t.dispositivo) + " " + std::to_string(t.inode) + " " + std::to_string(t.destino.size()) +
             " " + std::to_string(t.temporario.size()) + "\n" + t.destino + t.temporario + "\n";
  return texto;
}

// The exchanges a journal lists; those of a journal cut short are left out (they were not
// begun: the journal is whole before the first exchange).
std::vector<Troca> leDiario(const std::string& caminho)
{
  std::vector<Troca> trocas;
  FILE* f = std::fopen(caminho.c_str(), "rb");
  if (f == nullptr)
    return trocas;
  std::string texto;
  char bloco[4096];
  for (size_t n; (n = std::fread(bloco, 1, sizeof bloco, f)) > 0 && texto.size() < (size_t{1} << 20);)
    texto.append(bloco, n);
  std::fclose(f);
  if (texto.compare(0, sizeof CABECALHO_DIARIO - 1, CABECALHO_DIARIO) != 0)
    return trocas;
  size_t p = sizeof CABECALHO_DIARIO - 1;
  while (p < texto.size()) {
    unsigned long long dispositivo, inode;
    size_t nDestino, nTemporario;
    int lidos = 0;
    if (std::sscanf(texto.c_str() + p, "%llu %llu %zu %zu\n%n", &dispositivo, &inode, &nDestino, &nTemporario,
                    &lidos) != 4 ||
        lidos <= 0)
      break;
    p += static_cast<size_t>(lidos);
    if (nDestino > texto.size() || nTemporario > texto.size() || p + nDestino + nTemporario + 1 > texto.size() ||
        texto[p + nDestino + nTemporario] != '\n')
      break;
    Troca t;
    t.dispositivo = static_cast<dev_t>(dispositivo);
    t.inode = static_cast<ino_t>(inode);
    t.destino = texto.substr(p, nDestino);
    t.temporario = texto.substr(p + nDestino, nTemporario);
    p += nDestino + nTemporario + 1;
    trocas.push_back(t);
  }
  return trocas;
}

// Undoes the exchanges made, last first: the new file back under its temporary's name, the old
// one (if any) back at its path. False when one could not be undone.
bool desfaz(const std::vector<Troca>& trocas)
{
  bool ok = true;
  for (auto t = trocas.rbegin(); t != trocas.rend(); ++t) {
    struct stat s;
    if (::lstat(t->destino.c_str(), &s) != 0 || s.st_dev != t->dispositivo || s.st_ino != t->inode)
      continue; // not exchanged
    struct stat velho;
    if (::lstat(t->temporario.c_str(), &velho) == 0) {
      if (::renameat2(AT_FDCWD, t->temporario.c_str(), AT_FDCWD, t->destino.c_str(), RENAME_EXCHANGE) != 0)
        ok = false;
    } else if (::rename(t->destino.c_str(), t->temporario.c_str()) != 0) {
      ok = false;
    }
  }
  return ok;
}

// In the destination's folder: the sets a process gone left halfway are put back whole (their
// journals undone), then the destination's temporaries of processes gone are removed; while a
// journal cannot be undone no temporary goes (it may hold an old file).
void limpaAbandonados(const std::string& destino)
{
  const std::string pasta = pastaDe(destino);
  DIR* d = ::opendir(pasta.c_str());
  if (d == nullptr)
    return;
  const std::string prefixo = prefixoTemporario(destino);
  std::vector<std::pair<std::string, pid_t>> diarios, temporarios;
  while (dirent* e = ::readdir(d)) {
    const std::string nome = e->d_name;
    const size_t tmp = nome.rfind(".tmp-");
    if (tmp == std::string::npos)
      continue;
    if (pid_t dono = donoDe(nome, tmp + 5, SUFIXO_DIARIO))
      diarios.emplace_back(naPasta(pasta, nome), dono);
    else if (nome.compare(0, prefixo.size(), prefixo) == 0 && (dono = donoDe(nome, prefixo.size(), "")) != 0)
      temporarios.emplace_back(naPasta(pasta, nome), dono);
  }
  ::closedir(d);
  bool desfeitos = true;
  for (const auto& diario : diarios) {
    if (emUso(diario.first, diario.second))
      continue;
    if (desfaz(leDiario(diario.first)))
      std::remove(diario.first.c_str());
    else
      desfeitos = false;
  }
  if (!desfeitos)
    return;
  for (const auto& t : temporarios)
    if (!emUso(t.first, t.second))
      removeSemEsperar(t.first.c_str());
}

// The permissions as "rwxr-xr-x".
std::string textoModo(mode_t modo)
{
  std::string texto = "rwxrwxrwx";
  for (int i = 0; i < 9; ++i)
    if ((modo & (0400 >> i)) == 0)
      texto[i] = '-';
  return texto;
}

// The group's permissions an access list grants the file's group (its entry for the owning
// group); -1 when the list cannot be read.
int grupoDaLista(const std::string& lista)
{
  if (lista.size() < 4 || (lista.size() - 4) % 8 != 0)
    return -1;
  for (size_t p = 4; p + 8 <= lista.size(); p += 8) {
    const uint16_t tipo = static_cast<uint16_t>(static_cast<unsigned char>(lista[p]) |
                                                (static_cast<unsigned char>(lista[p + 1]) << 8));
    if (tipo == LISTA_GRUPO_DONO)
      return static_cast<unsigned char>(lista[p + 2]) & 07;
  }
  return -1;
}

// The old file's owner, extended attributes (its access list among them) and permissions given
// to the temporary. None of them failing stops the write, but the temporary never grants more
// than the old file: where an access list cannot follow, the mode's group bits (the list's
// mask) are narrowed to what the list granted the owning group.
void copiaDoAntigo(int fd, const std::string& antigo, const struct stat& existente)
{
  // The owner first: a change of owner drops the set-id bits and some attributes.
  int ignorado = 0;
  if (existente.st_uid != ::geteuid() || existente.st_gid != ::getegid())
    ignorado = ::fchown(fd, existente.st_uid, existente.st_gid);
  (void)ignorado;
  mode_t modo = existente.st_mode & 07777;
  bool comLista = false;
  const ssize_t tamanhoNomes = ::listxattr(antigo.c_str(), nullptr, 0);
  std::vector<char> nomes(tamanhoNomes > 0 ? static_cast<size_t>(tamanhoNomes) : 0);
  const ssize_t lidos = nomes.empty() ? 0 : ::listxattr(antigo.c_str(), nomes.data(), nomes.size());
  for (size_t p = 0; lidos > 0 && p < static_cast<size_t>(lidos);) {
    const std::string nome(nomes.data() + p);
    p += nome.size() + 1;
    const ssize_t tamanho = ::getxattr(antigo.c_str(), nome.c_str(), nullptr, 0);
    if (tamanho < 0)
      continue;
    std::string valor(static_cast<size_t>(tamanho), '\0');
    const ssize_t n = ::getxattr(antigo.c_str(), nome.c_str(), &valor[0], valor.size());
    if (n < 0)
      continue;
    valor.resize(static_cast<size_t>(n));
    const bool copiado = ::fsetxattr(fd, nome.c_str(), valor.data(), valor.size(), 0) == 0;
    if (nome == LISTA_ACESSO) {
      comLista = true;
      const int grupo = grupoDaLista(valor);
      if (!copiado)
        modo &= ~static_cast<mode_t>(070) | static_cast<mode_t>(grupo < 0 ? 0 : grupo << 3);
    }
  }
  // A list the folder gave the new file, which the old one did not have, would grant more.
  if (!comLista)
    ::fremovexattr(fd, LISTA_ACESSO);
  // Last: with a list, the group bits are its mask, which the copied list already has.
  ignorado = ::fchmod(fd, modo);
}

void falha(std::string* erro, const ExcecaoBase& e)
{
  if (erro != nullptr)
    *erro = e.getMensagem();
}

// Runs escreve on the stream and closes it: 0, or the first error's number.
int escreveEFecha(FILE* f, const std::function<bool(FILE*)>& escreve, bool sincroniza)
{
  errno = 0;
  const bool escrito = escreve(f);
  int erro = 0;
  if (std::ferror(f))
    erro = errno != 0 ? errno : EIO;
  else if (!escrito)
    erro = EIO;
  const int aoFechar = GravacaoArquivo::fecha(f, sincroniza);
  return erro != 0 ? erro : aoFechar;
}

// What follows "Erro na abertura de arquivo para gravacao." in a refusal: the path, why, and
// the system's words.
std::string razaoAbertura(const std::string& caminho, const std::string& razao, int erro)
{
  return caminho + "\n\n" + razao + "\n\nMensagem do sistema operacional:\n\"" + std::strerror(erro) + "\"";
}

// A folder in which no file can be made.
std::string razaoPasta(const std::string& caminho, const std::string& pasta, int erro)
{
  return razaoAbertura(caminho,
                       "A pasta " + pasta +
                           " nao permite criar arquivos: o novo arquivo e escrito nela antes de tomar o lugar do antigo.",
                       erro);
}

// Why a writing of the file would be refused (see impedimento); empty when nothing stands in
// the way.
std::string razaoImpedimento(const std::string& caminho, const std::string& alvo)
{
  struct stat existente;
  const bool existe = ::stat(alvo.c_str(), &existente) == 0;
  if (existe && !S_ISREG(existente.st_mode))
    return ""; // written in place: opening it tells
  const std::string pasta = pastaDe(alvo);
  struct stat s;
  if (::stat(pasta.c_str(), &s) != 0)
    return ""; // no folder: the writing's own error says so
  if (::faccessat(AT_FDCWD, pasta.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return razaoPasta(caminho, pasta, errno);
  if (!existe)
    return "";
  // In a folder with the sticky bit only the owner of a file (or of the folder) may take its
  // name away, and the replacement does.
  if ((s.st_mode & S_ISVTX) != 0 && ::geteuid() != 0 && existente.st_uid != ::geteuid() && s.st_uid != ::geteuid())
    return razaoAbertura(caminho,
                         "A pasta " + pasta +
                             " so permite ao dono de um arquivo substitui-lo, e este arquivo pertence a outro usuario.",
                         EPERM);
  if (::faccessat(AT_FDCWD, alvo.c_str(), W_OK, AT_EACCESS) != 0 && errno != EROFS)
    return razaoAbertura(caminho,
                         "O arquivo esta protegido contra gravacao (permissoes " + textoModo(existente.st_mode) + ").",
                         errno);
  return "";
}

// Whether the memory in use by nothing is short of these bytes (true when it cannot be told).
bool memoriaLivreAbaixoDe(uint64_t bytes)
{
  struct sysinfo s {};
  if (::sysinfo(&s) != 0)
    return true;
  const uint64_t unidade = s.mem_unit > 0 ? s.mem_unit : 1;
  return static_cast<uint64_t>(s.freeram) * unidade < bytes;
}

} // namespace

GravacaoArquivo::GravacaoArquivo(const std::string& c) : caminho(c) {}

GravacaoArquivo::~GravacaoArquivo()
{
  abandona();
}

const std::string& GravacaoArquivo::getCaminho() const { return caminho; }
bool GravacaoArquivo::temTemporario() const { return !noLugar; }

std::string GravacaoArquivo::impedimento(const std::string& caminho)
{
  const std::string razao = razaoImpedimento(caminho, destino(caminho));
  return razao.empty() ? razao : ExcecaoAbrirArquivoGravacao(razao.c_str()).getMensagem();
}

FILE* GravacaoArquivo::abre()
{
  abandona();
  alvo = destino(caminho);
  struct stat existente;
  const bool existe = ::stat(alvo.c_str(), &existente) == 0;
  noLugar = existe && !S_ISREG(existente.st_mode);
  int fd = -1;
  if (noLugar) {
    // A device or a pipe: written in place.
    fd = ::open(alvo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
      throw ExcecaoAbrirArquivoGravacao(caminho.c_str(), errno);
  } else {
    const std::string recusa = razaoImpedimento(caminho, alvo);
    if (!recusa.empty())
      throw ExcecaoAbrirArquivoGravacao(recusa.c_str());
    limpaAbandonados(alvo);
    fd = criaTemporario(alvo, &temporario);
    if (fd < 0) {
      const int e = errno;
      temporario.clear();
      if (e == EACCES || e == EPERM || e == EROFS)
        throw ExcecaoAbrirArquivoGravacao(razaoPasta(caminho, pastaDe(alvo), e).c_str());
      throw ExcecaoAbrirArquivoGravacao(caminho.c_str(), e);
    }
    // This writing's own descriptor, locked: the temporary is in use while it is open.
    descritor = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (descritor < 0 || ::flock(descritor, LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      ::close(fd);
      abandona();
      throw ExcecaoAbrirArquivoGravacao(caminho.c_str(), e);
    }
    if (existe) {
      copiaDoAntigo(fd, alvo, existente);
      // The new file will need about as many pages as the old one holds in the cache. Where
      // free memory is short of that (twice over, for the input's pages too), the system would
      // have to reclaim them while the run writes; the old file's go now instead, not at the
      // exchange. With memory to spare, giving them back would only take cores from the run.
      if (memoriaLivreAbaixoDe(2 * static_cast<uint64_t>(existente.st_size)))
        largaPaginasSemEsperar(::open(alvo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    }
  }
  FILE* f = ::fdopen(fd, "w");
  if (f == nullptr) {
    const int e = errno;
    ::close(fd);
    abandona();
    throw ExcecaoAbrirArquivoGravacao(caminho.c_str(), e);
  }
  return f;
}

int GravacaoArquivo::nomeia()
{
  if (!temporario.empty())
    return 0;
  const std::string descritorNoProc = "/proc/self/fd/" + std::to_string(descritor);
  for (int tentativa = 0; tentativa < 1000; ++tentativa) {
    const std::string nome = novoNome(alvo);
    if (::linkat(AT_FDCWD, descritorNoProc.c_str(), AT_FDCWD, nome.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporario = nome;
      return 0;
    }
    if (errno != EEXIST)
      return errno;
  }
  return EEXIST;
}

void GravacaoArquivo::substitui()
{
  if (descritor < 0)
    return;
  const int semNome = nomeia();
  if (semNome != 0) {
    abandona();
    throw ExcecaoGravarArquivo(caminho.c_str(), semNome);
  }
  const std::string novo = temporario;
  const int fd = descritor;
  temporario.clear();
  descritor = -1;
  // Exchanged with the old file, the new one takes the name in one step, and the old one,
  // under the temporary's name, is removed off the calling thread. Renamed over the old file
  // instead, the new file's pages still in memory would be sent to the disk within the rename
  // on some file systems (ext4), and the old file's blocks freed there too.
  if (::renameat2(AT_FDCWD, novo.c_str(), AT_FDCWD, alvo.c_str(), RENAME_EXCHANGE) == 0) {
    removeSemEsperar(novo.c_str());
    ::close(fd);
    return;
  }
  // No old file, or a file system that cannot exchange names.
  const int antigo = ::open(alvo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (std::rename(novo.c_str(), alvo.c_str()) != 0) {
    const int e = errno;
    if (antigo >= 0)
      ::close(antigo);
    std::remove(novo.c_str());
    fechaSemEsperar(fd);
    throw ExcecaoGravarArquivo(caminho.c_str(), e);
  }
  ::close(fd);
  fechaSemEsperar(antigo);
}

void GravacaoArquivo::substituiJuntas(const std::vector<GravacaoArquivo*>& gravacoes)
{
  std::vector<GravacaoArquivo*> pendentes;
  for (GravacaoArquivo* g : gravacoes)
    if (g != nullptr && g->descritor >= 0)
      pendentes.push_back(g);
  if (pendentes.size() < 2) {
    for (GravacaoArquivo* g : pendentes)
      g->substitui();
    return;
  }
  auto abandonaTodas = [&] {
    for (GravacaoArquivo* g : pendentes)
      g->abandona();
  };
  std::vector<Troca> trocas;
  for (GravacaoArquivo* g : pendentes) {
    struct stat s;
    int e = g->nomeia();
    if (e == 0 && ::fstat(g->descritor, &s) != 0)
      e = errno;
    if (e != 0) {
      abandonaTodas();
      throw ExcecaoGravarArquivo(g->caminho.c_str(), e);
    }
    Troca t;
    t.destino = absoluto(g->alvo);
    t.temporario = absoluto(g->temporario);
    t.dispositivo = s.st_dev;
    t.inode = s.st_ino;
    trocas.push_back(t);
  }
  // The journal, whole and locked before the first exchange, goes once the last is made: a
  // process ended between the two leaves it for the next writing or reading to undo.
  std::string diario;
  const int fd = criaComNome(pendentes[0]->alvo, &diario, SUFIXO_DIARIO);
  const std::string texto = textoDiario(trocas);
  int erro = fd < 0 ? errno : 0;
  // Not synced, as no volume output is: a sync here would make the system's journal wait for
  // the write-back of the whole new volume, on the window's thread at the end of a run.
  if (erro == 0 && (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
                    ::write(fd, texto.data(), texto.size()) != static_cast<ssize_t>(texto.size())))
    erro = errno != 0 ? errno : EIO;
  if (erro != 0) {
    if (fd >= 0) {
      std::remove(diario.c_str());
      ::close(fd);
    }
    abandonaTodas();
    throw ExcecaoGravarArquivo(pendentes[0]->caminho.c_str(), erro);
  }
  size_t feitas = 0;
  for (; feitas < trocas.size(); ++feitas) {
    const Troca& t = trocas[feitas];
    if (::renameat2(AT_FDCWD, t.temporario.c_str(), AT_FDCWD, t.destino.c_str(), RENAME_EXCHANGE) == 0)
      continue;
    // No old file: the new one takes the free name.
    if (errno == ENOENT &&
        ::renameat2(AT_FDCWD, t.temporario.c_str(), AT_FDCWD, t.destino.c_str(), RENAME_NOREPLACE) == 0)
      continue;
    erro = errno;
    break;
  }
  if (erro == EINVAL && feitas == 0) {
    // A file system that cannot exchange names: one after the other, as single files.
    std::remove(diario.c_str());
    ::close(fd);
    for (GravacaoArquivo* g : pendentes)
      g->substitui();
    return;
  }
  if (erro != 0) {
    const std::string falhou = pendentes[feitas]->caminho;
    if (!desfaz(std::vector<Troca>(trocas.begin(), trocas.begin() + static_cast<std::ptrdiff_t>(feitas)))) {
      // The temporaries may hold old files: they stay, with the journal, for a later writing
      // or reading to put back once this process is gone.
      for (GravacaoArquivo* g : pendentes) {
        g->temporario.clear();
        ::close(g->descritor);
        g->descritor = -1;
      }
      ::close(fd);
      throw ExcecaoGravarArquivo(falhou.c_str(), erro);
    }
    std::remove(diario.c_str());
    ::close(fd);
    abandonaTodas();
    throw ExcecaoGravarArquivo(falhou.c_str(), erro);
  }
  std::remove(diario.c_str());
  ::close(fd);
  // Every new file in place: the old ones, under the temporaries' names, go off the thread.
  for (GravacaoArquivo* g : pendentes) {
    removeSemEsperar(g->temporario.c_str());
    g->temporario.clear();
    ::close(g->descritor);
    g->descritor = -1;
  }
}

void GravacaoArquivo::recupera(const std::string& caminho)
{
  limpaAbandonados(destino(caminho));
}

void GravacaoArquivo::abandona()
{
  if (descritor < 0)
    return;
  if (!temporario.empty())
    std::remove(temporario.c_str());
  temporario.clear();
  // Without a name, the last descriptor lets the file go: off the calling thread.
  fechaSemEsperar(descritor);
  descritor = -1;
}

std::string GravacaoArquivo::destino(const std::string& caminho)
{
  std::string atual = caminho;
  for (int n = 0; n < MAXIMO_LIGACOES; ++n) {
    struct stat s;
    if (::lstat(atual.c_str(), &s) != 0 || !S_ISLNK(s.st_mode))
      return atual;
    std::vector<char> alvo(static_cast<size_t>(s.st_size > 0 ? s.st_size : 255) + 1);
    const ssize_t lido = ::readlink(atual.c_str(), alvo.data(), alvo.size());
    if (lido < 0 || static_cast<size_t>(lido) >= alvo.size())
      return atual;
    const std::string texto(alvo.data(), static_cast<size_t>(lido));
    atual = !texto.empty() && texto[0] == '/' ? texto : pastaDe(atual) + "/" + texto;
  }
  return atual;
}

int GravacaoArquivo::fecha(FILE* arquivo, bool sincroniza)
{
  int erro = 0;
  if (std::ferror(arquivo))
    erro = errno != 0 ? errno : EIO;
  if (std::fflush(arquivo) != 0 && erro == 0)
    erro = errno != 0 ? errno : EIO;
  if (erro == 0 && sincroniza && ::fsync(::fileno(arquivo)) != 0)
    erro = errno;
  if (std::fclose(arquivo) != 0 && erro == 0)
    erro = errno != 0 ? errno : EIO;
  return erro;
}

bool GravacaoArquivo::grava(const std::string& caminho, const std::function<bool(FILE*)>& escreve, std::string* erro)
{
  GravacaoArquivo gravacao(caminho);
  FILE* f = nullptr;
  try {
    f = gravacao.abre();
  } catch (const ExcecaoBase& e) {
    falha(erro, e);
    return false;
  }
  // A small file is synced before it replaces the old one: a crash right after leaves one of
  // the two whole. A device is not synced.
  const int e = escreveEFecha(f, escreve, gravacao.temTemporario());
  if (e != 0) {
    gravacao.abandona();
    falha(erro, ExcecaoGravarArquivo(caminho.c_str(), e));
    return false;
  }
  try {
    gravacao.substitui();
  } catch (const ExcecaoBase& ex) {
    falha(erro, ex);
    return false;
  }
  if (gravacao.temTemporario())
    sincronizaPasta(pastaDe(gravacao.alvo));
  return true;
}
