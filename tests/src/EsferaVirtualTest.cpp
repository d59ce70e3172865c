// The virtual trackball: window points onto the unit sphere (inside, on and outside the rim, a
// sphere of no size), and the rotation between two of them, never NaN.
#include "EsferaVirtual.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(EsferaVirtual, ProjetaPontosDaJanelaNaEsfera)
{
  struct Caso {
    double cx, cy, r, x, y;
    double px, py, pz;
  } casos[] = {
      {100, 100, 100, 100, 100, 0, 0, 1},           // the centre is the top
      {100, 100, 100, 200, 100, 1, 0, 0},           // on the rim, right
      {100, 100, 100, 100, 0, 0, 1, 0},             // window y up is sphere y positive
      {100, 100, 100, 300, 100, 1, 0, 0},           // outside the rim: back onto it
      {100, 100, 100, 100, 400, 0, -1, 0},          // outside, below
      {100, 100, 100, 150, 100, 0.5, 0, std::sqrt(0.75)},
      {0, 0, 1, 0.6, -0.8, 0.6, 0.8, 0},            // the default sphere, exactly on the rim
      {100, 100, 0, 180, 20, 0, 0, 1},              // no radius: the top everywhere
      {100, 100, -5, 0, 0, 0, 0, 1},
  };
  for (const Caso& c : casos) {
    EsferaVirtual e(c.cx, c.cy, c.r);
    double x = c.x, y = c.y, z = -7;
    e.projeta(x, y, z);
    EXPECT_NEAR(x, c.px, 1e-12) << c.x << "," << c.y << " r " << c.r;
    EXPECT_NEAR(y, c.py, 1e-12) << c.x << "," << c.y << " r " << c.r;
    EXPECT_NEAR(z, c.pz, 1e-12) << c.x << "," << c.y << " r " << c.r;
  }
}

TEST(EsferaVirtual, ConstrutorPadraoESetters)
{
  EsferaVirtual e;
  double x = 0.5, y = 0, z = 0;
  e.projeta(x, y, z);
  EXPECT_NEAR(z, std::sqrt(0.75), 1e-12) << "centre (0, 0), radius 1";
  e.setCentro(50, 20);
  e.setRaio(10);
  x = 50;
  y = 10;
  e.projeta(x, y, z);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, 1, 1e-12);
  EXPECT_NEAR(z, 0, 1e-12);
}

TEST(EsferaVirtual, RotacaoEntreDoisPontos)
{
  struct Caso {
    double x1, y1, x2, y2;
    double ex, ey, ez, angulo;
  } casos[] = {
      {137, 61, 137, 61, 0, 0, 0, 0},     // equal points
      {200, 100, 100, 0, 0, 0, 1, 180},   // a quarter circle apart on the rim
      {100, 100, 200, 100, 0, 1, 0, 180}, // the top to the right rim: +Z to +X about +Y
      {100, 100, 100, 0, -1, 0, 0, 180},  // the top to the upper rim: about -X
      {200, 100, 0, 100, 0, 0, 0, 360},   // opposite rim points
  };
  EsferaVirtual e(100, 100, 100);
  for (const Caso& c : casos) {
    double ex, ey, ez, a;
    e.rotacao(c.x1, c.y1, c.x2, c.y2, ex, ey, ez, a);
    EXPECT_NEAR(ex, c.ex, 1e-9);
    EXPECT_NEAR(ey, c.ey, 1e-9);
    EXPECT_NEAR(ez, c.ez, 1e-9);
    EXPECT_NEAR(a, c.angulo, 1e-6) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
  }
}

TEST(EsferaVirtual, AnguloNuncaNaNMesmoComArredondamento)
{
  // Points whose unit vectors multiply to just past 1 by rounding.
  EsferaVirtual e(0.3, 0.7, 0.9);
  for (int i = 0; i < 2000; ++i) {
    const double x = 0.3 + 0.9 * std::cos(i * 0.37) * 0.999999, y = 0.7 + 0.9 * std::sin(i * 0.37) * 0.999999;
    double ex, ey, ez, a;
    e.rotacao(x, y, x, y, ex, ey, ez, a);
    ASSERT_FALSE(std::isnan(a)) << i;
    EXPECT_NEAR(a, 0.0, 1e-3);
  }
  // A sphere of no size rotates nothing.
  EsferaVirtual vazia(10, 10, 0);
  double ex, ey, ez, a;
  vazia.rotacao(0, 0, 50, 50, ex, ey, ez, a);
  EXPECT_EQ(a, 0.0);
}
