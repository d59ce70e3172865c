#include "GravacaoConjunto.h"

#include "ExcecaoAbrirArquivoGravacao.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"
#include "Selo.h"
#include "removeSemEsperar.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const char SUFIXO_LISTA[] = ".lista";
const char SUFIXO_TRAVA[] = ".trava";
const char INICIO_TEMPORARIO[] = ".tmp-";
// What an older version of the program named its journal of exchanges.
const char SUFIXO_DIARIO_ANTIGO[] = ".troca";
// The first line of a list: no other file starts so.
const char MARCA[] = "TARN-CONJUNTO 1";
// A list is small: a few names per member.
const off_t MAIOR_LISTA = off_t{1} << 20;
// Hexadecimal digits of a temporary's mark.
const size_t DIGITOS_MARCA = 16;
// The part of a member's name its temporary repeats, so that the whole fits a name's limit.
const size_t PREFIXO_TEMPORARIO = 255 - (sizeof INICIO_TEMPORARIO - 1) - DIGITOS_MARCA;
const char LISTA_ACESSO[] = "system.posix_acl_access";
const uint16_t LISTA_GRUPO_DONO = 0x04;

void (*aposPasso)(int) = nullptr;
int passos = 0;

std::string novaMarca()
{
  static std::mt19937_64 gerador = [] {
    std::random_device dispositivo;
    std::seed_seq semente{dispositivo(), dispositivo(), static_cast<unsigned>(::getpid()),
                          static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    return std::mt19937_64(semente);
  }();
  char texto[DIGITOS_MARCA + 1];
  std::snprintf(texto, sizeof texto, "%016" PRIx64, static_cast<uint64_t>(gerador()));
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

std::string textoSistema(int erro)
{
  return std::string("\n\nMensagem do sistema operacional:\n\"") + std::strerror(erro) + "\"";
}

int abrePasta(const std::string& pasta)
{
  return ::open(pasta.empty() ? "." : pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The set's lock, taken without waiting: its descriptor, or -1 with the refusal's text (-2:
// the lock file cannot be made here, errno set).
int pegaTrava(int pasta, const std::string& caminhoPasta, const std::string& nome, std::string* recusa)
{
  const std::string trava = nome + SUFIXO_TRAVA;
  for (int tentativa = 0; tentativa < 100; ++tentativa) {
    const int fd = ::openat(pasta, trava.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
      const int e = errno;
      if (e == EACCES || e == EPERM || e == EROFS || e == ENOENT) {
        errno = e;
        return -2;
      }
      *recusa = GravacaoConjunto::junta(caminhoPasta, trava) + "\n\nA trava do conjunto nao pode ser aberta." +
                textoSistema(e);
      return -1;
    }
    struct stat s;
    if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != ::geteuid()) {
      ::close(fd);
      *recusa = GravacaoConjunto::junta(caminhoPasta, trava) +
                "\n\nEste arquivo de trava nao e um arquivo comum deste usuario: foi deixado como esta, e a "
                "gravacao recusada.";
      return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      ::close(fd);
      *recusa = GravacaoConjunto::junta(caminhoPasta, nome) +
                (e == EWOULDBLOCK ? "\n\nO arquivo esta sendo gravado por outro processo (trava " +
                                        GravacaoConjunto::junta(caminhoPasta, trava) +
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
  *recusa = GravacaoConjunto::junta(caminhoPasta, trava) + "\n\nA trava do conjunto nao pode ser obtida.";
  return -1;
}

void soltaTravaEm(int pasta, const std::string& nome, int* fd)
{
  if (*fd < 0)
    return;
  // Removed while held: whoever opened it meanwhile finds another file at the name and tries again.
  ::unlinkat(pasta, (nome + SUFIXO_TRAVA).c_str(), 0);
  ::close(*fd);
  *fd = -1;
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

struct Entrada {
  std::string temporario; // empty: the member is removed
  std::string membro;
  uint64_t inode = 0;
};

// The list's text for these entries.
std::string textoLista(const std::vector<Entrada>& entradas)
{
  std::string texto = std::string(MARCA) + "\nusuario " + std::to_string(::geteuid()) + "\n";
  for (const Entrada& e : entradas)
    texto += (e.temporario.empty() ? std::string("-") : e.temporario) + "\t" + e.membro + "\t" +
             std::to_string(e.inode) + "\n";
  return texto + "soma " + Selo::hexa(Selo::soma(texto, Selo::BASE_LISTA)) + "\n";
}

// The entries of a list's text, or the reason it is not this user's own list.
bool leLista(const std::string& texto, const std::string& nome, const GravacaoConjunto::Aceita& aceita,
             std::vector<Entrada>* entradas, std::string* razao)
{
  const size_t fimSoma = texto.rfind("soma ");
  if (texto.compare(0, sizeof MARCA, std::string(MARCA) + "\n") != 0 || fimSoma == std::string::npos ||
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
  const std::string lista = nome + SUFIXO_LISTA;
  for (size_t i = 2; i < linhas.size(); ++i) {
    const std::string& l = linhas[i];
    const size_t a = l.find('\t'), b = a == std::string::npos ? a : l.find('\t', a + 1);
    Entrada e;
    bool ok = b != std::string::npos;
    if (ok) {
      e.temporario = l.substr(0, a);
      e.membro = l.substr(a + 1, b - a - 1);
      const std::string inode = l.substr(b + 1);
      ok = !inode.empty() && inode.size() <= 20 && inode.find_first_not_of("0123456789") == std::string::npos;
      e.inode = ok ? std::strtoull(inode.c_str(), nullptr, 10) : 0;
      if (e.temporario == "-")
        e.temporario.clear();
    }
    ok = ok && Selo::nomeSimples(e.membro) && e.membro != lista && e.membro != nome + SUFIXO_TRAVA &&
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

// Finishes the set's committed list, if there is one; the caller holds the set's lock. Empty
// when done (or nothing to do); otherwise the refusal's text, nothing touched.
std::string concluiLista(int pasta, const std::string& caminhoPasta, const std::string& nome,
                         const GravacaoConjunto::Aceita& aceita)
{
  const std::string lista = nome + SUFIXO_LISTA;
  const int fd = ::openat(pasta, lista.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT)
      return "";
    if (errno == ELOOP)
      return textoEstranho(caminhoPasta, nome, lista, "uma ligacao simbolica");
    return textoEstranho(caminhoPasta, nome, lista, std::string("nao pode ser lido: ") + std::strerror(errno));
  }
  struct stat s;
  std::string razao;
  if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode))
    razao = "nao e um arquivo comum";
  else if (s.st_uid != ::geteuid())
    razao = "pertence a outro usuario";
  else if (s.st_size > MAIOR_LISTA)
    razao = "grande demais para uma lista deste programa";
  std::string texto;
  if (razao.empty()) {
    char bloco[4096];
    for (ssize_t n; (n = ::read(fd, bloco, sizeof bloco)) > 0 && texto.size() <= static_cast<size_t>(MAIOR_LISTA);)
      texto.append(bloco, static_cast<size_t>(n));
  }
  ::close(fd);
  std::vector<Entrada> entradas;
  if (!razao.empty() || !leLista(texto, nome, aceita, &entradas, &razao))
    return textoEstranho(caminhoPasta, nome, lista, razao);

  // Every entry checked before any is acted on: a temporary still there is renamed, one gone
  // must have been renamed already (its member is the file it recorded).
  std::vector<const Entrada*> renomear;
  for (const Entrada& e : entradas) {
    if (e.temporario.empty())
      continue;
    struct stat t;
    if (::fstatat(pasta, e.temporario.c_str(), &t, AT_SYMLINK_NOFOLLOW) == 0) {
      if (!S_ISREG(t.st_mode) || t.st_uid != ::geteuid() || static_cast<uint64_t>(t.st_ino) != e.inode)
        return textoEstranho(caminhoPasta, nome, e.temporario, "nao e o arquivo que a lista " + lista + " registrou");
      renomear.push_back(&e);
      continue;
    }
    struct stat m;
    if (::fstatat(pasta, e.membro.c_str(), &m, AT_SYMLINK_NOFOLLOW) != 0 || static_cast<uint64_t>(m.st_ino) != e.inode)
      return GravacaoConjunto::junta(caminhoPasta, nome) + "\n\nA substituicao interrompida registrada em " +
             GravacaoConjunto::junta(caminhoPasta, lista) + " nao pode ser concluida: falta o novo " +
             GravacaoConjunto::junta(caminhoPasta, e.membro) +
             ". O conjunto nao esta inteiro; nada foi alterado.";
  }
  for (const Entrada* e : renomear) {
    // As the writer's own rename would have said it.
    if (::renameat(pasta, e->temporario.c_str(), pasta, e->membro.c_str()) != 0)
      return ExcecaoGravarArquivo(GravacaoConjunto::junta(caminhoPasta, e->membro).c_str(), errno).getMensagem();
    GravacaoConjunto::passo();
  }
  for (const Entrada& e : entradas)
    if (e.temporario.empty() && ::unlinkat(pasta, e.membro.c_str(), 0) == 0)
      GravacaoConjunto::passo();
  (void)Selo::sincronizaPasta(pasta);
  ::unlinkat(pasta, lista.c_str(), 0);
  GravacaoConjunto::passo();
  return "";
}

// Removes the user's own temporaries of the set that no writer holds (the caller holds the set).
void limpaTemporarios(int pasta, const std::string& nome, const GravacaoConjunto::Aceita& aceita)
{
  const int copia = ::fcntl(pasta, F_DUPFD_CLOEXEC, 0);
  DIR* d = copia >= 0 ? ::fdopendir(copia) : nullptr;
  if (d == nullptr) {
    if (copia >= 0)
      ::close(copia);
    return;
  }
  ::rewinddir(d);
  std::vector<std::string> restos;
  const std::string lista = nome + SUFIXO_LISTA;
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    const std::string base = baseDoTemporario(n);
    if (base.empty() || !Selo::nomeSimples(n))
      continue;
    if (base == nome.substr(0, PREFIXO_TEMPORARIO) || base == lista.substr(0, PREFIXO_TEMPORARIO) ||
        (aceita && aceita(base)))
      restos.push_back(n);
  }
  ::closedir(d);
  for (const std::string& n : restos) {
    const int fd = ::openat(pasta, n.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
      continue;
    struct stat s;
    if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode) && s.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      struct stat agora;
      // Still the file locked: removed with its blocks let go off the calling thread.
      if (::fstatat(pasta, n.c_str(), &agora, AT_SYMLINK_NOFOLLOW) == 0 && agora.st_ino == s.st_ino &&
          ::unlinkat(pasta, n.c_str(), 0) == 0) {
        fechaSemEsperar(fd);
        continue;
      }
    }
    ::close(fd);
  }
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

// The old file's owner, extended attributes (its access list among them) and permissions given
// to the temporary. None of them failing stops the write, but the temporary never grants more
// than the old file: where an access list cannot follow, the mode's group bits (the list's
// mask) are narrowed to what the list granted the owning group.
void copiaDoAntigo(int fd, int antigo, const struct stat& existente)
{
  // The owner first: a change of owner drops the set-id bits and some attributes.
  int ignorado = 0;
  if (existente.st_uid != ::geteuid() || existente.st_gid != ::getegid())
    ignorado = ::fchown(fd, existente.st_uid, existente.st_gid);
  (void)ignorado;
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
  // Last: with a list, the group bits are its mask, which the copied list already has.
  ignorado = ::fchmod(fd, modo);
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
// behind whatever ends the process), named otherwise.
int criaTemporario(int pasta, const std::string& membro, std::string* temporario)
{
  temporario->clear();
  static const bool nomeavel = ::access("/proc/self/fd", X_OK) == 0;
  if (nomeavel) {
    const int fd = ::openat(pasta, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
      return fd;
  }
  for (int tentativa = 0; tentativa < 100; ++tentativa) {
    *temporario = membro.substr(0, PREFIXO_TEMPORARIO) + INICIO_TEMPORARIO + novaMarca();
    const int fd = ::openat(pasta, temporario->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

} // namespace

GravacaoConjunto::GravacaoConjunto(const std::string& p, const std::string& n, Aceita a)
    : pasta(p), nome(n), aceita(std::move(a))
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

void GravacaoConjunto::setAposPasso(void (*funcao)(int))
{
  aposPasso = funcao;
  passos = 0;
}

void GravacaoConjunto::passo()
{
  ++passos;
  if (aposPasso != nullptr)
    aposPasso(passos);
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
    recusa = concluiLista(descritorPasta, pasta, nome, todos);
  if (!recusa.empty()) {
    abandona();
    throw ExcecaoAbrirArquivoGravacao(recusa.c_str());
  }
  limpaTemporarios(descritorPasta, nome, todos);
}

FILE* GravacaoConjunto::abre(const std::string& membro)
{
  const std::string caminhoMembro = junta(pasta, membro);
  if (!isIniciado())
    inicia();
  if (!Selo::nomeSimples(membro) || membro == nome + SUFIXO_LISTA || membro == nome + SUFIXO_TRAVA)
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
  // This writer's own descriptor, locked: the temporary is in use while it is open.
  m.descritor = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (m.descritor < 0 || ::flock(m.descritor, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd);
    if (m.descritor >= 0)
      ::close(m.descritor);
    if (!m.temporario.empty())
      ::unlinkat(descritorPasta, m.temporario.c_str(), 0);
    throw ExcecaoAbrirArquivoGravacao(caminhoMembro.c_str(), e);
  }
  membros.push_back(m);
  const int antigo = ::openat(descritorPasta, membro.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat existente;
  if (antigo >= 0 && ::fstat(antigo, &existente) == 0 && S_ISREG(existente.st_mode)) {
    copiaDoAntigo(fd, antigo, existente);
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
      return 0;
    }
    if (errno != EEXIST)
      return errno;
  }
  return EEXIST;
}

void GravacaoConjunto::confirma(const std::vector<std::string>& obsoletosPedidos)
{
  if (!isIniciado())
    return;
  std::vector<std::string> obsoletos;
  for (const std::string& o : obsoletosPedidos) {
    const bool membro = std::any_of(membros.begin(), membros.end(), [&](const Membro& m) { return m.nome == o; });
    struct stat s;
    if (!membro && Selo::nomeSimples(o) && o != nome + SUFIXO_LISTA && o != nome + SUFIXO_TRAVA &&
        std::find(obsoletos.begin(), obsoletos.end(), o) == obsoletos.end() &&
        ::fstatat(descritorPasta, o.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0)
      obsoletos.push_back(o);
  }
  // Whether old files go: then the new data must be on the disk before they do.
  bool substitui = !obsoletos.empty();
  for (const Membro& m : membros) {
    struct stat s;
    substitui = substitui || ::fstatat(descritorPasta, m.nome.c_str(), &s, AT_SYMLINK_NOFOLLOW) == 0;
  }
  auto falhaAntes = [this](const std::string& membro, int erro) {
    largaMembros(true);
    soltaTrava();
    throw ExcecaoGravarArquivo(junta(pasta, membro).c_str(), erro);
  };
  std::vector<Entrada> entradas;
  for (Membro& m : membros) {
    int e = nomeia(m);
    struct stat s {};
    if (e == 0 && ::fstat(m.descritor, &s) != 0)
      e = errno;
    // Written by the kernel's write-back at its pace until now; the old file stays until this ends.
    if (e == 0 && substitui && ::fdatasync(m.descritor) != 0)
      e = errno;
    if (e != 0)
      falhaAntes(m.nome, e);
    entradas.push_back({m.temporario, m.nome, static_cast<uint64_t>(s.st_ino)});
  }
  for (const std::string& o : obsoletos)
    entradas.push_back({"", o, 0});

  const std::string lista = nome + SUFIXO_LISTA;
  const bool comLista = entradas.size() > 1;
  if (comLista) {
    std::string temporarioLista;
    const int fd = criaTemporario(descritorPasta, lista, &temporarioLista);
    int erro = fd < 0 ? errno : 0;
    // Always named: the list is put in place by a rename, which replaces nothing.
    if (fd >= 0 && temporarioLista.empty()) {
      Membro l;
      l.nome = lista;
      l.descritor = fd;
      erro = nomeia(l);
      temporarioLista = l.temporario;
    }
    if (erro == 0)
      passo();
    const std::string texto = textoLista(entradas);
    if (erro == 0 && ::write(fd, texto.data(), texto.size()) != static_cast<ssize_t>(texto.size()))
      erro = errno != 0 ? errno : EIO;
    if (erro == 0 && substitui && ::fdatasync(fd) != 0)
      erro = errno;
    if (fd >= 0)
      ::close(fd);
    if (erro == 0)
      passo();
    if (erro == 0 && ::renameat(descritorPasta, temporarioLista.c_str(), descritorPasta, lista.c_str()) != 0)
      erro = errno;
    if (erro != 0) {
      if (!temporarioLista.empty())
        ::unlinkat(descritorPasta, temporarioLista.c_str(), 0);
      falhaAntes(lista, erro);
    }
    // The commit: from here on the set is finished forward, by this writer or the next taker.
    if (substitui)
      (void)Selo::sincronizaPasta(descritorPasta);
    passo();
  }
  for (Membro& m : membros) {
    // Held open, the old file's blocks are let go off the calling thread.
    const int antigo = ::openat(descritorPasta, m.nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (::renameat(descritorPasta, m.temporario.c_str(), descritorPasta, m.nome.c_str()) != 0) {
      const int e = errno;
      if (antigo >= 0)
        ::close(antigo);
      if (!comLista)
        falhaAntes(m.nome, e);
      // The list stays for the next taker, with the temporaries it names.
      for (Membro& n : membros) {
        ::close(n.descritor);
        n.descritor = -1;
      }
      membros.clear();
      soltaTrava();
      throw ExcecaoGravarArquivo(junta(pasta, m.nome).c_str(), e);
    }
    fechaSemEsperar(antigo);
    m.temporario.clear();
    passo();
  }
  for (const std::string& o : obsoletos) {
    const int antigo = ::openat(descritorPasta, o.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    ::unlinkat(descritorPasta, o.c_str(), 0);
    fechaSemEsperar(antigo);
    passo();
  }
  // Once reported done, a replacement survives a power cut.
  if (substitui)
    (void)Selo::sincronizaPasta(descritorPasta);
  if (comLista) {
    ::unlinkat(descritorPasta, lista.c_str(), 0);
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
    if (remove && !m.temporario.empty() && descritorPasta >= 0)
      ::unlinkat(descritorPasta, m.temporario.c_str(), 0);
    // Without a name, the last descriptor lets the file go: off the calling thread.
    fechaSemEsperar(m.descritor);
    m.descritor = -1;
  }
  membros.clear();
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

std::string GravacaoConjunto::recupera(const std::string& pasta, const std::string& nome, const Aceita& aceita)
{
  GravacaoConjunto g(pasta, nome, aceita);
  try {
    g.inicia();
  } catch (const ExcecaoBase&) {
    return g.recusa;
  }
  g.abandona();
  return "";
}

void GravacaoConjunto::verificaLeitura(const std::string& pasta, const std::string& nome, const Aceita& aceita)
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
  struct stat s;
  if (::fstatat(dir, (nome + SUFIXO_LISTA).c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
    return;
  std::string recusa;
  int trava = pegaTrava(dir, pasta, nome, &recusa);
  if (trava == -2)
    throw ExcecaoLerArquivo((junta(pasta, nome) + "\n\nUma substituicao interrompida (" +
                             junta(pasta, nome + SUFIXO_LISTA) +
                             ") nao pode ser concluida: a pasta nao permite gravar. Nada foi alterado.")
                                .c_str());
  if (trava < 0)
    throw ExcecaoLerArquivo(recusa.c_str());
  recusa = concluiLista(dir, pasta, nome, aceita);
  soltaTravaEm(dir, nome, &trava);
  if (!recusa.empty())
    throw ExcecaoLerArquivo(recusa.c_str());
}

std::string GravacaoConjunto::ocupado(const std::string& pasta, const std::string& nome)
{
  const int dir = abrePasta(pasta);
  if (dir < 0)
    return "";
  std::string texto;
  const int fd = ::openat(dir, (nome + SUFIXO_TRAVA).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    texto = junta(pasta, nome) + "\n\nO arquivo esta sendo gravado por outro processo (trava " +
            junta(pasta, nome + SUFIXO_TRAVA) + "): uma segunda gravacao do mesmo arquivo e recusada.";
  if (fd >= 0)
    ::close(fd);
  ::close(dir);
  return texto;
}
