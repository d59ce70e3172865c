// A unit quaternion stored as four floats w, x, y, z: its rotation angle and axis.
#ifndef SCN_QUATERNION_H
#define SCN_QUATERNION_H

#include "ScnVec3.h"

// The rotation angle in degrees: acos(w) * 360 / pi.
float scnQuatAngle(const float* q);
// The rotation axis (x, y, z), not normalised.
ScnVec3 scnQuatAxis(const float* q);

#endif
