// The tree's layout and drawing: one row of 18 pixels per shown node, indented 20 pixels per
// level, with dotted guide lines, a 9x9 expand box before every branch but the root, the node's
// 16x16 picture and its name; the scroll bars kept in step with the content; the natural size.
//
// Coordinates are the 2D canvas's: origin at the bottom left, y growing upwards. The canvas's
// "POSX"/"POSY" are the scrolled fractions and "DX"/"DY" the visible fractions of the content.
#include "keltreeint.h"

#include "gr.h"
#include "gtk/kelgtk.h"
#include "kelcore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace
{

const int kRowTreeDraw = 18;
const int kIndentTreeDraw = 20;
const int kGray = 0x808080;
const int kWhite = 0xFFFFFF;

// The expand boxes, top row first: 0 (136, 136, 136), 1 (119, 119, 119), 2 white, 3 black.
const int kBoxColours[4] = {0x888888, 0x777777, 0xFFFFFF, 0x000000};
const char* const kEmptyBox[9] = {"010101010", "122222221", "022222220", "122222221", "022222220",
                                  "122222221", "022222220", "122222221", "001010100"};
const char* const kMinusBox[9] = {"010101010", "122222221", "022222220", "122222221", "023333320",
                                  "122222221", "022222220", "122222221", "001010100"};
const char* const kPlusBox[9] = {"010101010", "122222221", "022232220", "122232221", "023333320",
                                 "122232221", "022232220", "122222221", "001010100"};

void putBox(const char* const rows[9], int x, int y)
{
  unsigned char pixels[81];
  for (int row = 0; row < 9; ++row)
  {
    for (int col = 0; col < 9; ++col)
      pixels[(8 - row) * 9 + col] = static_cast<unsigned char>(rows[row][col] - '0');
  }
  grPutImageRectMap(9, 9, pixels, kBoxColours, x, y, 0, 0, 0, 0, 0, 0);
}

// Dotted runs: a gray pixel, a white one, and so on, while the gray one is before the end.
void dottedVertical(int x, int y1, int y2, int first = kGray, int second = kWhite)
{
  for (int y = y1; y < y2; y += 2)
  {
    grDrawPixel(x, y, first);
    grDrawPixel(x, y + 1, second);
  }
}

void dottedHorizontal(int x1, int x2, int y, int first = kGray, int second = kWhite)
{
  for (int x = x1; x < x2; x += 2)
  {
    grDrawPixel(x, y, first);
    grDrawPixel(x + 1, y, second);
  }
}

// Bottom and left edges as dotted runs, right and top edges with the phase shifted by one.
void dottedRect(int x1, int y1, int x2, int y2)
{
  dottedHorizontal(x1, x2, y1);
  dottedVertical(x1, y1, y2);
  if (x2 > x1 && y2 > y1)
  {
    dottedVertical(x2, y1, y2, kWhite, kGray);
    dottedHorizontal(x1, x2, y2, kWhite, kGray);
    grDrawPixel(x2, y2, kWhite);
  }
}

const KelTreeImage& pictureOf(KelTreeData* d, const KelTreeNode* n)
{
  if (n->kind == KEL_TREE_LEAF)
    return n->hasOwnImage && n->ownImage ? *n->ownImage : d->defaultLeaf;
  if (n->state == KEL_TREE_COLLAPSED)
    return n->hasOwnImage && n->ownImage ? *n->ownImage : d->defaultCollapsed;
  return n->hasOwnExpandedImage && n->ownExpandedImage ? *n->ownExpandedImage : d->defaultExpanded;
}

void putPicture(KelTreeData* d, const KelTreeNode* n, int x, int y)
{
  const KelTreeImage& image = pictureOf(d, n);
  grPutImageRectMap(16, 16, image.pixels, n->marked ? image.markedColours : image.colours, x, y, 0, 0, 0, 0, 0, 0);
}

// Whether the guide line of the ancestor level goes on past the node: a later node of that
// level comes before any branch one level shallower. The node that decides it is found by
// walking the nodes after it; the rows of one drawing lie in order, so the walk of a level is
// remembered (from which node, to which deciding node) and serves every later row before that
// deciding node: a drawing walks a branch of thousands of leaves once per level, not once per row.
class Guides
{
public:
  explicit Guides(KelTreeData* d) : d(d) {}

  bool goOn(const KelTreeNode* n, int level)
  {
    const int id = kelTreeIdOf(d, n);
    Walk& w = walks[level];
    if (id >= 0 && w.from >= 0 && w.from <= id && (w.decider < 0 || id < w.decider))
      return w.result;
    int decider = -1;
    bool result = false;
    for (const KelTreeNode* p = n->next; p; p = p->next)
    {
      if (p->depth == level || (p->kind == KEL_TREE_BRANCH && p->depth == level - 1))
      {
        result = p->depth == level;
        decider = kelTreeIdOf(d, p);
        if (decider < 0)
          return result; // a node out of the index: nothing remembered
        break;
      }
    }
    if (id >= 0)
      w = Walk{id, decider, result};
    return result;
  }

private:
  struct Walk
  {
    int from = -1;    // the node the walk started after
    int decider = -1; // the node that decided it; -1 for the end of the list
    bool result = false;
  };
  KelTreeData* d;
  std::map<int, Walk> walks;
};

// The shown node after a shown node: the next row.
const KelTreeNode* nextShown(KelTreeData* d, const KelTreeNode* n)
{
  return kelTreeNodeAt(d, kelTreeShownId(d, kelTreeShownUpTo(d, kelTreeIdOf(d, n))));
}

void drawBranch(KelTreeData* d, Guides& guides, const KelTreeNode* n, int x, int y)
{
  const bool hasChildren = n->next && n->next->depth > n->depth;
  putBox(!hasChildren ? kEmptyBox : (n->state == KEL_TREE_EXPANDED ? kMinusBox : kPlusBox), x - 17, y + 3);
  dottedVertical(x - 13, y + 11, y + 16);
  const KelTreeNode* below = nextShown(d, n);
  if (below && below->depth == n->depth)
    dottedVertical(x - 13, y - 1, y + 1);
  dottedHorizontal(x - 8, x, y + 6);
  for (int i = 1; i < n->depth; ++i)
  {
    if (guides.goOn(n, n->depth - i))
      dottedVertical(x - 13 - kIndentTreeDraw * i, y - 1, y + 19);
  }
  putPicture(d, n, x, y);
}

void drawLeaf(KelTreeData* d, Guides& guides, const KelTreeNode* n, int x, int y, int afterBranch)
{
  const int reach = 24 - 8 * afterBranch;
  dottedVertical(x - 13, y + 7, y + reach);
  for (int i = 1; i < n->depth; ++i)
  {
    if (!guides.goOn(n, n->depth - i))
      continue;
    dottedVertical(x - 13 - kIndentTreeDraw * i, y - 1, y + reach);
    dottedVertical(x - 13 - kIndentTreeDraw * i, y + reach + 1, y + reach + 3);
  }
  if (n->next && n->next->kind == KEL_TREE_BRANCH && n->next->depth >= n->depth)
    dottedVertical(x - 13, y - 1, y + 7);
  dottedHorizontal(x - 13, x - 2, y + 7);
  putPicture(d, n, x, y);
}

// A real as an int, held inside the range an int can take (not a number counts as 0).
int toInt(double v)
{
  if (!(v == v))
    return 0;
  return static_cast<int>(std::max(-1e9, std::min(1e9, v)));
}

// A scrolled fraction over a visible fraction; 0 while nothing is visible (a canvas too small
// for one row or one indent), so that a bad page never turns into a division by zero.
double scrolled(double position, double page)
{
  if (!(page > 0.0))
    return 0.0;
  const double v = position / page;
  return std::isfinite(v) ? v : 0.0;
}

void updateScrollBars(KelTreeData* d, int widest)
{
  const double rows = d->height / static_cast<double>(kRowTreeDraw);
  kelTreeSetReal(d->element, "DY", std::min(1.0, rows / (kelTreeShownCount(d) + 0.3)));
  kelTreeSetReal(d->element, "DX", widest == 0 ? 1.0 : std::min(1.0, (d->width - 20) / static_cast<double>(widest)));
}

// A scrolled fraction goes back to 0 when it is negative or everything fits; otherwise it is
// set again, so that the bar follows the new visible fraction.
void settlePosition(KelElement* e, const char* position, const char* page)
{
  const double p = kelTreeReal(e, position);
  const char* text = KelGetAttribute(e, position);
  if (p < 0.0 || kelTreeReal(e, page) == 1.0 || !text)
  {
    KelSetAttribute(e, position, "0");
    return;
  }
  const std::string again(text);
  KelStoreAttribute(e, position, again.c_str());
}

int mapCallback(KelElement* e)
{
  KelTreeData* d = kelTreeData(e);
  if (!d || d->canvas)
    return KEL_RESULT_DEFAULT;
  GrCanvas* previous = grGetActiveCanvas();
  d->canvas = grCreateCanvas(grDriverKelCanvas(), e);
  if (d->canvas && grActivateCanvas(d->canvas) == 0)
  {
    grSetBackground(kWhite);
    int width = 0, height = 0;
    grGetCanvasSize(&width, &height, nullptr, nullptr);
    d->width = width - 1;
    d->height = height - 1;
    KelSetAttribute(e, "BGCOLOR", "255 255 255");
    KelSetAttribute(e, "DX", "1.0");
    KelSetAttribute(e, "DY", "1.0");
    grSetFont(3, 0, 8);
  }
  grActivateCanvas(previous);
  return KEL_RESULT_DEFAULT;
}

// The driver may report a canvas's first size only after its dialog was mapped, without the
// mapping callback: the canvas is then made at that first size.
int resizeCallback(KelElement* e, int width, int height)
{
  KelTreeData* d = kelTreeData(e);
  if (d && !d->canvas)
    mapCallback(e);
  if (d && d->canvas)
  {
    d->width = width - 1;
    d->height = height - 1;
  }
  return KEL_RESULT_DEFAULT;
}

int repaintCallback(KelElement* e)
{
  KelTreeData* d = kelTreeData(e);
  if (d)
    kelTreeRepaint(d);
  return KEL_RESULT_DEFAULT;
}

int scrollCallback(KelElement* e)
{
  KelTreeData* d = kelTreeData(e);
  if (!d)
    return KEL_RESULT_DEFAULT;
  GrCanvas* previous = grGetActiveCanvas();
  if (kelTreeActivate(d))
  {
    kelTreeDraw(d);
    grFlush();
  }
  kelTreeUncoverCurrent(d);
  grActivateCanvas(previous);
  return KEL_RESULT_DEFAULT;
}

} // namespace

double kelTreeReal(KelElement* e, const char* name)
{
  const char* v = KelGetAttribute(e, name);
  double r = 0.0;
  if (!v || std::sscanf(v, "%lf", &r) != 1)
    return 0.0;
  return r;
}

void kelTreeSetReal(KelElement* e, const char* name, double value)
{
  KelSetAttributeFormatted(e, name, "%f", value);
}

KelTreeView kelTreeViewOf(KelTreeData* d)
{
  KelTreeView v;
  KelElement* e = d->element;
  v.rowsPerPage = d->height / static_cast<double>(kRowTreeDraw);
  v.top = toInt((scrolled(kelTreeReal(e, "POSY"), kelTreeReal(e, "DY")) + 1.0) * d->height);
  v.x0 = toInt(2.0 - (d->width - 20) * scrolled(kelTreeReal(e, "POSX"), kelTreeReal(e, "DX")));
  return v;
}

void kelTreeUseFont(KelTreeData* d)
{
  const char* font = KelGetAttribute(d->element, "FONT");
  if (font)
    grSetNativeFont(std::string(font).c_str());
}

bool kelTreeActivate(KelTreeData* d)
{
  if (!d->canvas || grActivateCanvas(d->canvas) != 0)
    return false;
  kelTreeUseFont(d);
  return true;
}

void kelTreeDraw(KelTreeData* d)
{
  kelTreeComputeShown(d);
  grClear();
  const KelTreeView view = kelTreeViewOf(d);
  const int H = d->height;
  const int shown = kelTreeShownCount(d);
  // Shown row r (0 the root's) lies at y = top - (r + 1) * 18; only the rows near the canvas
  // are drawn, so a drawing costs the same at any size. The width takes every shown node's
  // indentation and the drawn rows' texts.
  int widest = shown > 0 ? kIndentTreeDraw * kelTreeDeepestShown(d) + 5 : 0;
  int afterBranch = 1;
  const long long top = view.top;
  const int firstRow = static_cast<int>(std::max(0LL, (top - H) / kRowTreeDraw - 2));
  const int lastRow = static_cast<int>(std::min<long long>(shown - 1, top / kRowTreeDraw + 1));
  long visited = 0;
  Guides guides(d);
  for (int r = firstRow; r <= lastRow; ++r)
  {
    const long long yRow = top - static_cast<long long>(r + 1) * kRowTreeDraw;
    if (yRow < -kRowTreeDraw || yRow >= H + kRowTreeDraw)
      continue;
    const int y = static_cast<int>(yRow);
    KelTreeNode* n = kelTreeNodeAt(d, kelTreeShownId(d, r));
    if (!n)
      break;
    ++visited;
    const int x = view.x0 + kIndentTreeDraw * n->depth;
    if (n->name)
    {
      int w = 0, th = 0;
      grGetTextSize(n->name, &w, &th);
      int ty = 2;
      if (th < 16)
        ty += (16 - th) / 2;
      if (th > 12)
        ty += (th - 12) / 2;
      const int tx = th < 10 ? 2 : 0;
      if (n->marked)
      {
        grSetForeground(n->textColour);
        grFillBox(x + 16, x + w + 26, y - 1, y + 16);
        grSetForeground(kWhite);
      }
      else
        grSetForeground(n->textColour);
      grDrawText(x + 21 - tx, y + ty, n->name);
      widest = std::max(widest, kIndentTreeDraw * n->depth + w + 15);
      if (n == d->current)
        dottedRect(x + 16, y - 1, x + w + 26, y + 16);
    }
    if (n->kind == KEL_TREE_BRANCH)
    {
      if (n == d->first)
        putPicture(d, n, x, y);
      else
        drawBranch(d, guides, n, x, y);
      afterBranch = 1;
    }
    else
    {
      drawLeaf(d, guides, n, x, y, afterBranch);
      afterBranch = 0;
    }
    if (n == d->current && !n->name)
      dottedRect(x - 1, y - 1, x + 16, y + 16);
  }
  kelTreeCountVisits(d, visited);
  // The current node's row: its own when shown, else that of the last shown node before it.
  const int currentId = kelTreeIdOf(d, d->current);
  if (currentId >= 0)
  {
    const long long y = top - static_cast<long long>(kelTreeShownUpTo(d, currentId)) * kRowTreeDraw;
    d->currentRow = static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, y)));
  }
  updateScrollBars(d, widest);
}

void kelTreeRepaint(KelTreeData* d)
{
  GrCanvas* previous = grGetActiveCanvas();
  if (kelTreeActivate(d))
  {
    kelTreeDraw(d);
    settlePosition(d->element, "POSY", "DY");
    settlePosition(d->element, "POSX", "DX");
    kelTreeDraw(d);
    grFlush();
  }
  kelTreeUncoverCurrent(d);
  grActivateCanvas(previous);
}

int kelTreeNaturalSize(KelElement* e)
{
  const char* bars = KelGetAttribute(e, "SCROLLBAR");
  if (!bars)
    bars = "YES";
  const bool both = !std::strcmp(bars, "YES") || !std::strcmp(bars, "ON");
  const bool vertical = both || !std::strcmp(bars, "VERTICAL");
  const bool horizontal = both || !std::strcmp(bars, "HORIZONTAL");
  const int thickness = kelgtkScrollBarWidth();
  int width = 0, height = 0;
  const int given = kelParseSize(e, &width, &height);
  e->naturalWidth = (given & 1) ? width : 400 + (vertical ? thickness : 0);
  e->naturalHeight = (given & 2) ? height : 200 + (horizontal ? thickness : 0);
  return static_cast<int>(e->expand);
}

int kelTreeHitsImage(int x, int y, int px, int py)
{
  return px >= x && px <= x + 15 && py >= y && py <= y + 15;
}

int kelTreeHitsBox(KelTreeData* d, const KelTreeNode* n, int x, int y, int px, int py)
{
  return n->kind == KEL_TREE_BRANCH && n != d->first && px >= x - 17 && px <= x - 9 && py >= y + 3 && py <= y + 11;
}

int kelTreeHitsText(const KelTreeNode* n, int x, int y, int px, int py)
{
  if (!n->name)
    return 0;
  int w = 0;
  grGetTextSize(n->name, &w, nullptr);
  return px >= x + 16 && px <= x + w + 26 && py >= y - 1 && py <= y + 16;
}

void kelTreeRegisterDrawing(void)
{
  KelSetFunction("kel_tree_map", KelToCallback(mapCallback));
  KelSetFunction("kel_tree_resize", KelToCallback(resizeCallback));
  KelSetFunction("kel_tree_repaint", KelToCallback(repaintCallback));
  KelSetFunction("kel_tree_scroll", KelToCallback(scrollCallback));
}
