// The software rasteriser on the recording driver: the calls its marks, outlines, lines,
// polygons and spans make, the attributes it gives back, and the pixels it sets.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "GrFixture.h"
#include "GrSimulationState.h"
#include "grsim.h"

using Rasteriser = GrTest;

namespace {

// A recording canvas whose marks, rectangles, lines, boxes, polygons and arcs are the
// rasteriser's, so that only pixels reach the driver.
RecordingSetup simulated() {
  RecordingSetup s;
  s.leaveOut = {3, 6};
  return s;
}

// Foreground pixels of row y of the picture, as a string of '#' and '.' from column x0 to x1.
std::string rowOf(GrCanvas *c, int y, int x0, int x1, int ink) {
  std::string s;
  for (int x = x0; x <= x1; x++) s += pixelAt(c, x, y) == ink ? '#' : '.';
  return s;
}

}  // namespace

TEST_F(Rasteriser, MarksDrawThroughTheSlotsAndGiveTheirAttributesBack) {
  struct Case {
    int type;
    Lines calls;
  } cases[] = {
      {0, {"A lineStyle 0", "A lineWidth 1", "A line 45 50 55 50", "A line 50 45 50 55", "A lineStyle 2",
           "A lineWidth 3"}},
      {1, {"A lineStyle 0", "A lineWidth 1", "A line 45 45 55 55", "A line 45 55 55 45", "A line 45 50 55 50",
           "A line 50 45 50 55", "A lineStyle 2", "A lineWidth 3"}},
      {2, {"A interiorStyle 0", "A sector 50 50 10 10 0 360", "A interiorStyle 1"}},
      {3, {"A lineStyle 0", "A lineWidth 1", "A line 45 45 55 55", "A line 45 55 55 45", "A lineStyle 2",
           "A lineWidth 3"}},
      {4, {"A interiorStyle 0", "A box 45 55 45 55", "A interiorStyle 1"}},
      {5, {"A interiorStyle 0", "A polygon 0 4 45,50 50,55 55,50 50,45", "A interiorStyle 1"}},
      {6, {"A lineStyle 0", "A lineWidth 1", "A arc 50 50 10 10 0 360", "A lineStyle 2", "A lineWidth 3"}},
      {7, {"A lineStyle 0", "A lineWidth 1", "A rect 45 55 45 55", "A lineStyle 2", "A lineWidth 3"}},
      {8, {"A lineStyle 0", "A lineWidth 1", "A line 45 50 50 55", "A line 50 55 55 50", "A line 55 50 50 45",
           "A line 50 45 45 50", "A lineStyle 2", "A lineWidth 3"}},
      {9, {}},
  };
  RecordingSetup s;
  s.leaveOut = {3};
  GrCanvas *c = makeActive(s);
  grSetLineStyle(2);
  grSetLineWidth(3);
  grSetHatch(0);
  grSetMarkSize(10);
  for (const Case &k : cases) {
    SCOPED_TRACE(k.type);
    grSetMarkType(k.type);
    clearLog();
    grDrawMark(50, 50);
    EXPECT_EQ(callLog(), k.calls);
    EXPECT_EQ(c->lineStyle, 2);
    EXPECT_EQ(c->lineWidth, 3);
    EXPECT_EQ(c->interiorStyle, 1);
  }
}

TEST_F(Rasteriser, RectangleOutlinesAreFourLinesAroundTheBox) {
  RecordingSetup s;
  s.leaveOut = {6};
  makeActive(s);
  grDrawRect(10, 20, 30, 40);
  const Lines expected = {"A line 10 30 10 40", "A line 10 40 20 40", "A line 20 40 20 30",
                          "A line 20 30 10 30"};
  EXPECT_EQ(callLog(), expected);
}

TEST_F(Rasteriser, StyledLinesRotateTheirMaskPerPixelAndRestartAtEachLine) {
  GrCanvas *c = makeActive(simulated());
  grSetSimulate(GR_SIM_LINE);
  grSetForeground(0xFF0000);
  grSetBackground(0x0000FF);
  grSetLineStyle(1);
  grDrawLine(0, 0, 20, 0);
  EXPECT_EQ(rowOf(c, 0, 0, 21, 0xFF0000), "#.....###.....###.....");
  EXPECT_EQ(rowOf(c, 0, 0, 21, 0xFFFFFF), ".#####...#####...#####");  // transparent back
  grSetBackOpacity(0);
  grDrawLine(0, 1, 20, 1);
  EXPECT_EQ(rowOf(c, 1, 0, 21, 0xFF0000), "#.....###.....###.....");
  EXPECT_EQ(rowOf(c, 1, 0, 21, 0x0000FF), ".#####...#####...####.");
  // Each call starts the pattern again; a steep line steps y and follows the same mask.
  grSetLineStyle(2);
  grDrawLine(30, 0, 30, 9);
  grDrawLine(31, 9, 31, 0);
  for (int y = 0; y <= 9; y++) {
    SCOPED_TRACE(y);
    EXPECT_EQ(pixelAt(c, 30, y), y % 4 == 0 ? 0xFF0000 : 0x0000FF);
    EXPECT_EQ(pixelAt(c, 31, y), (9 - y) % 4 == 0 ? 0xFF0000 : 0x0000FF);
  }
  // Bresenham: a shallow line rises one row every other column.
  grSetLineStyle(0);
  grDrawLine(40, 0, 44, 2);
  EXPECT_EQ(rowOf(c, 0, 40, 44, 0xFF0000), "##...");
  EXPECT_EQ(rowOf(c, 1, 40, 44, 0xFF0000), "..##.");
  EXPECT_EQ(rowOf(c, 2, 40, 44, 0xFF0000), "....#");
}

TEST_F(Rasteriser, LinesRunningFarOffTheCanvasKeepTheirPixelsAndPattern) {
  // The pixels every step of the line would set, the mask turning once per step.
  auto stepped = [](int x1, int y1, int x2, int y2, unsigned mask, int width, int height) {
    std::vector<int> picture(static_cast<size_t>(width) * height, 0xFFFFFF);
    auto put = [&](long long x, long long y) {
      if (x >= 0 && y >= 0 && x < width && y < height)
        picture[static_cast<size_t>(y) * width + x] = mask & 1u ? 0xFF0000 : 0x0000FF;
    };
    const long long dx = std::llabs(1LL * x2 - x1), dy = std::llabs(1LL * y2 - y1);
    const int sx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0, sy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    long long x = x1, y = y1;
    put(x, y);
    const bool shallow = dx > dy;
    const long long d = shallow ? dx : dy, m = shallow ? dy : dx;
    long long e = shallow ? dx / 2 : dy / 2 + dy % 2;
    for (long long i = 0; i < d; i++) {
      (shallow ? x : y) += shallow ? sx : sy;
      e += m;
      if (e > d) {
        (shallow ? y : x) += shallow ? sy : sx;
        e -= d;
      }
      mask = ((mask << 1) | (mask >> 15)) & 0xFFFFu;
      put(x, y);
    }
    return picture;
  };
  struct Case {
    int x1, y1, x2, y2, style;
    unsigned mask;
  };
  const Case cases[] = {
      {-3000000, 10, 150, 60, 1, 0x0707},    {100, -2000000, 120, 3000000, 3, 0x0C3F},
      {2500000, 2400000, 10, 5, 4, 0x111F},  {-100, -50, 300, 150, 2, 0x1111},
      {199, 99, -1999999, -777777, 1, 0x0707}, {-5, 40, -2000000, 41, 1, 0x0707},
      // Twice as long as high: the error lands exactly on the long extent every other step.
      {-3000000, -1499990, 3000000, 1500010, 2, 0x1111},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.x1);
    GrCanvas *c = makeActive(simulated());
    grSetSimulate(GR_SIM_LINE);
    grSetForeground(0xFF0000);
    grSetBackground(0x0000FF);
    grSetBackOpacity(0);
    grSetLineStyle(k.style);
    grDrawLine(k.x1, k.y1, k.x2, k.y2);
    const std::vector<int> expected = stepped(k.x1, k.y1, k.x2, k.y2, k.mask, 200, 100);
    int differ = 0;
    for (int y = 0; y < 100; y++)
      for (int x = 0; x < 200; x++) differ += pixelAt(c, x, y) != expected[y * 200 + x];
    EXPECT_EQ(differ, 0);
    TearDown();
  }
  // A line across the whole range of coordinates: the pattern's phase on the canvas is the
  // one of its step count from the far end.
  GrCanvas *c = makeActive(simulated());
  grSetSimulate(GR_SIM_LINE);
  grSetForeground(0xFF0000);
  grSetBackground(0x0000FF);
  grSetBackOpacity(0);
  grSetLineStyle(1);
  grDrawLine(-2000000000, 50, 2000000000, 50);
  for (int x = 0; x < 200; x++) {
    const long long step = 2000000000LL + x;
    const bool ink = (0x0707u >> ((16 - step % 16) % 16)) & 1u;
    EXPECT_EQ(pixelAt(c, x, 50), ink ? 0xFF0000 : 0x0000FF) << x;
  }
}

TEST_F(Rasteriser, WideLinesFillTheirQuadrilateralWhateverTheStyle) {
  GrCanvas *c = makeActive(simulated());
  grSetSimulate(GR_SIM_LINE);
  grSetForeground(0x00FF00);
  grSetLineWidth(3);
  grSetLineStyle(1);
  grSetBackOpacity(0);
  grDrawLine(10, 10, 20, 10);
  for (int y = 7; y <= 14; y++) {
    SCOPED_TRACE(y);
    EXPECT_EQ(rowOf(c, y, 8, 22, 0x00FF00), y >= 9 && y <= 12 ? "..###########.." : "...............");
  }
  EXPECT_EQ(c->lineWidth, 3);
  EXPECT_EQ(c->lineStyle, 1);
  EXPECT_EQ(c->interiorStyle, 0);
  // Equal ends have no direction: the square of the width around the point (through the
  // rasteriser's line slot, as a polyline may hand it).
  grSimLine(50, 50, 50, 50);
  for (int y = 47; y <= 54; y++) {
    SCOPED_TRACE(y);
    EXPECT_EQ(rowOf(c, y, 47, 53, 0x00FF00), y >= 49 && y <= 52 ? "..####." : ".......");
  }
}

TEST_F(Rasteriser, WideLinesAndMarksAtTheEdgeOfTheIntRangeStayOnTheirLine) {
  // Ends that a metafile's mapping clamps to the int range: half the width past such an end,
  // or the extent of a line across the whole range, lies beyond it. The canvas shows the band
  // of the line's width along its centre line, and nothing else.
  struct Case {
    int x1, y1, x2, y2, width;
  };
  const Case cases[] = {
      {INT_MAX, INT_MAX, 0, 0, 4},       {INT_MIN, INT_MIN, 150, 80, 5},
      {-10, 30, INT_MAX, 30, 4},         {40, INT_MIN, 40, INT_MAX, 6},
      {INT_MAX, 62, INT_MIN, 22, 4},     {INT_MIN, 90, INT_MAX - 7, 10, 3},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 8},
      // From an end billions of rows up, the fill starts its edges at the canvas's top row.
      {INT_MAX, 1500000000, 0, 0, 4},    {-2000000000, 2100000000, 180, 5, 6},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(std::to_string(k.x1) + "," + std::to_string(k.y1) + " " + std::to_string(k.x2) + "," +
                 std::to_string(k.y2));
    GrCanvas *c = makeActive(simulated());
    grSetSimulate(GR_SIM_LINE);
    grSetForeground(0x00FF00);
    grSetLineWidth(k.width);
    grSimLine(k.x1, k.y1, k.x2, k.y2);
    const long double ax = k.x1, ay = k.y1, dx = static_cast<long double>(k.x2) - k.x1,
                      dy = static_cast<long double>(k.y2) - k.y1;
    const long double length = std::sqrt(dx * dx + dy * dy);
    int stray = 0, missing = 0, inked = 0;
    for (int y = 0; y < 100; y++)
      for (int x = 0; x < 200; x++) {
        const bool ink = pixelAt(c, x, y) == 0x00FF00;
        inked += ink;
        if (length == 0) {
          stray += ink;
          continue;
        }
        // Distance from the centre line, and position along it from the first end.
        const long double across = std::fabs(dx * (y - ay) - dy * (x - ax)) / length;
        const long double along = (dx * (x - ax) + dy * (y - ay)) / length;
        if (ink && across > k.width / 2.0L + 1.5L) stray++;
        if (!ink && across <= 0.5L && along >= 2 && along <= length - 2) missing++;
      }
    EXPECT_EQ(stray, 0) << inked << " pixels set";
    EXPECT_EQ(missing, 0);
    TearDown();
  }

  // A mark on such a pixel reaches past the range by half its size: its strokes end at the
  // range's edge, far off the canvas.
  RecordingSetup s;
  s.leaveOut = {3};
  makeActive(s);
  grSetLineWidth(3);
  grSetMarkSize(10);
  grSetMarkType(0);
  clearLog();
  grDrawMark(INT_MAX, 50);
  grDrawMark(50, INT_MIN);
  const Lines calls = {"A lineWidth 1",
                       "A line 2147483642 50 2147483647 50",
                       "A line 2147483647 45 2147483647 55",
                       "A lineWidth 3",
                       "A lineWidth 1",
                       "A line 45 -2147483648 55 -2147483648",
                       "A line 50 -2147483648 50 -2147483643",
                       "A lineWidth 3"};
  EXPECT_EQ(callLog(), calls);
}

TEST_F(Rasteriser, FarOutlinesKeepTheirPixelsWhenTheOriginIsMoved) {
  // Outlines whose corners lie near the edge of the int range, on canvases whose origin is
  // moved so that those corners pass it. The canvas shows what the outline covers, as it would
  // with corners a few pixels further: every pixel well inside is set, none well outside. (The
  // fill steps its edges row by row in floats: from a corner 2^31 columns away an edge drifts by
  // up to two pixels on its way to the canvas.)
  struct Case {
    std::vector<std::pair<int, int>> corners;  // caller coordinates
    int originX, originY;
    bool box;  // drawn as a box from the first corner to the third
  };
  const Case cases[] = {
      {{{-10, -10}, {INT_MAX - 1, -10}, {-10, INT_MAX - 1}}, 2, 2, false},  // covers the canvas
      {{{210, 110}, {INT_MIN + 1, 110}, {210, INT_MIN + 1}}, -2, -2, false},
      {{{0, 10}, {INT_MAX, 60}, {0, 90}}, 2, 2, false},                    // crosses it
      {{{150, INT_MIN}, {190, INT_MIN}, {170, INT_MAX}}, 7, -7, false},
      {{{INT_MIN, INT_MAX}, {INT_MAX, INT_MAX}, {120, 20}}, 2, 2, false},
      // Boxes stay within the sides the library takes (under 2^31 pixels).
      {{{10, 10}, {INT_MAX - 1, 10}, {INT_MAX - 1, INT_MAX - 1}, {10, INT_MAX - 1}}, 2, 2, true},
      {{{20, INT_MIN + 50}, {150, INT_MIN + 50}, {150, 20}, {20, 20}}, 3, 4, true},
  };
  for (const int invert : {0, 1}) {
    for (const Case &k : cases) {
      SCOPED_TRACE(std::to_string(k.corners[1].first) + "," + std::to_string(k.corners[1].second) +
                   (invert ? " inverted" : ""));
      RecordingSetup setup = simulated();
      setup.invertY = invert;
      GrCanvas *c = makeActive(setup);
      grSetSimulate(GR_SIM_BOX | GR_SIM_POLYGON_FILL | GR_SIM_LINE);
      grSetForeground(0x00FF00);
      grSetOrigin(k.originX, k.originY);
      if (k.box) {
        grFillBox(k.corners[0].first, k.corners[2].first, k.corners[0].second, k.corners[2].second);
      } else {
        grBeginPolygon(0);
        for (const auto &p : k.corners) grPolygonVertex(p.first, p.second);
        grEndPolygon();
      }
      // Signed distance of a caller point inside the outline from its nearest side (negative
      // outside); the corners are in counter-clockwise or clockwise order alike.
      const size_t n = k.corners.size();
      long double area = 0;
      for (size_t i = 0; i < n; i++) {
        const auto &a = k.corners[i], &b = k.corners[(i + 1) % n];
        area += static_cast<long double>(a.first) * b.second - static_cast<long double>(b.first) * a.second;
      }
      auto inside = [&](long double x, long double y) {
        long double nearest = INFINITY;
        for (size_t i = 0; i < n; i++) {
          const auto &a = k.corners[i], &b = k.corners[(i + 1) % n];
          const long double dx = static_cast<long double>(b.first) - a.first,
                            dy = static_cast<long double>(b.second) - a.second;
          const long double side = (dx * (y - a.second) - dy * (x - a.first)) / std::sqrt(dx * dx + dy * dy);
          nearest = std::min(nearest, area > 0 ? side : -side);
        }
        return nearest;
      };
      const std::vector<int> &picture = pictureOf(c);
      int stray = 0, missing = 0, inked = 0;
      for (int py = 0; py < 100; py++)
        for (int px = 0; px < 200; px++) {
          const bool ink = picture[static_cast<size_t>(py) * 200 + px] == 0x00FF00;
          inked += ink;
          const long double x = px - k.originX, y = (invert ? 99 - py : py) - k.originY;
          const long double d = inside(x, y);
          if (ink && d < -2.5L) stray++;
          if (!ink && d > 2.5L) missing++;
        }
      EXPECT_GT(inked, 0);
      EXPECT_EQ(stray, 0) << inked << " pixels set";
      EXPECT_EQ(missing, 0) << inked << " pixels set";
      TearDown();
    }
  }
}

TEST_F(Rasteriser, BoxesAndPolygonsFillThroughTheLineFunctionAndGiveAttributesBack) {
  RecordingSetup s = simulated();
  makeActive(s);
  grSetLineWidth(4);
  grSetLineStyle(3);
  grSetSimulate(GR_SIM_BOX | GR_SIM_POLYGON_FILL | GR_SIM_POLYLINE);
  clearLog();
  grFillBox(5, 7, 1, 2);
  const Lines box = {"A lineStyle 0", "A lineWidth 1", "A line 5 1 7 1", "A line 5 2 7 2", "A lineStyle 3",
                     "A lineWidth 4"};
  EXPECT_EQ(callLog(), box);

  clearLog();
  grBeginPolygon(0);
  grPolygonVertex(0, 0);
  grPolygonVertex(10, 0);
  grPolygonVertex(5, 10);
  grEndPolygon();
  const Lines fill = logOf("line");
  ASSERT_EQ(fill.size(), 10u);  // rows 9 down to 0; the apex row has two equal crossings
  EXPECT_EQ(fill.front(), "A line 5 9 6 9");
  EXPECT_EQ(fill.back(), "A line 0 0 10 0");
  EXPECT_EQ(callLog().front(), "A lineWidth 1");
  EXPECT_EQ(callLog().back(), "A lineWidth 4");

  // Polylines: open and closed, each segment through the line slot.
  clearLog();
  grBeginPolygon(2);
  grPolygonVertex(0, 0);
  grPolygonVertex(10, 0);
  grPolygonVertex(5, 10);
  grEndPolygon();
  const Lines closed = {"A line 0 0 10 0", "A line 10 0 5 10", "A line 5 10 0 0"};
  EXPECT_EQ(callLog(), closed);
  // A mode the rasteriser does not know draws nothing.
  clearLog();
  int points[8] = {0, 0, 5, 5, 9, 0, 0, 0};
  grSimPolygon(7, points, 3);
  EXPECT_TRUE(callLog().empty());
}

TEST_F(Rasteriser, InteriorStylesFillRowsWithRunsOfEqualColour) {
  GrCanvas *c = makeActive(simulated());
  grSetSimulate(GR_SIM_BOX | GR_SIM_LINE);  // runs drawn as pixels, so the picture shows them
  grSetForeground(0x000000);
  grSetBackground(0xFF00FF);
  grSetBackOpacity(0);

  // Hatch 4 (cross): row 3 of each group of eight is full, the others have column 3 set.
  grSetHatch(4);
  clearLog();
  grFillBox(0, 17, 0, 3);
  EXPECT_EQ(rowOf(c, 3, 0, 18, 0x000000), "##################.");
  EXPECT_EQ(rowOf(c, 0, 0, 18, 0x000000), "...#.......#......." );
  EXPECT_EQ(rowOf(c, 0, 0, 18, 0xFF00FF), "###.#######.######.");
  EXPECT_EQ(c->foreground, 0x000000);

  // A stipple with a transparent back leaves its zero cells untouched; runs of one column are
  // pixels, longer runs go to the driver's line in the foreground.
  const unsigned char cells[4] = {1, 1, 0, 1};
  grSetStipple(4, 1, cells);
  grSetBackOpacity(1);
  grFillBox(20, 27, 4, 4);
  EXPECT_EQ(rowOf(c, 4, 19, 28, 0x000000), ".##.###.#.");
  EXPECT_EQ(pixelAt(c, 22, 4), 0xFFFFFF);
  grSetSimulate(GR_SIM_BOX);
  clearLog();
  grFillBox(20, 27, 5, 5);
  const Lines stipple = {"A line 20 5 21 5", "A line 23 5 25 5", "A pixel 27 5 000000"};
  EXPECT_EQ(callLog(), stipple);

  // A pattern: each run in its own colour, the foreground given back after.
  const int colours[3] = {0x111111, 0x111111, 0x222222};
  grSetPattern(3, 1, colours);
  clearLog();
  grFillBox(30, 35, 6, 6);
  const Lines pattern = {"A foreground 111111", "A line 30 6 31 6", "A pixel 32 6 222222",
                         "A line 33 6 34 6", "A pixel 35 6 222222", "A foreground 000000"};
  EXPECT_EQ(callLog(), pattern);
}

TEST_F(Rasteriser, SpanWritersStayInsideTheirRunAndTheirRows) {
  GrCanvas *c = makeActive(simulated());
  grSetForeground(0x00AA00);
  grSetBackOpacity(1);
  grSimHatchSpan(0, 7, 0, 0xFF);
  EXPECT_EQ(rowOf(c, 0, 0, 9, 0x00AA00), "########..");
  // Negative columns index inside the pattern row; a pattern of zero width fills nothing.
  const int colours[2] = {0xAA0000, 0x0000AA};
  clearLog();
  grSimPatternSpan(-3, -2, 1, 2, colours);
  grSimPatternSpan(0, 5, 1, 0, colours);
  const Lines expected = {"A pixel -3 1 0000AA", "A pixel -2 1 AA0000"};
  EXPECT_EQ(logOf("pixel"), expected);
}

TEST_F(Rasteriser, FilledAreasFollowTheClippingMode) {
  GrCanvas *c = makeActive(simulated());
  grSetSimulate(GR_SIM_BOX | GR_SIM_LINE | GR_SIM_CLIP_RECT);
  grSetForeground(0x123456);
  grSetClipArea(10, 12, 0, 99);
  grSetClipMode(1);
  grFillBox(0, 20, 3, 3);
  EXPECT_EQ(rowOf(c, 3, 8, 14, 0x123456), "..###..");
  EXPECT_EQ(c->clipMode, 1);
}
