// Horizon text files through both importers ("inline crossline z" and map "x y z" on a rotated
// grid); what they give is exported and composed.
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "PontosDeHorizonte.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include "PastaTemporaria.h"

namespace {

// The process id in the name keeps fuzzers running side by side from overwriting each other's
// files.
std::string caminho(const char* nome)
{
  return pastaTemporaria() + "/tarn_fuzz_horizonte_" + std::to_string(getpid()) + "_" + nome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  // Set before either importer runs, so that a few far-apart coordinates cannot ask for a huge
  // lattice; the limit is 65536 nodes.
  Horizonte::setMaximoNos(1 << 16);
  const std::string entrada = caminho("entrada.txt"), saida = caminho("saida.txt");
  FILE* f = std::fopen(entrada.c_str(), "wb");
  if (f == nullptr)
    return 0;
  std::fwrite(dados, 1, tamanho, f);
  std::fclose(f);
  // Read as x, y pairs, the corners close a parallelogram with no side along an axis: (4000, 2600)
  // + (500, 6000) - (1000, 2000) = (3500, 6600).
  GridVolumetrico mapa(1, 200, 1, 1, 300, 1, 0, 4000, 4, 1000, 2000, 4000, 2600, 500, 6000, 3500, 6600);
  std::unique_ptr<Horizonte> a(PontosDeHorizonte::importaInlineCrosslineZ(entrada.c_str()));
  std::unique_ptr<Horizonte> b(PontosDeHorizonte::importaXYZ(&mapa, entrada.c_str()));
  if (a) {
    PontosDeHorizonte::exportaInlineCrosslineZ(*a, saida.c_str());
    a->atualizaFaixaTempo();
    a->atualizaVertices();
  }
  if (b) {
    PontosDeHorizonte::exportaXYZ(*b, &mapa, saida.c_str());
    // Composing needs both horizons; the array only borrows b, which keeps its ownership.
    if (a) {
      Horizonte* outros[] = {b.get()};
      std::unique_ptr<Horizonte> c(a->compoe(outros, 1));
    }
  }
  // Reached with or without a horizon; if nothing was exported, removing the output just fails.
  std::remove(entrada.c_str());
  std::remove(saida.c_str());
  return 0;
}
