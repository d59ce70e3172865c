// Clipping against the active canvas's clip rectangle and the rasteriser's clip polygon, the
// scan-line polygon fill and the clipped run fill through which the rasteriser fills areas.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "GrFillEdge.h"
#include "GrSimulationState.h"
#include "gr.h"
#include "grcore.h"
#include "grsim.h"

namespace {

// A crossing of the fill as a column: one far off the canvas (or not a number) is held a long
// way off it, where the span it bounds still covers the canvas as it would have.
int crossingColumn(float x) {
  constexpr float far = 1.0e9f;
  if (!(x > -far)) return -1000000000;
  if (x >= far) return 1000000000;
  return static_cast<int>(x);
}

// Scan-line fill buffers, shared by every canvas and only grown.
int fillCapacity = 0;
GrFillEdge *fillEdges = nullptr;
int *fillCrossings = nullptr;

bool growFillBuffers(int n) {
  if (n <= fillCapacity) return true;
  free(fillEdges);
  free(fillCrossings);
  fillEdges = static_cast<GrFillEdge *>(malloc((static_cast<size_t>(n) + 1) * sizeof(GrFillEdge)));
  fillCrossings = static_cast<int *>(malloc((static_cast<size_t>(n) + 1) * sizeof(int)));
  if (!fillEdges || !fillCrossings) {
    free(fillEdges);
    free(fillCrossings);
    fillEdges = nullptr;
    fillCrossings = nullptr;
    fillCapacity = 0;
    return false;
  }
  fillCapacity = n;
  return true;
}

int roundHalfUp(double v) {
  const double r = std::floor(v + 0.5);
  if (r >= INT_MAX) return INT_MAX;
  if (r <= INT_MIN) return INT_MIN;
  return static_cast<int>(r);
}

// Side of a point against the line of the segment (x1, y1)-(x2, y2): the cross product.
double sideClip(int x1, int y1, int x2, int y2, int px, int py) {
  return (static_cast<double>(x2) - x1) * (static_cast<double>(py) - y1) -
         (static_cast<double>(y2) - y1) * (static_cast<double>(px) - x1);
}

// The two "sides" the polygon clipper tells apart: at or below zero, above zero.
bool sameSide(double a, double b) { return (a <= 0 && b <= 0) || (a > 0 && b > 0); }

// A run of the clip polygon clipper: filled with the interior style while a fill runs, drawn
// through the line slot otherwise.
void drawPiece(GrSimulationState *s, int xa, int ya, int xb, int yb) {
  if (s->filling) {
    if (xa > xb) std::swap(xa, xb);
    grSimFillSpanStyled(xa, ya, xb, yb);
  } else {
    s->canvas->table.line(xa, ya, xb, yb);
  }
}

// Which side of the clip rectangle a Liang-Barsky parameter comes from.
enum Side { LEFT, RIGHT, BOTTOM, TOP };

// Intersection of the segment from (x0, y0) with direction (dx, dy) and a side of the rectangle,
// rounded half up.
void intersect(Side sd, double x0, double y0, double dx, double dy, const GrCanvas *c, int &x,
               int &y) {
  if (sd == LEFT || sd == RIGHT) {
    const int X = sd == LEFT ? c->clipXmin : c->clipXmax;
    x = X;
    y = roundHalfUp((X - x0) * (dy / dx) + y0);
  } else {
    const int Y = sd == BOTTOM ? c->clipYmin : c->clipYmax;
    y = Y;
    x = roundHalfUp((Y - y0) * (dx / dy) + x0);
  }
}

int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// ---- Point tests ---------------------------------------------------------------------------

int grClipPointRect(int x, int y) {
  const GrCanvas *c = grCurrent();
  return x >= c->clipXmin && x <= c->clipXmax && y >= c->clipYmin && y <= c->clipYmax;
}

int grClipPointPolygon(int x, int y) {
  const GrSimulationState *s = grSimActiveState();
  const int m = s->clipCount;
  if (m < 2) return 0;
  const int *px = s->clipX, *py = s->clipY;
  auto above = [&](int i) { return py[i] >= y; };
  int crossings = 0;
  for (int i = 0; i + 1 < m; i++) {
    const int P = i, Q = i + 1;
    const int before = i == 0 ? m - 2 : i - 1;
    const int after = i == m - 2 ? 1 : i + 2;
    const long long Py = py[P], Qy = py[Q];
    if ((Py > y && Qy < y) || (Py < y && Qy > y)) {
      const double col = std::floor(px[P] + static_cast<double>(px[Q] - px[P]) * (y - Py) /
                                                static_cast<double>(Qy - Py) +
                                    0.5);
      if (col < x) crossings++;
    } else if (Py == y && Qy != y) {
      const bool previousAlong = py[before] == y;
      if (!previousAlong && px[P] < x && above(before) != above(Q)) crossings++;
    } else if (Py == y && Qy == y) {
      const int L = std::min(px[P], px[Q]), R = std::max(px[P], px[Q]);
      if (R < x) {
        if (above(before) != above(after)) crossings++;
      } else if (L < x && x < R) {
        if (above(before) == above(after)) crossings++;
      }
    }
  }
  return crossings & 1;
}

// ---- Line and box against the rectangle ----------------------------------------------------

int grClipLineRect(int *x1, int *y1, int *x2, int *y2) {
  const GrCanvas *c = grCurrent();
  const int xmin = c->clipXmin, xmax = c->clipXmax, ymin = c->clipYmin, ymax = c->clipYmax;
  if (xmin > xmax || ymin > ymax) return 0;
  auto inside = [&](int x, int y) { return x >= xmin && x <= xmax && y >= ymin && y <= ymax; };
  if (inside(*x1, *y1)) {
    if (inside(*x2, *y2)) return 1;
    // The visible part runs from the rectangle's edge back to the inner point.
    std::swap(*x1, *x2);
    std::swap(*y1, *y2);
  }
  const double ax = *x1, ay = *y1;
  const double dx = static_cast<double>(*x2) - ax, dy = static_cast<double>(*y2) - ay;
  // Entry and exit parameters along the segment, with the sides they come from.
  double t0 = 0.0, t1 = 1.0;
  Side in = LEFT, out = RIGHT;
  bool entered = false, exited = false;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - xmin, xmax - ax, ay - ymin, ymax - ay};
  const Side sides[4] = {LEFT, RIGHT, BOTTOM, TOP};
  for (int k = 0; k < 4; k++) {
    if (p[k] == 0) {
      if (q[k] < 0) return 0;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0) {
      if (r > t1) return 0;
      if (r > t0 || (!entered && r >= t0)) {
        t0 = r;
        in = sides[k];
        entered = true;
      }
    } else {
      if (r < t0) return 0;
      if (r < t1) {
        t1 = r;
        out = sides[k];
        exited = true;
      }
    }
  }
  if (!entered) return 0;  // the first point is outside: it must enter
  int ex, ey;
  intersect(in, ax, ay, dx, dy, c, ex, ey);
  ex = clampInt(ex, xmin, xmax);
  ey = clampInt(ey, ymin, ymax);
  if (exited && !inside(*x2, *y2)) {
    // The exit is measured from the rounded entry point.
    int xx, yy;
    intersect(out, ex, ey, dx, dy, c, xx, yy);
    *x2 = clampInt(xx, xmin, xmax);
    *y2 = clampInt(yy, ymin, ymax);
  }
  *x1 = ex;
  *y1 = ey;
  return 1;
}

int grClipBoxRect(int *xmin, int *xmax, int *ymin, int *ymax) {
  const GrCanvas *c = grCurrent();
  if (!(c->clipXmin < *xmax && c->clipYmin < *ymax && *xmin < c->clipXmax && *ymin < c->clipYmax)) {
    return 0;
  }
  *xmin = std::max(*xmin, c->clipXmin);
  *xmax = std::min(*xmax, c->clipXmax);
  *ymin = std::max(*ymin, c->clipYmin);
  *ymax = std::min(*ymax, c->clipYmax);
  return 1;
}

// ---- Segment against the clip polygon ------------------------------------------------------

void grClipLinePolygon(int x1, int y1, int x2, int y2) {
  GrSimulationState *s = grSimActiveState();
  grSetClipMode(0);
  const bool byX = std::llabs(static_cast<long long>(x2) - x1) > std::llabs(static_cast<long long>(y2) - y1);
  auto key = [byX](int x, int y) { return byX ? x : y; };
  if (key(x1, y1) > key(x2, y2)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int k1 = key(x1, y1), k2 = key(x2, y2);
  auto between = [k1, k2](int k) { return k >= k1 && k <= k2; };
  int *wx = s->workX, *wy = s->workY;
  int n = 0;
  auto add = [&](int x, int y) {
    if (n < s->workCapacity) {
      wx[n] = x;
      wy[n] = y;
      n++;
    }
  };
  const int m = s->clipCount;
  const int *px = s->clipX, *py = s->clipY;
  for (int i = 0; i + 1 < m; i++) {
    const int P = i, Q = i + 1;
    const int before = i == 0 ? m - 2 : i - 1;
    const int after = i == m - 2 ? 1 : i + 2;
    const double cP = sideClip(x1, y1, x2, y2, px[P], py[P]);
    const double cQ = sideClip(x1, y1, x2, y2, px[Q], py[Q]);
    const double cB = sideClip(x1, y1, x2, y2, px[before], py[before]);
    if ((cP > 0 && cQ < 0) || (cP < 0 && cQ > 0)) {
      int ix, iy;
      if (y1 == y2) {
        ix = roundHalfUp(px[P] + static_cast<double>(px[Q] - px[P]) * (static_cast<double>(y1) - py[P]) /
                                     (static_cast<double>(py[Q]) - py[P]));
        iy = y1;
      } else {
        const double t = ((static_cast<double>(px[P]) - x1) * (static_cast<double>(py[Q]) - py[P]) -
                          (static_cast<double>(py[P]) - y1) * (static_cast<double>(px[Q]) - px[P])) /
                         ((static_cast<double>(x2) - x1) * (static_cast<double>(py[Q]) - py[P]) -
                          (static_cast<double>(px[Q]) - px[P]) * (static_cast<double>(y2) - y1));
        ix = roundHalfUp(x1 + t * (static_cast<double>(x2) - x1));
        iy = roundHalfUp(y1 + t * (static_cast<double>(y2) - y1));
      }
      if (between(key(ix, iy))) add(ix, iy);
    } else if (cP == 0 && cQ != 0) {
      if (cB != 0 && between(key(px[P], py[P]))) {
        add(px[P], py[P]);
        if (sameSide(cB, cQ)) add(px[P], py[P]);
      }
    } else if (cP == 0 && cQ == 0) {
      int lo = P, hi = Q;
      if (key(px[lo], py[lo]) > key(px[hi], py[hi])) std::swap(lo, hi);
      const int kl = key(px[lo], py[lo]), kh = key(px[hi], py[hi]);
      if ((k1 < kl && k2 < kl) || (k1 > kh && k2 > kh)) continue;
      if (kl < k1 && k2 < kh) {
        drawPiece(s, x1, y1, x2, y2);
        grSetClipMode(2);
        return;
      }
      if (k1 < kl && kl < k2 && k2 < kh) {
        add(px[lo], py[lo]);
      } else if (kl < k1 && k1 < kh && kh < k2) {
        add(px[hi], py[hi]);
      } else {
        add(px[P], py[P]);
        add(px[Q], py[Q]);
        const double cA = sideClip(x1, y1, x2, y2, px[after], py[after]);
        if (!sameSide(cB, cA)) add(px[Q], py[Q]);
      }
    }
  }
  add(x1, y1);
  add(x2, y2);
  int *order = s->workOrder;
  if (order) {
    for (int i = 0; i < n; i++) order[i] = i;
    std::stable_sort(order, order + n, [&](int a, int b) { return key(wx[a], wy[a]) < key(wx[b], wy[b]); });
    const int first = order && n > 0 && grClipPointPolygon(wx[order[0]], wy[order[0]]) ? 0 : 1;
    for (int i = first; i + 1 < n; i += 2) {
      drawPiece(s, wx[order[i]], wy[order[i]], wx[order[i + 1]], wy[order[i + 1]]);
    }
  }
  grSetClipMode(2);
}

// ---- Text against the rectangle ------------------------------------------------------------

int grClipText(int x, int y, const char *s) {
  GrCanvas *c = grCurrent();
  int w = 0, h = 0;
  grGetTextSize(s, &w, &h);
  w -= 1;
  h -= 1;
  // The text's box in a wider type: a text placed near the edge of the int range reaches past it.
  long long bx0 = x, bx1 = static_cast<long long>(x) + w, by0 = y, by1 = static_cast<long long>(y) + h;
  auto xs = [&](int kind) {  // 0 centred, 1 right end at x, 2 left end at x
    if (kind == 0) {
      bx0 = static_cast<long long>(x) - w / 2;
    } else if (kind == 1) {
      bx0 = static_cast<long long>(x) - w;
    } else {
      bx0 = x;
    }
    bx1 = bx0 + w;
  };
  auto ys = [&](long long y0) {
    by0 = y0;
    by1 = y0 + h;
  };
  const long long Y = y;
  switch (c->textAlignment) {
    case 0: xs(0); ys(Y - h); break;
    case 1: xs(0); ys(Y); break;
    case 2: xs(1); ys(Y - h / 2); break;
    case 3: xs(2); ys(Y - h / 2); break;
    case 4: xs(1); ys(Y - h); break;
    case 5: xs(2); ys(Y - h); break;
    case 6: xs(1); ys(Y); break;
    case 7: xs(2); ys(Y); break;
    case 8: xs(0); ys(Y - h / 2); break;
    case 9: {
      int descent = 0;
      grGetFontDim(nullptr, nullptr, nullptr, &descent);
      xs(2);
      ys(Y - descent);
      break;
    }
    case 10:
    case 11: {
      int height = 0, ascent = 0;
      grGetFontDim(nullptr, &height, &ascent, nullptr);
      int d = height - ascent;
      if (c->invertY) d = -d;
      xs(c->textAlignment == 10 ? 0 : 1);
      ys(Y - d);
      break;
    }
    default: break;
  }
  if (bx1 < c->clipXmin || bx0 > c->clipXmax || by0 < c->clipYmin || by1 > c->clipYmax) return 0;
  if (bx0 >= c->clipXmin && bx1 <= c->clipXmax) return 1;
  // A text one pixel wide or less is wholly in or out: nothing is left to cut.
  if (bx1 <= bx0) return 0;

  const int len = static_cast<int>(strlen(s));
  char *part = static_cast<char *>(malloc(static_cast<size_t>(len) + 1));
  if (!part) return 0;
  auto widthOf = [&](const char *t) {
    int tw = 0;
    grGetTextSize(t, &tw, nullptr);
    return tw;
  };
  const int alignment = c->textAlignment;
  grSetClipMode(0);
  if (bx0 < c->clipXmin) {
    // First character whose suffix starts at or right of the clip rectangle's left side.
    auto start = [&](int k) { return bx1 - widthOf(s + k) + 1; };
    int k = static_cast<int>(static_cast<long long>(len) * (c->clipXmin - bx0) / (bx1 - bx0));
    k = clampInt(k, 0, len);
    while (k > 0 && start(k - 1) >= c->clipXmin) k--;
    while (k < len && start(k) < c->clipXmin) k++;
    grSetTextAlignment(7);
    if (k < len) {
      if (bx1 > c->clipXmax) {
        grClipText(static_cast<int>(start(k)), static_cast<int>(by0), s + k);
      } else {
        c->table.text(static_cast<int>(start(k)), static_cast<int>(by0), s + k);
      }
    }
  } else {
    // The most leading characters whose end does not pass the right side.
    auto start = [&](int k) {
      memcpy(part, s, static_cast<size_t>(k));
      part[k] = '\0';
      return bx0 + widthOf(part);
    };
    int k = static_cast<int>(static_cast<long long>(len) * (c->clipXmax - bx0) / (bx1 - bx0));
    k = clampInt(k, 0, len);
    while (k > 0 && start(k) > c->clipXmax) k--;
    while (k < len && start(k + 1) <= c->clipXmax) k++;
    grSetTextAlignment(6);
    const int sx = static_cast<int>(start(k));
    if (k > 0) c->table.text(sx, static_cast<int>(by0), part);
  }
  free(part);
  grSetClipMode(1);
  grSetTextAlignment(alignment);
  return 0;
}

// ---- Scan-line fill ------------------------------------------------------------------------

void grSimFillPolygon(int n, const int *x, const int *y) {
  GrSimulationState *s = grSimActiveState();
  if (n <= 0 || !x || !y) return;
  s->filling = 1;
  int height = 0;
  grGetCanvasSize(nullptr, &height, nullptr, nullptr);
  if (!growFillBuffers(n)) {
    s->filling = 0;
    return;
  }
  int ytop = INT_MIN, ybot = INT_MAX;
  for (int i = 0; i < n; i++) {
    const int j = (i + 1) % n;
    if (y[i] == y[j]) continue;
    ytop = std::max(ytop, std::max(y[i], y[j]));
    ybot = std::min(ybot, std::min(y[i], y[j]));
  }
  if (ybot < 0) ybot = 0;
  // Far above the canvas nothing is drawn: the edges start at the first row that can show,
  // where stepping row by row would have taken them, instead of being stepped there. That start
  // is worked out in doubles from the edge's own ends: from a top end billions of rows up, the
  // float x and step would have drifted many columns on the way.
  const bool farAbove = static_cast<long long>(ytop) > static_cast<long long>(height) + 4096;
  const long long first = farAbove ? static_cast<long long>(height) + 1 : ytop;
  int edges = 0;
  for (int i = 0; i < n; i++) {
    const int j = (i + 1) % n;
    if (y[i] == y[j]) continue;
    GrFillEdge &e = fillEdges[edges++];
    const int top = y[i] > y[j] ? i : j;
    const double step = (static_cast<double>(x[j]) - x[i]) / (static_cast<double>(y[j]) - y[i]);
    e.topY = y[top];
    e.bottomY = y[top == i ? j : i];
    e.currentX = static_cast<float>(x[top]);
    e.stepX = static_cast<float>(step);
    if (farAbove && e.topY > first) {
      e.currentX = static_cast<float>(x[top] - static_cast<double>(e.topY - 1 - first) * step);
    }
  }
  for (long long row = first; edges > 0 && row >= ybot; row--) {
    const int yy = static_cast<int>(row);
    int count = 0;
    for (int k = 0; k < edges;) {
      GrFillEdge &e = fillEdges[k];
      if (e.bottomY > yy) {
        e = fillEdges[--edges];
        continue;
      }
      if (yy < e.topY) {
        e.currentX -= e.stepX;
        if (yy <= height) fillCrossings[count++] = crossingColumn(std::floor(e.currentX + 0.5f));
      } else if (yy == ytop && e.topY == ytop && yy <= height) {
        fillCrossings[count++] = crossingColumn(e.currentX);
      }
      k++;
    }
    if (yy > height || count < 2) continue;
    std::sort(fillCrossings, fillCrossings + count);
    // A crossing left without a partner (a degenerate outline) draws nothing.
    for (int k = 0; k + 1 < count; k += 2) {
      if (fillCrossings[k + 1] > fillCrossings[k]) grSimFillSpan(fillCrossings[k], yy, fillCrossings[k + 1]);
    }
  }
  s->filling = 0;
}

void grSimFillSpan(int xa, int y, int xb) {
  GrCanvas *c = grCurrent();
  if (xa > xb) std::swap(xa, xb);
  if (c->clipMode == 1) {
    if (xa > c->clipXmax || xb < c->clipXmin || y < c->clipYmin || y > c->clipYmax) return;
    xa = std::max(xa, c->clipXmin);
    xb = std::min(xb, c->clipXmax);
  }
  if (c->clipMode == 2) {
    grClipLinePolygon(xa, y, xb, y);
    return;
  }
  // What lies off the canvas shows nothing; the styled runs take no negative rows or columns.
  if (y < 0 || y >= c->height || xb < 0 || xa >= c->width) return;
  xa = std::max(xa, 0);
  xb = std::min(xb, c->width - 1);
  const int mode = grSetClipMode(0);
  grSimFillSpanStyled(xa, y, xb, y);
  grSetClipMode(mode);
}
