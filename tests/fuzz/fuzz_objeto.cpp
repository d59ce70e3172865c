// The Item and Objeto blocks of the project's object files, under the load-time versions that
// change how they are read.
#include "ExcecaoBase.h"
#include "Item.h"
#include "Objeto.h"
#include "TextoPersistente.h"

#include <cstdint>
#include <cstdio>

namespace {

class ObjetoLido : public Objeto {
public:
  explicit ObjetoLido(FILE* f) : Objeto(f, Item::FATIA) {}
  void desenha(OpcoesDesenho*) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 1)
    return 0;
  // The first byte chooses the version.
  Item::setVersaoCarga(dados[0] % 3 == 0 ? 0 : dados[0] % 9);
  FILE* f = fmemopen(const_cast<uint8_t*>(dados + 1), tamanho - 1, "r");
  if (f == nullptr)
    return 0;
  FILE* nulo = std::fopen("/dev/null", "w");
  try {
    ObjetoLido o(f);
    o.imprime(nulo);
    char descricao[Item::TAMANHO_DESCRICAO];
    o.getDescricao(descricao);
    Item i(f);
    i.imprime(nulo);
    char palavra[TextoPersistente::TAMANHO_PALAVRA];
    TextoPersistente::leOpcional(f, "visivel", palavra);
    TextoPersistente::leReal(f, "Teste", "real");
    TextoPersistente::leLinha(f, palavra, sizeof palavra);
  } catch (ExcecaoBase&) {
  }
  std::fclose(nulo);
  std::fclose(f);
  return 0;
}
