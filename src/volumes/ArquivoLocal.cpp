#include "ArquivoLocal.h"

#include "abreParaLeitura.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <locale.h>
#include <string.h>
#include <sys/types.h>

ArquivoLocal::ArquivoLocal(const char* nome_) : nome(nullptr), stream(nullptr)
{
  if (nome_ == nullptr)
    nome_ = "";
  size_t n = std::strlen(nome_);
  nome = new char[n + 1];
  std::memcpy(nome, nome_, n + 1);
}

ArquivoLocal::~ArquivoLocal()
{
  if (stream != nullptr)
    std::fclose(stream);
  delete[] nome;
}

bool ArquivoLocal::abre(int modo)
{
  if (stream != nullptr)
    fecha();
  erroLeitura = 0;
  // A FIFO or a device at the name is neither waited on nor read.
  if (modo == 0)
    stream = abreStreamParaLeitura(nome);
  else if (modo == 1)
    stream = std::fopen(nome, "wb");
  return stream != nullptr;
}

bool ArquivoLocal::fecha()
{
  if (stream == nullptr)
    return false;
  int r = std::fclose(stream);
  stream = nullptr;
  return r == 0;
}

bool ArquivoLocal::fim()
{
  return stream == nullptr || std::feof(stream) != 0;
}

const char* ArquivoLocal::getNome() const
{
  return nome;
}

bool ArquivoLocal::esvazia()
{
  return stream != nullptr && std::fflush(stream) == 0;
}

char* ArquivoLocal::leLinha(char* buffer, int capacidade)
{
  if (stream == nullptr || capacidade <= 0)
    return nullptr;
  if (std::fgets(buffer, capacidade, stream) == nullptr) {
    notaFalha(errno);
    return nullptr;
  }
  size_t n = std::strlen(buffer);
  if (n >= 2 && buffer[n - 2] == '\r' && buffer[n - 1] == '\n') {
    buffer[n - 2] = '\n';
    buffer[n - 1] = '\0';
  } else if (n >= 1 && buffer[n - 1] == '\r') {
    // The buffer filled up right after a '\r', or the file ends with it.
    int ch = std::fgetc(stream);
    if (ch == EOF)
      notaFalha(errno);
    if (ch == '\n')
      buffer[n - 1] = '\n';
    else if (ch == EOF && n == 1)
      return nullptr; // nothing but the '\r' that ends the file
    else if (ch == EOF)
      buffer[n - 1] = '\0';
    else
      std::ungetc(ch, stream);
  }
  return buffer;
}

bool ArquivoLocal::escreveTexto(const char* texto)
{
  return stream != nullptr && std::fputs(texto, stream) >= 0;
}

int ArquivoLocal::le(void* buffer, int tamanhoElemento, int quantidade)
{
  if (stream == nullptr || tamanhoElemento <= 0 || quantidade <= 0)
    return 0;
  const size_t n =
      std::fread(buffer, static_cast<size_t>(tamanhoElemento), static_cast<size_t>(quantidade), stream);
  if (n < static_cast<size_t>(quantidade))
    notaFalha(errno);
  return static_cast<int>(n);
}

int ArquivoLocal::escreve(const void* buffer, int tamanhoElemento, int quantidade)
{
  if (stream == nullptr || tamanhoElemento <= 0 || quantidade <= 0)
    return 0;
  return static_cast<int>(std::fwrite(buffer, static_cast<size_t>(tamanhoElemento),
                                      static_cast<size_t>(quantidade), stream));
}

bool ArquivoLocal::posiciona(int deslocamento, int origem)
{
  if (stream == nullptr)
    return false;
  int base = origem == 0 ? SEEK_SET : (origem == 1 ? SEEK_END : SEEK_CUR);
  return std::fseek(stream, deslocamento, base) == 0;
}

int ArquivoLocal::posicao()
{
  if (stream == nullptr)
    return -1;
  off_t p = ftello(stream);
  if (p < 0 || p > INT_MAX)
    return -1;
  return static_cast<int>(p);
}

void ArquivoLocal::rebobina()
{
  erroLeitura = 0;
  if (stream != nullptr)
    std::rewind(stream);
}

void ArquivoLocal::notaFalha(int erro)
{
  // The stream's error flag, not the short count, tells a failed read from the end; the flag
  // may be cleared by a later read that works, so the first failure is kept here.
  if (stream != nullptr && erroLeitura == 0 && std::ferror(stream) != 0)
    erroLeitura = erro != 0 ? erro : EIO;
}

std::string ArquivoLocal::getFalha() const
{
  if (erroLeitura == 0)
    return std::string();
  // In the program's language, even when asked under a reader's C locale.
  std::string sistema;
  locale_t programa = duplocale(LC_GLOBAL_LOCALE);
  if (programa != static_cast<locale_t>(0)) {
    sistema = strerror_l(erroLeitura, programa);
    freelocale(programa);
  } else {
    sistema = std::strerror(erroLeitura);
  }
  return std::string(nome) + "\n\nMensagem do sistema operacional:\n\"" + sistema + "\"";
}
