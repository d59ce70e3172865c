#include "leLinhaArquivo.h"

#include "Arquivo.h"

#include <cstring>

bool leLinhaArquivo(Arquivo* arquivo, std::string* linha)
{
  char buffer[1024];
  linha->clear();
  bool leu = false;
  while (arquivo->leLinha(buffer, sizeof buffer) != nullptr) {
    leu = true;
    const size_t n = std::strlen(buffer);
    linha->append(buffer, n);
    if (n > 0 && buffer[n - 1] == '\n')
      break;
  }
  while (!linha->empty() && (linha->back() == '\n' || linha->back() == '\r'))
    linha->pop_back();
  return leu;
}
