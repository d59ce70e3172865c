// The DVP description reader, then a reading of the samples file it describes (whole and
// decimated) and the project text of the file read.
#include "ArquivoDVP.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "LeituraDeVolume.h"
#include "PastaDoProcesso.h"
#include "TextoComValores.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string pasta;

// A description whose values come from the fuzz bytes; the corners stay well formed.
const char* const LINHAS[] = {"%s",
                              LINHAS_GRID,
                              "header = %s",
                              "atributos_por_amostra = %s",
                              "tipo_do_atributo = %s",
                              "dados = %s",
                              "tipo_de_quantizacao = %s",
                              "menor_valor_original = %s",
                              "maior_valor_original = %s",
                              "limiar_inferior = %s",
                              "limiar_superior = %s"};

void le(ArquivoDVP& dvp, const GridVolumetrico& g)
{
  if (!dvp.iniciaLeitura(g))
    return;
  // The reading plan keeps a trace within the samples file, so this buffer stays small.
  int64_t bytes = static_cast<int64_t>(g.getNumTempos()) * dvp.getBytesPorAmostra();
  if (bytes <= 0 || bytes > (1 << 20))
    return;
  std::vector<unsigned char> traco(static_cast<size_t>(bytes));
  for (int t = 0; t < 64; ++t)
    if (!dvp.leTraco(traco.data()) && !dvp.leTraco(reinterpret_cast<float*>(traco.data())))
      break;
  dvp.terminaLeitura();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  pasta = pastaDoProcesso("fuzz_dvp");
  if (pasta.empty())
    return 0;
  // The samples the descriptions point to: 4 KB of varied bytes.
  FILE* f = std::fopen((pasta + "/d.dat").c_str(), "wb");
  for (int i = 0; i < 4096; ++i)
    std::fputc((i * 37) & 0xFF, f);
  std::fclose(f);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 1)
    return 0;
  // The first byte chooses between the raw text and the values of a well-formed description.
  std::string texto = dados[0] & 1 ? std::string(reinterpret_cast<const char*>(dados + 1), tamanho - 1)
                                   : textoComValores(LINHAS, sizeof LINHAS / sizeof LINHAS[0], dados + 1, tamanho - 1);
  std::string caminho = pasta + "/d.dvp";
  if (!gravaArquivo(caminho, texto))
    return 0;
  FILE* nulo = std::fopen("/dev/null", "w");
  try {
    ArquivoDVP dvp(caminho.c_str());
    dvp.imprime(nulo);
    // Whatever the description names, the samples read are the fixture's.
    dvp.setCaminhoDados((pasta + "/d.dat").c_str());
    le(dvp, *dvp.getGrid());
    // Every second inline, third crossline and second time, where the increments allow it.
    le(dvp, gridDecimado(*dvp.getGrid(), 2, 3));
    dvp.getMenorValor();
  } catch (ExcecaoBase&) {
  }
  std::fclose(nulo);
  return 0;
}
