/*
 * Does the vector arithmetic of points and directions. The instance methods cross, add, subtract,
 * scaleBy and normalize change the vector itself, while sum, difference, scaled and negated return
 * a new one.
 */
#include "ScnVec3.h"

#include <cmath>

void ScnVec3::set(float vx, float vy, float vz)
{
  x = vx;
  y = vy;
  z = vz;
}

void ScnVec3::cross(const ScnVec3& a, const ScnVec3& b)
{
  // Computed into locals first: a or b may be this vector.
  const float cx = a.y * b.z - a.z * b.y;
  // The order of the operands sets the sign: (1, 0, 0) x (0, 1, 0) gives (0, 0, 1), and swapping
  // them gives (0, 0, -1).
  const float cy = a.z * b.x - a.x * b.z;
  const float cz = a.x * b.y - a.y * b.x;
  set(cx, cy, cz);
}

float ScnVec3::dot(const ScnVec3& b) const
{
  return x * b.x + y * b.y + z * b.z;
}

void ScnVec3::add(const ScnVec3& b)
{
  x += b.x;
  y += b.y;
  z += b.z;
}

void ScnVec3::subtract(const ScnVec3& b)
{
  x -= b.x;
  y -= b.y;
  z -= b.z;
}

void ScnVec3::scaleBy(float s)
{
  x *= s;
  y *= s;
  z *= s;
}

ScnVec3 ScnVec3::sum(const ScnVec3& a, const ScnVec3& b)
{
  return ScnVec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

ScnVec3 ScnVec3::difference(const ScnVec3& a, const ScnVec3& b)
{
  return ScnVec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

ScnVec3 ScnVec3::scaled(float s, const ScnVec3& a)
{
  return ScnVec3(s * a.x, s * a.y, s * a.z);
}

ScnVec3 ScnVec3::negated() const
{
  return ScnVec3(-x, -y, -z);
}

float ScnVec3::length() const
{
  return std::sqrt(x * x + y * y + z * z);
}

void ScnVec3::normalize()
{
  // The length is taken once, before any component changes: (3, 4, 0) has length 5 and becomes
  // (0.6, 0.8, 0). A zero vector stays zero, so callers can test for it.
  const float len = length();
  if (static_cast<double>(std::fabs(len)) > 1e-7) {
    x /= len;
    y /= len;
    z /= len;
  }
}
