// The event view of a toolkit canvas element: it turns the element's events into the view
// library's events, offers them to the attached handlers (newest first, enabled only, until
// one answers 0) and then to the owner's callback, keeps the input state the handlers ask
// about, and runs the view's idle tasks.
//
// Handlers and tasks may be added or removed while a walk over their list runs: additions go
// to the head and wait for the next walk; a handler removed during a walk sees no more of that
// event.
#ifndef SCN_VIEW_H
#define SCN_VIEW_H

#include "DsList.h"
#include "ScnIdleTask.h"

struct KelElement;
class ScnHandler;

// The owner's callbacks; their results are ignored.
typedef int (*ScnKeyboardCallback)(int key, int pressed, float x, float y, void* data);
typedef int (*ScnButtonCallback)(int button, int pressed, float x, float y, void* data);
typedef int (*ScnMotionCallback)(int button, float x, float y, void* data);
typedef int (*ScnEnterLeaveCallback)(int entered, void* data);

class ScnView {
public:
  enum { KEY_COUNT = 512 };

  // Inserts the view at the head of the process-wide registry.
  explicit ScnView(KelElement* element);
  ScnView(const ScnView&) = delete;
  ScnView& operator=(const ScnView&) = delete;
  // Leaves the registry and frees the handler list's nodes (the handlers are left alone).
  virtual ~ScnView();

  virtual void requestIdle() = 0;
  virtual void releaseIdle() = 0;

  KelElement* getElement() const;

  // False when the handler already belongs to a view; otherwise it goes to the head, learns
  // its view and is attached.
  bool addHandler(ScnHandler* handler);
  // False when the handler is not in this view; otherwise detached and forgotten.
  bool removeHandler(ScnHandler* handler);
  void removeAllHandlers();
  DsListNode<ScnHandler*>* getFirstHandler() const;

  // A task with the same pair has its mode raised to the given one (answer false); otherwise a
  // new task goes to the head, the idle function is asked for, and the loop is woken.
  bool addIdleTask(ScnIdleCallback callback, void* data, int mode);
  // The task becomes inactive (deleted at the end of the next run); false when there is none.
  bool removeIdleTask(ScnIdleCallback callback, void* data);
  // Runs the tasks once; true when one of them worked or a task waits for its first run.
  bool runIdleTasks();
  // Deletes the tasks that run until the next press.
  void dropRepeatingTasks();
  // The task of that pair, or null.
  const ScnIdleTask* findIdleTask(ScnIdleCallback callback, void* data) const;

  void dispatchKey(int key, int pressed, float x, float y, bool control, bool shift);
  void dispatchButton(int button, int pressed, float x, float y, bool control, bool shift);
  void dispatchMotion(float x, float y);
  void dispatchFocus(int entered);
  void drawHandlersBefore();
  void drawHandlersAfter();
  void clearKeys();

  void setKeyboardCallback(ScnKeyboardCallback callback, void* data);
  void setButtonCallback(ScnButtonCallback callback, void* data);
  void setMotionCallback(ScnMotionCallback callback, void* data);
  void setEnterLeaveCallback(ScnEnterLeaveCallback callback, void* data);

  bool isKeyDown(int key) const;
  bool isShiftDown() const;
  bool isControlDown() const;
  int getButton() const;
  void getPressPosition(float* x, float* y) const;
  void getLastPosition(float* x, float* y) const;

  // The views of the process, newest first.
  static DsList<ScnView*>& registry();
  // The views of the element, in registry order.
  static int viewsOf(KelElement* element, ScnView** out, int max);

protected:
  // Deletes every task, giving back one idle request for each.
  void deleteAllTasks();

private:
  struct Guard;
  template <typename F>
  bool offer(F call);
  void deleteInactiveTasks();

  KelElement* element;
  bool control;
  bool shift;
  unsigned char keysDown[KEY_COUNT];
  int button;
  float pressX, pressY;
  float lastX, lastY;
  DsList<ScnHandler*> handlers;
  DsList<ScnIdleTask*> tasks;
  ScnKeyboardCallback keyboardCallback;
  ScnButtonCallback buttonCallback;
  ScnMotionCallback motionCallback;
  ScnEnterLeaveCallback enterLeaveCallback;
  void* keyboardData;
  void* buttonData;
  void* motionData;
  void* enterLeaveData;
  int taskWalks;   // task walks under way: deletions wait for the outermost
  Guard* guards;   // walks under way, told when the view is destroyed
};

#endif
