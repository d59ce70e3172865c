// The toolkit's loop on the GLib main context: events first; when none waits and a dialog is
// shown (or a modal popup runs), one call of the idle function per pass; the loop ends on the
// close effect, or when nothing is shown unless the global "LOCKLOOP" is "YES".
//
// Every loop run inside a callback goes through kelgtkRunUntil, which makes the same passes
// (the idle function called whatever is shown) until its caller's condition holds: the
// toolkit's modal popups, GTK's own dialogs (the message box, the file chooser and its
// questions: kelgtkRunDialog), popup menus and the driver's short waits. No GLib loop of its
// own runs anywhere, so the idle function (the scheduler's processes and tasks, the recovery
// copy among them) never stops while one of them is on the screen.
//
// The loop never burns a core: when the idle function answers KEL_RESULT_WAIT, or when there
// is nothing at all to do, it blocks in the main context until an event or a wake-up arrives.
#include "kelgtkint.h"

#include <atomic>
#include <cstring>

namespace
{

bool loopRunning = false;
bool hookSuspended = false; // while set, the toolkit's key handling lets every key pass
bool quitPending = false; // the close effect's request: the innermost running loop ends
// Events being handled by the loops' steps, one inside the other: 1 in a callback of a loop run
// from outside any callback, more where a callback runs a loop of its own (a modal popup, or
// steps of KelFlush between the steps of its own work).
int dispatchDepth = 0;

// One pass of the main context, counted as a dispatch while it runs.
void iterate(gboolean mayBlock)
{
  ++dispatchDepth;
  g_main_context_iteration(nullptr, mayBlock);
  --dispatchDepth;
}

// The idle function that last answered KEL_RESULT_WAIT; it is not called again until an
// event is handled, KelIdleWake is called or another function is registered.
std::atomic<KelCallback> sleepingIdle{nullptr};
std::atomic<unsigned> wakeCount{0};

const char kIdleName[] = "kel-idle";

// Waits in the main context until an event or a wake-up, handling what arrives.
void waitForEvent()
{
  iterate(TRUE);
  sleepingIdle = nullptr;
}

bool lockLoop()
{
  const char* v = KelGetGlobal("LOCKLOOP");
  return v && std::strcmp(v, "YES") == 0;
}

} // namespace

void KelIdleWake(void)
{
  ++wakeCount;
  sleepingIdle = nullptr;
  g_main_context_wakeup(nullptr);
}

namespace
{

// One call of the idle function; its answer, the close effect left to the caller.
int callIdle(KelCallback fn)
{
  const unsigned before = wakeCount.load();
  int r = KelCallbackAs<KelIdleFunction>(fn)();
  if (r == KEL_RESULT_WAIT)
  {
    // Set first, then look for a wake-up that came during the call: one that comes later
    // clears the flag itself, so no wake-up is lost.
    sleepingIdle = fn;
    if (wakeCount.load() != before)
      sleepingIdle = nullptr;
  }
  return r;
}

struct DialogRun
{
  int response = GTK_RESPONSE_NONE;
  bool done = false;
  bool destroyed = false;
};

void runResponded(GtkDialog*, gint response, gpointer data)
{
  DialogRun* run = static_cast<DialogRun*>(data);
  run->response = response;
  run->done = true;
}

void runUnmapped(GtkWidget*, gpointer data)
{
  static_cast<DialogRun*>(data)->done = true;
}

gboolean runDeleted(GtkWidget*, GdkEvent*, gpointer data)
{
  // The dialog's own handler has answered GTK_RESPONSE_DELETE_EVENT already; it is not destroyed.
  static_cast<DialogRun*>(data)->done = true;
  return TRUE;
}

void runDestroyed(GtkWidget*, gpointer data)
{
  DialogRun* run = static_cast<DialogRun*>(data);
  run->destroyed = true;
  run->done = true;
}

int dialogDone(void* data)
{
  return static_cast<DialogRun*>(data)->done ? 1 : 0;
}

} // namespace

void kelgtkRunUntil(int (*done)(void*), void* data, int closeEndsRun)
{
  // A close effect of the idle function that is not this run's belongs to the loop that runs the
  // caller: taken at once it would pop a modal popup's entry (and give its windows their input
  // back) while the dialog or menu that runs inside it is still on the screen.
  bool closeAfter = false;
  while (!done(data))
  {
    if (closeEndsRun && quitPending)
    {
      quitPending = false;
      break;
    }
    if (g_main_context_pending(nullptr))
    {
      iterate(FALSE);
      sleepingIdle = nullptr; // an event may have given the idle function work
      continue;
    }
    KelCallback idle = KelGetFunction(kIdleName);
    if (idle && idle != sleepingIdle.load())
    {
      if (callIdle(idle) == KEL_RESULT_CLOSE)
      {
        if (closeEndsRun)
          kelgtkCloseLoop(nullptr);
        else
          closeAfter = true;
      }
      continue;
    }
    waitForEvent();
  }
  if (closeAfter)
    kelgtkCloseLoop(nullptr);
}

int kelgtkRunDialog(GtkDialog* dialog)
{
  // What gtk_dialog_run does, on the toolkit's loop instead of a GLib loop of GTK's own: the idle
  // function goes on being called while the dialog waits for its answer, as in any modal popup,
  // so that the work of the loop (the scheduler's processes and tasks) does not stop for a
  // message or a file chooser.
  DialogRun run;
  GtkWindow* window = GTK_WINDOW(dialog);
  g_object_ref(dialog);
  const gboolean wasModal = gtk_window_get_modal(window);
  if (!wasModal)
    gtk_window_set_modal(window, TRUE);
  if (!gtk_widget_get_visible(GTK_WIDGET(dialog)))
    gtk_widget_show(GTK_WIDGET(dialog));
  const gulong ids[] = {
      g_signal_connect(dialog, "response", G_CALLBACK(runResponded), &run),
      g_signal_connect(dialog, "unmap", G_CALLBACK(runUnmapped), &run),
      g_signal_connect(dialog, "delete-event", G_CALLBACK(runDeleted), &run),
      g_signal_connect(dialog, "destroy", G_CALLBACK(runDestroyed), &run),
  };
  kelgtkRunUntil(dialogDone, &run, 0);
  if (!run.destroyed)
  {
    if (!wasModal)
      gtk_window_set_modal(window, FALSE);
    for (gulong id : ids)
      g_signal_handler_disconnect(dialog, id);
  }
  g_object_unref(dialog);
  return run.response;
}

int kelgtkCallIdle(void)
{
  KelCallback fn = KelGetFunction(kIdleName);
  if (!fn)
    return KEL_RESULT_DEFAULT;
  int r = callIdle(fn);
  if (r == KEL_RESULT_CLOSE)
    kelgtkCloseLoop(nullptr);
  return r;
}

int kelgtkLoopStep(int nonBlocking)
{
  if (quitPending)
  {
    quitPending = false;
    return KEL_STEP_CLOSE;
  }
  if (g_main_context_pending(nullptr))
  {
    iterate(FALSE);
    sleepingIdle = nullptr; // an event may have given the idle function work
    return KEL_STEP_HANDLED;
  }
  if (kelgtkModalFlag() || kelgtkShownCount() != 0)
  {
    KelCallback idle = KelGetFunction(kIdleName);
    if (idle && idle != sleepingIdle.load())
    {
      kelgtkCallIdle();
      return KEL_STEP_IDLE;
    }
    if (nonBlocking)
      return KEL_STEP_NOTHING;
    waitForEvent();
    return KEL_STEP_HANDLED;
  }
  if (lockLoop())
  {
    // Nothing is shown but the loop is held: wait for what comes (a quit among it) rather
    // than turn without end; a step that must not wait reports that nothing is pending.
    if (nonBlocking)
      return KEL_STEP_NOTHING;
    waitForEvent();
    return KEL_STEP_HANDLED;
  }
  return KEL_STEP_CLOSE;
}

int kelgtkLoop(void)
{
  while (kelgtkLoopStep(0) != KEL_STEP_CLOSE)
  {
  }
  return KEL_STEP_CLOSE;
}

int KelLoopDepth(void)
{
  return dispatchDepth;
}

int kelgtkLoopRunning(void)
{
  return loopRunning ? 1 : 0;
}

void kelgtkCloseLoop(void* window)
{
  if (kelgtkModalFlag())
    kelgtkModalPop();
  quitPending = true;
  g_main_context_wakeup(nullptr);
  if (!window)
    return;
  KelElement* e = kelgtkElementFromWindow(window);
  KelElement* dialog = KelGetDialog(e);
  GtkWidget* w = kelgtkWidget(dialog);
  if (w)
    gtk_widget_hide(w);
}

void kelgtkHookSuspend(void)
{
  hookSuspended = true;
}

void kelgtkHookResume(void)
{
  hookSuspended = false;
}

int kelgtkHookSuspended(void)
{
  return hookSuspended ? 1 : 0;
}

void kelgtkLoopReset(void)
{
  loopRunning = false;
  hookSuspended = false;
  quitPending = false;
  sleepingIdle = nullptr;
}

int KelMainLoop(void)
{
  const bool outer = loopRunning;
  loopRunning = true;
  kelgtkLoop();
  loopRunning = outer;
  return 0;
}

int KelLoopStep(void)
{
  return kelgtkLoopStep(1) == KEL_STEP_CLOSE ? KEL_RESULT_CLOSE : KEL_RESULT_DEFAULT;
}

int KelFlush(void)
{
  int r;
  do
    r = kelgtkLoopStep(1);
  while (r == KEL_STEP_HANDLED);
  return r;
}
