// The clear-text element handlers: metafile texts read element by element through the keyword
// table, their effects checked in the player's state, the recording canvas's log and pixels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CgmPlayFixture.h"
#include "PicoMemoria.h"

namespace {

class HandlerTest : public CgmPlayTest {
 protected:
  // Reads the text's elements until the reader stops; its answers in order.
  std::vector<int> play(const std::string &content) {
    // A file of the test's own: the tests may run side by side.
    text(content, std::string("handlers_") +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
    std::vector<int> answers;
    int a;
    do {
      a = cgmReadElementText();
      answers.push_back(a);
    } while (a == 0 && answers.size() < 10000);
    return answers;
  }
  static void restart() {
    cgmFinishPlay();
    ASSERT_EQ(cgmStartPlay(0, 400, 0, 400), 0);
    cgmActionVdcExtent(0.0, 0.0, 400.0, 400.0);
  }
};

using Answers = std::vector<int>;

TEST_F(HandlerTest, PointListsAndTheTerminatorRule) {
  startRecording(400, 400.0);
  const CgmPlayerState &s = cgmState();
  struct Case {
    const char *text;
    Answers answers;
    std::vector<std::string> polygons;
  };
  const Case cases[] = {
      {"line 0 0 10 10;", {0, 1}, {"A polygon 1 2 0,0 10,10"}},
      {"LINE (1,2) (3,4) / Line 5,6,7,8; line 9 9 9 9",
       {0, 0, 1},
       {"A polygon 1 2 1,2 3,4", "A polygon 1 2 5,6 7,8"}},
      {"line;", {1}, {}},
      {"incrline 10 10 5 0 0 5;", {0, 1}, {"A polygon 1 3 10,10 15,10 15,15"}},
      {"edgevis on; polygon 0 0 40 0 40 40;", {0, 0, 1}, {"A polygon 2 3 0,0 40,0 40,40"}},
      {"DISJT_LINE 0 0 10 10 20 20 30 30;", {0, 1}, {}},
  };
  for (const Case &c : cases) {
    restart();
    clearLog();
    EXPECT_EQ(play(c.text), c.answers) << c.text;
    EXPECT_EQ(logOf("polygon"), c.polygons) << c.text;
  }
  // The disjoint lines are two lines, each of its pair of points.
  EXPECT_EQ(logOf("line"), (std::vector<std::string>{"A line 0 0 10 10", "A line 20 20 30 30"}));
  // A fixed list followed by anything but its terminator stores what it read and ends play.
  restart();
  EXPECT_EQ(play("linewidth 1 2; linetype 4;"), (Answers{1}));
  EXPECT_DOUBLE_EQ(s.lineWidth, 1.0);
  EXPECT_EQ(s.lineType, 1);
  EXPECT_EQ(play("markersize 3.5; linetype 4; endmf; linetype 5;"), (Answers{0, 0, 1}));
  EXPECT_DOUBLE_EQ(s.markerSize, 3.5);
  EXPECT_EQ(s.lineType, 4);
}

TEST_F(HandlerTest, KeywordsWhateverTheirCaseAndUnderscores) {
  startRecording(400, 400.0);
  const CgmPlayerState &s = cgmState();
  // The arc's chord closes it: one filled polygon.
  EXPECT_EQ(play("intstyle solid; ARC_CTR_CLOSE 200 200 100 0 0 100 100 CHORD;"),
            (Answers{0, 0, 1}));
  EXPECT_EQ(logOf("polygon").size(), 1u);
  for (const char *k : {"LINETYPE", "LineType", "line_type", "Line$Type"}) {
    restart();
    EXPECT_EQ(play(std::string(k) + " 3;"), (Answers{0, 1})) << k;
    EXPECT_EQ(s.lineType, 3) << k;
  }
  // "domainring" is passed over like an unknown element.
  restart();
  EXPECT_EQ(play("domainring 1 2 'x;y'; NOSUCH 3; linetype 6;"), (Answers{0, 0, 0, 1}));
  EXPECT_EQ(s.lineType, 6);
  EXPECT_EQ(s.failedElements, 0);
}

TEST_F(HandlerTest, EnumeratedWords) {
  start();
  CgmPlayerState &s = cgmState();
  struct Case {
    const char *text;
    int CgmPlayerState::*field;
    int expected;
  };
  const Case cases[] = {
      {"clip off;", &CgmPlayerState::clipIndicator, 0},
      {"clip on;", &CgmPlayerState::clipIndicator, 1},
      {"transparency off;", &CgmPlayerState::transparency, 0},
      {"transparency ON;", &CgmPlayerState::transparency, 1},
      {"edgevis on;", &CgmPlayerState::edgeVisibility, 1},
      {"edgevis off;", &CgmPlayerState::edgeVisibility, 0},
      {"vdctype real;", &CgmPlayerState::vdcType, 1},
      {"colrmode direct;", &CgmPlayerState::colourMode, 1},
      {"intstyle hatch;", &CgmPlayerState::interiorStyle, 3},
      {"intstyle empty;", &CgmPlayerState::interiorStyle, 4},
      {"linewidthmode scaled;", &CgmPlayerState::lineWidthMode, 1},
      {"LINEWIDTHMODE abs;", &CgmPlayerState::lineWidthMode, 0},
      {"markersizemode abstract;", &CgmPlayerState::markerSizeMode, 0},
      {"edgewidthmode abs;", &CgmPlayerState::edgeWidthMode, 0},
      {"hatchindex 3;", &CgmPlayerState::hatchIndex, 4},
      {"hatchindex 4;", &CgmPlayerState::hatchIndex, 3},
      {"hatchindex 5;", &CgmPlayerState::hatchIndex, 5},
  };
  for (const Case &c : cases) {
    restart();
    s.*c.field = -1;
    EXPECT_EQ(play(c.text), (Answers{0, 1})) << c.text;
    EXPECT_EQ(s.*c.field, c.expected) << c.text;
  }
  // A word outside the list fails and ends play.
  restart();
  EXPECT_EQ(play("clip maybe; clip off;"), (Answers{1}));
  EXPECT_EQ(s.clipIndicator, 1);
  // The metric factor is taken as read; abstract scaling uses 1.0.
  EXPECT_EQ(play("scalemode metric 0.0;"), (Answers{0, 1}));
  EXPECT_EQ(s.scalingMode, 1);
  EXPECT_DOUBLE_EQ(s.metricFactor, 0.0);
  EXPECT_EQ(play("scalemode abstract 7;"), (Answers{0, 1}));
  EXPECT_DOUBLE_EQ(s.metricFactor, 1.0);
}

TEST_F(HandlerTest, TextAlignmentWords) {
  startRecording(400, 400.0);
  const std::pair<const char *, int> cases[] = {
      {"ctr half", 8}, {"left half", 3},          {"right base", 6},
      {"left top", 5}, {"normhoriz normvert", 8},
  };
  for (const auto &c : cases) {
    clearLog();
    EXPECT_EQ(play(std::string("textalign ") + c.first + " 0.0 0.0;"), (Answers{0, 1})) << c.first;
    EXPECT_EQ(logOf("textAlignment"),
              (std::vector<std::string>{"A textAlignment " + std::to_string(c.second)}))
        << c.first;
  }
}

TEST_F(HandlerTest, FontsAndTexts) {
  startRecording(400, 400.0);
  CgmPlayerState &s = cgmState();
  // An empty list leaves the list (created empty); names are then appended.
  EXPECT_EQ(play("fontlist;"), (Answers{0, 1}));
  ASSERT_NE(s.fonts, nullptr);
  EXPECT_EQ(s.fonts->count, 0);
  EXPECT_EQ(play("fontlist 'Helvetica', \"TIMES_ROMAN_BOLD\"; textfontindex 1;"),
            (Answers{0, 0, 1}));
  EXPECT_EQ(s.textTypeface, 3);
  EXPECT_EQ(s.textStyle, 0);
  EXPECT_EQ(play("textfontindex 2;"), (Answers{0, 1}));
  EXPECT_EQ(s.textTypeface, 2);
  EXPECT_EQ(s.textStyle, 1);
  EXPECT_EQ(play("textfontindex 3;"), (Answers{0, 1}));
  EXPECT_EQ(s.textTypeface, 0);
  // A text not final waits for its pieces; the next element that is not one of them draws it.
  clearLog();
  EXPECT_EQ(play("text 10 20 notfinal 'ab'; apndtext notfinal 'cd'; apndtext final 'ef';"
                 "restrtext 5 8 30 40 final 'r'; text 1 2 notfinal 'held'; linetype 2;"),
            (Answers{0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(logOf("text"),
            (std::vector<std::string>{"A text 10 20 abcdef", "A text 30 40 r", "A text 1 2 held"}));
  EXPECT_DOUBLE_EQ(s.characterHeight, 8.0);
  // The canvas font follows the height in points (4 pixels per millimetre here), held to twice
  // the play area's height.
  const std::pair<const char *, int> heights[] = {{"10", 7}, {"100000000", 567}, {"-1e9", -567}};
  for (const auto &h : heights) {
    clearLog();
    EXPECT_EQ(play(std::string("vdctype real; charheight ") + h.first + ";"), (Answers{0, 0, 1}));
    EXPECT_EQ(logOf("font"), (std::vector<std::string>{"A font 0 0 " + std::to_string(h.second)}))
        << h.first;
  }
}

TEST_F(HandlerTest, ColourTablesCellsAndPatterns) {
  GrCanvas *canvas = startRecording(400, 400.0);
  CgmPlayerState &s = cgmState();
  EXPECT_EQ(play("maxcolrindex 3; colrtable 2 255 0 0, 0 0 255, 0 255 0;"), (Answers{0, 0, 1}));
  EXPECT_EQ(s.colourTableSize, 4);
  EXPECT_EQ(cgmTableColour(2), 0xFF0000);
  EXPECT_EQ(cgmTableColour(3), 0x0000FF);
  EXPECT_EQ(play("colrtable 1;"), (Answers{0, 1}));
  // Indexed cells take the table's colours; an index outside it reads entry 1.
  EXPECT_EQ(play("cellarray (0,20) (30,0) (30,20) 3 1 8 ((2 3 77));"), (Answers{0, 1}));
  EXPECT_EQ(pixelAt(canvas, 5, 10), 0xFF0000);
  EXPECT_EQ(pixelAt(canvas, 15, 10), 0x0000FF);
  EXPECT_EQ(pixelAt(canvas, 25, 10), 0x000000);
  // A cell array cut by the end of the file, or without cells, fails.
  EXPECT_EQ(play("cellarray 0 0 1 1 1 0 2 2 8 (1 2"), (Answers{1}));
  EXPECT_EQ(play("cellarray 0 0 1 1 1 0 0 2 8 ();"), (Answers{1}));
  // Counts the rest of the file cannot hold (4096 x 4096 colours in a few bytes) fail at once,
  // without making room for 384 MiB of cells first.
  const long before = picoMemoriaMiB();
  EXPECT_EQ(play("cellarray 0 0 1 1 1 0 4096 4096 8 (1 2 3);"), (Answers{1}));
  EXPECT_EQ(play("pattable 9 4096 4096 8 (1 2);"), (Answers{1}));
  EXPECT_LT(picoMemoriaMiB() - before, 64);
  // A second pattern of an index replaces the first; colours stay as read.
  EXPECT_EQ(play("pattable 1 2 1 8 (4 5); pattable 2 1 1 8 (6); pattable 1 1 1 8 (7);"),
            (Answers{0, 0, 0, 1}));
  ASSERT_EQ(s.patterns->count, 2);
  const auto *p = static_cast<const CgmPattern *>(cgmListGet(s.patterns, 2));
  EXPECT_EQ(p->index, 1);
  EXPECT_EQ(p->colours, (std::vector<long>{7, 0, 0}));
}

TEST_F(HandlerTest, GeneralizedDrawingPrimitiveHandsItsPointsAndText) {
  start();
  CgmTraceParameters &t = cgmTraceParameters();
  EXPECT_EQ(play("gdp -4 (5,6) (0,2) (3,0) (4,0), '1 1 1 0 2.5 -2 1 0 3 0 1 0 0 0 0';"
                 "gdp -5, '10 -10 5';"),
            (Answers{0, 0, 1}));
  EXPECT_DOUBLE_EQ(t.x0, 5.0);
  EXPECT_DOUBLE_EQ(t.gain, 3.0);
  EXPECT_DOUBLE_EQ(t.upperLimit, 2.5);
  EXPECT_EQ(t.sampleCount, 3);
  EXPECT_EQ(t.traceCounter, 1);
  // A huge sample count is held to what a trace can have.
  EXPECT_EQ(play("gdp -4 (0 0) (0 1) (1 0) (1 0), '1 1 1 0 1 -1 1 0 2000000000 0 1 0 0 0 0';"),
            (Answers{0, 1}));
  EXPECT_EQ(t.sampleCount, 65535);
  // Points running into the end of the file fail.
  EXPECT_EQ(play("gdp 1 2 3 4 5"), (Answers{1}));
}

}  // namespace
