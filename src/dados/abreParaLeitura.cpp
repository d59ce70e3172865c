#include "abreParaLeitura.h"

#include "ExcecaoAbrirArquivoLeitura.h"
#include "LeituraAcompanhada.h"
#include "PastaPresa.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char* tipoDe(mode_t modo)
{
  if (S_ISFIFO(modo))
    return "um FIFO";
  if (S_ISDIR(modo))
    return "uma pasta";
  if (S_ISCHR(modo) || S_ISBLK(modo))
    return "um dispositivo";
  if (S_ISSOCK(modo))
    return "um socket";
  return "de outro tipo";
}

std::string mensagemDoSistema(int erro)
{
  return std::string("Mensagem do sistema operacional:\n\"") + std::strerror(erro) + "\"";
}

// In a folder everyone may write (/tmp, a shared folder; with or without the sticky bit), a link
// is followed only when it is the user's or the folder owner's (the rule PastaPresa applies to
// the folders of a path). Another user's link there would make the user read a file of that
// other user's choosing. Answers the open's extra flags (O_NOFOLLOW when the name is no link
// there: a link put there after this look is then refused by the open), or -1 with the reason.
int seguirLigacao(const std::string& caminho, std::string* motivo)
{
  const size_t barra = caminho.find_last_of('/');
  const std::string pasta = barra == std::string::npos ? "." : barra == 0 ? "/" : caminho.substr(0, barra);
  struct stat p, l;
  if (::lstat(caminho.c_str(), &l) != 0 || !S_ISLNK(l.st_mode))
    return O_NOFOLLOW;
  if (::stat(pasta.c_str(), &p) != 0 || PastaPresa::donoAlheio(l, p).empty())
    return 0;
  if (motivo != nullptr)
    *motivo = "É uma ligação simbólica de outro usuário (uid " + std::to_string(l.st_uid) +
              ") numa pasta compartilhada: não é seguida.";
  errno = EACCES;
  return -1;
}

} // namespace

int abreParaLeitura(const std::string& caminho, std::string* motivo, struct stat* st)
{
  const int extra = seguirLigacao(caminho, motivo);
  if (extra < 0)
    return -1;
  // Without O_NONBLOCK a FIFO without a writer would hold the open until one came.
  const int modo = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(caminho.c_str(), modo | extra);
  // A link put at the name since the look: followed only where it may be.
  if (fd < 0 && errno == ELOOP && (extra & O_NOFOLLOW)) {
    if (seguirLigacao(caminho, motivo) < 0)
      return -1;
    fd = ::open(caminho.c_str(), modo);
  }
  if (fd < 0) {
    const int erro = errno;
    if (motivo != nullptr)
      *motivo = mensagemDoSistema(erro);
    errno = erro;
    return -1;
  }
  struct stat s;
  if (::fstat(fd, &s) != 0) {
    const int erro = errno;
    ::close(fd);
    if (motivo != nullptr)
      *motivo = mensagemDoSistema(erro);
    errno = erro;
    return -1;
  }
  if (!S_ISREG(s.st_mode)) {
    ::close(fd);
    if (motivo != nullptr)
      *motivo = std::string("Não é um arquivo comum: é ") + tipoDe(s.st_mode) + ".";
    errno = EINVAL;
    return -1;
  }
  // A regular file's reads never wait on the flag; it goes all the same, as reads expect.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0)
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (st != nullptr)
    *st = s;
  return fd;
}

FILE* abreStreamParaLeitura(const std::string& caminho, std::string* motivo, struct stat* st)
{
  struct stat s;
  const int fd = abreParaLeitura(caminho, motivo, &s);
  if (fd < 0)
    return nullptr;
  if (st != nullptr)
    *st = s;
  // A load that runs as a process follows what its thread reads (how far it got, its stop).
  LeituraAcompanhada* acompanhada = LeituraAcompanhada::vigente();
  FILE* f = acompanhada != nullptr ? acompanhada->acompanha(fd, s.st_size) : ::fdopen(fd, "rb");
  if (f == nullptr) {
    const int erro = errno;
    ::close(fd);
    if (motivo != nullptr)
      *motivo = mensagemDoSistema(erro);
    errno = erro;
  }
  return f;
}

FILE* abreStreamParaLeituraOuFalha(const std::string& caminho, struct stat* st)
{
  std::string motivo;
  FILE* f = abreStreamParaLeitura(caminho, &motivo, st);
  if (f == nullptr)
    throw ExcecaoAbrirArquivoLeitura(textoRecusaLeitura(caminho, motivo).c_str());
  return f;
}

std::string textoRecusaLeitura(const std::string& caminho, const std::string& motivo)
{
  return caminho + "\n\n" + motivo;
}
