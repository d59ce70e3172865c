// The timer: ticks never sooner than the interval, starting and
// stopping by "RUN", the table of 32 running timers, restarts and destruction while running,
// and the close effect of a tick's callback in the main loop and in a modal popup.
#include "KelGuiFixture.h"
#include "KelModalHelpers.h"

#include <chrono>
#include <map>
#include <vector>

using namespace keltest;

namespace
{

std::map<KelElement*, int> ticks;
int closeAfter = 0; // the callback answers -3 at this tick of a timer (0: never)

int onTick(KelElement* e)
{
  const int n = ++ticks[e];
  return closeAfter && n == closeAfter ? KEL_RESULT_CLOSE : KEL_RESULT_DEFAULT;
}

class KelTimers : public KelGuiFixture
{
protected:
  void TearDown() override
  {
    endPendingSteps();
    KelGuiFixture::TearDown();
  }

  void SetUp() override
  {
    KelGuiFixture::SetUp();
    ticks.clear();
    closeAfter = 0;
    KelSetFunction("tick", KelToCallback(onTick));
  }

  KelElement* timer(const char* time = "20")
  {
    KelElement* t = keep(KelTimer());
    KelSetAttribute(t, "TIME", time);
    KelSetAttribute(t, "ACTION_CB", "tick");
    return t;
  }

  // Handles events for the given time, waiting in the main context between them.
  static void runFor(int milliseconds)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
      // A wake-up of its own every 5 ms, so that the wait ends in time.
      const guint wake = g_timeout_add(5, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr);
      g_main_context_iteration(nullptr, TRUE);
      GSource* s = g_main_context_find_source_by_id(nullptr, wake);
      if (s)
        g_source_destroy(s);
    }
  }

  // Handles events until the condition holds; false if it never did (30 s, for a loaded machine).
  template <class C>
  static bool runUntil(C condition)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition() && std::chrono::steady_clock::now() < end)
      runFor(5);
    return condition();
  }
};

} // namespace

TEST_F(KelTimers, TicksAtItsIntervalWhileRunning)
{
  KelElement* t = timer("20");
  EXPECT_EQ(t->slot, -1);
  EXPECT_STREQ(kelGetClassName(t), "timer");
  KelSetAttribute(t, "RUN", "YES");
  EXPECT_EQ(t->slot, 0);
  EXPECT_EQ(kelTimerEntry(0), t);

  // Five ticks come, none sooner than its interval: however late a busy machine runs the loop,
  // the fifth cannot come before 100 ms.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(runUntil([&] { return ticks[t] >= 5; }));
  const double elapsed =
    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(elapsed, 5 * 20 - 1) << ticks[t] << " ticks";

  // "RUN" with anything but exactly "YES" stops it and frees its entry.
  KelSetAttribute(t, "RUN", "yes");
  EXPECT_EQ(t->slot, -1);
  EXPECT_EQ(kelTimerEntry(0), nullptr);
  const int stopped = ticks[t];
  runFor(100);
  EXPECT_EQ(ticks[t], stopped);
}

TEST_F(KelTimers, StartNeedsATimeAndAFreeEntry)
{
  KelElement* none = timer(nullptr);
  KelSetAttribute(none, "RUN", "YES");
  EXPECT_EQ(none->slot, -1);
  KelElement* zero = timer("0");
  KelSetAttribute(zero, "RUN", "YES");
  EXPECT_EQ(zero->slot, -1);
  KelElement* word = timer("soon");
  KelSetAttribute(word, "RUN", "YES");
  EXPECT_EQ(word->slot, -1);

  // 32 running timers fill the table; the 33rd does not start; a stopped one's entry (the
  // lowest free) goes to the next start, and stopping entry 1 leaves entry 0 running.
  std::vector<KelElement*> running;
  for (int i = 0; i < KEL_TIMER_COUNT; ++i)
  {
    running.push_back(timer("1000"));
    KelSetAttribute(running.back(), "RUN", "YES");
    EXPECT_EQ(running.back()->slot, i);
  }
  KelElement* extra = timer("1000");
  KelSetAttribute(extra, "RUN", "YES");
  EXPECT_EQ(extra->slot, -1);
  KelSetAttribute(running[5], "RUN", "NO");
  KelSetAttribute(running[1], "RUN", "NO");
  KelSetAttribute(extra, "RUN", "YES");
  EXPECT_EQ(extra->slot, 1);
  EXPECT_EQ(running[0]->slot, 0);
  EXPECT_EQ(kelTimerEntry(0), running[0]);
}

TEST_F(KelTimers, ANewTimeTakesEffectAtTheNextStart)
{
  KelElement* t = timer("600000");
  KelSetAttribute(t, "RUN", "YES");
  KelSetAttribute(t, "TIME", "10"); // only stored
  runFor(150);
  EXPECT_EQ(ticks[t], 0);
  KelSetAttribute(t, "RUN", "YES"); // a restart: the new time, and still one entry
  EXPECT_EQ(t->slot, 0);
  EXPECT_TRUE(runUntil([&] { return ticks[t] >= 2; }));

  // Started again and again while running, it holds one entry and one source: a stop ends
  // every tick.
  for (int i = 0; i < 5; ++i)
    KelSetAttribute(t, "RUN", "YES");
  EXPECT_EQ(t->slot, 0);
  EXPECT_EQ(kelTimerEntry(1), nullptr);
  KelSetAttribute(t, "RUN", "NO");
  const int stopped = ticks[t];
  runFor(100);
  EXPECT_EQ(ticks[t], stopped);
}

TEST_F(KelTimers, DestroyingARunningTimerStopsItsTicks)
{
  KelElement* t = KelTimer();
  KelSetAttribute(t, "TIME", "5");
  KelSetAttribute(t, "ACTION_CB", "tick");
  KelSetAttribute(t, "RUN", "YES");
  EXPECT_TRUE(runUntil([&] { return ticks[t] > 0; }));
  KelDestroy(t);
  EXPECT_EQ(kelTimerEntry(0), nullptr);
  ticks.clear();
  runFor(60);
  EXPECT_TRUE(ticks.empty()); // no tick reached the destroyed element

  // A callback that destroys its own timer.
  static KelElement* self;
  self = KelTimer();
  KelSetAttribute(self, "TIME", "5");
  KelSetFunction("destroy_me", KelToCallback(+[](KelElement* e) -> int {
                   EXPECT_EQ(e, self);
                   KelDestroy(e);
                   self = nullptr;
                   return KEL_RESULT_DEFAULT;
                 }));
  KelSetAttribute(self, "ACTION_CB", "destroy_me");
  KelSetAttribute(self, "RUN", "YES");
  EXPECT_TRUE(runUntil([] { return self == nullptr; }));
  EXPECT_EQ(kelTimerEntry(0), nullptr);
}

TEST_F(KelTimers, AnUnregisteredCallbackReachesTheDefault)
{
  KelElement* t = timer("5");
  KelSetAttribute(t, "ACTION_CB", "nobody");
  KelSetAttribute(t, "RUN", "YES");
  runFor(40); // nothing to call
  EXPECT_TRUE(ticks.empty());
  KelSetFunction("kel-default", KelToCallback(onTick));
  EXPECT_TRUE(runUntil([&] { return ticks[t] > 0; }));
  KelSetFunction("kel-default", nullptr);
}

TEST_F(KelTimers, MinusThreeEndsTheInnermostLoop)
{
  KelElement* d = keep(KelDialog(KelVbox(KelLabel("Janela"), nullptr)));
  showAndWait(d);

  // In the main loop: the loop ends; the timer keeps running.
  KelElement* t = timer("10");
  closeAfter = 3;
  KelSetAttribute(t, "RUN", "YES");
  EXPECT_EQ(KelMainLoop(), 0);
  EXPECT_EQ(ticks[t], 3);
  EXPECT_EQ(t->slot, 0);
  KelSetAttribute(t, "RUN", "NO");

  // In a modal popup the popup ends and the main loop goes on; the callback of a tick that
  // opened the popup keeps getting its own ticks inside it.
  ticks.clear();
  closeAfter = 0;
  static KelElement* popup;
  static int inner;
  popup = keep(KelDialog(KelVbox(KelLabel("Modal"), nullptr)));
  inner = 0;
  KelSetFunction("opener", KelToCallback(+[](KelElement* e) -> int {
                   const int n = ++ticks[e];
                   if (n == 1)
                   {
                     EXPECT_EQ(KelPopup(popup, KEL_POS_CENTER, KEL_POS_CENTER), 0);
                     inner = ticks[e] - 1; // ticks that arrived inside the popup
                     return KEL_RESULT_CLOSE; // now ends the main loop
                   }
                   return n == 4 ? KEL_RESULT_CLOSE : KEL_RESULT_DEFAULT; // ends the popup
                 }));
  KelElement* opener = timer("10");
  KelSetAttribute(opener, "ACTION_CB", "opener");
  KelSetAttribute(opener, "RUN", "YES");
  EXPECT_EQ(KelMainLoop(), 0);
  EXPECT_EQ(inner, 3);
  EXPECT_EQ(kelgtkModalDepth(), 0);
  EXPECT_EQ(kelgtkShownCount(), 1);
}

TEST_F(KelTimers, CloseStopsEveryTimer)
{
  KelElement* t = KelTimer();
  KelSetAttribute(t, "TIME", "5");
  KelSetAttribute(t, "ACTION_CB", "tick");
  KelSetAttribute(t, "RUN", "YES");
  KelClose();
  EXPECT_EQ(t->slot, -1);
  ticks.clear();
  runFor(40);
  EXPECT_TRUE(ticks.empty());
  // The element outlived the toolkit: its record is all that is left to free.
  kelFreeElementRecord(t);
  ASSERT_EQ(KelOpen(), 0);
}
