// Layout of element trees. Dialogs are never placed by coordinates: every element gets a size
// and a position from the natural sizes of the elements and a few attributes ("EXPAND",
// "SIZE", "RASTERSIZE", "ALIGNMENT", "MARGIN", "GAP", the dialog's "SHRINK"), in three passes:
// natural sizes bottom-up, current sizes top-down, positions top-down. The driver supplies the
// measures that depend on fonts and on the screen, and then moves the widgets.
#include "gtk/kelgtk.h"
#include "kelcore.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// Bits of an element's expand field: the directions it may grow in, each with two ranks. Spare
// room in a box goes to children with the first-rank bit, and to the second rank only when there
// are none. "EXPAND" "YES" sets all four bits (0xF0), while a fill gets second-rank bits only.
enum : unsigned
{
  H_FIRST = 0x40,
  H_SECOND = 0x80,
  V_FIRST = 0x20,
  V_SECOND = 0x10,
  H_ANY = H_FIRST | H_SECOND,
  V_ANY = V_FIRST | V_SECOND
};

// Set while the current sizes of a dialog with "SHRINK" "YES" are computed.
bool shrinking = false;

int maxInt(int a, int b)
{
  return a > b ? a : b;
}

// Sums and products of sizes are formed in long long and brought back to int here, so huge
// attribute values saturate instead of overflowing.
int clampToInt(long long v)
{
  return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

bool isExactlyLayout(const char* v, const char* word)
{
  return v && std::strcmp(v, word) == 0;
}

// A number as "%d" reads it: leading blanks, a sign, digits; anything may follow. Out-of-range
// numbers are held at the ends of the int range.
bool readIntLayout(const char* text, int* out)
{
  if (!text)
    return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  // No digits were found, as in an empty text; the output is left untouched.
  if (end == text)
    return false;
  *out = clampToInt(v);
  return true;
}

// Reads one part of a size text: a fraction of the screen or a number, in pixels for
// "RASTERSIZE" and in quarter character widths or eighth character heights for "SIZE".
bool sizePart(KelElement* e, const std::string& part, bool raster, bool width, int* out)
{
  static const struct
  {
    const char* word;
    int n;
  } fractions[] = {{"FULL", 1}, {"HALF", 2}, {"THIRD", 3}, {"QUARTER", 4}, {"EIGHTH", 8}};
  for (const auto& f : fractions)
  {
    // The comparison returns 0 for equal texts. The words are tried before the number and in any
    // letter case.
    if (kelStrEqualNoCase(part.c_str(), f.word) == 0)
    {
      *out = width ? kelgtkScreenFractionWidth(e, f.n) : kelgtkScreenFractionHeight(e, f.n);
      return true;
    }
  }
  int n;
  if (!readIntLayout(part.c_str(), &n))
    return false;
  if (raster)
  {
    *out = n;
    return true;
  }
  // With characters 8 wide and 16 high, "200x80" as a "SIZE" gives 200 * 8 / 4 = 400 by 80 * 16 /
  // 8 = 160 pixels.
  int cw, ch;
  kelgtkGetCharSize(e, &cw, &ch);
  *out = width ? clampToInt(static_cast<long long>(n) * cw / 4) : clampToInt(static_cast<long long>(n) * ch / 8);
  return true;
}

// The size a value gives: the text before the first lower-case "x" is the width, the text
// after it the height. The value is copied, so a text of any length is read safely.
int parseValue(KelElement* e, const char* value, bool raster, int* width, int* height)
{
  *width = 0;
  *height = 0;
  if (!value)
    return 0;
  const std::string v(value);
  const size_t x = v.find('x');
  // Without an "x" the whole text is the width and the height part is empty, so no height is
  // given.
  const std::string w = v.substr(0, x);
  const std::string h = x == std::string::npos ? std::string() : v.substr(x + 1);
  // Bit 1 means a width was read, bit 2 a height: "200" gives 1, "x80" gives 2. A written 0 counts
  // as given, so callers must test the bits and not the numbers.
  int flags = 0;
  if (sizePart(e, w, raster, true, width))
    flags |= 1;
  if (sizePart(e, h, raster, false, height))
    flags |= 2;
  return flags;
}

// The size of the element's own "RASTERSIZE", else its own "SIZE".
int parseOwnSize(KelElement* e, int* width, int* height)
{
  // A "RASTERSIZE" that is present decides alone: "SIZE" is not consulted for a dimension it
  // leaves out.
  const char* raster = static_cast<const char*>(kelTableGet(e->attributes, "RASTERSIZE"));
  if (raster)
    return parseValue(e, raster, true, width, height);
  return parseValue(e, static_cast<const char*>(kelTableGet(e->attributes, "SIZE")), false, width, height);
}

bool hasOwnTitle(KelElement* e)
{
  // Only the presence of the attribute counts, not its text.
  return kelTableGet(e->attributes, "TITLE") != nullptr;
}

int charHeight(KelElement* e)
{
  int w, h;
  kelgtkGetCharSize(e, &w, &h);
  return h;
}

// Natural size of the horizontal box, the vertical box and the stack. The box's own size is only a
// minimum, so larger children still make it grow.
int boxNaturalSize(KelElement* e)
{
  // Class names are compared by address throughout the layout, so className must hold the
  // KEL_CLASS_ constant itself, not a copy of its text.
  const char* cls = e->className;
  int minW = 0, minH = 0;
  const int given = parseOwnSize(e, &minW, &minH);
  if (!(given & 1))
    minW = 0;
  // A horizontal box takes no minimum height; the vertical box and the stack take each part
  // along its own axis.
  if (!(given & 2) || cls == KEL_CLASS_HBOX)
    minH = 0;
  const int mx = kelGetMarginX(e);
  const int my = kelGetMarginY(e);
  const int gap = kelGetGap(e);

  int n = 0;
  long long sumW = 0, sumH = 0;
  int maxW = 0, maxH = 0;
  unsigned childFlags = 0;
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
  {
    // The child must be measured first: this call fills in the natural sizes added up below.
    childFlags |= static_cast<unsigned>(kelLayoutNaturalSize(c));
    sumW += c->naturalWidth;
    sumH += c->naturalHeight;
    maxW = maxInt(maxW, c->naturalWidth);
    maxH = maxInt(maxH, c->naturalHeight);
    ++n;
  }
  long long w, h;
  if (cls == KEL_CLASS_HBOX)
  {
    // Children 50 and 30 wide with gap 5 and margin 10 give 80 + 5 + 20 = 105. Without children n
    // - 1 is -1 and the sum can fall below zero; the maximum with minW below corrects that.
    w = sumW + static_cast<long long>(n - 1) * gap + 2LL * mx;
    h = maxH + 2LL * my;
  }
  else if (cls == KEL_CLASS_VBOX)
  {
    w = maxW + 2LL * mx;
    h = sumH + static_cast<long long>(n - 1) * gap + 2LL * my;
  }
  else
  {
    // The children of a stack share one place, so the largest width and the largest height count,
    // with no gap or margin.
    w = maxW;
    h = maxH;
  }
  e->naturalWidth = maxInt(clampToInt(w), minW);
  e->naturalHeight = maxInt(clampToInt(h), minH);
  // A box expands only in the directions it allows itself and at least one child wants. A box
  // without children therefore does not expand.
  e->expand &= childFlags;
  return static_cast<int>(e->expand);
}

int dialogNaturalSize(KelElement* e)
{
  int gw, gh;
  const int given = parseOwnSize(e, &gw, &gh);
  KelElement* c = e->firstChild;
  int cw = 0, ch = 0;
  if (c)
  {
    // Unlike a box, the dialog adds its child's directions to its own instead of narrowing them.
    e->expand |= static_cast<unsigned>(kelLayoutNaturalSize(c));
    cw = c->naturalWidth;
    ch = c->naturalHeight;
  }
  // A size given in both dimensions is taken as it is, even when the child needs more. With only
  // one given, the other is the larger of the child's natural size and the dialog's current one,
  // so a dialog that has grown keeps that dimension.
  if ((given & 3) == 3)
  {
    e->naturalWidth = gw;
    e->naturalHeight = gh;
  }
  else if (given & 1)
  {
    e->naturalWidth = gw;
    e->naturalHeight = maxInt(ch, e->currentHeight);
  }
  else if (given & 2)
  {
    e->naturalHeight = gh;
    e->naturalWidth = maxInt(cw, e->currentWidth);
  }
  else
  {
    e->naturalWidth = cw;
    e->naturalHeight = ch;
  }
  return static_cast<int>(e->expand);
}

int frameNaturalSize(KelElement* e)
{
  int gw = 0, gh = 0;
  const int given = parseOwnSize(e, &gw, &gh);
  if (!(given & 1))
    gw = 0;
  if (!(given & 2))
    gh = 0;
  const int title = hasOwnTitle(e) ? charHeight(e) : 0;
  KelElement* c = e->firstChild;
  unsigned childFlags = 0;
  int cw = 0, ch = 0;
  if (c)
  {
    childFlags = static_cast<unsigned>(kelLayoutNaturalSize(c));
    cw = c->naturalWidth;
    ch = c->naturalHeight;
  }
  // The border takes 2 pixels on each side, hence 4, and a title takes one character height more.
  // kelLayoutPosition and frameCurrentSize use the same amounts, so the three must change
  // together.
  e->naturalWidth = maxInt(gw, cw + 4);
  e->naturalHeight = maxInt(gh, ch + 4 + title);
  e->expand &= childFlags;
  return static_cast<int>(e->expand);
}

// A radio element adds nothing of its own: it has the size of its first child, or 0 by 0 without
// one.
int radioNaturalSize(KelElement* e)
{
  KelElement* c = e->firstChild;
  unsigned childFlags = 0;
  e->naturalWidth = e->naturalHeight = 0;
  if (c)
  {
    childFlags = static_cast<unsigned>(kelLayoutNaturalSize(c));
    e->naturalWidth = c->naturalWidth;
    e->naturalHeight = c->naturalHeight;
  }
  e->expand &= childFlags;
  return static_cast<int>(e->expand);
}

// Elements without laid-out children get their size from kelCallGetSize; apart from the fill, they
// keep the directions set from "EXPAND".
int leafNaturalSize(KelElement* e)
{
  int w = 0, h = 0;
  kelCallGetSize(e, &w, &h);
  e->naturalWidth = w;
  e->naturalHeight = h;
  if (e->className == KEL_CLASS_FILL)
  {
    // A fill without a size takes the spare room of its box, after every child that expands
    // in the first rank.
    unsigned flags = 0;
    // A fill ignores "EXPAND": it grows only along the axis of the box that holds it, and only if
    // it has no size there. In any other parent it does not grow.
    const char* parent = e->parent ? e->parent->className : nullptr;
    if (parent == KEL_CLASS_HBOX && w <= 0)
      flags |= H_SECOND;
    if (parent == KEL_CLASS_VBOX && h <= 0)
      flags |= V_SECOND;
    e->expand = flags;
  }
  return static_cast<int>(e->expand);
}

bool isLeaf(const char* c)
{
  return c == KEL_CLASS_BUTTON || c == KEL_CLASS_CANVAS || c == KEL_CLASS_LABEL || c == KEL_CLASS_LIST ||
         c == KEL_CLASS_MULTILINE || c == KEL_CLASS_TEXT || c == KEL_CLASS_TOGGLE || c == KEL_CLASS_FILL;
}

// The current size of an element that takes the offer in the directions it expands in.
void takeOffer(KelElement* e, int width, int height)
{
  e->currentWidth = (e->expand & H_ANY) ? width : e->naturalWidth;
  e->currentHeight = (e->expand & V_ANY) ? height : e->naturalHeight;
}

// Fixes the box's own size first, then divides the room along its axis among the children.
void boxCurrentSize(KelElement* e, int w, int h)
{
  const char* cls = e->className;
  if (shrinking)
    takeOffer(e, w, h);
  else
  {
    // A direction the box does not expand in is offered as 0, so the maximum below leaves the
    // natural size. Without shrinking, a box never becomes smaller than its natural size.
    if (!(e->expand & H_ANY))
      w = 0;
    if (!(e->expand & V_ANY))
      h = 0;
    e->currentWidth = maxInt(e->naturalWidth, w);
    e->currentHeight = maxInt(e->naturalHeight, h);
  }
  if (cls == KEL_CLASS_ZBOX)
  {
    // Each child of a stack is offered the whole area, since they all lie in the same place.
    for (KelElement* c = e->firstChild; c; c = c->nextSibling)
      kelLayoutCurrentSize(c, e->currentWidth, e->currentHeight);
    return;
  }
  const bool horizontal = cls == KEL_CLASS_HBOX;
  const int mx = kelGetMarginX(e);
  const int my = kelGetMarginY(e);
  const int gap = kelGetGap(e);
  const unsigned first = horizontal ? H_FIRST : V_FIRST;
  const unsigned second = horizontal ? H_SECOND : V_SECOND;

  int n = 0, nFirst = 0, nSecond = 0;
  long long sum = 0;
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
  {
    ++n;
    sum += horizontal ? c->naturalWidth : c->naturalHeight;
    if (c->expand & first)
      ++nFirst;
    if (c->expand & second)
      ++nSecond;
  }
  const long long along = horizontal ? e->currentWidth : e->currentHeight;
  const int margin = horizontal ? mx : my;
  // A box 300 wide with margin 10, gap 5 and children 50 and 30 wide has 300 - 5 - 80 - 20 = 195
  // to spare. If both children expand, each gets 97 and one pixel stays empty.
  const long long spare = along - static_cast<long long>(n - 1) * gap - sum - 2LL * margin;
  unsigned rank = 0;
  int count = 0;
  // One rank takes all the spare room. A fill beside a child that expands in the first rank thus
  // gets nothing, and it pushes its neighbours only when none of them expands.
  if ((e->expand & first) && nFirst > 0)
  {
    rank = first;
    count = nFirst;
  }
  else if ((e->expand & second) && nSecond > 0)
  {
    rank = second;
    count = nSecond;
  }
  // Whole shares, rounded toward zero: the remainder stays empty at the end of the box, and
  // a negative spare shrinks the expanding children.
  const int share = count ? clampToInt(spare / count) : 0;
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
  {
    // Children outside the chosen rank are offered just their natural size along the axis. Across
    // it, every child is offered the full room inside the margins.
    const int extra = (rank && (c->expand & rank)) ? share : 0;
    if (horizontal)
      kelLayoutCurrentSize(c, c->naturalWidth + extra, e->currentHeight - 2 * my);
    else
      kelLayoutCurrentSize(c, e->currentWidth - 2 * mx, c->naturalHeight + extra);
  }
}

// The child is sized first, within the offer less border and title, and the frame then closes
// around the result.
void frameCurrentSize(KelElement* e, int w, int h)
{
  const int title = hasOwnTitle(e) ? charHeight(e) : 0;
  KelElement* c = e->firstChild;
  int cw = 0, ch = 0;
  if (c)
  {
    kelLayoutCurrentSize(c, w - 4, h - 4 - title);
    cw = c->currentWidth;
    ch = c->currentHeight;
  }
  // When shrinking, the frame follows its child below the natural size in the directions it
  // expands in; otherwise the natural size is the lower limit.
  if (shrinking)
  {
    e->currentWidth = (e->expand & H_ANY) ? cw + 4 : e->naturalWidth;
    e->currentHeight = (e->expand & V_ANY) ? ch + 4 + title : e->naturalHeight;
  }
  else
  {
    e->currentWidth = maxInt(e->naturalWidth, cw + 4);
    e->currentHeight = maxInt(e->naturalHeight, ch + 4 + title);
  }
}

void dialogCurrentSize(KelElement* e, int w, int h)
{
  // With "SHRINK" the dialog takes the offered size even when its contents need more; otherwise it
  // is never smaller than its natural size.
  const bool shrink = isExactlyLayout(KelGetAttribute(e, "SHRINK"), "YES");
  if (shrink)
  {
    e->currentWidth = w;
    e->currentHeight = h;
  }
  else
  {
    e->currentWidth = maxInt(e->naturalWidth, w);
    e->currentHeight = maxInt(e->naturalHeight, h);
  }
  if (!e->firstChild)
    return;
  // The flag is shared by the whole recursion below and reset right after it, so that it does not
  // affect the layout of another dialog.
  shrinking = shrink;
  kelLayoutCurrentSize(e->firstChild, e->currentWidth, e->currentHeight);
  shrinking = false;
}

// Places the children from left to right. It relies on the current sizes of the box and the
// children, so the size pass must have run before.
void hboxPositions(KelElement* e, int x, int y)
{
  const char* a = KelGetAttribute(e, "ALIGNMENT");
  const bool centre = isExactlyLayout(a, "ACENTER");
  const bool bottom = isExactlyLayout(a, "SOUTH") || isExactlyLayout(a, "ABOTTOM");
  const int mx = kelGetMarginX(e);
  const int my = kelGetMarginY(e);
  const int gap = kelGetGap(e);
  int cx = x + mx;
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
  {
    // In a box 100 high with margin 10, a child 40 high is moved down by (100 - 40 - 20) / 2 = 20
    // when centred and by 40 at the bottom. Any other alignment leaves it at the top.
    int offset = 0;
    if (centre)
      offset = (e->currentHeight - c->currentHeight - 2 * my) / 2;
    else if (bottom)
      offset = e->currentHeight - c->currentHeight - 2 * my;
    kelLayoutPosition(c, cx, y + my + offset);
    cx += c->currentWidth + gap;
  }
}

// The counterpart of hboxPositions with the axes exchanged: children run downwards, and the
// alignment moves them sideways, left being the default.
void vboxPositions(KelElement* e, int x, int y)
{
  const char* a = KelGetAttribute(e, "ALIGNMENT");
  const bool centre = isExactlyLayout(a, "ACENTER");
  const bool right = isExactlyLayout(a, "EAST") || isExactlyLayout(a, "ARIGHT");
  const int mx = kelGetMarginX(e);
  const int my = kelGetMarginY(e);
  const int gap = kelGetGap(e);
  int cy = y + my;
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
  {
    int offset = 0;
    if (centre)
      offset = (e->currentWidth - c->currentWidth - 2 * mx) / 2;
    else if (right)
      offset = e->currentWidth - c->currentWidth - 2 * mx;
    kelLayoutPosition(c, x + mx + offset, cy);
    cy += c->currentHeight + gap;
  }
}

void zboxPositions(KelElement* e, int x, int y)
{
  const char* a = KelGetAttribute(e, "ALIGNMENT");
  for (KelElement* c = e->firstChild; c; c = c->nextSibling)
  {
    const int dx = e->currentWidth - c->currentWidth;
    const int dy = e->currentHeight - c->currentHeight;
    // Both offsets start centred, and a one-sided value changes only its own axis: "NORTH" puts
    // the child at the top but leaves it centred horizontally.
    int ox = dx / 2, oy = dy / 2; // "ACENTER", and any other value
    if (isExactlyLayout(a, "NORTH") || isExactlyLayout(a, "ATOP"))
      oy = 0;
    else if (isExactlyLayout(a, "SOUTH") || isExactlyLayout(a, "ABOTTOM"))
      oy = dy;
    else if (isExactlyLayout(a, "WEST") || isExactlyLayout(a, "ALEFT"))
      ox = 0;
    else if (isExactlyLayout(a, "EAST") || isExactlyLayout(a, "ARIGHT"))
      ox = dx;
    else if (isExactlyLayout(a, "NE"))
    {
      ox = dx;
      oy = 0;
    }
    else if (isExactlyLayout(a, "SE"))
    {
      ox = dx;
      oy = dy;
    }
    else if (isExactlyLayout(a, "NW"))
    {
      ox = 0;
      oy = 0;
    }
    else if (isExactlyLayout(a, "SW"))
    {
      ox = 0;
      oy = dy;
    }
    kelLayoutPosition(c, x + ox, y + oy);
  }
}

} // namespace

// Returns bit 1 for a given width and bit 2 for a given height, and stores 0 for a dimension that
// is not given. Either pointer may be null, as may the element, which gives 0.
int kelParseSize(KelElement* e, int* width, int* height)
{
  int w = 0, h = 0;
  int flags = 0;
  if (e)
  {
    // A mapped dialog's size is its present client size.
    const char* live = e->className == KEL_CLASS_DIALOG ? kelgtkGetAttribute(e, "RASTERSIZE") : nullptr;
    // Without a live value from the driver, a dialog is read from its own attributes like every
    // other element.
    if (live)
    {
      const std::string copy(live);
      flags = parseValue(e, copy.c_str(), true, &w, &h);
    }
    else
      flags = parseOwnSize(e, &w, &h);
  }
  if (width)
    *width = (flags & 1) ? w : 0;
  if (height)
    *height = (flags & 2) ? h : 0;
  return flags;
}

// Takes the number before the "x": "10x5" gives 10. A missing or unreadable margin is 0.
int kelGetMarginX(KelElement* e)
{
  int v = 0;
  return readIntLayout(KelGetAttribute(e, "MARGIN"), &v) ? v : 0;
}

// "10x5" gives 5, while "10" alone sets only the horizontal margin and gives 0 here.
int kelGetMarginY(KelElement* e)
{
  const char* m = KelGetAttribute(e, "MARGIN");
  int first;
  if (!readIntLayout(m, &first))
    return 0;
  // The second number follows the first after an "x" ("%dx%d").
  const char* p = m;
  // Steps over exactly what readIntLayout accepted as the first number, since it does not report
  // where the number ended. That success also means the text is not null.
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
    ++p;
  if (*p == '+' || *p == '-')
    ++p;
  while (*p >= '0' && *p <= '9')
    ++p;
  int second;
  return *p == 'x' && readIntLayout(p + 1, &second) ? second : 0;
}

int kelGetGap(KelElement* e)
{
  int v = 0;
  return readIntLayout(KelGetAttribute(e, "GAP"), &v) ? v : 0;
}

// Sets the directions afresh from "EXPAND" before each natural pass, which undoes the narrowing by
// the children in the previous one. A missing attribute counts as "YES", and a value other than
// the three tested means vertical only.
int kelLayoutExpandFlags(KelElement* e)
{
  if (!e)
    return 0;
  const char* v = KelGetAttribute(e, "EXPAND");
  unsigned flags;
  if (!v || !std::strcmp(v, "YES"))
    flags = 0xF0;
  else if (!std::strcmp(v, "NO"))
    flags = 0;
  else if (!std::strcmp(v, "HORIZONTAL"))
    flags = 0xC0;
  else
    flags = 0x30;
  e->expand = flags;
  return static_cast<int>(flags);
}

int kelLayoutNaturalSize(KelElement* e)
{
  if (!e)
    return 0;
  kelLayoutExpandFlags(e);
  // A control class measures itself, and the directions it returns replace those just read from
  // "EXPAND".
  if (e->controlClass)
  {
    e->expand = static_cast<unsigned>(kelCallSetNaturalSize(e));
    return static_cast<int>(e->expand);
  }
  const char* cls = e->className;
  if (cls == KEL_CLASS_DIALOG)
    return dialogNaturalSize(e);
  if (cls == KEL_CLASS_HBOX || cls == KEL_CLASS_VBOX || cls == KEL_CLASS_ZBOX)
    return boxNaturalSize(e);
  if (cls == KEL_CLASS_FRAME)
    return frameNaturalSize(e);
  if (cls == KEL_CLASS_RADIO)
    return radioNaturalSize(e);
  if (isLeaf(cls))
    return leafNaturalSize(e);
  // Elements of other classes take no part in the layout: their sizes stay as they are.
  return static_cast<int>(e->expand);
}

void kelLayoutCurrentSize(KelElement* e, int width, int height)
{
  if (!e)
    return;
  if (e->controlClass)
  {
    kelCallSetCurrentSize(e, width, height);
    return;
  }
  const char* cls = e->className;
  if (cls == KEL_CLASS_DIALOG)
    dialogCurrentSize(e, width, height);
  else if (cls == KEL_CLASS_HBOX || cls == KEL_CLASS_VBOX || cls == KEL_CLASS_ZBOX)
    boxCurrentSize(e, width, height);
  else if (cls == KEL_CLASS_FRAME)
    frameCurrentSize(e, width, height);
  else if (cls == KEL_CLASS_RADIO)
  {
    KelElement* c = e->firstChild;
    if (c)
    {
      // The radio element takes over what its child made of the offer, so the two stay the same
      // size.
      kelLayoutCurrentSize(c, width, height);
      e->currentWidth = c->currentWidth;
      e->currentHeight = c->currentHeight;
    }
    else
      e->currentWidth = e->currentHeight = 0;
  }
  else if (isLeaf(cls))
    takeOffer(e, width, height);
}

void kelLayoutPosition(KelElement* e, int x, int y)
{
  if (!e)
    return;
  // The position is stored before the class's own function is called. A control class without such
  // a function keeps its position, but its children are not placed from here.
  e->x = x;
  e->y = y;
  if (e->controlClass)
  {
    if (e->controlClass->setPosition)
      e->controlClass->setPosition(e, x, y);
    return;
  }
  const char* cls = e->className;
  // The child shares its parent's origin. A missing child is a null pointer, which the test at the
  // top accepts.
  if (cls == KEL_CLASS_DIALOG || cls == KEL_CLASS_RADIO)
    kelLayoutPosition(e->firstChild, x, y);
  else if (cls == KEL_CLASS_FRAME)
    kelLayoutPosition(e->firstChild, x + 2, y + 2 + (hasOwnTitle(e) ? charHeight(e) : 0));
  else if (cls == KEL_CLASS_HBOX)
    hboxPositions(e, x, y);
  else if (cls == KEL_CLASS_VBOX)
    vboxPositions(e, x, y);
  else if (cls == KEL_CLASS_ZBOX)
    zboxPositions(e, x, y);
}

// Runs the three passes in their required order: each one reads what the one before has stored in
// the elements. Returns 1 for a null element and 0 once the layout is done.
int kelLayoutCompute(KelElement* e)
{
  if (!e)
    return 1;
  kelLayoutNaturalSize(e);
  if (e->className == KEL_CLASS_DIALOG)
  {
    // The dimensions the dialog gives itself (its live client size first) are offered at the
    // natural size just computed; the others are offered nothing.
    int w, h;
    const int given = kelParseSize(e, &w, &h);
    kelLayoutCurrentSize(e, (given & 1) ? e->naturalWidth : 0, (given & 2) ? e->naturalHeight : 0);
    kelLayoutPosition(e, 0, 0);
  }
  else
  {
    // Any other element is laid out again within the size and position it already has, so part of
    // a dialog can be recomputed without moving what surrounds it.
    kelLayoutCurrentSize(e, e->currentWidth, e->currentHeight);
    kelLayoutPosition(e, e->x, e->y);
  }
  return 0;
}
