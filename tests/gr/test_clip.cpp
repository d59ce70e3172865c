// Clipping by rectangle and polygon, the scan-line polygon fill, and the rasteriser's arcs and
// sectors, read back from RGB image canvases (and the recording driver for call sequences).

#include <climits>
#include <cmath>
#include <set>
#include <utility>

#include "GrFixture.h"
#include "RgbFixture.h"
#include "grsim.h"

using Clip = RgbTest;
using ClipCalls = GrTest;

namespace {

void polygon(int mode, std::initializer_list<std::pair<int, int>> points) {
  grBeginPolygon(mode);
  for (const auto &p : points) grPolygonVertex(p.first, p.second);
  grEndPolygon();
}

constexpr int INK = 0x000000;
constexpr int WHITE = 0xFFFFFF;

}  // namespace

TEST_F(Clip, PointTestsAgainstTheRectangleAndThePolygon) {
  rgb(100, 100);
  grSetClipArea(0, 20, 0, 10);
  EXPECT_EQ(grClipPointRect(0, 0), 1);
  EXPECT_EQ(grClipPointRect(20, 10), 1);
  EXPECT_EQ(grClipPointRect(21, 10), 0);
  EXPECT_EQ(grClipPointRect(5, -1), 0);

  struct Case {
    int x, y, inside;
  };
  // The square: a crossing on the point's own column does not count.
  polygon(3, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  for (const Case &k : {Case{5, 5, 1}, Case{10, 5, 1}, Case{0, 5, 0}, Case{15, 5, 0}, Case{5, 15, 0}}) {
    SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
    EXPECT_EQ(grClipPointPolygon(k.x, k.y), k.inside);
  }
  // An L-shaped outline with an edge along the row of the points tested.
  polygon(3, {{0, 0}, {10, 0}, {10, 5}, {20, 5}, {20, 10}, {0, 10}});
  for (const Case &k : {Case{5, 5, 1}, Case{25, 5, 0}, Case{15, 7, 1}, Case{15, 3, 0}, Case{5, 2, 1}}) {
    SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
    EXPECT_EQ(grClipPointPolygon(k.x, k.y), k.inside);
  }
}

TEST_F(Clip, LinesAndBoxesAgainstTheRectangle) {
  rgb(100, 100);
  grSetClipArea(0, 20, 0, 10);
  struct Line {
    int x1, y1, x2, y2, visible, rx1, ry1, rx2, ry2;
  } lines[] = {
      {-10, 5, 30, 5, 1, 0, 5, 20, 5},      // through both sides
      {5, 5, 5, 50, 1, 5, 10, 5, 5},        // inner first point: back from the edge
      {2, 3, 8, 9, 1, 2, 3, 8, 9},          // wholly inside: unchanged
      {-10, -10, -5, 30, 0, 0, 0, 0, 0},    // left of the rectangle
      {-5, -5, 25, 15, 1, 3, 0, 18, 10},    // in at the bottom, out at the top
      {10, 5, 40, 10, 1, 20, 7, 10, 5},     // out on the right, from the inner point
      {30, 5, 25, 8, 0, 0, 0, 0, 0},        // the second point beyond the first one's side
  };
  for (const Line &k : lines) {
    SCOPED_TRACE(std::to_string(k.x1) + "," + std::to_string(k.y1) + " " + std::to_string(k.x2) + "," +
                 std::to_string(k.y2));
    int x1 = k.x1, y1 = k.y1, x2 = k.x2, y2 = k.y2;
    ASSERT_EQ(grClipLineRect(&x1, &y1, &x2, &y2), k.visible);
    if (!k.visible) continue;
    EXPECT_EQ(x1, k.rx1);
    EXPECT_EQ(y1, k.ry1);
    EXPECT_EQ(x2, k.rx2);
    EXPECT_EQ(y2, k.ry2);
  }

  grSetClipArea(5, 10, 0, 10);
  struct Box {
    int xmin, xmax, ymin, ymax, kept, rxmin, rxmax;
  } boxes[] = {
      {0, 5, 0, 5, 0, 0, 0},    // touches the left side only: dropped
      {0, 6, 0, 5, 1, 5, 6},    // keeps the column 5..6
      {6, 8, 1, 2, 1, 6, 8},    // inside
      {11, 20, 1, 2, 0, 0, 0},  // right of it
  };
  for (const Box &k : boxes) {
    SCOPED_TRACE(k.xmin);
    int xmin = k.xmin, xmax = k.xmax, ymin = k.ymin, ymax = k.ymax;
    ASSERT_EQ(grClipBoxRect(&xmin, &xmax, &ymin, &ymax), k.kept);
    if (!k.kept) continue;
    EXPECT_EQ(xmin, k.rxmin);
    EXPECT_EQ(xmax, k.rxmax);
  }
}

TEST_F(Clip, ScanLineFillCoversEachEdgeFromItsBottomToBelowItsTop) {
  GrCanvas *c = rgb(40, 40);
  grSetForeground(INK);
  polygon(0, {{0, 0}, {10, 0}, {5, 10}});
  EXPECT_EQ(runsOf(c, 0, INK), "0-10");
  EXPECT_EQ(runsOf(c, 9, INK), "5-6");
  EXPECT_EQ(runsOf(c, 10, INK), "");  // the apex: two equal crossings
  // Even-odd: a star drawn as one self-intersecting outline leaves its centre empty.
  GrCanvas *s = rgb(100, 100);
  grSetForeground(INK);
  const double pi = std::acos(-1.0);
  grBeginPolygon(0);
  for (int i = 0; i < 5; i++) {
    const double a = pi / 2 + i * 4 * pi / 5;
    grPolygonVertex(static_cast<int>(std::lround(50 + 40 * std::cos(a))), static_cast<int>(std::lround(50 + 40 * std::sin(a))));
  }
  grEndPolygon();
  EXPECT_EQ(at(s, 50, 50), WHITE);
  EXPECT_EQ(at(s, 50, 85), INK);   // top point
  EXPECT_EQ(at(s, 20, 60), INK);   // left point
  EXPECT_EQ(at(s, 50, 5), WHITE);  // between the two lower points
  // A polygon reaching far above the canvas fills its visible rows at once.
  GrCanvas *tall = rgb(40, 40);
  grSetForeground(INK);
  polygon(0, {{0, 0}, {20, 0}, {20, 2000000000}});
  EXPECT_EQ(runsOf(tall, 0, INK), "0-20");
  EXPECT_EQ(runsOf(tall, 39, INK), "0-20");
  // Crossings beyond the range of columns still bound spans reaching the canvas's edge.
  GrCanvas *wide = rgb(40, 40);
  grSetForeground(INK);
  polygon(0, {{10, 10}, {2147483647, 11}, {2147483647, 29}, {10, 30}});
  polygon(0, {{30, 2}, {-2147483647, 3}, {-2147483647, 7}, {30, 8}});
  EXPECT_EQ(runsOf(wide, 20, INK), "10-39");
  EXPECT_EQ(runsOf(wide, 5, INK), "0-30");
}

TEST_F(Clip, PolygonClippingFillsEveryPieceOfANonConvexClipPolygon) {
  GrCanvas *c = rgb(60, 40);
  grSetForeground(INK);
  // A saw of 20 teeth: a row through it meets more points than the outline has.
  grBeginPolygon(3);
  grPolygonVertex(0, 30);
  grPolygonVertex(0, 0);
  for (int i = 1; i <= 20; i++) grPolygonVertex(2 * i, i % 2 ? 20 : 0);
  grPolygonVertex(40, 30);
  grEndPolygon();
  grSetClipMode(2);
  grFillBox(0, 59, 10, 10);
  grFillBox(0, 59, 25, 25);
  EXPECT_EQ(runsOf(c, 25, INK), "0-40");
  std::string expected = "0-1";
  for (int i = 1; i < 10; i++) expected += " " + std::to_string(4 * i - 1) + "-" + std::to_string(4 * i + 1);
  expected += " 39-40";
  EXPECT_EQ(runsOf(c, 10, INK), expected);
  // The row through the saw's valleys lists every valley twice: more points than the outline.
  grSetForeground(0x00FF00);
  grFillBox(0, 59, 0, 0);
  for (int x = 41; x < 60; x++) EXPECT_EQ(at(c, x, 0), WHITE) << x;
  // Polylines are cut to the same pieces.
  grSetForeground(0xFF0000);
  polygon(1, {{0, 12}, {59, 12}});
  EXPECT_EQ(runsOf(c, 12, 0xFF0000).substr(0, 11), "0-1 3-5 7-9");
  EXPECT_EQ(at(c, 50, 12), WHITE);
}

TEST_F(ClipCalls, TextCutToTheRectangleKeepsWholeCharactersAndTheAlignment) {
  // The recording font is 8 pixels per character and 12 high.
  RecordingSetup s;
  s.leaveOut = {};
  GrCanvas *c = makeActive(s);
  grSetSimulate(GR_SIM_CLIP_RECT);
  grSetClipArea(10, 50, 0, 99);
  grSetClipMode(1);
  grSetTextAlignment(7);
  clearLog();
  grDrawText(0, 20, "abcdefghij");
  // Columns 16..47 hold "cdef", the characters that fit whole; drawn right-aligned at 48.
  EXPECT_EQ(logOf("text"), Lines{"A text 48 20 cdef"});
  EXPECT_EQ(c->textAlignment, 7);
  EXPECT_EQ(c->clipMode, 1);
  clearLog();
  grDrawText(20, 20, "abc");  // inside: drawn unchanged
  grDrawText(20, 95, "abc");  // reaches above the top: not drawn at all
  grDrawText(60, 20, "abc");  // right of it
  EXPECT_EQ(logOf("text"), Lines{"A text 20 20 abc"});
  // A text one pixel wide is wholly in or out.
  clearLog();
  grDrawText(10, 20, "");
  EXPECT_TRUE(logOf("text").empty());
  // Texts placed at the edge of the int range, past it by the moved origin, lie off the
  // rectangle whatever their alignment.
  grSetOrigin(2, 2);
  clearLog();
  for (int a = 0; a < 12; a++) {
    grSetTextAlignment(a);
    for (const auto &p : {std::pair<int, int>{INT_MAX, 20}, {INT_MIN, 20}, {20, INT_MAX}, {20, INT_MIN}})
      grDrawText(p.first, p.second, "abcdefghij");
  }
  EXPECT_TRUE(logOf("text").empty());
}

// ---- Arcs and sectors ------------------------------------------------------------------------

namespace {

std::set<std::pair<int, int>> inked(GrCanvas *c, int ink) {
  std::set<std::pair<int, int>> s;
  for (int y = 0; y < c->height; y++)
    for (int x = 0; x < c->width; x++)
      if (RgbTest::at(c, x, y) == ink) s.insert({x, y});
  return s;
}

}  // namespace

TEST_F(Clip, ArcsKeepThePixelsOfTheirAngularRange) {
  GrCanvas *c = rgb(60, 60);
  grSetForeground(INK);
  grDrawArc(30, 30, 20, 20, 0, 90);
  const auto quarter = inked(c, INK);
  EXPECT_EQ(quarter.count({40, 30}), 0u);  // the ends of the range are left out
  EXPECT_EQ(quarter.count({30, 40}), 0u);
  for (const auto &p : quarter) EXPECT_TRUE(p.first > 30 && p.second > 30) << p.first << "," << p.second;
  EXPECT_GT(quarter.size(), 10u);

  // The whole ellipse is the four quarters and the four axis ends, symmetric, on the outline.
  GrCanvas *e = rgb(60, 60);
  grSetForeground(INK);
  grDrawArc(30, 30, 40, 20, 0, 360);
  const auto whole = inked(e, INK);
  GrCanvas *q = rgb(60, 60);
  grSetForeground(INK);
  for (int a = 0; a < 360; a += 90) grDrawArc(30, 30, 40, 20, a, a + 90);
  auto parts = inked(q, INK);
  for (const auto &p : {std::make_pair(50, 30), std::make_pair(10, 30), std::make_pair(30, 40), std::make_pair(30, 20)}) {
    parts.insert(p);
  }
  EXPECT_EQ(whole, parts);
  for (const auto &p : whole) {
    EXPECT_EQ(whole.count({60 - p.first, p.second}), 1u);
    EXPECT_EQ(whole.count({p.first, 60 - p.second}), 1u);
    const double dx = (p.first - 30) / 20.0, dy = (p.second - 30) / 10.0;
    EXPECT_NEAR(dx * dx + dy * dy, 1.0, 0.25) << p.first << "," << p.second;
  }

  // More than half a turn is taken inverted: the ray pixels are kept.
  GrCanvas *t = rgb(60, 60);
  grSetForeground(INK);
  grDrawArc(30, 30, 20, 20, 0, 270);
  EXPECT_EQ(at(t, 40, 30), INK);
  EXPECT_EQ(at(t, 30, 40), INK);
  EXPECT_EQ(at(t, 37, 23), WHITE);

  // With clipping mode 1 only the pixels inside the clip rectangle.
  GrCanvas *k = rgb(60, 60);
  grSetForeground(INK);
  grSetClipArea(0, 30, 0, 59);
  grSetClipMode(1);
  grDrawArc(30, 30, 20, 20, 0, 360);
  const auto left = inked(k, INK);
  for (const auto &p : left) EXPECT_LE(p.first, 30);
  EXPECT_TRUE(left.count({20, 30}));
}

TEST_F(ClipCalls, DegenerateArcsSetTheirPixelsAsStepped) {
  RecordingSetup s;
  makeActive(s);
  grSetSimulate(GR_SIM_ARC);
  clearLog();
  grDrawArc(10, 10, 3, 1, 0, 360);
  const Lines flat = {"A pixel 11 10 000000", "A pixel 9 10 000000", "A pixel 10 10 000000"};
  EXPECT_EQ(logOf("pixel"), flat);
  clearLog();
  grDrawArc(10, 10, 1, 1, 0, 360);
  const Lines dot = {"A pixel 10 10 000000", "A pixel 10 10 000000", "A pixel 9 10 000000"};
  EXPECT_EQ(logOf("pixel"), dot);
}

TEST_F(Clip, SectorsFillTheRowsOfTheirWedge) {
  GrCanvas *c = rgb(60, 60);
  grSetForeground(INK);
  grFillSector(30, 30, 20, 20, 0, 360);
  const auto disc = inked(c, INK);
  for (int y = 20; y <= 40; y++) {
    SCOPED_TRACE(y);
    const std::string runs = runsOf(c, y, INK);
    EXPECT_EQ(runs.find(' '), std::string::npos);  // one run per row
    EXPECT_FALSE(runs.empty());
  }
  EXPECT_EQ(runsOf(c, 30, INK), "20-40");
  EXPECT_EQ(runsOf(c, 41, INK), "");

  // A quarter is the quadrant of the disc; three quarters leave the lower right one empty.
  GrCanvas *q = rgb(60, 60);
  grSetForeground(INK);
  grFillSector(30, 30, 20, 20, 0, 90);
  for (const auto &p : inked(q, INK)) EXPECT_TRUE(p.first >= 30 && p.second >= 30) << p.first << "," << p.second;
  EXPECT_EQ(at(q, 35, 35), INK);
  EXPECT_EQ(at(q, 31, 39), INK);

  GrCanvas *t = rgb(60, 60);
  grSetForeground(INK);
  grFillSector(30, 30, 20, 20, 0, 270);
  EXPECT_EQ(at(t, 35, 25), WHITE);
  for (const auto &p : {std::make_pair(25, 25), std::make_pair(25, 35), std::make_pair(35, 35)}) {
    EXPECT_EQ(at(t, p.first, p.second), INK);
  }
  for (const auto &p : inked(t, INK)) EXPECT_EQ(disc.count(p), 1u);
  // The rays cross the centre row at the centre: a wedge open to the right fills that row's
  // left half (no gap across the middle).
  GrCanvas *m = rgb(60, 60);
  grSetForeground(INK);
  grFillSector(30, 30, 20, 20, 45, 315);
  EXPECT_EQ(runsOf(m, 30, INK), "20-30");

  // Hatched sectors fill their rows with the interior style; only the top and bottom points are
  // set as pixels.
  GrCanvas *h = rgb(60, 60);
  grSetForeground(INK);
  grSetHatch(1);
  grFillSector(30, 30, 20, 20, 0, 360);
  for (const auto &p : inked(h, INK)) {
    if (p.first == 30 && (p.second == 40 || p.second == 20)) continue;
    EXPECT_EQ(p.first % 8, 3) << p.first;
  }
  EXPECT_EQ(at(h, 35, 30), INK);
}

TEST_F(Clip, SectorsAndArcsCentredAtTheEdgeOfTheIntRangeStayOffTheCanvas) {
  // A centre clamped to the int range's edge puts the ends of the rows and the outline past it;
  // the whole figure lies far off the canvas and shows nothing there.
  const std::pair<int, int> centres[] = {{INT_MIN + 10, 30}, {INT_MAX - 10, 30}, {30, INT_MIN + 10},
                                         {INT_MAX, INT_MAX}};
  for (const auto &centre : centres) {
    SCOPED_TRACE(std::to_string(centre.first) + "," + std::to_string(centre.second));
    GrCanvas *c = rgb(60, 60);
    grSetForeground(INK);
    grFillSector(centre.first, centre.second, 200, 200, 0, 360);
    grFillSector(centre.first, centre.second, 300, 100, 30, 300);
    grDrawArc(centre.first, centre.second, 200, 200, 0, 360);
    EXPECT_EQ(inked(c, INK).size(), 0u);
  }
}
