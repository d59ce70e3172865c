// Stroke text: the built-in font against the Hershey data it comes from, sizes, alignment,
// direction and transform, stroke font files (and the faults they must not cause), and the
// driver slots that take the calls over.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "GrFixture.h"
#include "grsimplexfont.h"

using VectorText = GrTest;

namespace {

using Segment = std::tuple<int, int, int, int>;

// Undirected segments, each stored with its smaller end first.
Segment segment(int x1, int y1, int x2, int y2) {
  if (std::make_pair(x1, y1) > std::make_pair(x2, y2)) return Segment{x2, y2, x1, y1};
  return Segment{x1, y1, x2, y2};
}

std::multiset<Segment> glyphSegments(const GrVectorGlyph &g, int dx, int dy) {
  std::multiset<Segment> out;
  for (int k = 1; k < g.strokeCount; k++) {
    const signed char *s = g.strokes + 3 * k;
    if (s[0] == 'm') continue;
    out.insert(segment(s[-2] + dx, s[-1] + dy, s[1] + dx, s[2] + dy));
  }
  return out;
}

// The segments of each glyph of a Hershey file, y upwards (file y 9 is the baseline).
std::map<int, std::multiset<Segment>> hersheySegments(const std::string &path) {
  std::map<int, std::multiset<Segment>> glyphs;
  std::ifstream in(path);
  std::string line;
  int code = 32;
  while (std::getline(in, line)) {
    if (line.size() < 10) continue;
    const int count = std::stoi(line.substr(5, 3));
    const std::string data = line.substr(8, 2 * count);
    std::multiset<Segment> segs;
    bool up = true;
    int px = 0, py = 0;
    for (size_t i = 2; i + 1 < data.size(); i += 2) {
      if (data[i] == ' ' && data[i + 1] == 'R') {
        up = true;
        continue;
      }
      const int x = data[i] - 'R', y = 9 - (data[i + 1] - 'R');
      if (!up) segs.insert(segment(px, py, x, y));
      px = x;
      py = y;
      up = false;
    }
    glyphs[code++] = segs;
  }
  return glyphs;
}

// The bytes of a file ("" when it cannot be read).
std::string fileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes a stroke font file under the test output and gives its path.
std::string fontFile(const std::string &name, const std::string &text) {
  const std::string path = std::string(TARN_TEST_OUTPUT) + "/" + name;
  std::ofstream(path) << text;
  return path;
}

}  // namespace

TEST_F(VectorText, BuiltInGlyphsAreTheHersheySimplexShapes) {
  const auto hershey = hersheySegments("/usr/share/hershey-fonts/futural.jhf");
  ASSERT_GE(hershey.size(), 95u) << "hershey-fonts-data is missing";
  for (int code = 33; code <= 126; code++) {
    SCOPED_TRACE(code);
    const GrVectorGlyph &g = grSimplexGlyphs[code];
    const auto &want = hershey.at(code);
    ASSERT_FALSE(want.empty());
    // The translation that puts the file's first point on the glyph's own first point.
    const Segment first = *want.begin();
    const auto mine = glyphSegments(g, 0, 0);
    ASSERT_FALSE(mine.empty());
    const int dx = std::get<0>(*mine.begin()) - std::get<0>(first);
    const int dy = std::get<1>(*mine.begin()) - std::get<1>(first);
    std::multiset<Segment> moved;
    for (const Segment &s : want) {
      moved.insert(segment(std::get<0>(s) + dx, std::get<1>(s) + dy, std::get<2>(s) + dx, std::get<3>(s) + dy));
    }
    EXPECT_EQ(mine, moved);
    EXPECT_EQ(dy, 0);  // on the baseline
  }
  // "A" as the font defines it.
  const GrVectorGlyph &a = grSimplexGlyphs['A'];
  const signed char strokes[] = {'m', 16, 0, 'l', 8, 21, 'l', 0, 0, 'm', 3, 7, 'l', 13, 7};
  EXPECT_EQ(a.width, 19);
  ASSERT_EQ(a.strokeCount, 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(a.strokes), 15), std::string(reinterpret_cast<const char *>(strokes), 15));
  EXPECT_EQ(grSimplexGlyphs[' '].width, 12);
  for (int code = 128; code <= 254; code++) EXPECT_GT(grSimplexGlyphs[code].strokeCount, 0) << code;
}

TEST_F(VectorText, SizesWidthsAndTheCharacterMap) {
  makeActive();
  EXPECT_EQ(grSetVectorCharSize(56), 28);
  EXPECT_EQ(grSetVectorCharSize(-1), 56);
  grSetVectorCharSize(28);
  int w = 0, h = 0;
  grGetVectorTextSize("AB", &w, &h);
  EXPECT_EQ(w, 38);
  EXPECT_EQ(h, 28);
  grGetVectorTextSize("\xe9", &w, nullptr);  // é draws glyph 130
  EXPECT_EQ(w, grSimplexGlyphs[130].width + 1);
  grGetVectorTextSize("\xe3", &w, nullptr);  // ã goes to 198 (code page 850's place)
  EXPECT_EQ(w, grSimplexGlyphs[198].width + 1);
  grGetVectorTextSize("\x93", &w, nullptr);  // a curly quote looks like '"'
  EXPECT_EQ(w, grSimplexGlyphs['"'].width + 1);
  // A box of 76 x 56 for "AB" doubles both scales; an empty text's box keeps them.
  grSetVectorTextSize(76, 56, "AB");
  grGetVectorTextSize("AB", &w, &h);
  EXPECT_EQ(w, 76);
  EXPECT_EQ(h, 56);
  grSetVectorTextSize(100, 100, "");
  grGetVectorTextSize("AB", &w, &h);
  EXPECT_EQ(w, 76);
}

TEST_F(VectorText, GlyphsAreOpenPolylinesAtThePen) {
  makeActive();
  grSetTextAlignment(9);
  clearLog();
  grDrawVectorText(10, 20, "A");
  const Lines a = {"A polygon 1 3 26,20 18,41 10,20", "A polygon 1 2 13,27 23,27"};
  EXPECT_EQ(logOf("polygon"), a);
  // Turned a quarter turn: along the baseline is up the canvas.
  grSetVectorTextDirection(0, 0, 0, 5);
  clearLog();
  grDrawVectorText(10, 20, "A");
  const Lines up = {"A polygon 1 3 10,36 -11,28 10,20", "A polygon 1 2 3,23 3,33"};
  EXPECT_EQ(logOf("polygon"), up);
  grSetVectorTextDirection(3, 3, 3, 3);  // no direction: kept
  clearLog();
  grDrawVectorText(10, 20, "A");
  EXPECT_EQ(logOf("polygon"), up);
  // A transform moves every point; asking for none gives the previous back.
  grSetVectorTextDirection(0, 0, 1, 0);
  const double shift[6] = {1, 0, 100, 0, 1, 0};
  const double *previous = grSetVectorTextTransform(shift);
  EXPECT_EQ(previous[0], 1.0);
  EXPECT_EQ(previous[2], 0.0);
  EXPECT_EQ(previous[4], 1.0);
  clearLog();
  grDrawVectorText(10, 20, "A");
  EXPECT_EQ(logOf("polygon").front(), "A polygon 1 3 126,20 118,41 110,20");
  EXPECT_EQ(grSetVectorTextTransform(nullptr)[2], 100.0);
}

TEST_F(VectorText, AlignmentBoundsAndLines) {
  makeActive();
  struct Case {
    int alignment;
    int corners[8];
  } cases[] = {
      {9, {0, -7, 38, -7, 38, 21, 0, 21}},       // base-left: the box reaches below the base
      {7, {0, 0, 38, 0, 38, 28, 0, 28}},         // south-west
      {4, {-38, -35, 0, -35, 0, -7, -38, -7}},   // north-east
      {8, {-19, -17, 19, -17, 19, 11, -19, 11}}, // centre
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.alignment);
    grSetTextAlignment(k.alignment);
    int corners[8];
    grGetVectorTextBounds("AB", 0, 0, corners);
    for (int i = 0; i < 8; i++) EXPECT_EQ(corners[i], k.corners[i]) << i;
  }
  // Two lines south-aligned: the first starts one pitch (36) above the anchor.
  grSetTextAlignment(1);
  clearLog();
  grDrawMultiLineVectorText(100, 50, "A\nA");
  const Lines polygons = logOf("polygon");
  ASSERT_EQ(polygons.size(), 4u);
  EXPECT_EQ(polygons[0], "A polygon 1 3 106,93 98,114 90,93");
  EXPECT_EQ(polygons[2], "A polygon 1 3 106,57 98,78 90,57");
  // A string of 500 characters or more is not drawn.
  clearLog();
  grDrawMultiLineVectorText(0, 0, std::string(500, 'A').c_str());
  EXPECT_TRUE(logOf("polygon").empty());
  double wcorners[8];
  grSetTextAlignment(7);
  grGetWorldVectorTextBounds("A", 1.5, 0, wcorners);
  EXPECT_DOUBLE_EQ(wcorners[2], 21.5);
}

TEST_F(VectorText, FontFilesAreReadOnceAndKeptUntilLeft) {
  makeActive();
  const std::string named = fontFile("vt_named.fnt",
                                     "My Stroke Font\r\n"
                                     "10 10 5 -2\n"
                                     "65 8 4 3\nm 0 0\nl 4 10\nl 8 0\n"
                                     "65 6 3 2\nm 0 0\nl 6 6\n");  // a later record replaces
  GrVectorTextState *s = grSetVectorFont(named.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->fontName, "My Stroke Font");
  EXPECT_EQ(s->height, 10);
  EXPECT_EQ(s->bottom, -2);
  int w = 0;
  grGetVectorTextSize("A", &w, nullptr);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(s->glyphs['B'].width, 0);  // no record: empty
  // Asking for the same file again reads nothing (the file is gone).
  remove(named.c_str());
  EXPECT_EQ(grSetVectorFont(named.c_str()), s);
  EXPECT_STREQ(s->fontName, "My Stroke Font");

  const std::string plain = fontFile("vt_plain.fnt", "20 20 10 -5 66 5 2 2 m 0 0 l 5 5");
  ASSERT_NE(grSetVectorFont(plain.c_str()), nullptr);
  EXPECT_STREQ(s->fontName, "Unknown");
  ASSERT_EQ(grSetVectorFont(nullptr), s);
  EXPECT_STREQ(s->fontName, "Simplex II");
  EXPECT_STREQ(s->fileName, "");
}

TEST_F(VectorText, BadFontFilesFailAndLeaveTheBuiltInFont) {
  makeActive();
  const std::string longName(300, 'n');
  struct Case {
    const char *name;
    std::string text;
  } cases[] = {
      {"vt_code.fnt", "10 10 5 -2\n300 8 4 1\nm 0 0\n"},
      {"vt_coord.fnt", "10 10 5 -2\n65 8 4 1\nm 200 0\n"},
      {"vt_count.fnt", "10 10 5 -2\n65 8 4 -3\n"},
      {"vt_height.fnt", "0 10 5 -2\n65 8 4 1\nm 0 0\n"},
      {"vt_short.fnt", "10 10 5 -2\n65 8 4 3\nm 0 0\nl 1 1\n"},
      {"vt_nometrics.fnt", "Name only\n"},
      {"vt_empty.fnt", ""},
      // Numbers beyond int ("%d" would wrap them into range, 2^32 into 0), a count the file
      // cannot hold, and the fuzz finding whose metrics took the pen beyond int.
      {"vt_wrap.fnt", "10 10 5 -2\n65 8 4 1\nm 4294967296 0\n"},
      {"vt_wrapmetrics.fnt", "10 4294967306 5 -2\n65 8 4 1\nm 0 0\n"},
      {"vt_bigcount.fnt", "10 10 5 -2\n65 8 4 100000000\nm 0 0\n"},
      {"vt_fuzz.fnt", fileBytes(TARN_FUZZ_REGRESSIONS "/fuzz_stroke_font/coordenadas-enormes")},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    const std::string good = fontFile("vt_good.fnt", "10 10 5 -2\n65 8 4 1\nm 0 0\n");
    GrVectorTextState *s = grSetVectorFont(good.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(grSetVectorFont(fontFile(k.name, k.text).c_str()), nullptr);
    EXPECT_STREQ(s->fontName, "Simplex II");
    EXPECT_STREQ(s->fileName, "");
    EXPECT_EQ(s->glyphs, grSimplexGlyphs);
    EXPECT_EQ(s->height, 28);
  }
  EXPECT_EQ(fileBytes(TARN_FUZZ_REGRESSIONS "/fuzz_stroke_font/coordenadas-enormes").size(), 43u);
  // A name line is cut at 255 characters; a file name of 1,024 characters fails.
  GrVectorTextState *s = grSetVectorFont(fontFile("vt_long.fnt", longName + "\n10 10 5 -2\n").c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::string(s->fontName), longName.substr(0, 255));
  EXPECT_EQ(grSetVectorFont(std::string(1024, 'f').c_str()), nullptr);
  EXPECT_STREQ(s->fontName, "Simplex II");
}

namespace {
std::string handedOver;
void takeText(int x, int y, const char *s) { handedOver = std::to_string(x) + "," + std::to_string(y) + " " + s; }
GrVectorTextState *takeFont(const char *) { return nullptr; }
}  // namespace

TEST_F(VectorText, ADriverWithStrokeTextSlotsTakesTheCalls) {
  GrCanvas *c = makeActive();
  c->table.vectorText = takeText;
  c->table.vectorFont = takeFont;
  clearLog();
  grDrawVectorText(3, 4, "hi");
  EXPECT_EQ(handedOver, "3,4 hi");
  EXPECT_TRUE(logOf("polygon").empty());
  EXPECT_EQ(grSetVectorFont(nullptr), nullptr);  // the slot's answer
}
