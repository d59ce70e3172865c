// The matrix control's scrolling: the first and last visible line and column, the scroll
// position and texts, the steps of the scrollbars and keys, "ORIGIN", and the moving of the
// picture by pixel copies that draws only what it uncovers. The view always starts with a
// whole item; only the last visible line and column may be cut.
#include "kelmatrixint.h"

#include "KelMatrixActivation.h"

#include "gr.h"
#include "kelcore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

// Kinds of picture moves.
enum
{
  kColumnsBack = 0,
  kColumnsForward = 1,
  kLinesBack = 2,
  kLinesForward = 3
};

// The axis must not be empty, since the last item's size is read. lastPart is what
// kelMatrixUpdateLast found to fit.
bool wholeLastMatrixScroll(const KelMatrixAxis* a)
{
  return a->lastPart == a->sizes[a->last];
}

// The next item after i whose size is not 0, or -1.
int nextShownMatrixScroll(const KelMatrixAxis* a, int i)
{
  for (int k = i + 1; k < a->count; ++k)
  {
    if (a->sizes[k] != 0)
      return k;
  }
  return -1;
}

// The nearest item before i whose size is not 0, or -1.
int previousShown(const KelMatrixAxis* a, int i)
{
  // An index beyond the end is first brought back to count, so the search then starts at the last
  // item.
  for (int k = std::min(i, a->count) - 1; k >= 0; --k)
  {
    if (a->sizes[k] != 0)
      return k;
  }
  return -1;
}

// The coordinates count from the top and include both ends, while the canvas counts y from the
// bottom. With height1 = 99, y from 10 to 20 becomes 79 to 89. An empty range draws nothing.
void fillMatrixScroll(KelMatrixData* d, int x1, int x2, int y1, int y2, int colour)
{
  if (x1 > x2 || y1 > y2)
    return;
  const int previous = grSetForeground(colour);
  grFillBox(x1, x2, d->height1 - y2, d->height1 - y1);
  grSetForeground(previous);
}

void gridLine(KelMatrixData* d, int x1, int y1, int x2, int y2)
{
  const int previous = grSetForeground(kelMatrixGridColour(d));
  grDrawLine(x1, d->height1 - y1, x2, d->height1 - y2);
  grSetForeground(previous);
}

// Advances the view one item at a time until the last visible item changes, the last item is
// reached or the last visible item is whole; the picture follows.
void advance(KelMatrixData* d, int axis)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  const int oldFirst = a->first, oldLast = a->last;
  while (a->first < a->count - 1)
  {
    ++a->first;
    kelMatrixUpdateLast(d, axis);
    // With sizes 10, 10, 60, 20 and a view of 60, the third item shows 40 pixels at first, then
    // 50, then all 60. The loop stops there after two steps.
    if (a->last != oldLast || a->last == a->count - 1 || wholeLastMatrixScroll(a))
      break;
  }
  kelMatrixUpdatePosition(d, axis);
  // The steps are taken from where the first item ended up, since kelMatrixUpdateLast may have
  // moved it.
  const int steps = a->first - oldFirst;
  if (steps > 0)
    kelMatrixScrollCanvas(d, axis == KEL_MATRIX_COLUMNS ? kColumnsForward : kLinesForward, oldLast, steps);
}

// Changes the focus without scrolling. The old cell is hidden before the index changes and the new
// one shown after it.
void moveFocus(KelMatrixData* d, int axis, int to)
{
  kelMatrixHideFocus(d);
  kelMatrixAxis(d, axis)->focus = to;
  kelMatrixShowFocus(d);
}

} // namespace

// Brings the first item into range and finds the last visible one and how much of it shows. The
// position is set only when the view is pulled back, so after moving the first item callers also
// run kelMatrixUpdatePosition.
void kelMatrixUpdateLast(KelMatrixData* d, int axis)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  if (a->count == 0)
    return;
  if (a->first >= a->count)
    a->first = a->count - 1;
  if (a->first < 0)
    a->first = 0;
  // With no room at all, index 0 with no visible part stands for the last item.
  if (a->visible <= 0)
  {
    a->last = 0;
    a->lastPart = 0;
    return;
  }
  long long sum = 0;
  for (int i = a->first; i < a->count; ++i)
  {
    // Reaching the edge exactly counts as filling the view. With items of 40, a view of 100 ends
    // on the third item with 20 pixels showing, and a view of 80 ends on the second, whole.
    if (sum + a->sizes[i] >= a->visible)
    {
      a->last = i;
      a->lastPart = static_cast<int>(a->visible - sum);
      return;
    }
    sum += a->sizes[i];
  }
  // Everything from the first visible item on fits with room to spare: the view is pulled
  // back so that the last item ends it.
  a->last = a->count - 1;
  a->lastPart = a->sizes[a->last];
  long long shown = 0;
  // With four items of 40, a view of 100 and the fourth as first, two items fit (80), a third does
  // not (120). The first becomes index 2 and the position 160 - 80 = 80.
  int i = a->count - 1;
  while (i >= 0 && shown + a->sizes[i] <= a->visible)
    shown += a->sizes[i--];
  a->first = i + 1;
  a->position = static_cast<int>(a->total - shown);
}

// The position is the sum of the sizes before the first visible item, so it must be computed again
// whenever that item changes.
void kelMatrixUpdatePosition(KelMatrixData* d, int axis)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  long long p = 0;
  for (int i = 0; i < a->first && i < a->count; ++i)
    p += a->sizes[i];
  a->position = static_cast<int>(p);
}

void kelMatrixUpdateScrollTexts(KelMatrixData* d, int axis)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  const double total = a->total;
  // Both values are fractions of the total, and 0 for an empty axis. With a total of 400, a view
  // of 100 and a position of 50 the texts are 0.25000 and 0.12500.
  const double page = total > 0 ? std::max(a->visible, 0) / total : 0.0;
  const double position = total > 0 ? a->position / total : 0.0;
  const bool columns = axis == KEL_MATRIX_COLUMNS;
  char* pageText = columns ? d->dx : d->dy;
  char* positionText = columns ? d->posx : d->posy;
  const char* pageName = columns ? "DX" : "DY";
  const char* positionName = columns ? "POSX" : "POSY";
  // Texts that the scrollbars already show are not written again: each writing moves the bar,
  // which asks for a new layout and so for another repaint.
  char text[KEL_MATRIX_SCROLL_TEXT];
  std::snprintf(text, sizeof text, "%.5f", page);
  // The attribute must also still hold this very buffer. If something else was stored under the
  // name, the pointers differ and the text is written again even though it reads the same.
  if (std::strcmp(text, pageText) != 0 || kelTableGet(d->element->attributes, pageName) != pageText)
  {
    std::memcpy(pageText, text, sizeof text);
    KelSetAttribute(d->element, pageName, pageText);
  }
  std::snprintf(text, sizeof text, "%.5f", position);
  if (std::strcmp(text, positionText) != 0 || kelTableGet(d->element->attributes, positionName) != positionText)
  {
    std::memcpy(positionText, text, sizeof text);
    KelSetAttribute(d->element, positionName, positionText);
  }
}

// The common entry for scrolling. An open edition is ended first, then the step runs; mode 1
// carries the focus along and mode 0 moves only the view. value counts only for
// KEL_MATRIX_STEP_TO. The result is 1 when the focus has changed.
int kelMatrixScroll(KelMatrixData* d, int step, int mode, double value, int axis)
{
  kelMatrixSetEditMode(d, 0);
  const int firstLine = d->lines.first, firstColumn = d->columns.first;
  const int focusLine = d->lines.focus, focusColumn = d->columns.focus;
  switch (step)
  {
  case KEL_MATRIX_STEP_BACK:
    kelMatrixScrollBack(d, mode, axis);
    break;
  case KEL_MATRIX_STEP_FORWARD:
    kelMatrixScrollForward(d, mode, axis);
    break;
  case KEL_MATRIX_PAGE_BACK:
    kelMatrixPageBack(d, mode, axis);
    break;
  case KEL_MATRIX_PAGE_FORWARD:
    kelMatrixPageForward(d, mode, axis);
    break;
  case KEL_MATRIX_STEP_TO:
    kelMatrixScrollTo(d, value, axis);
    break;
  default:
    break;
  }
  // The callback is told only of real changes of the view, with the first line and column counted
  // from 1.
  if (d->lines.first != firstLine || d->columns.first != firstColumn)
  {
    const char* name = KelGetAttribute(d->element, "KEL_MATRIX_APP_SCROLL_CB");
    KelCallback fn = name ? KelGetFunction(name) : nullptr;
    if (fn)
      KelCallbackAs<int (*)(KelElement*, int, int)>(fn)(d->element, d->lines.first + 1, d->columns.first + 1);
  }
  return d->lines.focus != focusLine || d->columns.focus != focusColumn ? 1 : 0;
}

// The scrollbars use mode 0 throughout, so the focus cell stays where it is even when it leaves
// the view. The position comes from POSX and POSY, not from the two unnamed arguments.
int kel_matrix_scrollcb(KelElement* e, int operation, float, float)
{
  KelMatrixData* d = kelMatrixData(e);
  if (!d || !d->canvas)
    return KEL_RESULT_DEFAULT;
  const double x = KelGetFloat(e, "POSX");
  const double y = KelGetFloat(e, "POSY");
  const int L = KEL_MATRIX_LINES, C = KEL_MATRIX_COLUMNS;
  switch (operation)
  {
  case 1:
    kelMatrixScroll(d, KEL_MATRIX_STEP_BACK, 0, 0.0, L);
    break;
  case 2:
    kelMatrixScroll(d, KEL_MATRIX_STEP_FORWARD, 0, 0.0, L);
    break;
  case 3:
    kelMatrixScroll(d, KEL_MATRIX_PAGE_BACK, 0, 0.0, L);
    break;
  case 4:
    kelMatrixScroll(d, KEL_MATRIX_PAGE_FORWARD, 0, 0.0, L);
    break;
  case 5:
  case 12:
    kelMatrixScroll(d, KEL_MATRIX_STEP_TO, 0, y, L);
    break;
  case 6:
    kelMatrixScroll(d, KEL_MATRIX_PAGE_BACK, 0, 0.0, C);
    break;
  case 7:
    kelMatrixScroll(d, KEL_MATRIX_PAGE_FORWARD, 0, 0.0, C);
    break;
  case 8:
    kelMatrixScroll(d, KEL_MATRIX_STEP_BACK, 0, 0.0, C);
    break;
  case 9:
    kelMatrixScroll(d, KEL_MATRIX_STEP_FORWARD, 0, 0.0, C);
    break;
  case 10:
  case 11:
    kelMatrixScroll(d, KEL_MATRIX_STEP_TO, 0, x, C);
    break;
  default:
    break;
  }
  return KEL_RESULT_DEFAULT;
}

void kelMatrixScrollBack(KelMatrixData* d, int mode, int axis)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  if (a->count == 0)
    return;
  const int f = a->first;
  const int b = previousShown(a, f);
  const int i = previousShown(a, a->focus);
  // While the previous shown item is still in the view, only the focus moves. The view scrolls
  // once the focus would pass its first item.
  if (mode == 1 && i >= 0 && i >= f)
  {
    moveFocus(d, axis, i);
    return;
  }
  if (b < 0)
    return;
  kelMatrixHideFocus(d);
  a->first = b;
  kelMatrixUpdateLast(d, axis);
  kelMatrixUpdatePosition(d, axis);
  // The item numbers may differ by more than one, as items of size 0 are passed over. With sizes
  // 40, 0, 40 and the third item first, b is 0 and the count is 2.
  kelMatrixScrollCanvas(d, axis == KEL_MATRIX_COLUMNS ? kColumnsBack : kLinesBack, b, f - b);
  if (mode == 1)
    a->focus = b;
  kelMatrixShowFocus(d);
  kelMatrixUpdateScrollTexts(d, axis);
}

void kelMatrixScrollForward(KelMatrixData* d, int mode, int axis)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  if (a->count == 0)
    return;
  const int l = a->last;
  if (mode == 1)
  {
    // The focus is on a cut last item: the view moves to show more of it and the focus stays
    // there.
    if (a->focus == l && !wholeLastMatrixScroll(a))
    {
      kelMatrixHideFocus(d);
      advance(d, axis);
      kelMatrixShowFocus(d);
      kelMatrixUpdateScrollTexts(d, axis);
      return;
    }
    const int n = nextShownMatrixScroll(a, a->focus);
    if (n < 0)
      return;
    // The next item is already entirely visible, so the focus can move without scrolling.
    if (n < l || (n == l && wholeLastMatrixScroll(a)))
    {
      moveFocus(d, axis, n);
      return;
    }
    kelMatrixHideFocus(d);
    advance(d, axis);
    // The index changes between hiding and showing, so the focus is taken off the old item and
    // drawn on the new one.
    a->focus = n;
    kelMatrixShowFocus(d);
    kelMatrixUpdateScrollTexts(d, axis);
    return;
  }
  // Nothing is left to show once the last item is whole, even though the first visible item could
  // still go on.
  if (l == a->count - 1 && wholeLastMatrixScroll(a))
    return;
  const int n = nextShownMatrixScroll(a, a->first);
  if (n < 0)
    return;
  const int oldFirst = a->first;
  kelMatrixHideFocus(d);
  a->first = n;
  kelMatrixUpdateLast(d, axis);
  kelMatrixUpdatePosition(d, axis);
  // The items passed, as the view settled (it may have been pulled back from empty room).
  kelMatrixScrollCanvas(d, axis == KEL_MATRIX_COLUMNS ? kColumnsForward : kLinesForward, l, a->first - oldFirst);
  kelMatrixShowFocus(d);
  kelMatrixUpdateScrollTexts(d, axis);
}

void kelMatrixPageBack(KelMatrixData* d, int mode, int axis)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  if (a->count == 0)
    return;
  // Already at the start: the view stays, and mode 1 takes the focus to the first item.
  if (a->first == 0)
  {
    if (mode == 1)
      moveFocus(d, axis, 0);
    return;
  }
  kelMatrixHideFocus(d);
  const int oldFirst = a->first;
  long long rest = a->visible;
  int i = a->first;
  // Goes back over as many items as fit in one view. With items of 40, a view of 100 and index 5
  // first, the rest falls to 60 and then 20, so the page starts at index 3.
  while (i > 0 && rest - a->sizes[i - 1] >= 0)
    rest -= a->sizes[--i];
  if (i == oldFirst)
    i = oldFirst - 1; // an item larger than the view still goes by
  a->first = i;
  kelMatrixUpdateLast(d, axis);
  kelMatrixUpdatePosition(d, axis);
  kelMatrixDrawAxis(d, axis);
  // The focus moves by as many items as the view did, which keeps its place on the page, and stops
  // at the first item.
  if (mode == 1)
    a->focus = std::max(a->focus - (oldFirst - a->first), 0);
  kelMatrixShowFocus(d);
  kelMatrixUpdateScrollTexts(d, axis);
}

void kelMatrixPageForward(KelMatrixData* d, int mode, int axis)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  if (a->count == 0)
    return;
  if (a->last == a->count - 1 && wholeLastMatrixScroll(a))
  {
    if (mode == 1)
      moveFocus(d, axis, a->count - 1);
    return;
  }
  kelMatrixHideFocus(d);
  const int oldFirst = a->first;
  // A cut last item becomes the first of the next page, so that it can be seen whole. A whole one
  // has been seen, and the page starts after it.
  int first = wholeLastMatrixScroll(a) ? a->last + 1 : a->last;
  if (first <= oldFirst)
    first = oldFirst + 1; // a first item larger than the view still goes by
  a->first = std::min(first, a->count - 1);
  kelMatrixUpdateLast(d, axis);
  kelMatrixUpdatePosition(d, axis);
  kelMatrixDrawAxis(d, axis);
  // The distance is the one really moved, after kelMatrixUpdateLast may have pulled the view back
  // near the end.
  if (mode == 1)
    a->focus = std::min(a->focus + (a->first - oldFirst), a->count - 1);
  kelMatrixShowFocus(d);
  kelMatrixUpdateScrollTexts(d, axis);
}

void kelMatrixScrollTo(KelMatrixData* d, double p, int axis)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  if (a->count == 0)
    return;
  const double page = KelGetFloat(d->element, axis == KEL_MATRIX_COLUMNS ? "DX" : "DY");
  kelMatrixHideFocus(d);
  // The fraction becomes a pixel position rounded to the nearest: 0.5 of a total of 400 is 200.
  const double pixel = std::trunc(p * a->total + 0.5);
  int first = a->count - 1; // a position at or beyond the total takes the last item
  long long sum = 0;
  for (int i = 0; i < a->count; ++i)
  {
    if (sum + a->sizes[i] > pixel)
    {
      // The view starts at the nearer edge of the item under the position. With items of 40, pixel
      // 50 is 10 past the start of the second item, which is taken; pixel 65 is nearer its end and
      // takes the third. A tie goes forward.
      first = pixel - sum < sum + a->sizes[i] - pixel ? i : i + 1;
      break;
    }
    sum += a->sizes[i];
  }
  a->first = std::max(0, std::min(first, a->count - 1));
  kelMatrixUpdateLast(d, axis);
  // With the scrollbar at its end the last item must be whole, yet starting on a whole item may
  // leave it cut. The view then goes on item by item. The limit lies just under 1 to allow for the
  // rounding of the texts.
  if (p + page >= 0.9995)
  {
    while (!(a->last == a->count - 1 && wholeLastMatrixScroll(a)) && a->first < a->count - 1)
    {
      ++a->first;
      kelMatrixUpdateLast(d, axis);
    }
  }
  kelMatrixUpdatePosition(d, axis);
  kelMatrixDrawAxis(d, axis);
  kelMatrixShowFocus(d);
  kelMatrixUpdateScrollTexts(d, axis);
}

// Moves the picture by whole items, then draws what was uncovered. The first and last items must
// already be the new ones. The forward kinds redraw from item "from" on and use "count" for the
// distance; the back kinds use only the size of the new first item.
void kelMatrixScrollCanvas(KelMatrixData* d, int kind, int from, int count)
{
  if (!kelMatrixCanDraw(d))
    return;
  KelMatrixActivation on(d);
  if (!on.ok())
    return;
  const int w = d->width1 + 1, h = d->height1 + 1;
  KelMatrixAxis* L = &d->lines;
  KelMatrixAxis* C = &d->columns;
  const int titleW = C->titleSize, titleH = L->titleSize;
  const int empty = kelMatrixEmptyColour(d);
  switch (kind)
  {
  case kColumnsBack:
  {
    const int cw = C->sizes[C->first];
    // When the new column fills the room beside the title column, nothing of the old picture can
    // be kept and the axis is drawn anew.
    if (titleW < w - 1 - cw)
    {
      grScrollArea(titleW, d->width1, 0, d->height1, cw, 0);
      kelMatrixDrawCells(d, L->first, C->first, L->last, C->first);
      // The column now cut by the right edge ends there: its title frame, its grid line and
      // the empty area below it are drawn again rather than a grid line through them all.
      kelMatrixDrawCells(d, L->first, C->last, L->last, C->last);
    }
    else
      kelMatrixDrawAxis(d, KEL_MATRIX_COLUMNS);
    break;
  }
  case kColumnsForward:
  {
    long long passed = 0;
    // Adds up the sizes of the columns that left the view, which is the distance the picture moves
    // to the left.
    for (int i = std::max(C->first - count, 0); i < C->first; ++i)
      passed += C->sizes[i];
    if (titleW + passed < w - 1)
    {
      const int p = static_cast<int>(passed);
      grScrollArea(titleW + p, d->width1, 0, d->height1, -p, 0);
      // Drawing starts at the old last column, which may have been cut, so its missing part
      // appears along with the columns after it.
      kelMatrixDrawColumnTitles(d, from, C->last);
      const int end = kelMatrixItemStart(d, KEL_MATRIX_COLUMNS, C->last) + kelMatrixDrawnSize(d, KEL_MATRIX_COLUMNS, C->last);
      // If the columns end before the right edge, the rest gets the empty colour, which wipes out
      // what the copy left there. Otherwise a grid line closes the edge.
      if (end < w - 1)
        fillMatrixScroll(d, end, d->width1, 0, d->height1, empty);
      else
        gridLine(d, w - 1, 0, w - 1, d->height1);
      kelMatrixDrawCells(d, L->first, from, L->last, C->last);
    }
    else
      kelMatrixDrawAxis(d, KEL_MATRIX_COLUMNS);
    break;
  }
  case kLinesBack:
  {
    const int lh = L->sizes[L->first];
    if (lh < h - 1 - titleH)
    {
      // The title line at the top is left out of the copy, but the title column moves with its
      // lines. A negative shift is downwards, as the canvas counts y from the bottom.
      grScrollArea(0, d->width1, 0, d->height1 - titleH, 0, -lh);
      kelMatrixDrawCells(d, L->first, C->first, L->first, C->last);
      kelMatrixDrawLineTitles(d, L->first, L->first);
    }
    else
      kelMatrixDrawAxis(d, KEL_MATRIX_LINES);
    break;
  }
  case kLinesForward:
  {
    long long passed = 0;
    for (int i = std::max(L->first - count, 0); i < L->first; ++i)
      passed += L->sizes[i];
    if (passed < h - 1 - titleH)
    {
      const int p = static_cast<int>(passed);
      // The copied area leaves out the title line and the p pixels below it, which held the lines
      // that have gone. The remainder moves up by p.
      grScrollArea(0, d->width1, 0, d->height1 - titleH - p, 0, p);
      kelMatrixDrawLineTitles(d, from, L->last);
      const int end = kelMatrixItemStart(d, KEL_MATRIX_LINES, L->last) + kelMatrixDrawnSize(d, KEL_MATRIX_LINES, L->last);
      if (end < h - 1)
        fillMatrixScroll(d, 0, d->width1, end, d->height1, empty);
      else
        gridLine(d, 0, h - 1, d->width1, h - 1);
      kelMatrixDrawCells(d, from, C->first, L->last, C->last);
    }
    else
      kelMatrixDrawAxis(d, KEL_MATRIX_LINES);
    break;
  }
  default:
    break;
  }
  grFlush();
}

void kelMatrixSetOrigin(KelMatrixData* d, const char* value)
{
  if (!d->canvas)
    return;
  int lin = 0, col = 0;
  // As used below, form 0 is not a cell, 2 gives only a line and 3 only a column. The numbers
  // count from 1.
  const int form = kelMatrixParseCell(value, &lin, &col);
  if (form == 0)
    return;
  KelMatrixAxis* L = &d->lines;
  KelMatrixAxis* C = &d->columns;
  // Both numbers are checked before either axis changes, so one number out of range leaves the
  // view as it was.
  if (form != 3 && (lin < 1 || lin > L->count))
    return;
  if (form != 2 && (col < 1 || col > C->count))
    return;
  // Copies of both axes from before the change: their first items give the distance moved and
  // their last items tell where redrawing starts.
  const KelMatrixAxis oldL = *L, oldC = *C;
  const bool draw = kelMatrixCanDraw(d) != 0;
  if (draw)
    kelMatrixHideFocus(d);
  if (form != 3)
    L->first = lin - 1;
  if (form != 2)
    C->first = col - 1;
  kelMatrixUpdateLast(d, KEL_MATRIX_LINES);
  kelMatrixUpdateLast(d, KEL_MATRIX_COLUMNS);
  kelMatrixUpdatePosition(d, KEL_MATRIX_LINES);
  kelMatrixUpdatePosition(d, KEL_MATRIX_COLUMNS);
  if (!draw)
    return;
  // The distances are taken after the update, so an origin near the end that was pulled back may
  // turn out to be no move at all.
  const int dl = L->first - oldL.first, dc = C->first - oldC.first;
  if (dl != 0 || dc != 0)
  {
    // A move of a single item along one axis is done by copying pixels. Longer or diagonal moves
    // draw everything again.
    if (dc == 0 && dl == 1)
      kelMatrixScrollCanvas(d, kLinesForward, oldL.last, 1);
    else if (dc == 0 && dl == -1)
      kelMatrixScrollCanvas(d, kLinesBack, L->first, 1);
    else if (dl == 0 && dc == 1)
      kelMatrixScrollCanvas(d, kColumnsForward, oldC.last, 1);
    else if (dl == 0 && dc == -1)
      kelMatrixScrollCanvas(d, kColumnsBack, C->first, 1);
    else
      kelMatrixDrawAll(d, 0);
  }
  kelMatrixShowFocus(d);
  kelMatrixUpdateScrollTexts(d, KEL_MATRIX_LINES);
  kelMatrixUpdateScrollTexts(d, KEL_MATRIX_COLUMNS);
}
