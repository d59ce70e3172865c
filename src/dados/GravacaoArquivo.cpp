#include "GravacaoArquivo.h"

#include "ExcecaoAbrirArquivoGravacao.h"
#include "ExcecaoGravarArquivo.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Links followed at most (the system's own limit for a path).
const int MAXIMO_LIGACOES = 40;
// The part of the file's name the temporary repeats: the rest of the temporary's name must fit
// within the system's limit for a name.
const size_t PREFIXO_TEMPORARIO = 200;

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

void sincronizaPasta(const std::string& pasta)
{
  const int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// A new temporary file beside the destination, created by this call alone (O_EXCL) with the
// mode a new file gets (0666 less the umask); -1 with errno when none could be made.
int criaTemporario(const std::string& destino, std::string* temporario)
{
  static std::atomic<unsigned> contador{0};
  const std::string pasta = pastaDe(destino);
  const std::string base = nomeDe(destino).substr(0, PREFIXO_TEMPORARIO);
  for (int tentativa = 0; tentativa < 1000; ++tentativa) {
    *temporario = (pasta == "/" ? "" : pasta) + "/" + base + ".tmp-" + std::to_string(::getpid()) + "-" +
                  std::to_string(++contador);
    const int fd = ::open(temporario->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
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

} // namespace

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
  const std::string alvo = destino(caminho);
  struct stat existente;
  const bool existe = ::stat(alvo.c_str(), &existente) == 0;

  if (existe && !S_ISREG(existente.st_mode)) {
    // A device or a pipe: written in place.
    FILE* f = std::fopen(alvo.c_str(), "w");
    if (f == nullptr) {
      falha(erro, ExcecaoAbrirArquivoGravacao(caminho.c_str(), errno));
      return false;
    }
    const int e = escreveEFecha(f, escreve, false);
    if (e != 0) {
      falha(erro, ExcecaoGravarArquivo(caminho.c_str(), e));
      return false;
    }
    return true;
  }

  std::string temporario;
  const int fd = criaTemporario(alvo, &temporario);
  if (fd < 0) {
    falha(erro, ExcecaoAbrirArquivoGravacao(caminho.c_str(), errno));
    return false;
  }
  if (existe) {
    // The replacement keeps the old file's permissions and, where the system allows it, its
    // owner; neither failing stops the write.
    int ignorado = ::fchmod(fd, existente.st_mode & 07777);
    if (existente.st_uid != ::geteuid() || existente.st_gid != ::getegid())
      ignorado = ::fchown(fd, existente.st_uid, existente.st_gid);
    (void)ignorado;
  }
  FILE* f = ::fdopen(fd, "w");
  if (f == nullptr) {
    const int e = errno;
    ::close(fd);
    std::remove(temporario.c_str());
    falha(erro, ExcecaoAbrirArquivoGravacao(caminho.c_str(), e));
    return false;
  }
  int e = escreveEFecha(f, escreve, true);
  if (e == 0 && std::rename(temporario.c_str(), alvo.c_str()) != 0)
    e = errno;
  if (e != 0) {
    std::remove(temporario.c_str());
    falha(erro, ExcecaoGravarArquivo(caminho.c_str(), e));
    return false;
  }
  sincronizaPasta(pastaDe(alvo));
  return true;
}
