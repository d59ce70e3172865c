/*
 * Adds a stretch per axis to the library camera's view matrix, reading the scene box and the
 * factors afresh whenever the matrix is asked for.
 */
#include "TarnCamera.h"

TarnCamera::TarnCamera() : ScnCamera(), escalas{1.0f, 1.0f, 1.0f} {}

TarnCamera::~TarnCamera() = default;

ScnMatrix4 TarnCamera::getModelviewMatrix()
{
  float xmin, xmax, ymin, ymax, zmin, zmax;
  getBox(&xmin, &xmax, &ymin, &ymax, &zmin, &zmax);
  ScnMatrix4 m = ScnCamera::getModelviewMatrix();
  // With x from 0 to 100 and a factor of 2, the centre 50 stays put and x = 100 goes to 150 before
  // the view transform.
  m.scaleAbout(escalas[0], escalas[1], escalas[2], (xmin + xmax) / 2, (ymin + ymax) / 2, (zmin + zmax) / 2);
  return m;
}

void TarnCamera::setEscalas(float x, float y, float z)
{
  escalas[0] = x;
  escalas[1] = y;
  escalas[2] = z;
}

void TarnCamera::getEscalas(float* x, float* y, float* z) const
{
  *x = escalas[0];
  *y = escalas[1];
  *z = escalas[2];
}
