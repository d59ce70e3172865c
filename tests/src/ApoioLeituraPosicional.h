// Readings of a SEG-Y volume file for the tests of the reading at the traces' places: the
// traces and headers of a grid read in order, and read at their places in pieces of 7 traces
// taken in a shuffled order by four threads, with the first trace either could not give.
#ifndef APOIOLEITURAPOSICIONAL_H
#define APOIOLEITURAPOSICIONAL_H

#include "ApoioExcecao.h"
#include "ArquivoSegY.h"
#include "GridVolumetrico.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace apoio_segy {

// What a reading gave: traces and headers, how many, and the failure that stopped it.
struct Leitura {
  std::vector<float> tracos;
  std::vector<unsigned char> headers;
  int lidos = 0;
  std::string falha;
};

inline Leitura leEmOrdem(ArquivoSegY& a, const GridVolumetrico& g)
{
  Leitura r;
  EXPECT_TRUE(a.iniciaLeitura(g));
  const int n = g.getNumTracos(), v = g.getNumTempos();
  r.tracos.assign(static_cast<size_t>(n) * v, -7.0f);
  r.headers.assign(static_cast<size_t>(n) * 240, 0xEE);
  std::exception_ptr falha;
  r.lidos = a.leTracos(n, r.headers.data(), 240, r.tracos.data(), static_cast<size_t>(v), &falha);
  if (falha)
    r.falha = mensagemDe([&] { std::rethrow_exception(falha); });
  a.terminaLeitura();
  return r;
}

// Pieces of 7 traces taken in a shuffled order by four threads.
inline Leitura leNosLugares(ArquivoSegY& a, const GridVolumetrico& g)
{
  Leitura r;
  EXPECT_TRUE(a.iniciaLeitura(g));
  EXPECT_TRUE(a.leituraPosicional());
  const int n = g.getNumTracos(), v = g.getNumTempos();
  r.tracos.assign(static_cast<size_t>(n) * v, -7.0f);
  r.headers.assign(static_cast<size_t>(n) * 240, 0xEE);
  const int pedaco = 7;
  std::vector<int> pecas((n + pedaco - 1) / pedaco);
  for (size_t i = 0; i < pecas.size(); ++i)
    pecas[i] = static_cast<int>(i);
  std::shuffle(pecas.begin(), pecas.end(), std::mt19937(static_cast<unsigned>(n)));
  std::atomic<size_t> proxima{0};
  std::mutex trava;
  r.lidos = n;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (size_t i; (i = proxima++) < pecas.size();) {
        const int de = pecas[i] * pedaco, quantos = std::min(pedaco, n - de);
        std::exception_ptr falha;
        const int lidos = a.leTracosEm(de, quantos, r.headers.data() + static_cast<size_t>(de) * 240, 240,
                                       r.tracos.data() + static_cast<size_t>(de) * v, static_cast<size_t>(v), &falha);
        if (lidos < quantos) {
          std::lock_guard<std::mutex> l(trava);
          if (de + lidos < r.lidos) {
            r.lidos = de + lidos;
            r.falha = falha ? mensagemDe([&] { std::rethrow_exception(falha); }) : std::string();
          }
        }
      }
    });
  for (std::thread& t : threads)
    t.join();
  a.terminaLeitura();
  // What lies past the first trace not read is not compared.
  r.tracos.resize(static_cast<size_t>(r.lidos) * v);
  r.headers.resize(static_cast<size_t>(r.lidos) * 240);
  return r;
}

inline void comparaLeituras(const Leitura& emOrdem, const Leitura& nosLugares)
{
  EXPECT_EQ(nosLugares.lidos, emOrdem.lidos);
  EXPECT_EQ(nosLugares.falha, emOrdem.falha);
  const size_t n = std::min(emOrdem.tracos.size(), nosLugares.tracos.size());
  EXPECT_EQ(std::memcmp(emOrdem.tracos.data(), nosLugares.tracos.data(), n * sizeof(float)), 0);
  for (int k = 0; k < std::min(emOrdem.lidos, nosLugares.lidos); ++k)
    ASSERT_EQ(std::memcmp(emOrdem.headers.data() + k * 240, nosLugares.headers.data() + k * 240, 240), 0)
        << "header do traco " << k;
}

} // namespace apoio_segy

#endif
