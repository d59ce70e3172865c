/*
 * Answers geometric questions about a view volume from one stored matrix. plane turns a clip-space
 * plane into the space the matrix maps from, and the angles, distances, apex and corners are all
 * built on planes obtained that way. Nothing is cached, so a new matrix takes effect with the next
 * call.
 */
#include "ScnFrustum.h"

#include <GL/gl.h>

#include <cmath>
#include <initializer_list>

namespace {

// Each row holds the coefficients of an inequality that is true inside the volume: (1, 0, 0, 1)
// stands for x + w >= 0. The normals therefore point inwards.
const float kCanonicos[6][4] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};

ScnMatrix4 produto(const ScnMatrix4& modelview, const ScnMatrix4& projection)
{
  ScnMatrix4 p = projection;
  p.multiply(modelview);
  return p;
}

ScnMatrix4 matrizCorrente()
{
  ScnMatrix4 mv, pr;
  glGetFloatv(GL_MODELVIEW_MATRIX, mv.m);
  glGetFloatv(GL_PROJECTION_MATRIX, pr.m);
  return produto(mv, pr);
}

} // namespace

ScnFrustum::ScnFrustum(const ScnMatrix4& matrix) : ScnPlaneSet(6), m(matrix) {}

ScnFrustum::ScnFrustum(const ScnMatrix4& modelview, const ScnMatrix4& projection)
  : ScnPlaneSet(6), m(produto(modelview, projection))
{
}

ScnFrustum::ScnFrustum() : ScnPlaneSet(6), m(matrizCorrente()) {}

void ScnFrustum::setMatrix(const ScnMatrix4& matrix)
{
  m = matrix;
}

void ScnFrustum::setMatrices(const ScnMatrix4& modelview, const ScnMatrix4& projection)
{
  m = produto(modelview, projection);
}

const ScnMatrix4& ScnFrustum::getMatrix() const
{
  return m;
}

ScnPlane ScnFrustum::plane(int i) const
{
  if (i < 0 || i > 5)
    return ScnPlane();
  float p[4] = {kCanonicos[i][0], kCanonicos[i][1], kCanonicos[i][2], kCanonicos[i][3]};
  // The plane c contains v when c . (M v) = 0, which equals (M^T c) . v = 0. The transposed
  // product thus gives the plane before M is applied, with no inverse needed.
  m.transformTransposed4(p);
  return ScnPlane(p[0], p[1], p[2], p[3]);
}

ScnVec3 ScnFrustum::viewDirection() const
{
  return plane(NEAR_PLANE).normal();
}

ScnVec3 ScnFrustum::upDirection() const
{
  ScnVec3 up;
  // For a symmetric view down -z with inward normals (1, 0, -1) and (-1, 0, -1), the cross product
  // is (0, 2, 0), which points up. In the other order it would point down.
  up.cross(plane(LEFT).normal(), plane(RIGHT).normal());
  return up;
}

float ScnFrustum::angleBetween(int i, int j) const
{
  ScnPlane p = plane(i), q = plane(j);
  p.normalize();
  q.normalize();
  // Rounding may carry the cosine of nearly parallel planes just past 1.
  double c = p.normal().dot(q.normal());
  c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
  // The inward normals turn against the opening: planes 90 degrees apart have perpendicular
  // normals, 180 - 90 = 90, and parallel planes have opposite normals, 180 - 180 = 0.
  return 180.0f - static_cast<float>(std::acos(c) * 57.295784);
}

float ScnFrustum::horizontalAngle() const
{
  return angleBetween(LEFT, RIGHT);
}

float ScnFrustum::verticalAngle() const
{
  return angleBetween(BOTTOM, TOP);
}

ScnVec3 ScnFrustum::apex() const
{
  return ScnPlane::intersect3(plane(LEFT), plane(RIGHT), plane(TOP));
}

float ScnFrustum::nearDistance() const
{
  ScnPlane n = plane(NEAR_PLANE);
  n.normalize();
  // The apex lies outside the near plane but inside the far one, so only this distance needs its
  // sign turned.
  return -n.distance(apex());
}

float ScnFrustum::farDistance() const
{
  ScnPlane f = plane(FAR_PLANE);
  f.normalize();
  return f.distance(apex());
}

void ScnFrustum::corners(ScnVec3* out) const
{
  int k = 0;
  for (int depth : {NEAR_PLANE, FAR_PLANE})
    for (int vertical : {BOTTOM, TOP})
      for (int horizontal : {LEFT, RIGHT})
        out[k++] = ScnPlane::intersect3(plane(horizontal), plane(vertical), plane(depth));
}
