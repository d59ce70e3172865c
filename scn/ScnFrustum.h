// The six clipping planes of a projection, or of a projection times a model-view, and the
// geometric questions asked of them. Planes are computed from the matrix on every call.
#ifndef SCN_FRUSTUM_H
#define SCN_FRUSTUM_H

#include "ScnMatrix4.h"
#include "ScnPlaneSet.h"

class ScnFrustum : public ScnPlaneSet {
public:
  enum { LEFT = 0, RIGHT, BOTTOM, TOP, NEAR_PLANE, FAR_PLANE };

  // M itself.
  explicit ScnFrustum(const ScnMatrix4& m);
  // M = projection * modelview.
  ScnFrustum(const ScnMatrix4& modelview, const ScnMatrix4& projection);
  // M = the current OpenGL projection * the current OpenGL model-view.
  ScnFrustum();

  void setMatrix(const ScnMatrix4& m);
  void setMatrices(const ScnMatrix4& modelview, const ScnMatrix4& projection);
  const ScnMatrix4& getMatrix() const;

  // M^T * the canonical clip-space plane i: 0 left (1, 0, 0, 1), 1 right (-1, 0, 0, 1),
  // 2 bottom (0, 1, 0, 1), 3 top (0, -1, 0, 1), 4 near (0, 0, 1, 1), 5 far (0, 0, -1, 1);
  // (0, 0, 0, 0) outside 0 .. 5.
  ScnPlane plane(int i) const;
  ScnVec3 viewDirection() const;
  ScnVec3 upDirection() const;
  // Degrees between the left and right (bottom and top) planes.
  float horizontalAngle() const;
  float verticalAngle() const;
  // Where the left, right and top planes meet: the eye of a perspective frustum.
  ScnVec3 apex() const;
  float nearDistance() const;
  float farDistance() const;
  // (left, bottom, near), (right, bottom, near), (left, top, near), (right, top, near), then
  // the same four on the far plane.
  void corners(ScnVec3* out) const;

private:
  float angleBetween(int i, int j) const;
  ScnMatrix4 m;
};

#endif
