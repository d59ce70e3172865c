// The matrix control's focus cell, its keyboard focus, the in-place edition of a cell in the
// text editor, the drop-down list or an application's field, and its keys.
#include "kelmatrixint.h"

#include "gtk/kelgtkint.h"
#include "kelcore.h"

#include <cctype>
#include <cstring>
#include <string>

namespace
{

// Characters have codes below 256, and the keys from K_sCR on lie above them, so kelMatrixKey can
// tell typed characters apart by range.
enum
{
  K_TAB = 9,
  K_CR = 13,
  K_ESC = 27,
  K_SP = 32,
  K_sCR = 270,
  K_sTAB = 271,
  K_HOME = 327,
  K_UP = 328,
  K_PGUP = 329,
  K_LEFT = 331,
  K_RIGHT = 333,
  K_END = 335,
  K_DOWN = 336,
  K_PGDN = 337,
  K_DEL = 339,
  K_cLEFT = 371,
  K_cRIGHT = 372,
  K_cUP = 397,
  K_cDOWN = 401
};

// One matrix is operated at a time: these are kept once for the program.
int homePresses = 0;
// The count picks the step of endMove: 0, 1 or 2. Higher counts match no step, so further presses
// do nothing until another key, or kelMatrixResetKeyCounters, sets it back to 0.
int endPresses = 0;
int focusCallbacksOn = 1;    // 0 while the matrix itself moves the keyboard focus
int insideAppKillFocus = 0;  // 1 while the application's KILLFOCUS_CB runs

// The focus callbacks only note the flag while the matrix moves the keyboard focus.
class CallbacksOff
{
public:
  // The former state is kept and put back, so these objects can be nested: the inner one ending
  // does not switch the callbacks on under the outer one.
  CallbacksOff() : was_(focusCallbacksOn) { focusCallbacksOn = 0; }
  ~CallbacksOff() { focusCallbacksOn = was_; }
  // A copy would put the state back a second time, perhaps after someone else had changed it.
  CallbacksOff(const CallbacksOff&) = delete;
  CallbacksOff& operator=(const CallbacksOff&) = delete;

private:
  int was_;
};

// Null when the element is missing, the attribute is not set or no function is registered under
// its value. Callers then follow their default path.
KelCallback function(KelElement* e, const char* name)
{
  const char* v = e ? KelGetAttribute(e, name) : nullptr;
  return v ? KelGetFunction(v) : nullptr;
}

// Moves the keyboard focus without the matrix's focus callbacks taking it for a move by the user.
// It does nothing while the application's KILLFOCUS_CB runs, so a focus change the application
// makes there is not fought over, nor for an element that is not mapped yet.
void giveFocus(KelElement* target)
{
  if (insideAppKillFocus || !target || !target->nativeHandle)
    return;
  CallbacksOff off;
  KelSetFocus(target);
}

// An attribute that is not set is not a no, so a matrix without ACTIVE counts as active.
bool isNo(const char* v)
{
  return v && (kelStrEqualNoCase(v, "NO") == 0 || kelStrEqualNoCase(v, "OFF") == 0);
}

// True also when the cell is partly cut by the edge of the view. The tests against count cover an
// empty matrix and a focus left beyond the end.
bool focusVisible(KelMatrixData* d)
{
  const int l = d->lines.focus, c = d->columns.focus;
  return d->lines.count > 0 && d->columns.count > 0 && l >= d->lines.first && l <= d->lines.last &&
         c >= d->columns.first && c <= d->columns.last && l < d->lines.count && c < d->columns.count;
}

// Returns a copy, so the text outlives later changes to the cell. A cell without a text gives an
// empty one.
std::string focusText(KelMatrixData* d)
{
  const char* t = kelMatrixCellValue(d, d->lines.focus, d->columns.focus);
  return t ? t : "";
}

// Showing, hiding or disabling an editor can move the keyboard focus, so the focus callbacks are
// off meanwhile.
void setQuietly(KelElement* e, const char* name, const char* value)
{
  CallbacksOff off;
  KelSetAttribute(e, name, value);
}

// The matrix of an editor: its "MATRIX_HANDLE".
KelMatrixData* matrixOf(KelElement* editor)
{
  if (!editor)
    return nullptr;
  // The attribute holds the matrix element's address and not a text, so it is read straight from
  // the table.
  KelElement* m = reinterpret_cast<KelElement*>(kelTableGet(editor->attributes, "MATRIX_HANDLE"));
  return kelMatrixData(m);
}

// The editor of the focus cell: the list when DROP_CB asks for it, an application's field
// when FIELD_CB gives one, else the text editor.
KelElement* chooseEditor(KelMatrixData* d)
{
  KelElement* e = d->element;
  const int lin = d->lines.focus + 1, col = d->columns.focus + 1;
  if (KelCallback drop = function(e, "DROP_CB"))
  {
    // The cell's text is kept in the list so that K_ESC in kel_matrix_drop_tecla can put it back.
    const std::string text = focusText(d);
    KelStoreAttribute(d->listEditor, "PREVIOUSVALUE", text.c_str());
    KelSetAttribute(d->listEditor, "VALUE", "1");
    if (KelCallbackAs<int (*)(KelElement*, KelElement*, int, int)>(drop)(e, d->listEditor, lin, col) ==
        KEL_RESULT_DEFAULT)
    {
      // Item numbers start at 1. If the callback left the list without a selection, the first item
      // is chosen.
      if (KelGetInt(d->listEditor, "VALUE") == 0)
        KelSetAttribute(d->listEditor, "VALUE", "1");
      return d->listEditor;
    }
  }
  // Reached also when DROP_CB exists but does not answer KEL_RESULT_DEFAULT, so an application can
  // mix lists and fields from cell to cell.
  if (KelCallback fieldCb = function(e, "FIELD_CB"))
  {
    KelElement* field = nullptr;
    if (KelCallbackAs<int (*)(KelElement*, KelElement**, int, int)>(fieldCb)(e, &field, lin, col) ==
            KEL_RESULT_DEFAULT &&
        field)
    {
      // An application's field is mapped into the matrix the first time it is used, and is then
      // given the matrix's focus and key handlers and its MATRIX_HANDLE. Later uses skip this. The
      // position 0, 0 is provisional; placeEditor sets the real one.
      if (!field->nativeHandle)
      {
        kelSetOwnAttribute(e, "KELWIN_IS_MAPPING", "YES");
        field->x = 0;
        field->y = 0;
        kelCallMap(field, e);
        kelSetOwnAttribute(e, "KELWIN_IS_MAPPING", nullptr);
        kelSetOwnAttribute(field, "KEL_MATRIX_GETFOCUS_CB", "kel_matrix_getfocus");
        kelSetOwnAttribute(field, "KEL_MATRIX_KILLFOCUS_CB", "kel_matrix_killfocus");
        kelSetOwnAttribute(field, "KEL_MATRIX_KEY_CB", "kel_matrix_textcb");
        kelSetOwnAttribute(field, "MATRIX_HANDLE", reinterpret_cast<const char*>(e));
      }
      return field;
    }
  }
  return d->textEditor;
}

// The editor laid exactly over the focus cell, in the cell's colours and the matrix's font and
// masks.
void placeEditor(KelMatrixData* d, KelElement* editor)
{
  const int l = d->lines.focus, c = d->columns.focus;
  const int x = kelMatrixItemStart(d, KEL_MATRIX_COLUMNS, c);
  const int y = kelMatrixItemStart(d, KEL_MATRIX_LINES, l);
  const int w = d->columns.sizes[c], h = d->lines.sizes[l];
  int cw, ch;
  kelMatrixCharSize(d, &cw, &ch);
  // SIZE counts quarters of a character's width and eighths of its height. With a cell of 81 x 21
  // pixels and characters of 8 x 16, it is 80 * 4 / 8 = 40 and 20 * 8 / 16 = 10, so "40x10". The
  // test keeps the divisions from a zero.
  if (cw > 0 && ch > 0)
  {
    char size[48];
    std::snprintf(size, sizeof size, "%dx%d", (w - 1) * 4 / cw, (h - 1) * 8 / ch);
    kelStoreOwnAttribute(editor, "SIZE", size);
  }
  editor->x = x;
  editor->y = y;
  // One pixel less each way leaves the cell's right and bottom grid lines uncovered.
  editor->currentWidth = w - 1;
  editor->currentHeight = h - 1;
  if (GtkWidget* outer = kelgtkOuter(editor))
    kelgtkAreaPlace(outer, x, y, w - 1, h - 1);
  for (const char* name : {"BGCOLOR", "FGCOLOR"})
  {
    const char* v = KelGetAttributeCell(d->element, name, l + 1, c + 1);
    const std::string colour = v ? v : "";
    // The same editor serves many cells, so a null has to clear the colour left by the last one.
    KelStoreAttribute(editor, name, v ? colour.c_str() : nullptr);
  }
  for (const char* name : {"FONT", "MASK", "MASK_CB"})
  {
    const char* v = KelGetAttribute(d->element, name);
    // Without a FONT on the matrix the editor keeps its own, whereas a missing MASK or MASK_CB is
    // cleared.
    if (!v && std::strcmp(name, "FONT") == 0)
      continue;
    const std::string copy = v ? v : "";
    KelStoreAttribute(editor, name, v ? copy.c_str() : nullptr);
  }
}

int itemCallback(KelMatrixData* d, const char* name)
{
  return kelMatrixItemCallback(d, name, d->lines.focus, d->columns.focus);
}

// The edition ends and LEAVEITEM_CB agrees: the focus may leave its cell.
bool mayLeave(KelMatrixData* d)
{
  // The test of editing comes first because kelMatrixSetEditMode also answers KEL_RESULT_IGNORE
  // when there is no edition to end, which must not block the move.
  if (d->editing && kelMatrixSetEditMode(d, 0) == KEL_RESULT_IGNORE)
    return false;
  return itemCallback(d, "LEAVEITEM_CB") != KEL_RESULT_IGNORE;
}

// Items of size 0 are hidden and skipped. With none shown the answer is 0.
int firstShown(KelMatrixAxis* a)
{
  for (int i = 0; i < a->count; ++i)
    if (a->sizes[i] > 0)
      return i;
  return 0;
}

int lastShown(KelMatrixAxis* a)
{
  for (int i = a->count - 1; i >= 0; --i)
    if (a->sizes[i] > 0)
      return i;
  return a->count > 0 ? a->count - 1 : 0;
}

// lastPart is smaller than the item's size when the edge of the view cuts it. The test of count
// protects the index into sizes.
bool wholeLast(KelMatrixAxis* a)
{
  return a->count > 0 && a->lastPart >= a->sizes[a->last];
}

// The first visible item set so that the view ends with item "to".
void endViewAt(KelMatrixData* d, int axis, int to)
{
  // Walks back from "to" while whole items still fit. With 100 visible pixels and items of 30,
  // ending at item 9 gives 30, 60 and 90; a fourth would make 120, so the first item is 7. The
  // item "to" itself is taken even if it is larger than the view.
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  int first = to;
  long long sum = a->sizes[to];
  while (first > 0 && sum + a->sizes[first - 1] <= a->visible)
    sum += a->sizes[--first];
  a->first = first;
  kelMatrixUpdateLast(d, axis);
  kelMatrixUpdatePosition(d, axis);
}

// The drawing waits until the canvas can be used, but the scroll texts are brought up to date
// either way.
void redrawAxis(KelMatrixData* d, int axis)
{
  if (kelMatrixCanDraw(d))
    kelMatrixDrawAxis(d, axis);
  kelMatrixUpdateScrollTexts(d, axis);
}

// Successive presses go further: to the first column, then to the first visible line, then to the
// top of the matrix. The counter itself is raised by kelMatrixKey after this returns.
void homeMove(KelMatrixData* d)
{
  KelMatrixAxis* L = &d->lines;
  KelMatrixAxis* C = &d->columns;
  // The old focus is wiped first, while first and focus still describe where it is on the canvas.
  kelMatrixHideFocus(d);
  if (homePresses == 0)
  {
    if (C->first != 0)
    {
      C->first = firstShown(C);
      kelMatrixUpdateLast(d, KEL_MATRIX_COLUMNS);
      kelMatrixUpdatePosition(d, KEL_MATRIX_COLUMNS);
      redrawAxis(d, KEL_MATRIX_COLUMNS);
    }
    C->focus = C->first;
  }
  else if (homePresses == 1)
  {
    // Already on the first visible line, this press moves nothing, but it still counts, so the
    // next one goes to the top.
    if (L->focus != L->first)
    {
      L->focus = L->first;
      C->focus = C->first;
    }
  }
  else if (homePresses == 2 && L->focus != 0)
  {
    L->first = firstShown(L);
    kelMatrixUpdateLast(d, KEL_MATRIX_LINES);
    kelMatrixUpdatePosition(d, KEL_MATRIX_LINES);
    redrawAxis(d, KEL_MATRIX_LINES);
    L->focus = 0;
    C->focus = C->first;
  }
  kelMatrixShowFocus(d);
}

// The mirror of homeMove: the last column, then the last visible line, then the end of the matrix.
void endMove(KelMatrixData* d)
{
  KelMatrixAxis* L = &d->lines;
  KelMatrixAxis* C = &d->columns;
  kelMatrixHideFocus(d);
  if (endPresses == 0 && C->focus != C->count - 1)
  {
    const int last = lastShown(C);
    // If the last shown column is already wholly in view, the focus moves there without scrolling
    // or redrawing.
    if (!(C->last == last && wholeLast(C)))
    {
      endViewAt(d, KEL_MATRIX_COLUMNS, last);
      redrawAxis(d, KEL_MATRIX_COLUMNS);
    }
    C->focus = last;
  }
  else if (endPresses == 1 && !(L->focus == L->last && wholeLast(L)))
  {
    // A line cut by the bottom is scrolled up until it is whole. When it is the sole visible line,
    // scrolling could not show more of it.
    if (!wholeLast(L) && L->last > L->first)
    {
      endViewAt(d, KEL_MATRIX_LINES, L->last);
      redrawAxis(d, KEL_MATRIX_LINES);
    }
    L->focus = L->last;
  }
  else if (endPresses == 2 && L->focus != L->count - 1)
  {
    endViewAt(d, KEL_MATRIX_LINES, lastShown(L));
    redrawAxis(d, KEL_MATRIX_LINES);
    L->focus = L->count - 1;
  }
  kelMatrixShowFocus(d);
}

// These keys end in the common tail of kelMatrixKey, which marks the new focus cell.
// kel_matrix_tecla also uses the list to tell them from typed characters.
bool moving(int key)
{
  switch (key)
  {
  case K_HOME:
  case K_END:
  case K_UP:
  case K_cUP:
  case K_DOWN:
  case K_cDOWN:
  case K_LEFT:
  case K_cLEFT:
  case K_RIGHT:
  case K_cRIGHT:
  case K_PGUP:
  case K_PGDN:
    return true;
  default:
    return false;
  }
}

// An arrow: the move goes through the scroll wrapper unless the focus may not leave; the
// edition starts again in the new cell.
void arrow(KelMatrixData* d, int step, int axis)
{
  // Noted before mayLeave, which sets editing to 0 when it ends the edition.
  const bool wasEditing = d->editing != 0;
  if (!mayLeave(d))
    return;
  kelMatrixScroll(d, step, 1, 0.0, axis);
  itemCallback(d, "ENTERITEM_CB");
  if (wasEditing)
    kelMatrixSetEditMode(d, 1);
}

// 0 means carry on. KEL_RESULT_DEFAULT leaves the key as it is and any other value replaces it: an
// answer of 336 makes the matrix act as on K_DOWN. Continue, close and ignore go back to the
// caller, which stops there.
int appKeyResult(int r, int* key)
{
  if (r == KEL_RESULT_CONTINUE || r == KEL_RESULT_CLOSE || r == KEL_RESULT_IGNORE)
    return r;
  if (r != KEL_RESULT_DEFAULT)
    *key = r;
  return 0;
}

// The application's ACTION (matrix, key, lin, col, editing, text).
int appAction(KelMatrixData* d, int* key, int editing, const char* text)
{
  KelCallback fn = function(d->element, "KEL_MATRIX_APP_ACTION");
  if (!fn)
    return 0;
  // The callback takes a writable text, so it is given a copy; what it writes there is dropped on
  // return.
  std::string copy = text ? text : "";
  const int r = KelCallbackAs<int (*)(KelElement*, int, int, int, int, char*)>(fn)(
    d->element, *key, d->lines.focus + 1, d->columns.focus + 1, editing, &copy[0]);
  return appKeyResult(r, key);
}

// The edition ends (when it can), and the focus callbacks hear of the move.
int leaveAndKey(KelMatrixData* d, int key)
{
  // Once the edition has ended here, arrow finds editing at 0 and does not start another in the
  // new cell. If the end is refused, the key still goes on, and arrow asks again through mayLeave
  // before it moves.
  if (kelMatrixSetEditMode(d, 0) != KEL_RESULT_IGNORE)
  {
    if (itemCallback(d, "LEAVEITEM_CB") == KEL_RESULT_IGNORE)
      return KEL_RESULT_IGNORE;
    itemCallback(d, "ENTERITEM_CB");
  }
  return kelMatrixKey(d, key);
}

// The caret counts from 1: 1 is before the first character, and the length plus 1 is after the
// last.
int editorCaret(KelElement* editor)
{
  return KelGetInt(editor, "CARET");
}

int appKillFocus(KelMatrixData* d)
{
  KelCallback fn = function(d->element, "KEL_MATRIX_APP_KILLFOCUS_CB");
  if (!fn)
    return KEL_RESULT_DEFAULT;
  // While this is set giveFocus does nothing, so the callback may move the keyboard focus, or open
  // a dialog, without the matrix pulling it back.
  insideAppKillFocus = 1;
  const int r = fn(d->element);
  insideAppKillFocus = 0;
  return r;
}

} // namespace

int kelMatrixItemCallback(KelMatrixData* d, const char* name, int line, int column)
{
  KelCallback fn = function(d->element, name);
  // A missing callback counts as consent, since callers test for KEL_RESULT_IGNORE.
  if (!fn)
    return KEL_RESULT_DEFAULT;
  return KelCallbackAs<int (*)(KelElement*, int, int)>(fn)(d->element, line + 1, column + 1);
}

// The caller keeps the returned state and passes it back to restore it.
int kelMatrixFocusCallbacks(int on)
{
  const int was = focusCallbacksOn;
  focusCallbacksOn = on;
  return was;
}

void kelMatrixResetKeyCounters(void)
{
  homePresses = 0;
  endPresses = 0;
}

void kelMatrixShowFocus(KelMatrixData* d)
{
  if (!focusVisible(d) || !d->hasFocus || !kelMatrixCanDraw(d))
    return;
  if (!d->editing)
  {
    kelMatrixDrawFocus(d, d->lines.focus, d->columns.focus, 1);
    giveFocus(d->element);
    return;
  }
  // This may run DROP_CB or FIELD_CB, and the application can scroll the matrix or move the focus
  // from them. That is why the conditions are checked again before the editor is placed.
  KelElement* editor = chooseEditor(d);
  d->editor = editor;
  if (!focusVisible(d) || !d->hasFocus)
    return;
  // The list gets its items and selection in chooseEditor; the other editors are loaded with the
  // cell's text here.
  if (editor != d->listEditor)
  {
    const std::string text = focusText(d);
    KelStoreAttribute(editor, "VALUE", text.c_str());
  }
  placeEditor(d, editor);
  // The editor is placed, shown and enabled before it is given the keyboard focus.
  setQuietly(editor, "VISIBLE", "YES");
  setQuietly(editor, "ACTIVE", "YES");
  giveFocus(editor);
}

void kelMatrixHideFocus(KelMatrixData* d)
{
  if (d->editing)
  {
    if (d->editor)
    {
      setQuietly(d->editor, "VISIBLE", "NO");
      setQuietly(d->editor, "ACTIVE", "NO");
    }
    if (focusVisible(d) && kelMatrixCanDraw(d))
    {
      // The cell shows its stored text again.
      d->editing = 0;
      // kelMatrixDrawCells leaves out the cell being edited, so editing is 0 during this call. It
      // is 1 again afterwards because ending the edition is up to the caller.
      kelMatrixDrawCells(d, d->lines.focus, d->columns.focus, d->lines.focus, d->columns.focus);
      d->editing = 1;
    }
    return;
  }
  if (d->hasFocus && focusVisible(d) && kelMatrixCanDraw(d))
    kelMatrixDrawFocus(d, d->lines.focus, d->columns.focus, 0);
}

// The cell must exist and neither its line nor its column may be inactive. EDITION_CB is then
// asked, with mode telling a start from an end; without it the answer is yes.
int kelMatrixCanEdit(KelMatrixData* d, int mode)
{
  const int l = d->lines.focus, c = d->columns.focus;
  if (!d->cells || l >= d->lines.count || c >= d->columns.count || d->lines.inactive[l] || d->columns.inactive[c])
    return KEL_RESULT_IGNORE;
  KelCallback fn = function(d->element, "EDITION_CB");
  if (!fn)
    return KEL_RESULT_DEFAULT;
  const int r = KelCallbackAs<int (*)(KelElement*, int, int, int)>(fn)(d->element, l + 1, c + 1, mode);
  // When the application refuses to end an edition, the keyboard focus goes back to the editor
  // still on view.
  if (r == KEL_RESULT_IGNORE && d->editor)
  {
    const char* visible = KelGetAttribute(d->editor, "VISIBLE");
    if (visible && !std::strcmp(visible, "YES"))
      giveFocus(d->editor);
  }
  return r;
}

void kelMatrixStoreEdited(KelMatrixData* d)
{
  const char* text;
  std::string item;
  if (d->editor == d->listEditor)
  {
    // The list's VALUE is the number of the chosen item, and the item's text is the attribute of
    // that name: with VALUE "3" the text is read from "3".
    const char* number = KelGetAttribute(d->listEditor, "VALUE");
    const char* t = number ? KelGetAttribute(d->listEditor, std::string(number).c_str()) : nullptr;
    item = t ? t : "";
    text = t ? item.c_str() : nullptr;
  }
  else
  {
    const char* t = d->editor ? KelGetAttribute(d->editor, "VALUE") : nullptr;
    item = t ? t : "";
    text = t ? item.c_str() : nullptr;
  }
  const int l = d->lines.focus, c = d->columns.focus;
  if (l >= d->lines.count || c >= d->columns.count)
    return;
  // With this callback the application keeps the values itself: it gets the text, which may be
  // null, and the matrix's own cell is not written.
  if (d->valueEditCb)
  {
    KelCallbackAs<int (*)(KelElement*, int, int, const char*)>(d->valueEditCb)(d->element, l + 1, c + 1, text);
    return;
  }
  KelMatrixCell* cell = &d->cells[l][c];
  // An empty or missing text cuts the stored one to nothing and keeps its memory. If no memory can
  // be had for a longer text, the cell keeps the old one.
  if (text && *text)
  {
    const int n = static_cast<int>(std::strlen(text));
    if (kelMatrixCellReserve(cell, n) == 0)
      std::memcpy(cell->text, text, static_cast<size_t>(n) + 1);
  }
  else if (cell->text)
    cell->text[0] = '\0';
}

// KEL_RESULT_IGNORE covers a refusal as well as nothing to do, so callers that must tell them
// apart check editing first. A start while already editing just returns the keyboard focus to the
// editor.
int kelMatrixSetEditMode(KelMatrixData* d, int mode)
{
  if (isNo(KelGetAttribute(d->element, "ACTIVE")))
    return KEL_RESULT_IGNORE;
  if (d->editing && mode)
  {
    giveFocus(d->editor);
    return KEL_RESULT_IGNORE;
  }
  if (!d->editing && !mode)
    return KEL_RESULT_IGNORE;
  if (kelMatrixCanEdit(d, mode) == KEL_RESULT_IGNORE)
    return KEL_RESULT_IGNORE;
  kelMatrixHideFocus(d);
  if (mode)
  {
    // A cell cut by the edge of the view comes into it whole.
    for (int axis : {KEL_MATRIX_COLUMNS, KEL_MATRIX_LINES})
    {
      KelMatrixAxis* a = kelMatrixAxis(d, axis);
      // Concerns a focus cell that is the last visible one and cut. If it is also the first
      // visible one, no scrolling could show it whole.
      if (a->focus == a->last && !wholeLast(a) && a->first < a->focus)
      {
        const int before = a->first;
        endViewAt(d, axis, a->focus);
        if (a->first != before)
        {
          redrawAxis(d, axis);
          kelMatrixItemCallback(d, "KEL_MATRIX_APP_SCROLL_CB", d->lines.first, d->columns.first);
        }
      }
    }
    // Set before kelMatrixShowFocus, which opens an editor or draws the rectangle depending on it.
    d->editing = 1;
    kelMatrixShowFocus(d);
    const char* caret = kelGetInheritedAttribute(d->element, "CARET");
    // A CARET kept on the matrix applies to one edition: it is handed to the editor and then
    // removed. Without one the caret starts at 1.
    if (caret)
    {
      const std::string copy(caret);
      KelStoreAttribute(d->editor, "CARET", copy.c_str());
      kelSetOwnAttribute(d->element, "CARET", nullptr);
    }
    else
      KelSetAttribute(d->editor, "CARET", "1");
  }
  else
  {
    // kelMatrixHideFocus ran above with editing still 1, which is what made it hide the editor.
    // With 0, kelMatrixShowFocus now draws the rectangle and gives the keyboard focus to the
    // matrix.
    d->editing = 0;
    kelMatrixStoreEdited(d);
    kelMatrixShowFocus(d);
  }
  return KEL_RESULT_DEFAULT;
}

int kelMatrixQuietEnd(KelMatrixData* d)
{
  if (kelMatrixCanEdit(d, 0) == KEL_RESULT_IGNORE)
    return KEL_RESULT_IGNORE;
  // The text is stored before the editor is hidden, because kelMatrixHideFocus redraws the cell
  // from its stored text. Unlike kelMatrixSetEditMode, no focus is shown afterwards; the caller
  // moves on first.
  kelMatrixStoreEdited(d);
  kelMatrixHideFocus(d);
  d->editing = 0;
  return KEL_RESULT_DEFAULT;
}

void kelMatrixSetFocusCell(KelMatrixData* d, const char* value)
{
  int lin = 0, col = 0;
  // Just the exact "lin:col" form is accepted, with numbers inside the matrix and a column that is
  // not hidden; anything else leaves the focus where it is.
  if (kelMatrixParseCell(value, &lin, &col) != 1 || lin < 1 || lin > d->lines.count || col < 1 ||
      col > d->columns.count || d->columns.sizes[col - 1] == 0)
    return;
  const int l = lin - 1, c = col - 1;
  const int firstLine = d->lines.first, firstColumn = d->columns.first;
  // A line out of view becomes the first visible one; the column below is treated the same way.
  if (l < d->lines.first || l > d->lines.last)
  {
    d->lines.first = l;
    kelMatrixUpdateLast(d, KEL_MATRIX_LINES);
    kelMatrixUpdatePosition(d, KEL_MATRIX_LINES);
  }
  if (c < d->columns.first || c > d->columns.last)
  {
    d->columns.first = c;
    kelMatrixUpdateLast(d, KEL_MATRIX_COLUMNS);
    kelMatrixUpdatePosition(d, KEL_MATRIX_COLUMNS);
  }
  if (!kelMatrixCanDraw(d))
    return;
  kelMatrixHideFocus(d);
  d->lines.focus = l;
  d->columns.focus = c;
  if (d->lines.first != firstLine || d->columns.first != firstColumn)
  {
    kelMatrixDrawAll(d, 0);
    kelMatrixUpdateScrollTexts(d, KEL_MATRIX_LINES);
    kelMatrixUpdateScrollTexts(d, KEL_MATRIX_COLUMNS);
  }
  kelMatrixShowFocus(d);
}

// Shared by the matrix's own keys and those the editors pass on. Moving keys leave the switch by
// break and go through the common tail; the others return from inside it.
int kelMatrixKey(KelMatrixData* d, int key)
{
  const int L = KEL_MATRIX_LINES, C = KEL_MATRIX_COLUMNS;
  // The marks go before the key acts, except for K_DEL, which needs them to know what to empty,
  // and the two tab keys.
  if (!d->editing && key != K_TAB && key != K_sTAB && key != K_DEL)
    kelMatrixClearMarks(d);
  if (!d->editing && !focusVisible(d) && d->lines.count > 0 && d->columns.count > 0)
  {
    kelMatrixScroll(d, KEL_MATRIX_STEP_TO, 0, static_cast<double>(d->lines.focus) / d->lines.count, L);
    kelMatrixScroll(d, KEL_MATRIX_STEP_TO, 0, static_cast<double>(d->columns.focus) / d->columns.count, C);
  }
  switch (key)
  {
  case K_TAB:
  case K_sTAB:
    return KEL_RESULT_CONTINUE;
  case K_CR:
  case K_SP:
  case K_sCR:
    kelMatrixSetEditMode(d, 1);
    return KEL_RESULT_DEFAULT;
  case K_HOME:
  case K_END:
    if (itemCallback(d, "LEAVEITEM_CB") != KEL_RESULT_IGNORE)
    {
      // Its answer is not used: when nothing is being edited it is KEL_RESULT_IGNORE, and the move
      // goes on.
      kelMatrixSetEditMode(d, 0);
      const int firstLine = d->lines.first, firstColumn = d->columns.first;
      if (key == K_HOME)
        homeMove(d);
      else
        endMove(d);
      if (d->lines.first != firstLine || d->columns.first != firstColumn)
        kelMatrixItemCallback(d, "KEL_MATRIX_APP_SCROLL_CB", d->lines.first, d->columns.first);
      // Counted after the move, so the first press runs with 0. kel_matrix_tecla resets the
      // counter when a different key comes.
      ++(key == K_HOME ? homePresses : endPresses);
      itemCallback(d, "ENTERITEM_CB");
    }
    break;
  case K_UP:
  case K_cUP:
    arrow(d, KEL_MATRIX_STEP_BACK, L);
    break;
  case K_DOWN:
  case K_cDOWN:
    arrow(d, KEL_MATRIX_STEP_FORWARD, L);
    break;
  case K_LEFT:
  case K_cLEFT:
    // In the first column there is nowhere to go, so no LEAVEITEM_CB or ENTERITEM_CB is sent.
    if (d->columns.focus != 0)
      arrow(d, KEL_MATRIX_STEP_BACK, C);
    break;
  case K_RIGHT:
  case K_cRIGHT:
    // While editing in the last column the key neither ends the edition nor moves.
    if (!(d->editing && d->columns.focus == d->columns.count - 1))
      arrow(d, KEL_MATRIX_STEP_FORWARD, C);
    break;
  case K_PGUP:
  case K_PGDN:
    if (itemCallback(d, "LEAVEITEM_CB") != KEL_RESULT_IGNORE)
    {
      kelMatrixScroll(d, key == K_PGUP ? KEL_MATRIX_PAGE_BACK : KEL_MATRIX_PAGE_FORWARD, 1, 0.0, L);
      itemCallback(d, "ENTERITEM_CB");
    }
    break;
  default:
    if (d->editing)
      return KEL_RESULT_DEFAULT;
    if (key == K_DEL)
    {
      KelCallback fn = function(d->element, "EDITION_CB");
      for (int l = 0; l < d->lines.count; ++l)
      {
        for (int c = 0; c < d->columns.count; ++c)
        {
          // Each marked cell is asked about separately, so EDITION_CB can protect some while
          // others are emptied. Without the callback all marked cells are emptied.
          if (!d->cells[l][c].marked)
            continue;
          if (fn && KelCallbackAs<int (*)(KelElement*, int, int, int)>(fn)(d->element, l + 1, c + 1, 1) ==
                      KEL_RESULT_IGNORE)
            continue;
          kelMatrixSetCell(d, l + 1, c + 1, "");
        }
      }
      return KEL_RESULT_DEFAULT;
    }
    // The range test comes first because isgraph is defined for character codes but not for larger
    // key codes.
    if (key >= 0 && key < 256 && key != K_SP && std::isgraph(key))
    {
      kelMatrixSetEditMode(d, 1);
      // A typed character replaces the cell's text instead of being added to it: typing a leaves
      // "a" with the caret at 2, just after it. The check is needed because the edition may have
      // been refused or may use another editor.
      if (d->editing && d->editor == d->textEditor)
      {
        const char text[2] = {static_cast<char>(key), '\0'};
        KelStoreAttribute(d->textEditor, "VALUE", text);
        KelSetAttribute(d->textEditor, "CARET", "2");
      }
      return KEL_RESULT_IGNORE;
    }
    if (key == K_ESC)
    {
      kelMatrixMarkCell(d, 0, d->lines.focus, d->columns.focus, d->lines.focus, d->columns.focus);
      kelMatrixShowFocus(d);
      return KEL_RESULT_CONTINUE;
    }
    return KEL_RESULT_DEFAULT;
  }
  if (!moving(key))
    return KEL_RESULT_DEFAULT;
  // The cell the focus ended on is marked, and the focus is shown last, over the redrawn cell.
  kelMatrixMarkCell(d, 0, d->lines.focus, d->columns.focus, d->lines.focus, d->columns.focus);
  kelMatrixShowFocus(d);
  return KEL_RESULT_IGNORE;
}

namespace
{

// The view scrolled so that the item is wholly shown; true when it scrolled.
bool bringIntoView(KelMatrixData* d, int axis, int i)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  // Items between first and last are whole; the last one counts as shown when it is not cut. With
  // first 5 and last 9, item 3 becomes the first visible one, while item 12 is put at the end of
  // the view.
  if (i >= a->first && i < a->last)
    return false;
  if (i == a->last && wholeLast(a))
    return false;
  if (i < a->first)
    a->first = i;
  else
    endViewAt(d, axis, i);
  kelMatrixUpdateLast(d, axis);
  kelMatrixUpdatePosition(d, axis);
  return true;
}

} // namespace

void kelMatrixNextLine(KelMatrixData* d, int forward)
{
  KelMatrixAxis* L = &d->lines;
  KelMatrixAxis* C = &d->columns;
  // Within the line the next (previous) column comes first.
  if (kelMatrixScroll(d, forward ? KEL_MATRIX_STEP_FORWARD : KEL_MATRIX_STEP_BACK, 1, 0.0, KEL_MATRIX_COLUMNS))
    return;
  int l = L->focus;
  // Hidden lines are passed over. Running off either end leaves the focus where it is.
  do
    l += forward ? 1 : -1;
  while (l >= 0 && l < L->count && L->sizes[l] == 0);
  if (l < 0 || l >= L->count)
    return;
  const int c = forward ? firstShown(C) : lastShown(C);
  // Hidden before the view changes, so that the old rectangle or editor is wiped at the place
  // where it was drawn.
  kelMatrixHideFocus(d);
  // Both axes are brought into view, whichever of them scrolls.
  const bool linhas = bringIntoView(d, KEL_MATRIX_LINES, l);
  const bool colunas = bringIntoView(d, KEL_MATRIX_COLUMNS, c);
  const bool scrolled = linhas || colunas;
  L->focus = l;
  C->focus = c;
  if (scrolled)
  {
    if (kelMatrixCanDraw(d))
      kelMatrixDrawAll(d, 0);
    kelMatrixUpdateScrollTexts(d, KEL_MATRIX_LINES);
    kelMatrixUpdateScrollTexts(d, KEL_MATRIX_COLUMNS);
  }
  kelMatrixShowFocus(d);
}

// ---- The callbacks ------------------------------------------------------------------------

int kel_matrix_getfocus(KelElement* e)
{
  KelMatrixData* d = kelMatrixData(e);
  if (!d)
    return KEL_RESULT_DEFAULT;
  // With the callbacks off the matrix itself is moving the focus, and with hasFocus set this is a
  // repeat. Either way the flag is noted and the application hears nothing.
  if (!focusCallbacksOn || d->hasFocus)
  {
    d->hasFocus = 1;
    return KEL_RESULT_DEFAULT;
  }
  if (!d->canvas)
    return KEL_RESULT_DEFAULT;
  KelCallback app = function(e, "KEL_MATRIX_APP_GETFOCUS_CB");
  const int r = app ? app(e) : KEL_RESULT_DEFAULT;
  kelMatrixUpdateScrollTexts(d, KEL_MATRIX_LINES);
  kelMatrixUpdateScrollTexts(d, KEL_MATRIX_COLUMNS);
  // Set before the focus is shown, because the drawing and editing functions test it.
  d->hasFocus = 1;
  if (d->editing)
    giveFocus(d->editor);
  else if (focusVisible(d) && kelMatrixCanDraw(d))
  {
    // With a mark mode the whole matrix is redrawn, and the focus rectangle after it, since the
    // cells would paint over it.
    if (KelGetAttribute(e, "MARK_MODE") && std::strcmp(KelGetAttribute(e, "MARK_MODE"), "NO") != 0)
      kelMatrixDrawAll(d, 0);
    kelMatrixDrawFocus(d, d->lines.focus, d->columns.focus, 1);
  }
  itemCallback(d, "ENTERITEM_CB");
  return r;
}

int kel_matrix_killfocus(KelElement* e)
{
  KelMatrixData* d = kelMatrixData(e);
  if (!d)
    return KEL_RESULT_DEFAULT;
  // While the matrix hands the keyboard focus to its own editor, the focus stays with it.
  if (!focusCallbacksOn)
    return KEL_RESULT_DEFAULT;
  // No focus was held, so there is nothing to wipe and no callback to send.
  if (!d->hasFocus || !d->canvas)
  {
    d->hasFocus = 0;
    return KEL_RESULT_DEFAULT;
  }
  const int r = appKillFocus(d);
  if (r == KEL_RESULT_IGNORE)
  {
    // The application refused the loss. The focus returns with the callbacks off, and hasFocus
    // stays 1.
    giveFocus(d->editing ? d->editor : e);
    return KEL_RESULT_IGNORE;
  }
  if (d->editing)
    kelMatrixSetEditMode(d, 0);
  else if (focusVisible(d) && kelMatrixCanDraw(d))
  {
    kelMatrixDrawFocus(d, d->lines.focus, d->columns.focus, 0);
    if (KelGetAttribute(e, "MARK_MODE") && std::strcmp(KelGetAttribute(e, "MARK_MODE"), "NO") != 0)
      kelMatrixDrawAll(d, 0);
  }
  d->hasFocus = 0;
  // The answer is not used: the keyboard focus has already gone.
  itemCallback(d, "LEAVEITEM_CB");
  return r;
}

int kel_matrix_edit_killfocus(KelElement* editor)
{
  KelMatrixData* d = matrixOf(editor);
  if (!d || !focusCallbacksOn || !d->canvas || !d->editing)
    return KEL_RESULT_DEFAULT;
  const int r = appKillFocus(d);
  if (r == KEL_RESULT_IGNORE)
  {
    giveFocus(d->editor);
    return KEL_RESULT_IGNORE;
  }
  // On a refusal kelMatrixCanEdit has itself given the focus back to the visible editor.
  if (kelMatrixCanEdit(d, 0) == KEL_RESULT_IGNORE)
    return KEL_RESULT_IGNORE;
  // The order matters: hiding needs editing at 1 to reach the editor, and the redraw below comes
  // after the text is stored and editing is 0, so that the cell shows the new text.
  kelMatrixHideFocus(d);
  d->editing = 0;
  kelMatrixStoreEdited(d);
  d->hasFocus = 0;
  if (kelMatrixCanDraw(d) && focusVisible(d))
    kelMatrixDrawCells(d, d->lines.focus, d->columns.focus, d->lines.focus, d->columns.focus);
  itemCallback(d, "LEAVEITEM_CB");
  return r;
}

int kel_matrix_tecla(KelElement* e, int key, int pressed)
{
  KelMatrixData* d = kelMatrixData(e);
  if (!d || !d->canvas)
    return KEL_RESULT_DEFAULT;
  if (KelCallback app = function(e, "KEL_MATRIX_APP_KEYPRESS_CB"))
  {
    // The application sees releases as well as presses and may swap the key for another;
    // everything after this works with the swapped one.
    const int r = appKeyResult(KelCallbackAs<int (*)(KelElement*, int, int)>(app)(e, key, pressed), &key);
    if (r)
      return r;
  }
  if (!pressed)
    return KEL_RESULT_DEFAULT;
  // For these keys the application's action gets the text of the focus cell; for others it gets
  // the single character of the key's low byte.
  const bool named = key == K_TAB || key == K_CR || key == K_ESC || key == K_sCR || key == K_sTAB || moving(key);
  std::string text;
  if (named)
    text = focusText(d);
  else
    text.assign(1, static_cast<char>(key & 0xFF));
  const int r = appAction(d, &key, 0, text.c_str());
  if (r)
    return r;
  // Tested after the application may have changed the key, so a key turned into K_HOME continues
  // the run.
  if (key != K_HOME)
    homePresses = 0;
  if (key != K_END)
    endPresses = 0;
  return kelMatrixKey(d, key);
}

// Decides which keys typed in an editor leave the cell. KEL_RESULT_DEFAULT leaves the key to the
// editor, and KEL_RESULT_IGNORE keeps it from it.
int kel_matrix_textcb(KelElement* editor, int key, char* newText)
{
  KelMatrixData* d = matrixOf(editor);
  if (!d)
    return KEL_RESULT_DEFAULT;
  const int r = appAction(d, &key, 1, newText);
  if (r)
    return r;
  switch (key)
  {
  case K_TAB:
  case K_sTAB:
    if (kelMatrixSetEditMode(d, 0) == KEL_RESULT_IGNORE)
      return KEL_RESULT_IGNORE;
    return kelMatrixKey(d, key);
  case K_CR:
  case K_sCR:
    if (kelMatrixSetEditMode(d, 0) != KEL_RESULT_IGNORE && itemCallback(d, "LEAVEITEM_CB") != KEL_RESULT_IGNORE)
    {
      if (key == K_CR)
      {
        // K_CR moves down. When the focus could not change, as on the last line, it goes to the
        // next shown column of the same line, if there is one.
        if (!kelMatrixScroll(d, KEL_MATRIX_STEP_FORWARD, 1, 0.0, KEL_MATRIX_LINES))
        {
          int c = d->columns.focus + 1;
          while (c < d->columns.count && d->columns.sizes[c] == 0)
            ++c;
          if (c < d->columns.count)
          {
            kelMatrixHideFocus(d);
            if (bringIntoView(d, KEL_MATRIX_COLUMNS, c))
              redrawAxis(d, KEL_MATRIX_COLUMNS);
            d->columns.focus = c;
          }
        }
        kelMatrixClearMarks(d);
        kelMatrixMarkCell(d, 0, d->lines.focus, d->columns.focus, d->lines.focus, d->columns.focus);
        if (kelMatrixCanDraw(d))
          kelMatrixDrawAll(d, 0);
      }
      else
      {
        // K_sCR does the opposite and moves up, with no change of column at the first line.
        kelMatrixScroll(d, KEL_MATRIX_STEP_BACK, 1, 0.0, KEL_MATRIX_LINES);
        kelMatrixClearMarks(d);
        kelMatrixMarkCell(d, 0, d->lines.focus, d->columns.focus, d->lines.focus, d->columns.focus);
      }
      kelMatrixShowFocus(d);
      itemCallback(d, "ENTERITEM_CB");
    }
    return KEL_RESULT_IGNORE;
  case K_ESC:
  {
    const std::string stored = focusText(d);
    // The stored text is put into the editor first, so that ending the edition stores the old
    // value again and the typing is lost.
    KelStoreAttribute(d->editor, "VALUE", stored.c_str());
    kelMatrixSetEditMode(d, 0);
    return KEL_RESULT_IGNORE;
  }
  case K_UP:
  case K_DOWN:
  case K_cLEFT:
  case K_cRIGHT:
  case K_cUP:
  case K_cDOWN:
    return leaveAndKey(d, key);
  case K_LEFT:
  {
    const bool field = editor != d->textEditor && editor != d->listEditor;
    // The arrow leaves the cell when the caret stands before the first character. An application's
    // field answers this through its LEFT_BORDER attribute.
    const int start = field ? KelGetInt(editor, "LEFT_BORDER") : (editorCaret(editor) == 1 ? 1 : 0);
    return start == 1 ? leaveAndKey(d, key) : KEL_RESULT_DEFAULT;
  }
  case K_RIGHT:
  {
    if (editor != d->textEditor && editor != d->listEditor)
      return KelGetInt(editor, "RIGHT_BORDER") == 1 ? kelMatrixKey(d, key) : KEL_RESULT_DEFAULT;
    const char* value = KelGetAttribute(editor, "VALUE");
    const int length = value ? static_cast<int>(std::strlen(value)) : 0;
    // After the last character the caret is at the length plus 1: 6 for a text of 5. Anywhere else
    // the arrow just moves the caret.
    if (editorCaret(editor) != length + 1)
      return KEL_RESULT_DEFAULT;
    return leaveAndKey(d, key);
  }
  case K_SP:
  case K_HOME:
  case K_PGUP:
  case K_END:
  case K_PGDN:
    return KEL_RESULT_DEFAULT;
  default:
    return kelMatrixKey(d, key);
  }
}

int kel_matrix_drop_tecla(KelElement* list, int key)
{
  KelMatrixData* d = matrixOf(list);
  if (!d)
    return KEL_RESULT_DEFAULT;
  const int r = appAction(d, &key, 1, "");
  if (r)
    return r;
  if (key == K_TAB || key == K_CR || key == K_sCR || key == K_sTAB)
  {
    // kelMatrixQuietEnd stores the item without showing the focus on the old cell, as kelMatrixKey
    // moves on at once. K_CR becomes a step down and K_sCR a step up.
    if (kelMatrixQuietEnd(d) == KEL_RESULT_IGNORE)
      return KEL_RESULT_DEFAULT;
    return kelMatrixKey(d, key == K_CR ? K_DOWN : (key == K_sCR ? K_UP : key));
  }
  if (key == K_ESC)
  {
    const char* previous = KelGetAttribute(list, "PREVIOUSVALUE");
    // Copied before the edition ends, since ending it stores the item selected in the list. The
    // text from before the edition is then written over that.
    const std::string copy = previous ? previous : "";
    kelMatrixSetEditMode(d, 0);
    if (previous)
      kelMatrixSetCell(d, d->lines.focus + 1, d->columns.focus + 1, copy.c_str());
  }
  return KEL_RESULT_DEFAULT;
}

int kel_matrix_dropcb(KelElement* list, char* text, int item, int selected)
{
  KelMatrixData* d = matrixOf(list);
  if (!d)
    return KEL_RESULT_DEFAULT;
  KelCallback fn = function(d->element, "DROPSELECT_CB");
  if (!fn)
    return KEL_RESULT_DEFAULT;
  const int r = KelCallbackAs<int (*)(KelElement*, int, int, KelElement*, char*, int, int)>(fn)(
    d->element, d->lines.focus + 1, d->columns.focus + 1, list, text, item, selected);
  // The edition goes on after a selection unless the application answers KEL_RESULT_CONTINUE,
  // which stores the item and closes the list.
  if (r == KEL_RESULT_CONTINUE)
    kelMatrixSetEditMode(d, 0);
  return r;
}
