/*
 * Joins the pieces read through a fixed buffer until one ends in '\n', then strips the line's end.
 */
#include "leLinhaArquivo.h"

#include "Arquivo.h"

#include <algorithm>
#include <cstring>

bool leLinhaArquivo(Arquivo* arquivo, std::string* linha, size_t maximo)
{
  char buffer[1024];
  linha->clear();
  bool leu = false;
  while (arquivo->leLinha(buffer, sizeof buffer) != nullptr) {
    leu = true;
    const size_t n = std::strlen(buffer);
    const bool fimDeLinha = n > 0 && buffer[n - 1] == '\n';
    // Beyond maximo the pieces are still read but not kept, so the next call starts on a new line.
    if (linha->size() < maximo)
      linha->append(buffer, std::min(n, maximo - linha->size()));
    if (fimDeLinha)
      break;
  }
  while (!linha->empty() && (linha->back() == '\n' || linha->back() == '\r'))
    linha->pop_back();
  return leu;
}
