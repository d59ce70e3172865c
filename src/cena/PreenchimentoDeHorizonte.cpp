/*
 * Fills a hole in a horizon with interpolated heights and gives the filled nodes attributes. The
 * work runs in steps on one window of rows and columns: marking spreads from the start node and
 * widens the window, heights are computed into side arrays and then stored, attributes are sampled
 * at the new heights, leftover marks are cleared, and normals are recomputed. The horizon's
 * attribute doubles as the working mark, so the order matters: the marks have to survive until the
 * heights are known.
 */
#include "PreenchimentoDeHorizonte.h"

#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "MudancasDoTexto.h"
#include "VolumeUChar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A node taken by the fill and not yet given a height.
const int MARCADO = -127;

} // namespace

void PreenchimentoDeHorizonte::preenche(Horizonte& h, int coluna, int r)
{
  const MudancasDoTexto::Aviso aviso(&h);
  const int linhas = h.getLinhas(), colunas = h.getColunas();
  auto dentro = [linhas, colunas](int i, int j) { return i >= 0 && i < linhas && j >= 0 && j < colunas; };
  // r counts rows from the far end: with 100 rows, r = 30 is row 70. r = 0 gives row 100, which
  // dentro rejects.
  const int linha = linhas - r;
  if (!dentro(linha, coluna) || h.getAtributo(linha, coluna) >= 0)
    return;
  h.setAtributo(linha, coluna, MARCADO);
  int rMin = linha, rMax = linha, cMin = coluna, cMax = coluna;
  const int vizinhos[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  // Sweeps the window until one pass marks nothing new. The bounds are copied before each pass, so
  // nodes that widen the window are visited in the next one.
  for (bool marcou = true; marcou;) {
    marcou = false;
    const int r0 = rMin, r1 = rMax, c0 = cMin, c1 = cMax;
    for (int i = r0; i <= r1; ++i)
      for (int j = c0; j <= c1; ++j) {
        if (h.getAtributo(i, j) != MARCADO)
          continue;
        for (const auto& d : vizinhos) {
          const int vi = i + d[0], vj = j + d[1];
          if (!dentro(vi, vj))
            continue;
          const int a = h.getAtributo(vi, vj);
          if (a >= 0 || a == MARCADO)
            continue;
          h.setAtributo(vi, vj, MARCADO);
          marcou = true;
          // Nodes on the lattice's outermost rows and columns are marked but not visited.
          if (vi > 0 && vi < linhas - 1 && vj > 0 && vj < colunas - 1) {
            rMin = std::min(rMin, vi);
            rMax = std::max(rMax, vi);
            cMin = std::min(cMin, vj);
            cMax = std::max(cMax, vj);
          }
        }
      }
  }
  // Heights from the nodes that were defined before the fill: filled nodes stay marked here.
  std::vector<char> preenchido(static_cast<size_t>(rMax - rMin + 1) * (cMax - cMin + 1), 0);
  std::vector<float> novas(preenchido.size(), 0.0f);
  for (int j = cMin; j <= cMax; ++j)
    for (int i = rMin; i <= rMax; ++i) {
      if (h.getAtributo(i, j) != MARCADO)
        continue;
      double soma = 0, pesos = 0;
      for (const auto& d : vizinhos) {
        int vi = i + d[0], vj = j + d[1], distancia = 1;
        // Walks over the marked nodes to the first one that is not marked. Heights 100 at distance
        // 1 and 110 at distance 3 have weights 1 and 1/9 and give 101. A direction that runs off
        // the lattice adds nothing.
        while (dentro(vi, vj) && h.getAtributo(vi, vj) == MARCADO) {
          vi += d[0];
          vj += d[1];
          ++distancia;
        }
        if (dentro(vi, vj) && h.getAtributo(vi, vj) >= 0) {
          const double peso = 1.0 / (static_cast<double>(distancia) * distancia);
          soma += peso * h.getAltura(vi, vj);
          pesos += peso;
        }
      }
      if (pesos > 0) {
        const size_t k = static_cast<size_t>(i - rMin) * (cMax - cMin + 1) + (j - cMin);
        preenchido[k] = 1;
        novas[k] = static_cast<float>(soma / pesos);
      }
    }
  for (int j = cMin; j <= cMax; ++j)
    for (int i = rMin; i <= rMax; ++i) {
      const size_t k = static_cast<size_t>(i - rMin) * (cMax - cMin + 1) + (j - cMin);
      if (preenchido[k])
        h.setAltura(i, j, novas[k]);
    }
  // Attributes: sampled from the volume, the horizon's lattice taken as the volume's.
  int nx = 0, ny = 0, nz = 0;
  const unsigned char* bytes = nullptr;
  VolumeUChar* volume = h.getVolume();
  if (volume != nullptr) {
    volume->getDimensoes(&nx, &ny, &nz);
    bytes = volume->getAmostras();
  }
  const GridVolumetrico& grid = *h.getGrid();
  const double t0 = grid.getTempoInicial(), dt = grid.getTempoIncremento();
  for (int j = cMin; j <= cMax; ++j)
    for (int i = rMin; i <= rMax; ++i) {
      const size_t k = static_cast<size_t>(i - rMin) * (cMax - cMin + 1) + (j - cMin);
      if (!preenchido[k])
        continue;
      // Kept when there is no volume or the node lies outside it.
      int valor = 127;
      if (bytes != nullptr && i < nz && j < ny && nx > 0) {
        // Nearest sample, held within the trace: with t0 = 0 and dt = 4, height 10 gives
        // floor(3.0) = 3. In the byte array time runs fastest, then the column, then the row.
        const double s = dt != 0 ? std::floor((h.getAltura(i, j) - t0) / dt + 0.5) : 0;
        const int64_t amostra = s < 0 ? 0 : s > nx - 1 ? nx - 1 : static_cast<int64_t>(s);
        valor = bytes[(static_cast<int64_t>(i) * ny + j) * nx + amostra];
      }
      h.setAtributo(i, j, valor);
    }
  // Nodes left without a height, and border nodes marked but not visited, become undefined
  // again.
  for (int i = std::max(0, rMin - 1); i <= std::min(linhas - 1, rMax + 1); ++i)
    for (int j = std::max(0, cMin - 1); j <= std::min(colunas - 1, cMax + 1); ++j)
      if (h.getAtributo(i, j) == MARCADO)
        h.setAtributo(i, j, -1);
  // Done last, once the heights and attributes of the window are final.
  for (int i = rMin; i <= rMax; ++i)
    for (int j = cMin; j <= cMax; ++j)
      h.calculaNormal(i, j);
}
