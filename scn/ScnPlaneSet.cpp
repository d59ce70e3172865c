/*
 * Owns a fixed-length array of planes that is copied in depth, so no two sets share storage.
 */
#include "ScnPlaneSet.h"

// A negative n gives an empty set, for which every index is out of range.
ScnPlaneSet::ScnPlaneSet(int n) : count(n > 0 ? n : 0), planes(new ScnPlane[n > 0 ? n : 0]) {}

ScnPlaneSet::ScnPlaneSet(const ScnPlaneSet& other) : count(other.count), planes(new ScnPlane[other.count])
{
  for (int i = 0; i < count; ++i)
    planes[i] = other.planes[i];
}

ScnPlaneSet& ScnPlaneSet::operator=(const ScnPlaneSet& other)
{
  if (this != &other) {
    // The new array is filled before the old one is deleted, so a failed allocation leaves this
    // set unchanged.
    ScnPlane* p = new ScnPlane[other.count];
    for (int i = 0; i < other.count; ++i)
      p[i] = other.planes[i];
    delete[] planes;
    planes = p;
    count = other.count;
  }
  return *this;
}

ScnPlaneSet::~ScnPlaneSet()
{
  delete[] planes;
}

int ScnPlaneSet::getCount() const
{
  return count;
}

void ScnPlaneSet::setPlane(int index, float a, float b, float c, float d)
{
  if (index < 0 || index >= count)
    return;
  planes[index] = ScnPlane(a, b, c, d);
}

ScnPlane ScnPlaneSet::getPlane(int index) const
{
  return index >= 0 && index < count ? planes[index] : ScnPlane();
}
