// Readings that the fuzz targets of volume files run on what they opened: a few traces of a
// grid and the histogram of some of them, and a decimated grid to read again.
#ifndef LEITURADEVOLUME_H
#define LEITURADEVOLUME_H

#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Quantizador.h"

#include <cstdint>
#include <vector>

// The grid with every kInline-th inline, every kCrossline-th crossline and every second time
// (an increment that the factor would take beyond the int range stays as it is).
inline GridVolumetrico gridDecimado(const GridVolumetrico& g, int kInline, int kCrossline)
{
  auto vezes = [](int v, int k) {
    const int64_t r = static_cast<int64_t>(v) * k;
    return r > INT32_MAX || r < INT32_MIN ? v : static_cast<int>(r);
  };
  GridVolumetrico d(g);
  d.setLimites(g.getInlineInicial(), g.getInlineFinal(), vezes(g.getInlineIncremento(), kInline),
               g.getCrosslineInicial(), g.getCrosslineFinal(), vezes(g.getCrosslineIncremento(), kCrossline),
               g.getTempoInicial(), g.getTempoFinal(), g.getTempoIncremento() * 2);
  return d;
}

// A reading of the grid: up to 64 traces with their headers (as bytes or reals, as the file
// delivers them), then the histogram of the next tracosHistograma traces in nClasses classes.
// Traces of more than 70000 values are not read; the exceptions of a damaged file are taken,
// and the reading is always ended.
inline void leTracos(ArquivoVolumetrico& a, const GridVolumetrico& g, int tracosHistograma, int nClasses)
{
  const int64_t valores = static_cast<int64_t>(g.getNumTempos()) * a.getAtributosPorAmostra();
  if (valores <= 0 || valores > 70000)
    return;
  std::vector<float> traco(static_cast<size_t>(valores));
  std::vector<unsigned char> header(240);
  const bool bytes = a.getBytesPorAtributo() == 1;
  try {
    if (a.iniciaLeitura(g)) {
      for (int k = 0; k < 64; ++k) {
        const bool ok = bytes ? a.leTraco(header.data(), reinterpret_cast<unsigned char*>(traco.data()))
                              : a.leTraco(header.data(), traco.data());
        if (!ok)
          break;
      }
      Quantizador q;
      std::vector<int> classes(static_cast<size_t>(nClasses));
      a.getHistograma(tracosHistograma, &q, classes.data(), nClasses);
    }
  } catch (ExcecaoBase&) {
  }
  a.terminaLeitura();
}

#endif
