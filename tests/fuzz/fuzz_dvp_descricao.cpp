// The DVP description reader, then the samples file it describes, of a size the input gives:
// a byte file is loaded as a volume as "Carregar" does it (whole and decimated), a file of reals
// is read trace by trace (whole and decimated) and scanned for its range; and the project text of
// the file read.
//
// Input: one mode byte (bit 0: the description is the raw text; otherwise its values fill the
// lines of a well-formed description), the samples file's size in decimal digits up to a line
// end (at most 65536 bytes; none gives 4096), then the description. The seed corpus
// (seeds/fuzz_dvp_descricao) holds a valid small file of every sample type.
#include "ArquivoDVP.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "LeituraDeVolume.h"
#include "PastaDoProcesso.h"
#include "TextoComValores.h"
#include "VolumeUChar.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string pasta;

const size_t MAIOR_AMOSTRAS = 65536;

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
  // The reading is checked against the samples file, so this buffer stays small.
  int64_t bytes = static_cast<int64_t>(g.getNumTempos()) * dvp.getBytesPorAmostra();
  if (bytes <= 0 || bytes > (1 << 20)) {
    dvp.terminaLeitura();
    return;
  }
  std::vector<unsigned char> traco(static_cast<size_t>(bytes));
  for (int t = 0; t < 64; ++t)
    if (!dvp.leTraco(traco.data()) && !dvp.leTraco(reinterpret_cast<float*>(traco.data())))
      break;
  dvp.terminaLeitura();
}

// The volume of a byte file over the grid, as the load command builds it.
void carrega(ArquivoDVP& dvp, const GridVolumetrico& g)
{
  try {
    VolumeUChar v(&dvp, g);
    int classes[256];
    v.calculaHistograma(classes);
    // The reals through the file's quantiser, when it has one.
    v.getValoresReais();
  } catch (ExcecaoBase&) {
  }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  pasta = pastaDoProcesso("fuzz_dvp");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 1 || pasta.empty())
    return 0;
  const uint8_t modo = dados[0];
  size_t i = 1;
  size_t amostras = 4096;
  if (i < tamanho && dados[i] >= '0' && dados[i] <= '9') {
    amostras = 0;
    for (; i < tamanho && dados[i] >= '0' && dados[i] <= '9'; ++i)
      amostras = std::min(MAIOR_AMOSTRAS, amostras * 10 + (dados[i] - '0'));
  }
  if (i < tamanho && dados[i] == '\n')
    ++i;
  // The samples: varied bytes of the size asked for.
  std::string bytes(amostras, '\0');
  for (size_t k = 0; k < amostras; ++k)
    bytes[k] = static_cast<char>((k * 37 + (k >> 8)) & 0xFF);
  if (!gravaArquivo(pasta + "/d.dat", bytes))
    return 0;

  std::string texto = modo & 1 ? std::string(reinterpret_cast<const char*>(dados + i), tamanho - i)
                               : textoComValores(LINHAS, sizeof LINHAS / sizeof LINHAS[0], dados + i, tamanho - i);
  std::string caminho = pasta + "/d.dvp";
  if (!gravaArquivo(caminho, texto))
    return 0;
  FILE* nulo = std::fopen("/dev/null", "w");
  try {
    ArquivoDVP dvp(caminho.c_str());
    dvp.imprime(nulo);
    // Whatever the description names, the samples read are the ones written above.
    dvp.setCaminhoDados((pasta + "/d.dat").c_str());
    const GridVolumetrico g(*dvp.getGrid());
    // Every second inline, third crossline and second time, where the increments allow it.
    const GridVolumetrico decimado = gridDecimado(g, 2, 3);
    if (dvp.getBytesPorAmostra() == 1) {
      carrega(dvp, g);
      carrega(dvp, decimado);
    }
    le(dvp, g);
    le(dvp, decimado);
    dvp.getMenorValor();
  } catch (ExcecaoBase&) {
  }
  std::fclose(nulo);
  return 0;
}
