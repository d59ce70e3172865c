// The figures of one-byte codes written (a quantised copy): sixteen codes at a time where the
// processor allows it, the rest one at a time, the same figures either way.
#include "SomaCodigos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct Esperado {
  int64_t codigos = 0;
  int64_t somaQuadrados = 0;
  unsigned char menor = 255;
  unsigned char maior = 0;
};

void contaUmAUm(const std::vector<unsigned char>& v, Esperado* e)
{
  for (unsigned char c : v) {
    const int64_t d = static_cast<int64_t>(c) - 127;
    e->somaQuadrados += d * d;
    e->menor = std::min(e->menor, c);
    e->maior = std::max(e->maior, c);
  }
  e->codigos += static_cast<int64_t>(v.size());
}

} // namespace

TEST(SomaCodigos, AsMesmasFigurasQueUmCodigoDeCadaVez)
{
  // Lengths around the block of sixteen, a trace of the most codes SEG-Y allows and one past it,
  // and the codes at the ends of the range (the largest squares) as well as random ones.
  std::mt19937 gerador(7);
  std::uniform_int_distribution<int> codigo(0, 255);
  for (int n : {0, 1, 15, 16, 17, 31, 48, 1000, 65535, 65536}) {
    for (int forma = 0; forma < 3; ++forma) {
      std::vector<unsigned char> v(static_cast<size_t>(n));
      for (unsigned char& c : v)
        c = static_cast<unsigned char>(forma == 0 ? codigo(gerador) : (forma == 1 ? 0 : 255));
      SomaCodigos s;
      s.conta(v.data(), n);
      Esperado e;
      contaUmAUm(v, &e);
      SCOPED_TRACE(testing::Message() << n << " codigos, forma " << forma);
      EXPECT_EQ(s.getCodigos(), e.codigos);
      EXPECT_EQ(s.getSomaQuadrados(), e.somaQuadrados);
      EXPECT_EQ(s.getMenor(), e.menor);
      EXPECT_EQ(s.getMaior(), e.maior);
    }
  }
}

TEST(SomaCodigos, TrechosSeSomam)
{
  // A block counted trace by trace gives the figures of the whole.
  std::vector<unsigned char> a(40, 130), b(7, 3), c(16, 250);
  SomaCodigos s;
  s.conta(a.data(), static_cast<int>(a.size()));
  s.conta(b.data(), static_cast<int>(b.size()));
  s.conta(c.data(), static_cast<int>(c.size()));
  Esperado e;
  contaUmAUm(a, &e);
  contaUmAUm(b, &e);
  contaUmAUm(c, &e);
  EXPECT_EQ(s.getCodigos(), e.codigos);
  EXPECT_EQ(s.getSomaQuadrados(), e.somaQuadrados);
  EXPECT_EQ(s.getMenor(), 3);
  EXPECT_EQ(s.getMaior(), 250);
}
