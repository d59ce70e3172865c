/*
 * Keeps an optional axis on the heap, where a null pointer means none; set creates or overwrites
 * it and clear frees it.
 */
#include "ScnUpAxis.h"

#include "ScnCamera.h"

ScnUpAxis::ScnUpAxis() : axis(nullptr) {}

ScnUpAxis::~ScnUpAxis()
{
  delete axis;
}

void ScnUpAxis::set(const ScnVec3& a)
{
  if (!axis)
    axis = new ScnVec3;
  *axis = a;
}

void ScnUpAxis::clear()
{
  delete axis;
  axis = nullptr;
}

const ScnVec3* ScnUpAxis::get() const
{
  return axis;
}

ScnVec3 ScnUpAxis::inEye(ScnCamera* camera) const
{
  // A null camera also gives the y axis.
  return axis && camera ? camera->getModelviewMatrix().transformVector(*axis) : ScnVec3(0, 1, 0);
}
