// The gathering of SEG-Y files chosen together into one survey: every trace header and sample
// of each part read with the key positions chosen, the parts ordered and checked, the summary;
// when they make a survey, its description written and read back as a multi-part file, and the
// survey read over the parts. The parts are built around the input (SegYDeBytes: a text header
// of blanks, the binary header's standard fields and the traces from the input's bytes).
// Input: one byte choosing the key positions (the usual pairs), one byte cutting the rest into
// the first and the second part, then the bytes of the two parts.
#include "ArquivoMultiSegY.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "LeituraDeVolume.h"
#include "LevantamentoEmPartes.h"
#include "PastaDoProcesso.h"
#include "SegY.h"
#include "SegYDeBytes.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string pasta;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  pasta = pastaDoProcesso("fuzz_levantamento");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (pasta.empty() || tamanho < 2)
    return 0;
  static const int chaves[4][2] = {{189, 193}, {193, 197}, {9, 21}, {5, 21}};
  const int* c = chaves[dados[0] % 4];
  const size_t resto = tamanho - 2;
  const size_t corte = resto * dados[1] / 255;
  const std::string a = pasta + "/p1.sgy", b = pasta + "/p2.sgy", msy = pasta + "/p.msy";
  std::remove(msy.c_str());
  if (!gravaArquivo(a, segyDeBytes(dados + 2, corte, 0)) ||
      !gravaArquivo(b, segyDeBytes(dados + 2 + corte, resto - corte, 0)))
    return 0;
  try {
    SegY modelo(a.c_str());
    modelo.setParametrosLeitura(c[0], c[1], modelo.getByteCoordX(), modelo.getByteCoordY(), true);
    LevantamentoEmPartes levantamento(modelo, {b, a});
    volatile size_t resumo = levantamento.resumo(msy).size();
    (void)resumo;
    // A survey too large to read here is only described.
    const GridVolumetrico& g = levantamento.getGrid();
    const int64_t linhas = (static_cast<int64_t>(g.getInlineFinal()) - g.getInlineInicial()) / g.getInlineIncremento() + 1;
    const int64_t colunas =
        (static_cast<int64_t>(g.getCrosslineFinal()) - g.getCrosslineInicial()) / g.getCrosslineIncremento() + 1;
    if (linhas * colunas * levantamento.getPartes()[0].amostras > 1000000)
      return 0;
    levantamento.grava(msy);
    ArquivoMultiSegY m(msy.c_str());
    m.aplicaLeitor(&modelo);
    volatile size_t aviso = m.verificaPartes().size();
    (void)aviso;
    leTracos(m, GridVolumetrico(*m.getGrid()), 4, 8);
  } catch (ExcecaoBase&) {
  }
  return 0;
}
