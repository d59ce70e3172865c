/*
 * Builds the out-of-range message, either fixed or with numbers.
 */
#include "ExcecaoIterador.h"

#include <cstdio>

ExcecaoIterador::ExcecaoIterador()
{
  setMensagem("Iterador fora de limites.");
}

ExcecaoIterador::ExcecaoIterador(long posicao, long tamanho)
{
  // Two 20-character numbers make 85 bytes with the terminator.
  char texto[96];
  std::snprintf(texto, sizeof texto, "Iterador fora de limites:\nposicao %ld\ntamanho: %ld", posicao, tamanho);
  setMensagem(texto);
}
