// The metafile player: the encoding test and the play entry, the mapping from VDC to canvas
// pixels, colours, and the play callbacks at the metafile and picture boundaries.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "CgmPlayFixture.h"

namespace {

// Drives the player at two levels. Some tests write small metafiles with fileWith, play them
// through grPlay and compare return codes and pixels; others open a play with cgmStartPlay or the
// fixture's start, then call single steps and mapping functions and read the live cgmState().
// Played files need an active canvas first, which the tests get from rgb. The callback tests
// register plain functions that log into the global heard and answer from other globals, which the
// fixture resets before each test.
std::string fileWith(const std::string &name, const std::string &bytes) {
  const std::string path = cgmTestPath(name);
  FILE *f = fopen(path.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  return path;
}

using PlayerTest = CgmPlayTest;

// Besides the answer of cgmIsBinary, this checks that grPlay picks the same reader:
// cgmState().encoding stays readable after the play, even a failed one, and holds 1 for binary and
// 2 for anything else.
TEST_F(PlayerTest, EncodingIsTakenFromTheFirstWord) {
  struct Case {
    const char *name;
    std::string bytes;
    int binary;
  };
  // Byte strings containing zeros are built with an explicit length; without it std::string would
  // stop at the first zero byte and the case would turn into an empty file.
  const Case cases[] = {
      {"begin_binary.cgm", std::string("\x00\x20\x00\x22", 4), 1},
      {"begin_named.cgm", std::string("\x00\x26\x05hello", 8), 1},
      {"begin_text.cgm", "BEGMF \"x\";\nENDMF;\n", 0},
      {"one_byte.cgm", std::string("\x00", 1), 0},
      {"empty.cgm", "", 0},
      {"class_one.cgm", std::string("\x10\x20", 2), 0},
  };
  rgb(100, 100);
  for (const Case &c : cases) {
    const std::string path = fileWith(c.name, c.bytes);
    EXPECT_EQ(cgmIsBinary(path.c_str()), c.binary) << c.name;
    // Only the clear-text file reaches its END METAFILE: the others are cut short.
    const int whole = c.name == std::string("begin_text.cgm") ? 0 : -1;
    EXPECT_EQ(grPlay(grDriverCGM(), 0, 99, 0, 99, path.c_str()), whole) << c.name;
    EXPECT_EQ(cgmState().encoding, c.binary ? 1 : 2) << c.name;
  }
  // A file that can't be opened counts as not binary, so only the -1 from grPlay tells the caller
  // that something went wrong.
  const std::string missing = cgmTestPath("no_such_file.cgm");
  EXPECT_EQ(cgmIsBinary(missing.c_str()), 0);
  EXPECT_EQ(grPlay(grDriverCGM(), 0, 99, 0, 99, missing.c_str()), -1);
}

TEST_F(PlayerTest, OurOwnMetafilesAreRecognised) {
  for (const bool clearText : {false, true}) {
    const std::string path = cgmTestPath(clearText ? "own_text.cgm" : "own_binary.cgm");
    GrCanvas *c = grCreateCanvasFormatted(grDriverCGM(), "%s 100x100%s", path.c_str(),
                                          clearText ? " -t" : "");
    ASSERT_NE(c, nullptr);
    grActivateCanvas(c);
    grDrawLine(1, 1, 50, 50);
    grFlush();
    grActivateCanvas(nullptr);
    grDestroyCanvas(c);
    EXPECT_EQ(cgmIsBinary(path.c_str()), clearText ? 0 : 1);
  }
}

// A cut file must report failure without losing the drawing already made. The test first plays the
// whole file for a reference count of black pixels, then plays shortened copies of it.
TEST_F(PlayerTest, DamagedOrCutMetafilesFailAfterDrawingWhatTheyCould) {
  for (const bool clearText : {false, true}) {
    SCOPED_TRACE(clearText ? "clear text" : "binary");
    const std::string path = cgmTestPath(clearText ? "whole_text.cgm" : "whole_binary.cgm");
    GrCanvas *w = grCreateCanvasFormatted(grDriverCGM(), "%s 100x100%s", path.c_str(), clearText ? " -t" : "");
    ASSERT_NE(w, nullptr);
    grActivateCanvas(w);
    grSetForeground(0x000000);
    grDrawLine(10, 10, 90, 90);
    grDrawLine(10, 90, 90, 10);
    grFlush();
    grActivateCanvas(nullptr);
    grDestroyCanvas(w);
    FILE *f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string bytes;
    // The byte is held in an int so that 0xFF, which a binary metafile may contain, is not
    // mistaken for EOF.
    for (int c; (c = fgetc(f)) != EOF;) bytes += static_cast<char>(c);
    fclose(f);

    GrCanvas *c = rgb(100, 100);
    EXPECT_EQ(grPlay(grDriverCGM(), 0, 99, 0, 99, path.c_str()), 0);
    // One diagonal gives about 80 black pixels, so a count above 100 shows that both lines were
    // drawn.
    const int drawn = count(c, 0x000000);
    EXPECT_GT(drawn, 100);
    // Cut anywhere, down to one byte: a failure, the drawing that came before it drawn.
    size_t lastElement = clearText ? bytes.rfind("END") : bytes.size() - 2;
    ASSERT_NE(lastElement, std::string::npos);
    std::vector<size_t> cuts;
    // The step grows with the file and keeps this to about 120 plays: for 600 bytes it is 1 + 600
    // / 120 = 6, which gives 100 cuts.
    for (size_t n = 1; n < bytes.size(); n += 1 + bytes.size() / 120) cuts.push_back(n);
    // The last element is cut at every byte, since there the drawing is complete and only the end
    // of the metafile is damaged.
    for (size_t n = lastElement; n < bytes.size(); n++) cuts.push_back(n);
    for (size_t n : cuts) {
      // Once nothing but spaces and line ends would be cut off, the text still holds its whole
      // final element and plays successfully, so -1 can't be expected any more.
      if (clearText && bytes.find_first_not_of(" \r\n", n) == std::string::npos) break;
      GrCanvas *cut = rgb(100, 100);
      const std::string cutPath = fileWith("cut.cgm", bytes.substr(0, n));
      ASSERT_EQ(grPlay(grDriverCGM(), 0, 99, 0, 99, cutPath.c_str()), -1) << n << " of " << bytes.size();
      // From here on only the closing element is incomplete, so the pixel count must equal that of
      // the whole file; for earlier cuts only the failure is checked.
      if (n >= lastElement) {
        EXPECT_EQ(count(cut, 0x000000), drawn) << n;
      }
    }
  }
  // An element whose parameters do not read (a line of one and a half points) fails the play;
  // the line after it is still drawn.
  const std::string header("\x00\x20\x20\xc8\x00\x00\x00\x00\x00\x64\x00\x64", 12), endMetafile("\x00\x40", 2);
  const std::string goodLine("\x40\x28\x00\x0a\x00\x0a\x00\x5a\x00\x5a", 10);
  // This is goodLine without its last two-byte number. The second byte drops from 0x28 to 0x26 to
  // match the shorter data, so the next element is still found where it starts and only the
  // parameters are at fault.
  const std::string badLine("\x40\x26\x00\x0a\x00\x0a\x00\x5a", 8);
  rgb(100, 100);
  EXPECT_EQ(grPlay(grDriverCGM(), 0, 99, 0, 99, fileWith("line.cgm", header + goodLine + endMetafile).c_str()), 0);
  GrCanvas *c = rgb(100, 100);
  EXPECT_EQ(grPlay(grDriverCGM(), 0, 99, 0, 99,
                   fileWith("bad_line.cgm", header + badLine + goodLine + endMetafile).c_str()), -1);
  EXPECT_GT(count(c, 0x000000), 0);
}

// The file is complete and rgb is deliberately not called, so the missing canvas is what makes the
// play return -1.
TEST_F(PlayerTest, PlayWithoutAnActiveCanvasIsRefused) {
  const std::string path = fileWith("refused.cgm", "BEGMF 'x'; ENDMF;");
  EXPECT_EQ(grPlay(grDriverCGM(), 0, 10, 0, 10, path.c_str()), -1);
}

TEST_F(PlayerTest, DefaultsAreInstalledAtTheStartOfPlay) {
  start(100, 100.0);
  const CgmPlayerState &s = cgmState();
  EXPECT_EQ(s.colourTableSize, 64);
  EXPECT_EQ(cgmColour(0, 0, 0), 0xFFFFFF);
  EXPECT_EQ(cgmColour(1, 0, 0), 0x000000);
  EXPECT_EQ(s.integerPrecision, 1);
  EXPECT_EQ(s.realPrecision, 2);
  EXPECT_EQ(s.colourPrecision, 0);
  EXPECT_EQ(s.lineWidthMode, 1);
  EXPECT_EQ(s.interiorStyle, 0);
  EXPECT_EQ(s.edgeVisibility, 0);
  EXPECT_EQ(s.clipIndicator, 1);
  EXPECT_EQ(s.firstPicture, 1);
  EXPECT_EQ(s.fonts, nullptr);
  EXPECT_EQ(s.patterns, nullptr);
  // Passing -1 asks for the current value without setting one; grSetClipMode is queried the same
  // way further down.
  EXPECT_EQ(grSetLineWidth(-1), 1);
}

// A trace plot's parameters belong to the play that set them: a metafile whose traces rely on
// the defaults (no samples: nothing drawn) draws the same after one that set a wiggle of twenty
// samples as it does alone.
TEST_F(PlayerTest, EveryPlayStartsWithoutTheTracePlotOfThePlayBefore) {
  const std::string picture = "BEGMF 'x'; BEGPIC 'p'; VDCEXT (0,0) (100,100); BEGPICBODY; ";
  // Leaves the trace parameters set when its play ends, so the following play has to clear them
  // itself.
  const std::string sets = fileWith(
      "trace_sets.cgm",
      picture + "gdp -4 (20,10) (0,4) (1,0) (15,0), '1 10 1 0 50 -50 1 2 20 0 1 0 0 0 0'; " +
          "gdp -5, '1 -1 1 -1 1 -1 1 -1 1 -1 1 -1 1 -1 1 -1 1 -1 1 -1'; ENDPIC; ENDMF;");
  // The line is a control: it proves that this file draws at all, so a picture without traces
  // can't be confused with a play that did nothing.
  const std::string relies =
      fileWith("trace_relies.cgm", picture + "LINE (10,95) (90,95); " +
                                       "gdp -5, '2 -2 2 -2 2 -2 2 -2 2 -2 2 -2 2 -2 2 -2 2 -2 2 -2'; " +
                                       "gdp -5, '2 -2 2 -2'; ENDPIC; ENDMF;");
  // Copies every pixel, because equal counts of black could still hide ink that has moved.
  auto pixels = [](GrCanvas *c) {
    std::vector<int> p;
    for (int y = 0; y < c->height; y++)
      for (int x = 0; x < c->width; x++) p.push_back(at(c, x, y));
    return p;
  };
  // Its pixels are read again after later calls of rgb, so the fixture must keep earlier canvases
  // alive while the test runs.
  GrCanvas *alone = rgb(100, 100);
  ASSERT_EQ(grPlay(grDriverCGM(), 0, 99, 0, 99, relies.c_str()), 0);
  const int line = count(alone, 0x000000);
  EXPECT_GT(line, 0) << "the line alone";
  GrCanvas *first = rgb(100, 100);
  ASSERT_EQ(grPlay(grDriverCGM(), 0, 99, 0, 99, sets.c_str()), 0);
  EXPECT_GT(count(first, 0x000000), 20) << "the first metafile draws its trace";
  // The first round follows the file that sets the parameters, the second follows a play of this
  // same file; both must match the picture made alone.
  for (int again = 0; again < 2; again++) {
    GrCanvas *after = rgb(100, 100);
    ASSERT_EQ(grPlay(grDriverCGM(), 0, 99, 0, 99, relies.c_str()), 0);
    EXPECT_TRUE(pixels(after) == pixels(alone))
        << "play " << again << ": " << count(after, 0x000000) << " black pixels, " << line << " alone";
  }
  EXPECT_EQ(cgmTraceParameters().sampleCount, 0);
}

// The area is 400 by 200 pixels and the extent 100 by 100 units. The smaller of 400 / 100 and 200
// / 100 gives the scale 2 for both axes, so the width shows 200 units; centred on 50 they run from
// -50 to 150.
TEST_F(PlayerTest, ExtentIsWidenedToTheAreaAspect) {
  rgb(401, 201);
  ASSERT_EQ(cgmStartPlay(0, 400, 0, 200), 0);
  const CgmPlayerState &s = cgmState();
  // Corners given in the opposite order must produce the same window and not mirror the picture.
  for (const bool reversed : {false, true}) {
    if (reversed)
      cgmActionVdcExtent(100.0, 100.0, 0.0, 0.0);
    else
      cgmActionVdcExtent(0.0, 0.0, 100.0, 100.0);
    EXPECT_DOUBLE_EQ(s.windowX1, -50.0);
    EXPECT_DOUBLE_EQ(s.windowX2, 150.0);
    EXPECT_DOUBLE_EQ(s.windowY1, 0.0);
    EXPECT_DOUBLE_EQ(s.windowY2, 100.0);
    EXPECT_DOUBLE_EQ(s.xScale, 2.0);
    EXPECT_DOUBLE_EQ(s.yScale, 2.0);
    EXPECT_EQ(cgmMapX(-50.0), 0);
    EXPECT_EQ(cgmMapY(0.0), 0);
    EXPECT_EQ(cgmMapX(150.0), 400);
    EXPECT_EQ(cgmMapLength(10.0), 20);
    // Inverse of the mapping: pixel 100 is 100 / 2 = 50 units from the left edge at -50, which is
    // 0.
    EXPECT_DOUBLE_EQ(cgmUnmapX(100), 0.0);
    EXPECT_DOUBLE_EQ(cgmUnmapY(200), 100.0);
    EXPECT_DOUBLE_EQ(s.visibleXmin, -50.0);
    EXPECT_DOUBLE_EQ(s.visibleYmax, 100.0);
  }
  // A tall extent widens y instead.
  cgmActionVdcExtent(0.0, 0.0, 400.0, 100.0);
  EXPECT_DOUBLE_EQ(s.windowY1, -50.0);
  EXPECT_DOUBLE_EQ(s.windowY2, 150.0);
  // The canvas's clip area is the play area, clipping off.
  int xmin, xmax, ymin, ymax;
  grGetClipArea(&xmin, &xmax, &ymin, &ymax);
  EXPECT_EQ(xmin, 0);
  EXPECT_EQ(xmax, 400);
  EXPECT_EQ(ymax, 200);
  EXPECT_EQ(grSetClipMode(-1), 0);
  cgmFinishPlay();
}

TEST_F(PlayerTest, DegenerateExtentsAndAreasKeepTheMappingFinite) {
  rgb(100, 100);
  ASSERT_EQ(cgmStartPlay(0, 100, 0, 100), 0);
  const CgmPlayerState &s = cgmState();
  // Sets a known good mapping, 100 pixels over 50 units, so each rejected extent below can be seen
  // to leave scale 2 in place.
  cgmActionVdcExtent(0.0, 0.0, 50.0, 50.0);
  // An extent without width or height, or not a number, leaves the mapping as it was.
  const double bad[][4] = {{0, 0, 0, 10}, {0, 5, 10, 5}, {NAN, 0, 10, 10}, {0, 0, INFINITY, 1}};
  for (const auto &b : bad) {
    cgmActionVdcExtent(b[0], b[1], b[2], b[3]);
    EXPECT_DOUBLE_EQ(s.xScale, 2.0);
    EXPECT_DOUBLE_EQ(s.windowX2, 50.0);
  }
  // Coordinates far outside the int range are held at its ends.
  EXPECT_EQ(cgmMapX(1e300), INT_MAX);
  EXPECT_EQ(cgmMapY(-1e300), INT_MIN);
  EXPECT_EQ(cgmMapX(NAN), 0);
  EXPECT_EQ(cgmMapLength(1e300), INT_MAX);
  cgmFinishPlay();
  // A play area of no width counts as one pixel.
  ASSERT_EQ(cgmStartPlay(10, 10, 0, 100), 0);
  cgmActionVdcExtent(0.0, 0.0, 100.0, 100.0);
  EXPECT_TRUE(std::isfinite(s.xScale));
  EXPECT_TRUE(std::isfinite(s.yScale));
  // One pixel over 100 units gives 0.01, so the whole extent lies between pixel 10 and pixel 11.
  EXPECT_DOUBLE_EQ(s.xScale, 0.01);
  EXPECT_EQ(cgmMapX(0.0), 10);
  EXPECT_EQ(cgmMapX(100.0), 11);
  cgmFinishPlay();
}

TEST_F(PlayerTest, ColoursComeDirectOrFromTheTable) {
  start(10, 10.0);
  CgmPlayerState &s = cgmState();
  // Entry 63 is the last of the default 64. Making it green separates the highest valid index from
  // 64, which falls back to entry 1.
  s.colourTable[63][0] = 0;
  s.colourTable[63][1] = 255;
  s.colourTable[63][2] = 0;
  struct Case {
    int mode;
    long maximum;
    long c1, c2, c3;
    int colour;
  };
  // Direct components are scaled to 0..255 and truncated: 32768 * 255 / 65535 is 127.5, which
  // gives 0x7F.
  const Case cases[] = {
      {1, 255, 255, 0, 0, 0xFF0000},
      {1, 255, 0, 128, 255, 0x0080FF},
      {0, 255, 63, 0, 0, 0x00FF00},
      {0, 255, 64, 0, 0, 0x000000},    // outside the table: entry 1
      {0, 255, -3, 0, 0, 0x000000},
      {0, 255, 0, 0, 0, 0xFFFFFF},
      {1, 65535, 65535, 32768, 0, 0xFF7F00},
      {1, 0xFFFFFFFFL, 0x80000000L, 0xFFFFFFFFL, 0, 0x7FFF00},  // 64-bit arithmetic
      {1, 0, 1, 0, 0, 0xFF0000},       // a maximum of 0 counts as 1
      {1, 255, 300, -5, 0, 0xFF0000},  // held between 0 and the maximum
  };
  for (const Case &c : cases) {
    s.colourMode = c.mode;
    for (long &m : s.colourExtentMaximum) m = c.maximum;
    EXPECT_EQ(cgmColour(c.c1, c.c2, c.c3), c.colour) << c.c1 << " " << c.maximum;
  }
  // A smaller table keeps white and black at 0 and 1.
  for (long &m : s.colourExtentMaximum) m = 255;
  // A maximum index of 0 would leave a single entry; the size is held at 2 so that entry 1, the
  // fallback for indices outside the table, still exists.
  EXPECT_EQ(cgmSetMaximumColourIndex(0), 0);
  EXPECT_EQ(s.colourTableSize, 2);
  EXPECT_EQ(cgmTableColour(0), 0xFFFFFF);
  EXPECT_EQ(cgmTableColour(5), 0x000000);
}

// ---- Callbacks ----------------------------------------------------------------------------------

std::vector<std::string> heard;
int answerWith = 0;
int newXmin = -1;
int16_t metricAnswer = 0;

// The " ?" suffix appears if another driver is passed in, which makes the comparison with the
// expected strings fail.
int onSize(GrDriver *d, int w, int h, double wmm, double hmm) {
  char b[128];
  snprintf(b, sizeof b, "size %d %d %g %g%s", w, h, wmm, hmm, d == grDriverCGM() ? "" : " ?");
  heard.push_back(b);
  return answerWith;
}
// Answers 1 whatever answerWith holds, so a test can see this value handed back by
// cgmReportProgress.
int onProgress(GrDriver *, double percent) {
  heard.push_back("progress " + std::to_string(static_cast<int>(percent)));
  return 1;
}
int onScaling(GrDriver *, int mode, int16_t *flag, double *factor) {
  heard.push_back("scaling " + std::to_string(mode) + " " + std::to_string(*factor));
  *flag = metricAnswer;
  return answerWith;
}
// Overwrites only the first x and the second y, so an extent of (0,0) (100,50) comes back as
// (10,0) (100,90).
int onExtent(GrDriver *, int type, double *x1, double *, double *, double *y2) {
  heard.push_back("extent " + std::to_string(type));
  *x1 = 10.0;
  *y2 = 90.0;
  return answerWith;
}
int onPicture(GrDriver *, const char *name) {
  heard.push_back(std::string("picture ") + name);
  return answerWith;
}
int onBody(GrDriver *, double a, double b, double xs, double ys, double xm, double ym, int flag,
           double x1, double y1, double x2, double y2) {
  char t[200];
  snprintf(t, sizeof t, "body %g %g %g %g %g %g %d %g %g %g %g", a, b, xs, ys, xm, ym, flag, x1,
           y1, x2, y2);
  heard.push_back(t);
  return answerWith;
}
int onMetafile(GrDriver *, int *xmin, int *ymin, int *xmax, int *ymax) {
  heard.push_back("metafile " + std::to_string(*xmin) + " " + std::to_string(*ymin) + " " +
                  std::to_string(*xmax) + " " + std::to_string(*ymax));
  // A negative newXmin leaves the area as the player passed it.
  if (newXmin >= 0) *xmin = newXmin;
  return answerWith;
}

class CallbackTest : public CgmPlayTest {
 protected:
  void SetUp() override {
    heard.clear();
    answerWith = 0;
    newXmin = -1;
    metricAnswer = 0;
  }
  void TearDown() override {
    // Registrations are not tied to one test, so all seven are cleared; otherwise later plays
    // would still call these functions.
    for (int code = 0; code <= 6; code++) cgmRegisterCallback(code, nullptr);
    CgmPlayTest::TearDown();
  }
  static void registerAll() {
    // The index in this array is the callback code, so the order matters. The casts hide the real
    // signatures from the compiler: a changed parameter list would not be reported here.
    const GrCallbackFunction f[7] = {
        reinterpret_cast<GrCallbackFunction>(onSize),
        reinterpret_cast<GrCallbackFunction>(onProgress),
        reinterpret_cast<GrCallbackFunction>(onScaling),
        reinterpret_cast<GrCallbackFunction>(onExtent),
        reinterpret_cast<GrCallbackFunction>(onPicture),
        reinterpret_cast<GrCallbackFunction>(onBody),
        reinterpret_cast<GrCallbackFunction>(onMetafile)};
    for (int code = 0; code <= 6; code++)
      EXPECT_EQ(grRegisterCallback(grDriverCGM(), code, f[code]), 0);
  }
};

TEST_F(CallbackTest, CodesZeroToSixRegister) {
  registerAll();
  for (const int code : {7, -1, 100})
    EXPECT_EQ(grRegisterCallback(grDriverCGM(), code,
                                 reinterpret_cast<GrCallbackFunction>(onSize)),
              -1);
}

TEST_F(CallbackTest, BoundaryStepsCallTheirCallbacks) {
  registerAll();
  GrCanvas *c = start(200, 100.0, " -r 4");
  CgmPlayerState &s = cgmState();
  EXPECT_EQ(cgmBeginMetafileStep(), 0);
  EXPECT_EQ(cgmPictureNameStep("Picture 1"), 0);
  s.vdcX1 = 0.0;
  s.vdcY1 = 0.0;
  s.vdcX2 = 100.0;
  s.vdcY2 = 50.0;
  EXPECT_EQ(cgmVdcExtentStep(), 0);
  // The callback's corners are used from then on.
  EXPECT_DOUBLE_EQ(s.vdcX1, 10.0);
  EXPECT_DOUBLE_EQ(s.vdcY2, 90.0);
  // Applies the corners the callback returned: 90 by 90 units on 200 pixels give the scale 2.22222
  // seen in the body lines.
  cgmActionVdcExtent(s.vdcX1, s.vdcY1, s.vdcX2, s.vdcY2);
  EXPECT_EQ(cgmBeginPictureBodyStep(), 0);
  s.scalingMode = 1;
  // The metric scale passed to the body callback is pixels per millimetre times this factor, 4 *
  // 0.5 = 2, and the picture size becomes 90 * 0.5 = 45 millimetres.
  s.metricFactor = 0.5;
  EXPECT_EQ(cgmScalingModeStep(), 0);
  EXPECT_EQ(cgmBeginPictureBodyStep(), 0);
  // With this type the size callback receives pixels, 90 * 2.22222 = 200, in place of the extent's
  // own 90 units.
  s.vdcType = 1;
  EXPECT_EQ(cgmBeginPictureBodyStep(), 0);
  const std::vector<std::string> expected = {
      "metafile 0 0 200 200",
      "picture Picture 1",
      "extent 0",
      "body 1 1 2.22222 2.22222 4 4 0 10 0 100 90",
      "size 90 90 0 0",
      "scaling 1 0.500000",
      "body 1 1 2.22222 2.22222 2 2 0 10 0 100 90",
      "size 90 90 45 45",
      "body 1 1 2.22222 2.22222 2 2 0 10 0 100 90",
      "size 200 200 45 45",
  };
  EXPECT_EQ(heard, expected);
  (void)c;
}

TEST_F(CallbackTest, AnswerOneStopsAndPointersSteerTheMapping) {
  registerAll();
  start(200, 100.0);
  CgmPlayerState &s = cgmState();
  answerWith = 1;
  EXPECT_EQ(cgmBeginMetafileStep(), -1);
  EXPECT_EQ(cgmPictureNameStep("p"), -1);
  EXPECT_EQ(cgmVdcExtentStep(), -1);
  EXPECT_EQ(cgmScalingModeStep(), -1);
  // Body answering 1 stops before the picture size.
  heard.clear();
  EXPECT_EQ(cgmBeginPictureBodyStep(), -1);
  EXPECT_EQ(heard.size(), 1u);
  // The progress answer is handed back, for the callers to ignore.
  text("0123456789");
  // Five of the ten bytes written above lie before this position, hence the 50 percent expected
  // below.
  fseek(s.file, 5, SEEK_SET);
  heard.clear();
  EXPECT_EQ(cgmReportProgress(), 1);
  EXPECT_EQ(heard, std::vector<std::string>{"progress 50"});
  // The begin-metafile callback narrows the area seen: culling follows it.
  answerWith = 0;
  // Pixel 100 of a 200 pixel area showing 0 to 100 units is unit 50, the new left limit of what is
  // visible.
  newXmin = 100;
  cgmBeginMetafileStep();
  cgmActionVdcExtent(0.0, 0.0, 100.0, 100.0);
  EXPECT_DOUBLE_EQ(s.visibleXmin, 50.0);
}

TEST_F(CallbackTest, MetricMappingOnlyThroughTheCallback) {
  start(400, 100.0, " -r 4");
  CgmPlayerState &s = cgmState();
  s.scalingMode = 1;
  s.metricFactor = 0.5;
  // Without a callback the flag stays off and the mapping stays in pixels.
  cgmScalingModeStep();
  EXPECT_EQ(s.metricMapping, 0);
  EXPECT_EQ(cgmMapX(50.0), 200);
  registerAll();
  // The mapping switches to metric only because the callback writes this 1 through its flag
  // pointer; scalingMode alone did not do it above.
  metricAnswer = 1;
  cgmScalingModeStep();
  EXPECT_EQ(s.metricMapping, 1);
  // 4 pixels per millimetre, 0.5 millimetres per VDC unit.
  EXPECT_EQ(cgmMapX(50.0), 100);
  EXPECT_DOUBLE_EQ(cgmUnmapX(100), 50.0);
  EXPECT_DOUBLE_EQ(s.visibleXmax, 50.0);
  // Abstract scaling puts the factor back to 1.
  s.scalingMode = 0;
  metricAnswer = 0;
  cgmScalingModeStep();
  EXPECT_DOUBLE_EQ(s.metricFactor, 1.0);
}

TEST_F(CallbackTest, SecondPictureFlushesTheCanvas) {
  startRecording(200, 100.0);
  registerAll();
  // Clipping is switched off first so that the value 1 read afterwards shows that the picture step
  // turned it on.
  grSetClipMode(0);
  cgmBeginPictureStep();
  EXPECT_TRUE(logOf("flush").empty());
  EXPECT_EQ(grSetClipMode(-1), 1);
  // The first picture has nothing before it to flush; the second must push out the finished one,
  // so exactly one flush is logged.
  cgmBeginPictureStep();
  EXPECT_EQ(logOf("flush").size(), 1u);
}

}  // namespace
