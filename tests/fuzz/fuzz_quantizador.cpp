// The quantiser's text block, and quantising with what was read.
#include "ExcecaoBase.h"
#include "Quantizador.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The fuzz bytes as the values of a well-formed block, one piece per line, so that the number
// readers are reached and not only the fixed words.
std::string blocoComValores(const uint8_t* dados, size_t tamanho)
{
  static const char* const chaves[] = {"Limiar Inferior: ", "Limiar Superior: ", "Menor Valor Original: ",
                                       "Maior Valor Original: ", "Simetrico: "};
  std::string texto, peca;
  size_t k = 0, i = 0;
  for (; i < tamanho && k < 5; ++i) {
    if (dados[i] == '\n') {
      texto += chaves[k++] + peca + "\n";
      peca.clear();
    } else {
      peca += static_cast<char>(dados[i]);
    }
  }
  if (k < 5)
    texto += chaves[k] + peca + "\n";
  texto.append(reinterpret_cast<const char*>(dados + i), tamanho - i);
  return texto;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 1)
    return 0;
  std::string texto = (dados[0] & 1) ? blocoComValores(dados + 1, tamanho - 1)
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
