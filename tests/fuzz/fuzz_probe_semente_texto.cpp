// The project texts of probes (their six limit lines, read without OpenGL) and of seeds (the
// Objeto head, the position and colour lines), raw or with the fixed words around fuzzed values.
#include "ExcecaoBase.h"
#include "Item.h"
#include "Probe.h"
#include "Semente.h"
#include "TextoComValores.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const char* const LINHAS_PROBE[] = {"INLINE_INICIAL = %s",  "INLINE_FINAL = %s", "CROSSLINE_INICIAL = %s",
                                    "CROSSLINE_FINAL = %s", "TEMPO_INICIAL = %s", "TEMPO_FINAL = %s"};
const char* const LINHAS_SEMENTE[] = {"id = %s", "nome = \"%s\"", "visivel = %s", "grid_visivel = %s",
                                      "Posicao = %s", "Cor = %s"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Item::setVersaoCarga(1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 1)
    return 0;
  const bool probe = dados[0] & 2;
  std::string texto = dados[0] & 1 ? (probe ? textoComValores(LINHAS_PROBE, 6, dados + 1, tamanho - 1)
                                            : textoComValores(LINHAS_SEMENTE, 6, dados + 1, tamanho - 1))
                                   : std::string(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
  FILE* f = fmemopen(const_cast<char*>(texto.data()), texto.size(), "r");
  if (f == nullptr)
    return 0;
  try {
    if (probe) {
      int limites[6];
      Probe::leLimites(f, limites);
    } else {
      Semente semente(f);
      int i, c;
      float t;
      semente.getPosicao(&i, &c, &t);
      double caixa[6];
      semente.caixaEnvolvente(&caixa[0], &caixa[1], &caixa[2], &caixa[3], &caixa[4], &caixa[5]);
    }
  } catch (const ExcecaoBase&) {
  }
  std::fclose(f);
  return 0;
}
