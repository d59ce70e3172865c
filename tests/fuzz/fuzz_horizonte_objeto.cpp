// The project text of a horizon: the Objeto lines, the horizon keys, the contour levels and the
// body, with the fixed words well formed around fuzzed values, or raw.
#include "ExcecaoBase.h"
#include "Horizonte.h"
#include "Item.h"
#include "TextoComValores.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const char* const LINHAS_HORIZONTE[] = {"id = %s",
                                        "nome = \"%s\"",
                                        "visivel = %s",
                                        "grid_visivel = %s",
                                        "incremento_inline = %s",
                                        "incremento_crossline = %s",
                                        "visualizacao = %s",
                                        "%s",
                                        LINHAS_GRID,
                                        "numero_de_atributos = %s"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 1)
    return 0;
  Horizonte::setMaximoNos(4096);
  Item::setVersaoCarga(8);
  std::string texto =
      dados[0] & 1 ? textoComValores(LINHAS_HORIZONTE, sizeof LINHAS_HORIZONTE / sizeof *LINHAS_HORIZONTE, dados + 1,
                                     tamanho - 1)
                   : std::string(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
  FILE* f = fmemopen(const_cast<char*>(texto.data()), texto.size(), "r");
  if (f == nullptr)
    return 0;
  try {
    Horizonte h(f, nullptr, nullptr);
    FILE* nulo = std::fopen("/dev/null", "w");
    h.imprime(nulo);
    std::fclose(nulo);
  } catch (ExcecaoBase&) {
  }
  std::fclose(f);
  return 0;
}
