// The remote DVP reader over an in-process repository: a description from the fuzz bytes (raw,
// or well formed with fuzzed values) over a samples file of varied bytes, read whole, decimated,
// by inlines and as a block; and its object-file section restored from the fuzz bytes.
#include "ArquivoGDVP.h"
#include "ExcecaoBase.h"
#include "Item.h"
#include "LeituraDeVolume.h"
#include "PastaDoProcesso.h"
#include "TextoComValores.h"
#include "ZepFalso.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const LINHAS[] = {"%s",
                              LINHAS_GRID,
                              "header = %s",
                              "atributos_por_amostra = %s",
                              "tipo_do_atributo = %s",
                              "dados = d.dat",
                              "tipo_de_quantizacao = %s",
                              "menor_valor_original = %s",
                              "maior_valor_original = %s",
                              "limiar_inferior = %s",
                              "limiar_superior = %s"};

const char* const VALIDA = "DVP2.0\ninline_inicial = 1\ninline_final = 4\ninline_incremento = 1\n"
                           "crossline_inicial = 1\ncrossline_final = 5\ncrossline_incremento = 1\n"
                           "tempo_inicial = 0\ntempo_final = 36\ntempo_incremento = 4\n"
                           "P1 = ( 0 , 0 )\nP2 = ( 1 , 0 )\nP3 = ( 1 , 1 )\nP4 = ( 0 , 1 )\n"
                           "header = 3\natributos_por_amostra = 1\ntipo_do_atributo = char\ndados = d.dat\n";

std::shared_ptr<ArquivosFalsos> arquivos()
{
  auto a = std::make_shared<ArquivosFalsos>();
  std::string dados;
  for (int i = 0; i < 8192; ++i)
    dados.push_back(static_cast<char>((i * 37) & 0xff));
  (*a)["d.dat"] = dados;
  (*a)["v.dvp"] = VALIDA;
  return a;
}

// Inlines and the block, when a block of the grid stays small.
void leInlinesEBloco(ArquivoVolumetrico& a, const GridVolumetrico& g)
{
  // A damaged description may give counts whose product leaves 64 bits.
  int64_t bloco = 0;
  if (__builtin_mul_overflow(static_cast<int64_t>(g.getNumTracos()), static_cast<int64_t>(g.getNumTempos()), &bloco) ||
      __builtin_mul_overflow(bloco, static_cast<int64_t>(a.getBytesPorAmostra()), &bloco))
    return;
  if (bloco <= 0 || bloco > (1 << 20) || !a.iniciaLeitura(g))
    return;
  std::vector<float> b(static_cast<size_t>(bloco / 4 + 1));
  const bool bytes = a.getBytesPorAtributo() == 1;
  if (bytes ? a.leInline(reinterpret_cast<unsigned char*>(b.data())) : a.leInline(b.data()))
    bytes ? a.leBloco(reinterpret_cast<unsigned char*>(b.data())) : a.leBloco(b.data());
  a.terminaLeitura();
}

// The object-file section of the valid description, without its last two lines (the project
// and the description's path), which the fuzz bytes give.
std::string prefixoSecao;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  Item::setVersaoCarga(8);
  auto a = arquivos();
  ArquivoGDVP dvp(new ProjetoFalso(a), new ArquivoFalso(a, "v.dvp"));
  prefixoSecao = textoEscrito([&dvp](FILE* f) { dvp.imprime(f); });
  for (int i = 0; i < 2; ++i)
    prefixoSecao.erase(prefixoSecao.find_last_of('\n', prefixoSecao.size() - 2) + 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 1)
    return 0;
  auto a = arquivos();
  FILE* nulo = std::fopen("/dev/null", "w");
  const int modo = dados[0] % 3;
  try {
    if (modo < 2) {
      (*a)["f.dvp"] = modo == 0 ? std::string(reinterpret_cast<const char*>(dados + 1), tamanho - 1)
                                : textoComValores(LINHAS, sizeof LINHAS / sizeof LINHAS[0], dados + 1, tamanho - 1);
      ArquivoGDVP dvp(new ProjetoFalso(a), new ArquivoFalso(a, "f.dvp"));
      dvp.imprime(nulo);
      leTracos(dvp, *dvp.getGrid(), 4, 16);
      leTracos(dvp, gridDecimado(*dvp.getGrid(), 2, 3), 4, 16);
      leInlinesEBloco(dvp, *dvp.getGrid());
      leInlinesEBloco(dvp, gridDecimado(*dvp.getGrid(), 2, 2));
    } else {
      // An object-file section: the DVP lines (valid ones, or from the fuzz bytes too), then the
      // project and the description's path.
      std::string secao = std::string(dados[0] & 4 ? prefixoSecao : "") +
                          std::string(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
      FILE* f = fmemopen(&secao[0], secao.size(), "r");
      if (f != nullptr) {
        SistemaFalso fs(a);
        try {
          ArquivoGDVP dvp(f, &fs, "u", "p");
          dvp.imprime(nulo);
          leTracos(dvp, *dvp.getGrid(), 4, 16);
        } catch (ExcecaoBase&) {
        }
        std::fclose(f);
      }
    }
  } catch (ExcecaoBase&) {
  }
  std::fclose(nulo);
  return 0;
}
