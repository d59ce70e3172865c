// The matrix control's drawing: the corner, the titles, the cells with their colours, fonts and
// alignment, the grid, the drop-down marks, the focus rectangle and the empty area. Geometry is
// worked out with y growing downwards from the canvas's top row; every y handed to the 2D
// library is turned into its bottom-up form.
#include "kelmatrixint.h"

#include "KelMatrixActivation.h"

#include "gr.h"
#include "kelcore.h"
#include "kelctrl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// Shared by the far and near edges of titleFrame and by inactive texts in kelMatrixCellFgColour,
// so changing it alters both.
const int kGreyMatrixDraw = 0x666666;  // raised and sunken edges, inactive texts
const int kWhiteMatrixDraw = 0xFFFFFF;

typedef int (*ColourCallback)(KelElement*, int, int, unsigned*, unsigned*, unsigned*);
typedef int (*DropCheckCallback)(KelElement*, int, int);

// height1 is the canvas height less one, so the top row maps onto the highest canvas y. With a
// canvas 200 high, height1 is 199: row 0 becomes 199 and row 199 becomes 0. kel_matrix_repaint
// sets height1 before it draws.
int flip(KelMatrixData* d, int y)
{
  return d->height1 - y;
}

void line(KelMatrixData* d, int x1, int y1, int x2, int y2)
{
  grDrawLine(x1, flip(d, y1), x2, flip(d, y2));
}

// Both ends are included. A range that has shrunk to nothing, as the inside of a 2 x 2 title frame
// does, is dropped here. The y values change places because flipping turns the lower edge into the
// smaller number.
void box(KelMatrixData* d, int x1, int x2, int y1, int y2)
{
  if (x1 > x2 || y1 > y2)
    return;
  grFillBox(x1, x2, flip(d, y2), flip(d, y1));
}

// kelStrEqualNoCase answers 0 for equal texts, hence the comparisons with 0. An attribute that is
// not set counts as no.
bool yesOrOnMatrixDraw(const char* v)
{
  return v && (kelStrEqualNoCase(v, "YES") == 0 || kelStrEqualNoCase(v, "ON") == 0);
}

// A format with a single %d uses a and leaves b unread, which lets cellAttribute share this with
// the two-number form. The finished name has to fit in 63 characters.
const char* attribute(KelMatrixData* d, const char* format, int a, int b = 0)
{
  char name[64];
  std::snprintf(name, sizeof name, format, a, b);
  return kelGetInheritedAttribute(d->element, name);
}

// The first of a cell's, its line's and its column's form of an attribute that is set.
const char* cellAttribute(KelMatrixData* d, const char* prefix, int lin, int col)
{
  const std::string p(prefix);
  const char* v = attribute(d, (p + "%d:%d").c_str(), lin, col);
  if (!v)
    v = attribute(d, (p + "%d:*").c_str(), lin);
  if (!v)
    v = attribute(d, (p + "*:%d").c_str(), col);
  return v;
}

// A factor of 1.0 makes darkened return the colour as it was, so without a MARK_MODE, or with
// "NO", marked items look like the others. The comparison with "NO" is case-sensitive.
double markFactor(KelMatrixData* d)
{
  const char* mode = KelGetAttribute(d->element, "MARK_MODE");
  return !mode || !std::strcmp(mode, "NO") ? 1.0 : 0.8;
}

// Each channel is scaled by itself and cut down to a whole number: 0x66 is 102, and 102 * 0.8 =
// 81.6 gives 81, or 0x51.
int darkened(int colour, double factor)
{
  const int r = static_cast<int>(((colour >> 16) & 0xFF) * factor);
  const int g = static_cast<int>(((colour >> 8) & 0xFF) * factor);
  const int b = static_cast<int>((colour & 0xFF) * factor);
  return (r << 16) | (g << 8) | b;
}

// The colour a BGCOLOR_CB or FGCOLOR_CB gives, or -1.
int callbackColour(KelMatrixData* d, const char* name, int lin, int col)
{
  const char* cb = KelGetAttribute(d->element, name);
  KelCallback fn = cb ? KelGetFunction(cb) : nullptr;
  if (!fn)
    return -1;
  // The channels start at 0, so one the callback leaves unwritten counts as black. The masks below
  // keep each within 0 to 255, which keeps the packed colour from being negative and mistaken for
  // -1.
  unsigned r = 0, g = 0, b = 0;
  if (KelCallbackAs<ColourCallback>(fn)(d->element, lin, col, &r, &g, &b) == KEL_RESULT_IGNORE)
    return -1;
  return static_cast<int>(((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF));
}

int dialogColour(KelMatrixData* d)
{
  return kelCtlStringToColor(KelGetAttribute(KelGetDialog(d->element), "BGCOLOR"));
}

// lin and col are 1-based. A title passes 0 for one of them, which skips the check of that axis.
// The matrix's own ACTIVE is asked last and greys everything when it is NO or OFF.
bool inactiveMatrixDraw(KelMatrixData* d, int lin, int col)
{
  if (lin > 0 && lin <= d->lines.count && d->lines.inactive[lin - 1])
    return true;
  if (col > 0 && col <= d->columns.count && d->columns.inactive[col - 1])
    return true;
  const char* active = KelGetAttribute(d->element, "ACTIVE");
  return active && (kelStrEqualNoCase(active, "NO") == 0 || kelStrEqualNoCase(active, "OFF") == 0);
}

// A title frame of w x h at x, y, filled with the title colour of lin:col: the right edge and the
// bottom row in the far colour, the left and top edges in the near colour. A raised frame ends at
// its last row; a sunken one a row higher and leaves the last row alone. Nothing under 2 x 2.
void titleFrame(KelMatrixData* d, bool sunken, int x, int y, int w, int h, int lin, int col)
{
  if (w < 2 || h < 2)
    return;
  const int bottom = sunken ? y + h - 2 : y + h - 1;
  // kelMatrixTitleColour also selects the colour, so the box below is filled with it, and returns
  // the colour that was in use, which goes back at the end.
  const int previous = kelMatrixTitleColour(d, lin, col);
  box(d, x + 1, x + w - 2, y + 1, bottom - 1);
  grSetForeground(sunken ? kWhiteMatrixDraw : kGreyMatrixDraw);
  line(d, x + w - 1, y, x + w - 1, bottom);
  line(d, x, bottom, x + w - 1, bottom);
  grSetForeground(sunken ? kGreyMatrixDraw : kWhiteMatrixDraw);
  // The near edges stop one pixel short of the far ones, so the corner pixels where they meet keep
  // the far colour.
  line(d, x, y, x, bottom - 1);
  line(d, x, y, x + w - 2, y);
  grSetForeground(previous);
}

// The widest text line of a text in the canvas font.
int textWidth(const char* text)
{
  // Each piece between line breaks is measured on its own and the largest width wins. A null or
  // empty text gives 0.
  int widest = 0;
  const char* p = text;
  while (p && *p)
  {
    const char* end = std::strchr(p, '\n');
    const std::string part = end ? std::string(p, end) : std::string(p);
    int w = 0, h = 0;
    grGetTextSize(part.c_str(), &w, &h);
    widest = std::max(widest, w);
    p = end ? end + 1 : nullptr;
  }
  return widest;
}

// A mark needs a DROPCHECK_CB that answers KEL_RESULT_DEFAULT; without the callback, or with
// another answer, there is none. The application is asked again at each drawing of the cell.
bool dropMark(KelMatrixData* d, int lin, int col)
{
  const char* cb = KelGetAttribute(d->element, "DROPCHECK_CB");
  KelCallback fn = cb ? KelGetFunction(cb) : nullptr;
  return fn && KelCallbackAs<DropCheckCallback>(fn)(d->element, lin, col) == KEL_RESULT_DEFAULT;
}

void setMatrixFont(KelMatrixData* d)
{
  const char* font = KelGetAttribute(d->element, "FONT");
  if (font)
    grSetNativeFont(std::string(font).c_str());
}

} // namespace

// Sizes are added from the first visible item up to, not including, index. With a title of 40,
// first at 2 and items 2 and 3 of 30 and 50 pixels, item 4 starts at 120. An index before the
// first visible item gives the title size, so callers check visibility first.
int kelMatrixItemStart(KelMatrixData* d, int axis, int index)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  int p = a->titleSize;
  for (int i = a->first; i < index && i < a->count; ++i)
    p += a->sizes[i];
  return p;
}

// The last visible item may be cut by the edge of the view, and lastPart holds the pixels of it
// that show.
int kelMatrixDrawnSize(KelMatrixData* d, int axis, int index)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  return index == a->last ? a->lastPart : a->sizes[index];
}

int kelMatrixGridColour(KelMatrixData* d)
{
  return kelCtlStringToColor(KelGetAttribute(d->element, "FRAMECOLOR"));
}

int kelMatrixEmptyColour(KelMatrixData* d)
{
  return dialogColour(d);
}

// Selects the background of a title and returns the colour selected before, for the caller to
// restore. BGCOLOR_CB comes first, then the exact "BGCOLOR%d:%d" attribute, then the dialog's
// background. The "*" forms are not looked up for titles.
int kelMatrixTitleColour(KelMatrixData* d, int lin, int col)
{
  int colour = callbackColour(d, "BGCOLOR_CB", lin, col);
  if (colour < 0)
  {
    const char* v = attribute(d, "BGCOLOR%d:%d", lin, col);
    colour = v ? kelCtlStringToColor(v) : dialogColour(d);
  }
  const bool marked = (lin == 0 && col > 0 && col <= d->columns.count && d->columns.marks[col - 1]) ||
                      (col == 0 && lin > 0 && lin <= d->lines.count && d->lines.marks[lin - 1]);
  if (marked)
    colour = darkened(colour, markFactor(d));
  return grSetForeground(colour);
}

// Selects the colour and returns the former one, like kelMatrixTitleColour, but also tries the
// line and column forms and ends with the matrix's own BGCOLOR. A nonzero darken gives an unmarked
// cell the marked look.
int kelMatrixCellBgColour(KelMatrixData* d, int lin, int col, int kind, int darken)
{
  int colour = callbackColour(d, "BGCOLOR_CB", lin, col);
  if (colour < 0)
  {
    const char* v = cellAttribute(d, "BGCOLOR", lin, col);
    colour = kelCtlStringToColor(v ? v : KelGetAttribute(d->element, "BGCOLOR"));
  }
  if (darken || kind == KEL_MATRIX_MARKED)
    colour = darkened(colour, markFactor(d));
  return grSetForeground(colour);
}

int kelMatrixCellFgColour(KelMatrixData* d, int lin, int col, int kind, int darken)
{
  int colour;
  // Inactive comes before everything else: FGCOLOR_CB is not asked and the grey is not darkened,
  // even in a marked cell.
  if (inactiveMatrixDraw(d, lin, col))
    colour = kGreyMatrixDraw;
  else
  {
    colour = callbackColour(d, "FGCOLOR_CB", lin, col);
    if (colour < 0)
    {
      if (kind == KEL_MATRIX_TITLE)
      {
        const char* v = attribute(d, "FGCOLOR%d:%d", lin, col);
        colour = v ? kelCtlStringToColor(v) : 0x000000;
      }
      else
      {
        const char* v = cellAttribute(d, "FGCOLOR", lin, col);
        colour = kelCtlStringToColor(v ? v : KelGetAttribute(d->element, "FGCOLOR"));
      }
    }
    if (darken || kind == KEL_MATRIX_MARKED)
      colour = darkened(colour, markFactor(d));
  }
  return grSetForeground(colour);
}

// Fills the background and draws the text over it, one line of text at a time. x1 and x2 place the
// text, while rightLimit is where it is cut, so a column cut by the view keeps its alignment to
// the full width.
void kelMatrixDrawCellText(KelMatrixData* d, int x1, int x2, int y1, int y2, const char* text,
                           const char* alignment, int rightLimit, int kind, int lin, int col)
{
  KelMatrixActivation on(d);
  if (!on.ok())
    return;
  // The value -1 asks for the current colour, which goes back at the end when a cell was drawn.
  const int before = grSetForeground(-1);
  if (kind == KEL_MATRIX_TITLE)
  {
    kelMatrixTitleColour(d, lin, col);
    // The fill stays 2 pixels inside the title, so the edges drawn by titleFrame survive.
    box(d, x1 + 2, rightLimit - 2, y1 + 2, y2 - 2);
  }
  else
  {
    kelMatrixCellBgColour(d, lin, col, kind, 0);
    // kelMatrixDrawCells passes x2 as the cell's last pixel column. For a cell of 80 pixels at x
    // 100, x2 is 179 and the fill covers 100 to 178, leaving 179 for the grid line.
    box(d, x1, x2 - 1, y1, y2);
  }
  if (text && *text)
  {
    grSetClipArea(x1 + 4, rightLimit - 4, flip(d, y2), flip(d, y1));
    grSetClipMode(1);
    kelMatrixCellFgColour(d, lin, col, kind, 0);
    // Titles keep the font already in the canvas; a cell may have its own, which setMatrixFont
    // replaces after the drawing so that it does not reach the next cell.
    const char* font = kind == KEL_MATRIX_TITLE ? nullptr : cellAttribute(d, "FONT", lin, col);
    if (font)
      grSetNativeFont(std::string(font).c_str());
    int cw, ch;
    kelMatrixCharSize(d, &cw, &ch);
    const int total = kelMatrixTextHeight(d, text);
    // The middle is rounded up at a half: rows 20 to 39 give 29.5 and so 30.
    const int ym = static_cast<int>((y1 + y2) / 2.0 + 0.5);
    int x;
    // x is the point the text is anchored to: the middle, or 4 pixels inside an edge. A missing,
    // empty or unknown alignment falls to the last branch and goes to the right.
    if (alignment && !std::strcmp(alignment, "ACENTER"))
    {
      x = (x1 + x2) / 2;
      grSetTextAlignment(8);
    }
    else if (alignment && !std::strcmp(alignment, "ALEFT"))
    {
      x = x1 + 4;
      grSetTextAlignment(3);
    }
    else
    {
      x = x2 - 4;
      grSetTextAlignment(2);
    }
    grSetBackOpacity(1);
    // For several lines, y becomes the middle of the first one. With ch 16, total 35 and ym 50 it
    // is 50 + 8 - 17 = 41, and the second line follows at 41 + 16 + 3 = 60.
    int y = std::strchr(text, '\n') ? ym + ch / 2 - total / 2 : ym;
    const char* p = text;
    while (p)
    {
      const char* end = std::strchr(p, '\n');
      const std::string part = end ? std::string(p, end) : std::string(p);
      grDrawText(x, flip(d, y), part.c_str());
      y += ch + 3;
      p = end ? end + 1 : nullptr;
    }
    if (font)
      setMatrixFont(d);
    grSetClipMode(0);
  }
  if (kind != KEL_MATRIX_TITLE)
    grSetForeground(before);
  grFlush();
}

// The corner exists where both titles have a size and the matrix has at least one line or column.
void kelMatrixDrawCorner(KelMatrixData* d)
{
  if ((d->lines.count == 0 && d->columns.count == 0) || d->lines.titleSize == 0)
    return;
  const int w = d->columns.titleSize, h = d->lines.titleSize;
  if (w == 0)
    return;
  KelMatrixActivation on(d);
  if (!on.ok())
    return;
  titleFrame(d, false, 0, 0, w, h, 0, 0);
  // The text is fetched with 0-based indices, where -1 is a title, while the colours take 1-based
  // numbers, where 0 is a title.
  kelMatrixDrawCellText(d, 0, w, 0, h - 1, kelMatrixCellValue(d, -1, -1), "ACENTER", w, KEL_MATRIX_TITLE, 0, 0);
}

void kelMatrixDrawLineTitles(KelMatrixData* d, int from, int to)
{
  KelMatrixAxis* a = &d->lines;
  // The range is narrowed to the visible lines, so callers may pass a wider one. If nothing is
  // left, the canvas is not touched.
  from = std::max(from, a->first);
  to = std::min(to, a->last);
  const int w = d->columns.titleSize;
  if (from > to || w == 0 || a->count == 0)
    return;
  KelMatrixActivation on(d);
  if (!on.ok())
    return;
  const char* alignment = KelGetAttribute(d->element, "ALIGNMENT0");
  const std::string align = alignment ? alignment : "";
  int y = kelMatrixItemStart(d, KEL_MATRIX_LINES, from);
  for (int l = from; l <= to; ++l)
  {
    // A line cut by the bottom is drawn whole and cut by the canvas, as a scroll leaves it.
    const int dh = a->sizes[l];
    if (dh == 0)
      continue;
    titleFrame(d, a->marks[l] != 0, 0, y, w, dh, l + 1, 0);
    kelMatrixDrawCellText(d, 0, w, y, y + dh - 1, kelMatrixCellValue(d, l, -1), align.c_str(), w, KEL_MATRIX_TITLE,
                          l + 1, 0);
    // The grid line goes over the right edge of the frame, so it has to follow titleFrame.
    const int previous = grSetForeground(kelMatrixGridColour(d));
    line(d, w - 1, y, w - 1, y + dh - 1);
    grSetForeground(previous);
    y += dh;
  }
}

void kelMatrixDrawColumnTitles(KelMatrixData* d, int from, int to)
{
  KelMatrixAxis* a = &d->columns;
  from = std::max(from, a->first);
  to = std::min(to, a->last);
  const int h = d->lines.titleSize;
  if (from > to || h == 0 || a->count == 0)
    return;
  KelMatrixActivation on(d);
  if (!on.ok())
    return;
  int x = kelMatrixItemStart(d, KEL_MATRIX_COLUMNS, from);
  for (int c = from; c <= to; ++c)
  {
    if (a->sizes[c] == 0)
      continue;
    const int dw = kelMatrixDrawnSize(d, KEL_MATRIX_COLUMNS, c);
    const char* title = kelMatrixCellValue(d, -1, c);
    const std::string text = title ? title : "";
    // A title too wide for the column starts at the left so that its beginning shows. A drawn
    // width of 80 leaves 73 pixels for centred text.
    const char* alignment = textWidth(text.c_str()) <= dw - 7 ? "ACENTER" : "ALEFT";
    titleFrame(d, a->marks[c] != 0, x, 0, dw, h, 0, c + 1);
    kelMatrixDrawCellText(d, x, x + a->sizes[c], 0, h - 1, text.c_str(), alignment, x + dw, KEL_MATRIX_TITLE, 0,
                          c + 1);
    const int previous = grSetForeground(kelMatrixGridColour(d));
    line(d, x, h - 1, x + dw - 1, h - 1);
    grSetForeground(previous);
    x += dw;
  }
}

void kelMatrixDrawCells(KelMatrixData* d, int l1, int c1, int l2, int c2)
{
  KelMatrixAxis* L = &d->lines;
  KelMatrixAxis* C = &d->columns;
  if (L->count == 0 || C->count == 0)
    return;
  l1 = std::max(l1, L->first);
  l2 = std::min(l2, L->last);
  c1 = std::max(c1, C->first);
  c2 = std::min(c2, C->last);
  if (l1 > l2 || c1 > c2)
    return;
  KelMatrixActivation on(d);
  if (!on.ok())
    return;
  // The titles beside the range are redrawn with it. They come before the grid lines at x0 - 1 and
  // y0 - 1, which fall on the last pixels of the titles when the range starts at the first visible
  // item.
  kelMatrixDrawLineTitles(d, l1, l2);
  kelMatrixDrawColumnTitles(d, c1, c2);
  const int x0 = kelMatrixItemStart(d, KEL_MATRIX_COLUMNS, c1);
  const int right = kelMatrixItemStart(d, KEL_MATRIX_COLUMNS, c2) + kelMatrixDrawnSize(d, KEL_MATRIX_COLUMNS, c2);
  const int y0 = kelMatrixItemStart(d, KEL_MATRIX_LINES, l1);
  const int bottom = kelMatrixItemStart(d, KEL_MATRIX_LINES, l2) + kelMatrixDrawnSize(d, KEL_MATRIX_LINES, l2);
  const int before = grSetForeground(-1);
  // When the last column is in the range and ends before the canvas does, the strip to its right
  // is cleared over the full height. The test below does the same under the last line.
  if (c2 == C->count - 1 && right < d->width1)
  {
    grSetForeground(dialogColour(d));
    box(d, right, d->width1, 0, d->height1);
  }
  if (l2 == L->count - 1 && d->height1 >= bottom + 1)
  {
    grSetForeground(dialogColour(d));
    box(d, 0, d->width1, bottom + 1, d->height1);
  }
  const int grid = kelMatrixGridColour(d);
  grSetForeground(grid);
  line(d, x0 - 1, y0, x0 - 1, bottom - 1);
  int x = x0;
  for (int c = c1; c <= c2; ++c)
  {
    if (C->sizes[c] == 0)
      continue;
    const int dw = kelMatrixDrawnSize(d, KEL_MATRIX_COLUMNS, c);
    const int r = x + dw - 1;
    grSetForeground(grid);
    line(d, x, y0 - 1, r, y0 - 1);
    char name[32];
    // ALIGNMENT is numbered from 1 and read once per column; ALIGNMENT0 belongs to the line
    // titles.
    std::snprintf(name, sizeof name, "ALIGNMENT%d", c + 1);
    const char* a = KelGetAttribute(d->element, name);
    const std::string align = a ? a : "";
    int y = y0;
    for (int l = l1; l <= l2; ++l)
    {
      // A line cut by the bottom is drawn whole and cut by the canvas, as a scroll leaves it.
      const int dh = L->sizes[l];
      if (dh == 0)
        continue;
      // The editor covers the cell being edited, so its text and drop-down mark are left out; its
      // grid lines are still drawn. kelMatrixHideFocus sets editing to 0 for a moment to get past
      // this test.
      const bool edited = d->editing && l == L->focus && c == C->focus;
      if (!edited)
      {
        const char* text = kelMatrixCellValue(d, l, c);
        const std::string t = text ? text : "";
        const int kind = d->cells && d->cells[l][c].marked ? KEL_MATRIX_MARKED : KEL_MATRIX_CELL;
        kelMatrixDrawCellText(d, x, x + C->sizes[c] - 1, y, y + dh - 2, t.c_str(), align.c_str(), x + dw, kind, l + 1,
                              c + 1);
        // The mark lies inside the cell, so it is drawn after the background and the text.
        if (dropMark(d, l + 1, c + 1))
          kelMatrixDrawDropCheck(d, x + C->sizes[c] - 1, y, y + dh - 1);
      }
      grSetForeground(grid);
      line(d, x, y + dh - 1, r, y + dh - 1);
      y += dh;
    }
    grSetForeground(grid);
    line(d, r, y0, r, bottom - 1);
    x += dw;
  }
  grSetForeground(before);
  grFlush();
}

// which picks the titles: 0 both, 1 the columns', 2 the lines'. The corner and the visible cells
// are drawn for each of these values, and kelMatrixDrawCells draws the titles of its own range
// too.
void kelMatrixDrawAll(KelMatrixData* d, int which)
{
  KelMatrixActivation on(d);
  if (!on.ok())
    return;
  kelMatrixDrawCorner(d);
  if (d->columns.count > 0 && (which == 0 || which == 1) && d->lines.titleSize != 0)
    kelMatrixDrawColumnTitles(d, d->columns.first, d->columns.last);
  if (d->lines.count > 0 && (which == 0 || which == 2) && d->columns.titleSize != 0)
    kelMatrixDrawLineTitles(d, d->lines.first, d->lines.last);
  if (d->lines.count > 0 && d->columns.count > 0)
    kelMatrixDrawCells(d, d->lines.first, d->columns.first, d->lines.last, d->columns.last);
}

void kelMatrixDrawAxis(KelMatrixData* d, int axis)
{
  kelMatrixDrawAll(d, axis == KEL_MATRIX_COLUMNS ? 1 : 2);
}

// r, t and b are the cell's last pixel column, first row and last row. With r 179, t 20 and b 39
// the box covers x 159 to 177 and rows 22 to 37, and m is 37 - 7 = 30. The triangle then runs from
// x 164 to 172 at row 29, with its tip at 168 on row 33.
void kelMatrixDrawDropCheck(KelMatrixData* d, int r, int t, int b)
{
  KelMatrixActivation on(d);
  if (!on.ok())
    return;
  const int top = t + 2, bot = b - 2;
  const int previous = kelMatrixTitleColour(d, 0, 0);
  box(d, r - 20, r - 2, top, bot);
  grSetForeground(kelMatrixGridColour(d));
  grDrawRect(r - 20, r - 2, flip(d, bot), flip(d, top));
  const int m = bot - (bot - top) / 2;
  grBeginPolygon(0);
  grPolygonVertex(r - 15, flip(d, m - 1));
  grPolygonVertex(r - 7, flip(d, m - 1));
  grPolygonVertex(r - 11, flip(d, m + 3));
  grEndPolygon();
  grSetForeground(previous);
}

// Showing draws an outer and an inner rectangle in the text colour with one in the background
// colour between them. Hiding draws the outer and inner ones in the background colour, which makes
// them vanish. A cell outside the view or of size 0 is left alone.
void kelMatrixDrawFocus(KelMatrixData* d, int l, int c, int on)
{
  KelMatrixAxis* L = &d->lines;
  KelMatrixAxis* C = &d->columns;
  if (l < L->first || l > L->last || c < C->first || c > C->last || l >= L->count || c >= C->count)
    return;
  if (L->sizes[l] == 0 || C->sizes[c] == 0)
    return;
  KelMatrixActivation active(d);
  if (!active.ok())
    return;
  const int x = kelMatrixItemStart(d, KEL_MATRIX_COLUMNS, c);
  const int y = kelMatrixItemStart(d, KEL_MATRIX_LINES, l);
  const int w = C->sizes[c], h = L->sizes[l];
  // Hiding paints lines through the drop-down mark, so the mark is drawn again afterwards. This
  // happens with HIDEFOCUS set too.
  const bool drop = !on && dropMark(d, l + 1, c + 1);
  if (!yesOrOnMatrixDraw(KelGetAttribute(d->element, "HIDEFOCUS")))
  {
    const bool marked = d->cells && d->cells[l][c].marked;
    const int kind = marked ? KEL_MATRIX_MARKED : KEL_MATRIX_CELL;
    const int previous = on ? kelMatrixCellFgColour(d, l + 1, c + 1, kind, 0)
                            : kelMatrixCellBgColour(d, l + 1, c + 1, kind, 0);
    grDrawRect(x, x + w - 2, flip(d, y + h - 2), flip(d, y));
    grDrawRect(x + 2, x + w - 4, flip(d, y + h - 4), flip(d, y + 2));
    if (on)
    {
      // The result is dropped on purpose: previous already holds the colour from before the first
      // change.
      kelMatrixCellBgColour(d, l + 1, c + 1, kind, 0);
      grDrawRect(x + 1, x + w - 3, flip(d, y + h - 3), flip(d, y + 1));
    }
    grSetForeground(previous);
  }
  if (drop)
    kelMatrixDrawDropCheck(d, x + w - 1, y, y + h - 1);
  grFlush();
}

int kel_matrix_repaint(KelElement* e)
{
  KelMatrixData* d = kelMatrixData(e);
  if (!d || !d->canvas)
    return KEL_RESULT_DEFAULT;
  KelMatrixActivation on(d);
  if (!on.ok())
    return KEL_RESULT_DEFAULT;
  int width = 0, height = 0;
  grGetCanvasSize(&width, &height, nullptr, nullptr);
  // The space left for items is the canvas less the titles. These four values have to be fresh
  // before anything is drawn, since flip and the clearing of the empty area use them.
  d->columns.visible = width - d->columns.titleSize;
  d->lines.visible = height - d->lines.titleSize;
  d->width1 = width - 1;
  d->height1 = height - 1;
  // The first repaint puts the matrix's font into the canvas and removes the flag, so later
  // repaints skip this.
  if (kelTableGet(e->attributes, "_MATRIX_FIRST_TIME_"))
  {
    kelSetOwnAttribute(e, "_MATRIX_FIRST_TIME_", nullptr);
    setMatrixFont(d);
  }
  kelMatrixUpdateScrollTexts(d, KEL_MATRIX_LINES);
  kelMatrixUpdateScrollTexts(d, KEL_MATRIX_COLUMNS);
  kelMatrixDrawAll(d, 0);
  kelMatrixRestoreGuide(d);
  // An open editor takes the cell's colours again, as they may have changed since it was placed; a
  // null value clears the editor's own. Without an edition the focus rectangle, wiped by the
  // drawing above, comes back if the matrix has the keyboard focus.
  if (d->editing && d->editor)
  {
    const int l = d->lines.focus + 1, c = d->columns.focus + 1;
    for (const char* name : {"BGCOLOR", "FGCOLOR"})
    {
      const char* v = KelGetAttributeCell(e, name, l, c);
      const std::string colour = v ? v : "";
      KelStoreAttribute(d->editor, name, v ? colour.c_str() : nullptr);
    }
  }
  else if (d->hasFocus)
    kelMatrixDrawFocus(d, d->lines.focus, d->columns.focus, 1);
  return KEL_RESULT_DEFAULT;
}
