// The slice's own keys of its project text ("tipo", "posicao"), read without OpenGL, raw or
// with the fixed words well formed around fuzzed values.
#include "ExcecaoBase.h"
#include "Fatia.h"
#include "TextoComValores.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const char* const LINHAS_FATIA[] = {"tipo = %s", "posicao = %s"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 1)
    return 0;
  std::string texto = dados[0] & 1 ? textoComValores(LINHAS_FATIA, 2, dados + 1, tamanho - 1)
                                   : std::string(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
  FILE* f = fmemopen(const_cast<char*>(texto.data()), texto.size(), "r");
  if (f == nullptr)
    return 0;
  try {
    int tipo = -1, posicao = 0;
    Fatia::leChaves(f, &tipo, &posicao);
    if (tipo < Fatia::INLINE || tipo > Fatia::TEMPO)
      __builtin_trap();
  } catch (ExcecaoBase&) {
  }
  std::fclose(f);
  return 0;
}
