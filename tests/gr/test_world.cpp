// World coordinates: defaults in millimetres, mapping, world slots or conversion, attributes in
// millimetres and text metrics in world units.

#include <functional>

#include "GrFixture.h"

using World = GrTest;

namespace {
// A driver without any world slot: the layer converts everything.
RecordingSetup withoutWorldSlots() {
  RecordingSetup s;
  s.leaveOut = {18, 19, 20, 21, 22, 23, 24, 25, 53, 54, 55};
  return s;
}
}  // namespace

TEST_F(World, DefaultsMapMillimetresOntoTheWholeCanvas) {
  makeActive();  // 200 x 100 pixels at 4 pixels per millimetre
  double xmin, xmax, ymin, ymax;
  // The window starts as the canvas size in millimetres: 200 / 4 = 50 across and 100 / 4 = 25 up.
  grGetWindow(&xmin, &xmax, &ymin, &ymax);
  EXPECT_EQ(xmin, 0.0);
  EXPECT_EQ(xmax, 50.0);
  EXPECT_EQ(ymax, 25.0);
  int vx0, vx1, vy0, vy1;
  grGetViewport(&vx0, &vx1, &vy0, &vy1);
  // The viewport ends on the last pixel, not on the pixel count, so the scales are 199 / 50 = 3.98
  // and 99 / 25 = 3.96 pixels per millimetre rather than 4. The truncated results in the tests
  // below follow from this.
  EXPECT_EQ(vx1, 199);
  EXPECT_EQ(vy1, 99);
  int cx, cy;
  grWorldToCanvas(25.0, 12.5, &cx, &cy);
  EXPECT_EQ(cx, 99);  // 99.5 truncated
  EXPECT_EQ(cy, 49);
  double x, y;
  // The inverse mapping gives doubles and does not truncate, so the last pixel lands exactly on
  // the window's far corner.
  grCanvasToWorld(199, 99, &x, &y);
  EXPECT_DOUBLE_EQ(x, 50.0);
  EXPECT_DOUBLE_EQ(y, 25.0);
  // Either output pointer may be null when the caller wants just one coordinate.
  grWorldToCanvas(-1.0, -1.0, &cx, nullptr);
  EXPECT_EQ(cx, -3);  // -3.98 truncated toward zero
}

TEST_F(World, WindowAndViewportChangeTheTransform) {
  makeActive(withoutWorldSlots());
  // Two units over 100 pixels give 50 pixels per unit, so x = 0 is 10 + 1 * 50 = 60. Ten units
  // over 50 pixels give 5 per unit, so y = 15 is (15 - 10) * 5 = 25. Neither range starts at zero
  // on both sides, which makes a forgotten offset show.
  grSetWindow(-1.0, 1.0, 10.0, 20.0);
  grSetViewport(10, 110, 0, 50);
  int cx, cy;
  grWorldToCanvas(0.0, 15.0, &cx, &cy);
  EXPECT_EQ(cx, 60);
  EXPECT_EQ(cy, 25);
  EXPECT_TRUE(callLog().empty());  // no world-mode notice while canvas coordinates are announced

  // With world coordinates announced, a driver without the window slot hears -1.
  grSetWorldMode(1);
  grSetWindow(0.0, 2.0, 0.0, 2.0);
  grSetViewport(0, 199, 0, 99);
  // The 1 comes from the mode change itself, then the window and the viewport change cause one -1
  // each.
  const Lines expected = {"A worldModeNotice 1", "A worldModeNotice -1", "A worldModeNotice -1"};
  EXPECT_EQ(callLog(), expected);
}

// Order matters in this log: the window is sent when it is set, while the mode notice waits for
// the first world primitive and is not repeated for the ones after it.
TEST_F(World, ADriverWithWorldSlotsGetsTheDoublesUnconverted) {
  RecordingSetup s;
  s.invertY = 1;
  makeActive(s);
  grSetOrigin(7, 7);  // world slots handle origin and inversion themselves
  grSetWindow(0, 10, 0, 10);
  grDrawWorldLine(1, 2, 3, 4);
  grFillWorldBox(1, 2, 3, 4);
  grDrawWorldArc(5, 5, 2, 2, 0, 90);
  grDrawWorldMark(1.5, 2.5);
  grDrawWorldText(1, 1, "t");
  // Vertices are gathered and reach the driver as one call at the end, logged as the mode, the
  // vertex count and the points.
  grBeginPolygon(1);
  grWorldPolygonVertex(0.5, 0.5);
  grWorldPolygonVertex(1.5, 0.5);
  grEndPolygon();
  const Lines expected = {"A worldWindow 0 10 0 10",   "A worldModeNotice 1",
                          "A worldLine 1 2 3 4",       "A worldBox 1 2 3 4",
                          "A worldArc 5 5 2 2 0 90",   "A worldMark 1.5 2.5",
                          "A worldText 1 1 t",         "A worldPolygon 1 2 0.5,0.5 1.5,0.5"};
  EXPECT_EQ(callLog(), expected);
}

TEST_F(World, WithoutWorldSlotsPrimitivesAreConverted) {
  makeActive(withoutWorldSlots());  // 4 pixels per millimetre
  // Positions are truncated, not rounded: 1.0 * 3.98 = 3.98 gives 3, 10.0 * 3.98 = 39.8 gives 39
  // and 5.0 * 3.96 = 19.8 gives 19.
  grDrawWorldLine(1.0, 1.0, 10.0, 5.0);
  grDrawWorldRect(0, 1, 0, 1);
  grDrawWorldPixel(2.0, 2.0, 0x00FF00);
  grDrawWorldMark(2.0, 2.0);
  grDrawWorldArc(25.0, 12.5, 10.0, 0.2, 0, 90);  // 0.2 mm tall: 0 pixels, nothing drawn
  // Widths and heights go through the same scales as positions, so 10 by 5 mm becomes 39 by 19
  // pixels.
  grFillWorldSector(25.0, 12.5, 10.0, 5.0, 0, 90);
  grDrawWorldText(1.0, 1.0, "t");
  grBeginPolygon(0);
  grWorldPolygonVertex(0, 0);
  grWorldPolygonVertex(10, 0);
  grWorldPolygonVertex(10, 10);
  grEndPolygon();
  // The list has no entry for the arc, whose height came out as 0, and no mode notice, because
  // canvas coordinates stay in use when the layer converts.
  const Lines expected = {"A line 3 3 39 19",           "A rect 0 3 0 3",
                          "A pixel 7 7 00FF00",         "A mark 7 7",
                          "A sector 99 49 39 19 0 90",  "A text 3 3 t",
                          "A polygon 0 3 0,0 39,0 39,39"};
  EXPECT_EQ(callLog(), expected);
}

TEST_F(World, WorldClipPolygonAndClipArea) {
  GrCanvas *c = makeActive();
  // Polygon mode 3 draws nothing here: its vertices become the clip polygon, kept as doubles.
  grBeginPolygon(3);
  grWorldPolygonVertex(0, 0);
  grWorldPolygonVertex(5, 0);
  grWorldPolygonVertex(5, 5);
  grEndPolygon();
  int count = 0;
  const double *p = grGetWorldClipPolygon(&count);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(count, 3);
  // Points are stored as x, y pairs, so element 4 is the x of the third vertex.
  EXPECT_EQ(p[4], 5.0);
  EXPECT_EQ(grGetClipPolygon(&count), nullptr);  // the integer polygon was replaced
  EXPECT_EQ(grSetClipMode(2), 0);                // a world clip polygon is a clip polygon

  // With the driver's world clip slot, the rectangle it leaves is stored converted.
  clearLog();
  grSetWorldClipArea(1.0, 10.0, 2.0, 5.0);
  EXPECT_EQ(callLog(), (Lines{"A worldModeNotice 1", "A worldClipArea 1 10 2 5"}));
  // 1.0 and 10.0 times 3.98 truncate to 3 and 39; 2.0 and 5.0 times 3.96 truncate to 7 and 19.
  EXPECT_EQ(c->clipXmin, 3);
  EXPECT_EQ(c->clipXmax, 39);
  EXPECT_EQ(c->clipYmin, 7);
  EXPECT_EQ(c->clipYmax, 19);

  // Without it, through the integer clip area.
  makeActive(withoutWorldSlots());
  grSetWorldClipArea(1.0, 10.0, 2.0, 5.0);
  EXPECT_EQ(callLog(), Lines{"A clipArea 3 39 7 19"});
  double xmin, xmax, ymin, ymax;
  EXPECT_EQ(grGetWorldClipArea(&xmin, &xmax, &ymin, &ymax), 0);
  // The area is kept in whole pixels, so reading it back gives the world position of pixel 3,
  // about 0.754, and not the 1.0 that was set.
  EXPECT_NEAR(xmin, 3 / 3.98, 1e-12);
  EXPECT_NEAR(ymax, 19 / 3.96, 1e-12);
}

TEST_F(World, AttributesInMillimetres) {
  RecordingSetup s = withoutWorldSlots();
  s.xResolution = s.yResolution = 3.78;
  GrCanvas *c = makeActive(s);
  // 0.1 mm is 0.378 pixels, which would truncate to 0; the width is held at a minimum of one
  // pixel.
  EXPECT_DOUBLE_EQ(grSetWorldLineWidth(0.1), 1 / 3.78);
  EXPECT_EQ(c->lineWidth, 1);
  grSetWorldLineWidth(1.0);
  EXPECT_EQ(c->lineWidth, 3);
  // A negative width is a query: it gives the current width in millimetres, 3 pixels here, and
  // changes nothing.
  EXPECT_DOUBLE_EQ(grSetWorldLineWidth(-1.0), 3 / 3.78);
  EXPECT_EQ(c->lineWidth, 3);

  // The answer is the previous size, 10 pixels, in millimetres; the new one is 2.0 * 3.78 = 7.56,
  // truncated to 7.
  EXPECT_DOUBLE_EQ(grSetWorldMarkSize(2.0), 10 / 3.78);
  EXPECT_EQ(c->markSize, 7);

  grSetWorldFont(2, 1, 10.0);
  EXPECT_EQ(c->fontSize, 28);  // 10 mm at 2.84 points per millimetre
  double mm = 0;
  int typeface = 0;
  grGetWorldFont(&typeface, nullptr, &mm);
  EXPECT_EQ(typeface, 2);
  // The size is stored as whole points, so 10 mm reads back as 28 / 2.84, about 9.86 mm.
  EXPECT_DOUBLE_EQ(mm, 28 / 2.84);
  // A negative font size is in pixels, so it is converted with the canvas resolution instead of
  // the points factor, and comes back positive.
  grSetFont(2, 1, -12);
  grGetWorldFont(nullptr, nullptr, &mm);
  EXPECT_DOUBLE_EQ(mm, 12 / 3.78);
}

TEST_F(World, PatternsAndStipplesInMillimetresReplicateTheirCells) {
  RecordingSetup s;
  // At one pixel per millimetre the sizes below can be read directly as pixels.
  s.xResolution = s.yResolution = 1.0;
  makeActive(s);
  const int colours[4] = {1, 2, 3, 4};
  // 4 mm over 2 cells is a factor of 2 each way, so every cell becomes a 2 x 2 block.
  grSetWorldPattern(2, 2, colours, 4.0, 4.0);
  int w = 0, h = 0;
  const int *p = grGetPattern(&w, &h);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 4);
  const std::vector<int> expected = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
  EXPECT_EQ(std::vector<int>(p, p + 16), expected);

  const unsigned char cells[2] = {1, 0};
  grSetWorldStipple(2, 1, cells, 1.0, 3.0);  // 1 mm is less than a cell: factor 1; 3 rows
  const unsigned char *st = grGetStipple(&w, &h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 3);
  // Elements 4 and 5 are the third row, a copy of the single row given.
  EXPECT_EQ(st[4], 1);
  EXPECT_EQ(st[5], 0);
}

TEST_F(World, TextMetricsInWorldUnits) {
  makeActive();  // 4 px/mm horizontally: x scale 3.98, y scale 3.96
  // The default viewport spans 199 by 99 steps, so this window makes both scales exactly 1 and the
  // pixel metrics pass through unchanged.
  grSetWindow(0, 199, 0, 99);  // one unit per pixel
  double w, h, mw, fh, asc, desc;
  grGetWorldTextSize("abc", &w, &h);
  // Three characters at 8 pixels each.
  EXPECT_DOUBLE_EQ(w, 24.0);
  EXPECT_DOUBLE_EQ(h, 12.0);
  grGetWorldFontDim(&mw, &fh, &asc, &desc);
  EXPECT_DOUBLE_EQ(mw, 8.0);
  EXPECT_DOUBLE_EQ(desc, 3.0);
  grSetTextAlignment(8);
  double xmin, xmax, ymin, ymax;
  grGetWorldTextBounds(100.0, 50.0, "abcde", &xmin, &xmax, &ymin, &ymax);
  // Five characters are 40 pixels wide and centred on 100, so the box starts at 100 - 20 = 80 and
  // ends on its last pixel, 80 + 40 - 1 = 119. The height of 12 gives 44 to 55 in the same way.
  EXPECT_DOUBLE_EQ(xmin, 80.0);
  EXPECT_DOUBLE_EQ(xmax, 119.0);
  EXPECT_DOUBLE_EQ(ymin, 44.0);
  EXPECT_DOUBLE_EQ(ymax, 55.0);
}

TEST_F(World, ImagesAndBitmapsArePlacedInWorldUnits) {
  GrCanvas *c = makeActive();
  grSetWindow(0, 100, 0, 50);  // two pixels per unit both ways
  // The viewport goes one past the last pixel on purpose of arithmetic: 200 / 100 is exactly 2,
  // where 199 would give 1.99 and truncated positions.
  grSetViewport(0, 200, 0, 100);
  const unsigned char r[4] = {255, 0, 0, 0}, g[4] = {0, 255, 0, 0}, b[4] = {0, 0, 255, 0},
                      a[4] = {255, 255, 255, 255}, indices[4] = {0, 1, 1, 0};
  const int colours[2] = {0x112233, 0x445566};
  GrServerImage *server = grCreateServerImage(30, 20);
  ASSERT_NE(server, nullptr);
  GrBitmap *bitmap = grCreateBitmap(3, 2, GR_BITMAP_RGB);
  ASSERT_NE(bitmap, nullptr);
  // The bitmap carries its own source rectangle, columns 1 to 2 and rows 0 to 1, which shows up at
  // the end of its logged call.
  grBitmapSetRect(bitmap, 1, 2, 0, 1);

  struct Case {
    const char *what;
    std::function<void()> draw;
    Lines expected;
  } cases[] = {
      // (5, 10) is pixel (10, 20); 4 x 3 units are 8 x 6 pixels.
      {"RGB", [&] { grPutWorldImageRectRGB(2, 2, r, g, b, 5, 10, 4, 3, 0, 0, 0, 0); },
       {"A imageRGB 2 2 10 20 8 6 0 1 0 1"}},
      {"RGB sub-rectangle", [&] { grPutWorldImageRectRGB(2, 2, r, g, b, 5, 10, 4, 3, 1, 1, 0, 1); },
       {"A imageRGB 2 2 10 20 8 6 1 1 0 1"}},
      {"RGBA", [&] { grPutWorldImageRectRGBA(2, 2, r, g, b, a, 5, 10, 4, 3, 0, 0, 0, 0); },
       {"A imageRGBA 2 2 10 20 8 6 0 1 0 1"}},
      {"RGBA without alpha", [&] { grPutWorldImageRectRGBA(2, 2, r, g, b, nullptr, 1, 1, 1, 1, 0, 0, 0, 0); },
       {"A imageRGB 2 2 2 2 2 2 0 1 0 1"}},
      {"Map", [&] { grPutWorldImageRectMap(2, 2, indices, colours, 5, 10, 4, 3, 0, 0, 0, 0); },
       {"A imageMap 2 2 10 20 8 6 0 1 0 1"}},
      {"server image", [&] { grPutWorldServerImageRect(server, 5, 10, 2, 7, 0, 0); },
       {"A drawServerImage 10 20 2 7 0 19"}},
      {"bitmap", [&] { grPutWorldBitmap(bitmap, 5, 10, 4, 3); }, {"A imageRGB 3 2 10 20 8 6 1 2 0 1"}},
      // Missing planes, images and bitmaps draw nothing.
      {"RGB without planes", [&] { grPutWorldImageRectRGB(2, 2, r, nullptr, b, 5, 10, 4, 3, 0, 0, 0, 0); }, {}},
      {"RGBA without planes", [&] { grPutWorldImageRectRGBA(2, 2, nullptr, g, b, a, 5, 10, 4, 3, 0, 0, 0, 0); },
       {}},
      {"Map without indices", [&] { grPutWorldImageRectMap(2, 2, nullptr, colours, 5, 10, 4, 3, 0, 0, 0, 0); },
       {}},
      {"no server image", [&] { grPutWorldServerImageRect(nullptr, 5, 10, 0, 0, 0, 0); }, {}},
      {"no bitmap", [&] { grPutWorldBitmap(nullptr, 5, 10, 4, 3); }, {}},
  };
  // A source range passed as 0, 0 stands for the whole axis, each axis on its own: the server
  // image keeps columns 2 to 7 but gets rows 0 to 19.
  for (const Case &k : cases) {
    clearLog();
    k.draw();
    EXPECT_EQ(callLog(), k.expected) << k.what;
  }

  // The indexed image lands on the canvas pixels the world rectangle names, in its colours.
  clearLog();
  grPutWorldImageRectMap(2, 2, indices, colours, 5, 10, 4, 3, 0, 0, 0, 0);
  // Each of the 2 x 2 cells covers 4 x 3 pixels. Pixel (14, 20) is column 4 * 2 / 8 = 1 of row 0,
  // so it shows index 1, the second colour.
  for (int y = 20; y < 26; y++)
    for (int x = 10; x < 18; x++)
      EXPECT_EQ(pixelAt(c, x, y), colours[indices[((y - 20) * 2 / 6) * 2 + (x - 10) * 2 / 8]]) << x << "," << y;
  // The neighbours just left and right of the image stay white, which pins its width to exactly 8
  // pixels.
  EXPECT_EQ(pixelAt(c, 9, 20), 0xFFFFFF);
  EXPECT_EQ(pixelAt(c, 18, 25), 0xFFFFFF);

  // These go last because the cases above hold references to both objects.
  grDestroyBitmap(bitmap);
  grDestroyServerImage(server);
}
