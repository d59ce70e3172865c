// The world axis about which horizontal drags turn the eye, owned by a handler; none by
// default, and then the eye's own y axis serves.
#ifndef SCN_UP_AXIS_H
#define SCN_UP_AXIS_H

#include "ScnVec3.h"

class ScnCamera;

class ScnUpAxis {
public:
  ScnUpAxis();
  ScnUpAxis(const ScnUpAxis&) = delete;
  ScnUpAxis& operator=(const ScnUpAxis&) = delete;
  ~ScnUpAxis();

  // A copy, allocated on the first call and overwritten later.
  void set(const ScnVec3& axis);
  void clear();
  const ScnVec3* get() const;
  // The turning axis in eye coordinates: the world axis carried by the camera's model-view, or
  // (0, 1, 0) without one.
  ScnVec3 inEye(ScnCamera* camera) const;

private:
  ScnVec3* axis;
};

#endif
