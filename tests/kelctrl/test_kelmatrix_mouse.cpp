// The matrix and the mouse, driven by real button and motion events: clicks with Shift and
// Ctrl in every marking mode, marks read and set as text, drags that mark and scroll, column
// resizing by the title borders with its guide line, and the mouse callbacks.
#include "KelCtlLeakSuppressions.h"
#include "KelEventHelpers.h"
#include "KelMatrixFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

struct Call
{
  int lin, col;
  std::string status;
};
std::vector<Call> clicks;
std::vector<Call> moves;
std::vector<Call> entered;

int clickCb(KelElement*, int lin, int col, char* status)
{
  clicks.push_back({lin, col, status ? status : ""});
  return KEL_RESULT_DEFAULT;
}

int moveCb(KelElement*, int lin, int col)
{
  moves.push_back({lin, col, ""});
  return KEL_RESULT_DEFAULT;
}

int enterCb(KelElement*, int lin, int col)
{
  entered.push_back({lin, col, ""});
  return KEL_RESULT_DEFAULT;
}

class KelMatrixMouseTest : public KelMatrixFixture
{
protected:
  void SetUp() override
  {
    KelMatrixFixture::SetUp();
    clicks.clear();
    moves.clear();
    entered.clear();
    KelSetFunction("test_click", KelToCallback(clickCb));
    KelSetFunction("test_move", KelToCallback(moveCb));
    KelSetFunction("test_enter", KelToCallback(enterCb));
  }

  GtkWidget* widget() { return kelgtkWidget(matrix); }

  // The middle of a line or column (1-based; 0 the title) in canvas pixels.
  int at(int axis, int n)
  {
    KelMatrixAxis* a = kelMatrixAxis(data(), axis);
    if (n == 0)
      return a->titleSize / 2;
    return kelMatrixItemStart(data(), axis, n - 1) + a->sizes[n - 1] / 2;
  }
  int x(int col) { return at(KEL_MATRIX_COLUMNS, col); }
  int y(int lin) { return at(KEL_MATRIX_LINES, lin); }

  void click(int lin, int col, guint state = 0)
  {
    keltest::click(widget(), x(col), y(lin), state);
    drain();
  }

  void press(int px, int py, guint state = 0)
  {
    keltest::button(widget(), GDK_BUTTON_PRESS, 1, px, py, state);
    drain();
  }
  void release(int px, int py, guint state = 0)
  {
    keltest::button(widget(), GDK_BUTTON_RELEASE, 1, px, py, state | GDK_BUTTON1_MASK);
    drain();
  }
  void dragTo(int px, int py)
  {
    keltest::motion(widget(), px, py, GDK_BUTTON1_MASK);
    drain();
  }

  std::string marked() { return str(KelGetAttribute(matrix, "MARKED")); }

  // A grid of 3 lines and 4 columns with titles, marked in the mode given.
  void grid(const char* mode, const char* multiple, const char* area)
  {
    Attributes a = {{"NUMLIN", "3"}, {"NUMCOL", "4"}, {"0:1", "A"}, {"0:2", "B"}, {"0:3", "C"}, {"0:4", "D"},
                    {"1:0", "1"},    {"2:0", "2"},    {"3:0", "3"}, {"MARK_MODE", mode}, {"AREA", area},
                    {"ENTERITEM_CB", "test_enter"}};
    if (multiple)
      a.push_back({"MULTIPLE", multiple});
    shown(a);
  }
};

const guint kShift = GDK_SHIFT_MASK;
const guint kCtrl = GDK_CONTROL_MASK;

TEST_F(KelMatrixMouseTest, ClicksMarkByModeWithShiftAndCtrl)
{
  struct Click
  {
    int lin, col; // 0: the title line or column
    guint state;
  };
  const struct
  {
    const char* mode;
    const char* multiple;
    const char* area;
    std::vector<Click> clicks;
    const char* marked;
    const char* focus;
  } cases[] = {
    // One cell at a time: Shift and Ctrl have no effect.
    {"CELL", "NO", "CONTINUOUS", {{1, 1, 0}, {2, 2, kCtrl}, {3, 3, kShift}}, "000000000010", "3:3"},
    // Continuous areas: Ctrl clears the other marks like a plain click.
    {"CELL", "YES", "CONTINUOUS", {{1, 1, 0}, {2, 2, kCtrl}}, "000001000000", "2:2"},
    // Another word: Ctrl adds the cell, and inverts one that was marked.
    {"CELL", "YES", "SPARSE", {{1, 1, 0}, {2, 2, kCtrl}}, "100001000000", "2:2"},
    {"CELL", "YES", "SPARSE", {{1, 1, 0}, {2, 2, kCtrl}, {2, 2, kCtrl}}, "100000000000", "2:2"},
    // Shift marks the rectangle from the focus, which stays.
    {"CELL", "YES", "CONTINUOUS", {{1, 1, 0}, {2, 3, kShift}}, "111011100000", "1:1"},
    {"CELL", "YES", "CONTINUOUS", {{1, 1, 0}, {2, 3, kShift}, {1, 2, kShift}}, "110000000000", "1:1"},
    // A column title marks the column and takes the focus to the first line.
    {"COL", "YES", "CONTINUOUS", {{0, 3, 0}}, "C0010", "1:3"},
    {"COL", "YES", "CONTINUOUS", {{0, 2, 0}, {0, 4, kShift}}, "C0111", "1:2"},
    {"COL", "YES", "CONTINUOUS", {{2, 2, 0}}, "(null)", "2:2"},
    {"LIN", "YES", "CONTINUOUS", {{2, 0, 0}}, "L010", "2:1"},
    // Lines after a column: Ctrl and Shift are dropped, the column's marks go.
    {"LINCOL", "YES", "SPARSE", {{0, 2, 0}, {1, 0, kCtrl}}, "L100", "1:1"},
    {"LINCOL", "YES", "SPARSE", {{0, 2, 0}, {0, 4, kCtrl}}, "C0101", "1:4"},
    // No marking: the focus moves, nothing is marked.
    {"NO", "YES", "CONTINUOUS", {{2, 3, 0}, {3, 4, kShift}}, "(null)", "3:4"},
  };
  for (const auto& c : cases)
  {
    grid(c.mode, c.multiple, c.area);
    for (const auto& k : c.clicks)
      click(k.lin, k.col, k.state);
    EXPECT_EQ(marked(), c.marked) << c.mode << " " << c.area << " after " << c.clicks.size() << " clicks";
    EXPECT_EQ(str(KelGetAttribute(matrix, "FOCUS_CELL")), c.focus) << c.mode;
  }
}

TEST_F(KelMatrixMouseTest, AMarkedColumnTitleDrawsSunkenAndDarkened)
{
  grid("COL", "YES", "CONTINUOUS");
  const int left = kelMatrixItemStart(data(), KEL_MATRIX_COLUMNS, 2);
  const int h = data()->lines.titleSize;
  const Pixels before = pixels();
  click(0, 3);
  const Pixels after = pixels("kelmatrix_marked_column.png");
  EXPECT_EQ(before.at(left + 3, h / 2), kDialogGrey);
  EXPECT_EQ(after.at(left + 3, h / 2), 0x999999u); // 192 x 0.8
  // Sunken: the left edge turns from white to grey.
  EXPECT_EQ(before.at(left, h / 2), 0xFFFFFFu);
  EXPECT_EQ(after.at(left, h / 2), 0x666666u);
  // Every cell of the column darkens, the others do not.
  for (int l = 1; l <= 3; ++l)
  {
    EXPECT_EQ(after.at(left + 3, y(l)), 0x999999u) << l;
    EXPECT_EQ(after.at(x(1) - 10, y(l)), kDialogGrey) << l;
  }
  EXPECT_EQ(marked(), "C0010");
}

TEST_F(KelMatrixMouseTest, MarkedReadsAndSetsShortAndLongTexts)
{
  const struct
  {
    const char* mode;
    const char* set;
    const char* read;
  } cases[] = {
    {"CELL", "11", "110000000000"},           {"CELL", "0000000000001111", "(null)"},
    {"CELL", "000000000001", "000000000001"}, {"COL", "C1", "C1000"},
    {"COL", "c0101", "C0101"},                {"LIN", "L001", "L001"},
    {"LIN", "l", "(null)"},                   {"NO", "111", "(null)"},
    {"CELL", nullptr, "(null)"},
  };
  for (const auto& c : cases)
  {
    grid(c.mode, "YES", "CONTINUOUS");
    KelSetAttribute(matrix, "MARKED", c.set);
    EXPECT_EQ(marked(), c.read) << c.mode << " " << str(c.set);
  }
  // Changing the mode clears the marks.
  grid("CELL", "YES", "CONTINUOUS");
  KelSetAttribute(matrix, "MARKED", "1");
  KelSetAttribute(matrix, "MULTIPLE", "NO");
  EXPECT_EQ(marked(), "(null)");
}

TEST_F(KelMatrixMouseTest, DraggingMarksTheRectangleAndUnmarksWhenItShrinks)
{
  shown({{"NUMLIN", "5"}, {"NUMCOL", "4"}, {"MARK_MODE", "CELL"}, {"MULTIPLE", "YES"}, {"NUMLIN_VISIBLE", "5"}});
  press(x(2), y(2));
  dragTo(x(3), y(4));
  EXPECT_EQ(marked(), "0000"
                      "0110"
                      "0110"
                      "0110"
                      "0000");
  pixels("kelmatrix_drag_marks.png");
  dragTo(x(3), y(3));
  EXPECT_EQ(marked(), "0000"
                      "0110"
                      "0110"
                      "0000"
                      "0000");
  release(x(3), y(3));
  // After the release motion marks nothing.
  keltest::motion(widget(), x(4), y(5), 0);
  drain();
  EXPECT_EQ(marked(), "0000"
                      "0110"
                      "0110"
                      "0000"
                      "0000");
}

TEST_F(KelMatrixMouseTest, DraggingBelowTheGridScrollsOneLinePerMotion)
{
  shown({{"NUMLIN", "10"}, {"NUMCOL", "2"}, {"MARK_MODE", "CELL"}, {"MULTIPLE", "YES"}, {"NUMLIN_VISIBLE", "4"},
         {"SCROLLBAR", "NO"}});
  press(x(1), y(1));
  const int below = data()->height1 + 20;
  dragTo(x(1), below);
  EXPECT_EQ(str(KelGetAttribute(matrix, "ORIGIN")), "2:1");
  dragTo(x(1), below);
  EXPECT_EQ(str(KelGetAttribute(matrix, "ORIGIN")), "3:1");
  release(x(1), below);
  // Marked down to the last visible line.
  const int last = data()->lines.last;
  std::string expected;
  for (int l = 0; l < 10; ++l)
    expected += l <= last ? "10" : "00";
  EXPECT_EQ(marked(), expected);
}

TEST_F(KelMatrixMouseTest, TitleBordersResizeColumnsWithAnExclusiveOrGuide)
{
  shown({{"NUMLIN", "3"}, {"NUMCOL", "3"}, {"0:1", "A"}, {"0:2", "B"}, {"0:3", "C"}, {"1:0", "one"}, {"RESIZEMATRIX", "YES"},
         {"SIZE", "300x80"}});
  const int left = kelMatrixItemStart(data(), KEL_MATRIX_COLUMNS, 0);
  const int border = left + data()->columns.sizes[0];
  const int width = data()->columns.sizes[0];
  const int ty = data()->lines.titleSize / 2;
  // Three pixels off the border is a click on the title, which resizes nothing.
  press(border + 3, ty);
  release(left + 5, ty);
  EXPECT_EQ(data()->columns.sizes[0], width);
  // Two pixels off: the guide follows the pointer, drawn in exclusive-or, and is erased.
  press(border + 2, ty);
  settle();
  const int gx = left + 60, gy = data()->lines.titleSize + 3;
  const Pixels before = backing();
  keltest::motion(widget(), gx, ty, GDK_BUTTON1_MASK);
  drain();
  const Pixels guide = backing();
  EXPECT_EQ(guide.at(gx, gy), before.at(gx, gy) ^ 0x666666u);
  EXPECT_EQ(guide.at(gx, data()->height1), before.at(gx, data()->height1) ^ 0x666666u);
  keltest::motion(widget(), gx + 10, ty, GDK_BUTTON1_MASK);
  drain();
  const Pixels moved = backing();
  EXPECT_EQ(moved.at(gx, gy), before.at(gx, gy));
  EXPECT_EQ(moved.at(gx + 10, gy), before.at(gx + 10, gy) ^ 0x666666u);
  release(left + 5, ty);
  EXPECT_EQ(data()->columns.sizes[0], cw() + 8);
  // The title column resizes from its right edge too.
  press(data()->columns.titleSize + 2, ty);
  release(40, ty);
  EXPECT_EQ(data()->columns.titleSize, std::max(32, cw()) + 8);
}

TEST_F(KelMatrixMouseTest, MouseCallbacksGetTheCellNumbersAndTheStatus)
{
  shown({{"NUMLIN", "3"}, {"NUMCOL", "2"}, {"0:1", "A"}, {"1:0", "x"}, {"CLICK_CB", "test_click"},
         {"MOUSEMOVE_CB", "test_move"}, {"SIZE", "400x200"}});
  const int beyond = data()->width1 - 2;
  const struct
  {
    int px, py;
    int lin, col;
  } cases[] = {
    {x(2), y(3), 3, 2}, {x(0), y(0), 0, 0}, {x(1), y(0), 0, 1}, {x(0), y(2), 2, 0}, {beyond, y(1), 1, -1},
  };
  for (const auto& c : cases)
  {
    clicks.clear();
    moves.clear();
    keltest::click(widget(), c.px, c.py, GDK_SHIFT_MASK);
    keltest::motion(widget(), c.px, c.py, 0);
    drain();
    ASSERT_EQ(clicks.size(), 1u) << c.lin << ":" << c.col;
    EXPECT_EQ(clicks[0].lin, c.lin);
    EXPECT_EQ(clicks[0].col, c.col);
    EXPECT_EQ(clicks[0].status.substr(0, 3), "S 1");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].lin, c.lin);
    EXPECT_EQ(moves[0].col, c.col);
  }
  // Outside every cell: no callback.
  clicks.clear();
  keltest::click(widget(), beyond, data()->height1 - 1);
  drain();
  EXPECT_TRUE(clicks.empty());
  // The last title click moved the focus; the corner and the clicks beyond did not.
  EXPECT_EQ(str(KelGetAttribute(matrix, "FOCUS_CELL")), "2:1");
}

TEST_F(KelMatrixMouseTest, ADragNeverCarriesOverToAnotherMatrix)
{
  // The first matrix is pressed on and destroyed mid-drag; the release never arrives.
  shown({{"NUMLIN", "4"}, {"NUMCOL", "4"}, {"MARK_MODE", "CELL"}, {"MULTIPLE", "YES"}});
  KelElement* first = matrix;
  KelElement* firstDialog = dialog;
  press(x(4), y(4));
  dragTo(x(3), y(3));
  (void)first;
  KelDestroy(firstDialog);
  owned.erase(std::find(owned.begin(), owned.end(), firstDialog));
  shown({{"NUMLIN", "2"}, {"NUMCOL", "2"}, {"MARK_MODE", "CELL"}, {"MULTIPLE", "YES"}});
  dragTo(x(2), y(2));
  EXPECT_EQ(marked(), "(null)");
  // A press on one matrix and motion on another.
  KelElement* second = matrix;
  press(x(1), y(1));
  shown({{"NUMLIN", "2"}, {"NUMCOL", "2"}, {"MARK_MODE", "CELL"}, {"MULTIPLE", "YES"}});
  dragTo(x(2), y(2));
  EXPECT_EQ(marked(), "(null)");
  EXPECT_EQ(str(KelGetAttribute(second, "MARKED")), "1000");
}

} // namespace

namespace
{

TEST_F(KelMatrixMouseTest, ADoubleClickEditsTheCellItLandsOn)
{
  shown({{"NUMLIN", "3"}, {"NUMCOL", "3"}, {"2:3", "abc"}, {"3:0", "t"}, {"ENTERITEM_CB", "test_enter"}});
  const struct
  {
    int lin, col;
    const char* focus;
  } cases[] = {{2, 3, "2:3"}, {1, 1, "1:1"}};
  for (const auto& c : cases)
  {
    KelSetAttribute(matrix, "EDIT_MODE", "NO");
    entered.clear();
    GtkWidget* w = widget();
    keltest::button(w, GDK_BUTTON_PRESS, 1, x(c.col), y(c.lin));
    keltest::button(w, GDK_BUTTON_RELEASE, 1, x(c.col), y(c.lin), GDK_BUTTON1_MASK);
    keltest::button(w, GDK_2BUTTON_PRESS, 1, x(c.col), y(c.lin));
    keltest::button(w, GDK_BUTTON_RELEASE, 1, x(c.col), y(c.lin), GDK_BUTTON1_MASK);
    drain();
    EXPECT_EQ(str(KelGetAttribute(matrix, "FOCUS_CELL")), c.focus);
    EXPECT_EQ(str(KelGetAttribute(matrix, "EDIT_MODE")), "YES") << c.focus;
    ASSERT_FALSE(entered.empty());
    EXPECT_EQ(std::to_string(entered.back().lin) + ":" + std::to_string(entered.back().col), c.focus);
  }
  EXPECT_EQ(str(KelGetAttribute(data()->textEditor, "VALUE")), "");
  // A double click on a title is a single one.
  KelSetAttribute(matrix, "EDIT_MODE", "NO");
  keltest::button(widget(), GDK_BUTTON_PRESS, 1, x(0), y(3));
  keltest::button(widget(), GDK_2BUTTON_PRESS, 1, x(0), y(3));
  drain();
  EXPECT_EQ(str(KelGetAttribute(matrix, "EDIT_MODE")), "NO");
}

} // namespace
