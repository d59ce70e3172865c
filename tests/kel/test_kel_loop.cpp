// Opening and closing on GTK, the loop and its idle function, showing and position codes,
// modal popups and the driver's globals. Runs under Xvfb.
#include <gtest/gtest.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <sys/utsname.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "gtk/kelgtkint.h"
#include "kel.h"
#include "kelcore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace
{

class KelLoop : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(KelOpen(), 0) << "no X display (run under xvfb-run)";
    drain();
  }

  void TearDown() override
  {
    KelSetFunction("kel-idle", nullptr);
    for (KelElement* d : dialogs)
      KelDestroy(d);
    KelClose();
  }

  // A dialog of a known client size, destroyed after the test.
  KelElement* dialog(const char* size = "301x200")
  {
    KelElement* d = KelDialog(KelVbox(KelFill(), nullptr));
    KelStoreAttribute(d, "RASTERSIZE", size);
    dialogs.push_back(d);
    return d;
  }

  // Handles every pending event without calling the idle function.
  static void drain()
  {
    while (g_main_context_pending(nullptr))
      g_main_context_iteration(nullptr, FALSE);
  }

  // Handles events until the widget's window is on screen and the X server has answered.
  static void waitMapped(GtkWidget* w)
  {
    const gint64 limit = g_get_monotonic_time() + 30 * G_USEC_PER_SEC; // a loaded machine
    while (!gtk_widget_get_mapped(w) && g_get_monotonic_time() < limit)
    {
      drain();
      g_usleep(2000);
    }
    gdk_display_sync(gdk_display_get_default());
    drain();
  }

  // Lets the X server's answers to earlier requests arrive and handles them.
  static void settle()
  {
    for (int i = 0; i < 5; ++i)
    {
      gdk_display_sync(gdk_display_get_default());
      g_usleep(5000);
      drain();
    }
  }

  static void rootOrigin(GtkWidget* w, int* x, int* y)
  {
    gdk_window_get_origin(gtk_widget_get_window(w), x, y);
  }

  std::vector<KelElement*> dialogs;
};

int idleCalls = 0;
int idleCloseAt = 0;

int countingIdle()
{
  ++idleCalls;
  return idleCalls == idleCloseAt ? KEL_RESULT_CLOSE : KEL_RESULT_DEFAULT;
}

gboolean closeLoopLater(gpointer)
{
  kelgtkCloseLoop(nullptr);
  return G_SOURCE_REMOVE;
}

double processCpuSeconds()
{
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

TEST_F(KelLoop, OpenSetsTheGlobalsAndCloseTakesThemDown)
{
  EXPECT_STREQ(KelGetGlobal("DRIVER"), "GTK");
  EXPECT_STREQ(KelGetGlobal("VERSION"), "1.4.0");
  EXPECT_NE(KelGetGlobal("COPYRIGHT"), nullptr);
  EXPECT_NE(KelGetGlobal("HINSTANCE"), nullptr);
  struct utsname u;
  ASSERT_EQ(uname(&u), 0);
  EXPECT_STREQ(KelGetGlobal("SYSTEM"), u.sysname);
  int major = -1, minor = -1, patch = -1;
  ASSERT_NE(KelGetGlobal("SYSTEMVERSION"), nullptr);
  EXPECT_EQ(std::sscanf(KelGetGlobal("SYSTEMVERSION"), "%d.%d.%d", &major, &minor, &patch), 3);
  EXPECT_GT(major, 0);
  EXPECT_STREQ(KelGetGlobal("SCREENDEPTH"), "24");
  GdkRectangle area;
  gdk_monitor_get_workarea(gdk_display_get_monitor(gdk_display_get_default(), 0), &area);
  EXPECT_EQ(std::string(KelGetGlobal("SCREENSIZE")), std::to_string(area.width) + "x" + std::to_string(area.height));
  EXPECT_EQ(KelGetGlobal("SYSTEMLANGUAGE"), nullptr);
  EXPECT_NE(KelGetGlobal("USERNAME"), nullptr);
  EXPECT_NE(KelGetGlobal("COMPUTERNAME"), nullptr);
  EXPECT_STREQ(KelGetGlobal("WIN_DLGBGCOLOR"), "15");
  EXPECT_NE(KelGetGlobal("WIN_DEFAULTFONT"), nullptr);
  EXPECT_STREQ(KelGetLanguage(), "PORTUGUESE");

  KelClose();
  EXPECT_EQ(KelGetGlobal("DRIVER"), nullptr);
  EXPECT_EQ(KelGetHandle("anything"), nullptr);
  ASSERT_EQ(KelOpen(), 0); // opens again
  EXPECT_STREQ(KelGetGlobal("DRIVER"), "GTK");
}

// Images belong to no dialog: the application keeps the named ones to its end, and whatever it
// has not destroyed when the toolkit closes goes with it (a button shown with one included),
// while one destroyed earlier is not destroyed again.
TEST_F(KelLoop, CloseDestroysTheImagesStillAlive)
{
  static std::vector<KelElement*> freed;
  freed.clear();
  kelAddElementFreeHook([](KelElement* e) {
    if (e->className == KEL_CLASS_IMAGE)
      freed.push_back(e);
  });
  const unsigned char pixels[4] = {0, 1, 1, 0};
  KelElement* named = KelImage(2, 2, pixels);
  KelSetHandleName("imagem_ate_o_fim", named);
  KelElement* loose = KelImage(2, 2, pixels);
  KelElement* gone = KelImage(2, 2, pixels);
  KelDestroy(gone);
  KelElement* button = KelButton("com imagem", nullptr);
  KelSetAttribute(button, "IMAGE", "imagem_ate_o_fim");
  KelElement* dialog = KelDialog(button);
  KelShow(dialog);
  drain();
  KelDestroy(dialog);
  drain();
  ASSERT_EQ(freed, std::vector<KelElement*>{gone});

  KelClose();
  EXPECT_EQ(freed.size(), 3u);
  EXPECT_NE(std::find(freed.begin(), freed.end(), named), freed.end());
  EXPECT_NE(std::find(freed.begin(), freed.end(), loose), freed.end());
  ASSERT_EQ(KelOpen(), 0);
}

TEST_F(KelLoop, NothingShownEndsTheLoopAtTheFirstEmptyPass)
{
  idleCalls = 0;
  KelSetFunction("kel-idle", KelToCallback(countingIdle));
  EXPECT_EQ(kelgtkLoopStep(1), KEL_STEP_CLOSE);
  EXPECT_EQ(KelMainLoop(), 0);
  EXPECT_EQ(KelLoopStep(), KEL_RESULT_CLOSE);
  EXPECT_EQ(idleCalls, 0); // nothing shown: the idle function is not called
}

TEST_F(KelLoop, IdleFunctionOncePerEmptyPass)
{
  KelElement* d = dialog();
  ASSERT_EQ(KelShowAt(d, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  idleCalls = 0;
  idleCloseAt = 0;
  KelSetFunction("kel-idle", KelToCallback(countingIdle));
  // Mapping the dialog queues a burst of events whose number depends on the X server's pace:
  // step until 40 empty passes were seen, with a generous bound.
  int idlePasses = 0;
  for (int i = 0; i < 500 && idlePasses < 40; ++i)
  {
    const int before = idleCalls;
    const int r = kelgtkLoopStep(1);
    if (r == KEL_STEP_IDLE)
    {
      ++idlePasses;
      EXPECT_EQ(idleCalls, before + 1); // one call per empty pass
    }
    else
    {
      EXPECT_EQ(r, KEL_STEP_HANDLED); // an event came first
      EXPECT_EQ(idleCalls, before);
    }
  }
  EXPECT_GE(idlePasses, 40);
  // A background process advances one step per pass, with no event in between.
  drain();
  idleCalls = 0;
  idleCloseAt = 1000;
  EXPECT_EQ(KelMainLoop(), 0);
  EXPECT_EQ(idleCalls, 1000);
  // The close effect of -3 from the idle function hides no dialog.
  EXPECT_TRUE(gtk_widget_get_visible(kelgtkWidget(d)));
  EXPECT_EQ(kelgtkShownCount(), 1);
}

TEST_F(KelLoop, FlushAndLoopStep)
{
  KelElement* d = dialog();
  KelShowAt(d, 0, 0);
  waitMapped(kelgtkWidget(d));
  settle();
  idleCalls = 0;
  idleCloseAt = 3;
  KelSetFunction("kel-idle", KelToCallback(countingIdle));
  EXPECT_EQ(KelFlush(), KEL_STEP_IDLE);
  EXPECT_EQ(idleCalls, 1);
  EXPECT_EQ(KelLoopStep(), KEL_RESULT_DEFAULT);
  EXPECT_EQ(idleCalls, 2);
  EXPECT_EQ(KelLoopStep(), KEL_RESULT_DEFAULT); // the third call closes ...
  EXPECT_EQ(idleCalls, 3);
  EXPECT_EQ(KelLoopStep(), KEL_RESULT_CLOSE); // ... and the next step ends the loop
  EXPECT_EQ(idleCalls, 3);
  KelSetFunction("kel-idle", nullptr);
  EXPECT_EQ(KelFlush(), KEL_STEP_NOTHING); // shown, no idle function, nothing pending
}

TEST_F(KelLoop, LockLoopKeepsTheLoopWithoutDialogs)
{
  KelSetGlobal("LOCKLOOP", "YES");
  EXPECT_EQ(KelLoopStep(), KEL_RESULT_DEFAULT);
  EXPECT_EQ(KelFlush(), KEL_STEP_NOTHING); // a flush ends even while the loop is held
  g_timeout_add(30, closeLoopLater, nullptr);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(KelMainLoop(), 0); // ends only by the close effect
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
  KelSetGlobal("LOCKLOOP", "yes"); // exactly "YES" only
  EXPECT_EQ(KelLoopStep(), KEL_RESULT_CLOSE);
  KelSetGlobal("LOCKLOOP", nullptr);
  EXPECT_EQ(KelMainLoop(), 0);
}

namespace
{

std::atomic<bool> workArrived{false};
int waitingCalls = 0;

int waitingIdle()
{
  ++waitingCalls;
  if (workArrived)
    return KEL_RESULT_CLOSE;
  return KEL_RESULT_WAIT;
}

int otherIdle()
{
  return KEL_RESULT_WAIT;
}

gboolean hideLater(gpointer d)
{
  KelHide(static_cast<KelElement*>(d));
  return G_SOURCE_REMOVE;
}

} // namespace

TEST_F(KelLoop, IdleFunctionWithNothingToDoSleepsUntilWoken)
{
  KelElement* d = dialog();
  KelShowAt(d, 0, 0);
  waitMapped(kelgtkWidget(d));
  settle();
  workArrived = false;
  waitingCalls = 0;
  KelSetFunction("kel-idle", KelToCallback(waitingIdle));
  EXPECT_EQ(KelFlush(), KEL_STEP_IDLE);
  EXPECT_EQ(waitingCalls, 1);
  EXPECT_EQ(KelFlush(), KEL_STEP_NOTHING); // asleep: not called again
  EXPECT_EQ(KelFlush(), KEL_STEP_NOTHING);
  EXPECT_EQ(waitingCalls, 1);
  KelIdleWake();
  drain(); // the wake-up itself may reach the context as an event
  EXPECT_EQ(KelFlush(), KEL_STEP_IDLE);
  EXPECT_EQ(waitingCalls, 2);
  // Another function registered in the slot is called at once.
  KelSetFunction("kel-idle", KelToCallback(otherIdle));
  EXPECT_EQ(KelFlush(), KEL_STEP_IDLE);

  // A wake-up from another thread ends the wait of a blocked loop.
  KelSetFunction("kel-idle", KelToCallback(waitingIdle));
  waitingCalls = 0;
  std::thread worker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    workArrived = true;
    KelIdleWake();
  });
  EXPECT_EQ(KelMainLoop(), 0);
  worker.join();
  EXPECT_GE(waitingCalls, 2);
  EXPECT_LE(waitingCalls, 20); // asleep between the first call and the wake-up
}

TEST_F(KelLoop, CpuUseWhileIdle)
{
  // A dialog is shown and the idle function has nothing to do: the loop sleeps. Reports the
  // share of a core used over one second (a measurement, not a timed assertion).
  KelElement* d = dialog();
  KelShowAt(d, 0, 0);
  waitMapped(kelgtkWidget(d));
  workArrived = false;
  waitingCalls = 0;
  KelSetFunction("kel-idle", KelToCallback(waitingIdle));
  g_timeout_add(1000, hideLater, d);
  const double cpu0 = processCpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(KelMainLoop(), 0); // ends when the dialog is hidden
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = processCpuSeconds() - cpu0;
  const double percent = 100.0 * cpu / wall;
  std::printf("idle loop: %.3f s CPU over %.3f s wall = %.2f %% of a core; %d idle calls\n", cpu, wall, percent,
              waitingCalls);
  RecordProperty("idle_cpu_percent", std::to_string(percent));
  RecordProperty("idle_calls", waitingCalls);
  // The loop slept: one call, then one per event that arrived (the timer's among them). How many
  // events arrive depends on the X server's pace; a loop that spins makes tens of thousands.
  EXPECT_LE(waitingCalls, 500);
}

TEST_F(KelLoop, PositionCodesOnTheScreen)
{
  int sx, sy, sw, sh;
  kelgtkScreenRect(&sx, &sy, &sw, &sh);
  ASSERT_GT(sw, 301);
  KelSetGlobal("CURSORPOS", "200x150");
  drain();
  EXPECT_STREQ(KelGetGlobal("CURSORPOS"), "200x150");
  struct Case
  {
    int x, y, ex, ey;
  };
  const Case cases[] = {
    {KEL_POS_CENTER, KEL_POS_CENTER, (sw - 301) / 2, (sh - 200) / 2},
    {KEL_POS_CURRENT, KEL_POS_CURRENT, (sw - 301) / 2, (sh - 200) / 2},
    {KEL_POS_LEFT, KEL_POS_LEFT, 0, 0},
    {KEL_POS_RIGHT, KEL_POS_RIGHT, sw - 301, sh - 200},
    {KEL_POS_MOUSE, KEL_POS_MOUSE, 200, 150},
    {KEL_POS_CENTER, 100, (sw - 301) / 2, 100},
    {17, KEL_POS_RIGHT, 17, sh - 200},
  };
  for (const Case& c : cases)
  {
    int x = c.x, y = c.y;
    kelgtkPlaceDialog(&x, &y, 301, 200);
    EXPECT_EQ(x, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(y, c.ey) << c.x << "," << c.y;
  }

  // Real dialogs land there.
  KelElement* right = dialog();
  ASSERT_EQ(KelShowAt(right, KEL_POS_RIGHT, KEL_POS_RIGHT), 0);
  KelElement* never = dialog("200x100");
  ASSERT_EQ(KelShow(never), 0); // never mapped: centred
  waitMapped(kelgtkWidget(right));
  waitMapped(kelgtkWidget(never));
  int x, y;
  rootOrigin(kelgtkWidget(right), &x, &y);
  EXPECT_EQ(x, sw - 301);
  EXPECT_EQ(y, sh - 200);
  rootOrigin(kelgtkWidget(never), &x, &y);
  EXPECT_EQ(x, (sw - 200) / 2);
  EXPECT_EQ(y, (sh - 100) / 2);
  EXPECT_EQ(gtk_widget_get_allocated_width(kelgtkWidget(right)), 301);
  EXPECT_EQ(gtk_widget_get_allocated_height(kelgtkWidget(right)), 200);

  // A mapped dialog is shown again where its window is ("X" and "Y" read the window).
  KelHide(never);
  ASSERT_EQ(KelShowAt(never, 40, 30), 0);
  waitMapped(kelgtkWidget(never));
  EXPECT_STREQ(KelGetAttribute(never, "X"), "40");
  EXPECT_STREQ(KelGetAttribute(never, "Y"), "30");
  KelHide(never);
  settle();
  ASSERT_EQ(KelShow(never), 0);
  waitMapped(kelgtkWidget(never));
  rootOrigin(kelgtkWidget(never), &x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
}

namespace
{

int vetoShow(KelElement*, int state)
{
  return state == 0 ? KEL_RESULT_CLOSE : KEL_RESULT_DEFAULT;
}

int mapCalls = 0;
int countMap(KelElement*)
{
  ++mapCalls;
  return KEL_RESULT_DEFAULT;
}

} // namespace

TEST_F(KelLoop, ShowingHidingAndCounting)
{
  KelElement* d = dialog();
  mapCalls = 0;
  KelSetFunction("count_map", countMap);
  KelSetAttribute(d, "MAP_CB", "count_map");
  EXPECT_EQ(KelMap(d), 0);
  EXPECT_EQ(mapCalls, 1);
  EXPECT_EQ(kelGetInheritedAttribute(d, "KELWIN_IS_MAPPING"), nullptr);
  EXPECT_EQ(KelMap(d), 0); // mapped already: only its children
  EXPECT_EQ(mapCalls, 1);
  EXPECT_EQ(kelgtkShownCount(), 0);

  EXPECT_EQ(KelShowAt(d, 10, 10), 0);
  EXPECT_EQ(KelShowAt(d, 20, 10), 0); // shown again while visible: counted once
  EXPECT_EQ(kelgtkShownCount(), 1);
  EXPECT_TRUE(kelgtkShownDialogContains(d));
  EXPECT_EQ(KelHide(d), 0);
  EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(d)));
  EXPECT_EQ(kelgtkShownCount(), 0);
  EXPECT_EQ(KelHide(d), 0); // hidden already: the count stays
  EXPECT_EQ(kelgtkShownCount(), 0);
  EXPECT_TRUE(kelgtkShownDialogContains(d)); // hiding does not take it out of the table

  EXPECT_EQ(KelHide(nullptr), 1);
  EXPECT_EQ(KelShowAt(nullptr, 0, 0), 1);
  EXPECT_EQ(KelShow(nullptr), 1);
  EXPECT_EQ(KelMap(nullptr), 1);
  EXPECT_EQ(KelPopup(nullptr, 0, 0), 1);
  EXPECT_EQ(KelHide(dialog()), 1); // no window

  // "SHOW_CB" returning -3 vetoes the show.
  KelElement* vetoed = dialog();
  KelSetFunction("veto", KelToCallback(vetoShow));
  KelSetAttribute(vetoed, "SHOW_CB", "veto");
  EXPECT_EQ(KelShowAt(vetoed, 0, 0), 1);
  EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(vetoed)));
  EXPECT_EQ(kelgtkShownCount(), 0);
  EXPECT_TRUE(kelgtkShownDialogContains(vetoed));
  EXPECT_EQ(KelPopup(vetoed, 0, 0), 1); // a vetoed popup runs no loop
  EXPECT_EQ(kelgtkModalDepth(), 0);

  // A placement applies to one showing.
  KelElement* big = dialog();
  KelSetAttribute(big, "PLACEMENT", "MAXIMIZED");
  EXPECT_EQ(KelShowAt(big, 0, 0), 0);
  EXPECT_STREQ(KelGetAttribute(big, "PLACEMENT"), "NORMAL");

  // A child appended to a mapped box is mapped at once.
  KelElement* box = d->firstChild;
  ASSERT_NE(box->nativeHandle, nullptr);
  KelElement* added = KelHbox(KelFill(), nullptr);
  KelAppend(box, added);
  EXPECT_EQ(added->nativeHandle, d->nativeHandle);
  EXPECT_EQ(added->firstChild->nativeHandle, d->nativeHandle);
  EXPECT_EQ(kelgtkElementFromWindow(d->nativeHandle), d);

  // Destroying a mapped dialog destroys its window.
  GtkWidget* w = kelgtkWidget(big);
  g_object_add_weak_pointer(G_OBJECT(w), reinterpret_cast<gpointer*>(&w));
  dialogs.pop_back();
  KelDestroy(big);
  EXPECT_EQ(w, nullptr);
  EXPECT_FALSE(kelgtkShownDialogContains(big));
}

namespace
{

struct Script
{
  int step = 0;
  KelElement* a = nullptr;
  KelElement* b = nullptr;
  KelElement* c = nullptr;
  std::vector<std::string> log;
};
Script* script = nullptr;

int nestedPopupsIdle()
{
  Script& s = *script;
  switch (s.step++)
  {
  case 0: // the main loop, with A shown
    EXPECT_EQ(kelgtkModalDepth(), 0);
    s.log.push_back("popup B");
    EXPECT_EQ(KelPopup(s.b, KEL_POS_CENTER, KEL_POS_CENTER), 0);
    s.log.push_back("B returned");
    EXPECT_EQ(kelgtkModalDepth(), 0);
    EXPECT_TRUE(kelgtkDialogEnabled(s.a));
    EXPECT_EQ(kelgtkShownCount(), 1);
    return KEL_RESULT_DEFAULT;
  case 1: // inside B's loop
    EXPECT_EQ(kelgtkModalTop(), s.b);
    EXPECT_FALSE(kelgtkDialogEnabled(s.a));
    EXPECT_TRUE(kelgtkDialogEnabled(s.b));
    EXPECT_EQ(kelgtkShownCount(), 2);
    s.log.push_back("popup C");
    EXPECT_EQ(KelPopup(s.c, 100, 100), 0);
    s.log.push_back("C returned");
    EXPECT_EQ(kelgtkModalDepth(), 1);
    EXPECT_EQ(kelgtkShownCount(), 2);
    return KEL_RESULT_DEFAULT;
  case 2: // inside C's loop
    EXPECT_EQ(kelgtkModalDepth(), 2);
    EXPECT_EQ(kelgtkModalTop(), s.c);
    EXPECT_FALSE(kelgtkDialogEnabled(s.a));
    EXPECT_FALSE(kelgtkDialogEnabled(s.b));
    EXPECT_TRUE(kelgtkDialogEnabled(s.c));
    EXPECT_EQ(kelgtkShownCount(), 3);
    s.log.push_back("close C");
    return KEL_RESULT_CLOSE; // ends C's popup only
  case 3: // back in B's loop
    EXPECT_EQ(kelgtkModalTop(), s.b);
    EXPECT_TRUE(kelgtkDialogEnabled(s.b));
    EXPECT_FALSE(kelgtkDialogEnabled(s.a));
    s.log.push_back("hide B");
    KelHide(s.b); // hiding the popup's dialog ends the innermost popup
    return KEL_RESULT_DEFAULT;
  default: // the main loop again
    s.log.push_back("end");
    return KEL_RESULT_CLOSE;
  }
}

} // namespace

TEST_F(KelLoop, NestedModalPopups)
{
  Script s;
  script = &s;
  s.a = dialog();
  s.b = dialog("200x100");
  s.c = dialog("100x50");
  KelShowAt(s.a, 10, 10);
  KelSetFunction("kel-idle", KelToCallback(nestedPopupsIdle));
  EXPECT_EQ(KelMainLoop(), 0);
  EXPECT_EQ(s.log, (std::vector<std::string>{"popup B", "popup C", "close C", "C returned", "hide B", "B returned",
                                             "end"}));
  EXPECT_EQ(kelgtkModalDepth(), 0);
  EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(s.b)));
  EXPECT_TRUE(kelgtkDialogEnabled(s.a));
  EXPECT_EQ(kelgtkShownCount(), 1); // only A is counted, as before the popups
}

TEST_F(KelLoop, AFullModalStackRefusesThePopup)
{
  std::vector<KelElement*> stacked;
  for (int i = 0; i < KEL_MODAL_STACK_SIZE; ++i)
  {
    stacked.push_back(dialog("50x50"));
    KelMap(stacked.back());
    EXPECT_EQ(kelgtkModalPush(stacked.back()), 0);
  }
  EXPECT_EQ(kelgtkModalDepth(), 15);
  KelElement* sixteenth = dialog("50x50");
  EXPECT_EQ(kelgtkModalPush(sixteenth), 1);
  EXPECT_EQ(kelgtkModalDepth(), 15);
  EXPECT_EQ(kelgtkModalTop(), stacked.back());
  // The refused popup is not shown and runs no loop.
  EXPECT_EQ(KelPopup(sixteenth, 0, 0), 1);
  EXPECT_EQ(sixteenth->nativeHandle, nullptr);
  EXPECT_EQ(kelgtkModalDepth(), 15);
  EXPECT_FALSE(kelgtkDialogEnabled(stacked[13]));
  EXPECT_TRUE(kelgtkDialogEnabled(stacked[14]));
  for (int i = 0; i < KEL_MODAL_STACK_SIZE; ++i)
    kelgtkModalPop();
  EXPECT_EQ(kelgtkModalFlag(), 0);
  kelgtkModalPop(); // empty: nothing
  EXPECT_EQ(kelgtkModalDepth(), 0);
}

namespace
{

int keepOpen(KelElement*)
{
  return KEL_RESULT_IGNORE;
}

} // namespace

TEST_F(KelLoop, CloseBoxOfADialog)
{
  KelElement* d = dialog();
  KelShowAt(d, 0, 0);
  GtkWindow* w = GTK_WINDOW(kelgtkWidget(d));
  waitMapped(GTK_WIDGET(w));
  KelSetFunction("keep", keepOpen);
  KelSetAttribute(d, "CLOSE_CB", "keep");
  gtk_window_close(w);
  drain();
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(w)));
  EXPECT_EQ(kelgtkShownCount(), 1);
  KelSetAttribute(d, "CLOSE_CB", nullptr);
  gtk_window_close(w); // without a callback the dialog is hidden, never destroyed
  drain();
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(w)));
  EXPECT_EQ(kelgtkShownCount(), 0);
  EXPECT_EQ(kelgtkElementFromWindow(w), d);
}

TEST_F(KelLoop, PointerAndModifierGlobals)
{
  KelSetGlobal("CURSORPOS", "512x384");
  drain();
  EXPECT_STREQ(KelGetGlobal("CURSORPOS"), "512x384");
  // Readings follow the pointer, wherever it was moved from.
  gdk_device_warp(kelgtkPointer(), gdk_screen_get_default(), 100, 90);
  EXPECT_STREQ(KelGetGlobal("CURSORPOS"), "100x90");
  EXPECT_STREQ(KelGetGlobal("SHIFTKEY"), "OFF");
  EXPECT_STREQ(KelGetGlobal("CONTROLKEY"), "OFF");

  Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
  XTestFakeKeyEvent(x, shift, True, 0);
  XSync(x, False);
  const gint64 limit = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
  while (std::string(KelGetGlobal("SHIFTKEY")) != "ON" && g_get_monotonic_time() < limit)
  {
    g_usleep(2000);
    drain();
  }
  EXPECT_STREQ(KelGetGlobal("SHIFTKEY"), "ON");
  EXPECT_STREQ(KelGetGlobal("CONTROLKEY"), "OFF");
  XTestFakeKeyEvent(x, shift, False, 0);
  XSync(x, False);
  const gint64 released = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
  while (std::string(KelGetGlobal("SHIFTKEY")) != "OFF" && g_get_monotonic_time() < released)
  {
    g_usleep(2000);
    drain();
  }
  EXPECT_STREQ(KelGetGlobal("SHIFTKEY"), "OFF");
}

TEST_F(KelLoop, KeyEventsWithAltOrControlUseTheUnshiftedKey)
{
  GdkKeymap* km = gdk_keymap_get_for_display(gdk_display_get_default());
  GdkKeymapKey* keys = nullptr;
  gint n = 0;
  ASSERT_TRUE(gdk_keymap_get_entries_for_keyval(km, GDK_KEY_1, &keys, &n));
  GdkEventKey ev = {};
  ev.type = GDK_KEY_PRESS;
  ev.hardware_keycode = static_cast<guint16>(keys[0].keycode);
  ev.group = static_cast<guint8>(keys[0].group);
  g_free(keys);
  ev.keyval = GDK_KEY_exclam;
  ev.state = GDK_SHIFT_MASK;
  EXPECT_EQ(kelgtkTranslateKeyEvent(&ev), 33);
  ev.state = GDK_SHIFT_MASK | GDK_MOD1_MASK;
  EXPECT_EQ(kelgtkTranslateKeyEvent(&ev), 376); // Alt+Shift+1 is Alt+1
  ev.state = GDK_SHIFT_MASK | GDK_CONTROL_MASK;
  EXPECT_EQ(kelgtkTranslateKeyEvent(&ev), 0);
}

namespace
{

struct MenuRun
{
  KelElement* menuElement;
  KelElement* itemElement;
  GtkWidget* item = nullptr;
  int x = -1, y = -1;
  bool activated = false;
};

void itemActivated(GtkMenuItem*, gpointer p)
{
  static_cast<MenuRun*>(p)->activated = true;
}

gboolean chooseItem(gpointer p)
{
  MenuRun* r = static_cast<MenuRun*>(p);
  GtkWidget* menu = kelgtkWidget(r->menuElement);
  r->item = kelgtkWidget(r->itemElement);
  if (!menu || !GTK_IS_MENU(menu) || !r->item)
    return G_SOURCE_REMOVE;
  GdkWindow* w = gtk_widget_get_window(gtk_widget_get_toplevel(menu));
  if (w)
    gdk_window_get_origin(w, &r->x, &r->y);
  g_signal_connect(r->item, "activate", G_CALLBACK(itemActivated), r);
  gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu), r->item, TRUE);
  return G_SOURCE_REMOVE;
}

} // namespace

TEST_F(KelLoop, PopupMenuRunsUntilAnEntryIsChosen)
{
  // A menu popped up before it was mapped gets its popup menu then.
  MenuRun run;
  run.itemElement = KelItem("Abrir", nullptr);
  run.menuElement = KelMenu(run.itemElement, nullptr);
  KelSetGlobal("CURSORPOS", "300x250");
  drain();
  g_timeout_add(50, chooseItem, &run);
  EXPECT_EQ(KelPopup(run.menuElement, KEL_POS_MOUSE, KEL_POS_MOUSE), 0);
  EXPECT_TRUE(run.activated); // the entry's action ran before the popup returned
  EXPECT_EQ(run.x, 300);
  EXPECT_EQ(run.y, 250);
  KelDestroy(run.menuElement);
  EXPECT_EQ(kelgtkElementFromWindow(run.item), nullptr);
}

namespace
{

// A popup menu left open while the idle function has work: the work comes from another thread
// (as a scheduler's task ends), which wakes the loop; the idle function then ends the menu the
// way the case says, from inside the menu's own run.
enum class MenuEnd
{
  Chosen,    // an entry activated
  Dismissed, // the menu deactivated, nothing chosen
  AfterClose // first a close effect (the menu stays), then dismissed
};

struct MenuWork
{
  MenuEnd end = MenuEnd::Chosen;
  MenuRun* run = nullptr;
  std::atomic<bool> arrived{false};
  std::thread worker;
  bool closed = false;           // the close effect was answered
  bool openAtEveryAction = true; // the menu was on the screen whenever the idle function acted
  bool ended = false;
  bool gaveUp = false;
};

MenuWork* menuWork = nullptr;

int menuIdle()
{
  MenuWork* w = menuWork;
  if (!w || w->ended || !w->arrived)
    return KEL_RESULT_WAIT;
  GtkWidget* menu = kelgtkWidget(w->run->menuElement);
  w->openAtEveryAction = w->openAtEveryAction && menu && gtk_widget_get_mapped(menu);
  if (w->end == MenuEnd::AfterClose && !w->closed)
  {
    w->closed = true;
    return KEL_RESULT_CLOSE;
  }
  w->ended = true;
  if (w->end == MenuEnd::Chosen)
    chooseItem(w->run);
  else
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
  return KEL_RESULT_DEFAULT;
}

// Once the menu is on the screen, the work starts on another thread; until then, every 10 ms.
gboolean startWorkWhenShown(gpointer p)
{
  MenuWork* w = static_cast<MenuWork*>(p);
  GtkWidget* menu = kelgtkWidget(w->run->menuElement);
  if (!menu || !gtk_widget_get_mapped(menu))
    return G_SOURCE_CONTINUE;
  w->worker = std::thread([w] {
    w->arrived = true;
    KelIdleWake();
  });
  return G_SOURCE_REMOVE;
}

// A run that never sees the idle function act must still end for the test to report it.
gboolean giveUpOnMenu(gpointer p)
{
  MenuWork* w = static_cast<MenuWork*>(p);
  w->gaveUp = true;
  if (GtkWidget* menu = kelgtkWidget(w->run->menuElement))
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
  return G_SOURCE_REMOVE;
}

} // namespace

// The idle function (the scheduler's tasks, the recovery copy among them) goes on while a popup
// menu is open: asleep until a wake-up from another thread, then called from the menu's run. The
// menu still returns once an entry is chosen or it is dismissed, and a close effect of the idle
// function is left to the loop that popped the menu up, the menu staying open meanwhile.
TEST_F(KelLoop, IdleFunctionRunsWhileAPopupMenuIsOpen)
{
  const struct
  {
    const char* what;
    MenuEnd end;
  } cases[] = {
    {"an entry chosen", MenuEnd::Chosen},
    {"dismissed", MenuEnd::Dismissed},
    {"a close effect, then dismissed", MenuEnd::AfterClose},
  };
  // A window on the screen, as in a program: its loop goes on unless a close effect ends it.
  KelElement* d = dialog();
  KelShowAt(d, 0, 0);
  waitMapped(kelgtkWidget(d));
  KelSetGlobal("CURSORPOS", "200x150");
  drain();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    MenuRun run;
    run.itemElement = KelItem("Abrir", nullptr);
    run.menuElement = KelMenu(run.itemElement, nullptr);
    MenuWork work;
    work.end = c.end;
    work.run = &run;
    menuWork = &work;
    KelSetFunction("kel-idle", KelToCallback(menuIdle));
    g_timeout_add(10, startWorkWhenShown, &work);
    const guint guard = g_timeout_add_seconds(30, giveUpOnMenu, &work);
    EXPECT_EQ(KelPopup(run.menuElement, KEL_POS_MOUSE, KEL_POS_MOUSE), 0);
    if (!work.gaveUp)
      g_source_remove(guard);
    if (work.worker.joinable())
      work.worker.join();
    KelSetFunction("kel-idle", nullptr);
    menuWork = nullptr;
    EXPECT_FALSE(work.gaveUp) << "the idle function never ran while the menu was open";
    EXPECT_TRUE(work.ended);
    EXPECT_TRUE(work.openAtEveryAction);
    EXPECT_EQ(run.activated, c.end == MenuEnd::Chosen);
    // The close effect reaches the caller's loop once the menu has returned, and only then.
    EXPECT_EQ(KelLoopStep(), c.end == MenuEnd::AfterClose ? KEL_RESULT_CLOSE : KEL_RESULT_DEFAULT);
    KelDestroy(run.menuElement);
    drain();
    if (work.gaveUp)
      break; // the others would wait as long for the same fault
  }
}

namespace
{

// A popup menu run from inside a modal popup, while the idle function answers a close effect.
struct MenuInPopup
{
  KelElement* popup = nullptr;
  MenuRun* run = nullptr;
  bool menuShown = false;
  bool closed = false;
  int depthAfterClose = -1; // the modal stack's depth seen once the close effect was answered
  bool menuReturned = false;
};

MenuInPopup* menuInPopup = nullptr;

int closingIdle()
{
  MenuInPopup* s = menuInPopup;
  GtkWidget* menu = s ? kelgtkWidget(s->run->menuElement) : nullptr;
  if (!s || s->menuReturned || !menu || !gtk_widget_get_mapped(menu))
    return KEL_RESULT_DEFAULT;
  if (!s->closed)
  {
    s->closed = true;
    return KEL_RESULT_CLOSE;
  }
  s->depthAfterClose = kelgtkModalDepth();
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
  return KEL_RESULT_DEFAULT;
}

gboolean popMenuWhenShown(gpointer p)
{
  MenuInPopup* s = static_cast<MenuInPopup*>(p);
  GtkWidget* w = kelgtkWidget(s->popup);
  if (!w || !gtk_widget_get_mapped(w))
    return G_SOURCE_CONTINUE;
  s->menuShown = true;
  KelPopup(s->run->menuElement, 50, 50);
  s->menuReturned = true;
  return G_SOURCE_REMOVE;
}

} // namespace

// The idle function's close effect while a popup menu runs inside a modal popup waits for the
// menu: the popup keeps its place on the modal stack (its windows stay disabled behind the menu),
// and ends once the menu has returned.
TEST_F(KelLoop, ACloseEffectDuringAMenuEndsThePopupAfterTheMenu)
{
  MenuRun run;
  run.itemElement = KelItem("Abrir", nullptr);
  run.menuElement = KelMenu(run.itemElement, nullptr);
  MenuInPopup s;
  s.popup = dialog();
  s.run = &run;
  menuInPopup = &s;
  KelSetFunction("kel-idle", KelToCallback(closingIdle));
  g_timeout_add(10, popMenuWhenShown, &s);
  EXPECT_EQ(KelPopup(s.popup, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  KelSetFunction("kel-idle", nullptr);
  menuInPopup = nullptr;
  EXPECT_TRUE(s.menuShown);
  EXPECT_TRUE(s.menuReturned);
  EXPECT_TRUE(s.closed);
  EXPECT_EQ(s.depthAfterClose, 1) << "the close effect popped the popup while its menu was open";
  EXPECT_EQ(kelgtkModalDepth(), 0);
  KelDestroy(run.menuElement);
}

namespace
{

gboolean destroyMenuWhenShown(gpointer p)
{
  MenuRun* r = static_cast<MenuRun*>(p);
  GtkWidget* menu = kelgtkWidget(r->menuElement);
  if (!menu || !gtk_widget_get_mapped(menu))
    return G_SOURCE_CONTINUE;
  // From here on a warning or a critical message ends the test.
  g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
  KelDestroy(r->menuElement);
  r->menuElement = nullptr;
  return G_SOURCE_REMOVE;
}

} // namespace

// A menu destroyed while it is open (its owner went) ends its run, without a warning.
TEST_F(KelLoop, APopupMenuDestroyedWhileOpenReturns)
{
  MenuRun run;
  run.itemElement = KelItem("Abrir", nullptr);
  run.menuElement = KelMenu(run.itemElement, nullptr);
  g_timeout_add(10, destroyMenuWhenShown, &run);
  EXPECT_EQ(KelPopup(run.menuElement, 40, 40), 0);
  g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_FATAL_MASK));
  EXPECT_EQ(run.menuElement, nullptr);
}

namespace
{

// A popup menu whose submenu of tables is filled by its "OPEN_CB" as it opens.
struct TablesSubmenu
{
  static const int kTables = 400;
  KelElement* top = nullptr;
  KelElement* sub = nullptr;
  int opened = 0;           // calls of the submenu's "OPEN_CB"
  bool selected = false;    // the pointer is on the submenu's entry
  std::string entries;      // as GTK shows them, once the submenu is on the screen
  int shownEntries = 0;     // entries mapped
  GdkRectangle window = {}; // the submenu's window
  GdkRectangle screen = {}; // the monitor's area
  gint64 waitingSince = 0;  // the submenu's first time on the screen
  bool done = false;
};

TablesSubmenu* tablesSubmenu = nullptr;

int fillTables(KelElement* sub)
{
  TablesSubmenu* t = tablesSubmenu;
  ++t->opened;
  std::vector<KelElement*> items;
  for (int i = 0; i < TablesSubmenu::kTables; ++i)
    items.push_back(KelItem(("tabela_" + std::to_string(i)).c_str(), nullptr));
  items.push_back(nullptr);
  KelAppendArray(sub->firstChild, items.data());
  return KEL_RESULT_DEFAULT;
}

// Once the menu is up, the pointer on the submenu's entry; once the submenu is up, what it shows
// is read and the menu closed.
gboolean readTablesWhenShown(gpointer p)
{
  TablesSubmenu* t = static_cast<TablesSubmenu*>(p);
  GtkWidget* menu = kelgtkWidget(t->top);
  GtkWidget* item = kelgtkWidget(t->sub);
  if (!menu || !item || !gtk_widget_get_mapped(menu))
    return G_SOURCE_CONTINUE;
  if (!t->selected)
  {
    gtk_menu_shell_select_item(GTK_MENU_SHELL(menu), item);
    t->selected = true;
  }
  GtkWidget* tables = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item));
  if (!tables || !gtk_widget_get_mapped(tables))
    return G_SOURCE_CONTINUE;
  // The window comes up at the empty menu's size; the entries' size follows from the server.
  GdkWindow* w = gtk_widget_get_window(gtk_widget_get_toplevel(tables));
  if (!t->waitingSince)
    t->waitingSince = g_get_monotonic_time();
  if (gdk_window_get_height(w) <= 100 && g_get_monotonic_time() - t->waitingSince < 10 * G_USEC_PER_SEC)
    return G_SOURCE_CONTINUE;
  GList* children = gtk_container_get_children(GTK_CONTAINER(tables));
  for (GList* l = children; l; l = l->next)
  {
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(l->data));
    t->entries += std::string(t->entries.empty() ? "" : "|") +
                  (GTK_IS_LABEL(label) ? gtk_label_get_text(GTK_LABEL(label)) : "?");
    t->shownEntries += gtk_widget_get_mapped(GTK_WIDGET(l->data)) ? 1 : 0;
  }
  g_list_free(children);
  gdk_window_get_origin(w, &t->window.x, &t->window.y);
  t->window.width = gdk_window_get_width(w);
  t->window.height = gdk_window_get_height(w);
  gdk_monitor_get_geometry(gdk_display_get_monitor_at_window(gdk_display_get_default(), w), &t->screen);
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
  t->done = true;
  return G_SOURCE_REMOVE;
}

} // namespace

// A popup's submenu with an entry per object is filled as the user opens it: its "OPEN_CB" runs
// then, and the submenu comes up with every entry, in order, placed on the screen as GTK places
// a menu of that size (scrolled, its window within the monitor), not as the empty menu it was.
TEST_F(KelLoop, APopupSubmenuFilledAsItOpens)
{
  TablesSubmenu t;
  tablesSubmenu = &t;
  t.sub = KelSubmenu("Luts 1D", KelMenu(nullptr));
  t.top = KelMenu(KelItem("Renomear", nullptr), t.sub, nullptr);
  KelSetAttribute(t.sub, "OPEN_CB", "t_fill_tables");
  KelSetFunction("t_fill_tables", KelToCallback(fillTables));
  g_timeout_add(10, readTablesWhenShown, &t);
  EXPECT_EQ(KelPopup(t.top, 60, 40), 0);
  ASSERT_TRUE(t.done);
  EXPECT_EQ(t.opened, 1);
  std::string expected;
  for (int i = 0; i < TablesSubmenu::kTables; ++i)
    expected += (i ? "|tabela_" : "tabela_") + std::to_string(i);
  EXPECT_EQ(t.entries, expected);
  EXPECT_GT(t.shownEntries, 0);
  EXPECT_GT(t.window.height, 100);
  EXPECT_GE(t.window.y, t.screen.y);
  EXPECT_LE(t.window.y + t.window.height, t.screen.y + t.screen.height);
  KelSetFunction("t_fill_tables", nullptr);
  KelDestroy(t.top);
  tablesSubmenu = nullptr;
}
