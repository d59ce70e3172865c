// The rasteriser's elliptic arcs and filled sectors: the ellipse is stepped with the integer
// midpoint algorithm and each pixel or row run is kept when it lies within the angular range.

#include <cmath>
#include <cstdlib>

#include "GrSimulationState.h"
#include "gr.h"
#include "grcore.h"
#include "grsim.h"

namespace {

// The midpoint terms grow with the fourth power of the radii: wide enough for any int radius.
using Wide = __int128;

// An angle arriving above -360 brought into [0, 360).
double reduce(double a) {
  const double q = a / 360.0;
  if (q >= 0) return a - 360.0 * std::trunc(q);
  return a + 360.0;
}

// The angular range of an arc or sector in device orientation: the end vectors S and E and
// whether the range is taken inverted (more than half a turn, or a whole one).
struct Wedge {
  double sx, sy, ex, ey;
  bool inverted;

  Wedge(const GrCanvas *c, int rx, int ry, double a1, double a2) {
    a1 = reduce(a1);
    a2 = reduce(a2);
    const double d = reduce(a2 - a1);
    inverted = d > 180.0 || a2 == a1;
    if (inverted) std::swap(a1, a2);
    const double t1 = a1 / 57.296, t2 = a2 / 57.296;
    sx = rx * std::cos(t1);
    sy = ry * std::sin(t1);
    ex = rx * std::cos(t2);
    ey = ry * std::sin(t2);
    if (c->invertY) {
      std::swap(sx, ex);
      std::swap(sy, ey);
      sy = -sy;
      ey = -ey;
    }
  }

  bool contains(double px, double py) const {
    const double c1 = sx * py - sy * px, c2 = ex * py - ey * px;
    const bool inside = c1 > 0 && c2 < 0;
    return inside != inverted || (c1 == 0 && c2 == 0);
  }
};

// The angular test of a pixel, then the clip test of the canvas's clipping mode.
bool keep(const GrCanvas *c, const Wedge &w, int xc, int yc, int x, int y) {
  if (!w.contains(static_cast<double>(x) - xc, static_cast<double>(y) - yc)) return false;
  if (c->clipMode == 1) return grClipPointRect(x, y) != 0;
  if (c->clipMode == 2) return grClipPointPolygon(x, y) != 0;
  return true;
}

struct ArcPlotter {
  const GrCanvas *c;
  const Wedge &w;
  int xc, yc;
  void set(long long dx, long long dy) const {
    const int x = grClampToInt(xc + dx), y = grClampToInt(yc + dy);
    if (keep(c, w, xc, yc, x, y)) c->table.pixel(x, y, c->foreground);
  }
};

// Fills the part of the row dy (offset from the centre) between xc - x and xc + x that lies
// inside the wedge, as runs of the clipped span fill.
void fillRow(const Wedge &w, int xc, int yc, long long x, long long dy) {
  const long long L = -x, R = x;
  const bool lin = w.contains(static_cast<double>(L), static_cast<double>(dy));
  const bool rin = w.contains(static_cast<double>(R), static_cast<double>(dy));
  // Where a ray crosses the row, when it lies on the row's side and strictly inside the span.
  // Both rays pass through the centre, so the centre row is crossed at the centre column.
  auto crossing = [&](double rx, double ry, long long &col) {
    if (ry == 0 || (dy != 0 && (ry > 0) != (dy > 0))) return false;
    col = static_cast<long long>(std::trunc(static_cast<double>(dy) * rx / ry));
    return col > L && col < R;
  };
  long long cs = 0, ce = 0;
  const bool hasS = crossing(w.sx, w.sy, cs), hasE = crossing(w.ex, w.ey, ce);
  // A centre clamped to the edge of the int range puts the row's ends beyond it: they are held
  // there, so that a span never wraps round to cross the canvas.
  const int y = grClampToInt(yc + dy);
  auto span = [&](long long a, long long b) {
    grSimFillSpan(grClampToInt(xc + a), y, grClampToInt(xc + b));
  };
  long long lo = 0, hi = 0;
  if (hasS && hasE) {
    lo = std::min(cs, ce);
    hi = std::max(cs, ce);
  } else if (hasS || hasE) {
    lo = hi = hasS ? cs : ce;
  }
  const bool any = hasS || hasE;
  if (lin && rin) {
    if (hasS && hasE) {
      span(L, lo);
      span(hi, R);
    } else {
      span(L, R);
    }
  } else if (lin) {
    if (any) span(L, lo);
  } else if (rin) {
    if (any) span(hi, R);
  } else if (hasS && hasE) {
    span(lo, hi);
  }
}

}  // namespace

namespace {

// Steps the ellipse with the integer midpoint algorithm from the end of its axis M (radius rM)
// towards the axis m (radius rm), calling put(m, M) with offsets along the two axes for every
// point of the four quarters; the longer axis steps first. The four-term of the first region
// belongs to the stepping that starts on the x axis.
template <typename Put>
void stepEllipse(long long rm, long long rM, bool fourTerm, Put put) {
  const Wide Am = static_cast<Wide>(rm) * rm, AM = static_cast<Wide>(rM) * rM;
  auto four = [&put](long long m, long long M) {
    put(m, M);
    put(-m, M);
    put(m, -M);
    put(-m, -M);
  };
  long long m = 0, M = rM;
  put(0, rM);
  put(0, -rM);
  Wide d = 4 * AM - 4 * Am * AM + Am * (2 * rM - 1) * (2 * rM - 1);
  Wide t = Am * (2 * rM - 1), u = 2 * AM;
  while (u < t) {
    if (d > 0) {
      M -= 1;
      t -= 2 * Am;
      d -= 8 * Am * M;
    }
    m += 1;
    u += 2 * AM;
    d += 8 * AM * m + (fourTerm ? 4 * AM : 0);
    four(m, M);
  }
  d = AM * (2 * m + 1) * (2 * m + 1) + 4 * Am * (M - 1) * (M - 1) - 4 * Am * AM;
  while (M > 1) {
    if (d < 0) {
      m += 1;
      d += 8 * AM * m;
    }
    M -= 1;
    d += 4 * Am - 8 * Am * M;
    if (m == 0) {
      put(0, M);
      put(0, -M);
    } else {
      four(m, M);
    }
  }
  if (d < 0) m += 1;
  M -= 1;
  put(m, M);
  if (m != 0) put(-m, M);
}

}  // namespace

void grSimArc(int xc, int yc, int width, int height, double a1, double a2) {
  const GrCanvas *c = grCurrent();
  const long long rx = std::llabs(static_cast<long long>(width / 2));
  const long long ry = std::llabs(static_cast<long long>(height / 2));
  const Wedge w(c, static_cast<int>(rx), static_cast<int>(ry), a1, a2);
  const ArcPlotter p{c, w, xc, yc};
  if (rx < ry) {
    stepEllipse(rx, ry, false, [&p](long long x, long long y) { p.set(x, y); });
  } else {
    stepEllipse(ry, rx, true, [&p](long long y, long long x) { p.set(x, y); });
  }
}

void grSimSector(int xc, int yc, int width, int height, double a1, double a2) {
  GrCanvas *c = grCurrent();
  GrSimulationState *s = grSimActiveState();
  const int style = grSetLineStyle(0);
  const int lineWidth = grSetLineWidth(1);
  s->filling = 1;
  const long long rx = std::llabs(static_cast<long long>(width / 2));
  const long long ry = std::llabs(static_cast<long long>(height / 2));
  const Wedge w(c, static_cast<int>(rx), static_cast<int>(ry), a1, a2);
  const ArcPlotter p{c, w, xc, yc};
  p.set(0, ry);
  p.set(0, -ry);
  auto rows = [&](long long x, long long y) {
    fillRow(w, xc, yc, x, y);
    fillRow(w, xc, yc, x, -y);
  };
  // Every row of the ellipse once, from the top, with the outline's extent on that row.
  const Wide A = static_cast<Wide>(rx) * rx, B = static_cast<Wide>(ry) * ry;
  long long x = 0, y = ry;
  Wide d = 4 * B - 4 * A * B + A * (2 * ry - 1) * (2 * ry - 1);
  Wide t = A * (2 * ry - 1), u = 2 * B;
  while (u < t && y > 0) {
    if (d > 0) {
      rows(x, y);
      y -= 1;
      t -= 2 * A;
      d -= 8 * A * y;
    }
    x += 1;
    u += 2 * B;
    d += 8 * B * x;
  }
  d = B * (2 * x + 1) * (2 * x + 1) + 4 * A * (y - 1) * (y - 1) - 4 * A * B;
  while (y > 1) {
    rows(x, y);
    if (d < 0) {
      x += 1;
      d += 8 * B * x;
    }
    y -= 1;
    d += 4 * A - 8 * A * y;
  }
  if (y >= 1) rows(x, y);
  if (d < 0) x += 1;
  fillRow(w, xc, yc, x, 0);
  grSetLineStyle(style);
  grSetLineWidth(lineWidth);
  s->filling = 0;
}
