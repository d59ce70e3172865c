// The ".hzn" body of a horizon, raw or with its grid lines well formed around fuzzed values;
// a body that reads is written again, meshed, filled and contoured.
#include "Horizonte.h"
#include "PreenchimentoDeHorizonte.h"
#include "TextoComValores.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const char* const LINHAS_CORPO[] = {LINHAS_GRID, "numero_de_atributos = %s"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 3)
    return 0;
  // Lattices stay small enough for the fill's passes.
  Horizonte::setMaximoNos(4096);
  std::string texto = dados[0] & 1 ? textoComValores(LINHAS_CORPO, 10, dados + 3, tamanho - 3)
                                   : std::string(reinterpret_cast<const char*>(dados + 3), tamanho - 3);
  FILE* f = fmemopen(const_cast<char*>(texto.data()), texto.size(), "r");
  if (f == nullptr)
    return 0;
  Horizonte h;
  if (h.carregaCorpo(f)) {
    FILE* nulo = std::fopen("/dev/null", "w");
    h.gravaCorpo(nulo);
    std::fclose(nulo);
    h.atualizaFaixaTempo();
    h.setIncrementos(1 + dados[1] % 3, 1 + dados[2] % 3);
    h.atualizaVertices();
    h.atualizaNormais();
    if (h.getLinhas() > 0)
      PreenchimentoDeHorizonte::preenche(h, dados[1] % h.getColunas(), dados[2] % (h.getLinhas() + 1));
    float minimo, maximo;
    h.getLimitesAltura(&minimo, &maximo);
    char descricao[Item::TAMANHO_DESCRICAO];
    h.getDescricao(descricao);
  }
  std::fclose(f);
  return 0;
}
