#include "abreParaLeitura.h"

#include "ExcecaoAbrirArquivoLeitura.h"

#include <cerrno>
#include <cstring>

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

} // namespace

int abreParaLeitura(const std::string& caminho, std::string* motivo, struct stat* st)
{
  // Without O_NONBLOCK a FIFO without a writer would hold the open until one came.
  const int fd = ::open(caminho.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
  const int fd = abreParaLeitura(caminho, motivo, st);
  if (fd < 0)
    return nullptr;
  FILE* f = ::fdopen(fd, "rb");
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
