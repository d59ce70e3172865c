/*
 * Draws a log as red segments offset from a 3D curve, with the direction fitted once at
 * construction and each sample's point computed afresh by getPonto.
 */
#include "CurvaPerfil.h"

#include "Curva3D.h"
#include "CurvaLas.h"

#include <GL/gl.h>
#include <algorithm>

CurvaPerfil::CurvaPerfil() : curva(nullptr), perfil(nullptr), escala(1.0), dx(0.0), dy(0.0), dz(0.0) {}

CurvaPerfil::CurvaPerfil(Curva3D* curva, CurvaLas* perfil)
    : curva(curva), perfil(perfil), escala(10.0), dx(0.0), dy(0.0), dz(0.0)
{
  double cx, cy, cz;
  if (curva != nullptr)
    curva->ajustaDirecao(&dx, &dy, &dz, &cx, &cy, &cz);
}

CurvaPerfil::~CurvaPerfil() = default;

void CurvaPerfil::getDirecao(double* x, double* y, double* z) const
{
  *x = dx;
  *y = dy;
  *z = dz;
}

double CurvaPerfil::getEscala() const { return escala; }

void CurvaPerfil::getPonto(int i, double* x, double* y, double* z) const
{
  // A log whose largest value is 0 lies on its curve.
  const double maximo = perfil->getMaximo();
  // With escala 10, a value of 25 under a maximum of 50 gives d = 5 along (dx, dy, dz); a negative
  // value goes to the opposite side.
  const double d = maximo != 0.0 ? perfil->getValor(i) / maximo * escala : 0.0;
  *x = curva->x[i] + d * dx;
  *y = curva->y[i] + d * dy;
  *z = curva->z[i] + d * dz;
}

void CurvaPerfil::desenha()
{
  if (curva == nullptr || perfil == nullptr)
    return;
  const int n = std::min(perfil->getNumAmostras(), static_cast<int>(curva->getTamanho()));
  glColor3f(1.0f, 0.0f, 0.0f);
  glBegin(GL_LINES);
  double ax = 0, ay = 0, az = 0;
  for (int i = 0; i < n; ++i) {
    double x, y, z;
    getPonto(i, &x, &y, &z);
    if (i > 0 && !perfil->isNulo(i) && !perfil->isNulo(i - 1)) {
      glVertex3d(ax, ay, az);
      glVertex3d(x, y, z);
    }
    // The previous point advances over null samples too; the isNulo test on both ends is what
    // keeps a segment from touching one.
    ax = x;
    ay = y;
    az = z;
  }
  glEnd();
}
