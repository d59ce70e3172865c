// The matrix control's lines and columns changed after mapping: "NUMLIN" and "NUMCOL" set the
// counts, "ADDLIN"/"ADDCOL" insert and "DELLIN"/"DELCOL" delete. Texts, marks, activity and the
// per-line or per-column attributes travel with their lines and columns; line heights stay with
// their positions, column widths move with their columns. Storage never shrinks: what lies past
// the counts is emptied when it is used again.
#include "kelmatrixint.h"

#include "kelcore.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

int readIntMatrixLines(const char* text)
{
  int v = 0;
  if (!text || std::sscanf(text, "%d", &v) != 1)
    return 0;
  return v;
}

// "%d-%d" or "%d": a position and a count (1 when missing); false when unreadable.
bool readRange(const char* text, int* position, int* count)
{
  int a = 0, b = 1;
  if (!text)
    return false;
  const int n = std::sscanf(text, "%d-%d", &a, &b);
  if (n < 1)
    return false;
  *position = a;
  *count = n == 2 ? b : 1;
  return true;
}

std::string named(const char* format, int a, int b = 0)
{
  char text[96];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// The attributes that belong to one line (1-based lin), or to one column: its title and its
// colours and fonts, line- (column-) wide and per cell.
std::vector<std::string> itemAttributes(KelMatrixData* d, int axis, int n)
{
  std::vector<std::string> names;
  const char* const prefixes[] = {"BGCOLOR", "FGCOLOR", "FONT"};
  if (axis == KEL_MATRIX_LINES)
  {
    names.push_back(named("%d:0", n));
    for (const char* p : prefixes)
      names.push_back(std::string(p) + named("%d:*", n));
    for (const char* p : prefixes)
      for (int c = 0; c <= d->columns.count; ++c)
        names.push_back(std::string(p) + named("%d:%d", n, c));
  }
  else
  {
    names.push_back(named("0:%d", n));
    names.push_back(named("ALIGNMENT%d", n));
    for (const char* p : prefixes)
      names.push_back(std::string(p) + named("*:%d", n));
    for (const char* p : prefixes)
      for (int l = 0; l <= d->lines.count; ++l)
        names.push_back(std::string(p) + named("%d:%d", l, n));
  }
  return names;
}

// The attributes of item "from" stored as those of item "to" in the matrix's own table, without
// SETATTR; from 0 removes those of "to".
void copyItemAttributes(KelMatrixData* d, int axis, int from, int to)
{
  const std::vector<std::string> targets = itemAttributes(d, axis, to);
  const std::vector<std::string> sources = from > 0 ? itemAttributes(d, axis, from) : std::vector<std::string>();
  for (size_t i = 0; i < targets.size(); ++i)
  {
    const char* v = from > 0 ? kelGetInheritedAttribute(d->element, sources[i].c_str()) : nullptr;
    const std::string copy = v ? v : "";
    kelStoreOwnAttribute(d->element, targets[i].c_str(), v ? copy.c_str() : nullptr);
  }
}

template <typename T>
bool grow(T** array, int from, int to)
{
  T* bigger = static_cast<T*>(std::realloc(*array, static_cast<size_t>(to) * sizeof(T)));
  if (!bigger)
    return false;
  std::memset(static_cast<void*>(bigger + from), 0, static_cast<size_t>(to - from) * sizeof(T));
  *array = bigger;
  return true;
}

void emptyCell(KelMatrixCell* cell)
{
  if (cell->text)
    cell->text[0] = '\0';
  cell->marked = 0;
}

// Room for n items on the axis; false (nothing changed that matters) when memory is short.
bool reserve(KelMatrixData* d, int axis, int n)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  const int had = a->allocated;
  if (n <= had)
    return true;
  if (!grow(&a->sizes, had, n) || !grow(&a->marks, had, n) || !grow(&a->inactive, had, n))
    return false;
  if (axis == KEL_MATRIX_LINES)
  {
    if (!grow(&d->cells, had, n))
      return false;
    for (int l = had; l < n; ++l)
    {
      d->cells[l] = static_cast<KelMatrixCell*>(std::calloc(static_cast<size_t>(d->columns.allocated), sizeof(KelMatrixCell)));
      if (!d->cells[l])
      {
        // The lines made so far are kept; the count stays where the storage ends.
        a->allocated = l;
        return false;
      }
    }
  }
  else
  {
    for (int l = 0; l < d->lines.allocated; ++l)
      if (!grow(&d->cells[l], had, n))
        return false;
  }
  a->allocated = n;
  return true;
}

// The title column's width worked out again from the line titles.
void refreshTitleWidth(KelMatrixData* d)
{
  const int width = kelMatrixTitleWidth(d);
  if (width == d->columns.titleSize)
    return;
  d->columns.titleSize = width;
  d->columns.visible = d->width1 + 1 - width;
  kelMatrixUpdateLast(d, KEL_MATRIX_COLUMNS);
}

// Sets the count of lines (columns) to n: new items get their sizes, reused storage is emptied,
// and the view and the focus stay within the count.
void setCount(KelMatrixData* d, int axis, int n)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  const int old = a->count;
  if (n < 0)
    n = 0;
  if (!reserve(d, axis, n))
    n = std::min(n, a->allocated);
  for (int i = old; i < n; ++i)
  {
    if (axis == KEL_MATRIX_LINES)
      for (int c = 0; c < d->columns.allocated; ++c)
        emptyCell(&d->cells[i][c]);
    else
      for (int l = 0; l < d->lines.allocated; ++l)
        emptyCell(&d->cells[l][i]);
    a->marks[i] = 0;
    a->inactive[i] = 0;
    int size = axis == KEL_MATRIX_LINES ? kelMatrixLineHeight(d, i) : kelMatrixColumnWidth(d, i);
    if (size > a->visible)
      size = a->visible > 0 ? a->visible : 0;
    a->sizes[i] = size;
    a->total += size;
  }
  for (int i = old - 1; i >= n; --i)
    a->total -= a->sizes[i];
  a->count = n;
  if (a->first > n - 1)
    a->first = 0;
  // The focus never stays past the data: it takes the last item left (0 when none).
  if (a->focus > n - 1)
    a->focus = n > 0 ? n - 1 : 0;
  if (axis == KEL_MATRIX_LINES)
    refreshTitleWidth(d);
  kelMatrixUpdateLast(d, axis);
  kelMatrixUpdatePosition(d, axis);
}

// The texts of the cells from..to-1 of the axis (every cell across) read from their "%d:%d"
// attributes, as at mapping.
void loadNewTexts(KelMatrixData* d, int axis, int from, int to)
{
  if (from >= to)
    return;
  if (axis == KEL_MATRIX_LINES)
    kelMatrixLoadTexts(d, from, to, 0, d->columns.count);
  else
    kelMatrixLoadTexts(d, 0, d->lines.count, from, to);
}

// Moves the storage, marks and activity of items [first, middle) to the end of [first, last),
// the items of [middle, last) coming to first (std::rotate on every array of the axis).
void rotateItems(KelMatrixData* d, int axis, int first, int middle, int last, bool sizes)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  if (first >= middle || middle >= last)
    return;
  std::rotate(a->marks + first, a->marks + middle, a->marks + last);
  std::rotate(a->inactive + first, a->inactive + middle, a->inactive + last);
  if (sizes)
    std::rotate(a->sizes + first, a->sizes + middle, a->sizes + last);
  if (axis == KEL_MATRIX_LINES)
    std::rotate(d->cells + first, d->cells + middle, d->cells + last);
  else
    for (int l = 0; l < d->lines.allocated; ++l)
      std::rotate(d->cells[l] + first, d->cells[l] + middle, d->cells[l] + last);
}

void clearItemState(KelMatrixData* d, int axis, int from, int to)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  for (int i = from; i < to; ++i)
  {
    a->marks[i] = 0;
    a->inactive[i] = 0;
  }
}

// Inserts k items after item p (0: before the first).
void insertItems(KelMatrixData* d, int axis, int p, int k)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  const int old = a->count;
  setCount(d, axis, old + k);
  if (a->count != old + k)
    return;
  if (p == old)
  {
    loadNewTexts(d, axis, old, old + k);
    return;
  }
  // The new (empty) items at the end go in at p; line heights stay with their positions.
  rotateItems(d, axis, p, old, old + k, axis == KEL_MATRIX_COLUMNS);
  clearItemState(d, axis, p, p + k);
  for (int n = old + k; n >= p + k + 1; --n)
    copyItemAttributes(d, axis, n - k, n);
  for (int n = p + 1; n <= p + k; ++n)
    copyItemAttributes(d, axis, 0, n);
  if (a->focus >= p)
    a->focus += k;
  if (axis == KEL_MATRIX_LINES)
    refreshTitleWidth(d);
  kelMatrixUpdateLast(d, axis);
}

// Deletes k items from item s (1-based).
void deleteItems(KelMatrixData* d, int axis, int s, int k)
{
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  const int old = a->count;
  k = std::min(k, old - s + 1);
  const int first = s - 1, end = first + k; // the deleted items, 0-based [first, end)
  int focus = a->focus;
  if (focus >= first && focus < end)
  {
    focus = s == 1 ? end : first - 1;
    if (focus >= old)
      focus = old - 1;
    const int line = axis == KEL_MATRIX_LINES ? focus : d->lines.focus;
    const int column = axis == KEL_MATRIX_COLUMNS ? focus : d->columns.focus;
    a->focus = focus;
    kelMatrixMarkCell(d, 0, line, column, line, column);
  }
  if (s != old)
  {
    // Deleted storage goes past the new end; columns take their widths along.
    rotateItems(d, axis, first, end, old, axis == KEL_MATRIX_COLUMNS);
    clearItemState(d, axis, old - k, old);
    for (int n = s; n <= old - k; ++n)
      copyItemAttributes(d, axis, n + k, n);
  }
  if (focus >= end)
    focus -= k;
  setCount(d, axis, old - k);
  a->focus = std::max(0, std::min(focus, a->count - 1));
  kelMatrixUpdateLast(d, axis);
}

// The common frame: an edition ends (not for the counts), and a visible matrix is hidden for
// the time of the change, then its scroll texts are written and it shows again.
class Change
{
public:
  Change(KelMatrixData* d, bool endEdition) : d_(d), visible_(kelMatrixCanDraw(d) != 0)
  {
    if (endEdition)
      kelMatrixSetEditMode(d, 0);
    if (!visible_)
      return;
    // Hiding the matrix takes the keyboard focus from an editor that stays open.
    const int was = kelMatrixFocusCallbacks(0);
    KelSetAttribute(d->element, "VISIBLE", "NO");
    kelMatrixFocusCallbacks(was);
  }
  ~Change()
  {
    if (!visible_)
      return;
    kelMatrixUpdateScrollTexts(d_, KEL_MATRIX_LINES);
    kelMatrixUpdateScrollTexts(d_, KEL_MATRIX_COLUMNS);
    const int was = kelMatrixFocusCallbacks(0);
    KelSetAttribute(d_->element, "VISIBLE", "YES");
    kelMatrixFocusCallbacks(was);
    if (d_->editing)
      kelMatrixShowFocus(d_);
  }
  Change(const Change&) = delete;
  Change& operator=(const Change&) = delete;

private:
  KelMatrixData* d_;
  bool visible_;
};

} // namespace

int kelMatrixChangeItems(KelMatrixData* d, const char* name, const char* value)
{
  const bool lines = !std::strcmp(name, "NUMLIN") || !std::strcmp(name, "ADDLIN") || !std::strcmp(name, "DELLIN");
  const bool columns = !std::strcmp(name, "NUMCOL") || !std::strcmp(name, "ADDCOL") || !std::strcmp(name, "DELCOL");
  if (!lines && !columns)
    return 0;
  if (!value)
    return 1;
  const int axis = lines ? KEL_MATRIX_LINES : KEL_MATRIX_COLUMNS;
  KelMatrixAxis* a = kelMatrixAxis(d, axis);
  if (!std::strncmp(name, "NUM", 3))
  {
    const int old = a->count;
    Change change(d, false);
    setCount(d, axis, readIntMatrixLines(value));
    loadNewTexts(d, axis, old, a->count);
    return 1;
  }
  int p = 0, k = 0;
  if (!readRange(value, &p, &k) || k <= 0)
    return 1;
  if (!std::strncmp(name, "ADD", 3))
  {
    if (p < 0 || p > a->count)
      return 1;
    Change change(d, true);
    insertItems(d, axis, p, k);
  }
  else
  {
    if (p < 1 || p > a->count)
      return 1;
    Change change(d, true);
    deleteItems(d, axis, p, k);
  }
  return 1;
}
