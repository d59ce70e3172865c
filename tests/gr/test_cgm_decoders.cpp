// The binary element decoders: elements built byte by byte are read one after the other from a
// file, at the precisions they declare, and their effects are checked in the player's state,
// in the recording canvas's log and in its pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CgmElementBytes.h"
#include "CgmPlayFixture.h"
#include "PicoMemoria.h"

namespace {

using namespace cgmbytes;

class DecoderTest : public CgmPlayTest {
 protected:
  // Reads the bytes as binary elements until the reader stops.
  void play(const Bytes &bytes) {
    // A file of the test's own: the tests may run side by side.
    const std::string path = cgmTestPath(
        std::string("decoder_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
        ".cgm");
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    openFile(path);
    for (int guard = 0; guard < 100000 && cgmReadElementBinary() == 0; guard++) {
    }
  }
  // A fresh play state between the cases of a table.
  static void restart() {
    cgmFinishPlay();
    ASSERT_EQ(cgmStartPlay(0, 400, 0, 400), 0);
    cgmActionVdcExtent(0.0, 0.0, 400.0, 400.0);
  }
  static const char *font(int i) {
    return static_cast<const char *>(cgmListGet(cgmState().fonts, i));
  }
};

// Element shorthands.
Bytes integerPrecision(int bits) { return element(1, 4, i16(bits)); }
Bytes realPrecision(int form, int a, int b) {
  return element(1, 5, cat({i16(form), i16(a), i16(b)}));
}
Bytes lineType(const Bytes &index) { return element(5, 2, index); }
Bytes point(int x, int y) { return cat({i16(x), i16(y)}); }

TEST_F(DecoderTest, PrecisionElementsTakeOnlyTheWidthsTheyKnow) {
  struct Case {
    const char *what;
    Bytes bytes;
    int CgmPlayerState::*field;
    int code;
  };
  const Case cases[] = {
      {"integer 12 keeps 16 bits", integerPrecision(12), &CgmPlayerState::integerPrecision, 1},
      {"integer 8", integerPrecision(8), &CgmPlayerState::integerPrecision, 0},
      {"integer 24", integerPrecision(24), &CgmPlayerState::integerPrecision, 2},
      {"index 32", element(1, 6, i16(32)), &CgmPlayerState::indexPrecision, 3},
      {"colour 16", element(1, 7, i16(16)), &CgmPlayerState::colourPrecision, 1},
      {"colour index 0", element(1, 8, i16(0)), &CgmPlayerState::colourIndexPrecision, 0},
      {"colour index 24", element(1, 8, i16(24)), &CgmPlayerState::colourIndexPrecision, 2},
      {"vdc integer 32", element(3, 1, i16(32)), &CgmPlayerState::vdcIntegerPrecision, 3},
      {"real float", realPrecision(0, 9, 23), &CgmPlayerState::realPrecision, 0},
      {"real double", realPrecision(0, 12, 52), &CgmPlayerState::realPrecision, 1},
      {"real 16.16", realPrecision(1, 16, 16), &CgmPlayerState::realPrecision, 2},
      {"real 32.32", realPrecision(1, 32, 32), &CgmPlayerState::realPrecision, 3},
      {"real (0, 10, 20) unchanged", realPrecision(0, 10, 20), &CgmPlayerState::realPrecision, 2},
      {"vdc real float", element(3, 2, cat({i16(0), i16(9), i16(23)})),
       &CgmPlayerState::vdcRealPrecision, 0},
  };
  start();
  for (const Case &c : cases) {
    restart();
    play(c.bytes);
    EXPECT_EQ(cgmState().*c.field, c.code) << c.what;
  }
}

TEST_F(DecoderTest, ValuesAreReadAtTheDeclaredPrecisions) {
  const CgmPlayerState &s = cgmState();
  auto width = [&s] { return s.lineWidth; };
  auto height = [&s] { return s.characterHeight; };
  double anEighth = 0.125;
  uint64_t bits;
  memcpy(&bits, &anEighth, 8);
  struct Case {
    const char *what;
    Bytes bytes;
    std::function<double()> value;
    double expected;
  };
  const Case cases[] = {
      {"24-bit index FF FF FF", cat({element(1, 6, i16(24)), lineType({0xFF, 0xFF, 0xFF})}),
       [&s] { return s.lineType; }, -1},
      {"8-bit index FE", cat({element(1, 6, i16(8)), lineType(i8(0xFE))}),
       [&s] { return s.lineType; }, -2},
      {"32.32 fixed 1 + 80000000",
       cat({realPrecision(1, 32, 32), element(5, 3, cat({i32(1), i32(0x80000000LL)}))}), width,
       1.5},
      {"16.16 fixed FFFF 8000", element(5, 3, cat({i16(0xFFFF), i16(0x8000)})), width, -0.5},
      {"float", cat({realPrecision(0, 9, 23), element(5, 3, f32(2.25f))}), width, 2.25},
      {"double", cat({realPrecision(0, 12, 52), element(5, 3, be(static_cast<int64_t>(bits), 8))}),
       width, 0.125},
      {"absolute width as VDC", cat({element(2, 3, i16(0)), element(5, 3, i16(-7))}), width, -7},
      {"real VDC", cat({element(1, 3, i16(1)), element(5, 15, cat({i16(3), i16(0x4000)}))}),
       height, 3.25},
      {"8-bit VDC", cat({element(3, 1, i16(8)), element(5, 15, i8(0xFE))}), height, -2},
      {"32-bit integer VDC", cat({element(3, 1, i16(32)), element(5, 15, i32(-70000))}), height,
       -70000},
      {"8-bit colour index is unsigned", element(5, 4, i8(200)), [&s] { return s.lineColour[0]; },
       200},
      {"16-bit direct colour", cat({element(2, 2, i16(1)), element(1, 7, i16(16)),
                                    element(5, 4, cat({i16(0x1234), i16(0xFFFF), i16(0)}))}),
       [&s] { return s.lineColour[0] * 1e6 + s.lineColour[1]; }, 0x1234 * 1e6 + 0xFFFF},
  };
  start();
  for (const Case &c : cases) {
    restart();
    play(c.bytes);
    EXPECT_DOUBLE_EQ(c.value(), c.expected) << c.what;
    EXPECT_EQ(s.failedElements, 0) << c.what;
  }
  // A string of count 255 in two pieces of two bytes each, the first marked as continued.
  restart();
  play(element(1, 13, cat({i8(255), i16(0x8002), {'a', 'b'}, i16(2), {'c', 'd'}, str("next")})));
  ASSERT_NE(font(1), nullptr);
  EXPECT_STREQ(font(1), "abcd");
  EXPECT_STREQ(font(2), "next");
}

TEST_F(DecoderTest, EachElementEndsWhereItsLengthSays) {
  startRecording(400, 400.0);
  // A TEXT with bytes its decoder does not read, then a LINE TYPE.
  const Bytes text = element(4, 4, cat({point(10, 20), i16(1), str("hi"), {9, 9, 9}}));
  // A POLYLINE of three VDC values: the second point does not read.
  const Bytes threeValues = element(4, 1, cat({i16(1), i16(2), i16(3)}));
  // A long form whose first partition is empty, though it says more follow: the next header
  // comes right after it.
  const Bytes emptyLong = cat({i16(4 << 12 | 1 << 5 | 31), i16(0x8000)});
  play(cat({text, lineType(i16(7)), threeValues, emptyLong,
            element(4, 1, cat({point(0, 0), point(30, 40)})), element(9, 3, i16(1)),
            element(6, 1, {1, 2, 3, 4}), element(5, 6, i16(4))}));
  const CgmPlayerState &s = cgmState();
  EXPECT_EQ(s.lineType, 7);
  EXPECT_EQ(logOf("text"), (std::vector<std::string>{"A text 10 20 hi"}));
  EXPECT_EQ(logOf("polygon"), (std::vector<std::string>{"A polygon 1 2 0,0 30,40"}));
  EXPECT_EQ(s.failedElements, 1);  // the three-value polyline
  // Class 9 and ESCAPE are passed over; the element after them still reads.
  EXPECT_EQ(s.markerType, 4);
}

TEST_F(DecoderTest, LongElementsJoinTheirPartitions) {
  startRecording(400, 400.0);
  Bytes data;
  for (int i = 0; i < 20; i++) data = cat({data, point(10 * i, 5 * i)});
  // Partitions of odd lengths, each with its pad byte.
  play(element(4, 1, data, 13));
  const std::vector<std::string> lines = logOf("polygon");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("A polygon 1 20 0,0 10,5 20,10 ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[0].substr(lines[0].size() - 7), " 190,95");
}

TEST_F(DecoderTest, CellArraysPackedAndRunLength) {
  GrCanvas *canvas = startRecording(400, 400.0);
  CgmPlayerState &s = cgmState();
  auto cells = [](const Bytes &rows, int nx, int ny, int bits, int mode) {
    // P top left, Q bottom right, R top right: rows run along x, the first at the top.
    return element(4, 9, cat({point(0, 20), point(30, 0), point(30, 20), i16(nx), i16(ny),
                              i16(bits), i16(mode), rows}));
  };
  // Packed 1-bit indexes: a row of 3 cells is one byte and a pad byte; the last row has none.
  play(cells({0xA0, 0x00, 0x40}, 3, 2, 1, 1));
  auto cell = [canvas](int i, int j) { return pixelAt(canvas, 5 + 10 * i, 15 - 10 * j); };
  EXPECT_EQ(s.failedElements, 0);
  EXPECT_EQ(cell(0, 0), 0x000000);
  EXPECT_EQ(cell(1, 0), 0xFFFFFF);
  EXPECT_EQ(cell(2, 0), 0x000000);
  EXPECT_EQ(cell(0, 1), 0xFFFFFF);
  EXPECT_EQ(cell(1, 1), 0x000000);
  EXPECT_EQ(cell(2, 1), 0xFFFFFF);
  // Run-length at 8 bits with colour indexes: a run past the row's end is cut there, and an
  // index outside the colour table reads entry 1.
  play(cat({element(1, 9, i8(3)), element(5, 34, cat({i8(2), {255, 0, 0}, {0, 0, 255}})),
            cells(cat({i16(2), i8(2), i16(5), i8(3), i16(3), i8(200), i8(0)}), 3, 2, 8, 0)}));
  EXPECT_EQ(s.failedElements, 0);
  EXPECT_EQ(cell(0, 0), 0xFF0000);
  EXPECT_EQ(cell(1, 0), 0xFF0000);
  EXPECT_EQ(cell(2, 0), 0x0000FF);
  for (int i = 0; i < 3; i++) EXPECT_EQ(cell(i, 1), 0x000000) << i;
  // Cell counts and precisions the decoder refuses: the element fails and play goes on.
  struct Bad {
    const char *what;
    Bytes bytes;
  };
  const Bad bad[] = {
      {"nx 0", cells({1, 1}, 0, 2, 8, 1)},
      {"ny -1", cells({1, 1}, 2, -1, 8, 1)},
      {"product over 16 M", cells({1, 1}, 4097, 4097, 8, 1)},
      {"precision 3", cells({1, 1}, 2, 1, 3, 1)},
      {"rows cut short", cells({1, 1, 1}, 2, 2, 8, 1)},
  };
  for (const Bad &b : bad) {
    clearLog();
    s.failedElements = 0;
    play(cat({b.bytes, lineType(i16(9))}));
    EXPECT_EQ(s.failedElements, 1) << b.what;
    EXPECT_TRUE(logOf("imageRGB").empty()) << b.what;
    EXPECT_EQ(s.lineType, 9) << b.what;
    s.lineType = 1;
  }
}

// A few bytes claiming 4096 x 4096 cells, whose data cannot hold them: each element fails at
// once, as it would at its data's end, and no room is made for its cells first (they would take
// 384 MiB as three values each): run-length rows need their runs, packed rows and patterns at
// the default precision their bytes.
TEST_F(DecoderTest, CellsAreMadeOnlyForWhatTheDataHolds) {
  startRecording(400, 400.0);
  CgmPlayerState &s = cgmState();
  const Bytes corners = cat({point(0, 20), point(30, 0), point(30, 20)});
  auto cells = [&](int bits, int mode, const Bytes &data) {
    return element(4, 9, cat({corners, i16(4096), i16(4096), i16(bits), i16(mode), data}));
  };
  struct Case {
    const char *what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"run-length, the first row's run only", cells(8, 0, cat({i16(4096), i8(1)}))},
      {"run-length, runs of no cells", cells(8, 0, cat({i16(0), i8(1), i16(-3), i8(2), i16(0), i8(1)}))},
      {"run-length, one row and its pad", cells(8, 0, cat({i16(4096), i8(1), i8(0), i16(5), i8(1)}))},
      {"packed at the default precision", cells(0, 1, {1, 2, 3, 4})},
      {"pattern at the default precision", element(5, 32, cat({i16(7), i16(4096), i16(4096), i16(0), {1, 2}}))},
  };
  const long before = picoMemoriaMiB();
  for (const Case &c : cases) {
    clearLog();
    s.failedElements = 0;
    play(cat({c.bytes, lineType(i16(9))}));
    EXPECT_EQ(s.failedElements, 1) << c.what;
    EXPECT_TRUE(logOf("imageRGB").empty()) << c.what;
    EXPECT_EQ(s.lineType, 9) << c.what;
    s.lineType = 1;
    EXPECT_LT(picoMemoriaMiB() - before, 64) << c.what;
  }
  // Rows whose runs are all there are read as before: runs of no cells skipped, a run past the
  // row's end cut there, an odd row followed by its pad byte.
  clearLog();
  s.failedElements = 0;
  play(element(4, 9, cat({corners, i16(3), i16(3), i16(8), i16(0), i16(0), i8(0), i16(3), i8(1),
                          i16(9), i8(0), i8(0), i16(-1), i8(0), i16(3), i8(1)})));
  EXPECT_EQ(s.failedElements, 0);
  EXPECT_EQ(logOf("imageRGB").size(), 1u);
}

TEST_F(DecoderTest, FontsHatchesAndScaling) {
  start();
  CgmPlayerState &s = cgmState();
  play(element(1, 13, cat({str("TIMES_ROMAN"), str("TIMES_ROMAN_BOLDITALIC"),
                           str("HELVETICA_BOLD"), str("Helvetica"), str("courier-italic")})));
  const int fonts[][3] = {{0, 0, 0}, {1, 2, 0}, {2, 2, 3}, {3, 3, 1},
                          {4, 3, 0}, {5, 1, 2}, {6, 0, 0}, {-1, 0, 0}};
  for (const auto &f : fonts) {
    play(element(5, 10, i16(f[0])));
    EXPECT_EQ(s.textFontIndex, f[0]);
    EXPECT_EQ(s.textTypeface, f[1]) << f[0];
    EXPECT_EQ(s.textStyle, f[2]) << f[0];
  }
  for (const auto &h : {std::pair<int, int>{3, 4}, {4, 3}, {5, 5}, {1, 1}}) {
    play(element(5, 24, i16(h.first)));
    EXPECT_EQ(s.hatchIndex, h.second) << h.first;
  }
  struct Scaling {
    int mode;
    float factor;
    double expected;
  };
  for (const Scaling &c : {Scaling{1, 0.0f, 1.0}, Scaling{1, -3.0f, 1.0}, Scaling{1, 2.5f, 2.5},
                           Scaling{0, 3.0f, 1.0}}) {
    play(element(2, 1, cat({i16(c.mode), f32(c.factor)})));
    EXPECT_EQ(s.scalingMode, c.mode);
    EXPECT_DOUBLE_EQ(s.metricFactor, c.expected) << c.mode << " " << c.factor;
  }
}

TEST_F(DecoderTest, ColourTablesAndPatterns) {
  start();
  CgmPlayerState &s = cgmState();
  play(element(1, 9, i8(0)));
  ASSERT_EQ(s.colourTableSize, 2);
  EXPECT_EQ(cgmTableColour(0), 0xFFFFFF);
  EXPECT_EQ(cgmTableColour(1), 0x000000);
  // A table write running past the last entry writes the entries inside it only.
  play(cat({element(1, 9, i8(3)),
            element(5, 34, cat({i8(2), {10, 20, 30}, {40, 50, 60}, {70, 80, 90}}))}));
  ASSERT_EQ(s.colourTableSize, 4);
  EXPECT_EQ(cgmTableColour(2), 0x0A141E);
  EXPECT_EQ(cgmTableColour(3), 0x28323C);
  // A larger maximum keeps the entries and adds black ones; above 16 bits it counts as 65535.
  play(element(1, 9, i8(5)));
  EXPECT_EQ(cgmTableColour(3), 0x28323C);
  EXPECT_EQ(cgmTableColour(5), 0x000000);
  play(cat({element(1, 8, i16(32)), element(1, 9, i32(0x7FFFFFFF))}));
  EXPECT_EQ(s.colourTableSize, 65536);
  EXPECT_EQ(s.maximumColourIndex, 65535);
  // PATTERN TABLE: an index already there is replaced.
  auto pattern = [](int index, int nx, int ny, const Bytes &cells) {
    return element(5, 32, cat({i16(index), i16(nx), i16(ny), i16(8), cells}));
  };
  play(cat({element(1, 8, i16(8)), pattern(1, 2, 1, {3, 4}), pattern(2, 1, 1, {7}),
            pattern(1, 1, 2, {5, 6})}));
  ASSERT_NE(s.patterns, nullptr);
  ASSERT_EQ(s.patterns->count, 2);
  const auto *p = static_cast<const CgmPattern *>(cgmListGet(s.patterns, 2));
  EXPECT_EQ(p->index, 1);
  EXPECT_EQ(p->nx, 1);
  EXPECT_EQ(p->ny, 2);
  EXPECT_EQ(p->colours, (std::vector<long>{5, 0, 0, 6, 0, 0}));
  // Patterns without cells, or with more than the data holds, are refused.
  s.failedElements = 0;
  play(cat({pattern(3, 0, 1, {}), pattern(4, 1, -2, {}), pattern(5, 4097, 4097, {1, 2}),
            pattern(6, 2, 2, {1, 2, 3})}));
  EXPECT_EQ(s.failedElements, 4);
  EXPECT_EQ(s.patterns->count, 2);
}

TEST_F(DecoderTest, TracePrimitivesWrittenIntoText) {
  start();
  CgmPlayerState &s = cgmState();
  CgmTraceParameters &t = cgmTraceParameters();
  auto parameters = [](int type, int count) {
    return element(4, 10, cat({i16(-4), point(5, 6), point(0, 2), point(3, 0), point(4, 0),
                               {0, 0}, i16(1), i16(0), i16(1), i16(0), i16(1), i16(0),
                               i16(1), i16(0), i16(2), i16(0x8000), i16(-2), i16(0),
                               i16(1), i16(type), i16(count), i16(0), i16(0), i16(1), i16(0),
                               i16(0), i16(0), i16(0), i16(0)}));
  };
  // Samples before any parameters make an empty trace: the parameters of count 0 say so.
  play(cat({parameters(0, 0), element(4, 10, cat({i16(-5), {1, 2, 3, 4}}))}));
  EXPECT_EQ(t.traceCounter, 1);
  EXPECT_EQ(t.sampleCount, 0);
  // The numbers after the four points, in the text's order.
  play(parameters(4, 3));
  EXPECT_DOUBLE_EQ(t.x0, 5.0);
  EXPECT_DOUBLE_EQ(t.sampleStep, 2.0);
  EXPECT_DOUBLE_EQ(t.gain, 3.0);
  EXPECT_DOUBLE_EQ(t.traceStep, 4.0);
  EXPECT_DOUBLE_EQ(t.upperLimit, 2.5);
  EXPECT_DOUBLE_EQ(t.lowerLimit, -2.0);
  EXPECT_EQ(t.plotMode, 1);
  EXPECT_EQ(t.sampleType, 4);
  EXPECT_EQ(t.sampleCount, 3);
  EXPECT_EQ(t.traceCounter, 0);
  // Three 16-bit samples with their colour indexes make one trace; two make none.
  play(element(4, 10, cat({i16(-5), i16(100), i8(1), i16(-100), i8(2), i16(5), i8(3)})));
  EXPECT_EQ(t.traceCounter, 1);
  play(element(4, 10, cat({i16(-5), i16(100), i8(1), i16(-100), i8(2)})));
  EXPECT_EQ(t.traceCounter, 1);
  EXPECT_EQ(s.failedElements, 1);
  // A sample type outside 0..5 fails the samples.
  play(cat({parameters(6, 1), element(4, 10, cat({i16(-5), i16(1), i16(1)}))}));
  EXPECT_EQ(t.traceCounter, 0);
  EXPECT_EQ(s.failedElements, 2);
  // Other identifiers are read and dropped.
  play(element(4, 10, cat({i16(7), i16(1), point(1, 1), str("x")})));
  EXPECT_EQ(s.failedElements, 2);
}

TEST_F(DecoderTest, DefaultsReplacementPlaysItsElements) {
  start();
  CgmPlayerState &s = cgmState();
  const Bytes inside = cat({lineType(i16(3)), element(5, 6, i16(5)),
                            element(1, 12, lineType(i16(8)))});
  play(element(1, 12, inside));
  EXPECT_EQ(s.lineType, 3);
  EXPECT_EQ(s.markerType, 5);
  EXPECT_EQ(s.failedElements, 0);
  // An embedded element whose data runs past the replacement ends the walk: what came before
  // it stays, and the replacement counts as failed.
  const Bytes cut = cat({element(5, 6, i16(2)), i16(5 << 12 | 2 << 5 | 6), i16(4)});
  play(element(1, 12, cut));
  EXPECT_EQ(s.markerType, 2);
  EXPECT_EQ(s.lineType, 3);
  EXPECT_EQ(s.failedElements, 1);
}

TEST_F(DecoderTest, AppendedTextIsDrawnWhole) {
  startRecording(400, 400.0);
  auto text = [](int final, const char *s) {
    return element(4, 4, cat({point(10, 20), i16(final), str(s)}));
  };
  auto append = [](int final, const char *s) { return element(4, 6, cat({i16(final), str(s)})); };
  play(cat({text(0, "one "), append(0, "two "), append(1, "three"), text(0, "held"),
            lineType(i16(2)), text(0, "last"), append(0, " piece")}));
  cgmFlushText();
  EXPECT_EQ(logOf("text"), (std::vector<std::string>{"A text 10 20 one two three",
                                                     "A text 10 20 held",
                                                     "A text 10 20 last piece"}));
}

}  // namespace
