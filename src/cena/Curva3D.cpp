/*
 * Holds a 3D point list as three parallel arrays and finds its centroid and the unit direction in
 * which the points spread least, the normal of their best-fitting plane.
 */
#include "Curva3D.h"

#include "autovalores.h"

#include <cmath>

Curva3D::Curva3D() : x(nullptr), y(nullptr), z(nullptr), n(0) {}

// Delegating first makes the object complete, so the destructor still runs if an allocation
// throws.
Curva3D::Curva3D(unsigned n) : Curva3D()
{
  setTamanho(n);
}

Curva3D::~Curva3D()
{
  delete[] x;
  delete[] y;
  delete[] z;
}

void Curva3D::setTamanho(unsigned tamanho)
{
  if (tamanho == n)
    return;
  delete[] x;
  delete[] y;
  delete[] z;
  // Cleared before allocating, so a failed new leaves no dangling pointers. Old points are not
  // kept and new ones start uninitialized.
  x = y = z = nullptr;
  n = 0;
  x = new double[tamanho];
  y = new double[tamanho];
  z = new double[tamanho];
  n = tamanho;
}

unsigned Curva3D::getTamanho() const
{
  return n;
}

void Curva3D::ajustaDirecao(double* dx, double* dy, double* dz, double* cx, double* cy, double* cz) const
{
  *dx = *dy = *dz = 0.0;
  *cx = *cy = *cz = 0.0;
  if (n == 0)
    return;
  for (unsigned i = 0; i < n; ++i) {
    *cx += x[i];
    *cy += y[i];
    *cz += z[i];
  }
  *cx /= n;
  *cy /= n;
  *cz /= n;

  // These helpers index from 1 to 3.
  float** c = matrix(1, 3, 1, 3);
  float* d = vector(1, 3);
  float* e = vector(1, 3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      c[i][j] = 0.0f;
  for (unsigned i = 0; i < n; ++i) {
    // Subtracting in double first keeps detail that float would lose: near 7500000 a float steps
    // by 0.5.
    const float a = static_cast<float>(x[i] - *cx), b = static_cast<float>(y[i] - *cy),
                g = static_cast<float>(z[i] - *cz);
    c[1][1] += a * a;
    c[2][2] += b * b;
    c[3][3] += g * g;
    c[1][2] += a * b;
    c[1][3] += a * g;
    c[2][3] += b * g;
  }
  c[2][1] = c[1][2];
  c[3][1] = c[1][3];
  c[3][2] = c[2][3];
  tred2(c, 3, d, e);
  // tqli leaves eigenvalues in d and matching eigenvectors in c's columns. On failure the
  // direction stays zero, though the centroid is set.
  if (tqli(d, e, 3, c)) {
    int menor = 1;
    if (d[2] < d[menor])
      menor = 2;
    if (d[3] < d[menor])
      menor = 3;
    const double vx = c[1][menor], vy = c[2][menor], vz = c[3][menor];
    const double norma = std::sqrt(vx * vx + vy * vy + vz * vz);
    if (norma > 0.0) {
      *dx = vx / norma;
      *dy = vy / norma;
      *dz = vz / norma;
    }
  }
  free_vector(e, 1, 3);
  free_vector(d, 1, 3);
  free_matrix(c, 1, 3, 1, 3);
}
