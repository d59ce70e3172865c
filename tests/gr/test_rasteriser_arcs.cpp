// The rasteriser's arcs and sectors against the stepping they had when every state of the
// ellipse was walked: the same pixels for shapes on, across and near the canvas, whatever their
// size, and shapes of radii near 2^30 drawn where they cross the canvas.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "GrFixture.h"
#include "GrSimulationState.h"
#include "gr.h"
#include "grcore.h"
#include "grsim.h"

using RasteriserArcs = GrTest;

// The walk as it was: every row and every point of the ellipse, each clipped on its own.
namespace reference {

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

void arc(int xc, int yc, int width, int height, double a1, double a2) {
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

void sector(int xc, int yc, int width, int height, double a1, double a2) {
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
}  // namespace reference

namespace {

// A shape of the table: its centre and extent in device pixels.
struct Shape {
  int xc, yc, width, height;
};

// Angle ranges as the library hands them on: from [0, 360), to past the start.
struct Range {
  double a1, a2;
};

}  // namespace

TEST_F(RasteriserArcs, ShapesOnAcrossAndNearTheCanvasKeepTheirPixels) {
  const int r = 30000;  // far larger than the canvas, small enough for the full walk
  const Shape shapes[] = {
      // On the canvas: circles and ellipses of even and odd extents, and the smallest.
      {100, 50, 41, 41}, {100, 50, 150, 60}, {100, 50, 30, 91}, {60, 40, 1, 1}, {60, 40, 3, 2},
      {20, 20, 7, 30},
      // Across its edges and corners.
      {0, 0, 101, 81}, {199, 99, 300, 120}, {100, -30, 100, 100}, {250, 50, 120, 40}, {-40, 120, 90, 90},
      // Just off it: the outline's extreme pixel one row or column outside.
      {100, -21, 40, 40}, {-20, 50, 39, 39}, {220, 50, 40, 40}, {100, 121, 40, 40},
      // Far larger than the canvas: across its top, bottom and sides, the flat and the steep part
      // of the curve, the turn between them, covering it, and thin ellipses.
      {100, 20 - r, 2 * r, 2 * r}, {100, 80 + r, 2 * r, 2 * r}, {150 - r, 50, 2 * r, 2 * r},
      {60 + r, 50, 2 * r + 1, 2 * r + 1}, {100 - 21213, 50 - 21213, 2 * r, 2 * r},
      {100 + 21210, 50 + 21215, 2 * r, 2 * r}, {100, 50, 4 * r, 4 * r}, {100, 50, 3, 2 * r},
      {100, 50, 2 * r, 5}, {100 - r, 50, 2 * r, 90}, {100, 70 - r / 4, 2 * r, r / 2},
      {150 - r / 3, 60, r, 3 * r}, {100 + 29940, 50 + 1860, 2 * r, 2 * r},
      // Just off the canvas by a row or a column, and far from it.
      {100, -1 - r, 2 * r, 2 * r}, {-1 - r, 50, 2 * r, 2 * r}, {100, 5 * r, 2 * r, 2 * r},
  };
  const Range ranges[] = {{0, 360}, {30, 200}, {300, 400}, {10, 20}, {95, 359}};
  int compared = 0, inked = 0;
  for (const Shape &k : shapes) {
    for (const bool sector : {false, true}) {
      for (const int clip : {0, 1}) {
        for (const int invert : {0, 1}) {
          for (const Range &a : ranges) {
            SCOPED_TRACE(std::to_string(k.xc) + "," + std::to_string(k.yc) + " " + std::to_string(k.width) + "x" +
                         std::to_string(k.height) + (sector ? " sector" : " arc") + " clip " +
                         std::to_string(clip) + " invert " + std::to_string(invert) + " from " +
                         std::to_string(a.a1) + " to " + std::to_string(a.a2));
            auto picture = [&](bool old) {
              RecordingSetup s;
              s.leaveOut = {3, 6};
              s.invertY = invert;
              GrCanvas *c = makeActive(s);
              grSetSimulate(GR_SIM_LINE);
              grSetForeground(0x3366CC);
              grSetInteriorStyle(0);
              if (clip) {
                grSetClipArea(17, 181, 9, 88);
                grSetClipMode(1);
              }
              if (sector) {
                (old ? reference::sector : grSimSector)(k.xc, k.yc, k.width, k.height, a.a1, a.a2);
              } else {
                (old ? reference::arc : grSimArc)(k.xc, k.yc, k.width, k.height, a.a1, a.a2);
              }
              std::vector<int> p = pictureOf(c);
              TearDown();
              return p;
            };
            const std::vector<int> now = picture(false), before = picture(true);
            int differ = 0;
            for (size_t i = 0; i < now.size(); i++) {
              differ += now[i] != before[i];
              inked += before[i] == 0x3366CC;
            }
            EXPECT_EQ(differ, 0);
            compared++;
          }
        }
      }
    }
  }
  EXPECT_GT(inked, 0);
  EXPECT_GT(compared, 0);
}

TEST_F(RasteriserArcs, ShapesOfTheLargestRadiiAreDrawn) {
  // Radii near 2^30: a sector covering the canvas fills every pixel, and one whose edge crosses
  // it fills the rows inside; an outline crossing it sets pixels on the rows it crosses.
  const int big = INT_MAX - 1, r = big / 2;
  GrCanvas *c = makeActive([] {
    RecordingSetup s;
    s.leaveOut = {3, 6};
    return s;
  }());
  grSetSimulate(GR_SIM_LINE);
  grSetForeground(0x00FF00);
  grSetInteriorStyle(0);
  grSimSector(100, 50, big, big, 0, 360);
  int filled = 0;
  for (int y = 0; y < 100; y++)
    for (int x = 0; x < 200; x++) filled += pixelAt(c, x, y) == 0x00FF00;
  EXPECT_EQ(filled, 200 * 100);
  TearDown();

  // The top of the circle at row 60: rows up to it filled, none above.
  c = makeActive([] {
    RecordingSetup s;
    s.leaveOut = {3, 6};
    return s;
  }());
  grSetSimulate(GR_SIM_LINE);
  grSetForeground(0x00FF00);
  grSetInteriorStyle(0);
  grSimSector(100, 60 - r, big, big, 0, 360);
  for (int y = 0; y < 100; y++) {
    int row = 0;
    for (int x = 0; x < 200; x++) row += pixelAt(c, x, y) == 0x00FF00;
    EXPECT_EQ(row, y <= 60 ? 200 : 0) << y;
  }
  // Outlines through the canvas at their top, side and turn, and a flat and a thin ellipse.
  grSetForeground(0xFF0000);
  grSimArc(100, 30 - r, big, big, 0, 360);
  grSimArc(150 - r, 50, big, big, 0, 360);
  grSimArc(100 - 759250124, 50 - 759250124, big, big, 0, 360);
  grSimArc(100, 90, big, 9, 0, 360);
  grSimArc(30, 50, 3, big, 0, 360);
  int outline = 0;
  for (int y = 0; y < 100; y++)
    for (int x = 0; x < 200; x++) outline += pixelAt(c, x, y) == 0xFF0000;
  EXPECT_GT(outline, 0);
  for (int x = 0; x < 200; x++) EXPECT_EQ(pixelAt(c, x, 30), 0xFF0000) << x;
  for (int y = 0; y < 100; y++) EXPECT_EQ(pixelAt(c, 150, y), 0xFF0000) << y;
}
