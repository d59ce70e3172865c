// The matrix control's class and model: registration and the cell cursor, creation, natural
// size, first mapping, destruction, the size rules and the cell texts. The attributes are in
// kelmatrixattr.cpp, the drawing in kelmatrixdraw.cpp, the scrolling in kelmatrixscroll.cpp.
#include "kelmatrixint.h"

#include "gr.h"
#include "gtk/kelgtk.h"
#include "kelcore.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace
{

// Builds the "matrix" class: a canvas element with a text and a list editor, tied together by one
// KelMatrixData record kept as a pointer in the element's attributes. KelMatrixOpen registers the
// methods and callbacks, and matrixCreate makes the three elements and the record. The drawing
// canvas and the cell storage come later, when kel_matrix_map runs kelMatrixInit; until then sizes
// are worked out from attributes alone. Cell texts come from VALUE_CB if there is one, otherwise
// from the storage, and the cell being edited is read from its editor. matrixDestroy takes
// everything down again, with the record last.
const char kClassNameMatrix[] = "matrix";
const char kDataNameMatrix[] = "MATRIX_DATA";
const char kCursorName[] = "matrx_img_cur_grelk";

// The cell cursor, top row first: '.' transparent, '#' black, 'o' white.
const char* const kCursorRows[15] = {
  "....######.....", "....#oooo##....", "....#oooo##....", "....#oooo##....", "#####oooo#####.",
  "#oooooooooooo##", "#oooooooooooo##", "#oooooooooooo##", "#####oooo######", ".####oooo######",
  "....#oooo##....", "....#oooo##....", "....#######....", ".....######....", "..............."};

// Buffers kept for the whole program: attribute names built from numbers, and the texts that
// KelStoreAttributeCellFormatted formats. Both grow to what they must hold.
std::string nameBuffer;
// Separate from nameBuffer because both texts are needed in the same call.
std::string formatBuffer;

// A missing text or one that does not begin with a number reads as 0; characters after the number
// are ignored.
int readIntMatrix(const char* text)
{
  int v = 0;
  if (!text || std::sscanf(text, "%d", &v) != 1)
    return 0;
  return v;
}

// The value of an attribute in the element's own table or an ancestor's.
const char* inherited(KelMatrixData* d, const char* name)
{
  // The null test covers kelMatrixCellName, which returns null when memory is short.
  return name ? kelGetInheritedAttribute(d->element, name) : nullptr;
}

// Counts line breaks plus one, so "a\nb" has 2 lines and so has "a\n"; an empty text has none.
int textLines(const char* text)
{
  if (!text || !*text)
    return 0;
  int n = 1;
  for (const char* p = text; *p; ++p)
    n += *p == '\n';
  return n;
}

// A size in units of a part of the character size (quarters of cw, eighths of ch) as pixels,
// with the room around the text; never below 0.
int unitsToPixels(int value, double parts, int charSize, int pad)
{
  // Computed as double so that a large size cannot overflow an int before it is capped. With value
  // 40, 4 parts, a character width of 8 and pad 8 the result is 40 / 4 * 8 + 8 = 88.
  const double px = std::trunc(value / parts * charSize) + pad;
  return px < 0 ? 0 : (px > 1e9 ? 1000000000 : static_cast<int>(px));
}

// The widest line title ("%d:0", by its text width) or the tallest column title ("0:%d", by its
// text height) of the numbers from..to, plus pad; 0 when none has a text.
int largestTitle(KelMatrixData* d, bool lineTitles, int from, int to, int pad)
{
  // Starting at -1 tells "no title set", which gives 0, from a title of size 0, which still gets
  // the pad.
  int largest = -1;
  for (int i = from; i <= to; ++i)
  {
    const char* title = inherited(d, lineTitles ? kelMatrixCellName("", i, 0) : kelMatrixCellName("", 0, i));
    if (!title)
      continue;
    const int size = lineTitles ? kelgtkTextWidth(d->element, title) : kelMatrixTextHeight(d, title);
    if (size > largest)
      largest = size;
  }
  return largest < 0 ? 0 : largest + pad;
}

// Frees the storage and the axis arrays of a record.
void freeModel(KelMatrixData* d)
{
  if (d->cells)
  {
    // The loops run over the allocated sizes, not the counts, because the storage can be larger
    // than the grid. Unused cells hold a null text, which free accepts.
    for (int l = 0; l < d->lines.allocated; ++l)
    {
      if (!d->cells[l])
        continue;
      for (int c = 0; c < d->columns.allocated; ++c)
        std::free(d->cells[l][c].text);
      std::free(d->cells[l]);
    }
    std::free(d->cells);
    d->cells = nullptr;
  }
  // The axes are cleared after the cells, since the loops above still need both allocated sizes.
  for (KelMatrixAxis* a : {&d->lines, &d->columns})
  {
    std::free(a->sizes);
    std::free(a->marks);
    std::free(a->inactive);
    a->sizes = nullptr;
    a->marks = nullptr;
    a->inactive = nullptr;
    a->allocated = 0;
  }
}

// The arrays of one axis, zero-filled; false (nothing kept) when memory is short.
bool allocateAxis(KelMatrixAxis* a, int n)
{
  int* sizes = static_cast<int*>(std::calloc(static_cast<size_t>(n), sizeof(int)));
  signed char* marks = static_cast<signed char*>(std::calloc(static_cast<size_t>(n), 1));
  unsigned char* inactive = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(n), 1));
  // The three arrays stand or fall together; freeing the ones that failed is harmless because they
  // are null.
  if (!sizes || !marks || !inactive)
  {
    std::free(sizes);
    std::free(marks);
    std::free(inactive);
    return false;
  }
  a->sizes = sizes;
  a->marks = marks;
  a->inactive = inactive;
  a->allocated = n;
  return true;
}

// Storage of lines x columns cells and the arrays of both axes; on failure the record keeps
// nothing and false is returned.
bool allocateModel(KelMatrixData* d, int lines, int columns)
{
  KelMatrixCell** cells = static_cast<KelMatrixCell**>(std::calloc(static_cast<size_t>(lines), sizeof(KelMatrixCell*)));
  // Counts the rows that really exist, so that the cleanup frees exactly those.
  int made = 0;
  while (cells && made < lines)
  {
    cells[made] = static_cast<KelMatrixCell*>(std::calloc(static_cast<size_t>(columns), sizeof(KelMatrixCell)));
    if (!cells[made])
      break;
    ++made;
  }
  KelMatrixAxis la = {}, ca = {};
  if (cells && made == lines && allocateAxis(&la, lines))
  {
    if (allocateAxis(&ca, columns))
    {
      for (KelMatrixAxis* a : {&la, &ca})
      {
        // The fields are copied one by one because the record's axes already hold counts that a
        // whole assignment would reset to 0.
        KelMatrixAxis* to = a == &la ? &d->lines : &d->columns;
        to->sizes = a->sizes;
        to->marks = a->marks;
        to->inactive = a->inactive;
        to->allocated = a->allocated;
      }
      d->cells = cells;
      return true;
    }
    std::free(la.sizes);
    std::free(la.marks);
    std::free(la.inactive);
  }
  for (int l = 0; l < made; ++l)
    std::free(cells[l]);
  std::free(cells);
  return false;
}

int countOf(KelMatrixData* d, const char* name)
{
  const int n = readIntMatrix(inherited(d, name));
  return n < 0 ? 0 : n;
}

// VALUE_EDIT_CB is looked up only when VALUE_CB names a registered function; without that function
// the matrix keeps its texts itself.
void readCallbacks(KelMatrixData* d)
{
  const char* value = inherited(d, "VALUE_CB");
  d->valueCb = value ? KelGetFunction(value) : nullptr;
  const char* edit = d->valueCb ? inherited(d, "VALUE_EDIT_CB") : nullptr;
  d->valueEditCb = edit ? KelGetFunction(edit) : nullptr;
}

// Fills the record once the canvas exists. The callbacks are read first because title sizes and
// text loading depend on them, and the title sizes come before the visible extents that they
// reduce.
void kelMatrixInit(KelMatrixData* d)
{
  KelElement* e = d->element;
  readCallbacks(d);
  d->lines.count = countOf(d, "NUMLIN");
  d->columns.count = countOf(d, "NUMCOL");
  // An empty grid still gets storage for 5 items, so the arrays exist even with a count of 0.
  const int lines = d->lines.count > 0 ? d->lines.count : 5;
  const int columns = d->columns.count > 0 ? d->columns.count : 5;
  if (!allocateModel(d, lines, columns))
  {
    // Without memory the matrix stays an empty grid rather than half-built.
    d->lines.count = d->columns.count = 0;
    // If even this small model fails, cells stays null and the counts 0.
    if (!allocateModel(d, 5, 5))
      return;
  }
  d->columns.titleSize = kelMatrixTitleWidth(d);
  d->lines.titleSize = kelMatrixTitleHeight(d);
  int width = 0, height = 0;
  // Measuring needs the matrix's canvas active; the application's active canvas is put back
  // afterwards.
  GrCanvas* previous = grGetActiveCanvas();
  if (grActivateCanvas(d->canvas) == 0)
    grGetCanvasSize(&width, &height, nullptr, nullptr);
  if (previous)
    grActivateCanvas(previous);
  // The last pixel position, not the extent: a canvas 300 wide gives 299. With a title 50 wide,
  // 250 pixels remain visible for the columns.
  d->width1 = width - 1;
  d->height1 = height - 1;
  d->columns.visible = width - d->columns.titleSize;
  d->lines.visible = height - d->lines.titleSize;
  d->columns.total = d->lines.total = 0;
  for (int c = 0; c < d->columns.count; ++c)
  {
    int w = kelMatrixColumnWidth(d, c);
    // No column may be wider than the visible part: at 250 visible pixels a width of 400 is cut to
    // 250. The lines below follow the same rule.
    if (w > d->columns.visible)
      w = d->columns.visible > 0 ? d->columns.visible : 0;
    d->columns.sizes[c] = w;
    d->columns.total += w;
  }
  for (int l = 0; l < d->lines.count; ++l)
  {
    int h = kelMatrixLineHeight(d, l);
    if (h > d->lines.visible)
      h = d->lines.visible > 0 ? d->lines.visible : 0;
    d->lines.sizes[l] = h;
    d->lines.total += h;
  }
  for (KelMatrixAxis* a : {&d->lines, &d->columns})
  {
    a->first = 0;
    a->position = 0;
    a->focus = 0;
  }
  // -1 stands for no previous mark, the same value that matrixCreate sets.
  d->lastMarkKind = -1;
  d->editing = 0;
  // Has to follow the loops above, since the last visible item depends on the sizes, on first and
  // on the visible extent.
  kelMatrixUpdateLast(d, KEL_MATRIX_COLUMNS);
  kelMatrixUpdateLast(d, KEL_MATRIX_LINES);
  kelMatrixLoadTexts(d, 0, d->lines.count, 0, d->columns.count);
  d->editor = d->textEditor;
  (void)e;
}

// ---- Canvas callbacks ---------------------------------------------------------------------

int kel_matrix_map(KelElement* e)
{
  KelMatrixData* d = kelMatrixData(e);
  // The canvas is made once and needs a native window behind it, so the call does nothing before
  // WID exists or after the canvas does.
  if (!d || d->canvas || !KelGetAttribute(e, "WID"))
    return KEL_RESULT_DEFAULT;
  GrCanvas* previous = grGetActiveCanvas();
  d->canvas = grCreateCanvas(grDriverKelCanvas(), e);
  if (previous)
    grActivateCanvas(previous);
  if (d->canvas)
    kelMatrixInit(d);
  return KEL_RESULT_DEFAULT;
}

int kel_matrix_resize(KelElement* e, int width, int height)
{
  KelMatrixData* d = kelMatrixData(e);
  if (!d)
    return KEL_RESULT_DEFAULT;
  if (!d->canvas)
  {
    // A resize can arrive before the map callback. Mapping then measures the canvas itself, so the
    // given width and height are not needed.
    kel_matrix_map(e);
    return KEL_RESULT_DEFAULT;
  }
  d->width1 = width - 1;
  d->height1 = height - 1;
  d->columns.visible = width - d->columns.titleSize;
  d->lines.visible = height - d->lines.titleSize;
  kelMatrixUpdateLast(d, KEL_MATRIX_COLUMNS);
  kelMatrixUpdateLast(d, KEL_MATRIX_LINES);
  return KEL_RESULT_DEFAULT;
}

// ---- Class methods ------------------------------------------------------------------------

const char* const kCanvasCallbacks[][2] = {
  {"KEYPRESS_CB", "kel_matrix_tecla"},
  {"GETFOCUS_CB", "kel_matrix_getfocus"},
  {"KILLFOCUS_CB", "kel_matrix_killfocus"},
  {"SCROLL_CB", "kel_matrix_scrollcb"},
};

void setEditorCommon(KelElement* editor, KelElement* matrix)
{
  static char nothing[] = "_do_nothing_";
  static char killfocus[] = "kel_matrix_edit_killfocus";
  KelSetAttribute(editor, "GETFOCUS_CB", nothing);
  KelSetAttribute(editor, "KILLFOCUS_CB", killfocus);
  // The raw pointer to the matrix, kept on the editor because the matrix is not reachable from it
  // as an ordinary creator of children would be.
  kelSetOwnAttribute(editor, "MATRIX_HANDLE", reinterpret_cast<const char*>(matrix));
}

KelElement* matrixCreate(KelClass*, void** args)
{
  static char empty[] = "";
  // Zero-filled, so canvas and cells start as null, which the other functions read as "not mapped
  // yet".
  KelMatrixData* d = static_cast<KelMatrixData*>(std::calloc(1, sizeof(KelMatrixData)));
  if (!d)
    return nullptr;
  KelElement* e = KelCanvas(empty);
  KelElement* text = e ? KelText("kel_matrix_textcb") : nullptr;
  KelElement* list = text ? KelList("kel_matrix_dropcb") : nullptr;
  // Each creation depends on the one before, so testing the last covers all three; the elements
  // already made are destroyed in reverse order.
  if (!list)
  {
    if (text)
      KelDestroy(text);
    if (e)
      KelDestroy(e);
    std::free(d);
    return nullptr;
  }
  d->element = e;
  d->textEditor = text;
  d->listEditor = list;
  d->editor = text;
  d->lastMarkKind = -1;
  // From here on kelMatrixData can find the record, provided the element also has the matrix
  // class.
  kelSetOwnAttribute(e, kDataNameMatrix, reinterpret_cast<const char*>(d));
  const char* action = args && args[0] ? static_cast<const char*>(args[0]) : nullptr;
  // The application's action moves to its own name, because ACTION on the canvas is needed for
  // repainting.
  kelStoreOwnAttribute(e, "KEL_MATRIX_APP_ACTION", action);
  kelSetOwnAttribute(e, "ACTION", "kel_matrix_repaint");
  // A default only; a value already in the table is kept.
  if (!kelTableGet(e->attributes, "SCROLLBAR"))
    kelSetOwnAttribute(e, "SCROLLBAR", "YES");
  kelSetOwnAttribute(e, "MAP_CB", "kel_matrix_map");
  kelSetOwnAttribute(e, "RESIZE_CB", "kel_matrix_resize");
  kelSetOwnAttribute(e, "BUTTON_CB", "kel_matrix_botao");
  kelSetOwnAttribute(e, "MOTION_CB", "kel_matrix_move");
  for (const auto& cb : kCanvasCallbacks)
  {
    // A callback already present under one of these names is kept under "KEL_MATRIX_APP_" before
    // the matrix's own takes its place.
    const char* present = static_cast<const char*>(kelTableGet(e->attributes, cb[0]));
    if (present)
    {
      // Copied first, so the text no longer depends on the table that the next call changes.
      const std::string moved(present);
      kelStoreOwnAttribute(e, (std::string("KEL_MATRIX_APP_") + cb[0]).c_str(), moved.c_str());
    }
    kelSetOwnAttribute(e, cb[0], cb[1]);
  }
  static char emptyValue[] = "";
  static char yes[] = "YES";
  static char no[] = "NO";
  KelSetAttribute(text, "VALUE", emptyValue);
  KelSetAttribute(text, "BORDER", yes);
  KelSetAttribute(list, "DROPDOWN", yes);
  KelSetAttribute(list, "MULTIPLE", no);
  KelSetAttribute(list, "K_ANY", "kel_matrix_drop_tecla");
  setEditorCommon(text, e);
  setEditorCommon(list, e);
  kelSetOwnAttribute(e, "BORDER", "NO");
  kelSetOwnAttribute(e, "FRAMECOLOR", "100 100 100");
  kelSetOwnAttribute(e, "_MATRIX_FIRST_TIME_", "1");
  kelStoreOwnAttribute(e, "Kel_matrix_cursor", kCursorName);
  return e;
}

void destroyEditor(KelElement* editor)
{
  if (!editor)
    return;
  // The editors hang under the matrix without being its children.
  editor->parent = nullptr;
  KelDestroy(editor);
}

// Undoes creation and mapping. The editors go while the record still exists, because destroying
// them can trigger callbacks that look it up.
void matrixDestroy(KelElement* e)
{
  KelMatrixData* d = kelMatrixData(e);
  if (!d)
    return;
  // Focus changes while the editors go away find nothing to end or draw.
  d->editing = 0;
  d->hasFocus = 0;
  if (d->canvas)
  {
    GrCanvas* active = grGetActiveCanvas();
    grDestroyCanvas(d->canvas);
    // The previously active canvas is restored unless it is the one just destroyed.
    if (active && active != d->canvas)
      grActivateCanvas(active);
    d->canvas = nullptr;
  }
  kelMatrixForgetMouse(d);
  freeModel(d);
  // The scroll texts live in the record.
  for (const char* name : {"POSX", "POSY", "DX", "DY"})
  {
    const char* v = static_cast<const char*>(kelTableGet(e->attributes, name));
    // Attributes that point into the record are reset before it is freed. Values kept elsewhere do
    // not match these addresses and stay.
    if (v == d->posx || v == d->posy || v == d->dx || v == d->dy)
      kelSetOwnAttribute(e, name, nullptr);
  }
  destroyEditor(d->textEditor);
  destroyEditor(d->listEditor);
  // Cleared before the record is freed, so a later kelMatrixData returns null instead of a dead
  // pointer.
  kelSetOwnAttribute(e, kDataNameMatrix, nullptr);
  std::free(d);
}

// A size given by the user wins, separately for width and height. Otherwise the size is the title
// plus the requested number of visible items plus a scroll bar: a title of 50, three columns of 88
// and a vertical bar of 15 give 329.
int matrixNaturalSize(KelElement* e)
{
  KelMatrixData* d = kelMatrixData(e);
  if (!d)
    return kelClassDefaultSetNaturalSize(e);
  const char* sb = KelGetAttribute(e, "SCROLLBAR");
  const bool both = sb && (!std::strcmp(sb, "YES") || !std::strcmp(sb, "ON"));
  const bool vertical = both || (sb && !std::strcmp(sb, "VERTICAL"));
  const bool horizontal = both || (sb && !std::strcmp(sb, "HORIZONTAL"));
  const int thickness = vertical || horizontal ? kelgtkScrollBarWidth() : 0;
  // Before mapping nothing has filled the record yet, and the title sizes below need the counts
  // and the value callback.
  if (!d->canvas)
  {
    d->lines.count = countOf(d, "NUMLIN");
    d->columns.count = countOf(d, "NUMCOL");
    readCallbacks(d);
  }
  int width = 0, height = 0;
  kelParseSize(e, &width, &height);
  int visibleColumns = readIntMatrix(KelGetAttribute(e, "NUMCOL_VISIBLE"));
  int visibleLines = readIntMatrix(KelGetAttribute(e, "NUMLIN_VISIBLE"));
  if (visibleColumns < 0)
    visibleColumns = 0;
  if (visibleLines < 0)
    visibleLines = 0;
  if (width == 0)
  {
    width = kelMatrixTitleWidth(d);
    for (int c = 0; c < visibleColumns; ++c)
      width += kelMatrixColumnWidth(d, c);
    // A vertical bar takes up width and a horizontal one height, hence the crossed names.
    if (vertical)
      width += thickness;
  }
  if (height == 0)
  {
    height = kelMatrixTitleHeight(d);
    for (int l = 0; l < visibleLines; ++l)
      height += kelMatrixLineHeight(d, l);
    if (horizontal)
      height += thickness;
  }
  e->naturalWidth = width;
  e->naturalHeight = height;
  return static_cast<int>(e->expand);
}

int matrixMap(KelElement* e, KelElement* parent)
{
  KelMatrixData* d = kelMatrixData(e);
  kelClassDefaultMap(e, parent);
  if (!d || !e->nativeHandle)
    return 0;
  static char no[] = "NO";
  // The editors are not children of the matrix, so they are mapped here. They start hidden and
  // inactive, and one that already has a native handle is not mapped again.
  for (KelElement* editor : {d->textEditor, d->listEditor})
  {
    if (editor->nativeHandle)
      continue;
    editor->x = 0;
    editor->y = 0;
    kelCallMap(editor, e);
    KelSetAttribute(editor, "VISIBLE", no);
    KelSetAttribute(editor, "ACTIVE", no);
  }
  return 0;
}

} // namespace

// ---- Shared within the control ------------------------------------------------------------

KelMatrixData* kelMatrixData(KelElement* e)
{
  if (!e || !e->controlClass || std::strcmp(kelClassGetName(e->controlClass), kClassNameMatrix) != 0)
    return nullptr;
  return static_cast<KelMatrixData*>(kelTableGet(e->attributes, kDataNameMatrix));
}

KelMatrixAxis* kelMatrixAxis(KelMatrixData* d, int axis)
{
  return axis == KEL_MATRIX_COLUMNS ? &d->columns : &d->lines;
}

void kelMatrixCharSize(KelMatrixData* d, int* cw, int* ch)
{
  *cw = 0;
  *ch = 0;
  // Both outputs are zeroed above, so they are defined even if this call sets nothing.
  kelgtkGetCharSize(d->element, cw, ch);
}

// Returns name followed by "lin:col" in a shared buffer. The pointer holds until the next call, so
// callers that pass it on to something that may build another name copy it first.
const char* kelMatrixCellName(const char* name, int lin, int col)
{
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "%d:%d", lin, col);
  try
  {
    nameBuffer.assign(name ? name : "");
    nameBuffer.append(numbers);
  }
  catch (const std::bad_alloc&)
  {
    return nullptr;
  }
  return nameBuffer.c_str();
}

// Tells the forms apart by the result: 1 for "2:3", 2 for a whole line "2:*", 3 for a whole column
// "*:3", and 0 for anything else. Only the numbers that the form contains are written.
int kelMatrixParseCell(const char* text, int* lin, int* col)
{
  if (!text)
    return 0;
  int a = 0, b = 0, n = 0;
  // The position from %n must be the end of the text, so "2:3x" is turned down.
  if (std::sscanf(text, "%d:%d%n", &a, &b, &n) == 2 && text[n] == '\0')
  {
    *lin = a;
    *col = b;
    return 1;
  }
  n = 0;
  // sscanf already returns 1 after the number, even if ":*" does not follow. Only n above 0 proves
  // that the whole form was read, which is why it is reset before each attempt.
  if (std::sscanf(text, "%d:*%n", &a, &n) == 1 && n > 0 && text[n] == '\0')
  {
    *lin = a;
    return 2;
  }
  n = 0;
  if (std::sscanf(text, "*:%d%n", &b, &n) == 1 && n > 0 && text[n] == '\0')
  {
    *col = b;
    return 3;
  }
  return 0;
}

int kelMatrixTextHeight(KelMatrixData* d, const char* text)
{
  const int n = textLines(text);
  if (n == 0)
    return 0;
  int cw, ch;
  kelMatrixCharSize(d, &cw, &ch);
  // Three pixels lie between lines and none after the last: 3 lines at a character height of 16
  // take 3 * 19 - 3 = 54.
  return n * (ch + 3) - 3;
}

int kelMatrixWidthPixels(KelMatrixData* d, int value)
{
  int cw, ch;
  kelMatrixCharSize(d, &cw, &ch);
  return unitsToPixels(value, 4.0, cw, 8);
}

int kelMatrixHeightPixels(KelMatrixData* d, int value)
{
  int cw, ch;
  kelMatrixCharSize(d, &cw, &ch);
  // Eight units make one character height, so a value of 8 at height 16 gives 16 + 6 = 22.
  return unitsToPixels(value, 8.0, ch, 6);
}

namespace
{

// A column width (line height) read at mapping as pixels: 0 hides the item, a negative value
// gives 10 cw + 8 (ch + 6).
int itemPixels(KelMatrixData* d, const char* v, bool column)
{
  const int value = readIntMatrix(v);
  // A missing attribute also reads as 0 and so hides the item. The test is needed because the
  // conversion below would still add the pad.
  if (value == 0)
    return 0;
  int cw, ch;
  kelMatrixCharSize(d, &cw, &ch);
  if (value < 0)
    return column ? 10 * cw + 8 : ch + 6;
  return column ? kelMatrixWidthPixels(d, value) : kelMatrixHeightPixels(d, value);
}

} // namespace

// c counts from 0 and the attribute names from 1, so column 0 reads "WIDTH1" and falls back to
// "WIDTHDEF".
int kelMatrixColumnWidth(KelMatrixData* d, int c)
{
  char name[32];
  std::snprintf(name, sizeof name, "WIDTH%d", c + 1);
  const char* v = inherited(d, name);
  if (!v)
    v = KelGetAttribute(d->element, "WIDTHDEF");
  return itemPixels(d, v, true);
}

int kelMatrixLineHeight(KelMatrixData* d, int l)
{
  char name[32];
  std::snprintf(name, sizeof name, "HEIGHT%d", l + 1);
  const char* v = inherited(d, name);
  if (!v)
  {
    const char* title = inherited(d, kelMatrixCellName("", l + 1, 0));
    // Without a height of its own, a line grows to hold a title of several lines: two at character
    // height 16 give 35 + 6 = 41. A title of one line leaves the choice to "HEIGHTDEF".
    if (textLines(title) > 1)
      return kelMatrixTextHeight(d, title) + 6;
    v = KelGetAttribute(d->element, "HEIGHTDEF");
  }
  return itemPixels(d, v, false);
}

int kelMatrixTitleWidth(KelMatrixData* d)
{
  const char* v = inherited(d, "WIDTH0");
  // An explicit "WIDTH0" of 0 still gives the 8 pixels of padding, unlike a column, which a 0
  // hides.
  if (v)
    return kelMatrixWidthPixels(d, readIntMatrix(v));
  return d->valueCb ? 0 : largestTitle(d, true, 1, d->lines.count, 8);
}

int kelMatrixTitleHeight(KelMatrixData* d)
{
  const char* v = inherited(d, "HEIGHT0");
  if (v)
    return kelMatrixHeightPixels(d, readIntMatrix(v));
  // The range starts at 0 so that the corner title "0:0" counts towards the height. With a value
  // callback there are no stored titles to measure.
  return d->valueCb ? 0 : largestTitle(d, false, 0, d->columns.count, 6);
}

// Resizes one line or column, or the title for a negative index, and redraws if something in view
// changed. Negative sizes become 0.
void kelMatrixSetItemSize(KelMatrixData* d, int axis, int index, int pixels)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  if (pixels < 0)
    pixels = 0;
  if (index < 0)
  {
    // A matrix without this title does not get one by resizing.
    if (a->titleSize == 0)
      return;
    const int extent = axis == KEL_MATRIX_COLUMNS ? d->width1 : d->height1;
    if (pixels > extent)
      pixels = extent < 0 ? 0 : extent;
    // Title and visible part share a fixed extent: when the title grows from 50 to 70, visible
    // drops from 250 to 230.
    a->visible += a->titleSize - pixels;
    a->titleSize = pixels;
  }
  else
  {
    if (index >= a->count)
      return;
    if (pixels > a->visible)
      pixels = a->visible < 0 ? 0 : a->visible;
    // The total is adjusted by the difference, so it must be updated before the old size is
    // overwritten.
    a->total += pixels - a->sizes[index];
    a->sizes[index] = pixels;
  }
  // Comes before the test below, which uses the last visible index that this call renews.
  kelMatrixUpdateLast(d, axis);
  if ((index < 0 || (index >= a->first && index <= a->last)) && kelMatrixCanDraw(d))
  {
    // A new title size shifts all cells, while an item's size affects just its own axis.
    if (index < 0)
      kelMatrixDrawAll(d, 0);
    else
      kelMatrixDrawAxis(d, axis);
    kelMatrixUpdateScrollTexts(d, axis);
    kelMatrixShowFocus(d);
  }
}

// Line and column count from 0, with -1 for the titles. The callback gets them counted from 1, so
// titles reach it as 0.
const char* kelMatrixCellValue(KelMatrixData* d, int line, int column)
{
  if (d->valueCb)
    return KelCallbackAs<char* (*)(KelElement*, int, int)>(d->valueCb)(d->element, line + 1, column + 1);
  // Titles have no place in the storage and are read from attributes such as "0:3".
  if (line < 0 || column < 0)
    return inherited(d, kelMatrixCellName("", line + 1, column + 1));
  if (!d->cells || line >= d->lines.allocated || column >= d->columns.allocated)
    return nullptr;
  return d->cells[line][column].text;
}

// Makes room for length characters and a terminator, returning 0, or -1 with the old text
// untouched. When the buffer is replaced the old text is lost, so the caller must write the new
// one afterwards.
int kelMatrixCellReserve(KelMatrixCell* cell, int length)
{
  if (length < cell->capacity)
    return 0;
  // Rounds up in steps of 25 to a capacity above length: 24 gives 25, while 25 and 30 give 50. The
  // terminator's byte is added in the allocation.
  const long long capacity = static_cast<long long>(length / 25) * 25 + 25;
  char* text = static_cast<char*>(std::malloc(static_cast<size_t>(capacity) + 1));
  if (!text)
    return -1;
  std::free(cell->text);
  cell->text = text;
  cell->text[0] = '\0';
  cell->capacity = static_cast<int>(capacity);
  return 0;
}

// Sets a cell counted from 1; titles and positions outside the grid are ignored, and null counts
// as an empty text.
void kelMatrixSetCell(KelMatrixData* d, int lin, int col, const char* text)
{
  if (!text)
    text = "";
  if (lin < 1 || lin > d->lines.count || col < 1 || col > d->columns.count)
    return;
  const int l = lin - 1, c = col - 1;
  // The cell being edited shows its editor, so the text goes there and the storage is not touched.
  if (d->editing && d->lines.focus == l && d->columns.focus == c)
  {
    KelStoreAttribute(d->editor, "VALUE", text);
    return;
  }
  // With an edit callback the application owns the texts and nothing is stored here.
  if (d->valueEditCb)
    KelCallbackAs<int (*)(KelElement*, int, int, const char*)>(d->valueEditCb)(d->element, lin, col, text);
  else
  {
    KelMatrixCell* cell = &d->cells[l][c];
    const int n = static_cast<int>(std::strlen(text));
    if (kelMatrixCellReserve(cell, n) != 0)
      return;
    std::memcpy(cell->text, text, static_cast<size_t>(n) + 1);
  }
  // Cells scrolled out of view need no drawing.
  if (kelMatrixCanDraw(d) && l >= d->lines.first && l <= d->lines.last && c >= d->columns.first &&
      c <= d->columns.last)
  {
    kelMatrixDrawCells(d, l, c, l, c);
    // Drawing the cell covers the focus mark, which is therefore shown again.
    if (l == d->lines.focus && c == d->columns.focus)
      kelMatrixShowFocus(d);
  }
}

const char* kelMatrixGetCell(KelMatrixData* d, int lin, int col)
{
  if (lin < 1 || lin > d->lines.count || col < 1 || col > d->columns.count)
    return nullptr;
  if (d->editing && d->lines.focus == lin - 1 && d->columns.focus == col - 1 && d->editor)
  {
    if (d->editor == d->listEditor)
    {
      // A list's VALUE is the number of the chosen item, and the attribute of that name holds its
      // text: "2" leads to the attribute "2".
      const char* item = KelGetAttribute(d->listEditor, "VALUE");
      return item ? KelGetAttribute(d->listEditor, item) : nullptr;
    }
    return KelGetAttribute(d->editor, "VALUE");
  }
  return kelMatrixCellValue(d, lin - 1, col - 1);
}

void kelMatrixLoadTexts(KelMatrixData* d, int l1, int l2, int c1, int c2)
{
  if (d->valueCb)
    return;
  for (int l = l1; l < l2; ++l)
  {
    for (int c = c1; c < c2; ++c)
    {
      const char* text = inherited(d, kelMatrixCellName("", l + 1, c + 1));
      if (!text || !*text)
        continue;
      KelMatrixCell* cell = &d->cells[l][c];
      const int n = static_cast<int>(std::strlen(text));
      if (kelMatrixCellReserve(cell, n) == 0)
        std::memcpy(cell->text, text, static_cast<size_t>(n) + 1);
    }
  }
}

int kelMatrixCanDraw(KelMatrixData* d)
{
  // Before mapping there is nothing to draw on; after that both the matrix and its dialog have to
  // be visible.
  if (!d->canvas)
    return 0;
  KelElement* dialog = KelGetDialog(d->element);
  const char* mine = KelGetAttribute(d->element, "VISIBLE");
  const char* its = dialog ? KelGetAttribute(dialog, "VISIBLE") : nullptr;
  return kelStrEqualNoCase(mine, "YES") == 0 && kelStrEqualNoCase(its, "YES") == 0;
}


// ---- The toolkit's calls ------------------------------------------------------------------

int KelMatrixOpen(void)
{
  // A registered class means that the callbacks and the cursor were dealt with by an earlier call.
  if (kelClassFind(kClassNameMatrix))
    return 0;
  KelClass* c = kelClassRegister(kClassNameMatrix, "n");
  if (!c)
    return 0;
  kelClassSetMethod(c, "SETNATURALSIZE", reinterpret_cast<KelMethod>(matrixNaturalSize));
  kelClassSetMethod(c, "CREATE", reinterpret_cast<KelMethod>(matrixCreate));
  kelClassSetMethod(c, "DESTROY", reinterpret_cast<KelMethod>(matrixDestroy));
  kelClassSetMethod(c, "MAP", reinterpret_cast<KelMethod>(matrixMap));
  kelClassSetMethod(c, "SETATTR", reinterpret_cast<KelMethod>(kelMatrixSetAttr));
  kelClassSetMethod(c, "GETATTR", reinterpret_cast<KelMethod>(kelMatrixGetAttr));
  kelClassSetMethod(c, "GETDEFAULTATTR", reinterpret_cast<KelMethod>(kelMatrixGetDefaultAttr));
  KelSetFunction("kel_matrix_repaint", KelToCallback(kel_matrix_repaint));
  KelSetFunction("kel_matrix_map", KelToCallback(kel_matrix_map));
  KelSetFunction("kel_matrix_resize", KelToCallback(kel_matrix_resize));
  KelSetFunction("kel_matrix_getfocus", KelToCallback(kel_matrix_getfocus));
  KelSetFunction("kel_matrix_killfocus", KelToCallback(kel_matrix_killfocus));
  KelSetFunction("kel_matrix_scrollcb", KelToCallback(kel_matrix_scrollcb));
  KelSetFunction("kel_matrix_botao", KelToCallback(kel_matrix_botao));
  KelSetFunction("kel_matrix_move", KelToCallback(kel_matrix_move));
  KelSetFunction("kel_matrix_tecla", KelToCallback(kel_matrix_tecla));
  KelSetFunction("kel_matrix_textcb", KelToCallback(kel_matrix_textcb));
  KelSetFunction("kel_matrix_dropcb", KelToCallback(kel_matrix_dropcb));
  KelSetFunction("kel_matrix_drop_tecla", KelToCallback(kel_matrix_drop_tecla));
  KelSetFunction("kel_matrix_edit_killfocus", KelToCallback(kel_matrix_edit_killfocus));
  unsigned char pixels[15 * 15];
  for (int r = 0; r < 15; ++r)
  {
    for (int x = 0; x < 15; ++x)
    {
      const char p = kCursorRows[r][x];
      // Turns the picture into colour indexes: 0 is the background, made transparent below, 1
      // black and 2 white.
      pixels[r * 15 + x] = p == '#' ? 1 : (p == 'o' ? 2 : 0);
    }
  }
  KelElement* image = KelImage(15, 15, pixels);
  if (!image)
    return 0;
  KelSetAttribute(image, "0", "BGCOLOR");
  KelSetAttribute(image, "1", "0 0 0");
  KelSetAttribute(image, "2", "255 255 255");
  // The centre of the 15 by 15 picture, counted from 0.
  KelSetAttribute(image, "HOTSPOT", "7:7");
  return KelSetHandleName(kCursorName, image) ? 1 : 0;
}

int KelMatrixClose(void)
{
  KelElement* image = KelGetHandle(kCursorName);
  if (image)
  {
    // The name is released first, so it never leads to a destroyed image.
    KelSetHandleName(kCursorName, nullptr);
    KelDestroy(image);
  }
  return 0;
}

KelElement* KelMatrix(const char* action)
{
  // The action arrives in matrixCreate as args[0], where a null is accepted.
  return KelCreateWithArgs(kClassNameMatrix, const_cast<char*>(action), nullptr);
}

void KelSetAttributeCell(KelElement* e, const char* name, int lin, int col, const char* value)
{
  const char* n = kelMatrixCellName(name, lin, col);
  // The name is copied because setting an attribute of a matrix can build further cell names in
  // the same shared buffer.
  if (n)
    KelSetAttribute(e, std::string(n).c_str(), value);
}

void KelStoreAttributeCell(KelElement* e, const char* name, int lin, int col, const char* value)
{
  const char* n = kelMatrixCellName(name, lin, col);
  if (n)
    KelStoreAttribute(e, std::string(n).c_str(), value);
}

char* KelGetAttributeCell(KelElement* e, const char* name, int lin, int col)
{
  const char* n = kelMatrixCellName(name, lin, col);
  // The three reading calls copy the name for the same reason; without memory for it they return
  // null or 0.
  return n ? KelGetAttribute(e, std::string(n).c_str()) : nullptr;
}

int KelGetIntCell(KelElement* e, const char* name, int lin, int col)
{
  const char* n = kelMatrixCellName(name, lin, col);
  return n ? KelGetInt(e, std::string(n).c_str()) : 0;
}

float KelGetFloatCell(KelElement* e, const char* name, int lin, int col)
{
  const char* n = kelMatrixCellName(name, lin, col);
  return n ? KelGetFloat(e, std::string(n).c_str()) : 0.0f;
}

void KelStoreAttributeCellFormatted(KelElement* e, const char* name, int lin, int col, const char* format, ...)
{
  if (!e || !format)
    return;
  va_list ap;
  va_start(ap, format);
  va_list again;
  // The first vsnprintf, which only measures, uses up ap, so the second pass needs its own copy.
  va_copy(again, ap);
  const int n = std::vsnprintf(nullptr, 0, format, ap);
  va_end(ap);
  if (n >= 0)
  {
    try
    {
      // Formatted into a local first, so an argument that points into one of the shared buffers is
      // still intact while it is read. The extra byte is for the terminator.
      std::string text(static_cast<size_t>(n) + 1, '\0');
      std::vsnprintf(&text[0], text.size(), format, again);
      formatBuffer.assign(text.c_str());
      const char* cellName = kelMatrixCellName(name, lin, col);
      if (cellName)
        KelStoreAttribute(e, std::string(cellName).c_str(), formatBuffer.c_str());
    }
    catch (const std::bad_alloc&)
    {
    }
  }
  // Reached on failure as well: a negative length skips the block and a lack of memory is caught
  // inside it, leaving the attribute unset.
  va_end(again);
}
