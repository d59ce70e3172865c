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

// The descriptor fd opened for reading (without waiting, see abreParaLeitura) kept when it is a
// regular file, as abreParaLeitura answers; -1 otherwise (closed), with the reason.
int soComum(int fd, std::string* motivo, struct stat* st)
{
  if (fd < 0) {
    const int erro = errno;
    if (motivo != nullptr && motivo->empty())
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

// Without O_NONBLOCK a FIFO without a writer would hold the open until one came.
const int MODO_LEITURA = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The stream of a descriptor from abreParaLeitura; null (the descriptor closed) with the reason.
FILE* comoStream(int fd, const struct stat& s, std::string* motivo)
{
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

} // namespace

int abreParaLeitura(const std::string& caminho, std::string* motivo, struct stat* st)
{
  std::string recusa;
  const int fd = PastaPresa::abreArquivo(caminho, MODO_LEITURA, &recusa);
  if (motivo != nullptr)
    *motivo = recusa;
  return soComum(fd, motivo, st);
}

int abreParaLeitura(int pasta, const std::string& nome, std::string* motivo, struct stat* st)
{
  if (motivo != nullptr)
    motivo->clear();
  const int fd = PastaPresa::abreDentro(pasta, nome, MODO_LEITURA);
  if (fd < 0 && errno == ELOOP && motivo != nullptr)
    *motivo = "É uma ligação simbólica: dentro da pasta do projeto nenhuma é seguida.";
  return soComum(fd, motivo, st);
}

FILE* abreStreamParaLeitura(const std::string& caminho, std::string* motivo, struct stat* st)
{
  struct stat s;
  const int fd = abreParaLeitura(caminho, motivo, &s);
  if (fd < 0)
    return nullptr;
  if (st != nullptr)
    *st = s;
  return comoStream(fd, s, motivo);
}

FILE* abreStreamParaLeitura(int pasta, const std::string& nome, std::string* motivo, struct stat* st)
{
  struct stat s;
  const int fd = abreParaLeitura(pasta, nome, motivo, &s);
  if (fd < 0)
    return nullptr;
  if (st != nullptr)
    *st = s;
  return comoStream(fd, s, motivo);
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
