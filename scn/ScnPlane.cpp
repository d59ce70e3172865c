/*
 * Scales planes, measures points against them and finds the point that three planes share.
 */
#include "ScnPlane.h"

#include <cmath>

void ScnPlane::normalize()
{
  // Dividing d along with the normal keeps the same plane: (0, 0, 2, -6) becomes (0, 0, 1, -3),
  // still z = 3.
  const float len = std::sqrt(a * a + b * b + c * c);
  if (static_cast<double>(len) > 1e-7) {
    a /= len;
    b /= len;
    c /= len;
    d /= len;
  }
}

float ScnPlane::distance(const ScnVec3& p) const
{
  return a * p.x + b * p.y + c * p.z + d;
}

ScnVec3 ScnPlane::intersect3(const ScnPlane& p1, const ScnPlane& p2, const ScnPlane& p3)
{
  // Rows n1, n2, n3 and right-hand side -d: each numerator is the determinant with one
  // column replaced by the right-hand side.
  const float det = p1.a * (p2.b * p3.c - p2.c * p3.b) - p1.b * (p2.a * p3.c - p2.c * p3.a) +
                    p1.c * (p2.a * p3.b - p2.b * p3.a);
  if (det == 0.0f)
    return ScnVec3(0.0f, 0.0f, 0.0f);
  // The equations become n . p = -d. For x = 2, y = 3, z = 4 the d values are -2, -3, -4, det is 1
  // and the result is (2, 3, 4).
  const float r1 = -p1.d, r2 = -p2.d, r3 = -p3.d;
  const float nx = r1 * (p2.b * p3.c - p2.c * p3.b) - p1.b * (r2 * p3.c - p2.c * r3) + p1.c * (r2 * p3.b - p2.b * r3);
  const float ny = p1.a * (r2 * p3.c - p2.c * r3) - r1 * (p2.a * p3.c - p2.c * p3.a) + p1.c * (p2.a * r3 - r2 * p3.a);
  const float nz = p1.a * (p2.b * r3 - r2 * p3.b) - p1.b * (p2.a * r3 - r2 * p3.a) + r1 * (p2.a * p3.b - p2.b * p3.a);
  const float inv = 1.0f / det;
  return ScnVec3(nx * inv, ny * inv, nz * inv);
}
