// The matrix's focus, keys and cell editors, driven by real keys in a focused dialog: the text
// and list editors laid exactly over their cell, editions started, ended and refused, the
// moves of the keys (HOME and END by presses in a row), the application's key and edition
// callbacks, and input masks on the cells.
#include "KelCtlLeakSuppressions.h"
#include "KelEventHelpers.h"
#include "KelMatrixFixture.h"
#include "kelinputmask.h"

#include <string>
#include <vector>

namespace
{

// The callbacks write here in the order they are called, and the tests compare the whole list, so
// a missing, extra or misplaced call shows.
std::vector<std::string> events;
int refuseLine = 0;  // EDITION_CB refuses this line (1-based; 0 none) ...
int refuseMode = -1; // ... for this mode (-1 any)

int editionCb(KelElement*, int lin, int col, int mode)
{
  events.push_back("edit " + std::to_string(lin) + ":" + std::to_string(col) + " " + std::to_string(mode));
  return lin == refuseLine && (refuseMode < 0 || refuseMode == mode) ? KEL_RESULT_IGNORE : KEL_RESULT_DEFAULT;
}

int enterCb(KelElement*, int lin, int col)
{
  events.push_back("enter " + std::to_string(lin) + ":" + std::to_string(col));
  return KEL_RESULT_DEFAULT;
}

int leaveCb(KelElement*, int lin, int col)
{
  events.push_back("leave " + std::to_string(lin) + ":" + std::to_string(col));
  return KEL_RESULT_DEFAULT;
}

// Returning a key code in place of the default makes the matrix act on that key instead of the one
// pressed.
int crIsDown(KelElement*, int key, int)
{
  return key == 13 ? 336 : KEL_RESULT_DEFAULT;
}

// Only column 2 gets a list; ignoring the other columns leaves them to the text editor. The null
// under "3" ends the list after its two items.
int dropCb(KelElement*, KelElement* list, int, int col)
{
  if (col != 2)
    return KEL_RESULT_IGNORE;
  KelSetAttribute(list, "1", "red");
  KelSetAttribute(list, "2", "green");
  KelSetAttribute(list, "3", nullptr);
  return KEL_RESULT_DEFAULT;
}

class KelMatrixEditTest : public KelMatrixFixture
{
protected:
  // The recorder and the refusal settings are globals that outlive a test, so they are reset each
  // time. The callbacks are registered here because the tests' attributes refer to them by name.
  void SetUp() override
  {
    KelMatrixFixture::SetUp();
    events.clear();
    refuseLine = 0;
    refuseMode = -1;
    KelSetFunction("test_edition", KelToCallback(editionCb));
    KelSetFunction("test_enter", KelToCallback(enterCb));
    KelSetFunction("test_leave", KelToCallback(leaveCb));
    KelSetFunction("test_cr_down", KelToCallback(crIsDown));
    KelSetFunction("test_drop", KelToCallback(dropCb));
  }

  GtkWidget* window() { return kelgtkWidget(dialog); }

  // A matrix shown with the keyboard focus on its canvas.
  void focused(Attributes a)
  {
    // The order matters: the dialog must be on screen before its window can take the focus, and
    // the window must have it before the matrix can. The ASSERT at the end leaves only this
    // helper, not the test that called it.
    shown(a);
    keltest::focusWindow(window());
    KelSetFocus(matrix);
    settle();
    ASSERT_EQ(data()->hasFocus, 1);
  }

  // Sends the key to the window, not to the matrix, so it reaches whichever element has the focus,
  // an open editor included. Pending events are drained before returning, so callers can check the
  // effect at once.
  void key(guint keyval, guint state = 0)
  {
    keltest::key(window(), keyval, state);
    drain();
  }

  std::string focus() { return str(KelGetAttribute(matrix, "FOCUS_CELL")); }
  std::string editing() { return str(KelGetAttribute(matrix, "EDIT_MODE")); }
  std::string cell(int l, int c) { return str(KelGetAttributeCell(matrix, "", l, c)); }

  // The editor covers the focus cell exactly, on the screen.
  void expectOverFocusCell(KelElement* editor)
  {
    settle();
    // The focus indices count from 0, unlike the "line:column" strings of the attributes.
    const int l = data()->lines.focus, c = data()->columns.focus;
    const GdkRectangle m = rectInWindow(kelgtkWidget(matrix));
    const GdkRectangle r = rectInWindow(kelgtkOuter(editor));
    // Both rectangles are relative to the window, so subtracting the matrix's origin gives the
    // editor's place in the matrix's own coordinates.
    EXPECT_EQ(r.x - m.x, kelMatrixItemStart(data(), KEL_MATRIX_COLUMNS, c));
    EXPECT_EQ(r.y - m.y, kelMatrixItemStart(data(), KEL_MATRIX_LINES, l));
    // One pixel less than the column's size, so that the grid line beside the cell stays visible.
    EXPECT_EQ(r.width, data()->columns.sizes[c] - 1);
    // A drop-down list is never lower than its theme allows: it may cover the grid line below.
    if (editor == listEditor())
    {
      EXPECT_GE(r.height, data()->lines.sizes[l] - 1);
      EXPECT_LE(r.height, data()->lines.sizes[l]);
    }
    else
      EXPECT_EQ(r.height, data()->lines.sizes[l] - 1);
    EXPECT_TRUE(gtk_widget_get_visible(kelgtkWidget(editor)));
  }

  KelElement* textEditor() { return data()->textEditor; }
  KelElement* listEditor() { return data()->listEditor; }

  static Attributes grid(int lines, int columns, Attributes more = {})
  {
    // The attributes point into these two strings, which every call overwrites. A result must be
    // used before grid is called again.
    static std::string l, c;
    l = std::to_string(lines);
    c = std::to_string(columns);
    Attributes a = {{"NUMLIN", l.c_str()}, {"NUMCOL", c.c_str()}, {"SCROLLBAR", "NO"}};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }
};

TEST_F(KelMatrixEditTest, TypingADigitOpensTheTextEditorOverTheCellHoldingIt)
{
  focused(grid(3, 3, {{"2:2", "abc"}, {"FONT", "Sans, 10"}}));
  KelSetAttribute(matrix, "FOCUS_CELL", "2:2");
  // The key itself is not typed twice: the editor holds the one character, the caret after it.
  auto tecla = KelCallbackAs<int (*)(KelElement*, int, int)>(KelGetFunction("kel_matrix_tecla"));
  // The handler is called directly, so no real key event follows that could add a second
  // character. The old text "abc" is replaced, not extended.
  EXPECT_EQ(tecla(matrix, '7', 1), KEL_RESULT_IGNORE);
  EXPECT_EQ(editing(), "YES");
  EXPECT_EQ(data()->editor, textEditor());
  EXPECT_EQ(str(KelGetAttribute(textEditor(), "VALUE")), "7");
  // Caret positions count from 1, so 2 is the place just after the single character.
  EXPECT_EQ(str(KelGetAttribute(textEditor(), "CARET")), "2");
  expectOverFocusCell(textEditor());
  int cw_ = cw(), ch_ = ch();
  // SIZE is in quarters of the character width and eighths of its height, rounded down. A cell of
  // 80 x 20 pixels with characters of 8 x 16 gives 79 * 4 / 8 = 39 and 19 * 8 / 16 = 9, that is
  // "39x9".
  const std::string size = std::to_string((data()->columns.sizes[1] - 1) * 4 / cw_) + "x" +
                           std::to_string((data()->lines.sizes[1] - 1) * 8 / ch_);
  EXPECT_EQ(str(kelGetInheritedAttribute(textEditor(), "SIZE")), size);
  EXPECT_EQ(str(KelGetAttribute(textEditor(), "FONT")), "Sans, 10");
  pixels("kelmatrix_text_editor.png");
  // Typed for real, the editor takes the next keys; Enter stores the text.
  key(GDK_KEY_8);
  EXPECT_EQ(str(KelGetAttribute(textEditor(), "VALUE")), "78");
  key(GDK_KEY_Return);
  EXPECT_EQ(editing(), "NO");
  EXPECT_EQ(cell(2, 2), "78");
  EXPECT_EQ(focus(), "3:2");
}

TEST_F(KelMatrixEditTest, ArrowsInTheEditorMoveTheCaretOrTheFocus)
{
  const struct
  {
    guint key;
    const char* caret;
    const char* focus;
    const char* editing;
  } cases[] = {
    // At the end (start) of the text: the edition ends and the focus moves.
    {GDK_KEY_Right, "4", "1:3", "NO"},
    {GDK_KEY_Left, "1", "1:1", "NO"},
    {GDK_KEY_Down, "2", "2:2", "NO"},
    // Inside: only the caret moves.
    {GDK_KEY_Right, "3", "1:2", "YES"},
    {GDK_KEY_Left, "2", "1:2", "YES"},
  };
  // With "abc", caret 4 is after the last letter and caret 1 before the first, so there Right and
  // Left leave the cell. Down leaves it even with the caret inside the text.
  for (const auto& c : cases)
  {
    focused(grid(3, 3, {{"1:2", "abc"}, {"2:2", "xy"}}));
    KelSetAttribute(matrix, "FOCUS_CELL", "1:2");
    KelSetAttribute(matrix, "EDIT_MODE", "YES");
    ASSERT_EQ(editing(), "YES");
    KelSetAttribute(textEditor(), "CARET", c.caret);
    key(c.key);
    EXPECT_EQ(focus(), c.focus) << c.key << " " << c.caret;
    EXPECT_EQ(editing(), c.editing) << c.key << " " << c.caret;
    if (editing() == "YES")
      expectOverFocusCell(data()->editor);
    else
      EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(textEditor())));
  }
}

TEST_F(KelMatrixEditTest, EnterOnTheLastLineGoesToTheNextColumnAndStopsAtTheLastCell)
{
  // From the last line the focus goes one column to the right and stays on that line, so 3:1 leads
  // to 3:2 and not to 1:2. At 3:3 there is nowhere left to go.
  const struct
  {
    const char* from;
    const char* to;
  } cases[] = {{"2:1", "3:1"}, {"3:1", "3:2"}, {"3:3", "3:3"}};
  for (const auto& c : cases)
  {
    focused(grid(3, 3));
    KelSetAttribute(matrix, "FOCUS_CELL", c.from);
    KelSetAttribute(matrix, "EDIT_MODE", "YES");
    KelSetAttribute(textEditor(), "VALUE", "typed");
    key(GDK_KEY_Return);
    EXPECT_EQ(focus(), c.to) << c.from;
    EXPECT_EQ(editing(), "NO");
    // VALUE reads the focus cell, and Enter may have moved the focus, so it is set back to the
    // edited cell first.
    KelSetAttribute(matrix, "FOCUS_CELL", c.from);
    EXPECT_EQ(str(KelGetAttribute(matrix, "VALUE")), "typed") << c.from;
  }
}

TEST_F(KelMatrixEditTest, EscapeRestoresTheTextInTheTextAndTheListEditors)
{
  focused(grid(2, 2, {{"1:1", "old"}, {"1:2", "green"}, {"DROP_CB", "test_drop"}}));
  KelSetAttribute(matrix, "EDIT_MODE", "YES");
  // Changes only the editor. The cell takes the text when the edition ends normally, which Escape
  // prevents.
  KelSetAttribute(textEditor(), "VALUE", "new");
  key(GDK_KEY_Escape);
  EXPECT_EQ(editing(), "NO");
  EXPECT_EQ(cell(1, 1), "old");
  // The list: its item chosen, then Escape brings back the text of before.
  KelSetAttribute(matrix, "FOCUS_CELL", "1:2");
  KelSetAttribute(matrix, "EDIT_MODE", "YES");
  ASSERT_EQ(data()->editor, listEditor());
  expectOverFocusCell(listEditor());
  pixels("kelmatrix_list_editor.png");
  // The list's VALUE is the position of the chosen item: 1 is "red", the first that dropCb fills
  // in.
  KelSetAttribute(listEditor(), "VALUE", "1");
  auto dropKey = KelCallbackAs<int (*)(KelElement*, int)>(KelGetFunction("kel_matrix_drop_tecla"));
  dropKey(listEditor(), 27);
  EXPECT_EQ(editing(), "NO");
  EXPECT_EQ(cell(1, 2), "green");
  // Enter ends the edition quietly with the item chosen, and moves down.
  KelSetAttribute(matrix, "EDIT_MODE", "YES");
  KelSetAttribute(listEditor(), "VALUE", "1");
  // The same choice as before, now ended by Enter, is stored. Focus 2:2 shows that the list editor
  // moves down just as the text editor does.
  dropKey(listEditor(), 13);
  EXPECT_EQ(cell(1, 2), "red");
  EXPECT_EQ(focus(), "2:2");
}

TEST_F(KelMatrixEditTest, HomeByPressesInARow)
{
  focused(grid(50, 10, {{"WIDTHDEF", "20"}, {"NUMCOL_VISIBLE", "6"}, {"NUMLIN_VISIBLE", "8"}}));
  KelSetAttribute(matrix, "ORIGIN", "35:3");
  KelSetAttribute(matrix, "FOCUS_CELL", "40:7");
  // With 8 lines and 6 columns visible from 35:3, cell 40:7 is already in view, so giving it the
  // focus must not scroll. The presses below start from this position.
  ASSERT_EQ(str(KelGetAttribute(matrix, "ORIGIN")), "35:3");
  const struct
  {
    const char* focus;
    const char* origin;
  } presses[] = {{"40:1", "35:1"}, {"35:1", "35:1"}, {"1:1", "1:1"}, {"1:1", "1:1"}};
  // The first press goes to the start of the line and scrolls the columns back, the second to the
  // first visible line, the third to the first cell. A fourth changes nothing.
  for (const auto& p : presses)
  {
    key(GDK_KEY_Home);
    EXPECT_EQ(focus(), p.focus);
    EXPECT_EQ(str(KelGetAttribute(matrix, "ORIGIN")), p.origin);
  }
  // Another key starts the count again.
  KelSetAttribute(matrix, "FOCUS_CELL", "3:4");
  key(GDK_KEY_Down);
  key(GDK_KEY_Home);
  EXPECT_EQ(focus(), "4:1");
  // END goes to the last column, the last visible line, the last line.
  const char* ends[] = {"4:10", nullptr, "50:10"};
  for (const char* e : ends)
  {
    key(GDK_KEY_End);
    if (e)
    {
      EXPECT_EQ(focus(), e);
    }
  }
}

TEST_F(KelMatrixEditTest, DeleteClearsTheMarkedCellsTheApplicationAllows)
{
  focused(grid(3, 2, {{"1:1", "a"}, {"2:1", "b"}, {"3:2", "c"}, {"1:2", "d"}, {"MARK_MODE", "CELL"},
                      {"EDITION_CB", "test_edition"}}));
  // One digit for each cell, line by line: in three lines of two cells, "101001" marks 1:1, 2:1
  // and 3:2.
  KelSetAttribute(matrix, "MARKED", "101001");
  refuseLine = 2;
  key(GDK_KEY_Delete);
  EXPECT_EQ(cell(1, 1), "");
  EXPECT_EQ(cell(2, 1), "b");
  EXPECT_EQ(cell(3, 2), "");
  EXPECT_EQ(cell(1, 2), "d");
  EXPECT_EQ(str(KelGetAttribute(matrix, "MARKED")), "101001");
}

TEST_F(KelMatrixEditTest, RefusedEndKeepsTheEditorOpenAndFocused)
{
  focused(grid(3, 2, {{"EDITION_CB", "test_edition"}}));
  KelSetAttribute(matrix, "EDIT_MODE", "YES");
  // Set only after the edition has started, and for mode 0 alone, so that it is the end that is
  // refused.
  refuseLine = 1;
  refuseMode = 0;
  key(GDK_KEY_Return);
  EXPECT_EQ(editing(), "YES");
  EXPECT_EQ(focus(), "1:1");
  EXPECT_EQ(KelGetFocus(), textEditor());
  expectOverFocusCell(textEditor());
  // An inactive matrix starts no edition.
  refuseLine = 0;
  // The refusal is lifted first, since otherwise the open editor could not be closed, and the
  // check on the inactive matrix needs to start without an edition.
  KelSetAttribute(matrix, "EDIT_MODE", "NO");
  EXPECT_EQ(editing(), "NO");
  KelSetAttribute(matrix, "ACTIVE", "NO");
  KelSetAttribute(matrix, "EDIT_MODE", "YES");
  EXPECT_EQ(editing(), "NO");
}

TEST_F(KelMatrixEditTest, ApplicationKeysAndFocusCallbacks)
{
  // KEYPRESS_CB turns Enter into a move down.
  focused(grid(3, 2, {{"KEYPRESS_CB", "test_cr_down"}}));
  key(GDK_KEY_Return);
  EXPECT_EQ(focus(), "2:1");
  EXPECT_EQ(editing(), "NO");
  // Without a focus rectangle the items still hear of the moves.
  focused(grid(3, 2, {{"HIDEFOCUS", "YES"}, {"ENTERITEM_CB", "test_enter"}, {"LEAVEITEM_CB", "test_leave"}}));
  const Pixels before = pixels();
  // Showing and focusing the matrix may have called the callbacks already; only the calls for the
  // move are to be compared.
  events.clear();
  key(GDK_KEY_Down);
  EXPECT_EQ(events, (std::vector<std::string>{"leave 1:1", "enter 2:1"}));
  const Pixels after = pixels();
  const int x = kelMatrixItemStart(data(), KEL_MATRIX_COLUMNS, 1), y = kelMatrixItemStart(data(), KEL_MATRIX_LINES, 1);
  EXPECT_TRUE(after.rowsEqual(before, y, y + data()->lines.sizes[1] - 2, 0)) << x;
}

TEST_F(KelMatrixEditTest, CellMasksFilterTypingInTheEditor)
{
  focused(grid(2, 2));
  // The mask allows 0 to 40 in cell 1:1. The 4 is accepted, but the 9 would make 49 and is
  // dropped.
  ASSERT_EQ(KelMaskMatSetInt(matrix, 0, 0, 40, 1, 1), 1);
  KelSetAttribute(matrix, "EDIT_MODE", "YES");
  key(GDK_KEY_4);
  key(GDK_KEY_9);
  EXPECT_EQ(str(KelGetAttribute(textEditor(), "VALUE")), "4");
  key(GDK_KEY_Return);
  EXPECT_EQ(cell(1, 1), "4");
  // A mask on the matrix goes to its editor.
  KelSetAttribute(matrix, "MASK", "###");
  KelSetAttribute(matrix, "FOCUS_CELL", "2:2");
  KelSetAttribute(matrix, "EDIT_MODE", "YES");
  key(GDK_KEY_1);
  key(GDK_KEY_a);
  key(GDK_KEY_2);
  // The letter is dropped and both digits stay. Two of the mask's three digits are enough for Tab
  // to end the edition and store "12".
  EXPECT_EQ(str(KelGetAttribute(textEditor(), "MASK")), "###");
  EXPECT_EQ(str(KelGetAttribute(textEditor(), "VALUE")), "12");
  key(GDK_KEY_Tab);
  EXPECT_EQ(cell(2, 2), "12");
}

TEST_F(KelMatrixEditTest, FocusCellOutsideTheCountsIsIgnored)
{
  // Column 2 has no width and so is hidden. This is why 1:2 is refused below although it lies
  // within the counts; the other values are out of range or not a cell at all.
  focused(grid(3, 3, {{"WIDTH2", "0"}}));
  for (const char* v : {"4:1", "0:1", "1:4", "1:2", "x", "-1:1"})
  {
    KelSetAttribute(matrix, "FOCUS_CELL", v);
    EXPECT_EQ(focus(), "1:1") << v;
  }
  KelSetAttribute(matrix, "FOCUS_CELL", "3:3");
  EXPECT_EQ(focus(), "3:3");
  // Counts set during an edition leave it open; ADDLIN ends it.
  KelSetAttribute(matrix, "EDIT_MODE", "YES");
  KelSetAttribute(matrix, "NUMCOL", "4");
  EXPECT_EQ(editing(), "YES");
  KelSetAttribute(matrix, "ADDLIN", "1");
  EXPECT_EQ(editing(), "NO");
}

} // namespace

namespace
{

// Shared with fieldCb, which has no other way to reach the element that the test creates.
KelElement* field = nullptr;
std::vector<std::string> selections;

// The editor is handed back through the pointer, and only for column 3. For other columns it is
// left untouched and the answer is to ignore, so the matrix goes on to its list or text editor.
int fieldCb(KelElement*, KelElement** editor, int, int col)
{
  if (col != 3)
    return KEL_RESULT_IGNORE;
  *editor = field;
  return KEL_RESULT_DEFAULT;
}

// A chosen item (selected not 0) is answered with the value that ends the edition; the call for an
// item losing its selection lets it go on.
int dropSelect(KelElement*, int lin, int col, KelElement*, char* text, int item, int selected)
{
  selections.push_back(std::to_string(lin) + ":" + std::to_string(col) + " " + text + " " + std::to_string(item) +
                       " " + std::to_string(selected));
  return selected ? KEL_RESULT_CONTINUE : KEL_RESULT_DEFAULT;
}

TEST_F(KelMatrixEditTest, AnApplicationFieldEditsItsCellsAndAListSelectionCanEndTheEdition)
{
  field = KelText(nullptr);
  selections.clear();
  KelSetFunction("test_field", KelToCallback(fieldCb));
  KelSetFunction("test_select", KelToCallback(dropSelect));
  focused(grid(3, 3, {{"FIELD_CB", "test_field"}, {"DROP_CB", "test_drop"}, {"DROPSELECT_CB", "test_select"},
                      {"2:3", "own"}}));
  keep(field); // the application's: it goes before the dialog that holds the matrix
  KelSetAttribute(matrix, "FOCUS_CELL", "2:3");
  KelSetAttribute(matrix, "EDIT_MODE", "YES");
  ASSERT_EQ(data()->editor, field);
  EXPECT_EQ(str(KelGetAttribute(field, "VALUE")), "own");
  // The value is a pointer to an element and not a string, so it is read from the attribute table
  // and compared as an address.
  EXPECT_EQ(reinterpret_cast<KelElement*>(kelTableGet(field->attributes, "MATRIX_HANDLE")), matrix);
  EXPECT_EQ(str(KelGetAttribute(field, "KEL_MATRIX_KEY_CB")), "kel_matrix_textcb");
  EXPECT_EQ(KelGetAttribute(matrix, "KELWIN_IS_MAPPING"), nullptr);
  expectOverFocusCell(field);
  // The application's field is read like the matrix's own editors: its text reaches the cell when
  // the edition ends.
  KelSetAttribute(field, "VALUE", "theirs");
  KelSetAttribute(matrix, "EDIT_MODE", "NO");
  EXPECT_EQ(cell(2, 3), "theirs");
  // The list's selection callback ends the edition with -4.
  KelSetAttribute(matrix, "FOCUS_CELL", "1:2");
  KelSetAttribute(matrix, "EDIT_MODE", "YES");
  ASSERT_EQ(data()->editor, listEditor());
  auto dropcb = KelCallbackAs<int (*)(KelElement*, char*, int, int)>(KelGetFunction("kel_matrix_dropcb"));
  char green[] = "green";
  // The callback is called directly, without a click, so the list has to be given the selection
  // first: the end of the edition stores what the list holds.
  KelSetAttribute(listEditor(), "VALUE", "2");
  EXPECT_EQ(dropcb(listEditor(), green, 2, 1), KEL_RESULT_CONTINUE);
  EXPECT_EQ(selections, (std::vector<std::string>{"1:2 green 2 1"}));
  EXPECT_EQ(editing(), "NO");
  EXPECT_EQ(cell(1, 2), "green");
}

TEST_F(KelMatrixEditTest, ReadingOrderMovesSkipHiddenLinesAndColumns)
{
  focused(grid(12, 4, {{"WIDTH1", "0"}, {"HEIGHT3", "0"}, {"NUMLIN_VISIBLE", "4"}}));
  KelSetAttribute(matrix, "FOCUS_CELL", "2:4");
  const struct
  {
    int forward;
    const char* focus;
  } moves[] = {{1, "4:2"}, {0, "2:4"}, {0, "2:3"}, {1, "2:4"}, {1, "4:2"}, {1, "4:3"}};
  for (const auto& m : moves)
  {
    kelMatrixNextLine(data(), m.forward);
    EXPECT_EQ(focus(), m.focus) << m.forward;
  }
  // Nothing before the first cell.
  KelSetAttribute(matrix, "FOCUS_CELL", "1:2");
  // Column 1 is hidden, so 1:2 is the first cell that can have the focus.
  kelMatrixNextLine(data(), 0);
  EXPECT_EQ(focus(), "1:2");
  // Far below the view: it scrolls so that the line shows.
  KelSetAttribute(matrix, "FOCUS_CELL", "1:4");
  data()->lines.focus = 10;
  kelMatrixNextLine(data(), 1);
  EXPECT_EQ(focus(), "12:2");
  EXPECT_GE(data()->lines.last, 11);
  EXPECT_GE(data()->lines.first, 8);
}

} // namespace
