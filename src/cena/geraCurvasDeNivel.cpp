#include "geraCurvasDeNivel.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Edge pairs of each case, ended by -1. Edge 0 runs from corner 0 to 1 (bottom), 1 from 1 to 2
// (right), 2 from 3 to 2 (top), 3 from 0 to 3 (left).
const signed char TABELA[16][5] = {
    {-1, 0, 0, 0, 0}, {0, 3, -1, 0, 0}, {0, 1, -1, 0, 0}, {1, 3, -1, 0, 0}, {1, 2, -1, 0, 0}, {0, 1, 2, 3, -1},
    {0, 2, -1, 0, 0}, {2, 3, -1, 0, 0}, {2, 3, -1, 0, 0}, {0, 2, -1, 0, 0}, {0, 3, 1, 2, -1}, {1, 2, -1, 0, 0},
    {1, 3, -1, 0, 0}, {0, 1, -1, 0, 0}, {0, 3, -1, 0, 0}, {-1, 0, 0, 0, 0}};

// Where the level crosses the edge from height a to height b; equal heights are never crossed in
// a case that uses the edge.
inline float fracao(float nivel, float a, float b)
{
  return a == b ? 0.0f : (nivel - a) / (b - a);
}

} // namespace

float* geraCurvasDeNivel(int nx, int ny, float nivel, const float* alturas, int* numero, const int* definidos)
{
  std::vector<float> achados;
  try {
    // Whether each height of two consecutive rows is at or above the level, each height
    // compared once.
    std::vector<unsigned char> baixo(nx > 0 ? nx : 0), cima(nx > 0 ? nx : 0);
    auto marca = [&](std::vector<unsigned char>& m, const float* linha) {
      for (int i = 0; i < nx; ++i)
        m[i] = nivel <= linha[i] ? 1 : 0;
    };
    if (ny > 0)
      marca(cima, alturas);
    for (int j = 0; j + 1 < ny; ++j) {
      const float* linha = alturas + static_cast<int64_t>(nx) * j;
      const float* acima = linha + nx;
      baixo.swap(cima);
      marca(cima, acima);
      for (int i = 0; i + 1 < nx; ++i) {
        const int caso = baixo[i] | baixo[i + 1] << 1 | cima[i + 1] << 2 | cima[i] << 3;
        if (caso == 0 || caso == 15)
          continue;
        if (definidos != nullptr) {
          const int* d = definidos + static_cast<int64_t>(nx) * j;
          if (d[i] < 0 || d[i + 1] < 0 || d[i + nx] < 0 || d[i + 1 + nx] < 0)
            continue;
        }
        const float h0 = linha[i], h1 = linha[i + 1], h2 = acima[i + 1], h3 = acima[i];
        float px[4], py[4];
        px[0] = i + fracao(nivel, h0, h1);
        py[0] = static_cast<float>(j);
        px[1] = static_cast<float>(i + 1);
        py[1] = j + fracao(nivel, h1, h2);
        px[2] = i + fracao(nivel, h3, h2);
        py[2] = static_cast<float>(j + 1);
        px[3] = static_cast<float>(i);
        py[3] = j + fracao(nivel, h0, h3);
        const signed char* pares = TABELA[caso];
        for (int k = 0; pares[k] >= 0; k += 2) {
          const int a = pares[k], b = pares[k + 1];
          achados.insert(achados.end(), {px[a], py[a], px[b], py[b]});
        }
      }
    }
  } catch (const std::bad_alloc&) {
    // The segments found so far are still handed back, as a cell that cannot keep its segment
    // skips it.
  }
  const size_t segmentos = achados.size() / 4;
  // At least one float, so that null always means a failed allocation.
  float* saida = static_cast<float*>(std::malloc(sizeof(float) * (segmentos > 0 ? 4 * segmentos : 1)));
  if (saida == nullptr)
    return nullptr;
  for (size_t s = 0; s < segmentos; ++s)
    for (int k = 0; k < 4; ++k)
      saida[4 * s + k] = achados[4 * (segmentos - 1 - s) + k];
  *numero = static_cast<int>(segmentos);
  return saida;
}
