// Readings that the fuzz targets of volume files run on what they opened: a few traces of a
// grid and the histogram of some of them, and a decimated grid to read again.
#ifndef LEITURADEVOLUME_H
#define LEITURADEVOLUME_H

#include "ArquivoVolumetrico.h"
#include "ExcecaoBase.h"
#include "GridVolumetrico.h"
#include "Quantizador.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <random>
#include <string>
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

// The reading at the traces' places (the threads' leTracosEm) against the reading in order, on
// a grid of reals of at most 512 traces: pieces of pedaco traces asked in a shuffled order must
// give the traces, headers and failure of the reading in order. A piece before the first trace
// the reading in order could not give is read whole; one that holds that trace stops there, with
// the same message; pieces after it are free (the run fails at that trace anyway). A difference
// aborts.
inline void comparaLeituraPosicional(ArquivoVolumetrico& a, const GridVolumetrico& g, int pedaco, uint32_t semente)
{
  const int64_t n = g.getNumTracos();
  const int64_t v = static_cast<int64_t>(g.getNumTempos()) * a.getAtributosPorAmostra();
  const size_t h = static_cast<size_t>(a.getTamanhoHeaderTraco());
  if (a.getBytesPorAtributo() != 4 || n <= 0 || n > 512 || v <= 0 || v > 4096 || pedaco < 1)
    return;
  auto mensagem = [](const std::exception_ptr& f) -> std::string {
    try {
      std::rethrow_exception(f);
    } catch (ExcecaoBase& e) {
      return e.getMensagem();
    } catch (...) {
      return "?";
    }
  };
  auto le = [&](std::vector<float>& tracos, std::vector<unsigned char>& headers) -> bool {
    tracos.assign(static_cast<size_t>(n * v), -7.0f);
    headers.assign(static_cast<size_t>(n) * std::max<size_t>(h, 1), 0xEE);
    try {
      return a.iniciaLeitura(g);
    } catch (ExcecaoBase&) {
      a.terminaLeitura();
      return false;
    }
  };
  std::vector<float> ordem, lugares;
  std::vector<unsigned char> hOrdem, hLugares;
  if (!le(ordem, hOrdem))
    return;
  std::exception_ptr falha;
  const int64_t lidos =
      a.leTracos(static_cast<int>(n), h ? hOrdem.data() : nullptr, h, ordem.data(), static_cast<size_t>(v), &falha);
  const std::string falhaOrdem = falha ? mensagem(falha) : std::string();
  a.terminaLeitura();

  if (!le(lugares, hLugares))
    std::abort(); // the same start as in order
  if (!a.leituraPosicional()) {
    a.terminaLeitura();
    return;
  }
  std::vector<int64_t> pecas;
  for (int64_t de = 0; de < n; de += pedaco)
    pecas.push_back(de);
  std::shuffle(pecas.begin(), pecas.end(), std::mt19937(semente));
  for (int64_t de : pecas) {
    const int quantos = static_cast<int>(std::min<int64_t>(pedaco, n - de));
    std::exception_ptr f;
    float* tracos = lugares.data() + de * v;
    int feitos;
    if (h)
      feitos = a.leTracosEm(de, quantos, hLugares.data() + static_cast<size_t>(de) * h, h, tracos,
                            static_cast<size_t>(v), &f);
    else
      feitos = a.leTracosEm(de, quantos, tracos, static_cast<size_t>(v), &f);
    // Past the trace the reading in order stopped at, nothing tells what a piece should hold; the
    // piece that starts at it must stop there too, with the same failure.
    if (de > lidos && lidos < n)
      continue;
    const int64_t esperados = std::min<int64_t>(quantos, lidos - de);
    if (feitos != esperados)
      std::abort();
    if (esperados < quantos && (f ? mensagem(f) : std::string()) != falhaOrdem)
      std::abort();
    if (esperados == quantos && f)
      std::abort();
    if (std::memcmp(tracos, ordem.data() + de * v, static_cast<size_t>(feitos * v) * sizeof(float)) != 0)
      std::abort();
    if (h && std::memcmp(hLugares.data() + static_cast<size_t>(de) * h, hOrdem.data() + static_cast<size_t>(de) * h,
                         static_cast<size_t>(feitos) * h) != 0)
      std::abort();
  }
  a.terminaLeitura();
}

#endif
