// The range of a run of samples: the vector loop, the stretches it redoes one value at a time
// and the last few values it leaves to the one-value loop must give what a plain loop over the
// values gives, wherever a value that is not finite lies and whatever the run's length, from
// floats in the machine's byte order and from the bytes of the other order, in every vector form
// the processor runs.
#include "FaixaValores.h"

#include "ApoioLarguraVetorial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

struct Esperado {
  float menor = std::numeric_limits<float>::max();
  float maior = -std::numeric_limits<float>::max();
  int64_t nan = 0, mais = 0, menos = 0;
};

Esperado simples(const std::vector<float>& v)
{
  Esperado e;
  for (float x : v) {
    if (std::isnan(x))
      ++e.nan;
    else if (std::isinf(x))
      ++(x > 0 ? e.mais : e.menos);
    else {
      e.menor = std::min(e.menor, x);
      e.maior = std::max(e.maior, x);
    }
  }
  return e;
}

const float INF = std::numeric_limits<float>::infinity();
const float NAN_F = std::numeric_limits<float>::quiet_NaN();

} // namespace

TEST(FaixaValores, QualquerComprimentoEPosicaoDaOQueUmLacoSimplesDa)
{
  emCadaLargura([&] {
    // Lengths around the 8- and 16-value steps and the 256-value stretch, and a trace of 1000
    // samples (whose last eight values take the 8-value step).
    const size_t comprimentos[] = {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 31, 255, 256, 257, 264, 271, 272, 1000, 4099};
    const float especiais[] = {INF, -INF, NAN_F, -NAN_F, 7e30f, -7e30f};
    std::mt19937 gerador(5);
    std::normal_distribution<float> normal(0.0f, 50.0f);
    for (size_t n : comprimentos) {
      std::vector<float> base(n);
      for (float& x : base)
        x = normal(gerador);
      // Where the value goes: nowhere, first, last, in the last whole group of 16 or of 8, in the
      // values after either, at a stretch's border.
      std::vector<size_t> lugares = {n};
      if (n > 0)
        lugares.insert(lugares.end(), {0, n - 1, (n / 16) * 16 > 0 ? (n / 16) * 16 - 1 : 0, (n / 16) * 16,
                                       (n / 8) * 8 > 0 ? (n / 8) * 8 - 1 : 0, (n / 8) * 8, 255, 256});
      for (float especial : especiais)
        for (size_t onde : lugares) {
          std::vector<float> v = base;
          if (onde < n)
            v[onde] = especial;
          const Esperado e = simples(v);
          FaixaValores f;
          f.acumula(v.data(), v.size());
          SCOPED_TRACE(testing::Message() << "n " << n << ", " << especial << " em " << onde);
          EXPECT_EQ(f.temFinitos(), e.menor <= e.maior);
          if (e.menor <= e.maior) {
            EXPECT_EQ(f.getMenor(), e.menor);
            EXPECT_EQ(f.getMaior(), e.maior);
          }
          EXPECT_EQ(f.getNaN(), e.nan);
          EXPECT_EQ(f.getMaisInfinito(), e.mais);
          EXPECT_EQ(f.getMenosInfinito(), e.menos);
          // The same values as a file of the other byte order holds them, one byte off any
          // alignment: the same range and counts.
          std::vector<unsigned char> invertidos(4 * n + 1);
          for (size_t i = 0; i < n; ++i) {
            unsigned char b[4];
            std::memcpy(b, &v[i], 4);
            for (int k = 0; k < 4; ++k)
              invertidos[1 + 4 * i + k] = b[3 - k];
          }
          FaixaValores g;
          g.acumulaInvertidos(invertidos.data() + 1, n);
          EXPECT_EQ(g.temFinitos(), f.temFinitos());
          EXPECT_EQ(g.getMenor(), f.getMenor());
          EXPECT_EQ(g.getMaior(), f.getMaior());
          EXPECT_EQ(g.getNaN(), e.nan);
          EXPECT_EQ(g.getMaisInfinito(), e.mais);
          EXPECT_EQ(g.getMenosInfinito(), e.menos);
        }
    }
  });
}
