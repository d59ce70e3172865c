// The matrix control scrolled through its canvas's scrollbars (the driver's own requests):
// ten lines of 20 pixels in a 95-pixel cell area, the scroll texts, the picture moved by pixel
// copies with only the uncovered lines drawn, the thumb, hidden lines, "ORIGIN", the view
// pulled back from empty room, pages, columns, and scroll texts of any ratio.
#include "KelCtlLeakSuppressions.h"
#include "KelMatrixFixture.h"

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The cells the value callback was asked for, and the application's scroll callbacks heard.
std::vector<std::pair<int, int>>& asked()
{
  static std::vector<std::pair<int, int>> a;
  return a;
}
std::vector<std::pair<int, int>>& scrolled()
{
  static std::vector<std::pair<int, int>> s;
  return s;
}

char* valueOf(KelElement*, int lin, int col)
{
  static char text[32];
  asked().push_back({lin, col});
  std::snprintf(text, sizeof text, "%d.%d", lin, col);
  return text;
}

int appScroll(KelElement*, int lin, int col)
{
  scrolled().push_back({lin, col});
  return KEL_RESULT_DEFAULT;
}

class KelMatrixScrollTest : public KelMatrixFixture
{
protected:
  void SetUp() override
  {
    KelMatrixFixture::SetUp();
    asked().clear();
    scrolled().clear();
    KelSetFunction("value_of", KelToCallback(valueOf));
    KelSetFunction("app_scroll", KelToCallback(appScroll));
  }

  // Ten lines of 20 pixels under a title line that leaves them 95 pixels.
  void tenLines()
  {
    shown({{"NUMLIN", "10"},
           {"NUMCOL", "2"},
           {"VALUE_CB", "value_of"},
           {"HEIGHT0", "8"},
           {"WIDTH0", "20"},
           {"BGCOLOR", "200 200 200"},
           {"RASTERSIZE", "400x200"}});
    KelSetAttribute(matrix, "SCROLL_CB", "app_scroll");
    KelMatrixData* d = data();
    for (int l = 0; l < 10; ++l)
      kelMatrixSetItemSize(d, KEL_MATRIX_LINES, l, 20);
    kelMatrixSetItemSize(d, KEL_MATRIX_LINES, -1, d->height1 + 1 - 95);
    ASSERT_EQ(d->lines.visible, 95);
    ASSERT_EQ(d->lines.total, 200);
    repaint();
  }

  void repaint()
  {
    callFunction("kel_matrix_repaint");
    asked().clear();
  }

  std::string get(const char* name) { return str(KelGetAttribute(matrix, name)); }

  // A request of a scrollbar as the driver makes it (vertical unless told).
  void bar(int request, int thumb = 0, int horizontal = 0) { kelgtkScroll(matrix, horizontal, request, thumb); }

  std::set<int> linesAsked()
  {
    std::set<int> s;
    for (const auto& a : asked())
      if (a.first > 0 && a.second > 0)
        s.insert(a.first);
    return s;
  }

  // The picture a step drew (before the window repaints) equals the one a full redraw gives.
  void expectSameAsRepaint(const char* what)
  {
    const Pixels now = backing();
    KelSetAttribute(matrix, "REDRAW", "ALL");
    const Pixels again = backing();
    ASSERT_EQ(now.px.size(), again.px.size());
    for (int y = 0; y < now.h; ++y)
    {
      for (int x = 0; x < now.w; ++x)
      {
        if (now.at(x, y) != again.at(x, y))
        {
          ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << now.at(x, y) << ", "
                        << again.at(x, y) << " after a full redraw";
          return;
        }
      }
    }
  }
};

TEST_F(KelMatrixScrollTest, FirstViewShowsFiveLinesTheLastCut)
{
  tenLines();
  KelMatrixData* d = data();
  EXPECT_EQ(d->lines.first, 0);
  EXPECT_EQ(d->lines.last, 4);
  EXPECT_EQ(d->lines.lastPart, 15);
  EXPECT_EQ(get("DY"), "0.47500");
  EXPECT_EQ(get("POSY"), "0.00000");
  EXPECT_EQ(get("ORIGIN"), "1:1");
}

TEST_F(KelMatrixScrollTest, OneStepForwardMovesThePictureAndDrawsOnlyTheUncoveredLines)
{
  tenLines();
  KelMatrixData* d = data();
  const int title = d->lines.titleSize;
  pixels("matrix_scroll_before.png");
  const Pixels before = backing();
  asked().clear();
  bar(KEL_SCROLL_LINEDOWN);
  // What the step drew itself, before any repaint of the window.
  EXPECT_EQ(linesAsked(), (std::set<int>{5, 6}));
  const Pixels after = backing();
  EXPECT_EQ(get("ORIGIN"), "2:1");
  EXPECT_EQ(get("POSY"), "0.10000");
  EXPECT_EQ(get("FOCUS_CELL"), "1:1");
  ASSERT_EQ(scrolled().size(), 1u);
  EXPECT_EQ(scrolled()[0], std::make_pair(2, 1));
  // Lines 2 to 4 moved up by 20 pixels unchanged.
  EXPECT_TRUE(after.rowsEqual(before, title, title + 59, 20));
  expectSameAsRepaint("one line forward");
  pixels("matrix_scroll_after.png");
  // And back: the new first line is drawn, the rest moves down.
  asked().clear();
  bar(KEL_SCROLL_LINEUP);
  EXPECT_EQ(linesAsked(), (std::set<int>{1}));
  EXPECT_EQ(get("ORIGIN"), "1:1");
  EXPECT_EQ(get("POSY"), "0.00000");
  expectSameAsRepaint("one line back");
}

TEST_F(KelMatrixScrollTest, TheThumbStartsTheViewAtTheNearestLine)
{
  tenLines();
  const struct
  {
    double position;
    const char* origin;
    bool lastWhole;
  } cases[] = {
    {0.23, "3:1", false}, // 46 is nearer line 3's start (40) than its end
    {0.26, "4:1", false}, // 52 is nearer line 3's end
    {0.50, "6:1", false},
    {0.53, "7:1", true},  // with the visible fraction it reaches the end: line 10 ends the view
    {0.0, "1:1", false},
  };
  KelMatrixData* d = data();
  for (const auto& c : cases)
  {
    bar(KEL_SCROLL_THUMBTRACK, static_cast<int>(c.position * 30000 + 0.5));
    EXPECT_EQ(get("ORIGIN"), c.origin) << c.position;
    EXPECT_EQ(d->lines.last == 9 && d->lines.lastPart == 20, c.lastWhole) << c.position;
  }
  expectSameAsRepaint("thumb");
  pixels("matrix_scroll_thumb.png");
}

TEST_F(KelMatrixScrollTest, HiddenLinesAreSkipped)
{
  tenLines();
  KelMatrixData* d = data();
  kelMatrixSetItemSize(d, KEL_MATRIX_LINES, 2, 0);
  kelMatrixSetItemSize(d, KEL_MATRIX_LINES, 3, 0);
  KelSetAttribute(matrix, "ORIGIN", "5:*");
  EXPECT_EQ(get("ORIGIN"), "5:1");
  bar(KEL_SCROLL_LINEUP);
  EXPECT_EQ(get("ORIGIN"), "2:1");
  bar(KEL_SCROLL_LINEDOWN);
  EXPECT_EQ(get("ORIGIN"), "5:1");
  expectSameAsRepaint("hidden lines");
}

TEST_F(KelMatrixScrollTest, OriginScrollsWithoutTheApplicationCallback)
{
  tenLines();
  const struct
  {
    const char* value;
    const char* origin;
  } cases[] = {
    // Both columns fit: a view starting at column 2 is pulled back to column 1.
    {"3:*", "3:1"}, {"11:*", "3:1"}, {"0:1", "3:1"}, {"*:2", "3:1"}, {"*:3", "3:1"}, {"4:1", "4:1"}, {"x", "4:1"},
    {"9:*", "7:1"}, // room below: pulled back so that line 10 ends the view
  };
  for (const auto& c : cases)
  {
    KelSetAttribute(matrix, "ORIGIN", c.value);
    EXPECT_EQ(get("ORIGIN"), c.origin) << c.value;
  }
  EXPECT_EQ(get("POSY"), "0.60000");
  EXPECT_TRUE(scrolled().empty());
  expectSameAsRepaint("origin");
  pixels("matrix_origin.png");
}

TEST_F(KelMatrixScrollTest, PagesAndPositionsBeyondTheEnds)
{
  tenLines();
  KelMatrixData* d = data();
  const struct
  {
    int request;
    const char* origin;
  } cases[] = {
    {KEL_SCROLL_PAGEDOWN, "5:1"}, {KEL_SCROLL_PAGEDOWN, "7:1"}, {KEL_SCROLL_PAGEDOWN, "7:1"},
    {KEL_SCROLL_PAGEUP, "3:1"},   {KEL_SCROLL_PAGEUP, "1:1"},   {KEL_SCROLL_PAGEUP, "1:1"},
  };
  for (const auto& c : cases)
  {
    bar(c.request);
    EXPECT_EQ(get("ORIGIN"), c.origin) << c.request;
  }
  kelMatrixScrollTo(d, 2.0, KEL_MATRIX_LINES);
  EXPECT_EQ(get("ORIGIN"), "7:1");
  kelMatrixScrollTo(d, -1.0, KEL_MATRIX_LINES);
  EXPECT_EQ(get("ORIGIN"), "1:1");
  expectSameAsRepaint("pages");
}

TEST_F(KelMatrixScrollTest, ColumnsStepBothWays)
{
  shown({{"NUMLIN", "3"}, {"NUMCOL", "8"}, {"0:1", "a"}, {"1:0", "b"}, {"RASTERSIZE", "500x200"}});
  KelSetAttribute(matrix, "SCROLL_CB", "app_scroll");
  const struct
  {
    int request;
    const char* origin;
  } cases[] = {{KEL_SCROLL_LINEDOWN, "1:2"}, {KEL_SCROLL_LINEDOWN, "1:3"}, {KEL_SCROLL_LINEUP, "1:2"}};
  for (const auto& c : cases)
  {
    bar(c.request, 0, 1);
    EXPECT_EQ(get("ORIGIN"), c.origin);
    expectSameAsRepaint(c.origin);
  }
  ASSERT_EQ(scrolled().size(), 3u);
  EXPECT_EQ(scrolled()[2], std::make_pair(1, 2));
  pixels("matrix_columns.png");
}

TEST_F(KelMatrixScrollTest, ScrollTextsOfLargeRatiosAreWrittenWhole)
{
  shown({{"NUMLIN", "1"}, {"NUMCOL", "1"}, {"RASTERSIZE", "1150x100"}});
  KelMatrixData* d = data();
  kelMatrixSetItemSize(d, KEL_MATRIX_COLUMNS, 0, 1);
  ASSERT_GE(d->columns.visible, 1000);
  char expected[64];
  std::snprintf(expected, sizeof expected, "%.5f", static_cast<double>(d->columns.visible));
  EXPECT_EQ(get("DX"), expected);
  EXPECT_GE(get("DX").size(), 10u);
}

} // namespace
