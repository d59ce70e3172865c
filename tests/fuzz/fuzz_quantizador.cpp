// The quantiser's text block, and quantising with what was read.
#include "ExcecaoBase.h"
#include "Quantizador.h"
#include "TextoComValores.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// A well-formed block whose values are the fuzz bytes, so that the number readers are reached
// and not only the fixed words.
const char* const LINHAS_BLOCO[] = {"Limiar Inferior: %s", "Limiar Superior: %s", "Menor Valor Original: %s",
                                    "Maior Valor Original: %s", "Simetrico: %s"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 1)
    return 0;
  std::string texto = (dados[0] & 1) ? textoComValores(LINHAS_BLOCO, sizeof LINHAS_BLOCO / sizeof LINHAS_BLOCO[0],
                                                       dados + 1, tamanho - 1)
                                     : std::string(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
  FILE* f = fmemopen(texto.data(), texto.size(), "r");
  if (f == nullptr)
    return 0;
  try {
    Quantizador q(f);
    // The bytes after the block serve as samples.
    float amostras[64];
    size_t n = std::fread(amostras, sizeof(float), 64, f);
    unsigned char codigos[64];
    q.quantiza(amostras, codigos, static_cast<int>(n));
    volatile float soma = 0;
    for (int k = 0; k < 256; k += 17)
      soma = soma + q.tabela(k) + q.desquantiza(k);
    Quantizador r, s(q);
    q.combina(&s, 2.0f, -0.5f, &r);
    char descricao[1024];
    r.getDescricao(descricao);
    FILE* nulo = std::fopen("/dev/null", "w");
    r.imprime(nulo);
    std::fclose(nulo);
  } catch (ExcecaoBase&) {
  }
  std::fclose(f);
  return 0;
}
