/*
 * Turns the drawing's symbols into palette indices: a symbol's position in simbolos is its index,
 * and the string's length the number of colours.
 */
#include "DefinicaoImagem.h"

#include <cstring>

int DefinicaoImagem::numCores() const
{
  return static_cast<int>(std::strlen(simbolos));
}

unsigned char DefinicaoImagem::indice(int x, int y) const
{
  const char* s = std::strchr(simbolos, linhas[y][x]);
  return s != nullptr && *s != '\0' ? static_cast<unsigned char>(s - simbolos) : 0;
}
