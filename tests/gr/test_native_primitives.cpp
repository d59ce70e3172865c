// Primitives of the native driver base, read back pixel by pixel from a double buffer on a
// toolkit canvas: exact boxes, rectangles and line ends, the exclusive-or write modes, clip
// regions, fill styles, dashes and the driver attributes.
#include "NativeCanvasFixture.h"

#include <cairo.h>

namespace {

using NativePrimitives = NativeCanvasFixture;

constexpr unsigned WHITE = 0xFFFFFF, RED = 0xFF0000, BLUE = 0x0000FF;

TEST_F(NativePrimitives, BoxAndRectangleCoverTheirLimitsExactly) {
  grSetForeground(RED);
  grFillBox(10, 20, 10, 20);
  Picture p = read(0, 0, 40, 40);
  EXPECT_EQ(p.count(RED), 121);
  int box[4];
  ASSERT_TRUE(p.ink(WHITE, box));
  EXPECT_EQ(box[0], 10);
  EXPECT_EQ(box[1], 20);
  EXPECT_EQ(box[2], 10);
  EXPECT_EQ(box[3], 20);

  grClear();
  grDrawRect(5, 30, 8, 25);
  p = read(0, 0, 40, 40);
  EXPECT_EQ(p.count(RED), 2 * 26 + 2 * 16);
  EXPECT_EQ(p.at(5, 8), RED);
  EXPECT_EQ(p.at(30, 25), RED);
  EXPECT_EQ(p.at(30, 8), RED);
  EXPECT_EQ(p.at(6, 9), WHITE);
  // A one-pixel rectangle is that pixel; a pixel is a pixel.
  grClear();
  grDrawRect(3, 3, 4, 4);
  grDrawPixel(7, 7, BLUE);
  p = read(0, 0, 10, 10);
  EXPECT_EQ(p.count(RED), 1);
  EXPECT_EQ(p.at(3, 4), RED);
  EXPECT_EQ(p.at(7, 7), BLUE);
}

TEST_F(NativePrimitives, LinesSetBothEndPixelsWithOnePixelPerStep) {
  struct Case {
    int dx, dy;
  } cases[] = {{40, 0}, {0, 40}, {-40, 0}, {0, -40}, {30, 30}, {-30, 30}, {37, -11}, {-5, -29}, {1, 1}};
  grSetForeground(RED);
  for (const Case &c : cases) {
    grClear();
    const int x1 = 100, y1 = 100, x2 = x1 + c.dx, y2 = y1 + c.dy;
    grDrawLine(x1, y1, x2, y2);
    const Picture p = read(50, 50, 101, 101);
    EXPECT_EQ(p.at(x1, y1), RED) << c.dx << "," << c.dy;
    EXPECT_EQ(p.at(x2, y2), RED) << c.dx << "," << c.dy;
    EXPECT_EQ(p.count(RED), std::max(std::abs(c.dx), std::abs(c.dy)) + 1) << c.dx << "," << c.dy;
  }
  // Equal ends draw one pixel, whatever the pen.
  grClear();
  grSetLineWidth(5);
  grSetLineStyle(1);
  grDrawLine(60, 60, 60, 60);
  EXPECT_EQ(read(50, 50, 20, 20).count(RED), 1);
}

TEST_F(NativePrimitives, DashesFollowTheStyleAndTheUserDashList) {
  grSetForeground(BLUE);
  grSetLineStyle(2);  // dotted: 3 on, 3 off
  grDrawLine(0, 10, 59, 10);
  Picture p = read(0, 10, 12, 1);
  const std::string dotted = [&] {
    std::string s;
    for (int x = 0; x < 12; x++) s += p.at(x, 10) == BLUE ? '#' : '.';
    return s;
  }();
  EXPECT_EQ(dotted, "###...###...");

  // A user list replaces the style; an opaque background fills the gaps.
  const unsigned char dashes[] = {2, 4, 2};
  grSetDriverAttribute("USERLINESTYLE", dashes);
  const unsigned char *back = static_cast<const unsigned char *>(grGetDriverAttribute("USERLINESTYLE"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back[0], 2);
  EXPECT_EQ(back[1], 4);
  EXPECT_EQ(back[2], 2);
  grSetBackOpacity(0);
  grSetBackground(RED);
  grDrawLine(0, 20, 59, 20);
  p = read(0, 20, 12, 1);
  std::string user;
  for (int x = 0; x < 12; x++) user += p.at(x, 20) == BLUE ? '#' : p.at(x, 20) == RED ? 'o' : '.';
  EXPECT_EQ(user, "####oo####oo");
  // Null clears the list and the line style applies again; all-zero lengths draw solid.
  grSetDriverAttribute("USERLINESTYLE", nullptr);
  EXPECT_EQ(static_cast<const unsigned char *>(grGetDriverAttribute("USERLINESTYLE"))[0], 0);
  const unsigned char zeros[] = {2, 0, 0};
  grSetDriverAttribute("USERLINESTYLE", zeros);
  grSetLineStyle(0);
  grDrawLine(0, 30, 59, 30);
  EXPECT_EQ(read(0, 30, 60, 1).count(BLUE), 60);
}

// Each primitive drawn twice in an exclusive-or mode leaves the picture as it was.
TEST_F(NativePrimitives, ExclusiveOrTwiceRestoresThePicture) {
  paintGradient();
  const Picture original = readAll();
  const unsigned char stipple[9] = {1, 0, 1, 0, 1, 0, 1, 0, 0};
  const int pattern[4] = {0x123456, 0x654321, 0xABCDEF, 0x0F0F0F};
  struct Case {
    const char *name;
    std::function<void()> draw;
  };
  const std::vector<Case> cases = {
      {"pixel", [] { grDrawPixel(17, 33, 0x5A5A5A); }},
      {"line", [] { grDrawLine(3, 4, 250, 190); }},
      {"dashed opaque line", [] { grSetLineStyle(3); grSetBackOpacity(0); grDrawLine(300, 7, 9, 150); }},
      {"wide line", [] { grSetLineWidth(7); grDrawLine(20, 200, 280, 30); }},
      {"wide dashed rectangle", [] { grSetLineWidth(4); grSetLineStyle(1); grDrawRect(30, 200, 40, 180); }},
      {"rectangle", [] { grDrawRect(10, 300, 10, 220); }},
      {"polyline", [] {
         grBeginPolygon(1);
         for (int i = 0; i < 9; i++) grPolygonVertex(20 + i * 30, 50 + (i % 3) * 40);
         grEndPolygon();
       }},
      {"closed polyline", [] {
         grBeginPolygon(2);
         grPolygonVertex(40, 40); grPolygonVertex(200, 60); grPolygonVertex(120, 200);
         grEndPolygon();
       }},
      {"polygon", [] {
         grBeginPolygon(0);
         grPolygonVertex(40, 40); grPolygonVertex(200, 60); grPolygonVertex(60, 100);
         grPolygonVertex(220, 200); grPolygonVertex(20, 180);
         grEndPolygon();
       }},
      {"solid box", [] { grFillBox(50, 180, 30, 140); }},
      {"hatched box, opaque", [] { grSetBackOpacity(0); grSetHatch(5); grFillBox(50, 180, 30, 140); }},
      {"hatched box, transparent", [] { grSetHatch(2); grFillBox(50, 180, 30, 140); }},
      {"stippled box", [&] { grSetStipple(3, 3, stipple); grFillBox(50, 180, 30, 140); }},
      {"patterned box", [&] { grSetPattern(2, 2, pattern); grFillBox(50, 180, 30, 140); }},
      {"arc", [] { grDrawArc(150, 120, 180, 100, 10, 300); }},
      {"sector", [] { grFillSector(150, 120, 181, 101, 200, 80); }},
      {"hatched sector", [] { grSetHatch(0); grFillSector(150, 120, 181, 101, 0, 360); }},
      {"text", [] { grSetFont(3, 1, -24); grDrawText(30, 100, "Exclusive"); }},
      {"opaque turned text", [] {
         grSetBackOpacity(0); grSetTextOrientation(33); grSetFont(2, 0, -18); grDrawText(80, 60, "Tarn");
       }},
      {"image", [] {
         const unsigned char r[4] = {255, 0, 10, 200}, g[4] = {0, 255, 20, 100}, b[4] = {0, 0, 255, 50};
         grPutImageRGB(2, 2, r, g, b, 60, 60, 37, 23);
       }},
      {"indexed image", [] {
         const unsigned char idx[6] = {0, 1, 2, 3, 4, 5};
         grPutImageMap(3, 2, idx, nullptr, 100, 150, 30, 20);
       }},
  };
  for (int mode = 1; mode <= 2; mode++) {
    for (const Case &c : cases) {
      GrSavedState *state = grSaveState();
      grSetWriteMode(mode);
      grSetForeground(0x3C7A11);
      c.draw();
      EXPECT_NE(readAll(), original) << c.name << " drew nothing in mode " << mode;
      c.draw();
      EXPECT_EQ(readAll(), original) << c.name << " in mode " << mode;
      grRestoreState(state);
      grSetWriteMode(0);
    }
  }
  // A server image copy in an exclusive-or mode, too.
  GrServerImage *image = grCreateServerImage(50, 40);
  ASSERT_NE(image, nullptr);
  grGetServerImage(image, 200, 150);
  grSetWriteMode(1);
  grPutServerImage(image, 20, 20);
  EXPECT_NE(readAll(), original);
  grPutServerImage(image, 20, 20);
  EXPECT_EQ(readAll(), original);
  grSetWriteMode(0);
  grDestroyServerImage(image);
}

TEST_F(NativePrimitives, NotExclusiveOrInvertsTheExclusiveOr) {
  grSetBackground(0x123456);
  grClear();
  grSetForeground(0x00FF0F);
  grSetWriteMode(1);
  grDrawPixel(5, 5, 0x00FF0F);
  grSetWriteMode(2);
  grDrawPixel(6, 5, 0x00FF0F);
  // Bitmaps are copied with a plain exclusive-or in both modes.
  const unsigned char r = 0x00, g = 0xFF, b = 0x0F;
  grPutImageRGB(1, 1, &r, &g, &b, 7, 5, 1, 1);
  const Picture p = read(5, 5, 3, 1);
  EXPECT_EQ(p.at(5, 5), 0x123456u ^ 0x00FF0Fu);
  EXPECT_EQ(p.at(6, 5), ~(0x123456u ^ 0x00FF0Fu) & 0xFFFFFFu);
  EXPECT_EQ(p.at(7, 5), 0x123456u ^ 0x00FF0Fu);
}

TEST_F(NativePrimitives, TextIgnoresTheWriteModeWhenExclusiveOrTextIsOff) {
  paintGradient();
  const Picture original = readAll();
  grSetFont(3, 1, -24);
  grSetForeground(0x000000);
  grSetWriteMode(1);
  grSetDriverAttribute("SIMXORTEXT", "0");
  grDrawText(40, 100, "Tarn");
  grDrawText(40, 100, "Tarn");
  const Picture twice = readAll();
  EXPECT_NE(twice, original);
  EXPECT_GT(twice.count(0x000000), 20);  // glyph pixels in the foreground itself
}

TEST_F(NativePrimitives, ClipRectangleAndPolygonKeepDrawingInside) {
  grSetForeground(RED);
  grSetClipArea(30, 60, 40, 50);
  grSetClipMode(1);
  grFillBox(0, width - 1, 0, height - 1);
  Picture p = readAll();
  int box[4];
  ASSERT_TRUE(p.ink(WHITE, box));
  EXPECT_EQ(box[0], 30);
  EXPECT_EQ(box[1], 60);
  EXPECT_EQ(box[2], 40);
  EXPECT_EQ(box[3], 50);
  EXPECT_EQ(p.count(RED), 31 * 11);
  // Lines and text are clipped as well; clear is not.
  grClear();
  grDrawLine(0, 45, width - 1, 45);
  EXPECT_EQ(readAll().count(RED), 31);
  grClear();
  grSetFont(3, 0, -30);
  grDrawText(20, 35, "MMMMMMMM");
  ASSERT_TRUE(readAll().ink(WHITE, box));
  EXPECT_GE(box[0], 30);
  EXPECT_LE(box[1], 60);
  EXPECT_GE(box[2], 40);
  EXPECT_LE(box[3], 50);
  grSetBackground(BLUE);
  grClear();
  EXPECT_EQ(readAll().count(BLUE), width * height);

  // A triangular clip polygon, with a point inside a straight run that changes nothing.
  grSetBackground(WHITE);
  grClear();
  grBeginPolygon(3);
  grPolygonVertex(100, 20);
  grPolygonVertex(150, 20);
  grPolygonVertex(200, 20);
  grPolygonVertex(150, 120);
  grEndPolygon();
  grSetClipMode(2);
  grFillBox(0, width - 1, 0, height - 1);
  p = readAll();
  EXPECT_EQ(p.at(150, 60), RED);
  EXPECT_EQ(p.at(110, 25), RED);
  EXPECT_EQ(p.at(105, 60), WHITE);
  EXPECT_EQ(p.at(195, 60), WHITE);
  EXPECT_EQ(p.at(150, 125), WHITE);
  EXPECT_EQ(p.at(150, 15), WHITE);
  ASSERT_TRUE(p.ink(WHITE, box));
  EXPECT_GE(box[0], 100);
  EXPECT_LE(box[1], 200);
  EXPECT_GE(box[2], 20);
  EXPECT_LE(box[3], 120);
  // Off again: the whole canvas is drawable.
  grSetClipMode(0);
  grFillBox(0, width - 1, 0, height - 1);
  EXPECT_EQ(readAll().count(RED), width * height);
}

TEST_F(NativePrimitives, FillStylesTakeTheirColoursAtDrawingTime) {
  // Hatch: lines in the foreground, gaps in the background only when opaque.
  grSetForeground(BLUE);
  grSetHatch(0);
  grFillBox(0, 15, 0, 15);
  Picture p = read(0, 0, 16, 16);
  EXPECT_EQ(p.count(BLUE), 2 * 16);
  EXPECT_EQ(p.count(WHITE), 14 * 16);
  grSetBackOpacity(0);
  grSetBackground(RED);
  grSetForeground(0x00FF00);  // the brush follows the new foreground
  grFillBox(0, 15, 0, 15);
  p = read(0, 0, 16, 16);
  EXPECT_EQ(p.count(0x00FF00), 2 * 16);
  EXPECT_EQ(p.count(RED), 14 * 16);
  // A hatch the driver does not know keeps the one it had; the canvas reports the value asked.
  grSetHatch(7);
  EXPECT_EQ(grSetHatch(-1), 7);
  grFillBox(0, 15, 0, 15);
  EXPECT_EQ(read(0, 0, 16, 16).count(0x00FF00), 2 * 16);

  // Stipple: set cells in the foreground, others in the background, tiled from the corner.
  const unsigned char stipple[4] = {1, 0, 0, 0};  // bottom row first: bottom-left cell set
  grSetBackOpacity(1);
  grSetStipple(2, 2, stipple);
  grFillBox(20, 27, 20, 27);
  p = read(20, 20, 8, 8);
  EXPECT_EQ(p.count(0x00FF00), 16);
  EXPECT_EQ(p.count(RED), 48);

  // Pattern: its own colours, whatever the foreground.
  const int pattern[4] = {0x111111, 0x222222, 0x333333, 0x444444};
  grSetPattern(2, 2, pattern);
  grSetForeground(BLUE);
  grFillBox(40, 47, 40, 47);
  p = read(40, 40, 8, 8);
  for (unsigned c : {0x111111u, 0x222222u, 0x333333u, 0x444444u}) EXPECT_EQ(p.count(c), 16);

  // Hollow: the outline only.
  grSetInteriorStyle(4);
  grFillBox(60, 69, 60, 69);
  p = read(60, 60, 10, 10);
  EXPECT_EQ(p.count(BLUE), 36);
}

TEST_F(NativePrimitives, SolidPolygonsCoverTheirOutlineUnlessAskedNotTo) {
  grSetForeground(RED);
  auto square = [] {
    grBeginPolygon(0);
    grPolygonVertex(10, 10);
    grPolygonVertex(30, 10);
    grPolygonVertex(30, 30);
    grPolygonVertex(10, 30);
    grEndPolygon();
  };
  square();
  EXPECT_EQ(read(0, 0, 40, 40).count(RED), 21 * 21);
  EXPECT_STREQ(static_cast<const char *>(grGetDriverAttribute("SIMPENFILLPOLY")), "1");
  grSetDriverAttribute("SIMPENFILLPOLY", "0");
  EXPECT_STREQ(static_cast<const char *>(grGetDriverAttribute("SIMPENFILLPOLY")), "0");
  grClear();
  square();
  EXPECT_EQ(read(0, 0, 40, 40).count(RED), 20 * 20);
}

TEST_F(NativePrimitives, ArcsAndSectorsSpanTheirBox) {
  grSetForeground(RED);
  grFillSector(100, 100, 41, 21, 0, 360);
  Picture p = readAll();
  int box[4];
  ASSERT_TRUE(p.ink(WHITE, box));
  EXPECT_EQ(box[0], 80);
  EXPECT_EQ(box[1], 120);
  EXPECT_EQ(box[2], 90);
  EXPECT_EQ(box[3], 110);
  // A quarter sector lies in its quadrant (counter-clockwise from 0 degrees is up and right).
  grClear();
  grFillSector(100, 100, 60, 60, 0, 90);
  p = readAll();
  ASSERT_TRUE(p.ink(WHITE, box));
  EXPECT_GE(box[0], 100);
  EXPECT_GE(box[2], 100);
  EXPECT_GE(box[1], 125);
  EXPECT_GE(box[3], 125);
  grClear();
  grDrawArc(100, 100, 60, 60, 180, 270);
  ASSERT_TRUE(readAll().ink(WHITE, box));
  EXPECT_LE(box[1], 101);
  EXPECT_LE(box[3], 101);
  EXPECT_LE(box[0], 72);
  EXPECT_LE(box[2], 72);
}

TEST_F(NativePrimitives, ScrollMovesAnArea) {
  grSetForeground(RED);
  grFillBox(10, 19, 10, 19);
  grScrollArea(0, 99, 0, 99, 30, 5);
  const Picture p = read(0, 0, 100, 100);
  int box[4];
  ASSERT_TRUE(p.ink(WHITE, box));
  EXPECT_EQ(box[0], 10);  // what the pixels left stays
  EXPECT_EQ(box[1], 49);
  EXPECT_EQ(p.at(40, 15), RED);
  EXPECT_EQ(p.at(45, 24), RED);
  EXPECT_EQ(p.count(RED), 200);
}

TEST_F(NativePrimitives, DriverAttributesAndHarmlessPalette) {
  cairo_surface_t *dc = static_cast<cairo_surface_t *>(grGetDriverAttribute("HDC"));
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(dc), width);
  EXPECT_EQ(cairo_image_surface_get_height(dc), height);
  for (const char *name : {"SIMPATTERN8X8", "SIMXORTEXT"}) {
    EXPECT_STREQ(static_cast<const char *>(grGetDriverAttribute(name)), "1") << name;
    grSetDriverAttribute(name, "0off");
    EXPECT_STREQ(static_cast<const char *>(grGetDriverAttribute(name)), "0") << name;
    grSetDriverAttribute(name, nullptr);  // ignored
    EXPECT_STREQ(static_cast<const char *>(grGetDriverAttribute(name)), "0") << name;
  }
  EXPECT_EQ(grGetDriverAttribute("IMAGEMASK"), nullptr);
  // A palette means nothing on a true-colour canvas: the picture stays.
  paintGradient();
  const Picture before = readAll();
  const int colours[2] = {0xFF0000, 0x00FF00};
  grSetPalette(2, colours, 0);
  EXPECT_EQ(readAll(), before);
}

}  // namespace

namespace {

// Shapes reaching far beyond the canvas (a strong zoom of world coordinates) draw what falls on
// it, exactly, and at once.
TEST_F(NativePrimitives, FarCoordinatesDrawTheVisiblePartOnly) {
  const int far = 1000000000;
  grSetForeground(RED);
  grDrawLine(-far, 50, far, 50);
  EXPECT_EQ(read(0, 50, width, 1).count(RED), width);
  grClear();
  grDrawLine(-far, -far, far, far);
  Picture p = readAll();
  EXPECT_EQ(p.at(100, 100), RED);
  EXPECT_EQ(p.at(100, 101), WHITE);
  EXPECT_EQ(p.count(RED), std::min(width, height));

  // A dashed line entering from far away has the pixels and dash phase of the whole line: the
  // same line drawn in full on a canvas wide enough to hold it, shifted.
  GrServerImage *wide = grCreateServerImage(9000, height);
  ASSERT_NE(wide, nullptr);
  GrCanvas *big = own(grCreateCanvas(grDriverServerImage(), wide));
  ASSERT_NE(big, nullptr);
  for (int style : {0, 3}) {
    ASSERT_EQ(grActivateCanvas(big), 0);
    grSetBackground(WHITE);
    grClear();
    grSetForeground(RED);
    grSetLineStyle(style);
    grDrawLine(0, 17, 8000, 120);
    const Picture whole = read(5000, 0, width, height);
    ASSERT_EQ(grActivateCanvas(buffer), 0);
    grClear();
    grSetLineStyle(style);
    grDrawLine(-5000, 17, 3000, 120);
    const Picture cut = readAll();
    ASSERT_GT(cut.count(RED), 0);
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) ASSERT_EQ(cut.at(x, y), whole.at(5000 + x, y)) << style << ": " << x << "," << y;
  }
  ASSERT_EQ(grActivateCanvas(buffer), 0);
  grSetLineStyle(0);
  grActivateCanvas(nullptr);
  grDestroyCanvas(big);
  extra.clear();
  grDestroyServerImage(wide);
  ASSERT_EQ(grActivateCanvas(buffer), 0);

  // Wide lines, polygons, boxes and clip rectangles.
  grClear();
  grSetLineWidth(5);
  grDrawLine(-far, 60, far, 60);
  grSetLineWidth(1);
  p = readAll();
  EXPECT_EQ(p.count(RED), 5 * width);
  EXPECT_EQ(read(0, 58, width, 5).count(RED), 5 * width);
  grClear();
  grBeginPolygon(0);
  grPolygonVertex(-far, -far);
  grPolygonVertex(far, -far);
  grPolygonVertex(0, far);
  grEndPolygon();
  EXPECT_EQ(readAll().count(RED), width * height);
  grSetBackground(WHITE);
  grClear();
  grSetClipArea(-far, far, 50, 60);
  grSetClipMode(1);
  grFillBox(-far, far, -far, far);
  EXPECT_EQ(readAll().count(RED), 11 * width);
  grSetClipMode(0);
  // Off the canvas altogether: nothing, and no hang.
  grClear();
  grDrawPixel(far, 5, RED);
  grSetFont(3, 0, -20);
  grDrawText(2 * far, 5, "far");
  grFillSector(far, far, 100, 100, 0, 360);
  grDrawArc(-far, 10, 50, 50, 0, 180);
  grScrollArea(0, width - 1, 0, height - 1, far, 0);
  EXPECT_EQ(readAll().count(WHITE), width * height);
}

}  // namespace
