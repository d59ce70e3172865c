#include "leLinhaArquivo.h"

#include "Arquivo.h"
#include "ExcecaoLerArquivo.h"

#include <cstring>

bool leLinhaArquivo(Arquivo* arquivo, std::string* linha)
{
  char buffer[1024];
  linha->clear();
  bool leu = false;
  bool inteira = false;
  while (arquivo->leLinha(buffer, sizeof buffer) != nullptr) {
    leu = true;
    const size_t n = std::strlen(buffer);
    linha->append(buffer, n);
    if (n > 0 && buffer[n - 1] == '\n') {
      inteira = true;
      break;
    }
  }
  // Short of its end, the line stopped at the end of the file or at a failed read.
  if (!inteira) {
    const std::string falha = arquivo->getFalha();
    if (!falha.empty())
      throw ExcecaoLerArquivo(falha.c_str());
  }
  while (!linha->empty() && (linha->back() == '\n' || linha->back() == '\r'))
    linha->pop_back();
  return leu;
}
