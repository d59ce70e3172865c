/*
 * Turns pointer movement into a one-axis delta, a scale factor or a roll; the caller keeps the
 * axis lock between calls.
 */
#include "scndrag.h"

#include <cmath>

void scnConstrainDrag(char* lock, float* dx, float* dy)
{
  if (*lock == 'x') {
    *dy = 0.0f;
  } else if (*lock == 'y') {
    *dx = 0.0f;
  } else if (std::fabs(*dx) > std::fabs(*dy)) {
    *dy = 0.0f;
    *lock = 'x';
  } else if (std::fabs(*dx) < std::fabs(*dy)) {
    *dx = 0.0f;
    *lock = 'y';
  } else {
    *dx = *dy = 0.0f;
  }
}

float scnDragScale(float dx, float dy)
{
  // A drag of 0.5 gives 1.5 and one of -0.5 gives 1 / 1.5, so their product is 1.
  const float v = std::fabs(dx) > std::fabs(dy) ? dx : dy;
  return v > 0.0f ? v + 1.0f : 1.0f / (1.0f - v);
}

float scnDragRoll(float lx, float ly, float x, float y, ScnVec3* axis)
{
  ScnVec3 u(lx - 0.5f, ly - 0.5f, 0.0f), w(x - 0.5f, y - 0.5f, 0.0f);
  u.normalize();
  w.normalize();
  axis->cross(u, w);
  const double s = std::fabs(static_cast<double>(axis->length()));
  return static_cast<float>(std::asin(s > 1.0 ? 1.0 : s) * 57.295784);
}
