/*
 * Turns button and motion events into picks. Each event runs pick, which calls the inherited
 * pickAt; that ends in processHits, which stores the index of the nearest hit. Pick then resolves
 * this index to an object and a point, and the virtual onPick or onPickMotion gets them. Their
 * default result of 1 lets a view go on to its next handler.
 */
#include "ScnObjectHandler.h"

ScnObjectHandler::ScnObjectHandler(ScnCanvas* c, int size, double w, double h)
  : ScnSelectionHandler(c, size, w, h), pickOnMotion(true), nearest(-1), getter(nullptr), getterData(nullptr)
{
}

const char* ScnObjectHandler::className() const
{
  return "ObjectHandler";
}

int ScnObjectHandler::processHits(ScnHit* h, int count)
{
  // A negative count, meaning overflow, skips the search loop and leaves nearest at -1.
  nearest = nearestHit(h, count);
  return count > 0 ? count : 0;
}

ScnHit* ScnObjectHandler::pick(float x, float y, ScnManipulatable** m, float* point)
{
  pickAt(x, y);
  *m = nullptr;
  point[0] = point[1] = point[2] = 0.0f;
  // The outputs already hold null and zeros here, so a miss needs no path of its own in the
  // callers.
  if (nearest < 0)
    return nullptr;
  // The record lies in the handler's own array and the next pick overwrites it.
  ScnHit* hit = &hits[nearest];
  // A hit without names names no object.
  if (getter && hit->getNameCount() > 0)
    *m = getter(hit->getNames()[0], getterData);
  double p[3] = {0, 0, 0};
  unprojectHit(*hit, x, y, p);
  for (int i = 0; i < 3; ++i)
    point[i] = static_cast<float>(p[i]);
  return hit;
}

int ScnObjectHandler::button(int b, int pressed, float x, float y)
{
  ScnManipulatable* m;
  float p[3];
  ScnHit* hit = pick(x, y, &m, p);
  return onPick(m, hit, b, pressed, p[0], p[1], p[2]);
}

int ScnObjectHandler::motion(int b, float x, float y)
{
  if (!pickOnMotion)
    return 1;
  ScnManipulatable* m;
  float p[3];
  ScnHit* hit = pick(x, y, &m, p);
  return onPickMotion(m, hit, b, p[0], p[1], p[2]);
}

int ScnObjectHandler::onPick(ScnManipulatable*, ScnHit*, int, int, float, float, float)
{
  return 1;
}

int ScnObjectHandler::onPickMotion(ScnManipulatable*, ScnHit*, int, float, float, float)
{
  return 1;
}

void ScnObjectHandler::setManipulatableGetter(ScnManipulatableGetter g, void* data)
{
  getter = g;
  getterData = data;
}

void ScnObjectHandler::setPickOnMotion(bool on)
{
  pickOnMotion = on;
}

bool ScnObjectHandler::getPickOnMotion() const
{
  return pickOnMotion;
}

int ScnObjectHandler::getNearest() const
{
  return nearest;
}

void ScnObjectHandler::setNearest(int index)
{
  nearest = index;
}
