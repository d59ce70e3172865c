// The matrix control and the mouse: the cell under a point, clicks that move the focus and mark
// cells, whole lines or whole columns, Shift and Ctrl, marking by dragging (scrolling at the
// edges), "MARKED" as text, and resizing a column by its title's border.
#include "kelmatrixint.h"

#include "KelMatrixActivation.h"

#include "gr.h"
#include "gtk/kelgtkint.h"
#include "kelcore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// One mouse drags one matrix at a time: the marking under way and the column resize are kept
// once, for the matrix that began them. Another matrix never acts on them.
struct Marking
{
  // Null until the first press or mark. It is compared with the matrix at hand before the other
  // fields are used, and kelMatrixForgetMouse clears it so that it does not outlive that matrix.
  KelMatrixData* owner = nullptr;
  // Set by a left press on a cell or title and cleared at the release. Mouse moves extend the
  // marks only while it is set.
  int dragging = 0;
  int endLine = 0;       // the other corner of the marked range, the focus being the first
  int endColumn = 0;
  int lines = 0;         // the current press marks whole lines
  int columns = 0;       // ... whole columns
  int previousLines = 0; // the two flags at the last release
  int previousColumns = 0;
  int count = 0;         // cells marked less cells unmarked since the marks were cleared
};
Marking marking;

struct Resize
{
  // Set from the press on a border until the release. While it is set, moves of the mouse over
  // this matrix shift the guide line instead of choosing a cursor.
  KelMatrixData* owner = nullptr;
  int column = 0; // -1: the title column
  // x where the column being resized starts. The new width and the smallest guide position are
  // both measured from it.
  int left = 0;
  int guide = -1; // x of the guide line drawn, -1 when none
};
Resize resizing;

const int kGuideGrey = 0x666666;

// The order matters: markModeMatrixMark returns the index in its table of names plus one, so "LIN"
// at index 1 gives MODE_LIN, 2.
enum
{
  MODE_NONE = 0,
  MODE_CELL = 1,
  MODE_LIN = 2,
  MODE_COL = 3,
  MODE_LINCOL = 4
};

// The comparison is exact, capitals included. A missing or unknown value gives MODE_NONE, with
// which clicks still move the focus but mark nothing.
int markModeMatrixMark(KelMatrixData* d)
{
  const char* v = KelGetAttribute(d->element, "MARK_MODE");
  if (!v)
    return MODE_NONE;
  const char* const names[] = {"CELL", "LIN", "COL", "LINCOL"};
  for (int i = 0; i < 4; ++i)
    if (!std::strcmp(v, names[i]))
      return i + 1;
  return MODE_NONE;
}

bool multiple(KelMatrixData* d)
{
  const char* v = KelGetAttribute(d->element, "MULTIPLE");
  return v && kelStrEqualNoCase(v, "NO") != 0 && kelStrEqualNoCase(v, "OFF") != 0;
}

bool continuous(KelMatrixData* d)
{
  const char* v = KelGetAttribute(d->element, "AREA");
  return v && !std::strcmp(v, "CONTINUOUS");
}

// Resizing has to be asked for: without the attribute it is off, and any value other than exactly
// "NO" turns it on.
bool resizeAllowed(KelMatrixData* d)
{
  const char* v = KelGetAttribute(d->element, "RESIZEMATRIX");
  return v && std::strcmp(v, "NO") != 0;
}

bool owned(KelMatrixData* d)
{
  return marking.owner == d;
}

// A press on another matrix than the one marked last starts afresh: its range is the focus.
void take(KelMatrixData* d)
{
  if (owned(d))
    return;
  // The reset also sets the count and the previous flags to zero, so a first Shift press on the
  // new owner has no old range to unmark.
  marking = Marking();
  marking.owner = d;
  marking.endLine = d->lines.focus;
  marking.endColumn = d->columns.focus;
}

// The corners may come in any order. A range dragged upwards or to the left has its end before the
// focus, and it is sorted here.
void drawCells(KelMatrixData* d, int l1, int c1, int l2, int c2)
{
  if (kelMatrixCanDraw(d))
    kelMatrixDrawCells(d, std::min(l1, l2), std::min(c1, c2), std::max(l1, l2), std::max(c1, c2));
}

// Changes one mark and keeps marking.count in step. The indexes are not checked here, so callers
// must pass an existing cell.
void setCellMark(KelMatrixData* d, int l, int c, int on)
{
  KelMatrixCell* cell = &d->cells[l][c];
  // A cell already in the wanted state must not be counted again, or overlapping ranges would make
  // the count drift from the cells really marked.
  if ((cell->marked != 0) == (on != 0))
    return;
  cell->marked = on ? 1 : 0;
  marking.count += on ? 1 : -1;
}

// Marks (on) or unmarks a whole line or column: its cells, its counter, its title when the
// counter starts or stops, and its visible cells.
void markItem(KelMatrixData* d, int axis, int index, int on)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  if (index < 0 || index >= a->count)
    return;
  const bool lines = axis == KEL_MATRIX_LINES;
  const int across = lines ? d->columns.count : d->lines.count;
  for (int i = 0; i < across; ++i)
    setCellMark(d, lines ? index : i, lines ? i : index, on);
  const int before = a->marks[index];
  // The counter stays within 0 to 100, which fits a signed char. Marking the same line again
  // raises it, and one unmarking takes off one.
  a->marks[index] = static_cast<signed char>(on ? std::min(before + 1, 100) : std::max(before - 1, 0));
  if (!kelMatrixCanDraw(d))
    return;
  // The title looks at whether the counter is zero, so going from 1 to 2 needs no redraw while 0
  // to 1 or 1 to 0 does.
  if ((before == 0) != (a->marks[index] == 0))
  {
    if (lines)
      kelMatrixDrawLineTitles(d, index, index);
    else
      kelMatrixDrawColumnTitles(d, index, index);
  }
  if (lines)
    drawCells(d, index, d->columns.first, index, d->columns.last);
  else
    drawCells(d, d->lines.first, index, d->lines.last, index);
}

// Both ends are included and may come in either order. Indexes outside the axis are skipped by
// markItem.
void markRange(KelMatrixData* d, int axis, int from, int to, int on)
{
  for (int i = std::min(from, to); i <= std::max(from, to); ++i)
    markItem(d, axis, i, on);
}

// Only the marks change here, nothing is drawn. Extending with Shift redraws the whole matrix
// afterwards, and dragging draws just the strip it changed.
void markRectangle(KelMatrixData* d, int l1, int c1, int l2, int c2, int on)
{
  l1 = std::max(0, l1);
  c1 = std::max(0, c1);
  l2 = std::min(l2, d->lines.count - 1);
  c2 = std::min(c2, d->columns.count - 1);
  for (int l = std::min(l1, l2); l <= std::max(l1, l2); ++l)
    for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c)
      setCellMark(d, l, c, on);
}

int clampIndex(int i, int count)
{
  // With 5 items, 7 becomes 4 and -2 becomes 0. With no items the result is 0, which is then not a
  // valid index.
  return std::max(0, std::min(i, count - 1));
}

// The 1-based number of a cell index for the mouse callbacks: 0 the title, -1 beyond.
int numberMatrixMark(int index)
{
  // These are the values kelMatrixCellAt gives: index 4 becomes 5, -1 becomes 0 and -2 becomes -1.
  return index >= 0 ? index + 1 : (index == -1 ? 0 : -1);
}

// The column edge (within 2 pixels) under a point of the title line: the column (-1 for the
// title column) and its left edge; -2 when there is none or resizing is not allowed.
int borderAt(KelMatrixData* d, int x, int y, int* left)
{
  if (!resizeAllowed(d) || d->lines.titleSize == 0 || y >= d->lines.titleSize)
    return -2;
  // The title column's edge is tried first, so it wins when a very narrow first visible column has
  // its own edge within the same 2 pixels.
  if (std::abs(x - d->columns.titleSize) <= 2)
  {
    *left = 0;
    return -1;
  }
  // Edges are summed from the end of the title column. With a title of 40 and columns of 60 and 80
  // they lie at 100 and 180, so x = 101 finds the first column, with its left edge at 40.
  int edge = d->columns.titleSize;
  for (int c = d->columns.first; c <= d->columns.last && c < d->columns.count; ++c)
  {
    const int start = edge;
    edge += d->columns.sizes[c];
    if (std::abs(x - edge) <= 2)
    {
      *left = start;
      return c;
    }
  }
  return -2;
}

// Draws the guide from the bottom of the canvas up to the title line. The canvas counts y from the
// bottom, hence the subtraction from height1.
void drawGuide(KelMatrixData* d, int x)
{
  KelMatrixActivation on(d);
  if (!on.ok())
    return;
  // Exclusive-or: the same line drawn again erases it.
  const int mode = grSetWriteMode(1);
  const int colour = grSetForeground(kGuideGrey);
  grDrawLine(x, d->height1 - d->lines.titleSize, x, 0);
  // The colour and the write mode are put back as they were. Left in exclusive-or, later drawing
  // would mix with the picture instead of replacing it.
  grSetForeground(colour);
  grSetWriteMode(mode);
  grFlush();
}

void moveGuide(KelMatrixData* d, int x)
{
  int cw, ch;
  kelMatrixCharSize(d, &cw, &ch);
  // The guide stops where endResize stops the width: one character plus 8 pixels. With left 40 and
  // a character width of 7 it does not go below x = 55. An unchanged x is skipped because drawing
  // the line twice would erase it.
  if (x < resizing.left + 8 + cw || x == resizing.guide)
    return;
  // The old line must be erased at its old x before the new one is recorded, or it would stay on
  // the picture.
  if (resizing.guide >= 0)
    drawGuide(d, resizing.guide);
  drawGuide(d, x);
  resizing.guide = x;
}

void endResize(KelMatrixData* d, int x)
{
  if (resizing.guide >= 0)
    drawGuide(d, resizing.guide);
  int cw, ch;
  kelMatrixCharSize(d, &cw, &ch);
  const int column = resizing.column;
  // The column ends under the mouse but keeps room for one character. With left 40 and a character
  // width of 7, a release at x = 120 gives 80, while one at x = 30 gives 7 + 8 = 15.
  const int width = std::max(x - resizing.left - 8, cw) + 8;
  // The state is cleared before the size is set, with the column and width already copied out. A
  // repaint caused by the new size then finds no guide to restore.
  resizing = Resize();
  kelMatrixSetItemSize(d, KEL_MATRIX_COLUMNS, column, width);
}

// Leaving the focus cell: an edition must end and LEAVEITEM_CB must not refuse.
bool mayLeaveMatrixMark(KelMatrixData* d)
{
  // The edition is ended first. If that is refused, LEAVEITEM_CB is not called at all, and if only
  // the callback refuses, the edition is already over.
  if (d->editing && kelMatrixSetEditMode(d, 0) == KEL_RESULT_IGNORE)
    return false;
  return !(d->hasFocus && kelMatrixItemCallback(d, "LEAVEITEM_CB", d->lines.focus, d->columns.focus) == KEL_RESULT_IGNORE);
}

// Handles a Shift press: the range from the focus to the old end is unmarked and the one from the
// focus to the new end is marked. The focus itself stays, as the fixed corner for the next Shift
// press.
void extend(KelMatrixData* d, int l, int c)
{
  const int fl = d->lines.focus, fc = d->columns.focus;
  // The number of lines or columns may have become smaller since the end was stored.
  marking.endLine = clampIndex(marking.endLine, d->lines.count);
  marking.endColumn = clampIndex(marking.endColumn, d->columns.count);
  if (marking.count != 0)
  {
    // The old range is undone in the way it was made, so the flags of the last release are used
    // here and those of the current press below.
    if (marking.previousLines)
      markRange(d, KEL_MATRIX_LINES, fl, marking.endLine, 0);
    else if (marking.previousColumns)
      markRange(d, KEL_MATRIX_COLUMNS, fc, marking.endColumn, 0);
    else
      markRectangle(d, fl, fc, marking.endLine, marking.endColumn, 0);
  }
  if (marking.lines)
  {
    markRange(d, KEL_MATRIX_LINES, fl, l, 1);
    marking.endLine = l;
  }
  else if (marking.columns)
  {
    markRange(d, KEL_MATRIX_COLUMNS, fc, c, 1);
    marking.endColumn = c;
  }
  else
  {
    markRectangle(d, fl, fc, l, c, 1);
    marking.endLine = l;
    marking.endColumn = c;
  }
  // markRectangle does not draw, and the old and new ranges may lie far apart, so the whole
  // picture is drawn again and the focus put back over it.
  if (kelMatrixCanDraw(d))
  {
    kelMatrixDrawAll(d, 0);
    kelMatrixDrawFocus(d, fl, fc, 1);
  }
}

// Moves the focus to a cell for a press without Shift. A double press edits the cell and leaves
// the marks alone; a single one clears the marks unless Ctrl is held, then marks according to the
// mode.
void click(KelMatrixData* d, int l, int c, bool ctrl, bool twice, int mode)
{
  if (twice)
  {
    if (l != d->lines.focus || c != d->columns.focus)
    {
      if (!mayLeaveMatrixMark(d))
        return;
      d->lines.focus = l;
      d->columns.focus = c;
      kelMatrixItemCallback(d, "ENTERITEM_CB", l, c);
    }
    kelMatrixSetEditMode(d, 1);
    if (d->editing && d->editor == d->listEditor)
      KelSetAttribute(d->listEditor, "SHOWDROPDOWN", "YES");
    return;
  }
  // Permission is asked before anything changes, so a refusal leaves the focus and the marks as
  // they were.
  if (!mayLeaveMatrixMark(d))
    return;
  // The focus is hidden while the fields still name the old cell, and shown again only once the
  // new cell is set and its callback has run.
  kelMatrixHideFocus(d);
  if (!ctrl)
    kelMatrixClearMarks(d);
  const int oldLine = d->lines.focus, oldColumn = d->columns.focus;
  d->lines.focus = l;
  d->columns.focus = c;
  // With Ctrl the old focus cell is drawn again as well. Without it the marks have just been
  // cleared, so the toggle in kelMatrixMarkCell always marks the new cell.
  if (mode != MODE_NONE)
    kelMatrixMarkCell(d, ctrl ? 1 : 0, l, c, oldLine, oldColumn);
  kelMatrixItemCallback(d, "ENTERITEM_CB", l, c);
  kelMatrixShowFocus(d);
}

void leftPress(KelMatrixData* d, int x, int y, bool shift, bool ctrl, bool twice)
{
  kelMatrixResetKeyCounters();
  int left = 0;
  const int border = borderAt(d, x, y, &left);
  // A press on a column border only starts a resize: focus, marks and the marking state stay
  // untouched.
  if (border != -2)
  {
    resizing = Resize();
    resizing.owner = d;
    resizing.column = border;
    resizing.left = left;
    return;
  }
  int l = 0, c = 0;
  // Presses beyond the cells on either axis and on the corner where the two titles meet are
  // ignored.
  if (!kelMatrixCellAt(d, x, y, &l, &c) || l == -2 || c == -2 || (l == -1 && c == -1))
    return;
  take(d);
  int m = markModeMatrixMark(d);
  const bool many = multiple(d);
  marking.lines = marking.columns = 0;
  // A press on a column title puts the focus on the first visible line of that column. A double
  // press there does not start an edition, and line titles below work the same way.
  if (l == -1)
  {
    l = d->lines.first;
    twice = false;
    marking.columns = (m == MODE_CELL && many) || m == MODE_COL || m == MODE_LINCOL;
  }
  if (c == -1)
  {
    c = d->columns.first;
    twice = false;
    marking.lines = (m == MODE_CELL && many) || m == MODE_LIN || m == MODE_LINCOL;
  }
  // Shift can continue a whole-line or whole-column marking only if the last press was of the same
  // kind. In mode CELL, Shift on a line title after a click on a cell extends a plain rectangle
  // instead.
  if (shift)
  {
    marking.lines = marking.lines && marking.previousLines;
    marking.columns = marking.columns && marking.previousColumns;
  }
  // In the whole-item modes a press that marks no whole item marks nothing: with "LIN", a click
  // inside the cells moves the focus and clears the marks.
  if ((m == MODE_LIN && !marking.lines) || (m == MODE_COL && !marking.columns) ||
      (m == MODE_LINCOL && !marking.lines && !marking.columns))
    m = MODE_NONE;
  if (m == MODE_LINCOL)
  {
    // Lines and columns are not marked together in this mode. Changing from one kind (2, lines) to
    // the other (3, columns) drops Shift and Ctrl, so click clears the old marks first.
    if ((marking.columns && d->lastMarkKind == 2) || (marking.lines && d->lastMarkKind == 3))
      shift = ctrl = false;
    d->lastMarkKind = marking.columns ? 3 : 2;
  }
  if (!many || m == MODE_NONE)
    shift = ctrl = false;
  // A continuous area is one range, so Ctrl may not add separate cells to it. Shift still extends
  // it.
  if (continuous(d))
    ctrl = false;
  marking.dragging = 1;
  if (shift)
    extend(d, l, c);
  else
    click(d, l, c, ctrl, twice, m);
}

int sign(int v)
{
  return (v > 0) - (v < 0);
}

// The new end lies between the focus and the old end: the range shrinks.
bool shrinks(int focus, int oldEnd, int newEnd)
{
  // With the focus at 3 and the old end at 7, a new end at 6 shrinks the range (3 is less than 4)
  // and one at 8 does not. The product is negative when the ends lie on opposite sides of the
  // focus.
  return (newEnd - focus) * (oldEnd - focus) >= 0 && std::abs(newEnd - focus) < std::abs(oldEnd - focus);
}

// One drag step of a marking of whole lines (columns): the end moves to n, unmarking the old
// end when the range shrinks, else marking the new one.
void stepWhole(KelMatrixData* d, int axis, int focus, int* end, int n)
{
  // n must be at most one item from the end, as the loop in dragMatrixMark ensures. Items skipped
  // by a larger jump would keep their old marks.
  if (n != *end)
  {
    if (shrinks(focus, *end, n))
      markItem(d, axis, *end, 0);
    else
      markItem(d, axis, n, 1);
  }
  *end = n;
}

// Follows the mouse with the end of the range while the focus stays as the other corner. A pointer
// on a title or beyond the cells scrolls one step per mouse move and takes the item now at that
// edge as the target.
void dragMatrixMark(KelMatrixData* d, int x, int y)
{
  const int m = markModeMatrixMark(d);
  int l = 0, c = 0;
  if (m == MODE_NONE || !kelMatrixCellAt(d, x, y, &l, &c))
    return;
  const int fl = d->lines.focus, fc = d->columns.focus;
  if (l == fl && c == fc)
    return;
  const bool lineMarked = fl < d->lines.count && d->lines.marks[fl];
  const bool columnMarked = fc < d->columns.count && d->columns.marks[fc];
  // In the whole-item modes dragging goes on only while the pointer stays in the titles of the
  // marked kind and the focus line or column is itself marked.
  if ((m == MODE_LIN && !(c == -1 && lineMarked)) || (m == MODE_COL && !(l == -1 && columnMarked)) ||
      (m == MODE_LINCOL && !((l == -1 && columnMarked) || (c == -1 && lineMarked))))
    return;
  marking.endLine = clampIndex(marking.endLine, d->lines.count);
  marking.endColumn = clampIndex(marking.endColumn, d->columns.count);
  int tl = l, tc = c;
  // The scrolls use mode 0, which moves the view and leaves the focus, the fixed corner, in place.
  // A whole-line marking does not scroll sideways, since its range covers all columns anyway.
  if (c == -2 && !marking.lines)
  {
    kelMatrixScroll(d, KEL_MATRIX_STEP_FORWARD, 0, 0.0, KEL_MATRIX_COLUMNS);
    tc = d->columns.last;
  }
  else if (c == -1 && !marking.lines)
  {
    kelMatrixScroll(d, KEL_MATRIX_STEP_BACK, 0, 0.0, KEL_MATRIX_COLUMNS);
    tc = d->columns.first;
  }
  if (l == -2 && !marking.columns)
  {
    kelMatrixScroll(d, KEL_MATRIX_STEP_FORWARD, 0, 0.0, KEL_MATRIX_LINES);
    tl = d->lines.last;
  }
  else if (l == -1 && !marking.columns)
  {
    kelMatrixScroll(d, KEL_MATRIX_STEP_BACK, 0, 0.0, KEL_MATRIX_LINES);
    tl = d->lines.first;
  }
  // A whole-line marking ends on the last column, a whole-column marking on the last line.
  if (marking.lines || tc < 0)
    tc = marking.lines ? d->columns.count - 1 : marking.endColumn;
  if (marking.columns || tl < 0)
    tl = marking.columns ? d->lines.count - 1 : marking.endLine;
  // The end walks one item at a time so that a fast mouse skips nothing. From (2,2) to (5,4) it
  // passes (3,3) and (4,4).
  while (marking.endLine != tl || marking.endColumn != tc)
  {
    const int nl = marking.endLine + sign(tl - marking.endLine);
    const int nc = marking.endColumn + sign(tc - marking.endColumn);
    if (marking.columns)
    {
      stepWhole(d, KEL_MATRIX_COLUMNS, fc, &marking.endColumn, nc);
      // The line end is set to the target computed above. The column step does not move it, so
      // without this the loop would not finish.
      marking.endLine = d->lines.count - 1;
      continue;
    }
    if (marking.lines)
    {
      stepWhole(d, KEL_MATRIX_LINES, fl, &marking.endLine, nl);
      marking.endColumn = d->columns.count - 1;
      continue;
    }
    if (nl != marking.endLine)
    {
      // When the range shrinks, the strip is the old end line and gets unmarked; otherwise it is
      // the new end line and gets marked. The last argument, strip == nl, tells the two apart.
      const int strip = shrinks(fl, marking.endLine, nl) ? marking.endLine : nl;
      markRectangle(d, strip, fc, strip, marking.endColumn, strip == nl);
      drawCells(d, strip, fc, strip, marking.endColumn);
      marking.endLine = nl;
    }
    if (nc != marking.endColumn)
    {
      const int strip = shrinks(fc, marking.endColumn, nc) ? marking.endColumn : nc;
      markRectangle(d, fl, strip, marking.endLine, strip, strip == nc);
      drawCells(d, fl, strip, marking.endLine, strip);
      marking.endColumn = nc;
    }
  }
  kelMatrixShowFocus(d);
}

void setCursor(KelMatrixData* d, int x, int y)
{
  int left = 0;
  if (borderAt(d, x, y, &left) != -2)
  {
    kelgtkSetCursor(d->element, "CURSOR", "RESIZE_W");
    return;
  }
  // Away from a border the cursor kept in this attribute is set again. If there is none, the
  // cursor stays as it is.
  const char* cursor = KelGetAttribute(d->element, "Kel_matrix_cursor");
  if (cursor)
  {
    const std::string copy(cursor);
    KelStoreAttribute(d->element, "CURSOR", copy.c_str());
  }
}

// "MARKED" set with a letter: one character per line (column); the missing ones count as
// unmarked.
void setItemMarks(KelMatrixData* d, int axis, const char* text)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  const bool lines = axis == KEL_MATRIX_LINES;
  const int across = lines ? d->columns.count : d->lines.count;
  size_t length = std::strlen(text);
  for (int i = 0; i < a->count; ++i)
  {
    const bool on = static_cast<size_t>(i) < length && text[i] == '1';
    const bool was = a->marks[i] != 0;
    // Marks are written directly, without setCellMark, so marking.count is not kept here.
    // kelMatrixSetMarked counts the cells again afterwards and also draws them.
    for (int j = 0; j < across; ++j)
      d->cells[lines ? i : j][lines ? j : i].marked = on ? 1 : 0;
    a->marks[i] = on ? 1 : 0;
    if ((on || was) && kelMatrixCanDraw(d))
    {
      if (lines)
        kelMatrixDrawLineTitles(d, i, i);
      else
        kelMatrixDrawColumnTitles(d, i, i);
    }
  }
}

// Resets the whole-item counters and redraws only the titles that showed a mark. The cells are
// left to the callers, which clear or overwrite them.
void clearItemCounters(KelMatrixData* d)
{
  for (int axis : {KEL_MATRIX_LINES, KEL_MATRIX_COLUMNS})
  {
    KelMatrixAxis* a = kelMatrixAxis(d, axis);
    for (int i = 0; i < a->count; ++i)
    {
      if (!a->marks[i])
        continue;
      a->marks[i] = 0;
      if (kelMatrixCanDraw(d))
      {
        if (axis == KEL_MATRIX_LINES)
          kelMatrixDrawLineTitles(d, i, i);
        else
          kelMatrixDrawColumnTitles(d, i, i);
      }
    }
  }
}

// Holds the text returned by kelMatrixGetMarked. It is shared by all matrices, so a returned
// pointer is good only until the next call that gives a text.
std::string markedAnswer;

} // namespace

// Finds the line and column under a point, each on its own axis: -1 means the title and -2 beyond
// the last visible item. It fails only when both are beyond, and then leaves the results
// untouched.
int kelMatrixCellAt(KelMatrixData* d, int x, int y, int* line, int* column)
{
  int found[2];
  const int where[2] = {y, x};
  for (int k = 0; k < 2; ++k)
  {
    KelMatrixAxis* a = kelMatrixAxis(d, k == 0 ? KEL_MATRIX_LINES : KEL_MATRIX_COLUMNS);
    found[k] = -2;
    if (where[k] < a->titleSize)
    {
      found[k] = -1;
      continue;
    }
    int p = a->titleSize;
    for (int i = a->first; i <= a->last && i < a->count; ++i)
    {
      // The last visible item may be cut, so only its visible part counts. With a title of 20 and
      // items of 30, position 50 still belongs to the first item and 51 to the second.
      p += i == a->last ? a->lastPart : a->sizes[i];
      if (p >= where[k])
      {
        found[k] = i;
        break;
      }
    }
  }
  if (found[0] == -2 && found[1] == -2)
    return 0;
  *line = found[0];
  *column = found[1];
  return 1;
}

// Marks the whole line or column chosen by the current press, or else toggles the single cell. It
// then stores the end of the range from which dragging and Shift continue.
void kelMatrixMarkCell(KelMatrixData* d, int redrawOld, int line, int column, int oldLine, int oldColumn)
{
  if (marking.owner != d)
    take(d);
  if (marking.lines)
  {
    markItem(d, KEL_MATRIX_LINES, line, 1);
    // A whole-line range ends on the last column, the same end that dragging aims at, so the first
    // drag step finds that axis already in place.
    column = d->columns.count - 1;
  }
  else if (marking.columns)
  {
    markItem(d, KEL_MATRIX_COLUMNS, column, 1);
    line = d->lines.count - 1;
  }
  else if (line >= 0 && column >= 0 && line < d->lines.count && column < d->columns.count)
    setCellMark(d, line, column, !d->cells[line][column].marked);
  if (redrawOld && oldLine >= 0 && oldColumn >= 0)
    drawCells(d, oldLine, oldColumn, oldLine, oldColumn);
  if (line >= 0 && column >= 0)
    drawCells(d, line, column, line, column);
  marking.endLine = line;
  marking.endColumn = column;
}

void kelMatrixClearMarks(KelMatrixData* d)
{
  int l1 = d->lines.count, c1 = d->columns.count, l2 = -1, c2 = -1;
  for (int l = 0; l < d->lines.count; ++l)
  {
    for (int c = 0; c < d->columns.count; ++c)
    {
      if (!d->cells[l][c].marked)
        continue;
      d->cells[l][c].marked = 0;
      l1 = std::min(l1, l);
      l2 = std::max(l2, l);
      c1 = std::min(c1, c);
      c2 = std::max(c2, c);
    }
  }
  clearItemCounters(d);
  // The count belongs to the owner of the marking state, so clearing another matrix must not touch
  // it.
  if (owned(d))
    marking.count = 0;
  if (l2 >= 0)
    drawCells(d, l1, c1, l2, c2);
}

void kelMatrixSetMarked(KelMatrixData* d, const char* value)
{
  if (!value)
  {
    kelMatrixClearMarks(d);
    return;
  }
  // Ownership is taken first because the count computed below is stored in the shared state and
  // must belong to this matrix.
  take(d);
  if (value[0] == 'C' || value[0] == 'c')
    setItemMarks(d, KEL_MATRIX_COLUMNS, value + 1);
  else if (value[0] == 'L' || value[0] == 'l')
    setItemMarks(d, KEL_MATRIX_LINES, value + 1);
  else
  {
    // Without a letter the text runs line by line. On 2 lines of 3 columns "010001" marks the
    // second cell of the first line and the last of the second. Missing characters unmark, extra
    // ones are ignored.
    const size_t length = std::strlen(value);
    size_t i = 0;
    for (int l = 0; l < d->lines.count; ++l)
      for (int c = 0; c < d->columns.count; ++c, ++i)
        d->cells[l][c].marked = i < length && value[i] == '1';
    clearItemCounters(d);
  }
  // The cells were written directly above, so the count is taken afresh. A later Shift press
  // relies on it to know whether there is an old range to unmark.
  marking.count = 0;
  for (int l = 0; l < d->lines.count; ++l)
    for (int c = 0; c < d->columns.count; ++c)
      marking.count += d->cells[l][c].marked;
  if (kelMatrixCanDraw(d) && d->lines.count > 0 && d->columns.count > 0)
  {
    kelMatrixDrawCells(d, d->lines.first, d->columns.first, d->lines.last, d->columns.last);
    kelMatrixShowFocus(d);
  }
}

char* kelMatrixGetMarked(KelMatrixData* d)
{
  int mode = markModeMatrixMark(d);
  // In this mode the last kind of press decides between the line and the column form. Before any
  // such press there is no answer.
  if (mode == MODE_LINCOL)
    mode = d->lastMarkKind == 2 ? MODE_LIN : (d->lastMarkKind == 3 ? MODE_COL : MODE_NONE);
  // The line form reads the first cell of each line and the column form the first cell of each
  // column, so both axes must have at least one item.
  if (mode == MODE_NONE || d->lines.count == 0 || d->columns.count == 0)
    return nullptr;
  std::string text;
  if (mode == MODE_CELL)
  {
    for (int l = 0; l < d->lines.count; ++l)
      for (int c = 0; c < d->columns.count; ++c)
        text += d->cells[l][c].marked ? '1' : '0';
  }
  else if (mode == MODE_LIN)
  {
    text = "L";
    for (int l = 0; l < d->lines.count; ++l)
      text += d->cells[l][0].marked ? '1' : '0';
  }
  else
  {
    text = "C";
    for (int c = 0; c < d->columns.count; ++c)
      text += d->cells[0][c].marked ? '1' : '0';
  }
  // A matrix without marks answers null rather than a text of zeros.
  if (text.find('1') == std::string::npos)
    return nullptr;
  markedAnswer = text;
  return &markedAnswer[0];
}

// Drops the marking and resize states if they belong to this matrix. Otherwise they would go on
// pointing at it after it is gone.
void kelMatrixForgetMouse(KelMatrixData* d)
{
  if (marking.owner == d)
    marking = Marking();
  if (resizing.owner == d)
    resizing = Resize();
}

// For use after the picture under the guide has been painted afresh. As the line is drawn in
// exclusive-or, calling this with the guide still visible would erase it.
void kelMatrixRestoreGuide(KelMatrixData* d)
{
  if (resizing.owner == d && resizing.guide >= 0)
    drawGuide(d, resizing.guide);
}

int kel_matrix_botao(KelElement* e, int button, int pressed, int x, int y, char* status)
{
  KelMatrixData* d = kelMatrixData(e);
  if (!d || !d->canvas)
    return KEL_RESULT_DEFAULT;
  // The length is checked before each position is read, so a short or null status simply counts as
  // no Shift, no Ctrl and no double press.
  const size_t n = status ? std::strlen(status) : 0;
  if (button == '1' && pressed)
    leftPress(d, x, y, n > 0 && status[0] == 'S', n > 1 && status[1] == 'C', n > 5 && status[5] == 'D');
  else if (button == '1')
  {
    if (owned(d))
    {
      marking.dragging = 0;
      // The kind of the finished press is kept for the next Shift press, which needs it to undo
      // the old range.
      marking.previousLines = marking.lines;
      marking.previousColumns = marking.columns;
      marking.lines = marking.columns = 0;
    }
    if (resizing.owner == d)
      endResize(d, x);
  }
  if (!pressed)
    return KEL_RESULT_DEFAULT;
  int l = 0, c = 0;
  const char* cb = KelGetAttribute(e, "CLICK_CB");
  KelCallback fn = cb ? KelGetFunction(cb) : nullptr;
  // CLICK_CB runs for presses of every button, after the left press has done its work. Its result
  // becomes the result of this function.
  if (!fn || !kelMatrixCellAt(d, x, y, &l, &c))
    return KEL_RESULT_DEFAULT;
  return KelCallbackAs<int (*)(KelElement*, int, int, char*)>(fn)(e, numberMatrixMark(l), numberMatrixMark(c), status);
}

int kel_matrix_move(KelElement* e, int x, int y, char* status)
{
  KelMatrixData* d = kelMatrixData(e);
  if (!d || !d->canvas)
    return KEL_RESULT_DEFAULT;
  const bool left = status && std::strlen(status) > 2 && status[2] == '1';
  // Without multiple marking a drag changes nothing, although the press itself has marked its
  // cell.
  if (left && multiple(d) && owned(d) && marking.dragging)
    dragMatrixMark(d, x, y);
  else if (resizing.owner == d)
    moveGuide(d, x);
  else
    setCursor(d, x, y);
  int l = 0, c = 0;
  const char* cb = KelGetAttribute(e, "MOUSEMOVE_CB");
  // The callback runs during drags and resizes too, and its result is not used.
  KelCallback fn = cb ? KelGetFunction(cb) : nullptr;
  if (fn && kelMatrixCellAt(d, x, y, &l, &c))
    KelCallbackAs<int (*)(KelElement*, int, int)>(fn)(e, numberMatrixMark(l), numberMatrixMark(c));
  return KEL_RESULT_DEFAULT;
}
