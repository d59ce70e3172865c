// The image canvas's view arithmetic without the toolkit: the whole image fitted, zoom steps
// and their bound, the factor kept across a new image size and a new canvas size, the scroll
// bars, the rubber band's rule and rectangle, and the drawn part of the region against the
// pointer mapping.
#include "VistaImagem.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

VistaImagem vista(int iw, int ih, int cw, int ch)
{
  VistaImagem v;
  v.cw = cw;
  v.ch = ch;
  EXPECT_TRUE(v.setTamanhoImagem(iw, ih));
  v.todaImagem();
  return v;
}

// z - s + s, each step rounded to single precision as the view computes it.
float zMaisMenos(float z, float s, bool menosPrimeiro)
{
  volatile float t = menosPrimeiro ? z - s : z + s;
  return menosPrimeiro ? t + s : t - s;
}

} // namespace

TEST(VistaImagem, TodaImagemEncaixadaNoCanvas)
{
  struct Caso {
    int iw, ih, cw, ch;
    int vx, vy, vw, vh;
    float z;
  };
  const Caso casos[] = {
      {200, 100, 400, 400, 0, 100, 400, 200, 0.5f},   // canvas as tall as wide: fitted in width
      {100, 200, 400, 300, 125, 0, 150, 300, 0.666667f}, // wider canvas: fitted in height
      {50, 50, 300, 200, 50, 0, 200, 200, 0.25f},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.iw << "x" << c.ih << " on " << c.cw << "x" << c.ch);
    VistaImagem v = vista(c.iw, c.ih, c.cw, c.ch);
    EXPECT_EQ(v.x0, 0);
    EXPECT_EQ(v.y0, 0);
    EXPECT_EQ(v.w, c.iw);
    EXPECT_EQ(v.h, c.ih);
    EXPECT_EQ(v.vx, c.vx);
    EXPECT_EQ(v.vy, c.vy);
    EXPECT_EQ(v.vw, c.vw);
    EXPECT_EQ(v.vh, c.vh);
    EXPECT_NEAR(v.z, c.z, 1e-5);
    EXPECT_EQ(v.cx, c.iw / 2);
    EXPECT_EQ(v.cy, c.ih / 2);
    EXPECT_FALSE(v.rolaH);
    EXPECT_FALSE(v.rolaV);
  }
  // The bars of the first case: both full, at 0.
  const VistaImagem::Barras b = vista(200, 100, 400, 400).barras();
  EXPECT_EQ(b.dx, 399);
  EXPECT_EQ(b.xmin, 0);
  EXPECT_EQ(b.xmax, 399);
  EXPECT_EQ(b.posx, 0);
  EXPECT_EQ(b.dy, 399);
  EXPECT_EQ(b.ymax, 399);
  EXPECT_EQ(b.posy, 0);
}

TEST(VistaImagem, ImagemSemPixelsRecusada)
{
  VistaImagem v = vista(20, 10, 100, 100);
  for (auto t : {std::make_pair(0, 10), std::make_pair(10, 0), std::make_pair(-3, 4)}) {
    EXPECT_FALSE(v.setTamanhoImagem(t.first, t.second));
    EXPECT_EQ(v.iw, 20);
    EXPECT_EQ(v.ih, 10);
  }
}

TEST(VistaImagem, ZoomMaisRolaEVoltaAoTodo)
{
  VistaImagem v = vista(200, 100, 400, 400);
  v.zoomMais();
  // 0.49 image pixels per canvas pixel: 196 of the 200 columns, the rows still whole.
  EXPECT_FLOAT_EQ(v.z, 0.5f - 0.01f);
  EXPECT_EQ(v.w, 196);
  EXPECT_TRUE(v.rolaH);
  EXPECT_EQ(v.x0, 100 - 98);
  EXPECT_EQ(v.vx, 0);
  EXPECT_EQ(v.vw, 400);
  EXPECT_FALSE(v.rolaV);
  EXPECT_EQ(v.h, 100);
  EXPECT_EQ(v.vh, static_cast<int>(100 / v.z));
  VistaImagem::Barras b = v.barras();
  EXPECT_EQ(b.dx, 197);
  EXPECT_EQ(b.xmax, 199);
  EXPECT_EQ(b.posx, 2);

  // Zooming out until the whole image fits: both bars full again, centred, at 0.
  for (int i = 0; i < 10; ++i)
    v.zoomMenos();
  EXPECT_FALSE(v.rolaH);
  EXPECT_FALSE(v.rolaV);
  EXPECT_EQ(v.x0, 0);
  EXPECT_EQ(v.w, 200);
  EXPECT_EQ(v.vx, 200 - v.vw / 2);
  b = v.barras();
  EXPECT_EQ(b.dx, 399);
  EXPECT_EQ(b.xmax, 399);
  EXPECT_EQ(b.posx, 0);
  EXPECT_EQ(b.posy, 0);
}

TEST(VistaImagem, ZoomMaisParaNoPasso)
{
  VistaImagem v = vista(200, 100, 400, 400);
  for (int i = 0; i < 200; ++i) {
    v.zoomMais();
    ASSERT_GE(v.z, v.s) << i;
    ASSERT_GE(v.w, 0);
    ASSERT_GE(v.h, 0);
  }
  EXPECT_FLOAT_EQ(v.z, v.s);
  EXPECT_EQ(v.w, 4);
  EXPECT_EQ(v.h, 4);
  EXPECT_TRUE(v.rolaH);
  EXPECT_TRUE(v.rolaV);
}

TEST(VistaImagem, NovoTamanhoENovoCanvasMantemOZoom)
{
  VistaImagem v = vista(200, 100, 400, 400);
  for (int i = 0; i < 7; ++i)
    v.zoomMais();
  const float z = v.z;
  // A new image size: z - s, then zoom out adds s back.
  ASSERT_TRUE(v.setTamanhoImagem(300, 120));
  v.mantemZoom();
  EXPECT_EQ(v.z, zMaisMenos(z, v.s, true));
  EXPECT_EQ(v.w, static_cast<int>(400 * v.z));

  // The same canvas size changes nothing; another keeps the factor (z + s - s).
  const VistaImagem antes = v;
  EXPECT_FALSE(v.redimensiona(400, 400));
  EXPECT_EQ(v.x0, antes.x0);
  EXPECT_EQ(v.z, antes.z);
  EXPECT_TRUE(v.redimensiona(250, 180));
  EXPECT_EQ(v.cw, 250);
  EXPECT_EQ(v.ch, 180);
  EXPECT_EQ(v.z, zMaisMenos(antes.z, v.s, false));
  EXPECT_EQ(v.w, static_cast<int>(250 * v.z));
  // A canvas without pixels counts as one pixel.
  EXPECT_TRUE(v.redimensiona(0, -4));
  EXPECT_EQ(v.cw, 1);
  EXPECT_EQ(v.ch, 1);
}

TEST(VistaImagem, RolagemVerticalContaDoTopo)
{
  VistaImagem v = vista(100, 300, 200, 200);
  while (!v.rolaV)
    v.zoomMais();
  ASSERT_LT(v.h, v.ih);
  // "POSY" 0 shows the top rows.
  v.rola(0, 0);
  EXPECT_EQ(v.y0, v.ih - v.h - 1);
  EXPECT_EQ(v.cy, v.h / 2 + v.y0);
  EXPECT_EQ(v.barras().posy, 0);
  v.rola(7, 20);
  EXPECT_EQ(v.x0, 7);
  EXPECT_EQ(v.y0, v.ih - (v.h + 1) - 20);
  EXPECT_EQ(v.cx, v.w / 2 + 7);
  EXPECT_EQ(v.barras().posy, 20);
}

TEST(VistaImagem, ElasticoSegueACincoPixels)
{
  struct Caso {
    int x, yb;
    bool segue;
  };
  const Caso casos[] = {{105, 105, true}, {95, 95, true}, {104, 120, false}, {120, 96, false},
                        {100, 100, false}, {105, 80, true}};
  for (const Caso& c : casos)
    EXPECT_EQ(VistaImagem::arrastoSuficiente(100, 100, c.x, c.yb), c.segue) << c.x << " " << c.yb;
}

TEST(VistaImagem, ZoomNoRetangulo)
{
  VistaImagem v = vista(200, 100, 400, 400);
  // In the whole image, canvas (x, y) is image (x / 2, (y - 100) / 2).
  ASSERT_TRUE(v.zoomRetangulo(240, 260, 40, 140));
  // Corners ordered: image columns 20..120 and rows 20..80: wider than tall.
  EXPECT_FLOAT_EQ(v.z, 100.0f / 400);
  EXPECT_EQ(v.x0, 20);
  EXPECT_EQ(v.w, 100);
  EXPECT_EQ(v.cx, 70);
  EXPECT_EQ(v.cy, 50);
  EXPECT_EQ(v.h, 100);
  // Taller than the image: the rows are the whole image, centred.
  EXPECT_EQ(v.y0, 0);
  EXPECT_EQ(v.vh, 400);
  EXPECT_TRUE(v.rolaH);
  EXPECT_FALSE(v.rolaV);

  // A rectangle without width or height in image pixels changes nothing.
  const VistaImagem antes = v;
  EXPECT_FALSE(v.zoomRetangulo(50, 50, 50, 300));
  EXPECT_FALSE(v.zoomRetangulo(10, 60, 300, 60));
  EXPECT_EQ(v.z, antes.z);
  EXPECT_EQ(v.x0, antes.x0);
  EXPECT_EQ(v.w, antes.w);
}

TEST(VistaImagem, DesenhoCaiOndeOPonteiroAponta)
{
  // Whole images (the region reaches one column and row past the image; one overflows the
  // canvas on both sides), zoomed out, zoomed in.
  struct Caso {
    int iw, ih, cw, ch, zoomsMais, zoomsMenos;
  };
  const Caso casos[] = {{20, 12, 400, 400, 0, 0}, {37, 23, 513, 287, 0, 0}, {24, 16, 585, 446, 0, 0},
                        {20, 12, 400, 400, 0, 5}, {64, 40, 300, 300, 30, 0}, {9, 7, 200, 150, 60, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.iw << "x" << c.ih << " on " << c.cw << "x" << c.ch << " +" << c.zoomsMais
                                    << " -" << c.zoomsMenos);
    VistaImagem v = vista(c.iw, c.ih, c.cw, c.ch);
    for (int i = 0; i < c.zoomsMais; ++i)
      v.zoomMais();
    for (int i = 0; i < c.zoomsMenos; ++i)
      v.zoomMenos();
    VistaImagem::Desenho pedacos[VistaImagem::MAXIMO_PEDACOS];
    const int n = v.desenho(pedacos);
    ASSERT_GT(n, 0);
    // Every canvas pixel of a piece maps to an image pixel the piece draws, and no pixel is in
    // two pieces.
    std::vector<int> cobertura(static_cast<size_t>(c.cw) * c.ch, 0);
    for (int p = 0; p < n; ++p) {
      const VistaImagem::Desenho& d = pedacos[p];
      ASSERT_GE(d.xmin, 0);
      ASSERT_LE(d.xmax, c.iw - 1);
      ASSERT_GE(d.ymin, 0);
      ASSERT_LE(d.ymax, c.ih - 1);
      ASSERT_GE(d.x, 0);
      ASSERT_GE(d.y, 0);
      ASSERT_LE(d.x + d.largura, c.cw);
      ASSERT_LE(d.y + d.altura, c.ch);
      EXPECT_EQ(v.coluna(d.x), d.xmin);
      EXPECT_EQ(v.coluna(d.x + d.largura - 1), d.xmax);
      EXPECT_EQ(v.linha(d.y), d.ymin);
      EXPECT_EQ(v.linha(d.y + d.altura - 1), d.ymax);
      for (int y = d.y; y < d.y + d.altura; ++y)
        for (int x = d.x; x < d.x + d.largura; ++x)
          ++cobertura[static_cast<size_t>(y) * c.cw + x];
      // A piece is one cut column (row) or whole ones: its columns share its extent evenly.
      if (d.xmax > d.xmin) {
        EXPECT_EQ(v.bordaColuna(d.xmin), d.x);
        EXPECT_EQ(v.bordaColuna(d.xmax + 1), d.x + d.largura);
      }
      if (d.ymax > d.ymin) {
        EXPECT_EQ(v.bordaLinha(d.ymin), d.y);
        EXPECT_EQ(v.bordaLinha(d.ymax + 1), d.y + d.altura);
      }
    }
    for (int q : cobertura)
      ASSERT_LE(q, 1);
    // The inverse of the mapping.
    for (int k = std::max(v.x0, 0); k < std::min(v.x0 + v.w, c.iw); ++k) {
      EXPECT_EQ(v.coluna(v.bordaColuna(k)), k);
      EXPECT_EQ(v.coluna(v.bordaColuna(k) - 1), k - 1);
    }
  }
}
