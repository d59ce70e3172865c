/*
 * Supplies the neutral behaviour that concrete handlers override: event and drawing operations
 * answer 1, so the event goes on to the next handler, and attach and detach do nothing. Questions
 * about the input are passed to the current view.
 */
#include "ScnHandler.h"

#include "ScnView.h"

ScnHandler::ScnHandler() : view(nullptr), enabled(true) {}

ScnHandler::~ScnHandler()
{
  // The derived part is already destroyed here, so virtual calls on this handler no longer reach
  // its overrides. A subclass that relies on its own detach must leave the view in its own
  // destructor.
  if (view)
    view->removeHandler(this);
}

void ScnHandler::attach() {}

void ScnHandler::detach() {}

int ScnHandler::keyboard(int, int, float, float)
{
  return 1;
}

int ScnHandler::button(int, int, float, float)
{
  return 1;
}

int ScnHandler::motion(int, float, float)
{
  return 1;
}

int ScnHandler::enterLeave(int)
{
  return 1;
}

int ScnHandler::drawBefore()
{
  return 1;
}

int ScnHandler::drawAfter()
{
  return 1;
}

void ScnHandler::enable()
{
  enabled = true;
  attach();
}

void ScnHandler::disable()
{
  enabled = false;
  detach();
}

bool ScnHandler::isEnabled() const
{
  return enabled;
}

ScnView* ScnHandler::getView() const
{
  return view;
}

void ScnHandler::setView(ScnView* v)
{
  view = v;
}

bool ScnHandler::isKeyDown(int key) const
{
  return view && view->isKeyDown(key);
}

bool ScnHandler::isShiftDown() const
{
  return view && view->isShiftDown();
}

bool ScnHandler::isControlDown() const
{
  return view && view->isControlDown();
}

bool ScnHandler::getPressPosition(float* x, float* y) const
{
  if (!view) {
    *x = *y = 0.0f;
    return false;
  }
  view->getPressPosition(x, y);
  return true;
}
