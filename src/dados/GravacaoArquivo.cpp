#include "GravacaoArquivo.h"

#include "ExcecaoAbrirArquivoGravacao.h"
#include "ExcecaoGravarArquivo.h"
#include "removeSemEsperar.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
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

GravacaoArquivo::GravacaoArquivo(const std::string& c) : caminho(c) {}

GravacaoArquivo::~GravacaoArquivo()
{
  abandona();
}

const std::string& GravacaoArquivo::getCaminho() const { return caminho; }
bool GravacaoArquivo::temTemporario() const { return !noLugar; }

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
    fd = criaTemporario(alvo, &temporario);
    if (fd < 0) {
      const int e = errno;
      temporario.clear();
      throw ExcecaoAbrirArquivoGravacao(caminho.c_str(), e);
    }
    if (existe) {
      // The replacement keeps the old file's permissions and, where the system allows it, its
      // owner; neither failing stops the write.
      int ignorado = ::fchmod(fd, existente.st_mode & 07777);
      if (existente.st_uid != ::geteuid() || existente.st_gid != ::getegid())
        ignorado = ::fchown(fd, existente.st_uid, existente.st_gid);
      (void)ignorado;
      // The old file's cached pages go now, not at the exchange: the new file needs as many.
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

void GravacaoArquivo::substitui()
{
  if (temporario.empty())
    return;
  const std::string novo = temporario;
  temporario.clear();
  // Exchanged with the old file, the new one takes the name in one step, and the old one,
  // under the temporary's name, is removed off the calling thread. Renamed over the old file
  // instead, the new file's pages still in memory would be sent to the disk within the rename
  // on some file systems (ext4), and the old file's blocks freed there too.
  if (::renameat2(AT_FDCWD, novo.c_str(), AT_FDCWD, alvo.c_str(), RENAME_EXCHANGE) == 0) {
    removeSemEsperar(novo.c_str());
    return;
  }
  // No old file, or a file system that cannot exchange names.
  const int antigo = ::open(alvo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (std::rename(novo.c_str(), alvo.c_str()) != 0) {
    const int e = errno;
    if (antigo >= 0)
      ::close(antigo);
    removeSemEsperar(novo.c_str());
    throw ExcecaoGravarArquivo(caminho.c_str(), e);
  }
  fechaSemEsperar(antigo);
}

void GravacaoArquivo::abandona()
{
  if (temporario.empty())
    return;
  removeSemEsperar(temporario.c_str());
  temporario.clear();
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
