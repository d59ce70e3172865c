/*
 * Keeps a drawing surface's camera pointer as given, without ever deleting it.
 */
#include "ScnViewport.h"

ScnViewport::ScnViewport(ScnCamera* c) : camera(c) {}

ScnViewport::~ScnViewport() = default;

ScnCamera* ScnViewport::getCamera() const
{
  return camera;
}

void ScnViewport::setCamera(ScnCamera* c)
{
  camera = c;
}
