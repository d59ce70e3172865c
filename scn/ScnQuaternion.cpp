/*
 * Reads angle and axis from a quaternion; w = 0.5 gives 120 degrees.
 */
#include "ScnQuaternion.h"

#include <cmath>

float scnQuatAngle(const float* q)
{
  return static_cast<float>(std::acos(static_cast<double>(q[0])) * 114.59165149857508);
}

ScnVec3 scnQuatAxis(const float* q)
{
  return ScnVec3(q[1], q[2], q[3]);
}
