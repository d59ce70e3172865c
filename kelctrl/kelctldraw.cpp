// The controls' shared drawing: background colour look-up, shade colours, frames, grooves and
// the focus rectangle, all on the 2D library's active canvas.
#include "kelctrl.h"

#include "gr.h"
#include "kelcore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{

const char kDefaultBase[] = "128 128 128";


} // namespace

int kelCtlStringToColor(const char* text)
{
  unsigned r = 128, g = 128, b = 128;
  kelParseRGB(text, &r, &g, &b); // leaves the default base when the text names no colour
  return static_cast<int>(((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF));
}

const char* kelCtlParentBgColor(KelElement* e)
{
  const char* v = e ? KelGetAttribute(KelGetParent(e), "BGCOLOR") : nullptr;
  if (!v && e)
    v = KelGetAttribute(KelGetDialog(e), "BGCOLOR");
  return v ? v : kDefaultBase;
}

const char* kelCtlBgColor(KelElement* e)
{
  const char* v = kelGetInheritedAttribute(e, "BGCOLOR");
  return v ? v : kelCtlParentBgColor(e);
}

void kelCtlShadeColors(int base, int* light, int* mid, int* shadow)
{
  const int c[3] = {(base >> 16) & 0xFF, (base >> 8) & 0xFF, base & 0xFF};
  const int m = std::max({c[0], c[1], c[2]});
  int l[3], s[3], d[3];
  for (int i = 0; i < 3; ++i)
  {
    l[i] = 255 - m < 64 ? 255 : (c[i] == m ? 255 : c[i] + 255 - m);
    s[i] = std::max(c[i] - 128, 0);
    d[i] = (c[i] + s[i]) / 2;
  }
  if (light)
    *light = (l[0] << 16) | (l[1] << 8) | l[2];
  if (mid)
    *mid = (d[0] << 16) | (d[1] << 8) | d[2];
  if (shadow)
    *shadow = (s[0] << 16) | (s[1] << 8) | s[2];
}

void kelCtlDrawSunkenFrame(int x1, int y1, int x2, int y2, int light, int mid, int shadow)
{
  if (!grGetActiveCanvas())
    return;
  kelCtlDrawLine(mid, x1, y1 + 1, x1, y2);
  grDrawLine(x1, y2, x2 - 1, y2);
  kelCtlDrawLine(shadow, x1 + 1, y1 + 2, x1 + 1, y2 - 1);
  grDrawLine(x1 + 1, y2 - 1, x2 - 2, y2 - 1);
  kelCtlDrawLine(light, x1, y1, x2, y1);
  grDrawLine(x2, y1, x2, y2);
}

void kelCtlDrawRaisedFrame(int x1, int y1, int x2, int y2, int light, int mid, int shadow)
{
  if (!grGetActiveCanvas())
    return;
  kelCtlDrawLine(light, x1, y1 + 1, x1, y2);
  grDrawLine(x1, y2, x2 - 1, y2);
  kelCtlDrawLine(shadow, x1, y1, x2, y1);
  grDrawLine(x2, y1, x2, y2);
  kelCtlDrawLine(mid, x1 + 1, y1 + 1, x2 - 1, y1 + 1);
  grDrawLine(x2 - 1, y1 + 2, x2 - 1, y2 - 1);
}

void kelCtlDrawVerticalGroove(int x, int y1, int y2, int light, int shadow)
{
  if (!grGetActiveCanvas())
    return;
  kelCtlDrawLine(shadow, x - 1, y1, x - 1, y2);
  kelCtlDrawLine(light, x, y1, x, y2);
}

void kelCtlDrawHorizontalGroove(int x1, int x2, int y, int light, int shadow)
{
  if (!grGetActiveCanvas())
    return;
  kelCtlDrawLine(shadow, x1, y + 1, x2, y + 1);
  kelCtlDrawLine(light, x1, y, x2, y);
}

void kelCtlDrawFocusRect(KelElement*, int x1, int y1, int x2, int y2)
{
  if (!grGetActiveCanvas())
    return;
  // The outline is dotted on the window's top-down grid: every other pixel, those whose x + y
  // is even there, inverted. Each pixel of the outline is visited once, so that a second
  // drawing takes every one of them back.
  grFlipY(&y1);
  grFlipY(&y2);
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  const int mode = grSetWriteMode(1);
  auto dot = [](int x, int y) {
    if (((x + y) & 1) != 0)
      return;
    int canvasY = y;
    grFlipY(&canvasY);
    grDrawPixel(x, canvasY, 0xFFFFFF);
  };
  for (int x = left; x <= right; ++x)
  {
    dot(x, top);
    if (bottom != top)
      dot(x, bottom);
  }
  for (int y = top + 1; y < bottom; ++y)
  {
    dot(left, y);
    if (right != left)
      dot(right, y);
  }
  grSetWriteMode(mode);
}

void kelCtlDrawLine(int colour, int x1, int y1, int x2, int y2)
{
  grSetForeground(colour);
  grDrawLine(x1, y1, x2, y2);
}

bool kelCtlIsWord(const char* value, const char* word)
{
  return value && !std::strcmp(value, word);
}
