/*
 * Projects window points onto a unit sphere and derives a drag's axis and angle from two such
 * points.
 */
#include "EsferaVirtual.h"

#include <algorithm>
#include <cmath>

EsferaVirtual::EsferaVirtual() : centroX(0.0), centroY(0.0), raio(1.0) {}

EsferaVirtual::EsferaVirtual(double x, double y, double r) : centroX(x), centroY(y), raio(r) {}

void EsferaVirtual::setCentro(double x, double y)
{
  centroX = x;
  centroY = y;
}

void EsferaVirtual::setRaio(double r)
{
  raio = r;
}

void EsferaVirtual::projeta(double& x, double& y, double& z) const
{
  // A sphere without size has no point under the pointer but its top.
  if (!(raio > 0.0)) {
    x = 0.0;
    y = 0.0;
    z = 1.0;
    return;
  }
  // With centre (100, 100) and radius 50, the window point (130, 100) becomes (0.6, 0, 0.8).
  x = (x - centroX) / raio;
  y = -(y - centroY) / raio;
  const double d = x * x + y * y;
  if (1.0 - d >= 0.0) {
    z = std::sqrt(1.0 - d);
  } else {
    const double r = std::sqrt(d);
    x /= r;
    y /= r;
    z = 0.0;
  }
}

void EsferaVirtual::rotacao(double x1, double y1, double x2, double y2, double& eixoX, double& eixoY,
                            double& eixoZ, double& angulo) const
{
  double px = x1, py = y1, pz = 0.0;
  double qx = x2, qy = y2, qz = 0.0;
  projeta(px, py, pz);
  projeta(qx, qy, qz);
  eixoX = py * qz - pz * qy;
  eixoY = pz * qx - px * qz;
  eixoZ = px * qy - py * qx;
  // Rounding may take the product of two unit vectors just past 1.
  const double c = std::max(-1.0, std::min(1.0, px * qx + py * qy + pz * qz));
  // Multiplying by 360 instead of 180 doubles the angle: a drag from the centre to the right rim
  // spans 90 degrees, giving axis (0, 1, 0) and 180. Coinciding points give a zero axis.
  angulo = std::acos(c) / 3.1415926536 * 360.0;
}
