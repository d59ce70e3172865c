// The fitting of the tabs along the strip, without a display: the cases that matter and a sweep
// of lengths, extents and current tabs, each fitted several times in a row as repaints do.
#include <gtest/gtest.h>

#include "keltabs.h"

#include <string>
#include <vector>

namespace
{

struct Strip
{
  KelTabsData d = {};
  std::vector<KelTabsTab> tabs;

  Strip(int type, const std::vector<int>& bases, int extent, int current)
  {
    d.type = type;
    d.count = static_cast<int>(bases.size());
    for (int b : bases)
      tabs.push_back(KelTabsTab{nullptr, 0, b});
    d.tabs = tabs.data();
    d.current = current;
    const bool side = type == KEL_TABS_LEFT || type == KEL_TABS_RIGHT;
    d.extent = side ? &d.height : &d.width;
    *d.extent = extent;
    kelTabsLengths(&d);
  }

  int room() const
  {
    const bool side = d.type == KEL_TABS_LEFT || d.type == KEL_TABS_RIGHT;
    return *d.extent - (side ? 17 : 51) - 7;
  }

  std::string state() const
  {
    return "F=" + std::to_string(d.firstShown) + " E=" + std::to_string(d.lastShown) + " C=" +
           std::to_string(d.current) + " over=" + std::to_string(d.overflow) + " lead=" +
           std::to_string(d.leadingTab) + "/" + std::to_string(d.leadingLength) + " trail=" +
           std::to_string(d.trailingTab) + "/" + std::to_string(d.trailingLength) + " cut=" +
           std::to_string(d.cut) + " spare=" + std::to_string(d.spare);
  }
};

TEST(KelTabsLengths, TheCurrentTabAndItsNeighboursAreLonger)
{
  struct Case
  {
    int count, current;
    std::vector<int> lengths;
  };
  const Case cases[] = {
    {4, 0, {32, 31, 30, 30}},
    {4, 1, {31, 33, 31, 30}},
    {4, 3, {30, 30, 31, 32}},
    {1, 0, {32}},
  };
  for (const Case& c : cases)
  {
    Strip s(KEL_TABS_TOP, std::vector<int>(static_cast<size_t>(c.count), 30), 1000, c.current);
    std::vector<int> got;
    int total = 0;
    for (const KelTabsTab& t : s.tabs)
    {
      got.push_back(t.length);
      total += t.length;
    }
    EXPECT_EQ(got, c.lengths) << "current " << c.current;
    EXPECT_EQ(s.d.total, total);
  }
}

TEST(KelTabsFit, TheCasesThatMatter)
{
  // Three short tabs on a wide top strip: all shown.
  Strip three(KEL_TABS_TOP, {40, 50, 45}, 400, 2);
  kelTabsFit(&three.d);
  EXPECT_EQ(three.d.firstShown, 0);
  EXPECT_EQ(three.d.lastShown, 2);
  EXPECT_EQ(three.d.overflow, 0);
  EXPECT_EQ(three.d.leadingTab + three.d.trailingTab + three.d.cut, 0);

  // Eleven tabs on a left strip shorter than their total, the current one far down.
  for (int current : {0, 5, 10})
  {
    Strip eleven(KEL_TABS_LEFT, std::vector<int>(11, 19), 150, current);
    kelTabsFit(&eleven.d);
    SCOPED_TRACE(eleven.state());
    EXPECT_EQ(eleven.d.overflow, 1);
    EXPECT_LE(eleven.d.firstShown, current);
    EXPECT_GE(eleven.d.lastShown, current);
    EXPECT_EQ(kelTabsRunLength(&eleven.d), eleven.room()) << "the run reaches the scroll buttons";
    EXPECT_EQ(eleven.d.trailingTab, current < 10 ? 1 : 0);
    EXPECT_EQ(eleven.d.leadingTab, eleven.d.firstShown > 0 ? 1 : 0);
  }

  // A current tab longer than the whole room: it alone, cut to the room.
  for (int type : {KEL_TABS_TOP, KEL_TABS_RIGHT})
  {
    Strip cut(type, {60, 500, 60}, 300, 1);
    kelTabsFit(&cut.d);
    SCOPED_TRACE(cut.state());
    EXPECT_EQ(cut.d.cut, 1);
    EXPECT_EQ(cut.d.firstShown, 1);
    EXPECT_EQ(cut.d.lastShown, 1);
    EXPECT_EQ(cut.d.leadingTab + cut.d.trailingTab, 0);
    EXPECT_EQ(cut.d.spare, cut.room());
  }

  // Overflowing on a top strip with room for two: partial tabs share the spare room.
  Strip some(KEL_TABS_TOP, {60, 60, 60, 60, 60, 60}, 250, 3);
  kelTabsFit(&some.d);
  SCOPED_TRACE(some.state());
  EXPECT_EQ(some.d.overflow, 1);
  EXPECT_LE(some.d.firstShown, 3);
  EXPECT_GE(some.d.lastShown, 3);
  EXPECT_EQ(some.d.leadingTab, 1);
  EXPECT_EQ(some.d.trailingTab, 1);
  EXPECT_EQ(some.d.leadingLength, (some.d.spare + 1) / 2);
  EXPECT_EQ(some.d.leadingLength + some.d.trailingLength, some.d.spare);
  EXPECT_EQ(kelTabsRunLength(&some.d), some.room());
}

TEST(KelTabsFit, WithoutTabsNothingIsShown)
{
  Strip none(KEL_TABS_TOP, {}, 300, 0);
  kelTabsFit(&none.d);
  EXPECT_EQ(none.d.lastShown, none.d.firstShown - 1);
  EXPECT_EQ(none.d.overflow, 0);
  EXPECT_EQ(kelTabsRunLength(&none.d), 0);
}

// Every length, extent and current tab: the fit ends, shows the current tab, and its pieces fit
// in the room before the scroll buttons (or in the strip when nothing overflows). Repeated fits
// start from the run chosen before, as repaints do.
TEST(KelTabsFit, SweepOfLengthsExtentsAndCurrentTabs)
{
  unsigned seed = 12345;
  auto next = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 8) % static_cast<unsigned>(hi - lo + 1));
  };
  for (int type = KEL_TABS_TOP; type <= KEL_TABS_RIGHT; ++type)
  {
    for (int n = 1; n <= 12; ++n)
    {
      for (int round = 0; round < 6; ++round)
      {
        std::vector<int> bases;
        for (int i = 0; i < n; ++i)
          bases.push_back(next(5, round % 2 ? 140 : 40));
        for (int extent = 20; extent <= 520; extent += 25)
        {
          Strip s(type, bases, extent, 0);
          for (int step = 0; step < 3 * n; ++step)
          {
            s.d.current = step < n ? step : next(0, n - 1);
            kelTabsLengths(&s.d);
            for (int again = 0; again < 2; ++again)
            {
              kelTabsFit(&s.d);
              SCOPED_TRACE(s.state() + " extent " + std::to_string(extent) + " n " + std::to_string(n));
              const KelTabsData& d = s.d;
              ASSERT_LE(d.firstShown, d.current);
              ASSERT_GE(d.lastShown, d.current);
              ASSERT_GE(d.firstShown, 0);
              ASSERT_LT(d.lastShown, n);
              ASSERT_GE(d.leadingLength, 0);
              ASSERT_GE(d.trailingLength, 0);
              ASSERT_GE(d.spare, 0);
              ASSERT_TRUE(!d.leadingTab || d.firstShown > 0);
              ASSERT_TRUE(!d.trailingTab || d.lastShown < n - 1);
              if (d.cut)
              {
                ASSERT_EQ(d.firstShown, d.current);
                ASSERT_EQ(d.lastShown, d.current);
                ASSERT_EQ(d.leadingTab + d.trailingTab, 0);
              }
              ASSERT_LE(kelTabsRunLength(&d), d.overflow ? std::max(s.room(), 0) : extent);
            }
          }
        }
      }
    }
  }
}

} // namespace
