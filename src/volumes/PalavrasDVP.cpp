/*
 * Reads blank-separated words and "key = value" pairs from a text file into fixed buffers, and
 * copies text with its case changed. Buffers need room for at least the terminator.
 */
#include "PalavrasDVP.h"

#include <cctype>

void PalavrasDVP::copia(char* destino, size_t tamanho, const char* origem, bool maiusculas)
{
  size_t i = 0;
  for (; origem[i] != '\0' && i + 1 < tamanho; ++i) {
    unsigned char c = static_cast<unsigned char>(origem[i]);
    destino[i] = static_cast<char>(maiusculas ? std::toupper(c) : std::tolower(c));
  }
  destino[i] = '\0';
}

std::string PalavrasDVP::pastaComSeparador(const std::string& caminho)
{
  size_t barra = caminho.find_last_of("/\\");
  return barra == std::string::npos ? std::string() : caminho.substr(0, barra + 1);
}

bool PalavrasDVP::le(FILE* f, char* destino, size_t tamanho)
{
  int c;
  do {
    c = std::fgetc(f);
  } while (c != EOF && std::isspace(c));
  if (c == EOF)
    return false;
  size_t n = 0;
  // A longer word is read to its end but stored cut: "abcdef" in 4 bytes leaves "abc".
  for (; c != EOF && !std::isspace(c); c = std::fgetc(f))
    if (n + 1 < tamanho)
      destino[n++] = static_cast<char>(c);
  destino[n] = '\0';
  if (c != EOF)
    std::ungetc(c, f);
  return true;
}

bool PalavrasDVP::leChaveValor(FILE* f, char* chave, size_t tamanhoChave, char* valor, size_t tamanhoValor)
{
  if (!le(f, chave, tamanhoChave))
    return false;
  int c;
  do {
    c = std::fgetc(f);
  } while (c != EOF && std::isspace(c));
  // The key ends at a blank, so "a =b" is a pair but "a=b" is one word.
  if (c != '=')
    return false;
  return le(f, valor, tamanhoValor);
}
