// Drawing of the tabs control: the page area as a raised panel, the strip of tabs with
// bevelled corners (the current tab standing one pixel further out and open into the page),
// torn partial tabs at the ends of an overflowing run, and the three scroll buttons. Everything
// is drawn into the off-screen image and copied to the window in one piece.
//
// A tab is placed in strip coordinates: "along" from the strip's start (the left end of a top
// or bottom strip, the upper end of a side strip) and "across" from the tab's base, the row or
// column next to the page, outwards.
#include "keltabs.h"

#include "gr.h"
#include "kelcore.h"
#include "kelctrl.h"

#include <algorithm>

namespace
{

const int kGrey = 0x808080;
const int kBlack = 0x000000;
const int kButton = 17;

enum
{
  SIDE_TOP = 0,
  SIDE_BOTTOM = 1,
  SIDE_LEFT = 2,
  SIDE_RIGHT = 3
};

bool sideStripTabsDraw(const KelTabsData* d)
{
  return d->type == KEL_TABS_LEFT || d->type == KEL_TABS_RIGHT;
}

// A point of the strip in canvas pixels.
void toCanvas(const KelTabsData* d, int along, int across, int* x, int* y)
{
  const int w = d->width, h = d->height, t = d->thickness;
  switch (d->type)
  {
  case KEL_TABS_BOTTOM:
    *x = along;
    *y = t - 1 - across;
    break;
  case KEL_TABS_LEFT:
    *x = t - 1 - across;
    *y = h - 1 - along;
    break;
  case KEL_TABS_RIGHT:
    *x = w - t - 1 + across;
    *y = h - 1 - along;
    break;
  default:
    *x = along;
    *y = h - t - 1 + across;
    break;
  }
}

// Which side of a rectangle the outer edge, the start side and the end side of a tab are.
int outerSide(const KelTabsData* d)
{
  static const int sides[] = {SIDE_TOP, SIDE_BOTTOM, SIDE_LEFT, SIDE_RIGHT};
  return sides[d->type & 3];
}

int startSide(const KelTabsData* d)
{
  return sideStripTabsDraw(d) ? SIDE_TOP : SIDE_LEFT;
}

int endSide(const KelTabsData* d)
{
  return sideStripTabsDraw(d) ? SIDE_BOTTOM : SIDE_RIGHT;
}

void stripEdge(KelTabsData* d, int a1, int c1, int a2, int c2, int side)
{
  int x1, y1, x2, y2;
  toCanvas(d, a1, c1, &x1, &y1);
  toCanvas(d, a2, c2, &x2, &y2);
  kelTabsDrawEdge(d, x1, y1, x2, y2, side);
}

void stripTorn(KelTabsData* d, int a, int c1, int c2)
{
  int x1, y1, x2, y2;
  toCanvas(d, a, c1, &x1, &y1);
  toCanvas(d, a, c2, &x2, &y2);
  kelTabsDrawTornEdge(d, x1, y1, x2, y2);
}

// The canvas rectangle of strip ranges a1..a2 along and c1..c2 across.
void stripRect(const KelTabsData* d, int a1, int a2, int c1, int c2, int* xmin, int* xmax, int* ymin, int* ymax)
{
  int x1, y1, x2, y2;
  toCanvas(d, a1, c1, &x1, &y1);
  toCanvas(d, a2, c2, &x2, &y2);
  *xmin = std::min(x1, x2);
  *xmax = std::max(x1, x2);
  *ymin = std::min(y1, y2);
  *ymax = std::max(y1, y2);
}

// Cuts the corner at (x, y), whose edges run inwards along (dx, 0) and (0, dy): the last two
// pixels of both edges go, and the diagonal between their new ends is drawn.
void bevel(const KelTabsData* d, int x, int y, int dx, int dy, int colour)
{
  grDrawPixel(x, y, d->background);
  grDrawPixel(x + dx, y, d->background);
  grDrawPixel(x, y + dy, d->background);
  grDrawPixel(x + dx, y + dy, colour);
}

// A tab's outer corner at along a, its inward direction along being da.
void stripBevel(const KelTabsData* d, int a, int da, int g, int colour)
{
  int x, y, xa, ya, xc, yc;
  toCanvas(d, a, g - 1, &x, &y);
  toCanvas(d, a + da, g - 1, &xa, &ya);
  toCanvas(d, a, g - 2, &xc, &yc);
  // One of the two steps is along x and the other along y, whatever the strip's side.
  bevel(d, x, y, (xa - x) + (xc - x), (ya - y) + (yc - y), colour);
}

// The page edge along the strip, from a1 to a2: light on top and left strips, dark otherwise.
void pageEdge(KelTabsData* d, int a1, int a2)
{
  const int w = d->width, h = d->height, t = d->thickness;
  switch (d->type)
  {
  case KEL_TABS_BOTTOM:
    kelTabsDrawEdge(d, a1, t, a2, t, SIDE_BOTTOM);
    break;
  case KEL_TABS_LEFT:
    kelTabsDrawEdge(d, t, h - 1 - a1, t, h - 1 - a2, SIDE_LEFT);
    break;
  case KEL_TABS_RIGHT:
    kelTabsDrawEdge(d, w - t - 2, h - 1 - a1, w - t - 2, h - 1 - a2, SIDE_RIGHT);
    break;
  default:
    kelTabsDrawEdge(d, a1, h - t - 2, a2, h - t - 2, SIDE_TOP);
    break;
  }
}

// The page area, filled and framed on its three outer sides.
void drawPageArea(KelTabsData* d)
{
  const int w = d->width, h = d->height, t = d->thickness;
  int x1 = 0, y1 = 0, x2 = w - 1, y2 = h - 1;
  if (d->type == KEL_TABS_TOP)
    y2 = h - t - 2;
  else if (d->type == KEL_TABS_BOTTOM)
    y1 = t;
  else if (d->type == KEL_TABS_LEFT)
    x1 = t;
  else
    x2 = w - t - 2;
  grSetForeground(d->background);
  grFillBox(x1, x2, y1, y2);
  grDrawRect(x1, x2, y1, y2);
  if (d->type != KEL_TABS_LEFT)
    kelTabsDrawEdge(d, x1, y1, x1, y2, SIDE_LEFT);
  if (d->type != KEL_TABS_TOP)
    kelTabsDrawEdge(d, x1, y2, x2, y2, SIDE_TOP);
  if (d->type != KEL_TABS_RIGHT)
    kelTabsDrawEdge(d, x2, y1, x2, y2, SIDE_RIGHT);
  if (d->type != KEL_TABS_BOTTOM)
    kelTabsDrawEdge(d, x1, y1, x2, y1, SIDE_BOTTOM);
}

// The font of a page's title: the control's title font, else the page's own.
const char* titleFont(KelTabsData* d, KelElement* page)
{
  if (d->font)
    return d->font;
  const char* f = KelGetAttribute(page, "WINFONT");
  return f ? f : KelGetGlobal("WIN_DEFAULTFONT");
}

void drawTitle(KelTabsData* d, int index, int kind, int s, int n, int g)
{
  if (index < 0 || index >= d->count)
    return;
  KelElement* page = d->tabs[index].page;
  const char* title = KelGetAttribute(page, "TABTITLE");
  if (!title || !*title || n <= 0)
    return;
  const char* activeWord = KelGetAttribute(page, "ACTIVE");
  const bool active = !activeWord || kelStrEqualNoCase(activeWord, "YES") == 0;
  const bool current = kind == KEL_TABS_CUT || (kind == KEL_TABS_NORMAL && index == d->current);
  const char* font = titleFont(d, page);
  if (!active && d->inactiveFont)
    font = d->inactiveFont;
  else if (active && current && d->activeFont)
    font = d->activeFont;
  if (font)
    grSetNativeFont(font);
  grSetForeground(active ? d->textColor : kGrey);
  grSetBackOpacity(1);

  int a1 = s + 2, a2 = s + n - 3, c1 = 2, c2 = g - 3;
  int along = s + n / 2, alignment = 8;
  int x, y;
  if (kind == KEL_TABS_LEADING)
  {
    a2 = s + n - 1;
    c1 = 0;
    c2 = g - 1;
  }
  else if (kind == KEL_TABS_TRAILING)
  {
    a1 = s;
    c1 = 0;
    c2 = g - 1;
  }
  toCanvas(d, along, g / 2, &x, &y);
  if (kind == KEL_TABS_LEADING)
  {
    if (sideStripTabsDraw(d))
    {
      int lx;
      toCanvas(d, s + n - 1, g / 2, &lx, &y);
      y += 3;
      alignment = 1;
    }
    else
    {
      toCanvas(d, s + n - 1 - 10, g / 2, &x, &y);
      alignment = 2;
    }
  }
  else if (kind == KEL_TABS_TRAILING)
  {
    if (sideStripTabsDraw(d))
    {
      int ux;
      toCanvas(d, s, g / 2, &ux, &y);
      y -= 2;
      alignment = 0;
    }
    else
    {
      toCanvas(d, s + 11, g / 2, &x, &y);
      alignment = 3;
    }
  }
  if (a2 < a1 || c2 < c1)
    return;
  int xmin, xmax, ymin, ymax;
  stripRect(d, a1, a2, c1, c2, &xmin, &xmax, &ymin, &ymax);
  grSetClipArea(xmin, xmax, ymin, ymax);
  const int clip = grSetClipMode(1);
  const int oldAlignment = grSetTextAlignment(alignment);
  grDrawText(x, y, title);
  grSetTextAlignment(oldAlignment);
  grSetClipMode(clip);
  if (font != titleFont(d, page))
    grSetNativeFont(titleFont(d, page));
}

void triangle(int x1, int y1, int x2, int y2, int x3, int y3)
{
  grSetForeground(kBlack);
  for (int mode : {0, 2})
  {
    grBeginPolygon(mode);
    grPolygonVertex(x1, y1);
    grPolygonVertex(x2, y2);
    grPolygonVertex(x3, y3);
    grEndPolygon();
  }
}

// A triangle 4 pixels in from the edges of the button at (x, y): 'l', 'r', 'u' or 'd'.
void arrowTabsDraw(int x, int y, char direction)
{
  const int lo = 4, hi = kButton - 1 - 4, mid = (kButton - 1) / 2;
  switch (direction)
  {
  case 'l':
    triangle(x + hi, y + lo, x + hi, y + hi, x + lo, y + mid);
    break;
  case 'r':
    triangle(x + lo, y + lo, x + lo, y + hi, x + hi, y + mid);
    break;
  case 'u':
    triangle(x + lo, y + lo, x + hi, y + lo, x + mid, y + hi);
    break;
  default:
    triangle(x + lo, y + hi, x + hi, y + hi, x + mid, y + lo);
    break;
  }
}

} // namespace

void kelTabsDrawEdge(KelTabsData* d, int x1, int y1, int x2, int y2, int side)
{
  if (!d)
    return;
  if (side == SIDE_TOP || side == SIDE_LEFT)
  {
    grSetForeground(d->light);
    grDrawLine(x1, y1, x2, y2);
    return;
  }
  grSetForeground(d->shadow);
  grDrawLine(x1, y1, x2, y2);
  grSetForeground(d->mid);
  if (side == SIDE_BOTTOM)
  {
    const int lo = std::min(x1, x2) + 1, hi = std::max(x1, x2) - 1;
    if (lo <= hi)
      grDrawLine(lo, y1 + 1, hi, y1 + 1);
  }
  else
  {
    const int lo = std::min(y1, y2) + 1, hi = std::max(y1, y2) - 1;
    if (lo <= hi)
      grDrawLine(x1 - 1, lo, x1 - 1, hi);
  }
}

void kelTabsDrawTornEdge(KelTabsData* d, int x1, int y1, int x2, int y2)
{
  if (!d)
    return;
  const int previous = grSetForeground(-1);
  const bool vertical = x1 == x2;
  const int from = vertical ? y1 : x1;
  const int to = vertical ? y2 : x2;
  const int q = (to - from) / 5;
  // Parts 2 and 4 step aside: left or below, then right or above.
  for (int part = 0; part < 5; ++part)
  {
    const int a = from + part * q;
    const int b = part == 4 ? to : from + (part + 1) * q;
    int offset = 0;
    if (part == 1)
      offset = -1;
    else if (part == 3)
      offset = 1;
    grSetForeground(d->shadow);
    if (vertical)
      grDrawLine(x1 + offset, a, x1 + offset, b);
    else
      grDrawLine(a, y1 + offset, b, y1 + offset);
    if (offset)
    {
      grSetForeground(d->mid);
      if (vertical)
        grDrawLine(x1, a, x1, b);
      else
        grDrawLine(a, y1, b, y1);
    }
  }
  grSetForeground(previous);
}

void kelTabsDrawTab(KelTabsData* d, int p, int index, int kind, int length)
{
  if (!d || length <= 0)
    return;
  const int shift = d->current != 0 && p == 0 ? 1 : 0;
  const int s = p + shift, n = length - shift;
  if (n <= 0)
    return;
  const bool current = kind == KEL_TABS_CUT || (kind == KEL_TABS_NORMAL && index == d->current);
  const int g = current ? d->thickness : d->thickness - 1;
  const int e = s + n - 1;

  int xmin, xmax, ymin, ymax;
  stripRect(d, s, e, 0, g - 1, &xmin, &xmax, &ymin, &ymax);
  grSetForeground(d->background);
  grFillBox(xmin, xmax, ymin, ymax);
  stripEdge(d, s, g - 1, e, g - 1, outerSide(d));

  // Sides of a tab other than the current one stop short of the base: the start side on every
  // strip, the end side too on side strips.
  const int startFrom = current ? 0 : 1;
  const int endFrom = current || !sideStripTabsDraw(d) ? 0 : 1;
  bool drawStart = true, drawEnd = true, tornStart = false, tornEnd = false;
  if (kind == KEL_TABS_NORMAL)
  {
    drawStart = index != d->current + 1;
    drawEnd = index != d->current - 1;
  }
  else if (kind == KEL_TABS_LEADING)
  {
    tornStart = true;
    drawEnd = d->firstShown != d->current;
  }
  else if (kind == KEL_TABS_TRAILING)
  {
    tornEnd = true;
    drawStart = d->lastShown != d->current;
  }
  else
    tornStart = tornEnd = true;
  if (tornStart)
    stripTorn(d, s, startFrom, g - 1);
  else if (drawStart)
    stripEdge(d, s, startFrom, s, g - 1, startSide(d));
  if (tornEnd)
    stripTorn(d, e, endFrom, g - 1);
  else if (drawEnd)
    stripEdge(d, e, endFrom, e, g - 1, endSide(d));

  if (n >= 3 && g >= 3)
  {
    const bool top = d->type == KEL_TABS_TOP;
    if (kind == KEL_TABS_NORMAL)
    {
      const bool lightStart = top || d->type == KEL_TABS_LEFT;
      stripBevel(d, s, 1, g, lightStart ? d->light : d->shadow);
      stripBevel(d, e, -1, g, d->shadow);
    }
    else if (!sideStripTabsDraw(d) && kind == KEL_TABS_LEADING)
      stripBevel(d, e, -1, g, d->shadow);
    else if (!sideStripTabsDraw(d) && kind == KEL_TABS_TRAILING)
      stripBevel(d, s, 1, g, top ? d->light : d->shadow);
  }
  drawTitle(d, index, kind, s, n, g);
}

void kelTabsDrawScrollButtons(KelTabsData* d, int a)
{
  if (!d)
    return;
  const int w = d->width, h = d->height, t = d->thickness;
  int x, y;
  switch (d->type)
  {
  case KEL_TABS_BOTTOM:
    x = a;
    y = t - 18;
    break;
  case KEL_TABS_LEFT:
    x = t - 52;
    y = h - a - 17;
    break;
  case KEL_TABS_RIGHT:
    x = w - t;
    y = h - a - 17;
    break;
  default:
    x = a;
    y = h - t;
    break;
  }
  const int last = kButton - 1;
  for (int k = 0; k < 3; ++k)
  {
    const int bx = x + k * kButton;
    grSetForeground(d->background);
    grFillBox(bx, bx + last, y, y + last);
    kelTabsDrawEdge(d, bx, y + last, bx + last, y + last, SIDE_TOP);
    kelTabsDrawEdge(d, bx, y, bx, y + last, SIDE_LEFT);
    kelTabsDrawEdge(d, bx, y, bx + last, y, SIDE_BOTTOM);
    kelTabsDrawEdge(d, bx + last, y, bx + last, y + last, SIDE_RIGHT);
  }
  const int right = x + 3 * kButton - 1;
  bevel(d, right, y + last, -1, -1, d->shadow);
  bevel(d, right, y, -1, 1, d->shadow);
  bevel(d, x, y + last, 1, -1, d->light);
  bevel(d, x, y, 1, 1, d->shadow);
  grSetForeground(kBlack);
  for (int dx : {19, 24, 29})
    grDrawRect(x + dx, x + dx + 1, y + 7, y + 8);
  static const char firstArrow[] = {'l', 'l', 'u', 'd'};
  static const char thirdArrow[] = {'r', 'r', 'd', 'u'};
  arrowTabsDraw(x, y, firstArrow[d->type & 3]);
  arrowTabsDraw(x + 2 * kButton, y, thirdArrow[d->type & 3]);
}

int keltabs_repaint_cb(KelElement* e)
{
  KelTabsData* d = kelTabsData(e);
  if (!d || !d->canvas)
    return KEL_RESULT_DEFAULT;
  d->savedCanvas = grGetActiveCanvas();
  kelTabsMakeOffscreen(d);
  GrCanvas* target = d->offscreenCanvas ? d->offscreenCanvas : d->canvas;
  if (grActivateCanvas(target) != 0)
  {
    grActivateCanvas(d->savedCanvas);
    return KEL_RESULT_DEFAULT;
  }
  kelTabsFit(d);
  grSetBackground(kelCtlStringToColor(kelCtlParentBgColor(e)));
  grClear();
  drawPageArea(d);

  const int length = d->extent ? *d->extent : 0;
  int p = 0;
  if (d->count > 0)
  {
    if (d->leadingTab)
    {
      kelTabsDrawTab(d, p, d->firstShown - 1, KEL_TABS_LEADING, d->leadingLength);
      p += d->leadingLength;
    }
    if (d->cut)
    {
      if (d->current != 0)
        pageEdge(d, 0, p);
      kelTabsDrawTab(d, p, d->current, KEL_TABS_CUT, d->spare);
      p += d->spare;
      pageEdge(d, p, length - 1);
    }
    else
    {
      for (int i = d->firstShown; i <= d->lastShown && i < d->count; ++i)
      {
        const int n = d->tabs[i].length;
        if (i == d->current && i != 0)
          pageEdge(d, 0, p);
        kelTabsDrawTab(d, p, i, KEL_TABS_NORMAL, n);
        p += n;
        if (i == d->current)
          pageEdge(d, p - 1, length - 1);
      }
    }
    if (d->trailingTab)
    {
      kelTabsDrawTab(d, p, d->lastShown + 1, KEL_TABS_TRAILING, d->trailingLength);
      p += d->trailingLength;
    }
    if (d->overflow)
      kelTabsDrawScrollButtons(d, p + 7);
  }
  else
    pageEdge(d, 0, length - 1);

  if (d->offscreenCanvas && target == d->offscreenCanvas && grActivateCanvas(d->canvas) == 0)
    grPutServerImageRect(d->offscreenImage, 0, 0, 0, 0, 0, 0);
  grActivateCanvas(d->savedCanvas);
  return KEL_RESULT_DEFAULT;
}
