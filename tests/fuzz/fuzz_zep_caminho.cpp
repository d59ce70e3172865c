// The remote file dialog's path arithmetic on arbitrary directory texts and separators: the
// directory above is a prefix that ends with the separator, never longer than the text.
#include "zepFileDialog.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 1)
    return 0;
  const size_t n = 1 + dados[0] % 3;
  if (tamanho < 1 + n)
    return 0;
  const std::string separador(reinterpret_cast<const char*>(dados + 1), n);
  const std::string atual(reinterpret_cast<const char*>(dados + 1 + n), tamanho - 1 - n);
  const std::string acima = zepDiretorioAcima(atual, separador);
  if (acima != separador) {
    if (acima.size() >= atual.size() || atual.compare(0, acima.size(), acima) != 0)
      __builtin_trap();
    if (acima.compare(acima.size() - 1, 1, separador.substr(0, 1)) != 0)
      __builtin_trap();
  }
  const std::string nome = zepNomeNoCaminho(atual.c_str(), separador[0]);
  if (nome.size() > atual.size())
    __builtin_trap();
  return 0;
}
