// A polygon painted while the 2D editor's kind of canvas is active (a double buffer over a
// toolkit canvas, on Xvfb): its mask is drawn on a server image of that canvas, and the table
// gets the same opacities as when the mask is an RGB image, but for cells the outline crosses.
#include "ApoioDialogos.h"

#include "Lut2D.h"
#include "Poligono.h"
#include "gr.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class PoligonoCanvasNativo : public DialogoFixture {};

std::vector<unsigned char> pintado(int modo)
{
  Lut2D t(256, 256);
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j)
      t.setOpacidadeByte(i, j, 200);
  Poligono p(256, 256, 30, 40);
  p.adicionaPonto(200, 60);
  p.adicionaPonto(150, 220);
  p.adicionaPonto(60, 180);
  EXPECT_TRUE(p.adicionaPonto(31, 41));
  p.setAltura(0.8f);
  p.setFracao(0.3f);
  p.setModo(modo);
  if (modo == Regiao::MULTIPLICA)
    p.multiplicaOpacidade(&t);
  else
    p.aplicaOpacidade(&t);
  std::vector<unsigned char> v;
  for (int j = 0; j < 256; ++j)
    for (int i = 0; i < 256; ++i) {
      unsigned char a;
      t.getCorOpacidadeBytes(i, j, nullptr, nullptr, nullptr, &a);
      v.push_back(a);
    }
  return v;
}

// The distance from a point to the nearest edge of the test's polygon.
double distanciaAoContorno(double x, double y)
{
  const double v[5][2] = {{30, 40}, {200, 60}, {150, 220}, {60, 180}, {30, 40}};
  double menor = 1e9;
  for (int k = 0; k < 4; ++k) {
    const double ax = v[k][0], ay = v[k][1], bx = v[k + 1][0], by = v[k + 1][1];
    const double dx = bx - ax, dy = by - ay;
    double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    menor = std::min(menor, std::hypot(x - ax - t * dx, y - ay - t * dy));
  }
  return menor;
}

TEST_F(PoligonoCanvasNativo, MascaraNaImagemDoServidorComoNaImagemRGB)
{
  KelElement* tela = KelCanvas("");
  KelSetAttribute(tela, "RASTERSIZE", "300x200");
  KelElement* d = keep(KelDialog(tela));
  showAndWait(d);
  GrCanvas* janela = grCreateCanvas(grDriverKelCanvas(), tela);
  ASSERT_NE(janela, nullptr);
  GrCanvas* buffer = grCreateCanvas(grDriverDoubleBuffer(), janela);
  ASSERT_NE(buffer, nullptr);
  grActivateCanvas(buffer);
  grSetWindow(0, 256, 0, 256);
  grSetViewport(0, 300, 0, 200);
  // The canvas can make the server image and its canvas the mask is drawn on.
  GrServerImage* imagem = grCreateServerImage(8, 8);
  ASSERT_NE(imagem, nullptr);
  GrCanvas* naImagem = grCreateCanvas(grDriverServerImage(), imagem);
  EXPECT_NE(naImagem, nullptr);
  grDestroyCanvas(naImagem);
  grDestroyServerImage(imagem);
  grActivateCanvas(buffer);

  for (int modo : {Regiao::SUBSTITUI, Regiao::MULTIPLICA}) {
    const std::vector<unsigned char> nativo = pintado(modo);
    EXPECT_EQ(grGetActiveCanvas(), buffer);
    grActivateCanvas(nullptr);
    const std::vector<unsigned char> rgb = pintado(modo);
    // The two rasterisers may disagree on a cell the outline crosses; everywhere else, and in
    // the value of every cell both paint, they agree.
    for (int k = 0; k < 65536; ++k) {
      if (rgb[k] == nativo[k])
        continue;
      const double x = k % 256 + 0.5, y = k / 256 + 0.5;
      EXPECT_TRUE(rgb[k] == 200 || nativo[k] == 200) << x << "," << y;
      EXPECT_LT(distanciaAoContorno(x, y), 1.0) << x << "," << y << " modo " << modo;
    }
    grActivateCanvas(buffer);
    // Inside the flat top: 0.8 replaced, or 200 / 255 x 0.8 multiplied.
    EXPECT_EQ(nativo[130 * 256 + 110], modo == Regiao::SUBSTITUI ? 204 : 160) << modo;
    EXPECT_EQ(nativo[10 * 256 + 10], 200) << modo;
  }
  grDestroyCanvas(buffer);
  grDestroyCanvas(janela);
}

} // namespace
