// TrueType text: fonts found through GRDIR and through fontconfig, the glyph cache's metrics
// against python3-fonttools' reading of the same files, software text on RGB image canvases and
// under the text simulate flag, and the font metric estimates.

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "GrFixture.h"
#include "GrGlyphCache.h"
#include "GrSimulationState.h"
#include "RgbFixture.h"
#include "grsim.h"

namespace {

const std::string LIBERATION = "/usr/share/fonts/truetype/liberation2/";

std::string fontDirectory() { return std::string(TARN_TEST_OUTPUT) + "/gr_fonts"; }

std::string run(const std::string &command) {
  std::string out;
  FILE *p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

// GRDIR names a folder of the tests' own fonts before anything reads it: a copy of Liberation
// Sans under a name no font has, and one without a Unicode character map.
class FontFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    mkdir(TARN_TEST_OUTPUT, 0755);
    mkdir(fontDirectory().c_str(), 0755);
    setenv("GRDIR", fontDirectory().c_str(), 1);
    std::ifstream in(LIBERATION + "LiberationSans-Regular.ttf", std::ios::binary);
    std::ofstream out(fontDirectory() + "/mysans.ttf", std::ios::binary);
    out << in.rdbuf();
    run("/usr/bin/python3 -c \"from fontTools.ttLib import TTFont\n"
        "f = TTFont('" + LIBERATION + "LiberationSans-Regular.ttf')\n"
        "f['cmap'].tables = [t for t in f['cmap'].tables if t.platformID == 1]\n"
        "f.save('" + fontDirectory() + "/nocmap.ttf')\"");
  }
};
::testing::Environment *const fontFolder = ::testing::AddGlobalTestEnvironment(new FontFolder);

struct Hhea {
  int ascender, descender, lineGap, unitsPerEm;
};

// The horizontal header and the units per em of a font file, as fontTools reads them.
Hhea hheaOf(const std::string &file) {
  const std::string out = run("/usr/bin/python3 -c \"from fontTools.ttLib import TTFont\n"
                              "f = TTFont('" + file + "')\n"
                              "h = f['hhea']\n"
                              "print(h.ascent, h.descent, h.lineGap, f['head'].unitsPerEm)\"");
  Hhea h{0, 0, 0, 0};
  sscanf(out.c_str(), "%d %d %d %d", &h.ascender, &h.descender, &h.lineGap, &h.unitsPerEm);
  return h;
}

// Pixels per em of a size in points at a resolution in pixels per millimetre, as FreeType
// derives them from the dots per inch.
int ppem(int size, double resolution) {
  const long dpi = static_cast<long>(resolution * 25.4);
  const long scaled = (size * 64L * dpi + 36) / 72;
  return static_cast<int>((scaled + 32) >> 6);
}

GrGlyphCache *cacheOf(GrCanvas *c) { return c->simulation->glyphCache; }

}  // namespace

using TrueType = RgbTest;
using TrueTypeCalls = GrTest;

TEST_F(TrueType, CacheMetricsFollowTheFontsHeaders) {
  struct Family {
    int typeface;
    const char *file;
  } families[] = {{3, "LiberationSans-Regular.ttf"}, {2, "LiberationSerif-Regular.ttf"}, {1, "LiberationMono-Regular.ttf"}};
  for (const Family &f : families) {
    const Hhea h = hheaOf(LIBERATION + f.file);
    ASSERT_GT(h.unitsPerEm, 0) << "fontTools read nothing";
    for (double resolution : {3.78, 4.0}) {
      rgb(50, 50, resolution == 4.0 ? " -r 4" : "");
      for (int size : {8, 12, 24}) {
        SCOPED_TRACE(std::string(f.file) + " " + std::to_string(size) + " " + std::to_string(resolution));
        grSetFont(f.typeface, 0, size);
        int typeface, style, got;
        grGetFont(&typeface, &style, &got);
        ASSERT_EQ(got, size);
        const int y = ppem(size, resolution);
        int maxWidth = 0, height = 0, ascent = 0, descent = 0;
        grGetFontDim(&maxWidth, &height, &ascent, &descent);
        EXPECT_EQ(ascent, static_cast<int>(h.ascender * y / static_cast<double>(h.unitsPerEm) + 0.5));
        EXPECT_EQ(-descent, static_cast<int>(h.descender * y / static_cast<double>(h.unitsPerEm) + 0.5));
        EXPECT_EQ(height, (h.ascender - h.descender + h.lineGap) * y / h.unitsPerEm);
        EXPECT_GT(maxWidth, 0);
      }
    }
  }
}

TEST_F(TrueType, FontsAreFoundThroughGrdirAndNativeDescriptions) {
  GrCanvas *c = rgb(100, 40);
  EXPECT_STREQ(grTrueTypeFontDirectory(), fontDirectory().c_str());
  EXPECT_STREQ(grTrueTypeFontsFolder(), "");
  grSetNativeFont("mysans.ttf, 14");
  const Hhea h = hheaOf(LIBERATION + "LiberationSans-Regular.ttf");
  int height = 0;
  grGetFontDim(nullptr, &height, nullptr, nullptr);
  EXPECT_EQ(height, (h.ascender - h.descender + h.lineGap) * ppem(14, 3.78) / h.unitsPerEm);
  // Descriptions that do not parse change nothing.
  for (const char *d : {"mysans.ttf", "mysans.ttf,", ",12", "mysans.ttf, 0", "mysans.ttf, x", "nofont.ttf, 12"}) {
    SCOPED_TRACE(d);
    grSetNativeFont(d);
    int again = 0;
    grGetFontDim(nullptr, &again, nullptr, nullptr);
    EXPECT_EQ(again, height);
  }
  // A size whose glyphs pass 2048 pixels is refused like a font that cannot be loaded.
  const GrGlyphCache before = *cacheOf(c);
  grSetNativeFont("mysans.ttf, 2000");
  EXPECT_EQ(cacheOf(c)->lineHeight, before.lineHeight);
  EXPECT_EQ(cacheOf(c)->glyphs['A'].bitmap, before.glyphs['A'].bitmap);
}

TEST_F(TrueType, AFaceWithoutUnicodeMapTakesGlyphsByPosition) {
  GrCanvas *c = rgb(100, 40);
  grSetNativeFont("mysans.ttf, 20");
  const GrGlyph question = cacheOf(c)->glyphs['?'];  // glyph index 34 of the font
  std::vector<unsigned char> bits(question.bitmap, question.bitmap + question.width * question.height);
  grSetNativeFont("nocmap.ttf, 20");
  const GrGlyph &a = cacheOf(c)->glyphs['A'];
  ASSERT_TRUE(a.hasBitmap);
  EXPECT_EQ(a.width, question.width);
  EXPECT_EQ(a.height, question.height);
  EXPECT_EQ(std::vector<unsigned char>(a.bitmap, a.bitmap + a.width * a.height), bits);
}

TEST_F(TrueType, TextIsDrawnInsideItsBoxAndCutAtTheCanvas) {
  GrCanvas *c = rgb(120, 40);
  grSetFont(3, 0, 14);
  grSetForeground(0x0000FF);
  int w = 0, h = 0;
  grGetTextSize("Tarn", &w, &h);
  grDrawText(10, 10, "Tarn");  // base-left
  int x0 = 0, y0 = 0;
  grSimTextOrigin(&x0, &y0, 10, 10, w);
  ASSERT_GT(count(c, 0x0000FF), 20);
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 120; x++)
      if (at(c, x, y) == 0x0000FF) {
        EXPECT_TRUE(x >= x0 && x < x0 + w + 1 && y >= y0 && y < y0 + h) << x << "," << y;
      }
  // Text whose start lies left of the canvas shows only its visible columns.
  GrCanvas *left = rgb(60, 40);
  grSetFont(3, 0, 14);
  grSetForeground(0x000000);
  grDrawText(-7, 10, "Hello");
  GrCanvas *whole = rgb(80, 40);
  grSetFont(3, 0, 14);
  grSetForeground(0x000000);
  grDrawText(13, 10, "Hello");
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 60; x++) ASSERT_EQ(at(left, x, y), at(whole, x + 20, y)) << x << "," << y;
  // An opaque back fills the box first.
  GrCanvas *opaque = rgb(80, 40);
  grSetFont(3, 0, 14);
  grSetBackground(0x00FF00);
  grSetBackOpacity(0);
  grSetTextAlignment(7);
  grDrawText(5, 5, "ab");
  EXPECT_EQ(at(opaque, 5, 5), 0x00FF00);
  EXPECT_EQ(at(opaque, 4, 5), 0xFFFFFF);
}

TEST_F(TrueType, TextAtTheEdgeOfTheIntRangeWithAMovedOriginDrawsNothing) {
  GrCanvas *c = rgb(60, 40);
  grSetFont(3, 0, 14);
  grSetForeground(0x0000FF);
  grSetBackground(0x00FF00);
  grSetBackOpacity(0);  // the box is filled too
  grSetOrigin(2, 2);
  for (int a = 0; a < 12; a++) {
    grSetTextAlignment(a);
    for (const auto &p : {std::pair<int, int>{INT_MAX, 10}, {INT_MIN, 10}, {10, INT_MAX}, {10, INT_MIN},
                          {INT_MAX - 1, INT_MIN + 1}})
      grDrawText(p.first, p.second, "Tarn");
  }
  EXPECT_EQ(count(c, 0x0000FF), 0);
  EXPECT_EQ(count(c, 0x00FF00), 0);
  // The origin that an alignment moves past the range is held at its edge.
  int w = 0;
  grGetTextSize("Tarn", &w, nullptr);
  ASSERT_GT(w, 0);
  grSetTextAlignment(4);  // right end and top at the point
  int x0 = 0, y0 = 0;
  grSimTextOrigin(&x0, &y0, INT_MIN, INT_MIN, w);
  EXPECT_EQ(x0, INT_MIN);
  EXPECT_EQ(y0, INT_MIN);
  grSetTextAlignment(1);  // centred, bottom at the point
  grSimTextOrigin(&x0, &y0, INT_MAX, INT_MAX, w);
  EXPECT_EQ(x0, INT_MAX - w / 2);
  EXPECT_EQ(y0, INT_MAX);
}

TEST_F(TrueType, TextSizeCountsEveryCharacterOnOneLine) {
  GrCanvas *c = rgb(50, 50);
  grSetFont(1, 0, 12);
  const GrGlyphCache *k = cacheOf(c);
  int w = 0, h = 0;
  grGetTextSize("a\nb", &w, &h);
  EXPECT_EQ(w, k->glyphs['a'].advance + k->glyphs['\n'].advance + k->glyphs['b'].advance);
  EXPECT_EQ(h, k->lineHeight);
}

TEST_F(TrueTypeCalls, SimulatedTextIsComposedInMemoryAndDrawnAsOneImage) {
  RecordingSetup s;
  s.name = "T";
  GrCanvas *c = makeActive(s);
  grSetSimulate(GR_SIM_TEXT);
  grSetFont(3, 0, 12);
  int w = 0, h = 0;
  grGetTextSize("Ab", &w, &h);
  ASSERT_GT(w, 0);
  grSetTextAlignment(7);
  clearLog();
  grDrawText(20, 30, "Ab");
  const std::string box = std::to_string(20) + " " + std::to_string(30) + " " + std::to_string(w) + " " + std::to_string(h);
  EXPECT_EQ(logOf("readRGB"), Lines{"T readRGB " + box});
  EXPECT_EQ(logOf("imageRGB"), Lines{"T imageRGB " + std::to_string(w) + " " + std::to_string(h) + " " + box + " 0 " +
                                     std::to_string(w - 1) + " 0 " + std::to_string(h - 1)});
  int ink = 0;
  for (int y = 30; y < 30 + h; y++)
    for (int x = 20; x < 20 + w; x++) ink += pixelAt(c, x, y) == 0x000000;
  EXPECT_GT(ink, 10);
  EXPECT_EQ(c->writeMode, 0);
}

TEST_F(TrueTypeCalls, AFontThatCannotBeFoundKeepsTheCanvasFont) {
  GrCanvas *c = makeActive();
  grSetFont(7, 0, 12);  // no file name for this typeface
  grSetSimulate(GR_SIM_TEXT);
  grSetFont(5, 1, 10);
  int typeface, style, size;
  grGetFont(&typeface, &style, &size);
  EXPECT_EQ(typeface, 7);
  EXPECT_EQ(style, 0);
  EXPECT_EQ(size, 12);
  int height = -5;
  grGetFontDim(nullptr, &height, nullptr, nullptr);
  EXPECT_EQ(height, -5);  // no font: nothing measured
  clearLog();
  grDrawText(1, 1, "x");
  EXPECT_TRUE(logOf("imageRGB").empty());
  (void)c;
}

TEST_F(TrueTypeCalls, EstimatesFromTypefaceStyleAndSize) {
  RecordingSetup s;
  s.leaveOut = {11, 12};  // the library's estimates
  makeActive(s);
  grSetFont(3, 1, 12);
  int maxWidth, height, ascent, descent;
  grGetFontDim(&maxWidth, &height, &ascent, &descent);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(ascent, 15);
  EXPECT_EQ(descent, 4);
  EXPECT_EQ(maxWidth, 18);  // 1.05 of 16.93 pixels
  struct Case {
    int typeface, style;
    const char *text;
    int width, height;
  } cases[] = {
      {3, 1, "A", 12, 20},       // 70 % of 16.93
      {1, 0, "ab\nc", 20, 40},   // courier: 10 pixels a character, two lines
      {3, 0, "\xe9", 9, 20},     // é: 55 %
      {2, 2, "W", 14, 20},       // times italic: 80 %
      {2, 0, "\x80\x99", 0, 20}, // the upper rows have widths of their own
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.text);
    grSetFont(k.typeface, k.style, 12);
    int w = -1, h = -1;
    grGetTextSize(k.text, &w, &h);
    if (k.width) {
      EXPECT_EQ(w, k.width);
    } else {
      EXPECT_GT(w, 0);
    }
    EXPECT_EQ(h, k.height);
  }
  // A negative size is pixels: 16 pixels at 4 per millimetre are 11 points.
  grSetFont(3, 0, -16);
  grGetFontDim(nullptr, &height, nullptr, nullptr);
  EXPECT_EQ(height, 19);
}
