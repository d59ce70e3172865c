// Integer primitives, the world-mode notice and text bounds.

#include "GrFixture.h"

using Primitives = GrTest;

TEST_F(Primitives, EqualEndPointsAndMarksOfSizeOneDrawAPixel) {
  makeActive();
  grSetLineStyle(2);
  grSetLineWidth(5);
  grSetForeground(0xFF0000);
  grSetMarkSize(1);
  clearLog();
  grDrawLine(5, 5, 5, 5);
  grDrawMark(7, 8);
  grSetMarkSize(4);
  grDrawMark(7, 8);
  const Lines expected = {"A pixel 5 5 FF0000", "A pixel 7 8 FF0000", "A markSize 4",
                          "A mark 7 8"};
  EXPECT_EQ(callLog(), expected);
}

TEST_F(Primitives, PixelsTakeTheirColourInTheDriver) {
  GrCanvas *c = makeActive();
  grSetForeground(0x00FF00);
  grDrawLine(5, 5, 5, 5);
  grDrawPixel(6, 5, 0x0000FF);
  EXPECT_EQ(pixelAt(c, 5, 5), 0x00FF00);
  EXPECT_EQ(pixelAt(c, 6, 5), 0x0000FF);
}

TEST_F(Primitives, PolygonsByModeAndSize) {
  GrCanvas *c = makeActive();
  grBeginPolygon(1);
  grPolygonVertex(0, 0);
  grPolygonVertex(5, 5);
  grEndPolygon();
  grBeginPolygon(2);
  grPolygonVertex(0, 0);
  grPolygonVertex(5, 5);
  grEndPolygon();
  grBeginPolygon(0);
  grPolygonVertex(0, 0);
  grPolygonVertex(5, 0);
  grEndPolygon();
  EXPECT_EQ(callLog(), Lines{"A polygon 1 2 0,0 5,5"});

  // A filled polygon with hollow interior is drawn as its closed outline.
  clearLog();
  grSetInteriorStyle(4);
  grBeginPolygon(0);
  grPolygonVertex(0, 0);
  grPolygonVertex(5, 0);
  grPolygonVertex(5, 5);
  grEndPolygon();
  EXPECT_EQ(callLog(), Lines{"A polygon 2 3 0,0 5,0 5,5"});

  // 101 vertices grow the buffer once and are drawn whole; the driver may close the polygon in
  // the buffer (the recording driver writes the point after the last one).
  grSetInteriorStyle(0);
  clearLog();
  grBeginPolygon(0);
  for (int i = 0; i < 101; i++) grPolygonVertex(i, 3 * i);
  grEndPolygon();
  ASSERT_EQ(callLog().size(), 1u);
  EXPECT_EQ(callLog()[0].substr(0, 18), "A polygon 0 101 0,");
  EXPECT_NE(callLog()[0].find(" 100,300"), std::string::npos);
  EXPECT_GE(c->polygonCapacity, 102);
}

TEST_F(Primitives, RectanglesAndBoxes) {
  RecordingSetup s;
  s.invertY = 1;
  makeActive(s);
  grDrawRect(10, 20, 10, 20);
  grFillBox(20, 10, 30, 40);               // limits kept as given, y inverted and exchanged
  grFillBox(0, -2147483647 - 1, 0, 1);     // refused
  grSetInteriorStyle(4);
  grFillBox(1, 2, 3, 4);                   // hollow: the outline
  const Lines expected = {"A rect 10 20 79 89", "A box 20 10 59 69", "A rect 1 2 95 96"};
  EXPECT_EQ(callLog(), expected);
}

TEST_F(Primitives, ArcsAndSectorsNormaliseTheirAngles) {
  RecordingSetup s;
  s.invertY = 1;
  makeActive(s);
  grFillSector(50, 50, 20, 10, 350, 10);
  grDrawArc(50, 50, 20, 10, 90, 90);
  grDrawArc(50, 50, 0, 10, 0, 90);
  grDrawArc(50, 50, 20, 10, -90, 0);
  grDrawArc(50, 50, 20, 10, 0, 360);
  grDrawArc(50, 50, 20, 10, 720, 30);
  grSetInteriorStyle(4);
  grFillSector(50, 50, 20, 10, 0, 90);
  const Lines expected = {"A sector 50 49 20 10 350 370", "A arc 50 49 20 10 -90 0",
                          "A arc 50 49 20 10 0 360", "A arc 50 49 20 10 0 30",
                          "A arc 50 49 20 10 0 90"};
  EXPECT_EQ(callLog(), expected);
}

TEST_F(Primitives, TextAndScroll) {
  RecordingSetup s;
  s.invertY = 1;
  makeActive(s);
  grDrawText(1, 2, "");
  grDrawText(1, 2, nullptr);
  grDrawText(1, 2, "olá");
  grScrollArea(0, 10, 0, 10, 0, 0);
  grScrollArea(0, 10, 0, 10, 3, 4);
  grScrollImage(0, 10, 20, 30, -3, -4);
  const Lines expected = {"A text 1 97 olá", "A scroll 0 10 89 99 3 -4",
                          "A scroll 0 10 69 79 -3 4"};
  EXPECT_EQ(callLog(), expected);
}

TEST_F(Primitives, WorldModeNoticeIsGivenOnlyWhenTheKindChanges) {
  RecordingSetup s;
  s.leaveOut = {53};
  makeActive(s);
  grDrawLine(0, 0, 1, 1);
  grDrawWorldLine(0, 0, 1, 1);
  grDrawWorldLine(0, 0, 2, 2);
  grDrawLine(0, 0, 1, 1);
  grDrawPixel(3, 3, 0);
  const Lines expected = {"A line 0 0 1 1",      "A worldModeNotice 1", "A worldLine 0 0 1 1",
                          "A worldLine 0 0 2 2", "A worldModeNotice 0", "A line 0 0 1 1",
                          "A pixel 3 3 000000"};
  EXPECT_EQ(callLog(), expected);
}

TEST_F(Primitives, TextBoundsByAlignmentAndOrientation) {
  // The recording font: 8 pixels per character, height 12, ascent 9 (d0 = 3).
  makeActive();
  struct Case {
    int alignment;
    double orientation;
    int xmin, xmax, ymin, ymax;
  } cases[] = {
      {8, 0, 80, 119, 44, 55},   // centre: a 40 x 12 box around (100, 50)
      {9, 0, 100, 139, 47, 58},  // base-left: 3 pixels of descent below the base line
      {0, 0, 80, 119, 38, 49},   // north: the box hangs below the point
      {6, 0, 60, 99, 50, 61},    // south-east
      {8, 90, 94, 105, 30, 69},  // centre turned upright: 12 x 40
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.alignment);
    grSetTextAlignment(k.alignment);
    grSetTextOrientation(k.orientation);
    int xmin, xmax, ymin, ymax;
    grGetTextBounds(100, 50, "abcde", &xmin, &xmax, &ymin, &ymax);
    EXPECT_EQ(xmin, k.xmin);
    EXPECT_EQ(xmax, k.xmax);
    EXPECT_EQ(ymin, k.ymin);
    EXPECT_EQ(ymax, k.ymax);
  }
  int w = 0, h = 0, mw = 0, asc = 0, desc = 0;
  grGetTextSize("abc", &w, &h);
  grGetFontDim(&mw, &h, &asc, &desc);
  EXPECT_EQ(w, 24);
  EXPECT_EQ(desc, 3);
}

TEST_F(Primitives, SimulatedClippingKeepsWhatTheCoreClipsAwayFromTheDriver) {
  RecordingSetup s;
  s.invertY = 1;
  makeActive(s);
  grSetClipArea(0, 50, 0, 50);
  grSetClipMode(1);
  grSetSimulate(GR_SIM_CLIP_RECT);
  clearLog();
  // A rectangle outline becomes its four sides through the line slot.
  grDrawRect(10, 20, 10, 20);
  const Lines sides = {"A line 10 79 10 89", "A line 10 89 20 89", "A line 20 89 20 79",
                       "A line 20 79 10 79"};
  EXPECT_EQ(callLog(), sides);
  // Arcs, sectors and polygons go to the rasteriser, not to the driver: it hands the driver
  // only pixels inside the clip rectangle and the polyline clipped to it.
  clearLog();
  grDrawArc(5, 5, 4, 4, 0, 90);
  grFillSector(5, 5, 4, 4, 0, 90);
  grBeginPolygon(1);
  grPolygonVertex(-5, -5);
  grPolygonVertex(5, 5);
  grEndPolygon();
  EXPECT_TRUE(logOf("arc").empty());
  EXPECT_TRUE(logOf("sector").empty());
  EXPECT_TRUE(logOf("polygon").empty());
  // The sector's rows come through the line slot (the quarter above the centre, which is
  // further down the device on this canvas), then the clipped polyline.
  const Lines lines = {"A line 5 92 6 92", "A line 5 93 7 93", "A line 0 99 5 94"};
  EXPECT_EQ(logOf("line"), lines);
  const Lines pixels = logOf("pixel");
  EXPECT_FALSE(pixels.empty());
  for (const std::string &p : pixels) {
    int x = -1, y = -1;
    ASSERT_EQ(sscanf(p.c_str(), "A pixel %d %d", &x, &y), 2) << p;
    EXPECT_TRUE(x >= 0 && x <= 50 && y >= 49 && y <= 99) << p;
  }

  // A clip polygon given in world units while clipping is simulated is kept in canvas pixels.
  grSetWindow(0, 199, 0, 99);
  grBeginPolygon(3);
  grWorldPolygonVertex(1, 2);
  grWorldPolygonVertex(30, 2);
  grWorldPolygonVertex(30, 40);
  grEndPolygon();
  int count = 0;
  const int *p = grGetClipPolygon(&count);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[5], 40);
  EXPECT_EQ(grGetWorldClipPolygon(nullptr), nullptr);
  EXPECT_TRUE(logOf("worldPolygon").empty());
}
