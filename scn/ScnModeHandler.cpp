/*
 * Keeps pairs of key and handler and swaps the canvas's handler when a bound key is pressed. A key
 * press goes through selectByKey, which looks the pair up and replaces current; without a canvas
 * only current changes.
 */
#include "ScnModeHandler.h"

#include "ScnCanvas.h"
#include "ScnView.h"

ScnModeHandler::ScnModeHandler(ScnCanvas* c) : canvas(c), current(nullptr) {}

ScnModeHandler::~ScnModeHandler()
{
  if (view)
    view->removeHandler(this);
  for (DsListIterator<Binding*> it = bindings.begin(); it.valid(); it.advance())
    delete it.value();
  bindings.clear();
}

const char* ScnModeHandler::className() const
{
  return "ModeHandler";
}

const ScnModeHandler::Binding* ScnModeHandler::find(int key) const
{
  for (DsListIterator<Binding*> it = bindings.begin(); it.valid(); it.advance())
    if (it.value()->key == key)
      return it.value();
  return nullptr;
}

bool ScnModeHandler::addBinding(ScnHandler* handler, int key)
{
  if (find(key))
    return false;
  bindings.insertTail(new Binding{handler, key});
  return true;
}

bool ScnModeHandler::selectByKey(int key)
{
  const Binding* b = find(key);
  if (!b)
    return false;
  if (b->handler == current)
    return true;
  if (canvas) {
    canvas->removeHandler(current);
    current = b->handler;
    canvas->addHandler(current);
  } else {
    current = b->handler;
  }
  return true;
}

ScnHandler* ScnModeHandler::getCurrent() const
{
  return current;
}

int ScnModeHandler::keyboard(int key, int pressed, float, float)
{
  if (!pressed)
    return 1;
  // selectByKey also answers true when the bound handler was current already, so the earlier value
  // is needed to tell a real switch, which returns 0, from a repeated press, which returns 1.
  const ScnHandler* before = current;
  return selectByKey(key) && current != before ? 0 : 1;
}
