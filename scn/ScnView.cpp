/*
 * Distributes input, focus and drawing events to a chain of handlers and then, for input and
 * focus, to one callback per kind; it also runs idle tasks. The dispatch methods update key and
 * button state and pass the event to offer, which walks the handlers from the newest to the oldest
 * until one returns 0. Handlers and tasks may change the lists or even delete the view, so walks
 * register a Guard and idle tasks are marked INACTIVE before they are unlinked.
 */
#include "ScnView.h"

#include "ScnHandler.h"
#include "kel.h"

#include <cstring>
#include <vector>

// A walk under way over one of the view's lists. The view's destructor marks every walk under
// way, so that none of them touches the view again.
struct ScnView::Guard {
  // Guards live on the stack and form a chain through previous, with the innermost walk at its
  // head.
  explicit Guard(ScnView* v) : view(v), alive(true), previous(v->guards) { v->guards = this; }
  ~Guard()
  {
    // Once the view is gone, its guards field must not be written.
    if (alive)
      view->guards = previous;
  }
  ScnView* view;
  bool alive;
  Guard* previous;
};

DsList<ScnView*>& ScnView::registry()
{
  // Created on first use, so the list exists even for a view built during static initialisation.
  static DsList<ScnView*> views;
  return views;
}

int ScnView::viewsOf(KelElement* e, ScnView** out, int max)
{
  int n = 0;
  // Views are inserted at the head, so the newest come first, and at most max of them are written
  // to out.
  for (DsListIterator<ScnView*> it = registry().begin(); it.valid() && n < max; it.advance())
    if (it.value()->element == e)
      out[n++] = it.value();
  return n;
}

ScnView::ScnView(KelElement* e)
  : element(e), control(false), shift(false), button(0), pressX(0), pressY(0), lastX(0), lastY(0),
    keyboardCallback(nullptr), buttonCallback(nullptr), motionCallback(nullptr), enterLeaveCallback(nullptr),
    keyboardData(nullptr), buttonData(nullptr), motionData(nullptr), enterLeaveData(nullptr), taskWalks(0),
    guards(nullptr)
{
  clearKeys();
  if (!registry().contains(this))
    registry().insertHead(this);
}

ScnView::~ScnView()
{
  for (Guard* g = guards; g; g = g->previous)
    g->alive = false;
  registry().remove(this);
  // The handlers forget this view; they are not detached, and the window that made them
  // deletes them.
  for (DsListIterator<ScnHandler*> it = handlers.begin(); it.valid(); it.advance())
    it.value()->setView(nullptr);
  handlers.clear();
  for (DsListIterator<ScnIdleTask*> it = tasks.begin(); it.valid(); it.advance())
    delete it.value();
  tasks.clear();
}

KelElement* ScnView::getElement() const
{
  return element;
}

bool ScnView::addHandler(ScnHandler* h)
{
  // A handler belongs to one view at a time; it must be removed from its view before it can join
  // another.
  if (!h || h->getView())
    return false;
  handlers.insertHead(h);
  // The view is set before attach, so attach can already use it, for example to add idle tasks.
  h->setView(this);
  h->attach();
  return true;
}

bool ScnView::removeHandler(ScnHandler* h)
{
  if (!h || !handlers.remove(h))
    return false;
  // The handler has left the list but still knows its view, so detach can remove its idle tasks
  // there. A nested removeHandler for it just returns false.
  h->detach();
  h->setView(nullptr);
  return true;
}

void ScnView::removeAllHandlers()
{
  // One at a time from the head, so that a detach that removes other handlers finds a list
  // without the ones already gone.
  while (DsListNode<ScnHandler*>* n = handlers.getHead()) {
    ScnHandler* h = n->value;
    handlers.removeHead();
    h->detach();
    h->setView(nullptr);
  }
}

DsListNode<ScnHandler*>* ScnView::getFirstHandler() const
{
  return handlers.getHead();
}

// Returns false only if the view was destroyed during the walk, and the caller must then return
// without touching a member. A handler that stops the event with 0 still gives true, so the
// callback runs after it.
template <typename F>
bool ScnView::offer(F call)
{
  // The walk uses a copy of the list, so handlers may add or remove others; one added now first
  // sees the next event.
  std::vector<ScnHandler*> walk;
  for (DsListIterator<ScnHandler*> it = handlers.begin(); it.valid(); it.advance())
    walk.push_back(it.value());
  Guard guard(this);
  for (ScnHandler* h : walk) {
    // A handler removed by an earlier one during this walk sees no more of the event (and
    // may already be deleted: it is only compared, never touched).
    if (!handlers.contains(h) || !h->isEnabled())
      continue;
    const int r = call(h);
    if (!guard.alive)
      return false;
    if (r == 0)
      break;
  }
  return true;
}

bool ScnView::addIdleTask(ScnIdleCallback callback, void* data, int mode)
{
  for (DsListIterator<ScnIdleTask*> it = tasks.begin(); it.valid(); it.advance()) {
    ScnIdleTask* t = it.value();
    // A callback and its data identify a task. Adding the pair again can raise its mode but not
    // lower it, and gives false because no new task was made.
    if (t->callback == callback && t->data == data) {
      if (mode > t->mode)
        t->mode = mode;
      KelIdleWake();
      return false;
    }
  }
  tasks.insertHead(new ScnIdleTask{callback, data, mode, false});
  // Each task holds one idle request, given back by releaseIdle when deleteInactiveTasks or
  // deleteAllTasks deletes it.
  requestIdle();
  KelIdleWake();
  return true;
}

bool ScnView::removeIdleTask(ScnIdleCallback callback, void* data)
{
  for (DsListIterator<ScnIdleTask*> it = tasks.begin(); it.valid(); it.advance()) {
    ScnIdleTask* t = it.value();
    if (t->callback == callback && t->data == data) {
      // Only marked, because a walk may be standing on this node; deleteInactiveTasks unlinks it
      // later.
      t->mode = ScnIdleTask::INACTIVE;
      return true;
    }
  }
  return false;
}

const ScnIdleTask* ScnView::findIdleTask(ScnIdleCallback callback, void* data) const
{
  for (DsListIterator<ScnIdleTask*> it = tasks.begin(); it.valid(); it.advance())
    if (it.value()->callback == callback && it.value()->data == data)
      return it.value();
  return nullptr;
}

void ScnView::deleteAllTasks()
{
  while (DsListNode<ScnIdleTask*>* n = tasks.getHead()) {
    delete n->value;
    tasks.removeHead();
    releaseIdle();
  }
}

void ScnView::deleteInactiveTasks()
{
  // The last node kept, needed to unlink its successor from a singly linked list; it stays unset
  // while the head is being removed.
  DsListIterator<ScnIdleTask*> before;
  DsListIterator<ScnIdleTask*> it = tasks.begin();
  while (it.valid()) {
    ScnIdleTask* t = it.value();
    if (t->mode == ScnIdleTask::INACTIVE) {
      // The iterator must step on before its node is unlinked.
      it.advance();
      tasks.removeAfter(before);
      delete t;
      releaseIdle();
    } else {
      before = it;
      it.advance();
    }
  }
}

bool ScnView::runIdleTasks()
{
  bool worked = false;
  {
    Guard guard(this);
    // Counts nested walks, since a callback may run the idle tasks again; only the outermost may
    // unlink nodes.
    ++taskWalks;
    // No node is unlinked while a walk runs (deletions wait for the outermost walk), and new
    // tasks go to the head, behind the walk.
    for (DsListIterator<ScnIdleTask*> it = tasks.begin(); it.valid(); it.advance()) {
      ScnIdleTask* t = it.value();
      if (t->mode == ScnIdleTask::INACTIVE)
        continue;
      t->started = true;
      const int r = t->callback(t->data);
      // The destructor has deleted t and the counter is gone with the view, so nothing more may be
      // read or written here.
      if (!guard.alive)
        return true;
      if (r != KEL_RESULT_WAIT)
        worked = true;
      // The mode is read after the callback, so a change the callback made to its own task counts.
      if (t->mode == ScnIdleTask::ONCE)
        t->mode = ScnIdleTask::INACTIVE;
    }
    --taskWalks;
  }
  if (taskWalks == 0)
    deleteInactiveTasks();
  // A task added during the walk sits at the head and has not started, so the result is true to
  // report work still waiting.
  for (DsListIterator<ScnIdleTask*> it = tasks.begin(); it.valid() && !worked; it.advance())
    if (it.value()->mode != ScnIdleTask::INACTIVE && !it.value()->started)
      worked = true;
  return worked;
}

void ScnView::dropRepeatingTasks()
{
  for (DsListIterator<ScnIdleTask*> it = tasks.begin(); it.valid(); it.advance())
    if (it.value()->mode == ScnIdleTask::UNTIL_INPUT)
      it.value()->mode = ScnIdleTask::INACTIVE;
  // During a walk the tasks are only marked: they do not run again and the walk deletes them.
  if (taskWalks == 0)
    deleteInactiveTasks();
}

void ScnView::dispatchKey(int key, int pressed, float x, float y, bool ctrl, bool shft)
{
  // A key outside the table is still offered to the handlers; only its up or down state is not
  // recorded.
  const bool inTable = key >= 0 && key < KEY_COUNT;
  // The modifiers are those of the last press; a release does not change them.
  if (pressed) {
    if (inTable)
      keysDown[key] = 1;
    control = ctrl;
    shift = shft;
  } else if (inTable) {
    keysDown[key] = 0;
  }
  if (!offer([&](ScnHandler* h) { return h->keyboard(key, pressed, x, y); }))
    return;
  if (keyboardCallback)
    keyboardCallback(key, pressed, x, y, keyboardData);
}

void ScnView::dispatchButton(int b, int pressed, float x, float y, bool ctrl, bool shft)
{
  if (pressed) {
    // Both outer buttons together act as the middle one.
    if ((b == 1 && button == 3) || (b == 3 && button == 1))
      button = 2;
    else
      button = b;
    control = ctrl;
    shift = shft;
    pressX = x;
    pressY = y;
  }
  if (button != 0) {
    // A copy, because a handler may cause a nested dispatch that changes button before the
    // callback runs.
    const int held = button;
    if (!offer([&](ScnHandler* h) { return h->button(held, pressed, x, y); }))
      return;
    if (buttonCallback)
      buttonCallback(held, pressed, x, y, buttonData);
  }
  lastX = x;
  lastY = y;
  if (!pressed)
    button = 0;
}

void ScnView::dispatchMotion(float x, float y)
{
  // A motion event without a change of position is dropped.
  if (x == lastX && y == lastY)
    return;
  const int held = button;
  if (!offer([&](ScnHandler* h) { return h->motion(held, x, y); }))
    return;
  if (motionCallback)
    motionCallback(held, x, y, motionData);
  // Updated only after the handlers and the callback have run, so they can subtract
  // getLastPosition from the new point: 0.40 to 0.45 is a drag of 0.05.
  lastX = x;
  lastY = y;
}

void ScnView::dispatchFocus(int entered)
{
  // Cleared on entering and on leaving, since a key released while the focus is elsewhere would
  // otherwise stay down.
  clearKeys();
  if (!offer([&](ScnHandler* h) { return h->enterLeave(entered); }))
    return;
  if (enterLeaveCallback)
    enterLeaveCallback(entered ? 1 : 0, enterLeaveData);
}

void ScnView::drawHandlersBefore()
{
  // The result can be ignored, as no member is used after the walk.
  offer([](ScnHandler* h) { return h->drawBefore(); });
}

void ScnView::drawHandlersAfter()
{
  // The order is the same as for drawBefore, not reversed, and a handler returning 0 ends this
  // walk too.
  offer([](ScnHandler* h) { return h->drawAfter(); });
}

void ScnView::clearKeys()
{
  std::memset(keysDown, 0, sizeof keysDown);
}

void ScnView::setKeyboardCallback(ScnKeyboardCallback callback, void* data)
{
  // A null callback turns the notification off; setting another replaces the previous one together
  // with its data.
  keyboardCallback = callback;
  keyboardData = data;
}

void ScnView::setButtonCallback(ScnButtonCallback callback, void* data)
{
  buttonCallback = callback;
  buttonData = data;
}

void ScnView::setMotionCallback(ScnMotionCallback callback, void* data)
{
  motionCallback = callback;
  motionData = data;
}

void ScnView::setEnterLeaveCallback(ScnEnterLeaveCallback callback, void* data)
{
  enterLeaveCallback = callback;
  enterLeaveData = data;
}

bool ScnView::isKeyDown(int key) const
{
  // A key outside the table always counts as up.
  return key >= 0 && key < KEY_COUNT && keysDown[key] != 0;
}

bool ScnView::isShiftDown() const
{
  return shift;
}

bool ScnView::isControlDown() const
{
  return control;
}

int ScnView::getButton() const
{
  // 0 when no button is held, and 2 also when 1 and 3 are held together.
  return button;
}

void ScnView::getPressPosition(float* x, float* y) const
{
  *x = pressX;
  *y = pressY;
}

void ScnView::getLastPosition(float* x, float* y) const
{
  *x = lastX;
  *y = lastY;
}
