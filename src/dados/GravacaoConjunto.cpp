#include "GravacaoConjunto.h"

#include "ExcecaoAbrirArquivoGravacao.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"
#include "Selo.h"
#include "removeSemEsperar.h"
#include "textoDono.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysinfo.h>
#include <sys/xattr.h>
#include <unistd.h>

// One entry of a list: a temporary renamed over its member, or a member removed.
struct EntradaConjunto;

namespace {

const char SUFIXO_LISTA[] = ".lista";
const char SUFIXO_TRAVA[] = ".trava";
const char INICIO_TEMPORARIO[] = ".tmp-";
// What an older version of the program named its journal of exchanges.
const char SUFIXO_DIARIO_ANTIGO[] = ".troca";
// The first line of a list: no other file starts so. A list of the first form knew a file by its
// inode alone, and its removals by nothing; one left committed is still finished.
const char MARCA_1[] = "TARN-CONJUNTO 1";
const char MARCA[] = "TARN-CONJUNTO 2";
// The first line of the lock file's record of the names a writer made.
const char MARCA_REGISTRO[] = "TARN-FEITOS 1";
// A list (and a record) is small: a few names per member.
const off_t MAIOR_LISTA = off_t{1} << 20;
// Hexadecimal digits of a temporary's mark.
const size_t DIGITOS_MARCA = 16;
// The part of a member's name its temporary repeats, so that the whole fits a name's limit.
const size_t PREFIXO_TEMPORARIO = NAME_MAX - (sizeof INICIO_TEMPORARIO - 1) - DIGITOS_MARCA;
// The bytes at a file's start and at its end that its identity sums.
const uint64_t PONTAS = 64 * 1024;
const char LISTA_ACESSO[] = "system.posix_acl_access";
const uint16_t LISTA_GRUPO_DONO = 0x04;
// File systems that make a file's inode number up each time they meet it (FAT, exFAT, FUSE).
const long SEM_INODE_FIXO[] = {0x4d44, 0x2011BAB0, 0x65735546};

// A temporary's mark. Writers of different sets work on different threads at once (a project's
// save on the window's thread, the recovery copy's writer on its own), so the one generator is
// drawn from under a lock: its state is never stepped by two at a time, and every mark of the
// process comes from one sequence.
std::string novaMarca()
{
  static std::mutex trava;
  static std::mt19937_64 gerador = [] {
    std::random_device dispositivo;
    std::seed_seq semente{dispositivo(), dispositivo(), static_cast<unsigned>(::getpid()),
                          static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    return std::mt19937_64(semente);
  }();
  uint64_t valor;
  {
    std::lock_guard<std::mutex> tomada(trava);
    valor = gerador();
  }
  char texto[DIGITOS_MARCA + 1];
  std::snprintf(texto, sizeof texto, "%016" PRIx64, valor);
  return texto;
}

bool ehMarca(const std::string& marca)
{
  return !marca.empty() && marca.size() <= 40 && std::all_of(marca.begin(), marca.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-';
  });
}

// The member a temporary's name stands for (its name up to ".tmp-", which may be cut short);
// empty when the name is no temporary.
std::string baseDoTemporario(const std::string& nome)
{
  const size_t p = nome.rfind(INICIO_TEMPORARIO);
  if (p == std::string::npos || p == 0 || !ehMarca(nome.substr(p + sizeof INICIO_TEMPORARIO - 1)))
    return "";
  return nome.substr(0, p);
}

// Whether the temporary's name is one of the member's.
bool temporarioDe(const std::string& temporario, const std::string& membro)
{
  const std::string base = baseDoTemporario(temporario);
  return !base.empty() && base == membro.substr(0, PREFIXO_TEMPORARIO);
}

// The name of one of the set's own files: the set's name and the suffix where both fit a name's
// limit; otherwise the set's name cut short and marked with its checksum, so that two long names
// keep files of their own.
std::string nomeProprio(const std::string& nome, const char* sufixo)
{
  const size_t n = std::strlen(sufixo);
  if (nome.size() + n <= NAME_MAX)
    return nome + sufixo;
  const std::string marca = "~" + Selo::hexa(Selo::soma(nome));
  return nome.substr(0, NAME_MAX - n - marca.size()) + marca + sufixo;
}

std::string textoSistema(int erro)
{
  return std::string("\n\nMensagem do sistema operacional:\n\"") + std::strerror(erro) + "\"";
}


// What kind of entry a mode is, as a refusal names it.
const char* textoTipo(mode_t modo)
{
  if (S_ISREG(modo))
    return "arquivo comum";
  if (S_ISLNK(modo))
    return "ligacao simbolica";
  if (S_ISDIR(modo))
    return "pasta";
  if (S_ISFIFO(modo))
    return "FIFO";
  if (S_ISSOCK(modo))
    return "socket";
  return "dispositivo";
}

// What stands at the name, for a refusal: "<kind> de <owner>"; empty when nothing does.
std::string descreve(int pasta, const std::string& nome)
{
  struct stat s;
  if (::fstatat(pasta, nome.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0)
    return "";
  std::string texto = std::string(textoTipo(s.st_mode)) + " do " + textoDono(s.st_uid);
  if (S_ISREG(s.st_mode) && s.st_nlink > 1)
    texto += ", com " + std::to_string(s.st_nlink) + " nomes";
  return texto;
}

int abrePasta(const std::string& pasta)
{
  return ::open(pasta.empty() ? "." : pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool inodesFixos(int pasta)
{
  struct statfs s;
  if (::fstatfs(pasta, &s) != 0)
    return true;
  return std::none_of(std::begin(SEM_INODE_FIXO), std::end(SEM_INODE_FIXO),
                      [&](long tipo) { return static_cast<long>(s.f_type) == tipo; });
}

// A file as the list knows it: which inode, how many bytes, and a checksum of its first and
// last bytes (what survives where inode numbers do not).
struct Identidade {
  bool existe = false;
  uint64_t inode = 0;
  uint64_t tamanho = 0;
  uint64_t pontas = 0;
};

std::string textoIdentidade(const Identidade& id)
{
  if (!id.existe)
    return "-";
  return std::to_string(id.inode) + ":" + std::to_string(id.tamanho) + ":" + Selo::hexa(id.pontas);
}

bool leIdentidade(const std::string& texto, Identidade* id)
{
  *id = Identidade();
  if (texto == "-")
    return true;
  const size_t a = texto.find(':'), b = a == std::string::npos ? a : texto.find(':', a + 1);
  if (b == std::string::npos || b + 17 != texto.size())
    return false;
  const std::string inode = texto.substr(0, a), tamanho = texto.substr(a + 1, b - a - 1), pontas = texto.substr(b + 1);
  auto decimal = [](const std::string& t) {
    return !t.empty() && t.size() <= 20 && t.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!decimal(inode) || !decimal(tamanho) || pontas.find_first_not_of("0123456789abcdef") != std::string::npos)
    return false;
  id->existe = true;
  id->inode = std::strtoull(inode.c_str(), nullptr, 10);
  id->tamanho = std::strtoull(tamanho.c_str(), nullptr, 10);
  id->pontas = std::strtoull(pontas.c_str(), nullptr, 16);
  return true;
}

// Reads n bytes at the offset into texto; false with errno when it cannot.
bool leEm(int fd, uint64_t inicio, uint64_t n, std::string* texto)
{
  const size_t ja = texto->size();
  texto->resize(ja + n);
  for (uint64_t lidos = 0; lidos < n;) {
    const ssize_t r = ::pread(fd, &(*texto)[ja + lidos], n - lidos, static_cast<off_t>(inicio + lidos));
    if (r < 0 && errno == EINTR)
      continue;
    if (r <= 0) {
      if (r == 0)
        errno = EIO;
      return false;
    }
    lidos += static_cast<uint64_t>(r);
  }
  return true;
}

// The identity of an open regular file: 0, or the system's error number.
int identidadeDe(int fd, Identidade* id)
{
  struct stat s;
  if (::fstat(fd, &s) != 0)
    return errno;
  *id = Identidade();
  id->existe = true;
  id->inode = static_cast<uint64_t>(s.st_ino);
  id->tamanho = static_cast<uint64_t>(s.st_size);
  if (!S_ISREG(s.st_mode))
    return 0;
  std::string bytes;
  const uint64_t inicio = std::min(id->tamanho, PONTAS);
  if (!leEm(fd, 0, inicio, &bytes))
    return errno;
  if (id->tamanho > inicio) {
    const uint64_t de = std::max(inicio, id->tamanho - PONTAS);
    if (!leEm(fd, de, id->tamanho - de, &bytes))
      return errno;
  }
  id->pontas = Selo::soma(bytes);
  return 0;
}

// The identity of what stands at the name (links not followed): none when nothing does. 0, or
// the system's error number.
int identidadeDoNome(int pasta, const std::string& nome, Identidade* id)
{
  *id = Identidade();
  const int fd = ::openat(pasta, nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT)
      return 0;
    struct stat s;
    if (::fstatat(pasta, nome.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0)
      return errno == ENOENT ? 0 : errno;
    id->existe = true;
    id->inode = static_cast<uint64_t>(s.st_ino);
    id->tamanho = static_cast<uint64_t>(s.st_size);
    return 0;
  }
  const int erro = identidadeDe(fd, id);
  ::close(fd);
  return erro;
}

// Whether the name (links not followed) still holds the open file: not a file put there since.
bool nomeDoArquivo(int pasta, const std::string& nome, int fd)
{
  struct stat aberto, nomeado;
  return fd >= 0 && ::fstat(fd, &aberto) == 0 && ::fstatat(pasta, nome.c_str(), &nomeado, AT_SYMLINK_NOFOLLOW) == 0 &&
         nomeado.st_dev == aberto.st_dev && nomeado.st_ino == aberto.st_ino;
}

// Whether two identities are one file (on a file system that keeps inode numbers, also the same
// inode).
bool mesma(const Identidade& a, const Identidade& b, bool inodesFixos)
{
  if (!a.existe || !b.existe)
    return a.existe == b.existe;
  return a.tamanho == b.tamanho && a.pontas == b.pontas && (!inodesFixos || a.inode == b.inode);
}

// The set's lock, taken without waiting: its descriptor, or -1 with the refusal's text (-2:
// the lock file cannot be made here, errno set).
int pegaTrava(int pasta, const std::string& caminhoPasta, const std::string& nome, std::string* recusa)
{
  const std::string trava = nomeProprio(nome, SUFIXO_TRAVA);
  const std::string caminhoTrava = GravacaoConjunto::junta(caminhoPasta, trava);
  for (int tentativa = 0; tentativa < 100; ++tentativa) {
    const int fd = ::openat(pasta, trava.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
      const int e = errno;
      const std::string estranho = descreve(pasta, trava);
      if (!estranho.empty()) {
        *recusa = caminhoTrava + "\n\nNo lugar da trava do conjunto ha um(a) " + estranho +
                  ", que esta gravacao nao reconhece como seu: foi deixado(a) como esta, e a gravacao recusada." +
                  textoSistema(e);
        return -1;
      }
      if (e == EACCES || e == EPERM || e == EROFS || e == ENOENT) {
        errno = e;
        return -2;
      }
      *recusa = caminhoTrava + "\n\nA trava do conjunto nao pode ser aberta." + textoSistema(e);
      return -1;
    }
    struct stat s;
    if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != ::geteuid() || s.st_nlink != 1) {
      ::close(fd);
      *recusa = caminhoTrava + "\n\nEste arquivo de trava (" + descreve(pasta, trava) +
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
                                  : "\n\nA trava do conjunto nao pode ser obtida." + textoSistema(e));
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

void soltaTravaEm(int pasta, const std::string& nome, int* fd)
{
  if (*fd < 0)
    return;
  // Removed while held: whoever opened it meanwhile finds another file at the name and tries again.
  ::unlinkat(pasta, nomeProprio(nome, SUFIXO_TRAVA).c_str(), 0);
  ::close(*fd);
  *fd = -1;
}

// Lets the lock go, its file removed unless it holds a record of names made.
void deixaTrava(int pasta, const std::string& nome, int* fd)
{
  struct stat s;
  if (*fd >= 0 && ::fstat(*fd, &s) == 0 && s.st_size > 0) {
    ::close(*fd);
    *fd = -1;
    return;
  }
  soltaTravaEm(pasta, nome, fd);
}

// The names an earlier writer recorded in the lock file (see registra): those still the file it
// made (the user's, one name, not held by a living writer, the inode recorded where inodes stay;
// a reserved name still empty) are removed; then the record is emptied. The caller holds the lock.
void limpaFeitos(int pasta, int trava)
{
  struct stat s;
  if (::fstat(trava, &s) != 0 || s.st_size <= 0 || s.st_size > MAIOR_LISTA)
    return;
  std::string texto;
  if (!leEm(trava, 0, static_cast<uint64_t>(s.st_size), &texto))
    return;
  const bool fixos = inodesFixos(pasta);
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

// A journal of exchanges of an older version of the program, for a member the set accepts.
std::vector<std::string> diariosAntigos(int pasta, const GravacaoConjunto::Aceita& aceita)
{
  std::vector<std::string> achados;
  const int copia = ::fcntl(pasta, F_DUPFD_CLOEXEC, 0);
  DIR* d = copia >= 0 ? ::fdopendir(copia) : nullptr;
  if (d == nullptr) {
    if (copia >= 0)
      ::close(copia);
    return achados;
  }
  ::rewinddir(d);
  const std::string sufixo = SUFIXO_DIARIO_ANTIGO;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (n.size() <= sufixo.size() || n.compare(n.size() - sufixo.size(), sufixo.size(), sufixo) != 0)
      continue;
    const std::string base = baseDoTemporario(n.substr(0, n.size() - sufixo.size()));
    if (!base.empty() && aceita && aceita(base))
      achados.push_back(n);
  }
  ::closedir(d);
  std::sort(achados.begin(), achados.end());
  return achados;
}

std::string textoEstranho(const std::string& caminhoPasta, const std::string& nome, const std::string& arquivo,
                          const std::string& razao)
{
  return GravacaoConjunto::junta(caminhoPasta, nome) + "\n\nFoi encontrado o arquivo " +
         GravacaoConjunto::junta(caminhoPasta, arquivo) + ", que esta gravacao nao reconhece como seu (" + razao +
         "): os arquivos do conjunto podem estar misturados. Nada foi alterado; confira os arquivos e remova-o "
         "para continuar.";
}

} // namespace

struct EntradaConjunto {
  std::string temporario; // empty: the member is removed
  std::string membro;
  Identidade nova;   // the temporary's file (none for a removal)
  Identidade antiga; // what the member's name held when the list was written (none: nothing)
  bool forma1 = false; // of a list of the first form: the new file known by its inode alone
};

namespace {

// The list's text for these entries.
std::string textoLista(const std::vector<EntradaConjunto>& entradas)
{
  std::string texto = std::string(MARCA) + "\nusuario " + std::to_string(::geteuid()) + "\n";
  for (const EntradaConjunto& e : entradas)
    texto += (e.temporario.empty() ? std::string("-") : e.temporario) + "\t" + e.membro + "\t" +
             textoIdentidade(e.nova) + "\t" + textoIdentidade(e.antiga) + "\n";
  return texto + "soma " + Selo::hexa(Selo::soma(texto, Selo::BASE_LISTA)) + "\n";
}

// The entries of a list's text, or the reason it is not this user's own list.
bool leLista(const std::string& texto, const std::string& nome, const GravacaoConjunto::Aceita& aceita,
             std::vector<EntradaConjunto>* entradas, std::string* razao)
{
  const size_t fimSoma = texto.rfind("soma ");
  const bool forma1 = texto.compare(0, sizeof MARCA_1, std::string(MARCA_1) + "\n") == 0;
  if ((!forma1 && texto.compare(0, sizeof MARCA, std::string(MARCA) + "\n") != 0) || fimSoma == std::string::npos ||
      (fimSoma > 0 && texto[fimSoma - 1] != '\n')) {
    *razao = "sem a marca de uma lista deste programa, ou incompleto";
    return false;
  }
  const std::string esperado = "soma " + Selo::hexa(Selo::soma(texto.data(), fimSoma, Selo::BASE_LISTA)) + "\n";
  if (texto.compare(fimSoma, std::string::npos, esperado) != 0) {
    *razao = "conteudo danificado ou incompleto";
    return false;
  }
  std::vector<std::string> linhas;
  for (size_t p = 0; p < fimSoma;) {
    const size_t fim = texto.find('\n', p);
    linhas.push_back(texto.substr(p, fim - p));
    p = fim + 1;
  }
  if (linhas.size() < 2 || linhas[1] != "usuario " + std::to_string(::geteuid())) {
    *razao = "escrito por outro usuario";
    return false;
  }
  const std::string lista = nomeProprio(nome, SUFIXO_LISTA), trava = nomeProprio(nome, SUFIXO_TRAVA);
  for (size_t i = 2; i < linhas.size(); ++i) {
    std::vector<std::string> campos;
    for (size_t p = 0;;) {
      const size_t tab = linhas[i].find('\t', p);
      campos.push_back(linhas[i].substr(p, tab - p));
      if (tab == std::string::npos)
        break;
      p = tab + 1;
    }
    EntradaConjunto e;
    e.forma1 = forma1;
    bool ok = campos.size() == (forma1 ? 3u : 4u);
    if (ok) {
      e.temporario = campos[0] == "-" ? std::string() : campos[0];
      e.membro = campos[1];
      if (forma1) {
        const std::string& inode = campos[2];
        ok = !inode.empty() && inode.size() <= 20 && inode.find_first_not_of("0123456789") == std::string::npos;
        e.nova.existe = !e.temporario.empty();
        e.nova.inode = ok ? std::strtoull(inode.c_str(), nullptr, 10) : 0;
      } else {
        ok = leIdentidade(campos[2], &e.nova) && leIdentidade(campos[3], &e.antiga) &&
             e.nova.existe == !e.temporario.empty();
      }
    }
    ok = ok && Selo::nomeSimples(e.membro) && e.membro != lista && e.membro != trava &&
         (e.membro == nome || (aceita && aceita(e.membro))) &&
         (e.temporario.empty() || (Selo::nomeSimples(e.temporario) && temporarioDe(e.temporario, e.membro)));
    if (!ok) {
      *razao = "a linha " + std::to_string(i + 1) + " nao nomeia um arquivo do conjunto";
      return false;
    }
    entradas->push_back(e);
  }
  return true;
}

// Which version each file of an unfinished list holds, one line each, for a refusal.
std::string textoVersoes(const std::vector<std::string>& linhas)
{
  std::string texto;
  for (const std::string& l : linhas)
    texto += "\n  " + l;
  return texto;
}

// Finishes the set's committed list, if there is one; the caller holds the set's lock. Empty
// when done (or nothing to do); otherwise the refusal's text, nothing touched (or, when the folder
// refuses a rename midway, what was done and what was not).
std::string concluiLista(int pasta, const std::string& caminhoPasta, const std::string& nome,
                         const GravacaoConjunto::Aceita& aceita, int trava, const std::function<void()>& passo)
{
  const std::string lista = nomeProprio(nome, SUFIXO_LISTA);
  const std::string caminhoLista = GravacaoConjunto::junta(caminhoPasta, lista);
  const int fd = ::openat(pasta, lista.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT)
      return "";
    if (errno == ELOOP)
      return textoEstranho(caminhoPasta, nome, lista, "uma ligacao simbolica do " + descreve(pasta, lista));
    return textoEstranho(caminhoPasta, nome, lista, std::string("nao pode ser lido: ") + std::strerror(errno));
  }
  struct stat s;
  std::string razao;
  if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode))
    razao = "nao e um arquivo comum";
  else if (s.st_uid != ::geteuid())
    razao = "pertence ao " + textoDono(s.st_uid);
  else if (s.st_nlink != 1)
    razao = "tem " + std::to_string(s.st_nlink) + " nomes: uma lista deste programa tem um so";
  else if (s.st_size > MAIOR_LISTA)
    razao = "grande demais para uma lista deste programa";
  std::string texto;
  if (razao.empty() && !leEm(fd, 0, static_cast<uint64_t>(s.st_size), &texto))
    razao = std::string("nao pode ser lido: ") + std::strerror(errno);
  ::close(fd);
  std::vector<EntradaConjunto> entradas;
  if (!razao.empty() || !leLista(texto, nome, aceita, &entradas, &razao))
    return textoEstranho(caminhoPasta, nome, lista, razao);

  // Every entry checked before any is acted on: a temporary still there is renamed over the file
  // the list recorded at its member's name; one gone must have been renamed already (its member
  // is the new file). A removal removes only the file it recorded.
  const bool fixos = inodesFixos(pasta);
  // What stands at an entry's temporary is the file the list recorded: the user's, one name.
  auto temporarioRegistrado = [&](const EntradaConjunto& e) {
    struct stat t;
    Identidade temporario;
    return ::fstatat(pasta, e.temporario.c_str(), &t, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(t.st_mode) &&
           t.st_uid == ::geteuid() && t.st_nlink == 1 && identidadeDoNome(pasta, e.temporario, &temporario) == 0 &&
           (e.forma1 ? temporario.inode == e.nova.inode : mesma(temporario, e.nova, fixos));
  };
  std::vector<const EntradaConjunto*> renomear, remover;
  std::vector<std::string> versoes;
  std::string falta, trocado, incerto;
  for (const EntradaConjunto& e : entradas) {
    const std::string caminhoMembro = GravacaoConjunto::junta(caminhoPasta, e.membro);
    Identidade membro;
    const int erroMembro = identidadeDoNome(pasta, e.membro, &membro);
    if (erroMembro != 0)
      return textoEstranho(caminhoPasta, nome, e.membro, std::string("nao pode ser lido: ") + std::strerror(erroMembro));
    if (e.temporario.empty()) {
      if (membro.existe && !e.forma1 && mesma(membro, e.antiga, fixos))
        remover.push_back(&e);
      continue;
    }
    const std::string caminhoTemporario = GravacaoConjunto::junta(caminhoPasta, e.temporario);
    struct stat t;
    if (::fstatat(pasta, e.temporario.c_str(), &t, AT_SYMLINK_NOFOLLOW) == 0) {
      if (!temporarioRegistrado(e))
        return textoEstranho(caminhoPasta, nome, e.temporario, "nao e o arquivo que a lista " + lista + " registrou");
      // What the member's name holds must be what the list recorded there (a name reserved
      // and then freed is taken back).
      const bool outro = !e.forma1 && membro.existe && !mesma(membro, e.antiga, fixos);
      if (outro && trocado.empty())
        trocado = caminhoMembro;
      versoes.push_back(caminhoTemporario + ": a versao nova de " + e.membro);
      versoes.push_back(caminhoMembro + (!membro.existe ? ": ausente"
                                         : outro        ? ": outro arquivo, posto depois da gravacao"
                                                        : ": a versao antiga"));
      renomear.push_back(&e);
      continue;
    }
    const bool nova = membro.existe && (e.forma1 ? membro.inode == e.nova.inode : mesma(membro, e.nova, fixos));
    const bool antiga = !e.forma1 && membro.existe && e.antiga.existe && mesma(membro, e.antiga, fixos);
    if (nova && antiga) {
      versoes.push_back(caminhoMembro + ": a versao nova ou a antiga (nao se distinguem)");
      if (incerto.empty())
        incerto = caminhoMembro;
    } else if (nova) {
      versoes.push_back(caminhoMembro + ": a versao nova");
    } else if (antiga || !membro.existe) {
      versoes.push_back(caminhoMembro + (antiga ? ": a versao antiga (a nova se perdeu)" : ": ausente"));
      if (falta.empty())
        falta = caminhoMembro;
    } else {
      versoes.push_back(caminhoMembro + ": outro arquivo, posto depois da gravacao");
      if (trocado.empty())
        trocado = caminhoMembro;
    }
  }
  const std::string conjunto = GravacaoConjunto::junta(caminhoPasta, nome);
  if (!falta.empty() || !incerto.empty())
    return conjunto + "\n\nA substituicao interrompida registrada em " + caminhoLista + " nao pode ser concluida: " +
           (!falta.empty() ? "falta o novo " + falta : "nao se pode provar qual versao " + incerto + " contem") +
           ". O conjunto nao esta inteiro; nada foi alterado. Os arquivos contem:" + textoVersoes(versoes);
  if (!trocado.empty())
    return conjunto + "\n\nA substituicao interrompida registrada em " + caminhoLista + " nao foi concluida, e " +
           trocado + " foi substituido depois dela: nada foi alterado. Os arquivos contem:" + textoVersoes(versoes) +
           "\nPara manter os arquivos como estao, remova " + caminhoLista + ".";
  // Each temporary is looked at again just before its rename: a step's wait lets files change.
  for (const EntradaConjunto* e : renomear) {
    if (!temporarioRegistrado(*e))
      return conjunto + "\n\nA substituicao interrompida registrada em " + caminhoLista + " nao pode ser concluida: " +
             GravacaoConjunto::junta(caminhoPasta, e->temporario) + " (" + descreve(pasta, e->temporario) +
             ") nao e mais o arquivo que ela registrou, e foi deixado como esta. Os arquivos do conjunto estao "
             "misturados ate que ela seja concluida:" +
             textoVersoes(versoes);
    if (::renameat(pasta, e->temporario.c_str(), pasta, e->membro.c_str()) != 0) {
      const int erro = errno;
      return conjunto + "\n\nA substituicao interrompida registrada em " + caminhoLista +
             " nao pode ser concluida: " + GravacaoConjunto::junta(caminhoPasta, e->membro) +
             " nao pode ser substituido. Os arquivos do conjunto estao misturados ate que ela seja concluida:" +
             textoVersoes(versoes) + textoSistema(erro);
    }
    passo();
  }
  for (const EntradaConjunto* e : remover)
    if (::unlinkat(pasta, e->membro.c_str(), 0) == 0)
      passo();
  const int erro = Selo::sincronizaPasta(pasta);
  if (erro != 0)
    return ExcecaoGravarArquivo(caminhoLista.c_str(), erro).getMensagem();
  // Every name the list's writer made is now a member: its record goes before the list does.
  if (trava >= 0)
    (void)!::ftruncate(trava, 0);
  ::unlinkat(pasta, lista.c_str(), 0);
  passo();
  return "";
}

// The group's permissions an access list grants the file's group; -1 when it cannot be read.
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

// The old file's owner and group, extended attributes (its access list among them) and
// permissions given to the temporary. An attribute that cannot follow does not stop the write,
// but the temporary never grants more than the old file: where an access list cannot follow,
// the mode's group bits (the list's mask) are narrowed to what the list granted the owning
// group. An owner, a group or permissions that cannot be kept answer the system's error number
// (0: kept).
int copiaDoAntigo(int fd, int antigo, const struct stat& existente)
{
  // The owner first: a change of owner drops the set-id bits and some attributes. The
  // temporary's own ids are what the folder gave it (a set-group-id folder gives its group).
  struct stat novo;
  if (::fstat(fd, &novo) != 0)
    return errno;
  if ((existente.st_uid != novo.st_uid || existente.st_gid != novo.st_gid) &&
      ::fchown(fd, existente.st_uid, existente.st_gid) != 0)
    return errno;
  mode_t modo = existente.st_mode & 07777;
  bool comLista = false;
  const ssize_t tamanhoNomes = ::flistxattr(antigo, nullptr, 0);
  std::vector<char> nomes(tamanhoNomes > 0 ? static_cast<size_t>(tamanhoNomes) : 0);
  const ssize_t lidos = nomes.empty() ? 0 : ::flistxattr(antigo, nomes.data(), nomes.size());
  for (size_t p = 0; lidos > 0 && p < static_cast<size_t>(lidos);) {
    const std::string nome(nomes.data() + p);
    p += nome.size() + 1;
    const ssize_t tamanho = ::fgetxattr(antigo, nome.c_str(), nullptr, 0);
    if (tamanho < 0)
      continue;
    std::string valor(static_cast<size_t>(tamanho), '\0');
    const ssize_t n = ::fgetxattr(antigo, nome.c_str(), &valor[0], valor.size());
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
  // Last: with a list, the group bits are its mask, which the copied list already has. A file
  // system that keeps no such mode (FAT) may refuse it: that is a failure only where the new
  // file would grant more than the old one.
  if (::fchmod(fd, modo) == 0)
    return 0;
  const int erro = errno;
  struct stat agora;
  return ::fstat(fd, &agora) == 0 && (agora.st_mode & 07777 & ~modo) == 0 ? 0 : erro;
}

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
int criaTemporario(int pasta, const std::string& membro, std::string* temporario)
{
  temporario->clear();
  static const bool nomeavel = ::access("/proc/self/fd", X_OK) == 0;
  if (nomeavel) {
    const int fd = ::openat(pasta, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
      return fd;
  }
  for (int tentativa = 0; tentativa < 100; ++tentativa) {
    *temporario = membro.substr(0, PREFIXO_TEMPORARIO) + INICIO_TEMPORARIO + novaMarca();
    const int fd = ::openat(pasta, temporario->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

} // namespace

GravacaoConjunto::GravacaoConjunto(const std::string& p, const std::string& n, Aceita a, Observador* o)
    : pasta(p), nome(n), aceita(std::move(a)), observador(o)
{
}

GravacaoConjunto::~GravacaoConjunto()
{
  abandona();
}

bool GravacaoConjunto::isIniciado() const { return descritorTrava >= 0; }
const std::string& GravacaoConjunto::getPasta() const { return pasta; }
const std::string& GravacaoConjunto::getNome() const { return nome; }
std::string GravacaoConjunto::caminho(const std::string& membro) const { return junta(pasta, membro); }

std::string GravacaoConjunto::junta(const std::string& pasta, const std::string& nome)
{
  if (pasta.empty())
    return nome;
  const char fim = pasta.back();
  if (fim == '/' || fim == '\\')
    return pasta + nome;
  return pasta + "/" + nome;
}

size_t GravacaoConjunto::tamanhoMaximoSufixo() { return sizeof INICIO_TEMPORARIO - 1 + DIGITOS_MARCA; }

void GravacaoConjunto::passo()
{
  ++passos;
  if (observador != nullptr)
    observador->aposPasso(passos);
}

void GravacaoConjunto::inicia()
{
  abandona();
  recusa.clear();
  if (!Selo::nomeSimples(nome)) {
    recusa = junta(pasta, nome) + "\n\nNome de conjunto de arquivos invalido.";
    throw ExcecaoAbrirArquivoGravacao(junta(pasta, nome).c_str(), EINVAL);
  }
  descritorPasta = abrePasta(pasta);
  if (descritorPasta < 0) {
    const int e = errno;
    recusa = junta(pasta, nome) + textoSistema(e);
    throw ExcecaoAbrirArquivoGravacao(junta(pasta, nome).c_str(), e);
  }
  Aceita todos = [this](const std::string& n) {
    return (aceita && aceita(n)) ||
           std::any_of(membros.begin(), membros.end(), [&](const Membro& m) { return m.nome == n; });
  };
  const int trava = pegaTrava(descritorPasta, pasta, nome, &recusa);
  if (trava < 0) {
    const int e = errno;
    ::close(descritorPasta);
    descritorPasta = -1;
    if (trava == -2)
      recusa = junta(pasta, nome) + "\n\nA pasta " + (pasta.empty() ? "." : pasta) +
               " nao permite criar arquivos: o novo arquivo e escrito nela antes de tomar o lugar do antigo." +
               textoSistema(e);
    throw ExcecaoAbrirArquivoGravacao(recusa.c_str());
  }
  descritorTrava = trava;
  const std::vector<std::string> antigos = diariosAntigos(descritorPasta, todos);
  if (!antigos.empty())
    recusa = textoEstranho(pasta, nome, antigos[0], "diario de trocas de outra versao do programa");
  else
    recusa = concluiLista(descritorPasta, pasta, nome, todos, descritorTrava, [this] { passo(); });
  if (!recusa.empty()) {
    // A record of names made stays with the lock file: they may be what the list still needs.
    deixaTrava(descritorPasta, nome, &descritorTrava);
    ::close(descritorPasta);
    descritorPasta = -1;
    throw ExcecaoAbrirArquivoGravacao(recusa.c_str());
  }
  limpaFeitos(descritorPasta, descritorTrava);
}

int GravacaoConjunto::registra(const char* tipo, const std::string& feito, int descritor)
{
  struct stat f, t;
  if (::fstat(descritor, &f) != 0 || ::fstat(descritorTrava, &t) != 0)
    return errno;
  std::string linha = std::string(tipo) + " " + std::to_string(f.st_ino) + " " + feito + "\n";
  if (t.st_size == 0)
    linha = std::string(MARCA_REGISTRO) + "\n" + linha;
  errno = 0;
  if (::pwrite(descritorTrava, linha.data(), linha.size(), t.st_size) != static_cast<ssize_t>(linha.size()))
    return errno != 0 ? errno : ENOSPC;
  return 0;
}

FILE* GravacaoConjunto::abre(const std::string& membro)
{
  const std::string caminhoMembro = junta(pasta, membro);
  if (!isIniciado())
    inicia();
  if (!Selo::nomeSimples(membro) || membro == nomeProprio(nome, SUFIXO_LISTA) ||
      membro == nomeProprio(nome, SUFIXO_TRAVA))
    throw ExcecaoAbrirArquivoGravacao(caminhoMembro.c_str(), EINVAL);
  Membro m;
  m.nome = membro;
  const int fd = criaTemporario(descritorPasta, membro, &m.temporario);
  if (fd < 0) {
    const int e = errno;
    if (e == EACCES || e == EPERM || e == EROFS)
      throw ExcecaoAbrirArquivoGravacao(
          (caminhoMembro + "\n\nA pasta " + (pasta.empty() ? "." : pasta) +
           " nao permite criar arquivos: o novo arquivo e escrito nela antes de tomar o lugar do antigo." +
           textoSistema(e))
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
    const int e = registra("t", m.temporario, fd);
    if (e != 0)
      throw ExcecaoAbrirArquivoGravacao(caminhoMembro.c_str(), desfaz(e));
  }
  const int antigo = ::openat(descritorPasta, membro.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat existente;
  if (antigo >= 0 && ::fstat(antigo, &existente) == 0 && S_ISREG(existente.st_mode)) {
    const int e = copiaDoAntigo(fd, antigo, existente);
    if (e != 0) {
      ::close(antigo);
      desfaz(0);
      throw ExcecaoAbrirArquivoGravacao(
          (caminhoMembro + "\n\nO novo arquivo nao pode manter o dono (" + textoDono(existente.st_uid) +
           "), o grupo (gid " + std::to_string(existente.st_gid) +
           ") ou as permissoes do arquivo que substitui: a gravacao e recusada antes de comecar." + textoSistema(e))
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
    const std::string t = m.nome.substr(0, PREFIXO_TEMPORARIO) + INICIO_TEMPORARIO + novaMarca();
    if (::linkat(AT_FDCWD, noProc.c_str(), descritorPasta, t.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      m.temporario = t;
      return registra("t", t, m.descritor);
    }
    if (errno != EEXIST)
      return errno;
  }
  return EEXIST;
}

void GravacaoConjunto::falhaAntes(const std::string& arquivo, int erro)
{
  largaMembros(true);
  soltaTrava();
  throw ExcecaoGravarArquivo(junta(pasta, arquivo).c_str(), erro);
}

void GravacaoConjunto::falhaDepois(const std::string& texto)
{
  // The list stays for the next taker, with the temporaries it names.
  for (Membro& n : membros) {
    ::close(n.descritor);
    n.descritor = -1;
  }
  membros.clear();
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
    if (!membro && Selo::nomeSimples(o) && o != nomeProprio(nome, SUFIXO_LISTA) && o != nomeProprio(nome, SUFIXO_TRAVA) &&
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
    // Written by the kernel's write-back at its pace until now; the old file stays until this ends.
    if (e == 0 && substitui && ::fdatasync(m.descritor) != 0)
      e = errno;
    // Read back through a descriptor of its own: a file system's cache may show a descriptor
    // that wrote the file something else than what it stored (fusefat does).
    struct stat escrito;
    if (e == 0 && ::fstat(m.descritor, &escrito) != 0)
      e = errno;
    if (e == 0)
      e = identidadeDoNome(descritorPasta, m.temporario, &entrada.nova);
    if (e == 0 && (!entrada.nova.existe || entrada.nova.inode != static_cast<uint64_t>(escrito.st_ino)))
      e = EAGAIN;
    if (e == 0)
      e = identidadeDoNome(descritorPasta, m.nome, &entrada.antiga);
    if (e != 0)
      falhaAntes(m.nome, e);
    entrada.temporario = m.temporario;
    entrada.membro = m.nome;
    entradas.push_back(entrada);
  }
  for (const std::string& o : obsoletos) {
    EntradaConjunto entrada;
    entrada.membro = o;
    const int e = identidadeDoNome(descritorPasta, o, &entrada.antiga);
    if (e != 0)
      falhaAntes(o, e);
    entradas.push_back(entrada);
  }
  return entradas;
}

// Before the commit, every name it renames over or removes is made sure: a name that does not
// exist is reserved with an empty file of the user's (so that no one takes it before the
// renames), and one held by a file the folder would not let this user replace or remove (another
// user's, in a folder with the sticky bit) is refused, named with its owner.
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
      if (alheio || S_ISDIR(s.st_mode)) {
        const std::string texto = junta(pasta, e.membro) + "\n\nEste nome do conjunto e ocupado por um(a) " +
                                  descreve(descritorPasta, e.membro) +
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
    const int fd = ::openat(descritorPasta, e.membro.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
      const int erro = errno;
      const std::string estranho = descreve(descritorPasta, e.membro);
      if (estranho.empty())
        falhaAntes(e.membro, erro);
      const std::string texto = junta(pasta, e.membro) + "\n\nEste nome do conjunto foi tomado durante a gravacao por um(a) " +
                                estranho + ": nada foi alterado, e os novos arquivos foram descartados.";
      largaMembros(true);
      soltaTrava();
      throw ExcecaoGravarArquivo(texto.c_str());
    }
    const int registrado = registra("r", e.membro, fd);
    if (registrado != 0) {
      ::close(fd);
      ::unlinkat(descritorPasta, e.membro.c_str(), 0);
      falhaAntes(e.membro, registrado);
    }
    reservados.push_back(e.membro);
    const int erro = identidadeDe(fd, &e.antiga);
    ::close(fd);
    if (erro != 0)
      falhaAntes(e.membro, erro);
    passo();
  }
}

// The commit: the list written, synced where old files go, and renamed in; then the folder
// synced, so that the list is there after a power cut before any old file goes.
void GravacaoConjunto::escreveLista(const std::vector<EntradaConjunto>& entradas, bool substitui)
{
  const std::string lista = nomeProprio(nome, SUFIXO_LISTA);
  std::string temporarioLista;
  const int fd = criaTemporario(descritorPasta, lista, &temporarioLista);
  int erro = fd < 0 ? errno : 0;
  Membro l;
  l.nome = lista;
  l.descritor = fd;
  l.temporario = temporarioLista;
  // Always named: the list is put in place by a rename, which replaces nothing.
  if (erro == 0 && temporarioLista.empty())
    erro = nomeia(l);
  else if (erro == 0)
    erro = registra("t", temporarioLista, fd);
  temporarioLista = l.temporario;
  if (erro == 0)
    passo();
  const std::string texto = textoLista(entradas);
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
  auto confere = [&](const std::string& temporario, int descritor, const std::string& deQue) {
    if (!ocupante.empty() || nomeDoArquivo(descritorPasta, temporario, descritor))
      return;
    const std::string ha = descreve(descritorPasta, temporario);
    ocupante = junta(pasta, temporario) + "\n\nNo nome do temporario " + deQue + " ha " +
               (ha.empty() ? std::string("nada") : "um(a) " + ha) + ", e nao o arquivo escrito";
  };
  if (erro == 0) {
    confere(temporarioLista, fd, "da lista do conjunto");
    for (const Membro& m : membros)
      confere(m.temporario, m.descritor, "de " + m.nome);
  }
  const bool listaPropria = !temporarioLista.empty() && nomeDoArquivo(descritorPasta, temporarioLista, fd);
  if (fd >= 0)
    ::close(fd);
  if (erro == 0 && ocupante.empty() &&
      ::renameat2(descritorPasta, temporarioLista.c_str(), descritorPasta, lista.c_str(), RENAME_NOREPLACE) != 0) {
    erro = errno;
    if (erro == EINVAL || erro == ENOSYS) {
      // A file system that cannot refuse a name at the rename: looked at just before.
      struct stat s;
      erro = ::fstatat(descritorPasta, lista.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0 ? EEXIST : 0;
      if (erro == 0 && ::renameat(descritorPasta, temporarioLista.c_str(), descritorPasta, lista.c_str()) != 0)
        erro = errno;
    }
    if (erro == EEXIST)
      ocupante = junta(pasta, lista) + "\n\nNo nome da lista do conjunto ha um(a) " + descreve(descritorPasta, lista) +
                 ", posto(a) durante a gravacao";
  }
  if (!ocupante.empty()) {
    if (listaPropria)
      ::unlinkat(descritorPasta, temporarioLista.c_str(), 0);
    for (const std::string& r : reservados)
      ::unlinkat(descritorPasta, r.c_str(), 0);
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
      ::unlinkat(descritorPasta, r.c_str(), 0);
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
  const std::string lista = nomeProprio(nome, SUFIXO_LISTA);
  for (Membro& m : membros) {
    // The temporary's name must still be the file this writer wrote (not one put there since).
    const bool proprio = nomeDoArquivo(descritorPasta, m.temporario, m.descritor);
    // Held open, the old file's blocks are let go off the calling thread.
    const int antigo = proprio ? ::openat(descritorPasta, m.nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
    if (!proprio || ::renameat(descritorPasta, m.temporario.c_str(), descritorPasta, m.nome.c_str()) != 0) {
      const int e = proprio ? errno : ESTALE;
      if (antigo >= 0)
        ::close(antigo);
      if (!comLista)
        falhaAntes(m.nome, e);
      std::string novos;
      for (const Membro& n : membros)
        if (!n.temporario.empty())
          novos += "\n  " + junta(pasta, n.temporario) + " (o novo " + n.nome + ")";
      const std::string dono = descreve(descritorPasta, m.nome);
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
    const int antigo = ::openat(descritorPasta, e.membro.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    ::unlinkat(descritorPasta, e.membro.c_str(), 0);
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
    ::unlinkat(descritorPasta, nomeProprio(nome, SUFIXO_LISTA).c_str(), 0);
    passo();
  }
  for (Membro& m : membros) {
    ::close(m.descritor);
    m.descritor = -1;
  }
  membros.clear();
  soltaTrava();
}

void GravacaoConjunto::largaMembros(bool remove)
{
  for (Membro& m : membros) {
    // Only a name that still holds the file this writer wrote.
    if (remove && !m.temporario.empty() && descritorPasta >= 0 &&
        nomeDoArquivo(descritorPasta, m.temporario, m.descritor))
      ::unlinkat(descritorPasta, m.temporario.c_str(), 0);
    // Without a name, the last descriptor lets the file go: off the calling thread.
    fechaSemEsperar(m.descritor);
    m.descritor = -1;
  }
  membros.clear();
  if (remove && descritorPasta >= 0)
    for (const std::string& r : reservados)
      ::unlinkat(descritorPasta, r.c_str(), 0);
  reservados.clear();
}

void GravacaoConjunto::soltaTrava()
{
  soltaTravaEm(descritorPasta, nome, &descritorTrava);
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
                                       Observador* observador)
{
  GravacaoConjunto g(pasta, nome, aceita, observador);
  try {
    g.inicia();
  } catch (const ExcecaoBase&) {
    return g.recusa;
  }
  g.abandona();
  return "";
}

void GravacaoConjunto::verificaLeitura(const std::string& pasta, const std::string& nome, const Aceita& aceita,
                                       Observador* observador)
{
  const int dir = abrePasta(pasta);
  if (dir < 0)
    return; // the reading's own error says why
  struct Fecha {
    int fd;
    ~Fecha() { ::close(fd); }
  } fecha{dir};
  const std::vector<std::string> antigos = diariosAntigos(dir, aceita);
  if (!antigos.empty())
    throw ExcecaoLerArquivo(
        textoEstranho(pasta, nome, antigos[0], "diario de trocas de outra versao do programa").c_str());
  const std::string lista = nomeProprio(nome, SUFIXO_LISTA);
  struct stat s;
  if (::fstatat(dir, lista.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
    return;
  std::string recusa;
  int trava = pegaTrava(dir, pasta, nome, &recusa);
  if (trava == -2)
    throw ExcecaoLerArquivo((junta(pasta, nome) + "\n\nUma substituicao interrompida (" + junta(pasta, lista) +
                             ") nao pode ser concluida: a pasta nao permite gravar. Os arquivos do conjunto podem "
                             "estar misturados; nada foi alterado.")
                                .c_str());
  if (trava < 0)
    throw ExcecaoLerArquivo(recusa.c_str());
  int passos = 0;
  recusa = concluiLista(dir, pasta, nome, aceita, trava, [&] {
    ++passos;
    if (observador != nullptr)
      observador->aposPasso(passos);
  });
  deixaTrava(dir, nome, &trava);
  if (!recusa.empty())
    throw ExcecaoLerArquivo(recusa.c_str());
}

std::string GravacaoConjunto::ocupado(const std::string& pasta, const std::string& nome)
{
  const int dir = abrePasta(pasta);
  if (dir < 0)
    return "";
  std::string texto;
  const std::string trava = nomeProprio(nome, SUFIXO_TRAVA);
  const int fd = ::openat(dir, trava.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    texto = junta(pasta, nome) + "\n\nO arquivo esta sendo gravado por outro processo (trava " + junta(pasta, trava) +
            "): uma segunda gravacao do mesmo arquivo e recusada.";
  if (fd >= 0)
    ::close(fd);
  ::close(dir);
  return texto;
}
