// The timer: an element of the control class "timer" that calls its "ACTION_CB" at the
// interval "TIME" (milliseconds) while "RUN" is "YES". Up to 32 timers run at once; each
// running one holds an entry of the timer table (its index is kept in the element's slot) and
// a GLib timeout source, whose ticks arrive through whichever loop runs: the main loop, a
// modal popup, or a system dialog's own loop.
//
// A tick's source may recurse, so a callback that opens a modal popup keeps receiving its own
// ticks inside the popup. Missed ticks are not caught up: the next tick comes one interval
// after the last one was handled.
#include "kelgtkint.h"

#include <cstdlib>
#include <cstring>

namespace
{

struct TimerEntry
{
  KelElement* element; // null: the entry is free
  GSource* source;     // the GLib source of its ticks (no reference held)
};

TimerEntry timers[KEL_TIMER_COUNT];
KelClass* timerClass = nullptr;

gboolean tick(gpointer data)
{
  const int id = GPOINTER_TO_INT(data);
  if (id < 1 || id > KEL_TIMER_COUNT)
    return G_SOURCE_REMOVE;
  TimerEntry& t = timers[id - 1];
  // A source that a stop or restart has replaced while its tick was waiting ends here.
  GSource* current = g_main_current_source();
  if (!t.element || !current || current != t.source)
    return G_SOURCE_REMOVE;
  KelElement* e = t.element;
  kelgtkGuardVoid([&] {
    const char* name = KelGetAttribute(e, "ACTION_CB");
    KelCallback fn = name ? KelGetFunction(name) : nullptr;
    if (fn && fn(e) == KEL_RESULT_CLOSE)
      kelgtkCloseLoop(nullptr);
  });
  // The callback may have stopped the timer, restarted it or destroyed it.
  return t.element && current == t.source ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void stopEntry(int index)
{
  TimerEntry& t = timers[index];
  if (t.source)
    g_source_destroy(t.source);
  t.source = nullptr;
  t.element = nullptr;
}

} // namespace

int kelTimerTime(KelElement* e)
{
  const char* v = KelGetAttribute(e, "TIME");
  return v ? std::atoi(v) : 0;
}

int kelTimerSlotAlloc(KelElement* e)
{
  for (int i = 0; i < KEL_TIMER_COUNT; ++i)
  {
    if (!timers[i].element)
    {
      timers[i].element = e;
      timers[i].source = nullptr;
      e->slot = i;
      return i;
    }
  }
  return -1;
}

void kelTimerStop(KelElement* e)
{
  if (!e || e->slot < 0)
    return;
  if (e->slot < KEL_TIMER_COUNT && timers[e->slot].element == e)
    stopEntry(e->slot);
  e->slot = -1;
}

void kelTimerRun(KelElement* e, const char* value)
{
  if (!e)
    return;
  // A start of a running timer restarts it: its entry and source are given up first, so no
  // source is left that no stop could end.
  kelTimerStop(e);
  if (!value || std::strcmp(value, "YES") != 0)
    return;
  const int interval = kelTimerTime(e);
  if (interval <= 0)
    return;
  const int index = kelTimerSlotAlloc(e);
  if (index < 0)
    return; // all entries taken: the timer stays stopped
  GSource* s = g_timeout_source_new(static_cast<guint>(interval));
  g_source_set_can_recurse(s, TRUE);
  g_source_set_callback(s, tick, GINT_TO_POINTER(index + 1), nullptr);
  g_source_attach(s, nullptr);
  timers[index].source = s;
  g_source_unref(s); // the context holds it until it is destroyed
}

void kelTimerSetAttr(KelElement* e, const char* name, const char* value)
{
  // The table already holds the value; only "RUN" acts at once.
  if (e && name && std::strcmp(name, "RUN") == 0)
    kelTimerRun(e, value);
}

KelElement* kelTimerCreate(KelClass* c, void**)
{
  if (!c)
    return nullptr;
  KelElement* e = KelUser();
  if (e)
    e->slot = -1;
  return e;
}

int kelTimerIsTimer(KelElement* e)
{
  return e && timerClass && e->controlClass == timerClass ? 1 : 0;
}

KelElement* kelTimerEntry(int index)
{
  return index >= 0 && index < KEL_TIMER_COUNT ? timers[index].element : nullptr;
}

void kelTimerOpen(void)
{
  for (int i = 0; i < KEL_TIMER_COUNT; ++i)
    stopEntry(i);
  timerClass = kelClassRegister("timer", nullptr);
  if (!timerClass)
    return;
  kelClassSetMethod(timerClass, "CREATE", reinterpret_cast<KelMethod>(kelTimerCreate));
  kelClassSetMethod(timerClass, "SETATTR", reinterpret_cast<KelMethod>(kelTimerSetAttr));
  kelClassSetMethod(timerClass, "UNMAP", reinterpret_cast<KelMethod>(kelTimerStop));
}

void kelTimerClose(void)
{
  // Every tick ends with the toolkit; elements still running are marked stopped.
  for (int i = 0; i < KEL_TIMER_COUNT; ++i)
  {
    if (timers[i].element)
      timers[i].element->slot = -1;
    stopEntry(i);
  }
  kelClassFree(timerClass);
  timerClass = nullptr;
}

KelElement* KelTimer(void)
{
  return KelCreate("timer");
}
