// Shared pieces of the volume-renderer tests: byte volumes made in code, a perspective camera
// set into the current context, and a reader of a viewport region.
#ifndef APOIOVOLUMERENDER_H
#define APOIOVOLUMERENDER_H

#include "VolumeUChar.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// A volume of nx x ny x nz codes, code(x, y, z) at each sample.
inline std::unique_ptr<VolumeUChar> volumeDe(int nx, int ny, int nz, const std::function<int(int, int, int)>& codigo)
{
  auto v = std::make_unique<VolumeUChar>(nx, ny, nz);
  unsigned char* a = v->getAmostras();
  for (int z = 0; z < nz; ++z)
    for (int y = 0; y < ny; ++y)
      for (int x = 0; x < nx; ++x)
        a[x + nx * (y + ny * z)] = static_cast<unsigned char>(codigo(x, y, z));
  return v;
}

// A sphere of code 255 and the given radius around the volume's middle, 0 elsewhere.
inline std::unique_ptr<VolumeUChar> esfera(int n, double raio)
{
  const double c = (n - 1) / 2.0;
  return volumeDe(n, n, n, [&](int x, int y, int z) {
    return (x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c) <= raio * raio ? 255 : 0;
  });
}

// Perspective view of the viewport (0, 0, w, h) from the eye at distance d in front of the
// point (cx, cy, cz), turned by the angles given (degrees about y, then x).
inline void camera(int w, int h, double cx, double cy, double cz, double d, double giroY, double giroX)
{
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(40.0, static_cast<double>(w) / h, d / 4, d * 4);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(0, 0, -d);
  glRotated(giroX, 1, 0, 0);
  glRotated(giroY, 0, 1, 0);
  glTranslated(-cx, -cy, -cz);
}

// The RGB bytes of the region (0, 0, w, h), rows bottom-up.
inline std::vector<unsigned char> leRegiao(int w, int h)
{
  glFinish();
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

// Centre and radius (from the area) of the pixels that pass the test; n the pixel count.
struct Disco {
  double x = 0, y = 0, raio = 0;
  int n = 0;
};

inline Disco disco(const std::vector<unsigned char>& rgb, int w, int h,
                   const std::function<bool(const unsigned char*)>& dentro)
{
  Disco d;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (dentro(&rgb[3 * (x + static_cast<size_t>(w) * y)])) {
        d.x += x;
        d.y += y;
        ++d.n;
      }
  if (d.n > 0) {
    d.x /= d.n;
    d.y /= d.n;
    d.raio = std::sqrt(d.n / 3.14159265358979323846);
  }
  return d;
}

#endif
