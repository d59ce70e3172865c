#include "GravacaoArquivo.h"

#include "ExcecaoAbrirArquivoGravacao.h"
#include "ExcecaoGravarArquivo.h"
#include "GravacaoConjunto.h"
#include "NomesConjunto.h"
#include "PastaPresa.h"
#include "RegistroTrava.h"
#include "Selo.h"
#include "textoDono.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Links followed at most (the system's own limit for a path).
const int MAXIMO_LIGACOES = 40;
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

// Whose an entry of a folder everyone may write, with the sticky bit, is when it is neither the
// user's nor the folder's owner's: such a pipe or device is not written to (the kernel's
// protected_fifos rule, applied whatever the system's own setting). Empty for any other entry;
// otherwise who owns it. p: the folder's stat.
std::string alheioEm(const struct stat& entrada, const struct stat& p)
{
  if ((p.st_mode & S_ISVTX) == 0 || (p.st_mode & S_IWOTH) == 0)
    return "";
  if (entrada.st_uid == ::geteuid() || entrada.st_uid == p.st_uid)
    return "";
  return textoDono(entrada.st_uid);
}

// Whether the link at the path may be followed (PastaPresa's rule: not another user's link in a
// folder others may write): empty when it may; otherwise the refusal's reason, naming
// the link, its owner and the folder.
std::string ligacaoAlheia(const std::string& ligacao, const struct stat& l)
{
  const std::string pasta = pastaDe(ligacao);
  struct stat p;
  if (::stat(pasta.c_str(), &p) != 0)
    return "";
  const std::string dono = PastaPresa::donoAlheio(l, p);
  return dono.empty() ? "" : PastaPresa::razaoLigacao(ligacao, dono, pasta);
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

// Whether the user is of the group.
bool doGrupo(gid_t grupo)
{
  if (grupo == ::getegid())
    return true;
  const int n = ::getgroups(0, nullptr);
  std::vector<gid_t> grupos(static_cast<size_t>(n > 0 ? n : 0));
  return n > 0 && ::getgroups(n, grupos.data()) == n && std::find(grupos.begin(), grupos.end(), grupo) != grupos.end();
}

// Why a writing of the file would be refused (see impedimento); empty when nothing stands in
// the way. presa: the file's folder, held (-1: looked at by its path). Once the folder is held
// every look is at it, never at the path again: a folder swapped at the path (and back) between
// the holding and the checks is not the folder the checks see.
std::string razaoImpedimento(const std::string& caminho, const std::string& alvo, bool daquiMesmo = false,
                             int presa = -1)
{
  const std::string ligacao = PastaPresa::ligacaoRecusada(caminho);
  if (!ligacao.empty())
    return razaoAbertura(caminho, ligacao, EACCES);
  const std::string pasta = pastaDe(alvo), nome = nomeDe(alvo);
  struct stat existente;
  if ((presa >= 0 ? ::fstatat(presa, nome.c_str(), &existente, AT_SYMLINK_NOFOLLOW) : ::lstat(alvo.c_str(), &existente)) ==
          0 &&
      S_ISLNK(existente.st_mode))
    return razaoAbertura(caminho, "O caminho e um ciclo de ligacoes simbolicas.", ELOOP);
  const bool existe =
      (presa >= 0 ? ::fstatat(presa, nome.c_str(), &existente, 0) : ::stat(alvo.c_str(), &existente)) == 0;
  // The user's access as the kernel grants it: to the folder itself ("") or to the file.
  auto acessa = [&](const std::string& n, int modo) {
    if (presa >= 0)
      return ::faccessat(presa, n.empty() ? "." : n.c_str(), modo, AT_EACCESS);
    return ::faccessat(AT_FDCWD, n.empty() ? pasta.c_str() : alvo.c_str(), modo, AT_EACCESS);
  };
  struct stat s;
  if ((presa >= 0 ? ::fstat(presa, &s) : ::stat(pasta.c_str(), &s)) != 0)
    return ""; // no folder: the writing's own error says so
  if (existe && !S_ISREG(existente.st_mode)) {
    // Written in place: opening it tells, but another user's pipe or device in a shared folder
    // is refused now.
    const std::string dono = alheioEm(existente, s);
    if (!dono.empty())
      return razaoAbertura(caminho,
                           "O arquivo " + alvo + " nao e um arquivo comum, e pertence ao " + dono +
                               ", numa pasta compartilhada: nada foi gravado.",
                           EACCES);
    return "";
  }
  if (acessa("", W_OK | X_OK) != 0)
    return razaoPasta(caminho, pasta, errno);
  // Another writer at work (a member of a set this writer holds is not asked: the lock is its own).
  const std::string ocupado = daquiMesmo   ? std::string()
                              : presa >= 0 ? RegistroTrava::ocupado(presa, pasta, nome)
                                           : GravacaoConjunto::ocupado(pasta, nome);
  if (!ocupado.empty())
    return ocupado;
  if (!existe)
    return "";
  const uid_t usuario = ::geteuid();
  // In a folder with the sticky bit only the owner of a file (or of the folder) may take its
  // name away, and the replacement does.
  if ((s.st_mode & S_ISVTX) != 0 && usuario != 0 && existente.st_uid != usuario && s.st_uid != usuario)
    return razaoAbertura(caminho,
                         "A pasta " + pasta +
                             " so permite ao dono de um arquivo substitui-lo, e este arquivo pertence a outro usuario.",
                         EPERM);
  if (acessa(nome, W_OK) != 0 && errno != EROFS)
    return razaoAbertura(caminho,
                         "O arquivo esta protegido contra gravacao (permissoes " + textoModo(existente.st_mode) + ").",
                         errno);
  // The new file is this user's, of the group the folder gives (its own with the set-group-id
  // bit): where the old file's owner or group cannot follow, its owner would lose it.
  if (usuario != 0 && existente.st_uid != usuario)
    return razaoAbertura(caminho,
                         "O arquivo pertence a outro usuario (uid " + std::to_string(existente.st_uid) +
                             "): o novo arquivo seria deste usuario, e o dono perderia o arquivo.",
                         EPERM);
  const gid_t grupoNovo = (s.st_mode & S_ISGID) != 0 ? s.st_gid : ::getegid();
  if (usuario != 0 && existente.st_gid != grupoNovo && !doGrupo(existente.st_gid))
    return razaoAbertura(caminho,
                         "O arquivo e do grupo " + std::to_string(existente.st_gid) +
                             ", a que este usuario nao pertence: o novo arquivo nao poderia manter o grupo.",
                         EPERM);
  return "";
}

} // namespace

GravacaoArquivo::GravacaoArquivo(const std::string& c) : caminho(c) {}

GravacaoArquivo::GravacaoArquivo(const std::string& c, GravacaoConjunto* g) : caminho(c), conjunto(g) {}

GravacaoArquivo::~GravacaoArquivo()
{
  abandona();
  if (pastaDoArquivo >= 0)
    ::close(pastaDoArquivo);
  if (pastaDada >= 0)
    ::close(pastaDada);
}

void GravacaoArquivo::usaPasta(int descritor)
{
  if (pastaDada >= 0)
    ::close(pastaDada);
  pastaDada = descritor >= 0 ? ::fcntl(descritor, F_DUPFD_CLOEXEC, 0) : -1;
}

int GravacaoArquivo::estadoNoLugar(struct stat* st) const
{
  if (pastaDoArquivo < 0)
    return EBADF;
  return ::fstatat(pastaDoArquivo, ::nomeDe(alvo).c_str(), st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

const std::string& GravacaoArquivo::getCaminho() const { return caminho; }
void GravacaoArquivo::setObservador(GravacaoConjunto::Observador* o) { observador = o; }
bool GravacaoArquivo::temTemporario() const { return !noLugar; }

std::string GravacaoArquivo::pastaDe(const std::string& caminho) { return ::pastaDe(caminho); }
std::string GravacaoArquivo::nomeDe(const std::string& caminho) { return ::nomeDe(caminho); }

std::string GravacaoArquivo::impedimento(const std::string& caminho)
{
  const std::string razao = razaoImpedimento(caminho, destino(caminho));
  return razao.empty() ? razao : ExcecaoAbrirArquivoGravacao(razao.c_str()).getMensagem();
}

FILE* GravacaoArquivo::abre()
{
  abandona();
  alvo = destino(caminho);
  // The folder is held from before the check to the last write: a folder put in its place later
  // (renamed away, swapped for a link) changes nothing of where the file goes.
  // A member of a set already taken goes into the set's folder when it names that folder: the
  // set may hold the folder its caller checked, which the path no longer needs to lead to.
  // A folder the caller held since its own check is that folder, whatever the path leads to now.
  const bool naPastaDoConjunto = conjunto != nullptr && conjunto->isIniciado() && ::pastaDe(alvo) == conjunto->getPasta();
  std::string ligacao;
  const int presa = pastaDada >= 0         ? ::fcntl(pastaDada, F_DUPFD_CLOEXEC, 0)
                    : naPastaDoConjunto ? ::fcntl(conjunto->getDescritorPasta(), F_DUPFD_CLOEXEC, 0)
                                        : NomesConjunto::abrePasta(::pastaDe(alvo), &ligacao);
  const int erroPresa = errno;
  struct Fecha {
    int fd;
    ~Fecha()
    {
      if (fd >= 0)
        ::close(fd);
    }
  } fechaPresa{presa};
  // The checks look at the folder held, never at the path again (a folder missing or not
  // opened is told as the path shows it).
  const std::string recusa = razaoImpedimento(caminho, alvo, conjunto != nullptr, presa);
  if (!recusa.empty())
    throw ExcecaoAbrirArquivoGravacao(recusa.c_str());
  // A folder that is missing is told with the path the user gave.
  if (presa < 0 && !ligacao.empty())
    throw ExcecaoAbrirArquivoGravacao(razaoAbertura(caminho, ligacao, erroPresa).c_str());
  if (presa < 0)
    throw ExcecaoAbrirArquivoGravacao(caminho.c_str(), erroPresa);
  struct stat segura;
  if (::fstat(presa, &segura) != 0)
    throw ExcecaoAbrirArquivoGravacao(caminho.c_str(), errno);
  struct stat existente;
  const bool existe = ::fstatat(presa, ::nomeDe(alvo).c_str(), &existente, 0) == 0;
  noLugar = existe && !S_ISREG(existente.st_mode);
  if (noLugar) {
    // A device or a pipe: written in place. Opened without waiting (a pipe no one reads would
    // hold the caller for good) and without following a link put there since.
    const int fd = ::openat(presa, ::nomeDe(alvo).c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      const int e = errno;
      if (e == ENXIO)
        throw ExcecaoAbrirArquivoGravacao(
            razaoAbertura(caminho, "O arquivo e um FIFO que ninguem esta lendo: nada foi gravado.", e).c_str());
      throw ExcecaoAbrirArquivoGravacao(caminho.c_str(), e);
    }
    struct stat aberto;
    if (::fstat(fd, &aberto) != 0 || S_ISREG(aberto.st_mode) || S_ISDIR(aberto.st_mode) ||
        !alheioEm(aberto, segura).empty()) {
      ::close(fd);
      throw ExcecaoAbrirArquivoGravacao(razaoAbertura(caminho, "O arquivo mudou desde a verificacao.", EAGAIN).c_str());
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = ::fdopen(fd, "w");
    if (f == nullptr) {
      const int e = errno;
      ::close(fd);
      throw ExcecaoAbrirArquivoGravacao(caminho.c_str(), e);
    }
    return f;
  }
  GravacaoConjunto* g = conjunto;
  if (g == nullptr) {
    proprio.reset(new GravacaoConjunto(::pastaDe(alvo), ::nomeDe(alvo), nullptr, observador));
    g = proprio.get();
    g->usaPasta(presa);
  } else {
    // Every member of a set lives in the set's folder: renames within it put the set in place.
    struct stat b;
    const bool iniciado = g->isIniciado();
    if ((iniciado ? ::fstat(g->getDescritorPasta(), &b)
                  : ::stat(g->getPasta().empty() ? "." : g->getPasta().c_str(), &b)) != 0 ||
        !PastaPresa::mesma(segura, b))
      throw ExcecaoAbrirArquivoGravacao(
          razaoAbertura(caminho,
                        "Os arquivos que sao gravados juntos devem estar na mesma pasta (" + g->caminho(g->getNome()) +
                            ").",
                        EXDEV)
              .c_str());
    if (!iniciado)
      g->usaPasta(presa);
  }
  FILE* f = g->abre(::nomeDe(alvo));
  aberta = true;
  if (pastaDoArquivo >= 0)
    ::close(pastaDoArquivo);
  pastaDoArquivo = fechaPresa.fd;
  fechaPresa.fd = -1;
  return f;
}

void GravacaoArquivo::substitui()
{
  if (!aberta)
    return;
  aberta = false;
  if (proprio)
    proprio->confirma();
}

void GravacaoArquivo::abandona()
{
  aberta = false;
  if (proprio)
    proprio->abandona();
}

std::string GravacaoArquivo::destino(const std::string& caminho)
{
  std::string atual = caminho;
  for (int n = 0; n < MAXIMO_LIGACOES; ++n) {
    struct stat s;
    // A link the system's rule would not follow (see ligacaoAlheia) is not followed either: the
    // writing's check refuses it, naming it.
    if (::lstat(atual.c_str(), &s) != 0 || !S_ISLNK(s.st_mode) || !ligacaoAlheia(atual, s).empty())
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
  // A new file's name on the disk too (a replacement's is there already).
  const int sincronizada = gravacao.temTemporario() ? Selo::sincronizaPasta(gravacao.pastaDoArquivo) : 0;
  if (sincronizada != 0) {
    falha(erro, ExcecaoGravarArquivo(caminho.c_str(), sincronizada));
    return false;
  }
  return true;
}
