// The rasteriser's elliptic arcs and filled sectors: the ellipse is stepped with the integer
// midpoint algorithm and each pixel or row run is kept when it lies within the angular range.

#include <algorithm>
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

// The integer midpoint stepping of an ellipse from the end of its axis M (radius rM) towards
// the axis m (radius rm); the longer axis steps first. The four-term of the first region
// belongs to the stepping that starts on the x axis.
//
// Its states are the points it visits: the start (0, rM); in the first region one per step of
// m, M falling by at most one; in the second region one per step of M, m rising by at most
// one; and a final one. Every term of the stepping is a closed form of the state (m, M), so a
// run of states can be passed over in one move wherever the state it ends on is known exactly:
// along one row of the first region, and across rows where the curve falls (first region) or
// widens (second region) by at most one per step, there by a rule of the form
// next = max(previous - 1, curve), whose unrolled form is exact. That keeps the cost of a
// shape reaching far off the canvas to the part of it that crosses the canvas.
class EllipseWalk {
 public:
  enum Kind { START, FIRST, SECOND, FINAL, DONE };

  EllipseWalk(long long rm, long long rM, bool fourTerm)
      : m(0), M(rM), kind(START), rm_(rm), rM_(rM), four_(fourTerm), Am_(static_cast<Wide>(rm) * rm),
        AM_(static_cast<Wide>(rM) * rM) {
    d_ = d1(0, rM);
    t_ = Am_ * (2 * rM - 1);
    u_ = 2 * AM_;
  }

  long long m, M;  // the current state
  Kind kind;       // how it was reached

  // Advances by one state as the stepping does. Before the step, onRow(m, M) is called at every
  // test of the second region's loop with M >= 1 (where a filled shape takes its row); after a
  // step of the first region that lowered M, onLeft(m, M) gets the last state of the row left.
  template <typename Row, typename Left>
  void step(Row onRow, Left onLeft) {
    if (kind == FINAL) {
      kind = DONE;
      return;
    }
    if (!second_) {
      if (u_ < t_ && M > 0) {
        const long long pm = m, pM = M;
        if (d_ > 0) {
          M -= 1;
          t_ -= 2 * Am_;
          d_ -= 8 * Am_ * M;
        }
        m += 1;
        u_ += 2 * AM_;
        d_ += 8 * AM_ * m + (four_ ? 4 * AM_ : 0);
        kind = FIRST;
        if (M != pM) onLeft(pm, pM);
        return;
      }
      second_ = true;
      d_ = d2(m, M);
    }
    if (M >= 1) onRow(m, M);
    if (M > 1) {
      if (d_ < 0) {
        m += 1;
        d_ += 8 * AM_ * m;
      }
      M -= 1;
      d_ += 4 * Am_ - 8 * Am_ * M;
      kind = SECOND;
      return;
    }
    if (d_ < 0) m += 1;
    M -= 1;
    kind = FINAL;
  }
  void step() {
    step([](long long, long long) {}, [](long long, long long) {});
  }

  // Passes over the states before the first one with m >= a and M <= b, calling nothing. As m
  // never falls and M never rises, every state after that one has both too.
  void advance(long long a, long long b) {
    while (kind != DONE && !(m >= a && M <= b)) {
      if (kind == FINAL || !(second_ ? jumpSecond(a, b) : jumpFirst(a, b))) step();
    }
  }

  // In the first region, passes along the row M to its last state (the one that steps to the
  // next row) or to the state that ends the region, whichever comes first.
  void passRow() {
    if (second_ || kind == FINAL || kind == DONE || !(u_ < t_ && M > 0)) return;
    const long long n = firstFrom(m, std::max(m, rm_ + 1), [&](long long x) {
      return d1(x, M) > 0 || u(x) >= t_;
    });
    moveFirst(n, M);
  }

 private:
  // Fourfold terms of the first region: the decision d1 and the two slopes compared.
  Wide q(long long x) const {
    return four_ ? static_cast<Wide>(x + 1) * (x + 1) : static_cast<Wide>(x) * x + x + 1;
  }
  Wide d1(long long x, long long y) const {
    return 4 * AM_ * q(x) + Am_ * (2 * static_cast<Wide>(y) - 1) * (2 * static_cast<Wide>(y) - 1) -
           4 * Am_ * AM_;
  }
  Wide u(long long x) const { return 2 * AM_ * (x + 1); }
  Wide t(long long y) const { return Am_ * (2 * static_cast<Wide>(y) - 1); }
  // The decision of the second region at (x, y): about the midpoint (x + 1/2, y - 1).
  Wide d2(long long x, long long y) const {
    return AM_ * (2 * static_cast<Wide>(x) + 1) * (2 * static_cast<Wide>(x) + 1) +
           4 * Am_ * (static_cast<Wide>(y) - 1) * (y - 1) - 4 * Am_ * AM_;
  }

  // The first x in [lo, hi] where the monotone test holds (hi when none before it does).
  template <typename Test>
  static long long firstFrom(long long lo, long long hi, Test holds) {
    while (lo < hi) {
      const long long mid = lo + (hi - lo) / 2;
      if (holds(mid)) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    return lo;
  }

  void moveFirst(long long x, long long y) {
    if (x == m && y == M) return;
    m = x;
    M = y;
    d_ = d1(x, y);
    t_ = t(y);
    u_ = u(x);
    kind = FIRST;
  }

  // Highest M >= 1 whose row midpoint at column x is inside (d1 <= 0), 0 when none is.
  long long h(long long x) const {
    if (d1(x, 1) > 0) return 0;
    return firstFrom(1, rM_ + 1, [&](long long y) { return d1(x, y) > 0; }) - 1;
  }

  // The first region from the state (m0, M0): M at n is max(M0 - (n - m0), h(n - 1)) while h
  // falls by at most one per column up to n. That holds where the curve whose floor h is falls
  // by at most one per column: it is concave, so checking the last column pair suffices
  // (with a margin far above the rounding of the check).
  bool jumpFirst(long long a, long long b) {
    if (!(u_ < t_ && M > 0)) return false;
    const long long m0 = m, M0 = M;
    const long double ratio = static_cast<long double>(AM_) / static_cast<long double>(Am_);
    auto S = [&](long long x) {
      const Wide r = Am_ - q(x);
      return r <= 0 ? 0.0L : std::sqrt(ratio * static_cast<long double>(r));
    };
    auto safe = [&](long long n) {
      if (n <= m0 + 1) return true;
      if (h(n - 1) < 1) return false;
      const long double s1 = S(n - 2), s2 = S(n - 1);
      const long double fall = ratio * static_cast<long double>(q(n - 1) - q(n - 2)) / (s1 + s2);
      return fall <= 1.0L - 1e-9L;
    };
    const long long limit = std::max(m0, rm_ + 1);
    const long long nSafe = firstFrom(m0, limit + 1, [&](long long n) { return !safe(n); }) - 1;
    if (nSafe < m0 + 2) return false;
    auto Mat = [&](long long n) { return std::max(M0 - (n - m0), h(n - 1)); };
    long long n = firstFrom(m0, nSafe, [&](long long k) { return Mat(k) <= b; });
    n = std::min(std::max(n, a), nSafe);
    n = firstFrom(m0 + 1, n, [&](long long k) { return u(k) >= t(Mat(k)) || Mat(k) <= 0; });
    if (n < m0 + 2) return false;
    moveFirst(n, Mat(n));
    return true;
  }

  // Smallest x >= 0 whose column midpoint on row y lies outside or on the ellipse.
  long long g(long long y) const {
    return firstFrom(0, rm_ + 1, [&](long long x) { return d2(x, y + 1) >= 0; });
  }

  // The second region from the loop's state (m0, M0): a row r below takes m0 + 1 when g(r) is
  // above what m was, else keeps it. Where m is already at least g of the next row it stays
  // until g passes it; otherwise m at row r is min(m0 + (M0 - r), g(r)) while g widens by at
  // most one per row, which holds below a row where the concave curve g rounds widens by less.
  bool jumpSecond(long long a, long long b) {
    if (M <= 2) return false;
    const long long m0 = m, M0 = M;
    long long r;
    if (m0 >= g(M0 - 1)) {
      // Rows M0 - 1 down to the first whose g exceeds m0 keep m0.
      const long long below = firstFrom(1, M0 - 1, [&](long long y) { return g(y) <= m0; });
      r = m0 >= a ? std::max(below, std::min(b, M0 - 1)) : below;
      r = std::max(r, 1LL);
      if (r >= M0 - 1) return false;
      move(m0, r);
      return true;
    }
    const long double ratio = static_cast<long double>(Am_) / static_cast<long double>(AM_);
    auto s = [&](long long y) {
      const Wide v = AM_ - static_cast<Wide>(y) * y;
      return v <= 0 ? 0.0L : std::sqrt(ratio * static_cast<long double>(v));
    };
    const long long top = M0 - 2;
    const long double widen = ratio * static_cast<long double>(2 * top + 1) / (s(top) + s(top + 1));
    if (!(widen <= 1.0L - 1e-9L)) return false;
    auto mAt = [&](long long y) { return std::min(m0 + (M0 - y), g(y)); };
    // The highest row at or below b (and above 0) whose m reaches a; m rises as rows fall.
    const long long hiRow = std::min(b, M0 - 1);
    if (hiRow < 1) {
      r = 1;
    } else {
      // Rows 1..hiRow: those with m >= a form a run from row 1 up.
      const long long last = firstFrom(1, hiRow + 1, [&](long long y) { return mAt(y) < a; }) - 1;
      r = last >= 1 ? last : 1;
    }
    if (r >= M0 - 1) return false;
    move(mAt(r), r);
    return true;
  }

  void move(long long x, long long y) {
    m = x;
    M = y;
    d_ = d2(x, y);
    kind = SECOND;
  }

  long long rm_, rM_;
  bool four_;
  Wide Am_, AM_;
  Wide d_, t_, u_;
  bool second_ = false;
};

// The offsets o >= 0 for which centre + o or centre - o falls in [lo, hi], as one range
// [from, to]; false when none does.
bool offsets(long long centre, long long lo, long long hi, long long &from, long long &to) {
  if (lo > hi) return false;
  const long long a = lo - centre, b = hi - centre;
  if (b < 0) {
    from = -b;
    to = -a;
  } else if (a > 0) {
    from = a;
    to = b;
  } else {
    from = 0;
    to = std::max(b, -a);
  }
  return true;
}

// The part of the device the drawing can show: the canvas, within the clip rectangle when it
// clips by one. Nothing drawn outside it shows, so the stepping leaves it out.
bool visibleBox(const GrCanvas *c, long long &x0, long long &x1, long long &y0, long long &y1) {
  x0 = 0;
  y0 = 0;
  x1 = static_cast<long long>(c->width) - 1;
  y1 = static_cast<long long>(c->height) - 1;
  if (c->clipMode == 1) {
    x0 = std::max<long long>(x0, c->clipXmin);
    x1 = std::min<long long>(x1, c->clipXmax);
    y0 = std::max<long long>(y0, c->clipYmin);
    y1 = std::min<long long>(y1, c->clipYmax);
  }
  return x0 <= x1 && y0 <= y1;
}

// Steps the outline of the ellipse, calling put(m, M) with offsets along the two axes for every
// point of the four quarters that the box of offsets [mlo, mhi] x [Mlo, Mhi] can show.
template <typename Put>
void stepEllipse(long long rm, long long rM, bool fourTerm, long long mlo, long long mhi,
                 long long Mlo, long long Mhi, Put put) {
  EllipseWalk w(rm, rM, fourTerm);
  w.advance(mlo, Mhi);
  // m only rises and M only falls; the final state may step M from 0 to -1, so that one is
  // passed to put whatever M is.
  while (w.kind != EllipseWalk::DONE && w.m <= mhi && (w.M >= Mlo || w.M <= 0)) {
    const long long m = w.m, M = w.M;
    switch (w.kind) {
      case EllipseWalk::START:
        put(0, M);
        put(0, -M);
        break;
      case EllipseWalk::FINAL:
        put(m, M);
        if (m != 0) put(-m, M);
        break;
      default:
        if (m == 0 && w.kind == EllipseWalk::SECOND) {
          put(0, M);
          put(0, -M);
        } else {
          put(m, M);
          put(-m, M);
          put(m, -M);
          put(-m, -M);
        }
        break;
    }
    w.step();
  }
}

}  // namespace

void grSimArc(int xc, int yc, int width, int height, double a1, double a2) {
  const GrCanvas *c = grCurrent();
  const long long rx = std::llabs(static_cast<long long>(width / 2));
  const long long ry = std::llabs(static_cast<long long>(height / 2));
  const Wedge w(c, static_cast<int>(rx), static_cast<int>(ry), a1, a2);
  const ArcPlotter p{c, w, xc, yc};
  long long x0, x1, y0, y1, xlo, xhi, ylo, yhi;
  if (!visibleBox(c, x0, x1, y0, y1) || !offsets(xc, x0, x1, xlo, xhi) || !offsets(yc, y0, y1, ylo, yhi)) return;
  if (rx < ry) {
    stepEllipse(rx, ry, false, xlo, xhi, ylo, yhi, [&p](long long x, long long y) { p.set(x, y); });
  } else {
    stepEllipse(ry, rx, true, ylo, yhi, xlo, xhi, [&p](long long y, long long x) { p.set(x, y); });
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
  // Every row of the ellipse that the canvas can show once, from the top, with the outline's
  // extent on that row: the last state of each row in the first region, the loop's state in
  // the second, and the final state's on the centre row.
  long long x0, x1, y0, y1, lo, hi;
  if (visibleBox(c, x0, x1, y0, y1) && offsets(yc, y0, y1, lo, hi)) {
    EllipseWalk e(rx, ry, false);
    e.advance(0, hi);
    while (e.kind != EllipseWalk::DONE) {
      if (e.kind == EllipseWalk::FINAL) {
        if (lo == 0) fillRow(w, xc, yc, e.m, 0);
        break;
      }
      if (e.M < lo) break;
      e.passRow();
      e.step(rows, rows);
    }
  }
  grSetLineStyle(style);
  grSetLineWidth(lineWidth);
  s->filling = 0;
}
