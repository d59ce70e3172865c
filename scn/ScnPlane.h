// The plane a*x + b*y + c*z + d = 0; (a, b, c) is its normal.
#ifndef SCN_PLANE_H
#define SCN_PLANE_H

#include "ScnVec3.h"

class ScnPlane {
public:
  float a, b, c, d;

  ScnPlane() : a(0.0f), b(0.0f), c(0.0f), d(0.0f) {}
  ScnPlane(float pa, float pb, float pc, float pd) : a(pa), b(pb), c(pc), d(pd) {}

  ScnVec3 normal() const { return ScnVec3(a, b, c); }
  // Divides the four coefficients by the normal's length, unless it is not longer than 1e-7.
  void normalize();
  // a*p.x + b*p.y + c*p.z + d: the signed distance once the plane is normalised.
  float distance(const ScnVec3& p) const;
  // The point on all three planes by Cramer's rule in single precision; the origin when the
  // three normals are dependent (determinant exactly 0).
  static ScnVec3 intersect3(const ScnPlane& p1, const ScnPlane& p2, const ScnPlane& p3);
};

#endif
