/*
 * Computes 64-bit checksums, vets file names and syncs folders, through static functions that keep
 * no state between calls. A checksum passes from soma to hexa as a plain number. nomeSimples rests
 * on caractereQueNaoCabe, so both give the same verdict on a character.
 */
#include "Selo.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const uint64_t PRIMO = 1099511628211ULL;

bool terminaEm(const std::string& texto, const char* fim)
{
  const size_t n = std::strlen(fim);
  // The size test comes first because size() - n is unsigned and would wrap for a text shorter
  // than the ending.
  return texto.size() >= n && texto.compare(texto.size() - n, n, fim) == 0;
}

} // namespace

const uint64_t Selo::BASE;
const uint64_t Selo::BASE_LISTA;

uint64_t Selo::soma(const char* bytes, size_t tamanho, uint64_t base)
{
  uint64_t h = base;
  for (size_t i = 0; i < tamanho; ++i) {
    // Without the cast a byte above 127 would sign-extend where char is signed and flip the high
    // bits of h too.
    h ^= static_cast<unsigned char>(bytes[i]);
    h *= PRIMO;
  }
  return h;
}

uint64_t Selo::soma(const std::string& texto, uint64_t base) { return soma(texto.data(), texto.size(), base); }

std::string Selo::hexa(uint64_t soma)
{
  static const char digitos[] = "0123456789abcdef";
  std::string texto(16, '0');
  // Fills from the last digit backwards, so leading zeros stay: 255 gives fourteen zeros and then
  // ff.
  for (int i = 15; i >= 0; --i, soma >>= 4)
    texto[static_cast<size_t>(i)] = digitos[soma & 0xf];
  return texto;
}

bool Selo::nomeSimples(const std::string& nome)
{
  if (nome.empty() || nome == "." || nome == ".." || nome.size() > NAME_MAX)
    return false;
  return caractereQueNaoCabe(nome).empty();
}

std::string Selo::caractereQueNaoCabe(const std::string& nome)
{
  for (char c : nome)
    if (c == '/')
      return "uma barra (/)";
    else if (c == '\0')
      return "um caractere nulo";
    else if (c == '\t')
      return "uma tabulacao";
    else if (c == '\n')
      return "uma quebra de linha";
  return "";
}

bool Selo::ehArquivoDoProjeto(const std::string& nome)
{
  return terminaEm(nome, ".pcq") || terminaEm(nome, ".grid") || terminaEm(nome, ".ocq");
}

int Selo::sincronizaPasta(int descritor)
{
  if (descritor < 0)
    return EBADF;
  return ::fsync(descritor) == 0 ? 0 : errno;
}

int Selo::sincronizaPasta(const std::string& pasta)
{
  // An empty path stands for the current folder; O_DIRECTORY makes the open fail on anything but a
  // folder.
  const int fd = ::open(pasta.empty() ? "." : pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return errno;
  const int erro = sincronizaPasta(fd);
  ::close(fd);
  return erro;
}
