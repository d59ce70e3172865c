// The project texts of a DVP volume file (with the volume-file base lines) and of a byte
// volume loaded from a small DVP file, under the load-time versions that change how they read.
#include "ArquivoDVP.h"
#include "ExcecaoBase.h"
#include "Item.h"
#include "PastaDoProcesso.h"
#include "TextoComValores.h"
#include "VolumeUChar.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

std::unique_ptr<ArquivoDVP> arquivo;
std::string pasta;

// The project text of a DVP file: the Item lines, the base lines and the DVP lines.
const char* const LINHAS_DVP[] = {"id = %s",
                                  "nome = \"%s\"",
                                  "nome_arquivo = \"%s\"",
                                  LINHAS_GRID,
                                  "atributos_por_amostra = %s",
                                  "bytes_por_atributo = %s",
                                  "codigo_do_tipo_do_atributo = %s",
                                  "menor_valor = %s",
                                  "maior_valor = %s",
                                  "n_classes_histograma_salvo = %s",
                                  "histograma_salvo = %s",
                                  "tem_quantizador = %s",
                                  "Limiar Inferior: %s",
                                  "Limiar Superior: %s",
                                  "Menor Valor Original: %s",
                                  "Maior Valor Original: %s",
                                  "Simetrico: %s",
                                  "%s",
                                  "header = %s",
                                  "atributos_por_amostra = %s",
                                  "tipo_atributo = %s",
                                  "bytes_por_atributo = %s",
                                  "maior_menor_encontrados = %s",
                                  "dados = \"%s\""};

// The project text of a byte volume: the Objeto lines, the grid and the volume's own lines.
const char* const LINHAS_VOLUME[] = {"id = %s",
                                     "nome = \"%s\"",
                                     "visivel = %s",
                                     "grid_visivel = %s",
                                     LINHAS_GRID,
                                     "nx = %s",
                                     "ny = %s",
                                     "nz = %s",
                                     "sx = %s",
                                     "sy = %s",
                                     "sz = %s",
                                     "temQuantizador = %s",
                                     "Limiar Inferior: %s",
                                     "Limiar Superior: %s",
                                     "Menor Valor Original: %s",
                                     "Maior Valor Original: %s",
                                     "Simetrico: %s"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // The file the volume texts load from: 4 inlines x 5 crosslines x 6 times of bytes.
  pasta = pastaDoProcesso("fuzz_texto_volume");
  if (pasta.empty())
    return 0;
  arquivo = std::make_unique<ArquivoDVP>();
  arquivo->setNomeArquivo((pasta + "/v.dvp").c_str());
  arquivo->setTipoAtributo("char");
  arquivo->setGrid(GridVolumetrico(10, 13, 1, 20, 24, 1, 0.0f, 20.0f, 4.0f));
  arquivo->iniciaEscrita();
  unsigned char bloco[4 * 5 * 6];
  for (int i = 0; i < 120; ++i)
    bloco[i] = static_cast<unsigned char>(i * 7);
  arquivo->gravaBloco(bloco);
  arquivo->terminaEscrita();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 1)
    return 0;
  // The first byte chooses the version, the reader, and raw text or values in well-formed lines.
  Item::setVersaoCarga((dados[0] >> 2) % 9);
  const bool dvp = dados[0] & 1;
  std::string texto;
  if (dados[0] & 2)
    texto.assign(reinterpret_cast<const char*>(dados + 1), tamanho - 1);
  else if (dvp)
    texto = textoComValores(LINHAS_DVP, sizeof LINHAS_DVP / sizeof LINHAS_DVP[0], dados + 1, tamanho - 1);
  else
    texto = textoComValores(LINHAS_VOLUME, sizeof LINHAS_VOLUME / sizeof LINHAS_VOLUME[0], dados + 1, tamanho - 1);
  if (texto.empty())
    return 0;
  FILE* f = fmemopen(texto.data(), texto.size(), "r");
  if (f == nullptr)
    return 0;
  FILE* nulo = std::fopen("/dev/null", "w");
  try {
    if (dvp) {
      ArquivoDVP lido(f);
      lido.imprime(nulo);
      int classes[512];
      if (lido.getNClassesHistogramaSalvo() <= 512)
        lido.getHistogramaSalvo(classes);
    } else {
      VolumeUChar v(f, arquivo.get());
      v.imprime(nulo);
      int classes[256];
      v.calculaHistograma(classes);
      if (v.getQuantizador() != nullptr && v.getTamanho() > 0)
        v.getValoresReais();
      int t = 0, il = 0, xl = 0;
      v.buscaEvento(dados[0] % 3, &t, &il, &xl);
    }
  } catch (ExcecaoBase&) {
  }
  std::fclose(nulo);
  std::fclose(f);
  return 0;
}
