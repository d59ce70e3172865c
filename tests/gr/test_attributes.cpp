// Attribute setters with their query value, clipping storage, colours.

#include <string>

#include "GrFixture.h"

using Attributes = GrTest;

// Checks the rule these setters share: -1 only queries, setting the current value makes no driver
// call, and a new value makes one call and returns the old one. Interior style and hatch follow
// other rules and have tests of their own.
TEST_F(Attributes, IntegerSettersQueryKeepAndStoreTheDriversAnswer) {
  struct Setter {
    int (*set)(int);
    const char *slot;
    int initial, next;
  } setters[] = {
      {grSetBackOpacity, "backOpacity", 1, 0},   {grSetWriteMode, "writeMode", 0, 1},
      {grSetLineStyle, "lineStyle", 0, 3},       {grSetLineWidth, "lineWidth", 1, 4},
      {grSetMarkType, "markType", 1, 6},         {grSetMarkSize, "markSize", 10, 7},
      {grSetTextAlignment, "textAlignment", 9, 8}, {grSetBackground, "background", 0xFFFFFF, 0x102030},
      {grSetForeground, "foreground", 0, 0xABCDEF},
  };
  for (const Setter &s : setters) {
    SCOPED_TRACE(s.slot);
    clearLog();
    // A new canvas for each setter, so that initial is compared with a starting value.
    makeActive();
    EXPECT_EQ(s.set(-1), s.initial);
    EXPECT_EQ(s.set(s.initial), s.initial);
    EXPECT_TRUE(callLog().empty());
    EXPECT_EQ(s.set(s.next), s.initial);
    EXPECT_EQ(logOf(s.slot).size(), 1u);
    EXPECT_EQ(s.set(-1), s.next);
  }
}

TEST_F(Attributes, TheValueTheDriverSubstitutesIsStored) {
  RecordingSetup s;
  // Slot 35 is the line width: the request for 9 is answered with 5, and the later query must give
  // 5.
  s.answer = [](int slot, int v) { return slot == 35 && v > 5 ? 5 : v; };  // widest line 5
  makeActive(s);
  EXPECT_EQ(grSetLineWidth(9), 1);
  EXPECT_EQ(grSetLineWidth(-1), 5);
}

TEST_F(Attributes, InteriorStyleNeedsItsPatternOrStippleAndHollowStaysInTheCore) {
  GrCanvas *c = makeActive();
  // Style 3 needs a pattern and style 2 a stipple, so both are refused here. The return value is
  // the style before the call, whether or not the change is taken.
  EXPECT_EQ(grSetInteriorStyle(3), 0);
  EXPECT_EQ(grSetInteriorStyle(2), 0);
  EXPECT_EQ(c->interiorStyle, 0);
  EXPECT_EQ(grSetInteriorStyle(4), 0);
  EXPECT_EQ(c->interiorStyle, 4);
  EXPECT_TRUE(callLog().empty());

  const int colours[6] = {1, 2, 3, 4, 5, 6};
  // Setting a pattern selects style 3 without an interior-style call, so the log below has only
  // the pattern line before the two explicit changes.
  grSetPattern(3, 2, colours);
  EXPECT_EQ(c->interiorStyle, 3);
  int w = 0, h = 0;
  const int *stored = grGetPattern(&w, &h);
  // The core must hold its own copy, not the caller's array.
  ASSERT_NE(stored, colours);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(stored[5], 6);
  EXPECT_EQ(grSetInteriorStyle(0), 3);
  EXPECT_EQ(grSetInteriorStyle(3), 0);
  const Lines expected = {"A pattern 3 2", "A interiorStyle 0", "A interiorStyle 3"};
  EXPECT_EQ(callLog(), expected);

  EXPECT_EQ(grGetStipple(&w, &h), nullptr);
  const unsigned char cells[2] = {1, 0};
  grSetStipple(0, 2, cells);  // ignored
  EXPECT_EQ(grGetStipple(nullptr, nullptr), nullptr);
  grSetStipple(2, 1, cells);
  EXPECT_EQ(c->interiorStyle, 2);
  EXPECT_EQ(grGetStipple(&w, &h)[0], 1);
}

TEST_F(Attributes, HatchAlwaysReachesTheDriverAndSelectsHatching) {
  GrCanvas *c = makeActive();
  EXPECT_EQ(grSetHatch(2), 0);
  // Leaves hatching, so that the next call has a style to switch back. Unlike the setters in the
  // first test, repeating the value 2 still reaches the driver.
  grSetInteriorStyle(0);
  clearLog();
  EXPECT_EQ(grSetHatch(2), 2);
  EXPECT_EQ(c->interiorStyle, 1);
  EXPECT_EQ(callLog(), Lines{"A hatch 2"});  // no interior-style call
  EXPECT_EQ(grSetHatch(-1), 2);
}

TEST_F(Attributes, FontsAndNativeFonts) {
  GrCanvas *c = makeActive();
  grSetFont(0, 0, 12);
  EXPECT_TRUE(callLog().empty());
  grSetNativeFont("Arial,10");
  grSetFont(3, 1, -14);
  EXPECT_EQ(c->nativeFont[0], '\0');  // a font change forgets the native font
  int t = 0, s = 0, z = 0;
  grGetFont(&t, &s, &z);
  EXPECT_EQ(t, 3);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(z, -14);
  grGetFont(nullptr, nullptr, nullptr);

  EXPECT_STREQ(grSetNativeFont("Courier,8"), "");
  EXPECT_STREQ(grSetNativeFont(nullptr), "Courier,8");
  EXPECT_STREQ(grSetNativeFont(""), "Courier,8");
  // A description longer than the record holds is cut to 511 characters.
  const std::string big(600, 'f');
  grSetNativeFont(big.c_str());
  EXPECT_EQ(std::string(grSetNativeFont(nullptr)), big.substr(0, 511));

  // A query: the angle stays 0 until the next call sets 30.
  EXPECT_EQ(grSetTextOrientation(-1.0), 0.0);
  EXPECT_EQ(grSetTextOrientation(30.0), 0.0);
  EXPECT_EQ(grSetTextOrientation(-1.0), 30.0);
}

TEST_F(Attributes, ClipRectangleIsStoredInDeviceCoordinates) {
  RecordingSetup s;
  s.invertY = 1;
  GrCanvas *c = makeActive(s);
  grSetClipArea(0, 50, 10, 20);
  // The flip swaps the ends: with a height of 100, ymax 20 becomes 100 - 20 - 1 = 79, the new
  // minimum, and ymin 10 becomes 89.
  EXPECT_EQ(c->clipYmin, 79);
  EXPECT_EQ(c->clipYmax, 89);
  EXPECT_EQ(callLog(), Lines{"A clipArea 0 50 79 89"});
  int xmin, xmax, ymin, ymax;
  EXPECT_EQ(grGetClipArea(&xmin, &xmax, &ymin, &ymax), 0);
  EXPECT_EQ(ymin, 10);
  EXPECT_EQ(ymax, 20);

  clearLog();
  grSetClipArea(0, 50, 10, 20);                              // unchanged
  grSetClipArea(-2147483647 - 1, 2147483647, 0, 1);          // refused
  EXPECT_TRUE(callLog().empty());

  grSetOrigin(5, 5);
  grSetClipArea(0, 50, 10, 20);
  // The origin is added before the flip, giving 0 + 5 = 5 and 100 - (20 + 5) - 1 = 74. The query
  // below undoes both steps.
  EXPECT_EQ(c->clipXmin, 5);
  EXPECT_EQ(c->clipYmin, 74);
  grGetClipArea(&xmin, nullptr, &ymin, &ymax);
  EXPECT_EQ(xmin, 0);
  EXPECT_EQ(ymin, 10);
  EXPECT_EQ(ymax, 20);
}

TEST_F(Attributes, ClipPolygonModeAndQuery) {
  RecordingSetup s;
  s.invertY = 1;
  GrCanvas *c = makeActive(s);
  EXPECT_EQ(grSetClipMode(2), 0);  // no clip polygon yet: refused
  EXPECT_EQ(c->clipMode, 0);
  int count = -1;
  EXPECT_EQ(grGetClipPolygon(&count), nullptr);
  EXPECT_EQ(count, 0);

  grBeginPolygon(3);
  grPolygonVertex(0, 0);
  grPolygonVertex(10, 0);
  grPolygonVertex(5, 10);
  grEndPolygon();
  // The driver gets flipped rows, 100 - 0 - 1 = 99 and 100 - 10 - 1 = 89, while the query further
  // down returns the caller's y of 10.
  EXPECT_EQ(logOf("polygon"), Lines{"A polygon 3 3 0,99 10,99 5,89"});
  EXPECT_EQ(grSetClipMode(2), 0);
  EXPECT_EQ(c->clipMode, 2);
  const int *p = grGetClipPolygon(&count);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(p[4], 5);
  EXPECT_EQ(p[5], 10);

  // A polygon of 200 points is kept but too large for the query's buffer.
  grBeginPolygon(3);
  for (int i = 0; i < 200; i++) grPolygonVertex(i, i % 7);
  grEndPolygon();
  // The count is still reported, so a caller has to test the pointer before reading points.
  EXPECT_EQ(grGetClipPolygon(&count), nullptr);
  EXPECT_EQ(count, 200);
}

TEST_F(Attributes, ColourEncoding) {
  EXPECT_EQ(grEncodeColor(0x12, 0x34, 0x56), 0x123456);
  EXPECT_EQ(grEncodeColor(0x112, 0x134, 0x156), 0x123456);  // low bytes only
  unsigned char r, g, b;
  grDecodeColor(0xFEDCBA, &r, &g, &b);
  EXPECT_EQ(r, 0xFE);
  EXPECT_EQ(g, 0xDC);
  EXPECT_EQ(b, 0xBA);
  // Alpha is stored inverted in the top byte, so a plain 0xRRGGBB colour is opaque: 255 becomes
  // 0x00, 0 becomes 0xFF and 100 becomes 155. Bits already there, such as 0x7F, are replaced.
  EXPECT_EQ(grEncodeAlpha(0x123456, 255), 0x00123456);
  EXPECT_EQ(grDecodeAlpha(0x00123456), 255);
  EXPECT_EQ(static_cast<unsigned>(grEncodeAlpha(0x7F123456, 0)), 0xFF123456u);
  EXPECT_EQ(grDecodeAlpha(grEncodeAlpha(0x123456, 0)), 0);
  EXPECT_EQ(grDecodeAlpha(grEncodeAlpha(0x123456, 100)), 100);
}

TEST_F(Attributes, PaletteOnlyOnDevicesOfEightBitsOrLess) {
  const int colours[2] = {0, 0xFFFFFF};
  makeActive();
  grSetPalette(2, colours, 0);
  EXPECT_EQ(grGetColorDepth(), 24);
  RecordingSetup s;
  s.bitsPerPixel = 8;
  makeActive(s);
  // No colours means no driver call, so only the second palette is logged.
  grSetPalette(0, colours, 0);
  grSetPalette(2, colours, 1);
  EXPECT_EQ(callLog(), Lines{"A palette 2 1"});
}
