// An array of planes; a plane's inside is where a*x + b*y + c*z + d is positive.
#ifndef SCN_PLANE_SET_H
#define SCN_PLANE_SET_H

#include "ScnPlane.h"

class ScnPlaneSet {
public:
  explicit ScnPlaneSet(int count);
  ScnPlaneSet(const ScnPlaneSet& other);
  ScnPlaneSet& operator=(const ScnPlaneSet& other);
  virtual ~ScnPlaneSet();

  int getCount() const;
  // Ignored when the index is outside 0 .. count - 1.
  void setPlane(int index, float a, float b, float c, float d);
  // The stored plane; (0, 0, 0, 0) outside the set.
  ScnPlane getPlane(int index) const;

protected:
  int count;
  ScnPlane* planes;
};

#endif
