// Lines and columns of a shown matrix inserted, deleted and counted: texts, marks, titles and
// the per-line or per-column attributes travel with them, sizes follow their rules, the focus
// stays inside the data, and values out of range change nothing.
#include "KelCtlLeakSuppressions.h"
#include "KelMatrixFixture.h"

#include <string>
#include <vector>

namespace
{

// The helpers take the 1-based numbers that attribute names use and turn them into the model's
// 0-based ones. They read the stored cells, so a test can tell what the grid holds from what the
// attribute table still remembers.
class KelMatrixLinesTest : public KelMatrixFixture
{
protected:
  // The stored text of a cell (1-based), "" when it has none: the "%d:%d" attributes stay where
  // they were set and are not what the grid shows.
  std::string text(int lin, int col)
  {
    // Cell 1:1 is asked for as 0, 0. The null answer of an empty cell has to be caught here,
    // because a std::string cannot be built from a null pointer.
    const char* t = kelMatrixCellValue(data(), lin - 1, col - 1);
    return t ? t : "";
  }
  // The texts of one column (1-based), top to bottom; of one line, left to right.
  std::vector<std::string> column(int col)
  {
    std::vector<std::string> texts;
    // The bound is the model's current count, so comparing the result with a list also checks the
    // number of lines: after one insertion into three lines the list must have four entries.
    for (int l = 1; l <= data()->lines.count; ++l)
      texts.push_back(text(l, col));
    return texts;
  }
  std::vector<std::string> line(int lin)
  {
    std::vector<std::string> texts;
    for (int c = 1; c <= data()->columns.count; ++c)
      texts.push_back(text(lin, c));
    return texts;
  }
  typedef std::vector<std::string> Texts;
};

TEST_F(KelMatrixLinesTest, InsertingBeforeTheFirstLineMovesTextsMarksTitlesAndLineColours)
{
  shown({{"NUMLIN", "3"}, {"NUMCOL", "2"}, {"1:0", "T1"}, {"2:0", "T2"}, {"1:1", "a"}, {"2:1", "b"},
         {"3:2", "c"}, {"BGCOLOR1:*", "255 0 0"}, {"FGCOLOR3:2", "0 0 255"}, {"MARK_MODE", "CELL"}});
  // Marks are one digit per cell, line by line. In 3 lines of 2 columns "100001" marks 1:1 and
  // 3:2; the new first line later puts "00" in front, which gives "00100001".
  KelSetAttribute(matrix, "MARKED", "100001");
  const Pixels before = pixels();
  // The number is the line after which the new one goes, so 0 means before the first.
  KelSetAttribute(matrix, "ADDLIN", "0");
  EXPECT_EQ(str(KelGetAttribute(matrix, "NUMLIN")), "4");
  EXPECT_EQ(column(1), (Texts{"", "a", "b", ""}));
  EXPECT_EQ(column(2), (Texts{"", "", "", "c"}));
  EXPECT_EQ(str(KelGetAttribute(matrix, "MARKED")), "00100001");
  const struct
  {
    const char* name;
    const char* value;
  } attributes[] = {
    {"1:0", "(null)"}, {"2:0", "T1"}, {"3:0", "T2"}, {"BGCOLOR1:*", "(null)"}, {"BGCOLOR2:*", "255 0 0"},
    {"FGCOLOR3:2", "(null)"}, {"FGCOLOR4:2", "0 0 255"},
  };
  for (const auto& a : attributes)
    EXPECT_EQ(str(kelGetInheritedAttribute(matrix, a.name)), a.value) << a.name;
  // The line that moved down shows its red background one line lower.
  const Pixels after = pixels("kelmatrix_addlin.png");
  const int x = kelMatrixItemStart(data(), KEL_MATRIX_COLUMNS, 0) + 5;
  const int y1 = kelMatrixItemStart(data(), KEL_MATRIX_LINES, 0) + 5;
  const int y2 = kelMatrixItemStart(data(), KEL_MATRIX_LINES, 1) + 5;
  // Marking darkens by a factor of 0.8: 255 becomes 204, which is 0xCC. The mask keeps the red
  // channel only.
  EXPECT_EQ(before.at(x, y1) & 0xFF0000, 0xCC0000u); // marked: darkened red
  EXPECT_NE(after.at(x, y1), before.at(x, y1));
  EXPECT_EQ(after.at(x, y2), before.at(x, y1));
}

TEST_F(KelMatrixLinesTest, AppendedLinesAndColumnsTakeTheirTextsFromTheirAttributes)
{
  // 4:1, 5:2 and 1:3 lie outside the 3 by 2 grid, so at first these texts wait in the attribute
  // table and no cell shows them.
  shown({{"NUMLIN", "3"}, {"NUMCOL", "2"}, {"4:1", "d"}, {"5:2", "e"}, {"1:3", "f"}});
  KelSetAttribute(matrix, "ADDLIN", "3-2");
  EXPECT_EQ(column(1), (Texts{"", "", "", "d", ""}));
  EXPECT_EQ(column(2), (Texts{"", "", "", "", "e"}));
  KelSetAttribute(matrix, "ADDCOL", "2");
  EXPECT_EQ(line(1), (Texts{"", "", "f"}));
  KelSetAttribute(matrix, "NUMLIN", "2");
  KelSetAttribute(matrix, "NUMLIN", "4");
  // Storage reused past the count is emptied, then filled from the attributes again.
  EXPECT_EQ(column(1), (Texts{"", "", "", "d"}));
}

TEST_F(KelMatrixLinesTest, DeletingLinesMovesTheFocusOutOfThemAndKeepsItInside)
{
  const struct
  {
    const char* value;
    int lines;   // before
    int focus;   // 0-based, before
    int count;   // after
    int focusAfter;
    const char* focusText; // the text of column 1 on the focus line after
  } cases[] = {
    {"2-10", 5, 3, 1, 0, "r1"},
    {"1-2", 5, 1, 3, 0, "r3"},
    {"3", 5, 4, 4, 3, "r5"},
    {"1-5", 5, 2, 0, 0, ""},
    {"4-2", 5, 4, 3, 2, "r3"},
  };
  for (const auto& c : cases)
  {
    Attributes a = {{"NUMLIN", "5"}, {"NUMCOL", "2"}};
    const char* texts[] = {"r1", "r2", "r3", "r4", "r5"};
    const char* names[] = {"1:1", "2:1", "3:1", "4:1", "5:1"};
    for (int i = 0; i < 5; ++i)
      a.push_back({names[i], texts[i]});
    shown(a);
    // Each case builds a new matrix, which starts with its focus at 1:1, so the focus is put in
    // place only after shown().
    data()->lines.focus = c.focus;
    KelSetAttribute(matrix, "DELLIN", c.value);
    EXPECT_EQ(data()->lines.count, c.count) << c.value;
    EXPECT_EQ(data()->lines.focus, c.focusAfter) << c.value;
    // With every line deleted the focus index is 0 but no cell stands behind it, so there is no
    // text to compare.
    if (c.count > 0)
    {
      EXPECT_EQ(text(data()->lines.focus + 1, 1), c.focusText) << c.value;
    }
  }
}

TEST_F(KelMatrixLinesTest, ColumnsTakeTheirWidthsAlongAndTheTotalFollows)
{
  shown({{"NUMLIN", "2"}, {"NUMCOL", "4"}, {"SIZE", "400x100"}, {"1:3", "x"}});
  // Four different widths in pixels show which column each size came from. Without the 20 of
  // column 2 the total is 10 + 30 + 40 = 80.
  const int widths[] = {10, 20, 30, 40};
  for (int c = 0; c < 4; ++c)
    kelMatrixSetItemSize(data(), KEL_MATRIX_COLUMNS, c, widths[c]);
  KelSetAttribute(matrix, "DELCOL", "2");
  ASSERT_EQ(data()->columns.count, 3);
  EXPECT_EQ(data()->columns.sizes[0], 10);
  EXPECT_EQ(data()->columns.sizes[1], 30);
  EXPECT_EQ(data()->columns.sizes[2], 40);
  EXPECT_EQ(data()->columns.total, 80);
  EXPECT_EQ(line(1), (Texts{"", "x", ""}));
}

TEST_F(KelMatrixLinesTest, InsertedColumnHasNoColumnAttributesAndTheOthersMoveRight)
{
  shown({{"NUMLIN", "2"}, {"NUMCOL", "3"}, {"0:2", "B"}, {"ALIGNMENT2", "ARIGHT"}, {"BGCOLOR*:2", "0 255 0"},
         {"FONT*:2", "Sans, 12"}, {"FGCOLOR1:2", "9 9 9"}, {"ALIGNMENT1", "ALEFT"}, {"ALIGNMENT3", "ACENTER"},
         {"1:2", "t"}});
  // Index 2 is the third column. The new column goes in before it, so the focus must become 3 to
  // stay on the same data.
  data()->columns.focus = 2;
  KelSetAttribute(matrix, "ADDCOL", "1");
  ASSERT_EQ(data()->columns.count, 4);
  EXPECT_EQ(data()->columns.focus, 3);
  // The names cover a title, a column number at the end of the name, a whole column and a single
  // cell. Column 1 lies before the insertion and keeps its alignment; 2 becomes 3 and 3 becomes 4.
  const struct
  {
    const char* name;
    const char* value;
  } attributes[] = {
    {"0:2", "(null)"},         {"0:3", "B"},          {"ALIGNMENT2", "(null)"},         {"ALIGNMENT3", "ARIGHT"},
    {"BGCOLOR*:2", "(null)"},  {"BGCOLOR*:3", "0 255 0"}, {"FONT*:2", "(null)"},        {"FONT*:3", "Sans, 12"},
    {"FGCOLOR1:2", "(null)"},  {"FGCOLOR1:3", "9 9 9"}, {"ALIGNMENT1", "ALEFT"}, {"ALIGNMENT4", "ACENTER"},
  };
  // KelGetAttribute would not do here: for an ALIGNMENT2 nobody set it answers the default
  // ACENTER, which would hide that the inserted column has no attribute of its own.
  for (const auto& a : attributes)
    EXPECT_EQ(str(kelGetInheritedAttribute(matrix, a.name)), a.value) << a.name;
  EXPECT_EQ(line(1), (Texts{"", "", "t", ""}));
}

TEST_F(KelMatrixLinesTest, FewerLinesWhileScrolledShowTheFirstLinesFromTheTop)
{
  shown({{"NUMLIN", "10"}, {"NUMCOL", "2"}, {"NUMLIN_VISIBLE", "4"}, {"1:1", "one"}});
  KelSetAttribute(matrix, "ORIGIN", "6:1");
  ASSERT_EQ(str(KelGetAttribute(matrix, "ORIGIN")), "6:1");
  data()->lines.focus = 7;
  KelSetAttribute(matrix, "NUMLIN", "2");
  EXPECT_EQ(str(KelGetAttribute(matrix, "ORIGIN")), "1:1");
  // The focus never stays past the data: it takes the last line left.
  EXPECT_EQ(str(KelGetAttribute(matrix, "FOCUS_CELL")), "2:1");
  EXPECT_EQ(data()->lines.last, 1);
  const Pixels p = pixels("kelmatrix_numlin.png");
  // Below the two lines the dialog's grey shows.
  const int below = kelMatrixItemStart(data(), KEL_MATRIX_LINES, 1) + data()->lines.sizes[1] + 2;
  ASSERT_LT(below, p.h);
  EXPECT_EQ(p.at(p.w / 2, below), kDialogGrey);
  KelSetAttribute(matrix, "NUMCOL", "0");
  // Removing all columns leaves the line focus alone, and the column part still reads as 1.
  EXPECT_EQ(str(KelGetAttribute(matrix, "FOCUS_CELL")), "2:1");
  EXPECT_EQ(data()->columns.count, 0);
}

TEST_F(KelMatrixLinesTest, CountsOfZeroOrLessAndPositionsOutOfRangeChangeNothing)
{
  // Insertion accepts positions from 0 to the count and deletion from 1 to the count, so with
  // three lines ADDLIN refuses 4 and DELLIN refuses both 0 and 4. In "1--2" the second dash is the
  // sign of the count.
  const struct
  {
    const char* name;
    const char* value;
  } cases[] = {
    {"ADDLIN", "1-0"}, {"ADDLIN", "1--2"}, {"DELLIN", "1-0"}, {"ADDCOL", "0-0"}, {"DELCOL", "2--1"},
    {"ADDLIN", "4"},   {"ADDLIN", "-1"},   {"DELLIN", "0"},   {"DELLIN", "4"},   {"ADDCOL", "3"},
    {"DELCOL", "0"},   {"DELCOL", "3"},    {"ADDLIN", "x"},   {"DELCOL", nullptr},
  };
  // One matrix serves all the cases, so a change let through by one of them would also fail those
  // after it.
  shown({{"NUMLIN", "3"}, {"NUMCOL", "2"}, {"2:2", "k"}});
  for (const auto& c : cases)
  {
    KelSetAttribute(matrix, c.name, c.value);
    EXPECT_EQ(data()->lines.count, 3) << c.name << " " << str(c.value);
    EXPECT_EQ(data()->columns.count, 2) << c.name << " " << str(c.value);
    EXPECT_EQ(str(KelGetAttribute(matrix, "2:2")), "k") << c.name << " " << str(c.value);
  }
  // A negative count is no count at all.
  KelSetAttribute(matrix, "NUMLIN", "-4");
  EXPECT_EQ(data()->lines.count, 0);
}

TEST_F(KelMatrixLinesTest, LinesInsertedInTheMiddleTakeTheHeightsOfTheirPositions)
{
  // HEIGHT4 is set for a line that does not exist yet; it comes into use when the insertion makes
  // a fourth line.
  shown({{"NUMLIN", "3"}, {"NUMCOL", "1"}, {"HEIGHT2", "16"}, {"HEIGHT4", "24"}});
  const int h[] = {data()->lines.sizes[0], data()->lines.sizes[1], data()->lines.sizes[2]};
  KelSetAttribute(matrix, "ADDLIN", "1");
  ASSERT_EQ(data()->lines.count, 4);
  for (int l = 0; l < 3; ++l)
    EXPECT_EQ(data()->lines.sizes[l], h[l]) << l;
  EXPECT_EQ(data()->lines.sizes[3], kelMatrixLineHeight(data(), 3));
  EXPECT_EQ(data()->lines.total, h[0] + h[1] + h[2] + data()->lines.sizes[3]);
}

} // namespace
