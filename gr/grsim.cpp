// The software rasteriser: its per-canvas state, marks, rectangle outlines, styled and wide
// lines, filled boxes, polygons and polylines, and the four interior styles, all drawn out of
// the canvas's pixel and line operations (or the span writers a driver puts in the state).

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "GrGlyphCache.h"
#include "GrSimulationState.h"
#include "gr.h"
#include "grcore.h"
#include "grsim.h"

namespace {

GrSimulationState *activeSim = nullptr;

// Line style masks, indexed by the line style; bit 0 is the first pixel.
const unsigned short styleMasks[5] = {0xFFFF, 0x0707, 0x1111, 0x0C3F, 0x111F};

// Hatch rows: bit 7 of a row byte is column 0 of a group of eight.
const unsigned char hatchRows[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10},  // vertical
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // forward diagonal
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // backward diagonal
    {0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10, 0x10},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// Remainder in 0 .. m - 1 whatever the sign of v (m > 0).
int wrap(int v, int m) {
  const int r = v % m;
  return r < 0 ? r + m : r;
}

int roundHalfUpSim(double v) { return static_cast<int>(std::floor(v + 0.5)); }

GrCanvas *canvas() { return activeSim->canvas; }

// One run of a colour: a single column as a pixel, a longer run through the line function with
// the foreground set to the colour.
void run(int x1, int x2, int y, int colour) {
  if (x1 == x2) {
    canvas()->table.pixel(x1, y, colour);
  } else {
    grSetForeground(colour);
    activeSim->line(x1, y, x2, y);
  }
}

// Frees the four point arrays and the work order.
void freeClipArrays(GrSimulationState *s) {
  free(s->clipX);
  free(s->clipY);
  free(s->workX);
  free(s->workY);
  free(s->workOrder);
  s->clipX = s->clipY = s->workX = s->workY = s->workOrder = nullptr;
  s->clipCount = 0;
  s->workCapacity = 0;
}

// Keeps the closed polygon of count points (first appended) as the clip polygon; a failed
// allocation keeps the previous one.
void setClipPolygon(GrSimulationState *s, const int *points, int count) {
  const size_t m = static_cast<size_t>(count) + 1;
  // The clipper lists up to two points per clip edge and the segment's two ends.
  const size_t work = 2 * m + 2;
  int *cx = static_cast<int *>(malloc(m * sizeof(int)));
  int *cy = static_cast<int *>(malloc(m * sizeof(int)));
  int *wx = static_cast<int *>(malloc(work * sizeof(int)));
  int *wy = static_cast<int *>(malloc(work * sizeof(int)));
  int *wo = static_cast<int *>(malloc(work * sizeof(int)));
  if (!cx || !cy || !wx || !wy || !wo) {
    free(cx);
    free(cy);
    free(wx);
    free(wy);
    free(wo);
    return;
  }
  freeClipArrays(s);
  for (int i = 0; i < count; i++) {
    cx[i] = points[2 * i];
    cy[i] = points[2 * i + 1];
  }
  cx[count] = cx[0];
  cy[count] = cy[0];
  s->clipX = cx;
  s->clipY = cy;
  s->workX = wx;
  s->workY = wy;
  s->workOrder = wo;
  s->workCapacity = static_cast<int>(work);
  s->clipCount = count + 1;
}

void wideLine(int x1, int y1, int x2, int y2) {
  GrCanvas *c = canvas();
  const int width = c->lineWidth;
  const int h1 = width / 2, h2 = width - h1;
  // The corners are worked out in 64 bits: an end on the edge of the int range (a pixel clamped
  // there) plus half the width, or the extent of a line across the whole range, passes it.
  const long long X1 = x1, Y1 = y1, dx = x2 - X1, dy = y2 - Y1;
  long long cx[4], cy[4];
  const double length = grVectorLength(static_cast<double>(dx), static_cast<double>(dy));
  if (length == 0.0) {
    // No direction: the square the line's width covers around the point.
    cx[0] = X1 - h1, cy[0] = Y1 - h1;
    cx[1] = X1 + h2, cy[1] = Y1 - h1;
    cx[2] = X1 + h2, cy[2] = Y1 + h2;
    cx[3] = X1 - h1, cy[3] = Y1 + h2;
  } else {
    const double ux = dx / length, uy = dy / length;
    cx[0] = X1 + roundHalfUpSim(h1 * uy), cy[0] = Y1 + roundHalfUpSim(-h1 * ux);
    cx[1] = X1 + roundHalfUpSim(-h2 * uy), cy[1] = Y1 + roundHalfUpSim(h2 * ux);
    cx[2] = cx[1] + dx, cy[2] = cy[1] + dy;
    cx[3] = cx[0] + dx, cy[3] = cy[0] + dy;
  }
  int x[4], y[4];
  for (int i = 0; i < 4; i++) x[i] = grClampToInt(cx[i]), y[i] = grClampToInt(cy[i]);
  const int lineWidth = c->lineWidth, interior = c->interiorStyle, style = c->lineStyle;
  c->lineWidth = 1;
  c->interiorStyle = 0;
  c->lineStyle = 0;
  grSimFillPolygon(4, x, y);
  c->lineWidth = lineWidth;
  c->interiorStyle = interior;
  c->lineStyle = style;
}

void styledPixel(GrCanvas *c, int x, int y, unsigned mask) {
  if (mask & 1u) {
    c->table.pixel(x, y, c->foreground);
  } else if (c->backOpacity == 0) {
    c->table.pixel(x, y, c->background);
  }
}

// Draws the segment through slot 4, clipped as the canvas's clipping mode asks.
void polylineSegment(GrCanvas *c, int x1, int y1, int x2, int y2) {
  if (c->clipMode == 1 && !grClipLineRect(&x1, &y1, &x2, &y2)) return;
  if (c->clipMode == 2) {
    grClipLinePolygon(x1, y1, x2, y2);
  } else {
    c->table.line(x1, y1, x2, y2);
  }
}

}  // namespace

// ---- State ---------------------------------------------------------------------------------

GrSimulationState *grSimCreateState(GrCanvas *c) {
  GrSimulationState *s = static_cast<GrSimulationState *>(calloc(1, sizeof(GrSimulationState)));
  if (!s) return nullptr;
  s->canvas = c;
  s->line = grSimLine;
  s->patternSpan = grSimPatternSpan;
  s->stippleSpan = grSimStippleSpan;
  s->hatchSpan = grSimHatchSpan;
  return s;
}

void grSimEnsureGlyphCache(GrSimulationState *s) {
  if (s && !s->glyphCache) s->glyphCache = grCreateGlyphCache();
}

void grSimDestroyState(GrSimulationState *s) {
  if (!s) return;
  if (s == activeSim) activeSim = nullptr;
  if (s->glyphCache) grDestroyGlyphCache(s->glyphCache);
  freeClipArrays(s);
  free(s);
}

void grSimSetActiveCanvas(GrCanvas *c) { activeSim = c ? c->simulation : nullptr; }

GrSimulationState *grSimActiveState() { return activeSim; }

void grSimTakeLineFunction() {
  if (activeSim && activeSim->canvas->table.line) activeSim->line = activeSim->canvas->table.line;
}

// ---- Marks and outlines --------------------------------------------------------------------

void grSimMark(int x, int y) {
  GrCanvas *c = canvas();
  const int size = c->markSize;
  const long long half = size / 2;
  // A mark at a pixel clamped to the edge of the int range reaches past it by half its size.
  const int xmin = grClampToInt(x - half), xmax = grClampToInt(x + half);
  const int ymin = grClampToInt(y - half), ymax = grClampToInt(y + half);
  const int type = c->markType;
  const bool filled = type == 2 || type == 4 || type == 5;
  const bool lined = type == 0 || type == 1 || type == 3 || type == 6 || type == 7 || type == 8;
  int interior = -1, style = -1, width = -1;
  if (filled && c->interiorStyle != 0) interior = grSetInteriorStyle(0);
  if (lined && c->lineStyle != 0) style = grSetLineStyle(0);
  if (lined && c->lineWidth != 1) width = grSetLineWidth(1);

  const GrFunctionTable &t = c->table;
  switch (type) {
    case 0:
      t.line(xmin, y, xmax, y);
      t.line(x, ymin, x, ymax);
      break;
    case 1:
      t.line(xmin, ymin, xmax, ymax);
      t.line(xmin, ymax, xmax, ymin);
      t.line(xmin, y, xmax, y);
      t.line(x, ymin, x, ymax);
      break;
    case 2: t.sector(x, y, size, size, 0.0, 360.0); break;
    case 3:
      t.line(xmin, ymin, xmax, ymax);
      t.line(xmin, ymax, xmax, ymin);
      break;
    case 4: t.box(xmin, xmax, ymin, ymax); break;
    case 5: {
      int points[10] = {xmin, y, x, ymax, xmax, y, x, ymin, 0, 0};
      t.polygon(0, points, 4);
      break;
    }
    case 6: t.arc(x, y, size, size, 0.0, 360.0); break;
    case 7: t.rect(xmin, xmax, ymin, ymax); break;
    case 8:
      t.line(xmin, y, x, ymax);
      t.line(x, ymax, xmax, y);
      t.line(xmax, y, x, ymin);
      t.line(x, ymin, xmin, y);
      break;
    default: break;
  }

  if (interior != -1) grSetInteriorStyle(interior);
  if (style != -1) grSetLineStyle(style);
  if (width != -1) grSetLineWidth(width);
}

void grSimRect(int xmin, int xmax, int ymin, int ymax) {
  const GrFunctionTable &t = canvas()->table;
  t.line(xmin, ymin, xmin, ymax);
  t.line(xmin, ymax, xmax, ymax);
  t.line(xmax, ymax, xmax, ymin);
  t.line(xmax, ymin, xmin, ymin);
}

// ---- Lines ---------------------------------------------------------------------------------

void grSimLine(int x1, int y1, int x2, int y2) {
  GrCanvas *c = canvas();
  if (c->lineWidth >= 2) {
    wideLine(x1, y1, x2, y2);
    return;
  }
  const unsigned mask0 =
      c->lineStyle >= 0 && c->lineStyle <= 4 ? styleMasks[c->lineStyle] : styleMasks[0];
  if (c->clipMode == 1 && !grClipLineRect(&x1, &y1, &x2, &y2)) return;
  if ((c->simulate & GR_SIM_CLIP_POLYGON) && c->clipMode == 2) {
    grClipLinePolygon(x1, y1, x2, y2);
    return;
  }
  const long long ddx = static_cast<long long>(x2) - x1, ddy = static_cast<long long>(y2) - y1;
  const long long dx = ddx < 0 ? -ddx : ddx, dy = ddy < 0 ? -ddy : ddy;
  const int sx = ddx > 0 ? 1 : (ddx < 0 ? -1 : 0);
  const int sy = ddy > 0 ? 1 : (ddy < 0 ? -1 : 0);
  unsigned mask = mask0;
  int x = x1, y = y1;
  styledPixel(c, x, y, mask);
  // Steps along the longer axis, moving on the shorter one when the error passes the longer
  // extent; the mask turns by one bit per pixel. The steps whose pixels lie off the canvas
  // along the longer axis are passed over at once, landing where stepping would have, so a
  // line running far off the canvas costs no more than the canvas is long.
  auto walk = [&](int &major, int sMajor, long long dMajor, int &minor, int sMinor, long long dMinor,
                  long long e, int size) {
    const long long start = major;
    long long first = 1, last = dMajor;  // step i draws the pixel at start + i * sMajor
    if (sMajor > 0) {
      first = std::max(first, -start);
      last = std::min(last, size - 1 - start);
    } else if (sMajor < 0) {
      first = std::max(first, start - (size - 1));
      last = std::min(last, start);
    }
    if (first > last) return;
    if (first > 1) {
      const long long skipped = first - 1;
      const __int128 total = static_cast<__int128>(e) + static_cast<__int128>(skipped) * dMinor;
      const long long moves = total >= 1 ? static_cast<long long>((total - 1) / dMajor) : 0;
      major = static_cast<int>(start + skipped * sMajor);
      minor = static_cast<int>(minor + moves * sMinor);
      e = static_cast<long long>(total - static_cast<__int128>(moves) * dMajor);
      const unsigned turn = static_cast<unsigned>(skipped % 16);
      if (turn) mask = ((mask << turn) | (mask >> (16 - turn))) & 0xFFFFu;
    }
    for (long long i = first - 1; i < last; i++) {
      major += sMajor;
      e += dMinor;
      if (e > dMajor) {
        minor += sMinor;
        e -= dMajor;
      }
      mask = ((mask << 1) | (mask >> 15)) & 0xFFFFu;
      styledPixel(c, x, y, mask);
    }
  };
  if (dx > dy) {
    walk(x, sx, dx, y, sy, dy, dx / 2, c->width);
  } else {
    walk(y, sy, dy, x, sx, dx, dy / 2 + dy % 2, c->height);
  }
}

// ---- Boxes and polygons --------------------------------------------------------------------

void grSimBox(int xmin, int xmax, int ymin, int ymax) {
  GrCanvas *c = canvas();
  activeSim->filling = 1;
  const int style = grSetLineStyle(0);
  const int width = grSetLineWidth(1);
  // Rows off the canvas show nothing.
  const int from = ymin < 0 ? 0 : ymin;
  const int to = ymax > c->height - 1 ? c->height - 1 : ymax;
  for (int y = from; y <= to; y++) grSimFillSpan(xmin, y, xmax);
  grSetLineStyle(style);
  grSetLineWidth(width);
  activeSim->filling = 0;
}

void grSimPolygon(int mode, int *points, int count) {
  if (!points || count <= 0) return;
  GrSimulationState *s = activeSim;
  GrCanvas *c = canvas();
  if (mode == 3) {
    setClipPolygon(s, points, count);
    return;
  }
  if (mode < 0 || mode > 2) return;
  int *x = static_cast<int *>(malloc((static_cast<size_t>(count) + 1) * sizeof(int)));
  int *y = static_cast<int *>(malloc((static_cast<size_t>(count) + 1) * sizeof(int)));
  if (x && y) {
    for (int i = 0; i < count; i++) {
      x[i] = points[2 * i];
      y[i] = points[2 * i + 1];
    }
    if (mode == 0) {
      const int width = grSetLineWidth(1);
      const int style = grSetLineStyle(0);
      grSimFillPolygon(count, x, y);
      grSetLineStyle(style);
      grSetLineWidth(width);
    } else {
      int n = count;
      if (mode == 2) {
        x[n] = x[0];
        y[n] = y[0];
        n++;
      }
      for (int i = 0; i + 1 < n; i++) polylineSegment(c, x[i], y[i], x[i + 1], y[i + 1]);
    }
  }
  free(x);
  free(y);
}

// ---- Spans ---------------------------------------------------------------------------------

void grSimFillSpanStyled(int x1, int y, int x2, int) {
  GrSimulationState *s = activeSim;
  GrCanvas *c = canvas();
  switch (c->interiorStyle) {
    case 0: s->line(x1, y, x2, y); break;
    case 1: {
      if (c->hatch < 0 || c->hatch > 5) return;
      int r = wrap(y, 8);
      if (c->invertY) r = 7 - r;
      s->hatchSpan(x1, x2, y, hatchRows[c->hatch][r]);
      break;
    }
    case 2: {
      if (!c->stipple || c->stippleWidth <= 0 || c->stippleHeight <= 0) return;
      int r = wrap(y, c->stippleHeight);
      if (c->invertY) r = c->stippleHeight - 1 - r;
      s->stippleSpan(x1, x2, y, c->stippleWidth,
                     c->stipple + static_cast<size_t>(r) * c->stippleWidth);
      break;
    }
    case 3: {
      if (!c->pattern || c->patternWidth <= 0 || c->patternHeight <= 0) return;
      int r = wrap(y, c->patternHeight);
      if (c->invertY) r = c->patternHeight - 1 - r;
      s->patternSpan(x1, x2, y, c->patternWidth,
                     c->pattern + static_cast<size_t>(r) * c->patternWidth);
      break;
    }
    default: break;
  }
}

void grSimPatternSpan(int x1, int x2, int y, int width, const int *row) {
  if (width <= 0 || !row || x1 > x2) return;
  GrCanvas *c = canvas();
  const int foreground = c->foreground;
  int i = wrap(x1, width);
  int start = x1;
  int colour = row[i] & 0xFFFFFF;
  for (int x = x1; x <= x2; x++) {
    const int here = row[i] & 0xFFFFFF;
    if (here != colour) {
      run(start, x - 1, y, colour);
      start = x;
      colour = here;
    }
    if (++i == width) i = 0;
  }
  run(start, x2, y, colour);
  grSetForeground(foreground);
}

void grSimStippleSpan(int x1, int x2, int y, int width, const unsigned char *row) {
  if (width <= 0 || !row || x1 > x2) return;
  GrCanvas *c = canvas();
  const int foreground = c->foreground, background = c->background;
  // Pass 1 draws the set cells in the foreground; an opaque back draws the clear ones after.
  const int passes = c->backOpacity == 0 ? 2 : 1;
  for (int pass = 0; pass < passes; pass++) {
    const bool wantSet = pass == 0;
    const int colour = wantSet ? foreground : background;
    if (!wantSet) grSetForeground(background);
    int i = wrap(x1, width);
    int start = 0;
    bool inRun = false;
    for (int x = x1; x <= x2; x++) {
      const bool match = (row[i] != 0) == wantSet;
      if (match && !inRun) {
        start = x;
        inRun = true;
      } else if (!match && inRun) {
        run(start, x - 1, y, colour);
        inRun = false;
      }
      if (++i == width) i = 0;
    }
    if (inRun) run(start, x2, y, colour);
  }
  grSetForeground(foreground);
}

void grSimHatchSpan(int x1, int x2, int y, int rowByte) {
  if (x1 > x2) return;
  GrCanvas *c = canvas();
  const int foreground = c->foreground, background = c->background;
  const bool opaque = c->backOpacity == 0;
  auto bit = [rowByte](int x) { return (rowByte >> (7 - wrap(x, 8))) & 1; };
  int start = x1;
  int value = bit(x1);
  for (int x = x1 + 1; x <= x2 + 1; x++) {
    if (x <= x2 && bit(x) == value) continue;
    if (value) {
      run(start, x - 1, y, foreground);
    } else if (opaque) {
      run(start, x - 1, y, background);
    }
    if (x <= x2) {
      start = x;
      value = bit(x);
    }
  }
  grSetForeground(foreground);
}
