#include "criaImagensLut2D.h"

#include "kel.h"

#include <algorithm>
#include <cmath>

namespace {

// A 24 x 24 picture of two colours (index 0 the line, 1 the background) from a test of each
// pixel, x to the right and y down from the top left.
template <typename F>
KelElement* imagem(const char* nome, const char* cor, F linha)
{
  unsigned char pixels[24 * 24];
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      pixels[y * 24 + x] = linha(x, y) ? 0 : 1;
  KelElement* i = KelImage(24, 24, pixels);
  KelSetAttribute(i, "0", cor);
  KelSetAttribute(i, "1", "BGCOLOR");
  KelSetHandleName(nome, i);
  return i;
}

// Whether pixel (x, y) lies on the segment from (x0, y0) to (x1, y1), within half a pixel.
bool noSegmento(int x, int y, double x0, double y0, double x1, double y1)
{
  const double dx = x1 - x0, dy = y1 - y0;
  double t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(x - x0 - t * dx, y - y0 - t * dy) <= 0.5;
}

bool naElipse(int x, int y)
{
  const double u = (x - 11.5) / 9.5, v = (y - 11.5) / 6.5;
  const double r = std::sqrt(u * u + v * v);
  return std::fabs(r - 1.0) * 7.0 <= 0.6;
}

bool noPoligono(int x, int y)
{
  static const double v[6][2] = {{3, 18}, {6, 4}, {14, 8}, {20, 3}, {21, 20}, {10, 15}};
  for (int k = 0; k < 6; ++k)
    if (noSegmento(x, y, v[k][0], v[k][1], v[(k + 1) % 6][0], v[(k + 1) % 6][1]))
      return true;
  return false;
}

} // namespace

void criaImagensLut2D()
{
  imagem("JL2D_img_rectangle", "0 0 0",
         [](int x, int y) { return ((x == 3 || x == 20) && y >= 5 && y <= 18) || ((y == 5 || y == 18) && x >= 3 && x <= 20); });
  imagem("JL2D_img_ellipse", "0 0 0", naElipse);
  imagem("JL2D_img_ellipse_off", "160 160 160", naElipse);
  imagem("JL2D_img_polygon", "0 0 0", noPoligono);
}
