// The RGB image driver: creation from its data string, the write mode on every write, its
// clipping, span writers, images, server images, scrolling and its planes.

#include <cstring>
#include <vector>

#include "GrFixture.h"
#include "RgbFixture.h"

using RgbDriver = RgbTest;

// A refused size yields no canvas at all, while a missing, zero or negative value after -r only
// falls back to 3.78.
TEST_F(RgbDriver, DataStringsGiveSizeResolutionAndWhitePlanes) {
  struct Case {
    const char *data;
    bool made;
    int width, height;
    double resolution;
  } cases[] = {
      {"200x100", true, 200, 100, 3.78},
      {"200x100 -r 10", true, 200, 100, 10.0},
      {"-r 2.5 20x10", false, 0, 0, 0},  // the size comes first
      {"20x10 -r", true, 20, 10, 3.78},
      {"20x10 -r 0", true, 20, 10, 3.78},
      {"20x10 -r -4", true, 20, 10, 3.78},
      {"0x100", false, 0, 0, 0},
      {"100x-1", false, 0, 0, 0},
      {"100000x100000", false, 0, 0, 0},  // planes past what an offset holds
      {"garbage", false, 0, 0, 0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.data);
    GrCanvas *c = grCreateCanvas(grDriverImageRGB(), k.data);
    ASSERT_EQ(c != nullptr, k.made);
    if (!c) continue;
    grActivateCanvas(c);
    int w = 0, h = 0;
    double wmm = 0, hmm = 0;
    grGetCanvasSize(&w, &h, &wmm, &hmm);
    EXPECT_EQ(w, k.width);
    EXPECT_EQ(h, k.height);
    // The resolution counts pixels per millimetre: 200 pixels at 10 measure 20 mm, at the default
    // 3.78 about 52.9 mm.
    EXPECT_NEAR(wmm, k.width / k.resolution, 1e-4);
    EXPECT_EQ(grGetColorDepth(), 24);
    EXPECT_EQ(at(c, 0, 0), 0xFFFFFF);
    EXPECT_EQ(at(c, w - 1, h - 1), 0xFFFFFF);
    // Addresses are compared here, so the attribute has to be the plane itself and not a copy.
    EXPECT_EQ(static_cast<unsigned char *>(grGetDriverAttribute("GREENIMAGE")), grGreenImage(c));
    grActivateCanvas(nullptr);
    grDestroyCanvas(c);
  }
}

TEST_F(RgbDriver, CallerPlanesAreDrawnIntoAndKept) {
  // One byte per pixel and plane, 4 * 3 = 12; the vectors own the memory and must outlive the
  // canvas.
  std::vector<unsigned char> r(12, 1), g(12, 2), b(12, 3);
  GrCanvas *c = grCreateCanvasFormatted(grDriverImageRGB(), "4x3 %p %p %p", static_cast<void *>(r.data()),
                                        static_cast<void *>(g.data()), static_cast<void *>(b.data()));
  ASSERT_NE(c, nullptr);
  grActivateCanvas(c);
  EXPECT_EQ(grRedImage(c), r.data());
  grDrawPixel(1, 2, 0x102030);
  // Rows lie one after another from row 0, so pixel (1, 2) is byte 2 * 4 + 1 = 9 of each plane.
  EXPECT_EQ(r[9], 0x10);
  EXPECT_EQ(g[9], 0x20);
  EXPECT_EQ(b[9], 0x30);
  EXPECT_EQ(r[0], 1);  // the caller's contents stay
  grActivateCanvas(nullptr);
  grDestroyCanvas(c);
  EXPECT_EQ(r[9], 0x10);  // the planes outlive the canvas
}

TEST_F(RgbDriver, SimulateFlagsStayOff) {
  GrCanvas *c = rgb(10, 10);
  EXPECT_EQ(grSetSimulate(GR_SIM_LINE | GR_SIM_TEXT), 0);
  // Even with every bit requested, the answer and the stored flags stay 0.
  EXPECT_EQ(grSetSimulate(-1), 0);
  EXPECT_EQ(c->simulate, 0);
}

TEST_F(RgbDriver, PlanesOfOtherCanvasesAreRefused) {
  RecordingSetup s;
  GrCanvas *other = grCreateCanvas(recordingDriver(), &s);
  ASSERT_NE(other, nullptr);
  // The plane getters answer null for a canvas of another driver, as they do for a null canvas.
  EXPECT_EQ(grRedImage(other), nullptr);
  EXPECT_EQ(grGreenImage(other), nullptr);
  EXPECT_EQ(grBlueImage(nullptr), nullptr);
  grDestroyCanvas(other);
  clearLog();
}

TEST_F(RgbDriver, WriteModesCombineEveryWrite) {
  GrCanvas *c = rgb(20, 10);
  grSetForeground(0x0F0F0F);
  // Mode 1 XORs the colour into the plane: white 0xFFFFFF with 0x00FF00 gives 0xFF00FF, and the
  // box's foreground 0x0F0F0F gives 0xF0F0F0.
  grSetWriteMode(1);
  grDrawPixel(1, 1, 0x00FF00);
  EXPECT_EQ(at(c, 1, 1), 0xFF00FF);
  grDrawPixel(1, 1, 0x00FF00);
  EXPECT_EQ(at(c, 1, 1), 0xFFFFFF);  // twice in the same colour: as before
  grFillBox(2, 5, 2, 2);
  EXPECT_EQ(at(c, 3, 2), 0xF0F0F0);
  grSetWriteMode(2);
  grDrawPixel(6, 6, 0x0000FF);  // (NOT white) XOR colour
  EXPECT_EQ(at(c, 6, 6), 0x0000FF);
  // NOT 0x0000FF is 0xFFFF00, and XOR with 0x0000FF brings back white, so this mode also undoes
  // itself when repeated.
  grDrawPixel(6, 6, 0x0000FF);
  EXPECT_EQ(at(c, 6, 6), 0xFFFFFF);
}

TEST_F(RgbDriver, SpanWritersFollowTheInteriorStyleAndTheBack) {
  GrCanvas *c = rgb(40, 10);
  grSetForeground(0x000000);
  grSetBackground(0xFF0000);
  // The cell is picked by column mod 4, so columns 0, 3, 4 and 7 take the foreground and 1, 2, 5
  // and 6 are zero cells.
  const unsigned char cells[4] = {1, 0, 0, 1};
  grSetStipple(4, 1, cells);
  grFillBox(0, 7, 0, 0);  // transparent back: zero cells untouched
  EXPECT_EQ(runsOf(c, 0, 0x000000), "0-0 3-4 7-7");
  EXPECT_EQ(at(c, 1, 0), 0xFFFFFF);
  // With opacity 0 the zero cells are painted in the background colour instead of being skipped.
  grSetBackOpacity(0);
  grFillBox(0, 7, 1, 1);
  EXPECT_EQ(runsOf(c, 1, 0xFF0000), "1-2 5-6");
  const int colours[3] = {0x111111, 0x222222, 0x333333};
  grSetPattern(3, 1, colours);
  grFillBox(4, 9, 2, 2);
  // The pattern is anchored at the canvas's column 0, not at the box's left side: 4 mod 3 = 1
  // picks the second colour.
  EXPECT_EQ(at(c, 4, 2), 0x222222);  // column mod width
  EXPECT_EQ(at(c, 6, 2), 0x111111);
  EXPECT_EQ(at(c, 9, 2), 0x111111);
  grSetHatch(2);  // forward diagonal, row byte 01 on row 0
  grFillBox(0, 15, 8, 8);
  // Row 8 repeats row 0 of the hatch, and the lowest bit of its byte stands for the last of eight
  // columns, hence 7 and 15.
  EXPECT_EQ(runsOf(c, 8, 0x000000), "7-7 15-15");
}

TEST_F(RgbDriver, ClipRectangleIsClampedAndClearIgnoresIt) {
  GrCanvas *c = rgb(30, 20);
  grSetClipArea(-10, 100, 5, 50);
  int xmin, xmax, ymin, ymax;
  grGetClipArea(&xmin, &xmax, &ymin, &ymax);
  EXPECT_EQ(xmin, 0);
  EXPECT_EQ(xmax, 29);
  EXPECT_EQ(ymin, 5);
  EXPECT_EQ(ymax, 19);
  grSetClipArea(2, 4, 2, 4);
  // The rectangle cuts drawing only once mode 1 is on; its limits are inclusive, so row 5 is
  // already outside.
  grSetClipMode(1);
  grSetForeground(0x00FF00);
  grFillBox(0, 29, 0, 19);
  EXPECT_EQ(runsOf(c, 3, 0x00FF00), "2-4");
  EXPECT_EQ(runsOf(c, 5, 0x00FF00), "");
  grSetBackground(0x123456);
  grClear();
  EXPECT_EQ(at(c, 0, 0), 0x123456);
  EXPECT_EQ(at(c, 29, 19), 0x123456);
}

TEST_F(RgbDriver, ImagesAreCopiedScaledClippedAndBlended) {
  GrCanvas *c = rgb(20, 10);
  // A 2-pixel-wide image drawn 4 wide maps the columns to 0, 1, 1, 1.
  const unsigned char r[2] = {10, 20}, g[2] = {0, 0}, b[2] = {0, 0};
  grPutImageRGB(2, 1, r, g, b, 0, 0, 4, 1);
  EXPECT_EQ(at(c, 0, 0), 0x0A0000);
  // Column 1 tells this mapping from an even split, which would give 0, 0, 1, 1 and leave 0x0A
  // here.
  EXPECT_EQ(at(c, 1, 0), 0x140000);
  EXPECT_EQ(at(c, 3, 0), 0x140000);
  EXPECT_EQ(at(c, 4, 0), 0xFFFFFF);
  // Unscaled and cut by the clip box: the visible part keeps its image pixels.
  const unsigned char v[6] = {1, 2, 3, 4, 5, 6};
  grSetClipArea(5, 19, 0, 9);
  grSetClipMode(1);
  grPutImageRGB(3, 2, v, v, v, 4, 3, 0, 0);
  EXPECT_EQ(at(c, 4, 3), 0xFFFFFF);
  // A size of 0 by 0 means unscaled. With the image's corner at (4, 3), canvas (5, 3) is image
  // column 1, row 0, so v[1] = 2; (6, 4) is column 2, row 1, so v[5] = 6.
  EXPECT_EQ(at(c, 5, 3), 0x020202);
  EXPECT_EQ(at(c, 6, 4), 0x060606);
  grSetClipMode(0);
  // Indexed: each pixel takes its entry of the table.
  const unsigned char idx[2] = {0, 2};
  const int table[3] = {0x010203, 0x040506, 0x070809};
  grPutImageMap(2, 1, idx, table, 10, 5, 0, 0);
  EXPECT_EQ(at(c, 11, 5), 0x070809);
  // RGBA: blended over the plane before it is written.
  const unsigned char black[1] = {0}, half[1] = {51};
  grPutImageRGBA(1, 1, black, black, black, half, 15, 5, 0, 0);
  // Alpha 51 of 255 is 0.2, so black over white leaves 0.8 * 255 = 204, which is 0xCC.
  EXPECT_EQ(at(c, 15, 5), 0xCCCCCC);
}

TEST_F(RgbDriver, ServerImagesReadAndDrawTheCanvas) {
  GrCanvas *c = rgb(20, 10);
  grDrawPixel(3, 4, 0x112233);
  GrServerImage *image = grCreateServerImage(4, 4);
  ASSERT_NE(image, nullptr);
  // The copy starts at (2, 2), so the pixel at (3, 4) becomes (1, 2) within the image and lands at
  // (13, 4) when put at (12, 2).
  grGetServerImage(image, 2, 2);
  grPutServerImage(image, 12, 2);
  EXPECT_EQ(at(c, 13, 4), 0x112233);
  EXPECT_EQ(at(c, 12, 2), 0xFFFFFF);
  // The last four arguments are a column range 1 to 1 and a row range 2 to 2, which select just
  // the marked pixel.
  grPutServerImageRect(image, 0, 7, 1, 1, 2, 2);
  EXPECT_EQ(at(c, 0, 7), 0x112233);
  grDestroyServerImage(image);
  EXPECT_EQ(grCreateServerImage(0, 4), nullptr);
}

TEST_F(RgbDriver, ScrollMovesOverlappingAreasIntact) {
  GrCanvas *c = rgb(30, 4);
  // Each column holds its own number as red, so a pixel read later tells where it came from.
  for (int x = 0; x < 30; x++) grDrawPixel(x, 1, x << 16);
  // Source columns 0 to 19 overlap their targets 10 to 29; copying left to right in place would
  // overwrite columns 10 to 19 before they were read.
  grScrollArea(0, 29, 0, 3, 10, 0);
  for (int x = 0; x < 30; x++) {
    SCOPED_TRACE(x);
    EXPECT_EQ(at(c, x, 1), (x < 10 ? x : x - 10) << 16);  // the 10 leftmost keep their content
  }
  // Column 0 of row 2 comes from column 5 of row 1, and column 24 from column 29, which holds 19
  // since the first scroll.
  grScrollArea(0, 29, 0, 3, -5, 1);
  EXPECT_EQ(at(c, 0, 2), 5 << 16);
  EXPECT_EQ(at(c, 24, 2), 19 << 16);
}
