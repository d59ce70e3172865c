// The matrix control's attributes: what setting one does (SETATTR), the values the control
// answers itself (GETATTR) and its defaults (GETDEFAULTATTR).
#include "kelmatrixint.h"

#include "kelcore.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// The application's callbacks that the matrix keeps under names of its own, and its own
// callbacks that take their place.
const char* const kMoved[][3] = {
  {"ACTION", "KEL_MATRIX_APP_ACTION", "kel_matrix_repaint"},
  {"GETFOCUS_CB", "KEL_MATRIX_APP_GETFOCUS_CB", "kel_matrix_getfocus"},
  {"KEYPRESS_CB", "KEL_MATRIX_APP_KEYPRESS_CB", "kel_matrix_tecla"},
  {"KILLFOCUS_CB", "KEL_MATRIX_APP_KILLFOCUS_CB", "kel_matrix_killfocus"},
  {"SCROLL_CB", "KEL_MATRIX_APP_SCROLL_CB", "kel_matrix_scrollcb"},
};

// Null on either side compares as different, so callers can pass an attribute's name or value
// unchecked.
bool is(const char* a, const char* b)
{
  return a && b && std::strcmp(a, b) == 0;
}

// kelStrEqualNoCase answers 0 for a match, hence the comparisons with 0. Null and every other text
// count as no.
bool yesOrOn(const char* v)
{
  return v && (kelStrEqualNoCase(v, "YES") == 0 || kelStrEqualNoCase(v, "ON") == 0);
}

// Null or text that doesn't start with a number gives 0; text after the number is ignored, so
// "12abc" gives 12.
int readInt(const char* text)
{
  int v = 0;
  if (!text || std::sscanf(text, "%d", &v) != 1)
    return 0;
  return v;
}

// "PREFIX%d" filling the whole name.
bool numbered(const char* name, const char* prefix, int* n)
{
  const size_t k = std::strlen(prefix);
  if (std::strncmp(name, prefix, k) != 0)
    return false;
  int v = 0, used = 0;
  // %n stores how many characters the number took and isn't counted in sscanf's result, so the
  // test for the terminating zero rejects trailing text. "WIDTH12" gives 12, while "WIDTH12x" and
  // "WIDTHDEF" fail and leave *n untouched.
  if (std::sscanf(name + k, "%d%n", &v, &used) != 1 || name[k + static_cast<size_t>(used)] != '\0')
    return false;
  *n = v;
  return true;
}

// "PREFIX" followed by a cell, line or column form; the kind of kelMatrixParseCell.
int cellForm(const char* name, const char* prefix, int* lin, int* col)
{
  const size_t k = std::strlen(prefix);
  if (std::strncmp(name, prefix, k) != 0)
    return 0;
  return kelMatrixParseCell(name + k, lin, col);
}

// The order matters: kelMatrixGetAttr uses a prefix's index here to pick its slot in
// cellAttributeAnswer, so both arrays must keep the same length and the loop there its bound of 3.
const char* const kCellPrefixes[] = {"FONT", "FGCOLOR", "BGCOLOR"};

// Redraws asked for by a colour or font attribute of a cell, line or column.
void redrawCellAttribute(KelMatrixData* d, int kind, int lin, int col)
{
  // Nothing is drawn while a cell is being edited.
  if (d->editing || !kelMatrixCanDraw(d))
    return;
  const int nl = d->lines.count, nc = d->columns.count;
  if (kind == 1)
  {
    if (lin < 0 || lin > nl || col < 0 || col > nc)
      return;
    if (lin == 0 && col == 0)
      kelMatrixDrawCorner(d);
    else if (col == 0)
      kelMatrixDrawLineTitles(d, lin - 1, lin - 1);
    else if (lin == 0)
      kelMatrixDrawColumnTitles(d, col - 1, col - 1);
    else
    {
      const int l = lin - 1, c = col - 1;
      // Cells scrolled out of view need no drawing.
      if (l < d->lines.first || l > d->lines.last || c < d->columns.first || c > d->columns.last)
        return;
      kelMatrixDrawCells(d, l, c, l, c);
      // Drawing the cell paints over the focus mark, so it is put back when this is the focus
      // cell.
      if (l == d->lines.focus && c == d->columns.focus)
        kelMatrixShowFocus(d);
    }
    return;
  }
  if (kind == 2 && (lin < 1 || lin > nl))
    return;
  if (kind == 3 && (col < 1 || col > nc))
    return;
  // A whole line or column may cross the focus cell, so the focus is taken off before drawing and
  // shown again after. The other axis is limited to its visible range.
  kelMatrixHideFocus(d);
  if (kind == 2)
    kelMatrixDrawCells(d, lin - 1, d->columns.first, lin - 1, d->columns.last);
  else
    kelMatrixDrawCells(d, d->lines.first, col - 1, d->lines.last, col - 1);
  kelMatrixShowFocus(d);
}

// "REDRAW": L or C with "%d" or "%d:%d", else everything.
void redraw(KelMatrixData* d, const char* value)
{
  if (!kelMatrixCanDraw(d))
    return;
  const char axis = value ? value[0] : '\0';
  int a = 0, b = 0;
  const int n = (axis == 'L' || axis == 'l' || axis == 'C' || axis == 'c') ? std::sscanf(value + 1, "%d:%d", &a, &b) : 0;
  if (n == 1)
    b = a;
  if (n >= 1 && (axis == 'L' || axis == 'l'))
    kelMatrixDrawCells(d, a - 1, d->columns.first, b - 1, d->columns.last);
  else if (n >= 1)
    kelMatrixDrawCells(d, d->lines.first, a - 1, d->lines.last, b - 1);
  else
    kelMatrixDrawAll(d, 0);
  kelMatrixShowFocus(d);
}

// Index counts from 1, so the title has no active state. The flag is stored even when drawing
// isn't possible yet, and a later paint can use it.
void setActive(KelMatrixData* d, int axis, int index, const char* value)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  if (index < 1 || index > a->count)
    return;
  a->inactive[index - 1] = yesOrOn(value) ? 0 : 1;
  if (!kelMatrixCanDraw(d))
    return;
  kelMatrixHideFocus(d);
  if (axis == KEL_MATRIX_LINES)
    kelMatrixDrawCells(d, index - 1, d->columns.first, index - 1, d->columns.last);
  else
    kelMatrixDrawCells(d, d->lines.first, index - 1, d->lines.last, index - 1);
  kelMatrixShowFocus(d);
}

// WIDTHc or HEIGHTl set after mapping.
void setSize(KelMatrixData* d, int axis, int index, const char* value)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  if (index < 0 || index > a->count)
    return;
  const int v = readInt(value);
  int pixels = 0;
  // Zero, null or unreadable text skips the conversion and hides the item with 0 pixels. Index 0
  // is the title, passed on below as item -1.
  if (v != 0)
    pixels = axis == KEL_MATRIX_COLUMNS ? kelMatrixWidthPixels(d, v) : kelMatrixHeightPixels(d, v);
  kelMatrixSetItemSize(d, axis, index - 1, pixels);
}

// The answer texts of GETATTR, each kept until the next query of its kind.
std::string answer;
// One slot per prefix, so a font answer survives a following colour query.
std::string cellAttributeAnswer[3];

// The result points into the shared answer string and lasts only until that string is next
// written. A format with a single %d ignores b. Two ints with a colon need at most 24 bytes, so
// text is large enough.
char* reply(const char* format, int a, int b = 0)
{
  char text[48];
  std::snprintf(text, sizeof text, format, a, b);
  answer = text;
  return &answer[0];
}

char* plainLookup(KelElement* e, const char* name)
{
  return KelGetAttribute(e, name);
}

} // namespace

// The order of the tests carries meaning. Callbacks are diverted even before mapping; until the
// canvas exists, everything else but CURSOR just goes to the class default; after that, changes
// act on the record and the screen at once. Names no branch claims reach the default at the end.
void kelMatrixSetAttr(KelElement* e, const char* name, const char* value)
{
  KelMatrixData* d = kelMatrixData(e);
  if (!d || !name)
  {
    kelClassDefaultSetAttribute(e, name, value);
    return;
  }
  if (is(name, "CURSOR"))
  {
    kelStoreOwnAttribute(e, "Kel_matrix_cursor", value ? value : "matrx_img_cur_grelk");
    kelClassDefaultSetAttribute(e, name, value);
    return;
  }
  for (const auto& m : kMoved)
  {
    if (is(name, m[0]))
    {
      // The matrix's own callback name is not taken as the application's; otherwise it would be
      // recorded under the application's key.
      if (is(value, m[2]))
        return;
      // Copied first, so the text stays usable even if value points into storage that the calls
      // below replace.
      const std::string app(value ? value : "");
      kelStoreOwnAttribute(e, m[1], value ? app.c_str() : nullptr);
      kelSetOwnAttribute(e, m[0], m[2]);
      return;
    }
  }
  if (!d->canvas)
  {
    kelClassDefaultSetAttribute(e, name, value);
    return;
  }
  int lin = 0, col = 0, n = 0;
  if (is(name, "VALUE"))
  {
    // The record counts the focus from 0 and kelMatrixSetCell from 1.
    kelMatrixSetCell(d, d->lines.focus + 1, d->columns.focus + 1, value);
    return;
  }
  if (is(name, "ORIGIN"))
  {
    kelMatrixSetOrigin(d, value);
    return;
  }
  // A non-zero result means the name was one of its own and is fully handled.
  if (kelMatrixChangeItems(d, name, value))
    return;
  if (is(name, "FOCUS_CELL"))
  {
    kelMatrixSetFocusCell(d, value);
    return;
  }
  if (is(name, "EDIT_MODE"))
  {
    kelMatrixSetEditMode(d, yesOrOn(value) ? 1 : 0);
    return;
  }
  // With no edition under way, these two fall through to the class default.
  if ((is(name, "CARET") || is(name, "SELECTION")) && d->editing && d->editor)
  {
    // Handed to the editor of the cell being edited.
    const std::string copy(value ? value : "");
    // The matrix keeps no text of its own for these; the copy above is needed because clearing
    // could free what value points to.
    kelSetOwnAttribute(e, name, nullptr);
    KelStoreAttribute(d->editor, name, value ? copy.c_str() : nullptr);
    return;
  }
  if (is(name, "MARKED"))
  {
    kelMatrixSetMarked(d, value);
    // The marks live in the cells: a reading never falls back to a text set earlier.
    kelSetOwnAttribute(e, name, nullptr);
    return;
  }
  if (is(name, "MARK_MODE") || is(name, "AREA") || is(name, "MULTIPLE"))
  {
    // The new setting is stored before the existing marks are dropped.
    kelClassDefaultSetAttribute(e, name, value);
    kelMatrixClearMarks(d);
    return;
  }
  if (is(name, "FGCOLOR") || is(name, "BGCOLOR"))
  {
    if (kelMatrixCanDraw(d))
      kel_matrix_repaint(e);
    return;
  }
  if (is(name, "ACTIVE"))
  {
    kelClassDefaultSetAttribute(e, name, value);
    if (kelMatrixCanDraw(d))
      kel_matrix_repaint(e);
    return;
  }
  if (is(name, "REDRAW"))
  {
    redraw(d, value);
    return;
  }
  if (kelMatrixParseCell(name, &lin, &col) == 1)
  {
    // Grid cells go to the storage or its callback; a title, with line or column 0, is only
    // redrawn here.
    if (lin >= 1 && col >= 1)
      kelMatrixSetCell(d, lin, col, value);
    else
      redrawCellAttribute(d, 1, lin, col);
    return;
  }
  if (numbered(name, "WIDTH", &n))
  {
    setSize(d, KEL_MATRIX_COLUMNS, n, value);
    return;
  }
  if (numbered(name, "HEIGHT", &n))
  {
    setSize(d, KEL_MATRIX_LINES, n, value);
    return;
  }
  if (numbered(name, "ALIGNMENT", &n))
  {
    if (!kelMatrixCanDraw(d))
      return;
    // Column 0 stands for the line titles. Other columns are redrawn only when visible.
    if (n == 0)
      kelMatrixDrawLineTitles(d, d->lines.first, d->lines.last);
    else if (n >= 1 && n <= d->columns.count && n - 1 >= d->columns.first && n - 1 <= d->columns.last)
    {
      kelMatrixDrawCells(d, d->lines.first, n - 1, d->lines.last, n - 1);
      kelMatrixShowFocus(d);
    }
    return;
  }
  if (numbered(name, "ACTIVELIN", &n))
  {
    setActive(d, KEL_MATRIX_LINES, n, value);
    return;
  }
  if (numbered(name, "ACTIVECOL", &n))
  {
    setActive(d, KEL_MATRIX_COLUMNS, n, value);
    return;
  }
  for (const char* prefix : kCellPrefixes)
  {
    const int kind = cellForm(name, prefix, &lin, &col);
    if (kind)
    {
      redrawCellAttribute(d, kind, lin, col);
      return;
    }
  }
  kelClassDefaultSetAttribute(e, name, value);
}

char* kelMatrixGetAttr(KelElement* e, const char* name)
{
  KelMatrixData* d = kelMatrixData(e);
  if (!d || !name || !d->canvas)
    return kelClassDefaultGetAttribute(e, name);
  int lin = 0, col = 0, n = 0;
  if (kelMatrixParseCell(name, &lin, &col) == 1)
  {
    if (lin >= 1 && col >= 1)
    {
      // A cell of the grid reads its storage only: its "%d:%d" attribute may be stale, the
      // cell having moved since by an insertion or a deletion.
      static char empty[] = "";
      const char* text = kelMatrixGetCell(d, lin, col);
      // Within the grid and without VALUE_CB, a cell whose text was never allocated reads as an
      // empty string. Outside the grid, or when the callback gave null, the answer is null.
      const bool stored = !d->valueCb && lin <= d->lines.count && col <= d->columns.count;
      return const_cast<char*>(text ? text : (stored ? empty : nullptr));
    }
    return kelClassDefaultGetAttribute(e, name);
  }
  if (is(name, "VALUE"))
    return const_cast<char*>(kelMatrixGetCell(d, d->lines.focus + 1, d->columns.focus + 1));
  if (is(name, "MARKED"))
    return kelMatrixGetMarked(d);
  if (is(name, "NUMLIN"))
    return reply("%d", d->lines.count);
  if (is(name, "NUMCOL"))
    return reply("%d", d->columns.count);
  if (is(name, "FOCUS_CELL"))
    return reply("%d:%d", d->lines.focus + 1, d->columns.focus + 1);
  if (is(name, "ORIGIN"))
    return reply("%d:%d", d->lines.first + 1, d->columns.first + 1);
  if (is(name, "EDIT_MODE"))
  {
    answer = d->editing ? "YES" : "NO";
    return &answer[0];
  }
  const bool width = numbered(name, "WIDTH", &n);
  // When WIDTH matched, HEIGHT isn't tried, so n keeps the number of whichever name matched.
  if (width || numbered(name, "HEIGHT", &n))
  {
    KelMatrixAxis* a = kelMatrixAxis(d, width ? KEL_MATRIX_COLUMNS : KEL_MATRIX_LINES);
    if (n < 0 || n > a->count)
      return nullptr;
    const int pixels = n == 0 ? a->titleSize : a->sizes[n - 1];
    // A hidden item must answer 0; the formula below would make it negative, such as (0 - 32) / 8
    // = -4.
    if (pixels == 0)
      return reply("%d", 0);
    int cw, ch;
    kelMatrixCharSize(d, &cw, &ch);
    // Turns pixels back into attribute units, in quarters of a character's width and eighths of
    // its height, less a fixed margin of 8 or 6 pixels. With cw = 8, 168 pixels give (672 - 32) /
    // 8 = 80; with ch = 16, 22 pixels give (176 - 48) / 16 = 8. Division drops any remainder.
    if (width)
      return cw > 0 ? reply("%d", (4 * pixels - 32) / cw) : nullptr;
    return ch > 0 ? reply("%d", (8 * pixels - 48) / ch) : nullptr;
  }
  if (is(name, "FGCOLOR") || is(name, "BGCOLOR"))
  {
    char* v = kelGetInheritedAttribute(e, name);
    return v ? v : kelClassDefaultGetAttribute(e, name);
  }
  for (int p = 0; p < 3; ++p)
  {
    const char* prefix = kCellPrefixes[p];
    const int kind = cellForm(name, prefix, &lin, &col);
    if (!kind)
      continue;
    // A whole line or column has only its own value and then the matrix's to fall back on.
    if (kind != 1)
    {
      char* v = kelGetInheritedAttribute(e, name);
      return v ? v : plainLookup(e, prefix);
    }
    // The value that applies to the cell: its own, its line's, its column's, the matrix's.
    const std::string line = std::string(prefix) + std::to_string(lin) + ":*";
    const std::string column = std::string(prefix) + "*:" + std::to_string(col);
    const char* v = kelGetInheritedAttribute(e, name);
    if (!v)
      v = kelGetInheritedAttribute(e, line.c_str());
    if (!v)
      v = kelGetInheritedAttribute(e, column.c_str());
    if (!v)
      v = plainLookup(e, prefix);
    if (!v)
      return nullptr;
    // Copied into the prefix's slot, so the answer doesn't depend on the lifetime of the text that
    // was found.
    cellAttributeAnswer[p] = v;
    return &cellAttributeAnswer[p][0];
  }
  return kelClassDefaultGetAttribute(e, name);
}

// The answers are static arrays because the return type is a non-const pointer and the text must
// outlive the call. Alignment defaults to left for the line titles, number 0, and to centred for
// other numbers.
char* kelMatrixGetDefaultAttr(KelElement* e, const char* name)
{
  static char continuous[] = "CONTINUOUS";
  static char no[] = "NO";
  static char left[] = "ALEFT";
  static char centre[] = "ACENTER";
  static char widthDef[] = "80";
  static char heightDef[] = "8";
  static char three[] = "3";
  static char four[] = "4";
  int n = 0;
  if (is(name, "AREA"))
    return continuous;
  if (is(name, "MARK_MODE") || is(name, "RESIZEMATRIX"))
    return no;
  if (name && numbered(name, "ALIGNMENT", &n))
    return n == 0 ? left : centre;
  if (is(name, "WIDTHDEF"))
    return widthDef;
  if (is(name, "HEIGHTDEF"))
    return heightDef;
  if (is(name, "NUMLIN_VISIBLE"))
    return three;
  if (is(name, "NUMCOL_VISIBLE"))
    return four;
  return kelClassDefaultGetDefault(e, name);
}
