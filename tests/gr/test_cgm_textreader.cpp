// The clear-text reader: tokens, comments, quoted strings, word normalisation, the terminator
// rule, elements passed over or handed to their handler, the player's list, and GNU plotutils'
// clear-text metafiles read element by element to their end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CgmPlayFixture.h"
#include "cgm/cgmtables.h"

namespace {

using ReaderTest = CgmPlayTest;

TEST_F(ReaderTest, PointsReadWithOrWithoutParentheses) {
  start(10, 10.0);
  struct Case {
    const char *text;
    int vdcType;
    double x, y;
    const char *rest;
  };
  const Case cases[] = {
      {"(1,2);", 0, 1, 2, ";"},
      {"1 2;", 0, 1, 2, ";"},
      {"1,2 ;", 0, 1, 2, ";"},
      {" ( 1 , 2 ) ;", 0, 1, 2, " ;"},
      // The run of parentheses after a point takes the next point's opening one too.
      {"(-3\t+4)(5,6)", 0, -3, 4, "5,6)"},
      {"\r\n(1.5, -2e1)/", 1, 1.5, -20, "/"},
      {"(.25 3.)", 1, 0.25, 3, ""},
      {"1 %between% 2;", 0, 1, 2, ";"},
  };
  for (const Case &c : cases) {
    cgmState().vdcType = c.vdcType;
    text(c.text);
    double x = 0, y = 0;
    EXPECT_EQ(cgmReadPoint(&x, &y), 0) << c.text;
    EXPECT_DOUBLE_EQ(x, c.x) << c.text;
    EXPECT_DOUBLE_EQ(y, c.y) << c.text;
    EXPECT_EQ(rest(), c.rest) << c.text;
  }
}

TEST_F(ReaderTest, NumbersAndTheirFailures) {
  start(10, 10.0);
  // An integer VDC written with a fraction reads its integer part; the next integer fails at
  // the point, which stays unread.
  text("1.5 2");
  double v = 0;
  int i = 0;
  EXPECT_EQ(cgmReadVdc(&v), 0);
  EXPECT_DOUBLE_EQ(v, 1.0);
  EXPECT_EQ(cgmReadInteger(&i), 1);
  EXPECT_EQ(rest(), ".5 2");
  struct Case {
    const char *text;
    int failsInteger, failsReal;
    int integer;
    double real;
  };
  const Case cases[] = {
      {"  -42;", 0, 0, -42, -42.0},
      {"+7", 0, 0, 7, 7.0},
      {"%c% 12", 0, 0, 12, 12.0},
      {"%a% %b%\n3", 0, 0, 3, 3.0},
      {"99999999999999", 0, 0, 2147483647, 99999999999999.0},
      {"1.25e2", 0, 0, 1, 125.0},
      {"abc", 1, 1, 5, 5.0},
      {"-;", 1, 1, 5, 5.0},
      {".;", 1, 1, 5, 5.0},
      {"", 0, 0, 5, 5.0},  // the end of the file: unchanged, no failure
      {"  %only a comment%  ", 0, 0, 5, 5.0},
  };
  for (const Case &c : cases) {
    text(c.text);
    i = 5;
    EXPECT_EQ(cgmReadInteger(&i), c.failsInteger) << c.text;
    EXPECT_EQ(i, c.integer) << c.text;
    text(c.text);
    v = 5.0;
    EXPECT_EQ(cgmReadReal(&v), c.failsReal) << c.text;
    EXPECT_DOUBLE_EQ(v, c.real) << c.text;
  }
}

TEST_F(ReaderTest, ColoursByTheSelectionMode) {
  start(10, 10.0);
  long c1 = -1, c2 = -1, c3 = -1;
  text("7 8 9;");
  EXPECT_EQ(cgmReadColour(&c1, &c2, &c3), 0);
  EXPECT_EQ(c1, 7);
  EXPECT_EQ(c2, -1);
  cgmState().colourMode = 1;
  text("65535, 0, 32768;");
  EXPECT_EQ(cgmReadColour(&c1, &c2, &c3), 0);
  EXPECT_EQ(c1, 65535);
  EXPECT_EQ(c2, 0);
  EXPECT_EQ(c3, 32768);
  text("1 2 ;");
  EXPECT_EQ(cgmReadColour(&c1, &c2, &c3), 1);
}

TEST_F(ReaderTest, QuotedStrings) {
  start(10, 10.0);
  struct Case {
    const char *text;
    int fails;
    const char *value;
    const char *rest;
  };
  const std::string longText(300, 'x');
  const std::string longQuoted = "'" + longText + "'";
  const Case cases[] = {
      {"'it''s';", 0, "it's", ";"},
      {"\"say \"\"hi\"\"\" x", 0, "say \"hi\"", " x"},
      {"'a \"b\" c'", 0, "a \"b\" c", ""},
      {"\"\"", 0, "", ""},
      {" %c% 'x'/", 0, "x", "/"},
      {longQuoted.c_str(), 0, longText.c_str(), ""},
      {"'unclosed", 1, nullptr, ""},
      {"x'y'", 1, nullptr, "x'y'"},
  };
  for (const Case &c : cases) {
    text(c.text);
    char *s = nullptr;
    EXPECT_EQ(cgmReadString(&s), c.fails) << c.text;
    if (c.value) {
      ASSERT_NE(s, nullptr);
      EXPECT_STREQ(s, c.value);
    }
    free(s);
    EXPECT_EQ(rest(), c.rest) << c.text;
  }
}

TEST_F(ReaderTest, WordsAreNormalised) {
  const char *cases[][2] = {
      {"BEG_PIC_BODY", "begpicbody"}, {"Beg$Pic_Body", "begpicbody"},
      {"begpicbody", "begpicbody"},   {"__LEAD_ing", "__leading"},
      {"$_X$", "$_x"},                {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(cgmNormaliseWord(c[0]), c[1]) << c[0];
  // The writer's keywords are all in the table once normalised.
  for (int cls = 0; cls <= 7; cls++)
    for (int id = 0; id < 40; id++) {
      const char *k = cgmKeyword(cls, id);
      if (!k) continue;
      bool found = false;
      for (const CgmKeyword *row = cgmTextKeywords; row->name; row++)
        found = found || cgmNormaliseWord(k) == row->name;
      EXPECT_TRUE(found) << k;
    }
}

TEST_F(ReaderTest, EnumerationWords) {
  start(10, 10.0);
  struct Case {
    const char *text;
    const char *const *words;
    int fails, value;
  };
  const Case cases[] = {
      {"ctr half", cgmHorizontalAlignmentNames, 0, 2},
      {"HALF;", cgmVerticalAlignmentNames, 0, 3},
      {" Not_Final 'x'", cgmApplicationDataNames, 1, -1},
      {"on;", cgmOnOffNames, 0, 1},
      {"%c% OFF/", cgmOnOffNames, 0, 0},
      {"maybe;", cgmOnOffNames, 1, -1},
      {";", cgmOnOffNames, 1, -1},
  };
  for (const Case &c : cases) {
    text(c.text);
    int16_t v = -1;
    EXPECT_EQ(cgmReadEnum(&v, c.words), c.fails) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  // A word longer than its buffer is read whole and cut.
  text(std::string(1000, 'o') + "n;");
  int16_t v = -1;
  EXPECT_EQ(cgmReadEnum(&v, cgmOnOffNames), 1);
  EXPECT_EQ(rest(), ";");
}

TEST_F(ReaderTest, TerminatorRuleWithComments) {
  start(10, 10.0);
  struct Case {
    const char *text;
    int fails;
    const char *rest;
  };
  // The reader skips comments before separators: a comment after a separator is taken for the
  // terminator.
  const Case cases[] = {
      {"5;", 0, ""},          {"5 /x", 0, "x"},       {"5%c%;", 0, ""},
      {"5%c% ;", 0, ""},      {"5 %c%;", 1, "%c%;"},  {"5 6;", 1, "6;"},
      {"5", 1, ""},           {"5%%c%;", 0, ""},
  };
  for (const Case &c : cases) {
    text(c.text);
    int v;
    ASSERT_EQ(cgmReadInteger(&v), 0);
    EXPECT_EQ(cgmReadTerminator(), c.fails) << c.text;
    EXPECT_EQ(rest(), c.rest) << c.text;
  }
}

TEST_F(ReaderTest, SeparatorsAndParentheses) {
  start(10, 10.0);
  text(" ,\t\r\n(x");
  EXPECT_EQ(cgmSkipSeparators(), " ,\t\r\n");
  EXPECT_EQ(cgmSkipSeparators(), "");
  cgmSkipParentheses();
  EXPECT_EQ(rest(), "x");
  text("  ()( %c%");
  cgmSkipParentheses();
  EXPECT_EQ(rest(), " %c%");
}

// ---- Elements ---------------------------------------------------------------------------------

// Test handlers: they read a point list to its terminator, as the handlers of the point-list
// elements do, and keep what they read.
std::vector<std::string> elements;

int readPoints(const char *name) {
  std::string line = name;
  for (;;) {
    double x, y;
    if (cgmReadPoint(&x, &y)) return 1;
    line += " " + std::to_string(static_cast<long>(x)) + "," + std::to_string(static_cast<long>(y));
    if (cgmReadTerminator() == 0) break;
  }
  elements.push_back(line);
  return 0;
}
int lineHandler() { return readPoints("line"); }
int markerHandler() { return readPoints("marker"); }
int endHandler() {
  elements.push_back("end");
  // As the player's own: a whole END METAFILE tells that the file is whole.
  if (cgmReadTerminator() == 0) cgmState().metafileEnded = 1;
  return 1;
}
int progressCalls = 0;
int onReaderProgress(GrDriver *, double) {
  progressCalls++;
  return 0;
}

class ElementTest : public CgmPlayTest {
 protected:
  void SetUp() override {
    elements.clear();
    progressCalls = 0;
    // The reader is tried on handlers of the test's own: the table's are set aside.
    saved_.clear();
    for (CgmKeyword *row = cgmTextKeywords; row->name; row++) {
      saved_.push_back(row->handler);
      row->handler = nullptr;
    }
    plug("line", lineHandler);
    plug("marker", markerHandler);
    plug("endmf", endHandler);
    cgmRegisterCallback(CGM_CALLBACK_PROGRESS, reinterpret_cast<GrCallbackFunction>(onReaderProgress));
  }
  void TearDown() override {
    size_t i = 0;
    for (CgmKeyword *row = cgmTextKeywords; row->name; row++) row->handler = saved_[i++];
    cgmRegisterCallback(CGM_CALLBACK_PROGRESS, nullptr);
    CgmPlayTest::TearDown();
  }
  static void plug(const char *keyword, int (*handler)()) {
    for (CgmKeyword *row = cgmTextKeywords; row->name; row++)
      if (strcmp(row->name, keyword) == 0) row->handler = handler;
  }
  std::vector<int (*)()> saved_;
  // Reads elements until the reader stops; its answers in order.
  static std::vector<int> readAll() {
    std::vector<int> answers;
    int a;
    do {
      a = cgmReadElementText();
      answers.push_back(a);
    } while (a == 0 && answers.size() < 1000);
    return answers;
  }
};

TEST_F(ElementTest, UnknownElementsArePassedOverToTheirTerminator) {
  start(10, 10.0);
  text("BEGMF 'a;b''c/';\n"
       "FONTPROP 1 1 ' 11 1 1' 4 1 ' 14 1 \"Helvetica\"'; LINE (1,2) (3,4);\n"
       "ODD (( ) \"x;y\" %comment; here% ;"
       "Line 5 6 7 8/ ; ) ' ; ' ;\n"
       "DOMAIN_RING 1 2; Beg_Pic_Body; MARKER(9,9);\n"
       "LINE;");
  const std::vector<int> answers = readAll();
  // BEGMF, FONTPROP, LINE, ODD, Line, the empty ";", the stray parenthesis with its quote,
  // DOMAIN_RING, BEGPICBODY, MARKER, then the point-less LINE fails.
  EXPECT_EQ(answers, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(elements, (std::vector<std::string>{"line 1,2 3,4", "line 5,6 7,8", "marker 9,9"}));
  // Progress is reported after each handled element only.
  EXPECT_EQ(progressCalls, 4);
}

TEST_F(ElementTest, TheEndOfTheFileStops) {
  start(10, 10.0);
  for (const char *t : {"", "   \n", "%c%", "LINE 1 2 3 4;   %tail%  ", "UNKNOWN 'open"}) {
    text(t);
    const std::vector<int> answers = readAll();
    EXPECT_EQ(answers.back(), 1) << t;
    EXPECT_LE(answers.size(), 3u) << t;
  }
}

TEST_F(ElementTest, PlotutilsClearTextMetafilesReadToTheirEnd) {
  // graph draws the data points as a red line with markers, among axes, labels and its own
  // elements of later metafile versions.
  const std::string data = cgmTestPath("plotutils_points.txt");
  const std::string out = cgmTestPath("plotutils_clear_text.cgm");
  FILE *f = fopen(data.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("0 0\n1 1\n2 0.5\n3 2\n", f);
  fclose(f);
  const std::string command = "CGM_ENCODING=clear_text graph -T cgm -C -m 1 -S 3 '" + data +
                              "' > '" + out + "' 2>/dev/null";
  ASSERT_EQ(system(command.c_str()), 0);
  start(10, 10.0);
  openFile(out);
  const std::vector<int> answers = readAll();
  EXPECT_EQ(answers.back(), 1);
  EXPECT_EQ(elements.back(), "end");
  // The data polyline and its markers, at plotutils' VDC of the four points.
  const std::string polyline = "line -4915,-4915 -1638,0 1638,-2457 4915,4915";
  EXPECT_EQ(elements[elements.size() - 2], polyline);
  std::vector<std::string> markers;
  for (const std::string &e : elements)
    if (e.rfind("marker", 0) == 0) markers.push_back(e);
  EXPECT_EQ(markers, (std::vector<std::string>{"marker -4915,-4915", "marker -1638,0",
                                               "marker 1638,-2457", "marker 4915,4915"}));
  // Every tick of the axes came through as a line of two points.
  size_t ticks = 0;
  for (const std::string &e : elements) ticks += e.rfind("line", 0) == 0 && e != polyline;
  EXPECT_GT(ticks, 20u);
}

TEST_F(ElementTest, WholeClearTextFilesPlayToTheirEnd) {
  const std::string path = cgmTestPath("passed_over.cgm");
  FILE *f = fopen(path.c_str(), "w");
  fputs("BEGMF 'x'; LINE (0,0) (5,5); MFDESC 'a;b'; LINE 1 1 2 2; ENDMF; LINE 9 9 9 9;", f);
  fclose(f);
  rgb(10, 10);
  EXPECT_EQ(cgmPlay(path.c_str(), 0, 9, 0, 9), 0);
  EXPECT_EQ(elements, (std::vector<std::string>{"line 0,0 5,5", "line 1,1 2,2", "end"}));
}

// ---- The list -----------------------------------------------------------------------------------

TEST(CgmListTest, GrowsAndKeepsOrder) {
  CgmList *list = cgmListNew();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->capacity, 8);
  int items[12];
  for (int i = 0; i < 8; i++) EXPECT_EQ(cgmListAppend(list, &items[i]), list);
  EXPECT_EQ(list->capacity, 8);
  cgmListAppend(list, &items[8]);
  EXPECT_EQ(list->capacity, 40);
  EXPECT_EQ(cgmListGet(list, 0), nullptr);
  EXPECT_EQ(cgmListGet(list, 10), nullptr);
  EXPECT_EQ(cgmListGet(list, 1), &items[0]);
  EXPECT_EQ(cgmListGet(list, 9), &items[8]);
  // Insert below 1 goes first, beyond the count last.
  cgmListInsert(list, -5, &items[9]);
  cgmListInsert(list, 99, &items[10]);
  cgmListInsert(list, 3, &items[11]);
  EXPECT_EQ(cgmListGet(list, 1), &items[9]);
  EXPECT_EQ(cgmListGet(list, 3), &items[11]);
  EXPECT_EQ(cgmListGet(list, 4), &items[1]);
  EXPECT_EQ(cgmListGet(list, list->count), &items[10]);
  // Remove: beyond the count takes the last, 0 the first, negative nothing.
  const int count = list->count;
  cgmListRemove(list, 1000);
  EXPECT_EQ(cgmListGet(list, count - 1), &items[8]);
  cgmListRemove(list, 0);
  EXPECT_EQ(cgmListGet(list, 1), &items[0]);
  EXPECT_EQ(cgmListRemove(list, -1), nullptr);
  EXPECT_EQ(list->count, count - 2);
  EXPECT_EQ(cgmListRemoveItem(list, &items[11]), 2);
  EXPECT_EQ(cgmListGet(list, 2), &items[1]);
  EXPECT_EQ(cgmListRemoveItem(list, &items[11]), 0);
  // Null lists.
  EXPECT_EQ(cgmListAppend(nullptr, &items[0]), nullptr);
  EXPECT_EQ(cgmListInsert(nullptr, 1, &items[0]), nullptr);
  EXPECT_EQ(cgmListRemove(nullptr, 1), nullptr);
  EXPECT_EQ(cgmListGet(nullptr, 1), nullptr);
  EXPECT_EQ(cgmListRemoveItem(nullptr, &items[0]), 0);
  delete list;
  CgmList *empty = cgmListNew();
  EXPECT_EQ(cgmListRemove(empty, 1), nullptr);
  // Inserting into a full list doubles its room.
  for (int i = 0; i < 8; i++) cgmListInsert(empty, 1, &items[i]);
  cgmListInsert(empty, 1, &items[8]);
  EXPECT_EQ(empty->capacity, 16);
  EXPECT_EQ(cgmListGet(empty, 1), &items[8]);
  EXPECT_EQ(cgmListGet(empty, 9), &items[0]);
  delete empty;
}

}  // namespace
