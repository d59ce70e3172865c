// The metafile writer in clear text: keywords, parameters, the columns of continuation lines,
// quoting, precisions written as ranges, long texts continued, and the older clear text.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CgmElement.h"
#include "CgmFiles.h"
#include "cgm/CgmEncoder.h"
#include "cgm/cgm.h"

namespace {

using TextWriting = std::function<void(CgmWriter *)>;

// The text a writer puts between its first line (BEGMF"d";) and its last (ENDMF;).
std::string textOf(const TextWriting &write, int encoding = CGM_CLEAR_TEXT) {
  // The same name serves each call, so a text is read back before the next call writes over it.
  const std::string path = cgmTestPath("cleartext.txt");
  CgmWriter *w = cgmOpen(path.c_str(), encoding, "d");
  EXPECT_NE(w, nullptr);
  if (!w) return {};
  write(w);
  cgmClose(w);
  const std::string t = readFileText(path);
  const std::string head = "BEGMF\"d\";\n", tail = "ENDMF;\n";
  EXPECT_EQ(t.substr(0, head.size()), head);
  EXPECT_GE(t.size(), head.size() + tail.size());
  // EXPECT_GE does not stop the function. With a text shorter than the tail, t.size() -
  // tail.size() would wrap round as unsigned and substr would throw std::out_of_range, so the
  // helper leaves with an empty string first.
  if (t.size() < head.size() + tail.size()) return {};
  EXPECT_EQ(t.substr(t.size() - tail.size()), tail);
  return t.substr(head.size(), t.size() - head.size() - tail.size());
}

// One writing and the exact text expected between the first and last lines. The what string is
// printed when the comparison fails, so it should tell the cases apart.
struct TextCase {
  const char *what;
  TextWriting write;
  const char *text;
};

// The first field is the colour index, the other three are red, green and blue from 0 to 1. In
// direct mode it comes out as 255 255 255.
const CgmColour WHITE{0, 1, 1, 1};

TEST(CgmClearText, ElementsAsText) {
  const double black[3] = {0, 0, 0}, white[3] = {1, 1, 1};
  const int drawingPlus[2] = {-1, 1};
  const float line[4] = {10, 20, 110, 220};
  // Each case gets a newly opened metafile, so no mode carries over from the case before: the
  // white case selects direct colour itself. Reals are cut toward zero when written as integers:
  // -1.5 gives -1, 2.5 gives 2, and a component of 0.5 gives 127 from 127.5. The lambdas that
  // capture by reference use the arrays above, which outlive the loop at the end.
  const TextCase cases[] = {
      {"scaling and colour modes",
       [](CgmWriter *w) { cgmScalingMode(w, 1, 1.0); cgmColourSelectionMode(w, 1); },
       "SCALE_MODE metric 1;\nCOLR_MODE direct;\n"},
      {"width modes", [](CgmWriter *w) { cgmLineWidthMode(w, 0); cgmMarkerSizeMode(w, 1); },
       "LINE_WIDTH_MODE abstract;\nMARKER_SIZE_MODE scaled;\n"},
      {"VDC extent", [](CgmWriter *w) { cgmVdcExtent(w, 0, 0, 400, 200); }, "VDC_EXT 0 0 400 200;\n"},
      {"coordinates clamp to 32 bits", [](CgmWriter *w) { cgmVdcExtent(w, -3e9, 3e9, -1.5, 2.5); },
       "VDC_EXT -2147483648 2147483647 -1 2;\n"},
      {"white", [](CgmWriter *w) { cgmColourSelectionMode(w, 1); cgmAuxiliaryColour(w, WHITE); },
       "COLR_MODE direct;\nAUX_COLR 255 255 255;\n"},
      {"background", [](CgmWriter *w) { cgmBackgroundColour(w, 1, 0, 0.5); }, "BACK_COLR 255 0 127;\n"},
      {"integer precisions",
       [](CgmWriter *w) { cgmIntegerPrecision(w, 16); cgmIndexPrecision(w, 8); cgmVdcIntegerPrecision(w, 32); },
       "INTEGER_PREC -32768 , 32767;\nINDEX_PREC -128 , 127;\n"
       "VDC_INTEGER_PREC -2147483648 , 2147483647;\n"},
      {"real precisions", [](CgmWriter *w) { cgmRealPrecision(w, 3); cgmVdcRealPrecision(w, 2); },
       "REAL_PREC -2.14748e+09 , 2.14748e+09 , 9;\nVDC_REAL_PREC -32769 , 32768 , 5;\n"},
      {"colour precisions", [](CgmWriter *w) { cgmColourPrecision(w, 8); cgmColourIndexPrecision(w, 16); },
       "COLR_PREC 255;\nCOLR_INDEX_PREC 65535;\n"},
      {"colour value extent", [&](CgmWriter *w) { cgmColourValueExtent(w, black, white); },
       "COLR_VALUE_EXT 0 0 0\n               255 255 255;\n"},
      {"element list", [&](CgmWriter *w) { cgmMetafileElementList(w, 1, drawingPlus); },
       "MF_ELEM_LIST \"drawing_plus  \";\n"},
      {"defaults replacement",
       [](CgmWriter *w) {
         // In clear text the replacement is not a container with a length: its elements stand as
         // ordinary lines between the BEG and END lines.
         cgmBeginMetafileDefaults(w);
         cgmInteriorStyle(w, 1);
         cgmEdgeVisibility(w, 0);
         cgmEndMetafileDefaults(w);
       },
       "BEG_MF_DEFAULTS;\nINT_STYLE SOLID;\nEDGE_VIS OFF;\nEND_MF_DEFAULTS;\n"},
      {"font list",
       [](CgmWriter *w) {
         // No count is passed, so the null pointer after the last name is what ends the list.
         const char *names[] = {"SYSTEM", "COURIER", nullptr};
         cgmFontList(w, names);
       },
       "FONT_LIST\n         \"SYSTEM\"\n         \"COURIER\";\n"},
      {"polyline points at column 8", [&](CgmWriter *w) { cgmPolyline(w, 2, line); },
       "LINE\n        ( 10 , 20 )\n        ( 110 , 220 );\n"},
      {"rectangle", [&](CgmWriter *w) { cgmRectangle(w, line); },
       "RECT\n        ( 10 , 20 )\n        ( 110 , 220 );\n"},
      {"final text", [](CgmWriter *w) { cgmText(w, 5, 6, 1, "ab"); },
       "TEXT ( 5 , 6 )\n             FINAL\"ab\";\n"},
      {"text alignment", [](CgmWriter *w) { cgmTextAlignment(w, 1, 4, 0.0, 0.5); },
       "TEXT_ALIGN LEFT BASE 0 0.5;\n"},
      {"orientation", [](CgmWriter *w) { cgmCharacterOrientation(w, 0, 1, 1, 0); },
       "CHAR_ORI % char up   % 0 , 1\n        % char base % 1 , 0;\n"},
      {"pattern size", [](CgmWriter *w) { cgmPatternSize(w, 0, 8, 8, 0); },
       "PAT_SIZE % height % 0 , 8\n        % width  % 8 , 0;\n"},
      {"aspect source flags",
       [](CgmWriter *w) {
         // Pairs of a flag number and its source: 0 with 1 gives LINE_TYPE BUNDLED, 23 with 0
         // gives ALL_EDGE INDIV.
         const int pairs[4] = {0, 1, 23, 0};
         cgmAspectSourceFlags(w, 2, pairs);
       },
       "ASF\n    LINE_TYPE BUNDLED\n    ALL_EDGE INDIV;\n"},
      {"colour table",
       [](CgmWriter *w) {
         // Two colours of three components each, written from table index 2 on. The second colour
         // goes on a continuation line.
         const double c[6] = {1, 0, 0, 0, 0, 1};
         cgmColourTable(w, 2, 2, c);
       },
       "COLR_TABLE 2 255 0 0\n                  0 0 255;\n"},
      {"arc", [](CgmWriter *w) {
         // p holds three points as x, y pairs and v two vectors. The last argument, 1, is written
         // as chord.
         const double p[6] = {1, 2, 3, 2, 1, 4}, v[4] = {2, 0, 0, 2};
         cgmEllipticalArcClose(w, p, v, 1);
       },
       "ELLIP_ARC_CLOSE ( 1 , 2 ) ( 3 , 2 ) ( 1 , 4 ) 2 0 0 2 chord;\n"},
      {"indexes and widths",
       [](CgmWriter *w) { cgmMarkerType(w, 3); cgmLineWidth(w, 1.5); cgmMaximumColourIndex(w, 255); },
       "MARKER_TYPE 3;\nLINE_WIDTH 1.5;\nMAX_COLR_INDEX 255;\n"},
      {"application data", [](CgmWriter *w) { cgmApplicationData(w, 0, "q\"q"); },
       "APPL_DATA NOACTION\"q\"\"q\";\n"},
  };
  for (const TextCase &c : cases) EXPECT_EQ(textOf(c.write), c.text) << c.what;
}

// The six columns are the opening quote, a, the quote written twice, b and the closing quote.
// Counting the three characters passed in would put later continuation lines at the wrong column.
TEST(CgmClearText, DoubledQuoteAdvancesTheColumnBySix) {
  textOf([](CgmWriter *w) {
    const int before = w->encoder->currentColumn(w);
    w->encoder->stringValue(w, "a\"b", 3);
    EXPECT_EQ(w->encoder->currentColumn(w) - before, 6);
    w->encoder->endElement(w);
  });
}

TEST(CgmClearText, LongTextGoesOnInAppendText) {
  std::string s;
  // The repeating alphabet makes neighbouring pieces differ, so a piece lost, repeated or cut at
  // the wrong place shows in the comparison.
  for (int i = 0; i < 120; i++) s += static_cast<char>('A' + i % 26);
  const std::string t = textOf([&](CgmWriter *w) { cgmText(w, 1, 2, 1, s.c_str()); });
  // 120 characters go out as 50, 50 and 20. Only the last piece carries the caller's final flag;
  // the pieces before it are marked NOT_FINAL whatever was passed.
  EXPECT_EQ(t, "TEXT ( 1 , 2 )\n          NOT_FINAL\"" + s.substr(0, 50) + "\";\n" +
                   "APND_TEXT NOT_FINAL\"" + s.substr(50, 50) + "\";\n" +
                   "APND_TEXT    FINAL\"" + s.substr(100) + "\";\n");
  // Exactly 50 characters stay one element; a text that is not final keeps its flag at the end.
  EXPECT_EQ(textOf([&](CgmWriter *w) { cgmText(w, 0, 0, 1, s.substr(0, 50).c_str()); }),
            "TEXT ( 0 , 0 )\n             FINAL\"" + s.substr(0, 50) + "\";\n");
  // 51 characters is the shortest text that splits, into 50 and 1. As the caller passed 0, the
  // last piece is NOT_FINAL too.
  EXPECT_EQ(textOf([&](CgmWriter *w) { cgmText(w, 0, 0, 0, s.substr(0, 51).c_str()); }),
            "TEXT ( 0 , 0 )\n          NOT_FINAL\"" + s.substr(0, 50) + "\";\n" +
                "APND_TEXT NOT_FINAL\"" + s.substr(50, 1) + "\";\n");
}

TEST(CgmClearText, ColourListsBreakLongRows) {
  CgmColour cells[14];
  // Index and red both follow i, so the same cells serve both modes: cell 5 is written as 5 0 255
  // in direct mode and as 5 in indexed mode.
  for (int i = 0; i < 14; i++) cells[i] = CgmColour{i, i / 255.0, 0, 1};
  const float p[2] = {0, 2}, q[2] = {7, 0}, r[2] = {7, 2};
  // A direct row breaks after four colours and a new row starts its own line, so 7 x 2 cells take
  // lines of 4, 3, 4 and 3. The precision argument 8 is written as 256, the number of values it
  // allows.
  EXPECT_EQ(textOf([&](CgmWriter *w) {
              cgmColourSelectionMode(w, 1);
              cgmCellArray(w, p, q, r, 7, 2, 8, cells);
            }),
            "COLR_MODE direct;\n"
            "CELL_ARRAY ( 0 , 2 ) ( 7 , 0 ) ( 7 , 2 )\n 7 2 256\n"
            " ( 0 0 255 , 1 0 255 , 2 0 255 , 3 0 255 ,\n"
            "   4 0 255 , 5 0 255 , 6 0 255 ,\n"
            "   7 0 255 , 8 0 255 , 9 0 255 , 10 0 255 ,\n"
            "   11 0 255 , 12 0 255 , 13 0 255 );\n");
  // Without direct mode the indexes are shorter and eleven fit on a line. Here the 14 cells are
  // one row, and the precision argument 0 is written as it stands.
  EXPECT_EQ(textOf([&](CgmWriter *w) { cgmPatternTable(w, 3, 14, 1, 0, cells); }),
            "PAT_TABLE 3 14 1 0\n ( 0 , 1 , 2 , 3 , 4 , 5 , 6 , 7 , 8 , 9 , 10 ,\n   11 , 12 , 13 );\n");
}

TEST(CgmClearText, OlderClearTextDiffersInColoursPrecisionsAndText) {
  // Sixty characters are more than the 50 at which the newer clear text splits, so an unsplit text
  // shows the difference.
  std::string s(60, 'x');
  const std::string t = textOf(
      [&](CgmWriter *w) {
        cgmIntegerPrecision(w, 16);
        cgmRealPrecision(w, 3);
        cgmColourPrecision(w, 8);
        cgmColourSelectionMode(w, 1);
        // Components stay reals separated by commas, so blue is 0.5 here and not 127.
        cgmFillColour(w, CgmColour{0, 1, 0, 0.5});
        // 5e9 is written in full, where the newer clear text would clamp it to 2147483647.
        cgmVdcExtent(w, 0, 0, 5e9, -1);
        cgmText(w, 1, 1, 1, s.c_str());
      },
      CGM_CLEAR_TEXT_OLD);
  EXPECT_EQ(t, "INTEGER_PREC;\nREAL_PREC;\nCOLR_PREC;\nCOLR_MODE direct;\nFILL_COLR 1 , 0 , 0.5;\n"
               "VDC_EXT 0 0 5000000000 -1;\nTEXT ( 1 , 1 )\n             FINAL\"" + s + "\";\n");
}

}  // namespace
