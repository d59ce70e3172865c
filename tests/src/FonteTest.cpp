// The bitmap font and the geometry of the grid outline (no drawing).
#include "Fonte.h"
#include "GridRenderizavel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks text metrics against the glyph bitmaps, and the corner and hull arithmetic behind a
// grid's outline, purely on returned numbers. The glyph tests read ink bit by bit through pixel
// and compare its bounds with getMetricas; dimensoes is checked as a sum of the same advances. The
// spacing is set through a static call and outlives a test, so the test that changes it runs in a
// fixture that puts it back to zero. The grid tests go from the box's eight corners to its
// distinct ones, then to the hull of projected points.
bool pixel(const unsigned char* glifo, int coluna, int linha)
{
  // Each row takes 4 bytes, the leftmost column in the highest bit: column 10 of row 2 is byte 9,
  // mask 0x20.
  return (glifo[linha * 4 + coluna / 8] & (0x80 >> (coluna % 8))) != 0;
}

class Espacamento : public ::testing::Test {
protected:
  void TearDown() override { Fonte::setEspacamento(0.0f); }
};

} // namespace

TEST_F(Espacamento, Dimensoes)
{
  EXPECT_EQ(Fonte::getBytesGlifo(), 128);
  int w, h;
  EXPECT_EQ(Fonte::dimensoes("INLINE", &w, &h), 6);
  // One advance per letter, 58 in all. The height is highest row minus lowest, 13 - 4 = 9, not a
  // count of rows.
  EXPECT_EQ(w, 6 + 12 + 11 + 6 + 12 + 11);
  EXPECT_EQ(h, 9);
  Fonte::setEspacamento(-3.0f);
  Fonte::dimensoes("INLINE", &w, &h);
  // The spacing is added after every character, the last included: 58 - 6 * 3 = 40.
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 9);
  // A space has advance 0 and no ink, but takes the spacing.
  EXPECT_EQ(Fonte::dimensoes("A B", &w, &h), 3);
  EXPECT_EQ(w, (11 - 3) + (0 - 3) + (12 - 3));
  EXPECT_EQ(h, 9);
  Fonte::dimensoes("", &w, &h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
  // The hyphen's ink lies on row 8 alone, so 8 - 8 gives 0 although it has ink.
  Fonte::dimensoes("-", &w, &h);
  EXPECT_EQ(h, 0);
}

TEST(Fonte, GlifosCabemNasMetricas)
{
  for (int c = 0; c < 256; ++c) {
    const unsigned char* g = Fonte::getGlifo(static_cast<unsigned char>(c));
    int avanco, menor, maior;
    Fonte::getMetricas(static_cast<unsigned char>(c), &avanco, &menor, &maior);
    // Starting values outside the 0 to 31 range, so a glyph without ink leaves linhaMax at -1.
    int linhaMin = 32, linhaMax = -1, colunaMax = -1;
    for (int linha = 0; linha < 32; ++linha)
      for (int coluna = 0; coluna < 32; ++coluna)
        if (pixel(g, coluna, linha)) {
          linhaMin = std::min(linhaMin, linha);
          linhaMax = std::max(linhaMax, linha);
          colunaMax = std::max(colunaMax, coluna);
        }
    // The two blank codes report 32 and 0 as bounds, which a minimum and a maximum over a text
    // ignore; that is why "A B" keeps its height of 9.
    if (c == 32 || c == 160) {
      EXPECT_EQ(linhaMax, -1) << c;
      EXPECT_EQ(avanco, 0) << c;
      EXPECT_EQ(menor, 32) << c;
      EXPECT_EQ(maior, 0) << c;
      continue;
    }
    ASSERT_GE(linhaMax, 0) << "glyph " << c << " has no ink";
    EXPECT_EQ(linhaMin, menor) << c;
    EXPECT_EQ(linhaMax, maior) << c;
    // Ink must stay left of the advance. The floor of 1 lets a glyph with advance 0 have ink in
    // column 0.
    EXPECT_LT(colunaMax, std::max(avanco, 1)) << c;
    // Codes 145 and 146 are left out of this group, whose glyphs all span rows 4 to 12.
    bool semCaractere = c < 32 || (c >= 127 && c <= 144) || (c >= 147 && c <= 159);
    if (semCaractere) {
      EXPECT_EQ(menor, 4) << c;
      EXPECT_EQ(maior, 12) << c;
    }
    if (c >= 192 && c <= 221) {
      EXPECT_EQ(maior, 16) << c;
    }
  }
  int avanco, menor, maior;
  Fonte::getMetricas('W', &avanco, &menor, &maior);
  EXPECT_EQ(avanco, 17);
  Fonte::getMetricas('g', &avanco, &menor, &maior);
  EXPECT_EQ(menor, 1);
  EXPECT_EQ(maior, 10);
}

TEST(GridRenderizavel, CantosECantosDistintos)
{
  GridRenderizavel g(100, 200, 2, 10, 50, 1, 0.0f, 400.0f, 4.0f);
  double x[8], y[8], z[8];
  g.cantos(x, y, z);
  // Corners go round the face, each differing from the one before in a single coordinate; x is
  // time, y crossline and z inline.
  const double ey[4] = {10, 10, 50, 50}, ez[4] = {100, 200, 200, 100};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(x[k], 0.0);
    EXPECT_EQ(x[k + 4], 400.0);
    EXPECT_EQ(y[k], ey[k]);
    EXPECT_EQ(z[k + 4], ez[k]);
  }
  struct Caso {
    GridVolumetrico grid;
    int n;
  };
  // Each axis whose first and last values coincide halves the count: 8, 4, 2, 1.
  const Caso casos[] = {
      {GridVolumetrico(100, 200, 2, 10, 50, 1, 0, 400, 4), 8},
      {GridVolumetrico(150, 150, 2, 10, 50, 1, 0, 400, 4), 4}, // an inline slice
      {GridVolumetrico(100, 200, 2, 10, 50, 1, 8, 8, 4), 4},   // a time slice
      {GridVolumetrico(150, 150, 2, 30, 30, 1, 0, 400, 4), 2},
      {GridVolumetrico(150, 150, 2, 30, 30, 1, 8, 8, 4), 1},
  };
  for (const Caso& c : casos) {
    GridRenderizavel r;
    r.setGrid(c.grid);
    int n = 0;
    r.cantosDistintos(x, y, z, &n);
    EXPECT_EQ(n, c.n);
    // The count alone would also pass with one corner repeated and another lost.
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        EXPECT_FALSE(x[i] == x[j] && y[i] == y[j] && z[i] == z[j]) << "repeated corner";
  }
  // The order of the box: first time, first crossline, first inline first.
  GridRenderizavel r;
  r.setGrid(GridVolumetrico(150, 150, 2, 10, 50, 1, 0, 400, 4));
  int n;
  r.cantosDistintos(x, y, z, &n);
  EXPECT_EQ(x[0], 0);
  EXPECT_EQ(y[0], 10);
  EXPECT_EQ(y[1], 50);
  EXPECT_EQ(x[2], 400);
}

TEST(GridRenderizavel, Envoltoria)
{
  // A square with a point inside and a repeated corner: counter-clockwise from the lowest point
  // (the first of the lowest on ties).
  const double sx[] = {10, 0, 10, 0, 5, 0};
  const double sy[] = {10, 10, 0, 0, 5, 0};
  int indices[6], n = 0;
  GridRenderizavel::envoltoria(sx, sy, 6, indices, &n);
  ASSERT_EQ(n, 4);
  // Points 2, 3 and 5 tie for lowest and 2 comes first; inner point 4 and point 5, a copy of 3,
  // drop out.
  EXPECT_EQ(std::vector<int>(indices, indices + 4), (std::vector<int>{2, 0, 1, 3}));

  const double px[] = {4}, py[] = {2};
  GridRenderizavel::envoltoria(px, py, 1, indices, &n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(indices[0], 0);

  // Two projected corners on the same window point (a line seen end-on).
  const double lx[] = {3, 3}, ly[] = {3, 3};
  GridRenderizavel::envoltoria(lx, ly, 2, indices, &n);
  EXPECT_EQ(n, 1);
}

TEST(Fonte, MetricasDosCaracteresImprimiveis)
{
  // Advance / lowest ink row / highest ink row of every printable ASCII character, in code order
  // from the space to the tilde.
  const char* const tabela =
      "0/32/0 6/4/13 9/10/13 11/4/13 10/3/13 14/4/13 11/4/13 6/10/13 7/1/13 6/1/13 9/9/13 10/5/11 6/3/5 "
      "7/8/8 6/4/5 7/2/13 "
      "10/4/13 8/4/13 10/4/13 10/4/13 10/4/13 10/4/13 10/4/13 10/4/13 10/4/13 10/4/13 "
      "6/4/11 6/3/11 10/4/12 10/7/10 10/4/12 10/4/13 16/2/14 "
      "11/4/13 12/4/13 11/4/13 12/4/13 11/4/13 11/4/13 12/4/13 12/4/13 6/4/13 9/4/13 12/4/13 11/4/13 14/4/13 "
      "12/4/13 12/4/13 12/4/13 12/4/13 13/4/13 11/4/13 11/4/13 12/4/13 11/4/13 17/4/13 12/4/13 13/4/13 12/4/13 "
      "7/1/13 7/2/13 6/1/13 8/11/13 11/1/1 8/12/14 "
      "10/4/10 10/4/13 10/4/10 10/4/13 10/4/10 7/4/13 10/1/10 10/4/13 6/4/13 6/1/13 10/4/13 6/4/13 14/4/10 "
      "10/4/10 10/4/10 10/1/10 10/1/10 8/4/10 10/4/10 7/4/12 10/4/10 11/4/10 13/4/10 11/4/10 11/1/10 10/4/10 "
      "8/1/13 6/1/13 7/1/13 8/12/13";
  std::istringstream entrada(tabela);
  std::string item;
  int codigo = ' ';
  while (entrada >> item) {
    int a, menor, maior;
    ASSERT_EQ(std::sscanf(item.c_str(), "%d/%d/%d", &a, &menor, &maior), 3);
    int avanco, m0, m1;
    Fonte::getMetricas(static_cast<unsigned char>(codigo), &avanco, &m0, &m1);
    EXPECT_EQ(avanco, a) << "'" << static_cast<char>(codigo) << "'";
    EXPECT_EQ(m0, menor) << "'" << static_cast<char>(codigo) << "'";
    EXPECT_EQ(m1, maior) << "'" << static_cast<char>(codigo) << "'";
    ++codigo;
  }
  // 32 plus 95 entries: an entry lost from or added to the table shows here.
  EXPECT_EQ(codigo, 127);
}
