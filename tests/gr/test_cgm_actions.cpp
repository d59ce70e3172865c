// The metafile player's element actions on RGB image canvases, read back pixel by pixel: culling,
// the attribute mappings, lines, markers, text, polygons and polygon sets, fills, circles, arcs
// and ellipses, cell arrays in their eight arrangements and the seismic trace plot. The call
// sequence of the trace plot is followed on the recording driver. One picture of every action is
// saved as PNG.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cgm/CgmPattern.h"
#include "CgmPlayFixture.h"

namespace {

constexpr int WHITE = 0xFFFFFF, BLACK = 0x000000, RED = 0xFF0000, BLUE = 0x0000FF;

class ActionTest : public CgmPlayTest {
 protected:
  // Direct colours with the default extent.
  static void direct() { cgmState().colourMode = 1; }
  static void colour(long *attribute, int packed) {
    attribute[0] = (packed >> 16) & 255;
    attribute[1] = (packed >> 8) & 255;
    attribute[2] = packed & 255;
  }
  // Pixels of the canvas that are not white.
  static int inked(GrCanvas *c) { return c->width * c->height - count(c, WHITE); }
  // The colour is found within one pixel of (x, y).
  static bool near(GrCanvas *c, int x, int y, int ink) {
    for (int dy = -1; dy <= 1; dy++)
      for (int dx = -1; dx <= 1; dx++)
        if (at(c, x + dx, y + dy) == ink) return true;
    return false;
  }
  // Rows of column x with the colour, between y0 and y1.
  static int thickness(GrCanvas *c, int x, int y0, int y1, int ink) {
    int n = 0;
    for (int y = y0; y <= y1; y++) n += at(c, x, y) == ink;
    return n;
  }
};

// ---- Culling and attributes ---------------------------------------------------------------------

TEST_F(ActionTest, PrimitivesOutsideTheViewDrawNothingAndLeaveTheAttributes) {
  GrCanvas *c = start(400, 100.0);
  direct();
  CgmPlayerState &s = cgmState();
  colour(s.lineColour, RED);
  colour(s.fillColour, RED);
  colour(s.markerColour, RED);
  s.lineWidth = 5.0;
  s.interiorStyle = 1;
  s.edgeVisibility = 1;
  grSetForeground(0x123456);
  grSetLineWidth(1);
  grSetMarkType(7);
  // Wholly left, right, below and above the visible VDC 0..100.
  const double offsets[][2] = {{-200, 0}, {200, 0}, {0, -200}, {0, 200}};
  for (const auto &o : offsets) {
    const double dx = o[0], dy = o[1];
    const CgmPoint line[2] = {{10 + dx, 10 + dy}, {90 + dx, 90 + dy}};
    const CgmPoint incremental[2] = {{10 + dx, 10 + dy}, {80, 80}};
    const int16_t flags[2] = {1, 3};
    const long cells[3] = {255, 0, 0};
    cgmActionPolyline(2, line);
    cgmActionIncrementalPolyline(2, incremental);
    cgmActionDisjointPolyline(2, line);
    cgmActionPolymarker(2, line);
    cgmActionIncrementalPolymarker(2, incremental);
    cgmActionPolygon(2, line);
    cgmActionIncrementalPolygon(2, incremental);
    cgmActionPolygonSet(1, 2, line, flags);
    cgmActionRectangle(line[0], line[1]);
    cgmActionCircle(CgmPoint{50 + dx, 50 + dy}, 30);
    cgmActionArcCentre(CgmPoint{50 + dx, 50 + dy}, 1, 0, 0, 1, 30);
    cgmActionEllipse(CgmPoint{50 + dx, 50 + dy}, CgmPoint{80 + dx, 50 + dy},
                     CgmPoint{50 + dx, 60 + dy});
    cgmActionCellArray(line[0], line[1], CgmPoint{90 + dx, 10 + dy}, 1, 1, 8, cells);
  }
  EXPECT_EQ(inked(c), 0);
  EXPECT_EQ(grSetForeground(-1), 0x123456);
  EXPECT_EQ(grSetLineWidth(-1), 1);
  EXPECT_EQ(grSetMarkType(-1), 7);
  // A primitive reaching into the view is drawn.
  const CgmPoint across[2] = {{-50, 50}, {50, 50}};
  cgmActionPolyline(2, across);
  EXPECT_EQ(at(c, 100, 200), RED);
}

TEST_F(ActionTest, DefaultPolylineIsOnePixelBlack) {
  GrCanvas *c = start();
  const CgmPoint p[3] = {{50, 100}, {350, 100}, {350, 300}};
  cgmActionPolyline(3, p);
  EXPECT_EQ(runsOf(c, 100, BLACK), "50-350");
  EXPECT_EQ(runsOf(c, 99, BLACK), "");
  EXPECT_EQ(runsOf(c, 200, BLACK), "350-350");
  EXPECT_EQ(grSetLineStyle(-1), 0);
}

TEST_F(ActionTest, LineWidthsByTheirMode) {
  // 2 pixels per VDC unit.
  GrCanvas *c = start(400, 200.0);
  CgmPlayerState &s = cgmState();
  struct Case {
    int mode;
    double width;
    int pixels;
  };
  const Case cases[] = {{1, 0.2, 1}, {1, 2.5, 3}, {1, 1.0, 1}, {1, -4.0, 1},
                        {0, 2.5, 5}, {0, 0.1, 1}, {1, 6.49, 6}};
  double y = 10.0;
  for (const Case &k : cases) {
    s.lineWidthMode = k.mode;
    s.lineWidth = k.width;
    const CgmPoint p[2] = {{20, y}, {180, y}};
    cgmActionPolyline(2, p);
    EXPECT_EQ(grSetLineWidth(-1), k.pixels) << k.width;
    // As thick as the canvas draws a line of that many pixels.
    const int row = static_cast<int>(2 * y);
    grDrawLine(20, row, 60, row);
    EXPECT_EQ(thickness(c, 200, row - 10, row + 10, BLACK), thickness(c, 40, row - 10, row + 10, BLACK))
        << k.width;
    EXPECT_GE(thickness(c, 200, row - 10, row + 10, BLACK), k.pixels) << k.width;
    y += 25.0;
  }
  // The line types map to the canvas's styles; others leave the style.
  const int styles[][2] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {9, 4}, {0, 4}};
  for (const auto &t : styles) {
    cgmSetLineType(t[0]);
    EXPECT_EQ(grSetLineStyle(-1), t[1]) << t[0];
  }
}

TEST_F(ActionTest, MarkersByTypeAndSize) {
  GrCanvas *c = start(400, 200.0);
  CgmPlayerState &s = cgmState();
  // Dot and circle as filled circles, plus, asterisk as the star, cross.
  const int types[][2] = {{1, 2}, {2, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 3}, {0, 3}};
  for (const auto &t : types) {
    cgmSetMarkerType(t[0]);
    EXPECT_EQ(grSetMarkType(-1), t[1]) << t[0];
  }
  struct Case {
    int mode;
    double size;
    int pixels;
  };
  const Case sizes[] = {{1, 20.0, 10}, {1, 1.0, 0}, {1, 7.0, 3}, {0, 10.0, 20}, {1, -6.0, 0}};
  for (const Case &k : sizes) {
    s.markerSizeMode = k.mode;
    cgmSetMarkerSize(k.size);
    EXPECT_EQ(grSetMarkSize(-1), k.pixels) << k.size;
  }
  // A plus of scaled size 20 spans 10 pixels about its centre.
  s.markerType = 2;
  s.markerSizeMode = 1;
  s.markerSize = 20.0;
  const CgmPoint p[2] = {{50, 50}, {150, 150}};
  cgmActionPolymarker(2, p);
  EXPECT_EQ(runsOf(c, 100, BLACK), "95-105");
  EXPECT_EQ(runsOf(c, 300, BLACK), "295-305");
  EXPECT_EQ(thickness(c, 100, 80, 120, BLACK), 11);
  // Incremental markers land on the running sums.
  const CgmPoint q[2] = {{50, 150}, {50, 0}};
  cgmActionIncrementalPolymarker(2, q);
  EXPECT_EQ(runsOf(c, 300, BLACK), "95-105 195-205 295-305");
}

TEST_F(ActionTest, IncrementalPolylinesFollowTheRunningSums) {
  // 10 pixels per VDC unit.
  GrCanvas *c = start(400, 40.0);
  const CgmPoint p[3] = {{10, 10}, {5, 0}, {0, 5}};
  cgmActionIncrementalPolyline(3, p);
  EXPECT_EQ(runsOf(c, 100, BLACK), "100-150");
  EXPECT_EQ(thickness(c, 150, 100, 150, BLACK), 51);
  EXPECT_EQ(at(c, 125, 125), WHITE);
  // Disjoint pairs; the increments run on across pairs, an odd last point is ignored.
  const CgmPoint d[5] = {{1, 30}, {4, 0}, {0, 5}, {3, 0}, {10, 0}};
  EXPECT_EQ(cgmActionIncrementalDisjointPolyline(5, d), 0);
  EXPECT_EQ(runsOf(c, 300, BLACK), "10-50");
  EXPECT_EQ(runsOf(c, 350, BLACK), "50-80");
  EXPECT_EQ(runsOf(c, 320, BLACK), "");
  // Fewer than two points: nothing, and a failure answer.
  EXPECT_EQ(cgmActionDisjointPolyline(1, d), 1);
  EXPECT_EQ(cgmActionIncrementalDisjointPolyline(0, d), 1);
}

TEST_F(ActionTest, TextAlignmentAndCharacterHeight) {
  // 2 pixels per VDC unit on a canvas of 4 pixels per millimetre.
  GrCanvas *c = start(400, 200.0, " -r 4");
  const int cases[][3] = {{1, 4, 7}, {0, 0, 8}, {3, 1, 4}, {2, 5, 1}, {3, 3, 2},
                          {1, 2, 5}, {0, 4, 1}, {3, 5, 6}, {4, 0, 6}, {2, 6, 6}};
  for (const auto &k : cases) {
    cgmActionTextAlignment(k[0], k[1]);
    EXPECT_EQ(grSetTextAlignment(-1), k[2]) << k[0] << " " << k[1];
  }
  // floor(20 / 4 / 0.353 + 0.5) points.
  cgmActionCharacterHeight(10.0);
  int typeface, style, size;
  grGetFont(&typeface, &style, &size);
  EXPECT_EQ(size, 14);
  direct();
  CgmPlayerState &s = cgmState();
  colour(s.textColour, BLUE);
  s.characterHeight = 10.0;
  s.textTypeface = 3;
  cgmActionTextAlignment(1, 4);
  cgmActionText(CgmPoint{20, 100}, 0, "Tarn");
  grGetFont(&typeface, &style, &size);
  EXPECT_EQ(typeface, 3);
  EXPECT_GT(count(c, BLUE), 30);
  // The text starts at its point (south-west alignment) and stays near it.
  for (int y = 0; y < 400; y++) {
    EXPECT_NE(at(c, 38, y), BLUE) << y;
    EXPECT_NE(at(c, 200, y), BLUE) << y;
  }
}

// ---- Polygons and fills -------------------------------------------------------------------------

TEST_F(ActionTest, PolygonsFillByInteriorStyleAndDrawTheirEdges) {
  GrCanvas *c = start(400, 100.0);
  direct();
  CgmPlayerState &s = cgmState();
  colour(s.fillColour, RED);
  colour(s.edgeColour, BLUE);
  const CgmPoint square[4] = {{10, 10}, {40, 10}, {40, 40}, {10, 40}};
  // Hollow and empty polygons draw nothing but their edges.
  s.interiorStyle = 0;
  cgmActionPolygon(4, square);
  EXPECT_EQ(inked(c), 0);
  s.edgeVisibility = 1;
  s.edgeWidth = 3.0;
  cgmActionPolygon(4, square);
  EXPECT_EQ(at(c, 100, 40), BLUE);
  EXPECT_EQ(at(c, 100, 100), WHITE);
  EXPECT_EQ(grSetLineWidth(-1), 3);
  // Solid: filled, then the edge on top.
  s.interiorStyle = 1;
  const CgmPoint right[4] = {{60, 10}, {90, 10}, {90, 40}, {60, 40}};
  cgmActionPolygon(4, right);
  EXPECT_EQ(at(c, 300, 100), RED);
  EXPECT_EQ(at(c, 300, 40), BLUE);
  // An incremental polygon fills in every style, hollow as its outline in the fill colour.
  s.interiorStyle = 0;
  const CgmPoint incremental[4] = {{10, 60}, {30, 0}, {0, 30}, {-30, 0}};
  cgmActionIncrementalPolygon(4, incremental);
  EXPECT_EQ(at(c, 100, 240), RED);
  EXPECT_EQ(at(c, 100, 300), WHITE);
  // A rectangle: the fill mode only, no edges.
  s.interiorStyle = 1;
  cgmActionRectangle(CgmPoint{90, 90}, CgmPoint{60, 60});
  EXPECT_EQ(at(c, 300, 300), RED);
  EXPECT_EQ(at(c, 240, 300), RED);
}

TEST_F(ActionTest, FillModesPatternsAndHatches) {
  GrCanvas *c = start(400, 100.0);
  CgmPlayerState &s = cgmState();
  s.colourTable[2][0] = 255;  // red
  s.colourTable[2][1] = 0;
  s.colourTable[2][2] = 0;
  s.fillColour[0] = 1;
  // A pattern index with no table entry fills solid.
  s.interiorStyle = 2;
  s.patternIndex = 5;
  EXPECT_EQ(cgmFillMode(2), 0);
  cgmActionRectangle(CgmPoint{10, 10}, CgmPoint{40, 40});
  EXPECT_EQ(count(c, BLACK), 121 * 121);
  // A 2 x 2 pattern of red and white cells.
  auto *pattern = new CgmPattern;
  pattern->index = 5;
  pattern->nx = pattern->ny = 2;
  pattern->colours = {2, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0};
  s.patterns = cgmListAppend(cgmListNew(), pattern);
  cgmActionRectangle(CgmPoint{60, 10}, CgmPoint{90, 40});
  int red = 0, white = 0;
  for (int y = 250; y < 350; y++)
    for (int x = 250; x < 350; x++) {
      red += at(c, x, y - 200) == RED;
      white += at(c, x, y - 200) == WHITE;
    }
  EXPECT_EQ(red, 5000);
  EXPECT_EQ(white, 5000);
  // Hatch index 1: horizontal lines with white between.
  s.interiorStyle = 3;
  s.hatchIndex = 1;
  EXPECT_EQ(cgmFillMode(3), 0);
  EXPECT_EQ(grSetInteriorStyle(-1), 1);
  EXPECT_EQ(grSetHatch(-1), 0);
  cgmActionRectangle(CgmPoint{10, 60}, CgmPoint{40, 90});
  EXPECT_GT(thickness(c, 100, 240, 360, BLACK), 5);
  EXPECT_GT(thickness(c, 100, 240, 360, WHITE), 60);
  // Other styles outline.
  EXPECT_EQ(cgmFillMode(0), 2);
  EXPECT_EQ(cgmFillMode(7), 2);
}

TEST_F(ActionTest, PolygonSetsFillWithHolesAndDrawFlaggedEdges) {
  // An outer square closed visibly and an inner one with one visible edge, in absolute and
  // incremental form.
  const CgmPoint absolute[8] = {{10, 10}, {90, 10}, {90, 90}, {10, 90},
                                {30, 30}, {70, 30}, {70, 70}, {30, 70}};
  const CgmPoint incremental[8] = {{10, 10}, {80, 0}, {0, 80}, {-80, 0},
                                   {30, 30}, {40, 0}, {0, 40}, {-40, 0}};
  const int16_t flags[8] = {1, 1, 1, 3, 0, 1, 0, 2};
  for (const int form : {1, 0}) {
    GrCanvas *c = start(400, 100.0);
    direct();
    CgmPlayerState &s = cgmState();
    colour(s.fillColour, RED);
    colour(s.edgeColour, BLUE);
    s.interiorStyle = 1;
    s.edgeVisibility = 1;
    cgmActionPolygonSet(form, 8, form ? absolute : incremental, flags);
    EXPECT_EQ(at(c, 80, 80), RED) << form;
    EXPECT_EQ(at(c, 200, 200), WHITE) << form;  // the hole
    EXPECT_EQ(at(c, 40, 200), BLUE) << form;    // outer edges
    EXPECT_EQ(at(c, 200, 360), BLUE) << form;
    EXPECT_EQ(at(c, 280, 200), BLUE) << form;   // the inner square's one visible edge
    EXPECT_EQ(at(c, 200, 116), RED) << form;    // its invisible edges leave the fill
    EXPECT_EQ(at(c, 116, 200), RED) << form;
    EXPECT_EQ(at(c, 200, 284), RED) << form;
    TearDown();
  }
}

// ---- Circles, arcs and ellipses -----------------------------------------------------------------

TEST_F(ActionTest, CircleIsThirtyTwoChordsAndAShortOne) {
  startRecording(400, 400.0);
  cgmActionCircle(CgmPoint{200, 200}, 100);
  const std::vector<std::string> polygons = logOf("polygon");
  ASSERT_EQ(polygons.size(), 1u);
  // Hollow: the closed outline; 33 points a sixteenth of a half turn apart and the last at
  // 6.2831862, within a pixel of the one before.
  EXPECT_EQ(polygons[0].rfind("A polygon 2 34 300,200 ", 0), 0u) << polygons[0];
  EXPECT_NE(polygons[0].find(" 200,300 "), std::string::npos);
  EXPECT_EQ(polygons[0].substr(polygons[0].size() - 16), " 300,200 300,200");
  TearDown();

  GrCanvas *c = start(400, 400.0);
  direct();
  CgmPlayerState &s = cgmState();
  colour(s.fillColour, RED);
  colour(s.edgeColour, BLUE);
  cgmActionCircle(CgmPoint{100, 100}, 50);
  EXPECT_EQ(at(c, 150, 100), RED);
  EXPECT_EQ(at(c, 100, 100), WHITE);
  s.interiorStyle = 1;
  cgmActionCircle(CgmPoint{300, 100}, 50);
  EXPECT_EQ(at(c, 300, 100), RED);
  // Empty: only the edge, in its own colour.
  s.interiorStyle = 4;
  s.edgeVisibility = 1;
  cgmActionCircle(CgmPoint{200, 300}, 50);
  EXPECT_EQ(at(c, 250, 300), BLUE);
  EXPECT_EQ(at(c, 200, 300), WHITE);
}

TEST_F(ActionTest, ThreePointArcsPassThroughTheirMiddlePoint) {
  struct Case {
    CgmPoint p1, p2, p3;
    int inkX, inkY, blankX, blankY;
  };
  // Centre (0, 0) at pixel (200, 200), radius 1 = 100 pixels.
  const Case cases[] = {
      {{1, 0}, {0, 1}, {-1, 0}, 200, 300, 200, 100},   // counter-clockwise over the top
      {{-1, 0}, {0, 1}, {1, 0}, 200, 300, 200, 100},   // clockwise over the top
      {{1, 0}, {0, -1}, {-1, 0}, 200, 100, 200, 300},  // clockwise under the bottom
      {{0, 1}, {-1, 0}, {0, -1}, 100, 200, 300, 200},
      {{0, -1}, {1, 0}, {0, 1}, 300, 200, 100, 200},
      {{0.7071, 0.7071}, {-1, 0}, {0.7071, -0.7071}, 100, 200, 300, 200},
  };
  for (const Case &k : cases) {
    GrCanvas *c = start(400, 4.0);
    cgmActionVdcExtent(-2, -2, 2, 2);
    cgmActionArc3Point(k.p1, k.p2, k.p3);
    EXPECT_TRUE(near(c, k.inkX, k.inkY, BLACK)) << k.p1.x << "," << k.p1.y;
    EXPECT_FALSE(near(c, k.blankX, k.blankY, BLACK)) << k.p1.x << "," << k.p1.y;
    TearDown();
  }
  // Three points on a line: the polyline through them; the closed form fills nothing.
  GrCanvas *c = start(400, 4.0);
  cgmActionVdcExtent(-2, -2, 2, 2);
  cgmActionArc3Point(CgmPoint{-1, 0}, CgmPoint{0, 0}, CgmPoint{1, 0});
  EXPECT_EQ(runsOf(c, 200, BLACK), "100-300");
  cgmState().interiorStyle = 1;
  cgmActionArc3PointClose(CgmPoint{-1, 1}, CgmPoint{0, 1}, CgmPoint{1, 1}, 0);
  EXPECT_EQ(runsOf(c, 300, BLACK), "");
  EXPECT_EQ(inked(c), 201);
}

TEST_F(ActionTest, ClosedArcsAsPieOrChord) {
  GrCanvas *c = start(400, 4.0);
  cgmActionVdcExtent(-2, -2, 2, 2);
  direct();
  CgmPlayerState &s = cgmState();
  colour(s.fillColour, RED);
  s.interiorStyle = 1;
  // The upper half as a pie and as a chord fill the same half disc; a quarter pie reaches the
  // centre, a quarter chord does not.
  cgmActionArc3PointClose(CgmPoint{1, 0}, CgmPoint{0.7071, 0.7071}, CgmPoint{0, 1}, 0);
  EXPECT_EQ(at(c, 210, 210), RED);
  EXPECT_EQ(at(c, 190, 210), WHITE);
  cgmActionArcCentreClose(CgmPoint{0, 0}, -1, 0, 0, -1, 1, 1);  // chord, lower left quarter
  EXPECT_EQ(at(c, 140, 140), RED);
  EXPECT_EQ(at(c, 190, 190), WHITE);
  // Edges of a pie in the edge colour.
  colour(s.edgeColour, BLUE);
  s.edgeVisibility = 1;
  s.interiorStyle = 4;
  cgmActionArcCentreClose(CgmPoint{0, 0}, 1, -1, 1, -0.001, 1, 0);
  EXPECT_EQ(at(c, 200, 200), BLUE);
}

TEST_F(ActionTest, CentreArcsRunCounterClockwiseFromStartToEnd) {
  struct Case {
    double sx, sy, ex, ey;
    int inkX, inkY, blankX, blankY;
  };
  const Case cases[] = {
      {1, 0, -1, 0, 200, 300, 200, 100},  // the upper half
      {-1, 0, 1, 0, 200, 100, 200, 300},  // the lower half
      {0, -1, 0, 1, 300, 200, 100, 200},  // the end's angle is smaller: the right half
      {0, 1, 0, -1, 100, 200, 300, 200},
  };
  for (const Case &k : cases) {
    GrCanvas *c = start(400, 4.0);
    cgmActionVdcExtent(-2, -2, 2, 2);
    cgmActionArcCentre(CgmPoint{0, 0}, k.sx, k.sy, k.ex, k.ey, 1.0);
    EXPECT_TRUE(near(c, k.inkX, k.inkY, BLACK)) << k.sx << "," << k.sy;
    EXPECT_FALSE(near(c, k.blankX, k.blankY, BLACK)) << k.sx << "," << k.sy;
    TearDown();
  }
}

TEST_F(ActionTest, EllipsesByTheirConjugateDiameters) {
  GrCanvas *c = start(400, 100.0);
  CgmPlayerState &s = cgmState();
  s.interiorStyle = 1;
  // Semi-axes 30 and 10 about (50, 25).
  cgmActionEllipse(CgmPoint{50, 25}, CgmPoint{80, 25}, CgmPoint{50, 35});
  EXPECT_EQ(at(c, 200, 100), BLACK);
  EXPECT_EQ(at(c, 200, 136), BLACK);
  EXPECT_EQ(at(c, 200, 145), WHITE);
  EXPECT_EQ(at(c, 315, 100), BLACK);
  EXPECT_EQ(at(c, 325, 100), WHITE);
  // The same turned a quarter: the long axis upright.
  cgmActionEllipse(CgmPoint{15, 60}, CgmPoint{15, 90}, CgmPoint{5, 60});
  EXPECT_EQ(at(c, 60, 355), BLACK);
  EXPECT_EQ(at(c, 110, 240), WHITE);
  // The upper half as an open arc, and as a pie.
  cgmActionEllipticalArc(CgmPoint{50, 70}, CgmPoint{80, 70}, CgmPoint{50, 80}, 1, 0, -1, 0);
  EXPECT_TRUE(near(c, 200, 320, BLACK));
  EXPECT_FALSE(near(c, 200, 240, BLACK));
  EXPECT_EQ(at(c, 200, 290), WHITE);
  cgmActionEllipticalArcClose(CgmPoint{85, 70}, CgmPoint{95, 70}, CgmPoint{85, 80}, 1, 0, -1, 0,
                              0);
  EXPECT_EQ(at(c, 340, 300), BLACK);
  EXPECT_EQ(at(c, 340, 260), WHITE);
  // Angles: the parametric angle of a direction, and directions of vectors.
  EXPECT_NEAR(cgmEllipseAngle(0.7853981633974483, 2.0, 1.0), 1.1071487177940904, 1e-12);
  EXPECT_NEAR(cgmEllipseAngle(4.0, 1.0, 1.0), 4.0, 1e-12);
  EXPECT_NEAR(cgmEllipseAngle(-4.0, 1.0, 1.0), -4.0, 1e-12);
  EXPECT_EQ(cgmEllipseAngle(1.0, 0.0, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(cgmAngle(CgmPoint{0, 0}, CgmPoint{0, -1}), 6.2831862 - 1.5707963267948966);
  EXPECT_EQ(cgmAngle(CgmPoint{1, 1}, CgmPoint{1, 1 + 1e-10}), 0.0);
  CgmPoint centre;
  EXPECT_EQ(cgmCircumcentre(CgmPoint{3, 0}, CgmPoint{1, 2}, CgmPoint{-1, 0}, &centre), 0);
  EXPECT_DOUBLE_EQ(centre.x, 1.0);
  EXPECT_DOUBLE_EQ(centre.y, 0.0);
  EXPECT_EQ(cgmCircumcentre(CgmPoint{0, 0}, CgmPoint{1, 1}, CgmPoint{2, 2}, &centre), 1);
}

// ---- Cell arrays --------------------------------------------------------------------------------

TEST_F(ActionTest, CellArraysInTheirEightArrangements) {
  // 3 cells a row, 2 rows: the first cell red, the last of the first row green, the last cell
  // blue.
  const long cells[] = {255, 0, 0, 9, 9, 9, 0, 255, 0, 7, 7, 7, 8, 8, 8, 0, 0, 255};
  struct Case {
    CgmPoint p, r, q;
    CgmPoint rowEnd;  // where the first row ends
  };
  // The box 10..30 at 10 pixels per VDC unit.
  const Case cases[] = {
      {{10, 10}, {30, 10}, {30, 30}, {30, 10}}, {{10, 30}, {30, 30}, {30, 10}, {30, 30}},
      {{30, 10}, {10, 10}, {10, 30}, {10, 10}}, {{30, 30}, {10, 30}, {10, 10}, {10, 30}},
      {{10, 10}, {10, 30}, {30, 30}, {10, 30}}, {{10, 30}, {10, 10}, {30, 10}, {10, 10}},
      {{30, 30}, {30, 10}, {10, 10}, {30, 10}}, {{30, 10}, {30, 30}, {10, 30}, {30, 30}},
      // Corners of no arrangement: drawn unrotated into the box of P and Q.
      {{10, 10}, {25, 20}, {30, 30}, {30, 10}},
  };
  auto inward = [](CgmPoint corner) {
    return CgmPoint{corner.x + (corner.x < 20 ? 0.5 : -0.5), corner.y + (corner.y < 20 ? 0.5 : -0.5)};
  };
  for (const Case &k : cases) {
    GrCanvas *c = start(400, 40.0);
    cgmActionCellArray(k.p, k.q, k.r, 3, 2, 8, cells);
    const CgmPoint a = inward(k.p), b = inward(k.rowEnd), d = inward(k.q);
    const std::string where = std::to_string(k.p.x) + "," + std::to_string(k.p.y) + " " +
                              std::to_string(k.r.x) + "," + std::to_string(k.r.y);
    EXPECT_EQ(at(c, cgmMapX(a.x), cgmMapY(a.y)), RED) << where;
    EXPECT_EQ(at(c, cgmMapX(b.x), cgmMapY(b.y)), 0x00FF00) << where;
    EXPECT_EQ(at(c, cgmMapX(d.x), cgmMapY(d.y)), BLUE) << where;
    // The box of P and Q is covered whole, and nothing beyond it.
    EXPECT_EQ(inked(c), 201 * 201) << where;
    TearDown();
  }
}

// ---- Trace plot ---------------------------------------------------------------------------------

// Trace plot parameters: origin (50, 10), samples 10 VDC apart, gain g, traces 10 VDC apart;
// amplitudes as given (sample type 9 has a full scale of 1), limits -25 and 25.
void traceParameters(int mode, double gain = 1.0, double barStart = 0, double barEnd = 0) {
  const CgmPoint points[4] = {{50, 10}, {0, 1}, {gain, 0}, {10, 0}};
  char data[200];
  snprintf(data, sizeof data, "10 1 1 0 25 -25 %d 9 5 %g %g 0 0 0 0", mode, barStart, barEnd);
  cgmActionGdp(-4, 4, points, data);
}

TEST_F(ActionTest, TracePlotModeSevenFillsTwiceThenWiggles) {
  startRecording(400, 100.0);
  traceParameters(7);
  clearLog();
  cgmActionGdp(-5, 0, nullptr, "5 10 -10 30 5");
  std::vector<std::string> modes;
  for (const std::string &p : logOf("polygon")) modes.push_back(p.substr(10, 3));
  // Four lobes on the positive side (inside, down across 0, up past the clip level, back), twice,
  // then the wiggle through six points.
  const std::vector<std::string> expected = {"0 4", "0 3", "0 4", "0 5", "0 4", "0 3",
                                             "0 4", "0 5", "1 6"};
  EXPECT_EQ(modes, expected);
  // The wiggle: the samples, the crossing of the clip level, the last sample. The base line is
  // x = 50 VDC (pixel 200), 4 pixels per VDC unit.
  EXPECT_EQ(logOf("polygon").back(),
            "A polygon 1 6 220,40 240,80 160,120 300,155 300,168 220,200");
  EXPECT_DOUBLE_EQ(cgmTraceCrossing(25, -10, 30, 30, 40), 38.75);
  // Mode 0 draws nothing; the next trace moves one trace spacing to the right.
  traceParameters(0);
  clearLog();
  cgmActionGdp(-5, 0, nullptr, "5 10 -10 30 5");
  EXPECT_TRUE(logOf("polygon").empty());
  traceParameters(1);
  cgmActionGdp(-5, 0, nullptr, "5 10 -10 30 5");
  clearLog();
  cgmActionGdp(-5, 0, nullptr, "5 10 -10 30 5");
  EXPECT_EQ(logOf("polygon").back(),
            "A polygon 1 6 260,40 280,80 200,120 340,155 340,168 260,200");
}

TEST_F(ActionTest, TraceFillsAndBarsOnPixels) {
  struct Case {
    int mode;
    const char *samples;
    int positive, negative;  // colours right and left of the base line at the third sample
  };
  // Samples 5, 10, -10 or +10, 30, 5 at heights 10..50; colour index 2 is red, 999 is outside
  // the table (black).
  const Case cases[] = {
      {2, "5 10 10 30 5", BLACK, WHITE},
      {32, "5 2 10 2 10 2 30 2 5 2", RED, WHITE},
      {64, "5 2 -10 2 -10 2 30 2 5 2", WHITE, RED},
      {32, "5 999 10 999 10 999 30 999 5 999", BLACK, WHITE},
      {0, "5 10 10 30 5", WHITE, WHITE},
  };
  for (const Case &k : cases) {
    GrCanvas *c = start(400, 100.0);
    CgmPlayerState &s = cgmState();
    s.colourTable[2][0] = 255;
    s.colourTable[2][1] = s.colourTable[2][2] = 0;
    traceParameters(k.mode);
    cgmActionGdp(-5, 0, nullptr, k.samples);
    // Third sample at y = 30 VDC (pixel 120); base x = 50 VDC (pixel 200).
    EXPECT_EQ(at(c, 220, 120), k.positive) << k.mode << " " << k.samples;
    EXPECT_EQ(at(c, 180, 120), k.negative) << k.mode << " " << k.samples;
    TearDown();
  }
  // Colour bars from 2 to 8 gain-scaled units right of the base, one per sample.
  GrCanvas *c = start(400, 100.0);
  CgmPlayerState &s = cgmState();
  s.colourTable[2][0] = 255;
  s.colourTable[2][1] = s.colourTable[2][2] = 0;
  traceParameters(8, 1.0, 2, 8);
  cgmActionGdp(-5, 0, nullptr, "0 2 0 999 0 2 0 2 0 2");
  EXPECT_EQ(runsOf(c, 45, RED), "208-232");
  EXPECT_EQ(runsOf(c, 85, BLACK), "208-232");
  EXPECT_EQ(at(c, 220, 235), RED);  // the last bar reaches one spacing past its sample
  EXPECT_EQ(at(c, 220, 245), WHITE);
}

TEST_F(ActionTest, TraceEdgeCases) {
  GrCanvas *c = start(400, 100.0);
  CgmTraceParameters &t = cgmTraceParameters();
  // A gain of 0 makes every amplitude 0: the wiggle runs straight up the base line.
  traceParameters(1, 0.0);
  cgmActionGdp(-5, 0, nullptr, "5 10 -10 30 5");
  EXPECT_EQ(thickness(c, 200, 0, 399, BLACK), 161);
  EXPECT_EQ(inked(c), 161);
  // GDP -4 with fewer than four points changes nothing; other identifiers are ignored.
  traceParameters(7);
  const CgmPoint three[3] = {{0, 0}, {0, 1}, {1, 0}};
  cgmActionGdp(-4, 3, three, "1 1 1 0 25 -25 1 9 77 0 0 0 0 0 0");
  EXPECT_EQ(t.sampleCount, 5);
  EXPECT_EQ(t.plotMode, 7);
  cgmActionGdp(-3, 3, three, "1 1 1 0 25 -25 1 9 77 0 0 0 0 0 0");
  EXPECT_EQ(t.sampleCount, 5);
  // The parameters are read as far as they are numbers.
  const CgmPoint four[4] = {{1, 2}, {0, 3}, {4, 0}, {5, 0}};
  cgmActionGdp(-4, 4, four, "2.5 3 4 0 1e1 -1e1 33 x 12");
  EXPECT_DOUBLE_EQ(t.x0, 1.0);
  EXPECT_DOUBLE_EQ(t.sampleStep, 3.0);
  EXPECT_DOUBLE_EQ(t.gain, 4.0);
  EXPECT_DOUBLE_EQ(t.traceStep, 5.0);
  EXPECT_DOUBLE_EQ(t.sampleSpacing, 2.5);
  EXPECT_DOUBLE_EQ(t.upperLimit, 10.0);
  EXPECT_EQ(t.plotMode, 33);
  EXPECT_EQ(t.sampleCount, 5);
  EXPECT_EQ(t.traceCounter, 0);
  // Missing samples are 0; a huge plot mode ends.
  t.plotMode = 2147483647;
  cgmActionGdp(-5, 0, nullptr, "");
  EXPECT_EQ(t.traceCounter, 1);
}

// ---- Picture elements ---------------------------------------------------------------------------

TEST_F(ActionTest, ClipTransparencyAndBackground) {
  GrCanvas *c = start(400, 100.0);
  cgmActionClipRectangle(50, 50, 0, 0);
  cgmActionClipIndicator(1);
  const CgmPoint across[2] = {{0, 25}, {100, 25}};
  cgmActionPolyline(2, across);
  EXPECT_EQ(runsOf(c, 100, BLACK), "0-200");
  cgmActionClipIndicator(0);
  EXPECT_EQ(grSetClipMode(-1), 0);
  cgmActionTransparency(0);
  EXPECT_EQ(grSetBackOpacity(-1), 0);
  cgmActionTransparency(5);
  EXPECT_EQ(grSetBackOpacity(-1), 1);
  // BACKGROUND COLOUR is scaled by the extent too, whatever the selection mode.
  CgmPlayerState &s = cgmState();
  for (long &m : s.colourExtentMaximum) m = 65535;
  cgmActionBackgroundColour(65535, 65535, 0);
  EXPECT_EQ(grSetBackground(-1), 0xFFFF00);
}

// ---- One picture of everything ------------------------------------------------------------------

TEST_F(ActionTest, PictureOfEveryAction) {
  GrCanvas *c = start(400, 100.0, " -r 4");
  direct();
  CgmPlayerState &s = cgmState();
  s.colourTable[2][0] = 200;
  s.colourTable[2][1] = s.colourTable[2][2] = 40;
  s.colourTable[3][0] = s.colourTable[3][1] = 40;
  s.colourTable[3][2] = 200;
  s.lineWidth = 2.0;
  colour(s.lineColour, 0x204080);
  const CgmPoint line[4] = {{3, 97}, {20, 90}, {30, 97}, {45, 88}};
  cgmActionPolyline(4, line);
  const CgmPoint disjoint[4] = {{50, 97}, {60, 88}, {60, 97}, {50, 88}};
  cgmActionDisjointPolyline(4, disjoint);
  s.markerType = 3;
  s.markerSize = 16.0;
  colour(s.markerColour, 0xA000A0);
  const CgmPoint marks[3] = {{70, 92}, {80, 92}, {90, 92}};
  cgmActionPolymarker(3, marks);
  colour(s.textColour, 0x000000);
  s.characterHeight = 4.0;
  s.textTypeface = 2;
  cgmActionTextAlignment(1, 4);
  cgmActionText(CgmPoint{3, 78}, 0, "Tarn metafile");
  s.interiorStyle = 1;
  s.edgeVisibility = 1;
  colour(s.fillColour, 0x80C080);
  colour(s.edgeColour, 0x006000);
  const CgmPoint polygon[5] = {{55, 70}, {75, 85}, {95, 70}, {85, 60}, {65, 60}};
  cgmActionPolygon(5, polygon);
  const CgmPoint set[8] = {{3, 45}, {25, 45}, {25, 67}, {3, 67}, {9, 51}, {19, 51}, {19, 61}, {9, 61}};
  const int16_t flags[8] = {1, 1, 1, 3, 1, 1, 1, 3};
  colour(s.fillColour, 0xE0A040);
  cgmActionPolygonSet(1, 8, set, flags);
  s.interiorStyle = 3;
  s.hatchIndex = 4;
  colour(s.fillColour, 0x4040C0);
  cgmActionRectangle(CgmPoint{30, 45}, CgmPoint{50, 65});
  s.interiorStyle = 1;
  colour(s.fillColour, 0xC04040);
  cgmActionCircle(CgmPoint{62, 50}, 8);
  cgmActionArc3PointClose(CgmPoint{90, 45}, CgmPoint{80, 55}, CgmPoint{70, 45}, 0);
  cgmActionArc3Point(CgmPoint{75, 40}, CgmPoint{85, 30}, CgmPoint{95, 40});
  cgmActionArcCentre(CgmPoint{12, 30}, 0, 1, 1, 0, 8);
  colour(s.fillColour, 0x40A0A0);
  cgmActionEllipse(CgmPoint{40, 30}, CgmPoint{52, 34}, CgmPoint{38, 36});
  cgmActionEllipticalArcClose(CgmPoint{63, 30}, CgmPoint{70, 30}, CgmPoint{63, 36}, 1, 1, -1, 0,
                              1);
  const long cells[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 255};
  cgmActionCellArray(CgmPoint{3, 3}, CgmPoint{18, 18}, CgmPoint{18, 3}, 3, 2, 8, cells);
  // Traces a fifth of their amplitude, the wiggles in black.
  grSetForeground(0x000000);
  traceParameters(7);
  CgmTraceParameters &t = cgmTraceParameters();
  t.x0 = 30;
  t.y0 = 2;
  t.amplitudeScale = 0.2;
  t.sampleSpacing = 4.0;
  t.traceSpacing = 0.8;
  for (const char *trace : {"5 10 -10 30 5", "-5 20 15 -30 0", "0 -20 25 10 -5"})
    cgmActionGdp(-5, 0, nullptr, trace);
  traceParameters(32 + 8, 1.0, 30, 40);
  t.x0 = 60;
  t.y0 = 2;
  t.amplitudeScale = 0.2;
  t.sampleSpacing = 4.0;
  s.colourMode = 0;
  cgmActionGdp(-5, 0, nullptr, "5 2 10 3 -10 2 30 3 5 2");

  EXPECT_TRUE(savePng(c, cgmTestPath("player_actions.png")));
  // Each primitive left its ink where it was drawn.
  EXPECT_TRUE(near(c, 80, 360, 0x204080));   // polyline
  EXPECT_TRUE(near(c, 220, 370, 0x204080));  // disjoint lines
  EXPECT_TRUE(near(c, 280, 368, 0xA000A0));  // markers
  EXPECT_EQ(at(c, 300, 280), 0x80C080);      // polygon
  EXPECT_EQ(at(c, 20, 200), 0xE0A040);       // polygon set
  EXPECT_EQ(at(c, 56, 224), WHITE);          // its hole
  EXPECT_EQ(at(c, 248, 200), 0xC04040);      // circle
  EXPECT_EQ(at(c, 160, 120), 0x40A0A0);      // ellipse
  EXPECT_EQ(at(c, 20, 20), RED);             // cell array
  EXPECT_GT(count(c, 0x000000), 100);        // text and traces
}

}  // namespace
