// The native driver base's primitives and drawing attributes: pixels, lines, polylines and
// polygons, rectangles and boxes, arcs and sectors, clearing and scrolling, pens and brushes,
// write modes and clip regions.
//
// Pixel rules follow the bitmap device the library was made for: a one-pixel (cosmetic) pen
// steps from pixel to pixel along the major axis (its dash pattern counted in those steps) and
// leaves out a line's last pixel, the line slot then setting it; a filled shape covers the
// pixels whose centres lie inside it; a box covers xmin..xmax by ymin..ymax inclusive. Wider
// pens are geometric, with round ends and joins.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GrWinCanvas.h"
#include "GrWinPaint.h"

namespace {

GrWinCanvas *currentWin() { return grWinGetActiveCanvas(); }

void setColourWin(cairo_t *cr, unsigned c) {
  cairo_set_source_rgb(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
}

// ---- Dashes ------------------------------------------------------------------------------------

// On and off lengths of the pen's style: the user dash list when there is one, else the
// built-in pattern of the line style; none for a solid pen.
struct Dashes {
  int runs[GR_WIN_MAX_DASHES];
  int count = 0;
};

bool userDashes(const GrWinCanvas *w, Dashes &d) {
  int total = 0;
  for (int i = 0; i < w->dashCount; i++) total += w->dashes[i];
  if (w->dashCount <= 0 || total <= 0) return false;  // all lengths 0 would draw nothing forever
  d.count = w->dashCount;
  for (int i = 0; i < d.count; i++) d.runs[i] = w->dashes[i];
  return true;
}

// The on and off lengths of the styled line styles, dash, dot, dash-dot and dash-dot-dot in
// that order.
struct BuiltInDashes {
  int count;
  int runs[6];
};

// The built-in pattern of the pen's line style, its lengths times unit; false for a solid pen.
bool builtInDashes(const GrWinCanvas *w, const BuiltInDashes (&patterns)[4], int unit, Dashes &d) {
  const int style = w->pen.style;
  if (style < GR_WIN_PEN_DASH || style > GR_WIN_PEN_DASHDOTDOT) return false;
  const BuiltInDashes &p = patterns[style - GR_WIN_PEN_DASH];
  d.count = p.count;
  for (int i = 0; i < p.count; i++) d.runs[i] = p.runs[i] * unit;
  return true;
}

// Cosmetic patterns in pixels.
bool cosmeticDashes(const GrWinCanvas *w, Dashes &d) {
  if (userDashes(w, d)) return true;
  static const BuiltInDashes pixels[4] = {{2, {18, 6}}, {2, {3, 3}}, {4, {9, 6, 3, 6}}, {6, {9, 3, 3, 3, 3, 3}}};
  return builtInDashes(w, pixels, 1, d);
}

// Walks a dash pattern one pixel at a time.
class DashWalker {
 public:
  explicit DashWalker(const Dashes *d) : d_(d) {
    if (d_) {
      left_ = d_->runs[0];
      skipEmpty();
    }
  }
  // Advances by n pixels without drawing them.
  void skip(int64_t n) {
    if (!d_ || n <= 0) return;
    int64_t period = 0;
    for (int i = 0; i < d_->count; i++) period += d_->runs[i];
    if (d_->count % 2) period *= 2;  // an odd list comes back to its start on every second round
    for (n %= period; n > 0; n--) step();
  }
  // Whether the next pixel is on (drawn in the foreground); advances by one pixel.
  bool step() {
    if (!d_) return true;
    const bool now = on_;
    if (--left_ <= 0) {
      advance();
      skipEmpty();
    }
    return now;
  }

 private:
  void advance() {
    index_ = (index_ + 1) % d_->count;
    left_ = d_->runs[index_];
    on_ = !on_;
  }
  void skipEmpty() {
    for (int guard = 0; left_ <= 0 && guard < 2 * GR_WIN_MAX_DASHES; guard++) advance();
  }
  const Dashes *d_;
  int index_ = 0, left_ = 0;
  bool on_ = true;
};

// ---- Pixels as runs ----------------------------------------------------------------------------

// Pixels gathered in horizontal runs, then filled in one colour.
class PixelRuns {
 public:
  void add(int x, int y) {
    if (open_ && y == y_ && x == x1_ + 1) {
      x1_ = x;
      return;
    }
    if (open_ && y == y_ && x == x0_ - 1) {
      x0_ = x;
      return;
    }
    close();
    open_ = true;
    y_ = y;
    x0_ = x1_ = x;
  }
  void fill(cairo_t *cr, unsigned colour) {
    close();
    if (runs_.empty()) return;
    cairo_new_path(cr);
    for (const Run &r : runs_) cairo_rectangle(cr, r.x0, r.y, r.x1 - r.x0 + 1, 1);
    setColourWin(cr, colour);
    cairo_fill(cr);
  }

 private:
  struct Run {
    int x0, x1, y;
  };
  void close() {
    if (open_) runs_.push_back({x0_, x1_, y_});
    open_ = false;
  }
  std::vector<Run> runs_;
  bool open_ = false;
  int y_ = 0, x0_ = 0, x1_ = 0;
};

// A cosmetic segment from (x1, y1) to (x2, y2), its end pixel left out, on a surface of
// width by height pixels. Only the steps that land on the surface are walked: the walk starts
// where the major axis enters it, at the pixel and error term the whole walk would have had
// there, and the dash pattern is moved on by the steps left out.
void cosmeticSegment(int x1, int y1, int x2, int y2, DashWalker &dash, PixelRuns &on, PixelRuns *off,
                     int width, int height) {
  const bool xMajor = std::llabs(static_cast<int64_t>(x2) - x1) >= std::llabs(static_cast<int64_t>(y2) - y1);
  // In the walk's own terms: u along the major axis, v along the minor one.
  const int64_t u1 = xMajor ? x1 : y1, v1 = xMajor ? y1 : x1;
  const int64_t du = std::llabs(static_cast<int64_t>(xMajor ? x2 - static_cast<int64_t>(x1) : y2 - static_cast<int64_t>(y1)));
  const int64_t dv = std::llabs(static_cast<int64_t>(xMajor ? y2 - static_cast<int64_t>(y1) : x2 - static_cast<int64_t>(x1)));
  const int su = (xMajor ? x2 > x1 : y2 > y1) ? 1 : -1;
  const int sv = (xMajor ? y2 > y1 : x2 > x1) ? 1 : -1;
  const int64_t extentU = xMajor ? width : height, extentV = xMajor ? height : width;
  if (du == 0) return;
  // Steps i (0 .. du - 1) whose pixel lies on the surface along the major axis.
  int64_t first = su > 0 ? -u1 : u1 - (extentU - 1);
  int64_t last = su > 0 ? extentU - 1 - u1 : u1;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, du - 1);
  if (first > last) {
    dash.skip(du);
    return;
  }
  dash.skip(first);
  // Before step i the walk has moved k = floor((2 dv i + du - 1) / (2 du)) along the minor axis,
  // with the error term 2 dv (i + 1) - du - 2 du k.
  const __int128 k = (static_cast<__int128>(2 * dv) * first + du - 1) / (2 * du);
  __int128 e = static_cast<__int128>(2 * dv) * (first + 1) - du - static_cast<__int128>(2 * du) * k;
  int64_t u = u1 + su * first, v = v1 + sv * static_cast<int64_t>(k);
  for (int64_t i = first; i <= last; i++) {
    const bool drawn = dash.step();
    if (v >= 0 && v < extentV) {
      const int x = static_cast<int>(xMajor ? u : v), y = static_cast<int>(xMajor ? v : u);
      if (drawn) on.add(x, y);
      else if (off) off->add(x, y);
    }
    if (e > 0) {
      v += sv;
      e -= 2 * du;
    }
    e += 2 * dv;
    u += su;
  }
  dash.skip(du - 1 - last);
}

// Coordinates Cairo holds exactly (it keeps 24.8 fixed point); shapes reaching beyond are cut
// to the surface and a margin first.
constexpr int64_t CAIRO_SAFE = INT64_C(1) << 22;

bool beyondCairo(const int *p, int n) {
  for (int i = 0; i < 2 * n; i++) {
    if (p[i] > CAIRO_SAFE || p[i] < -CAIRO_SAFE) return true;
  }
  return false;
}

int clampIntWin(int64_t v) {
  return static_cast<int>(std::min<int64_t>(std::max<int64_t>(v, INT_MIN), INT_MAX));
}

// Liang-Barsky: the part of the segment inside the box; false when none.
bool clipSegment(double &x1, double &y1, double &x2, double &y2, const double box[4]) {
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - box[0], box[2] - x1, y1 - box[1], box[3] - y1};
  for (int i = 0; i < 4; i++) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double ax = x1 + t0 * dx, ay = y1 + t0 * dy, bx = x1 + t1 * dx, by = y1 + t1 * dy;
  x1 = ax;
  y1 = ay;
  x2 = bx;
  y2 = by;
  return true;
}

// ---- Pens --------------------------------------------------------------------------------------

bool geometricPen(const GrWinCanvas *w) { return w->pen.width > 1; }

void penBox(const GrWinCanvas *w, const int *p, int n, int box[4]) {
  box[0] = box[2] = p[0];
  box[1] = box[3] = p[1];
  for (int i = 1; i < n; i++) {
    box[0] = std::min(box[0], p[2 * i]);
    box[1] = std::min(box[1], p[2 * i + 1]);
    box[2] = std::max(box[2], p[2 * i]);
    box[3] = std::max(box[3], p[2 * i + 1]);
  }
  const int64_t m = std::abs(w->pen.width / 2) + 2;
  box[0] = clampIntWin(box[0] - m);
  box[1] = clampIntWin(box[1] - m);
  box[2] = clampIntWin(box[2] + m);
  box[3] = clampIntWin(box[3] + m);
}

int surfaceWidth(const GrWinCanvas *w) { return w->dc ? cairo_image_surface_get_width(w->dc) : 0; }
int surfaceHeight(const GrWinCanvas *w) { return w->dc ? cairo_image_surface_get_height(w->dc) : 0; }
bool onSurface(const GrWinCanvas *w, int x, int y) {
  return x >= 0 && y >= 0 && x < surfaceWidth(w) && y < surfaceHeight(w);
}
bool boxMeetsSurface(const GrWinCanvas *w, int64_t xmin, int64_t ymin, int64_t xmax, int64_t ymax) {
  return xmax >= 0 && ymax >= 0 && xmin < surfaceWidth(w) && ymin < surfaceHeight(w);
}

// Strokes the current path with the pen: styled pens with an opaque background draw their gaps
// in the background colour.
void strokeWithPen(GrWinCanvas *w, cairo_t *cr) {
  const bool geometric = geometricPen(w);
  const double width = geometric ? w->pen.width : 1.0;
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, geometric ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, geometric ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
  Dashes d;
  bool styled = false;
  double lengths[GR_WIN_MAX_DASHES];
  if (geometric) {
    if (userDashes(w, d)) {
      styled = true;
    } else {
      // Lengths in pen widths, as seen (round ends included).
      static const BuiltInDashes penWidths[4] = {
          {2, {4, 2}}, {2, {1, 1}}, {4, {4, 2, 1, 2}}, {6, {4, 2, 1, 2, 1, 2}}};
      styled = builtInDashes(w, penWidths, w->pen.width, d);
    }
    // Round ends lengthen each dash by a pen width: take it from the dashes, give it to the gaps.
    for (int i = 0; styled && i < d.count; i++) {
      lengths[i] = i % 2 == 0 ? std::max(0.0, d.runs[i] - width) : d.runs[i] + width;
    }
  } else if (cosmeticDashes(w, d)) {
    styled = true;
    for (int i = 0; i < d.count; i++) lengths[i] = d.runs[i];
  }
  if (styled && d.count % 2 == 1) {
    // An odd list alternates its meaning on each repetition; the adjustment above assumed the
    // even one, so take the lengths as they are.
    for (int i = 0; i < d.count; i++) lengths[i] = d.runs[i];
  }
  if (styled && w->backMode == 0) {
    setColourWin(cr, w->background);
    cairo_stroke_preserve(cr);
  }
  if (styled) cairo_set_dash(cr, lengths, d.count, 0);
  setColourWin(cr, w->foreground);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

// A polyline through n points with the pen, the last point left out for cosmetic pens. With
// endPixel the last point is set too, in the foreground.
void polyline(GrWinCanvas *w, cairo_t *cr, const int *p, int n, bool endPixel) {
  if (geometricPen(w)) {
    cairo_new_path(cr);
    if (!beyondCairo(p, n)) {
      for (int i = 0; i < n; i++) cairo_line_to(cr, p[2 * i] + 0.5, p[2 * i + 1] + 0.5);
    } else {
      // Each segment cut to the surface and a pen's margin; a joint outside is not seen.
      const double m = w->pen.width + 4.0;
      const double box[4] = {-m, -m, surfaceWidth(w) + m, surfaceHeight(w) + m};
      bool joined = false;
      for (int i = 0; i + 1 < n; i++) {
        double ax = p[2 * i] + 0.5, ay = p[2 * i + 1] + 0.5, bx = p[2 * i + 2] + 0.5, by = p[2 * i + 3] + 0.5;
        const double ox = bx, oy = by;
        if (!clipSegment(ax, ay, bx, by, box)) {
          joined = false;
          continue;
        }
        if (!joined) cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, bx, by);
        joined = bx == ox && by == oy;
      }
    }
    strokeWithPen(w, cr);
  } else {
    Dashes d;
    const bool styled = cosmeticDashes(w, d);
    DashWalker dash(styled ? &d : nullptr);
    PixelRuns on, off;
    PixelRuns *gaps = styled && w->backMode == 0 ? &off : nullptr;
    for (int i = 0; i + 1 < n; i++) {
      cosmeticSegment(p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3], dash, on, gaps, surfaceWidth(w),
                      surfaceHeight(w));
    }
    if (endPixel && onSurface(w, p[2 * (n - 1)], p[2 * (n - 1) + 1])) on.add(p[2 * (n - 1)], p[2 * (n - 1) + 1]);
    off.fill(cr, w->background);
    on.fill(cr, w->foreground);
    return;
  }
  if (endPixel && onSurface(w, p[2 * (n - 1)], p[2 * (n - 1) + 1])) {
    cairo_rectangle(cr, p[2 * (n - 1)], p[2 * (n - 1) + 1], 1, 1);
    setColourWin(cr, w->foreground);
    cairo_fill(cr);
  }
}

// ---- Brushes -----------------------------------------------------------------------------------

// 8 by 8 hatch masks (255 where the hatch line is), made once.
cairo_pattern_t *hatchMask(int hatch) {
  static cairo_pattern_t *masks[6] = {};
  if (hatch < 0 || hatch > 5) hatch = 0;
  if (masks[hatch]) return masks[hatch];
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8);
  unsigned char *data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < 8; y++) {
    for (int x = 0; x < 8; x++) {
      bool line = false;
      switch (hatch) {
        case 0: line = y == 0; break;
        case 1: line = x == 0; break;
        case 2: line = x == y; break;
        case 3: line = x + y == 7; break;
        case 4: line = x == 0 || y == 0; break;
        case 5: line = x == y || x + y == 7; break;
      }
      data[y * stride + x] = line ? 255 : 0;
    }
  }
  cairo_surface_mark_dirty(s);
  cairo_pattern_t *p = cairo_pattern_create_for_surface(s);
  cairo_surface_destroy(s);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  masks[hatch] = p;
  return p;
}

cairo_pattern_t *tiled(cairo_surface_t *s) {
  cairo_pattern_t *p = cairo_pattern_create_for_surface(s);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
  return p;
}

// The brush follows the foreground lazily: rebuilt from the canvas's interior style when the
// colour changed since it was made (a colour pattern keeps its own colours).
void refreshBrush(GrWinCanvas *w) {
  if (w->brush.colour != w->foreground && w->canvas->interiorStyle != 3) {
    grWinInteriorStyle(w->canvas->interiorStyle);
  }
}

// Fills the current path with the brush.
void fillWithBrush(GrWinCanvas *w, cairo_t *cr, cairo_fill_rule_t rule) {
  refreshBrush(w);
  cairo_set_fill_rule(cr, rule);
  switch (w->brush.style) {
    case GR_WIN_BRUSH_HATCHED:
    case GR_WIN_BRUSH_STIPPLE: {
      cairo_pattern_t *stipple = nullptr;
      cairo_pattern_t *mask;
      if (w->brush.style == GR_WIN_BRUSH_HATCHED) {
        mask = hatchMask(w->brush.hatch);
      } else if (w->stippleTile) {
        mask = stipple = tiled(w->stippleTile);
      } else {
        mask = nullptr;
      }
      cairo_save(cr);
      cairo_clip(cr);
      // Hatch gaps take the background where it is opaque; stipple cells always do.
      if (w->brush.style == GR_WIN_BRUSH_STIPPLE || w->backMode == 0) {
        setColourWin(cr, w->background);
        cairo_paint(cr);
      }
      setColourWin(cr, w->foreground);
      if (mask) {
        cairo_mask(cr, mask);
      } else {
        cairo_paint(cr);
      }
      cairo_restore(cr);
      if (stipple) cairo_pattern_destroy(stipple);
      break;
    }
    case GR_WIN_BRUSH_PATTERN:
      if (w->patternTile) {
        cairo_pattern_t *p = tiled(w->patternTile);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        break;
      }
      [[fallthrough]];
    default:
      setColourWin(cr, w->foreground);
      cairo_fill(cr);
      break;
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// ---- Slots ---------------------------------------------------------------------------------

void slotClear() {
  GrWinCanvas *w = currentWin();
  if (!w) return;
  GrWinPaint paint(w, GrWinPaint::COPY, false);
  if (!paint.cr()) return;
  setColourWin(paint.cr(), w->background);
  cairo_paint(paint.cr());
}

void slotPixel(int x, int y, int colour) {
  GrWinCanvas *w = currentWin();
  if (!w || !onSurface(w, x, y)) return;
  GrWinPaint paint(w, w->mixMode, x, y, x, y);
  if (!paint.cr()) return;
  cairo_rectangle(paint.cr(), x, y, 1, 1);
  setColourWin(paint.cr(), grWinColor(colour));
  cairo_fill(paint.cr());
}

void slotLine(int x1, int y1, int x2, int y2) {
  GrWinCanvas *w = currentWin();
  if (!w) return;
  const int p[4] = {x1, y1, x2, y2};
  int box[4];
  penBox(w, p, 2, box);
  // The end pixel is part of the line, so that the exclusive-or modes take it back too.
  GrWinPaint paint(w, w->mixMode, box[0], box[1], box[2], box[3]);
  if (paint.cr()) polyline(w, paint.cr(), p, 2, true);
}

// The clip polygon without the interior points of its horizontal and vertical runs.
void storeClipPolygonWin(GrWinCanvas *w, const int *p, int n) {
  int *q = static_cast<int *>(malloc(sizeof(int) * 2 * (n + 1)));
  if (!q) return;
  int m = 0;
  q[0] = p[0];
  q[1] = p[1];
  m = 1;
  for (int i = 1; i < n; i++) {
    const int x = p[2 * i], y = p[2 * i + 1];
    const int lx = q[2 * (m - 1)], ly = q[2 * (m - 1) + 1];
    const int nx = p[2 * (i + 1)], ny = p[2 * (i + 1) + 1];  // the appended first point at the end
    if ((x == lx && x == nx) || (y == ly && y == ny)) continue;
    q[2 * m] = x;
    q[2 * m + 1] = y;
    m++;
  }
  free(w->clipPolygon);
  w->clipPolygon = q;
  w->clipPolygonCount = m;
}

void slotPolygon(int mode, int *p, int n) {
  GrWinCanvas *w = currentWin();
  if (!w || !p || n <= 0) return;
  if (mode != 1) {  // close in place: the core leaves room for one more point
    p[2 * n] = p[0];
    p[2 * n + 1] = p[1];
  }
  if (mode == 3) {
    storeClipPolygonWin(w, p, n);
    if (w->canvas->clipMode == 2) w->clipRegion = 2;
    return;
  }
  int box[4];
  penBox(w, p, n, box);
  GrWinPaint paint(w, w->mixMode, box[0], box[1], box[2], box[3]);
  cairo_t *cr = paint.cr();
  if (!cr) return;
  if (mode == 0) {
    grWinPolygonPath(cr, p, n, surfaceWidth(w), surfaceHeight(w));
    fillWithBrush(w, cr, CAIRO_FILL_RULE_EVEN_ODD);
    // A solid fill also covers the pixels its outline would, as a one-pixel pen draws them.
    if (w->brush.style == GR_WIN_BRUSH_SOLID && w->simPenFillPoly[0] != '0') {
      PixelRuns on;
      DashWalker solid(nullptr);
      for (int i = 0; i < n; i++) {
        cosmeticSegment(p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3], solid, on, nullptr, surfaceWidth(w),
                        surfaceHeight(w));
      }
      on.fill(cr, w->foreground);
    }
  } else if (mode == 1 || mode == 2) {
    polyline(w, cr, p, mode == 2 ? n + 1 : n, false);
  }
}

void slotRect(int xmin, int xmax, int ymin, int ymax) {
  GrWinCanvas *w = currentWin();
  if (!w) return;
  const int64_t m = std::abs(w->pen.width / 2) + 2;
  GrWinPaint paint(w, w->mixMode, clampIntWin(xmin - m), clampIntWin(ymin - m), clampIntWin(xmax + m), clampIntWin(ymax + m));
  cairo_t *cr = paint.cr();
  if (!cr) return;
  if (geometricPen(w)) {
    // Sides beyond the surface and the pen's margin are not seen: bring them in that far.
    const int64_t far = m + 4;
    const double x0 = std::max<int64_t>(xmin, -far), x1 = std::min<int64_t>(xmax, surfaceWidth(w) + far);
    const double y0 = std::max<int64_t>(ymin, -far), y1 = std::min<int64_t>(ymax, surfaceHeight(w) + far);
    cairo_new_path(cr);
    cairo_rectangle(cr, x0 + 0.5, y0 + 0.5, x1 - x0, y1 - y0);
    strokeWithPen(w, cr);
  } else {
    const int p[10] = {xmin, ymin, xmax, ymin, xmax, ymax, xmin, ymax, xmin, ymin};
    polyline(w, cr, p, 5, xmin == xmax || ymin == ymax);
  }
}

void slotBox(int xmin, int xmax, int ymin, int ymax) {
  GrWinCanvas *w = currentWin();
  if (!w) return;
  // Only the part on the surface is filled (the brush's tiles stay where they were).
  xmin = std::max(xmin, -1);
  ymin = std::max(ymin, -1);
  xmax = std::min(xmax, surfaceWidth(w));
  ymax = std::min(ymax, surfaceHeight(w));
  if (xmin > xmax || ymin > ymax) return;
  GrWinPaint paint(w, w->mixMode, xmin, ymin, xmax, ymax);
  cairo_t *cr = paint.cr();
  if (!cr) return;
  cairo_new_path(cr);
  cairo_rectangle(cr, xmin, ymin, static_cast<double>(xmax) - xmin + 1, static_cast<double>(ymax) - ymin + 1);
  fillWithBrush(w, cr, CAIRO_FILL_RULE_WINDING);
}

// The elliptic arc from a1 to a2 degrees, counter-clockwise on the screen, around the centre
// (cx, cy) with radii rx, ry, appended to the current path.
void ellipticArc(cairo_t *cr, double cx, double cy, double rx, double ry, double a1, double a2) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
  cairo_arc_negative(cr, 0, 0, 1, -a1 * M_PI / 180.0, -a2 * M_PI / 180.0);
  cairo_restore(cr);
}

void slotArc(int xc, int yc, int width, int height, double a1, double a2) {
  GrWinCanvas *w = currentWin();
  if (!w) return;
  const int64_t hw = std::abs(width / 2), hh = std::abs(height / 2);
  const int64_t m = std::abs(w->pen.width / 2) + 2;
  if (!boxMeetsSurface(w, xc - hw - m, yc - hh - m, xc + hw + m, yc + hh + m)) return;
  GrWinPaint paint(w, w->mixMode, clampIntWin(xc - hw - m), clampIntWin(yc - hh - m), clampIntWin(xc + hw + m),
                   clampIntWin(yc + hh + m));
  cairo_t *cr = paint.cr();
  if (!cr) return;
  cairo_new_path(cr);
  ellipticArc(cr, xc + 0.5, yc + 0.5, static_cast<double>(hw), static_cast<double>(hh), a1, a2);
  strokeWithPen(w, cr);
}

void slotSector(int xc, int yc, int width, int height, double a1, double a2) {
  GrWinCanvas *w = currentWin();
  if (!w) return;
  const int64_t hw = std::abs(width / 2), hh = std::abs(height / 2);
  if (!boxMeetsSurface(w, xc - hw - 1, yc - hh - 1, xc + hw + 1, yc + hh + 1)) return;
  GrWinPaint paint(w, w->mixMode, clampIntWin(xc - hw - 1), clampIntWin(yc - hh - 1), clampIntWin(xc + hw + 1),
                   clampIntWin(yc + hh + 1));
  cairo_t *cr = paint.cr();
  if (!cr) return;
  cairo_new_path(cr);
  cairo_move_to(cr, xc + 0.5, yc + 0.5);
  ellipticArc(cr, xc + 0.5, yc + 0.5, hw + 0.5, hh + 0.5, a1, a2);
  cairo_close_path(cr);
  fillWithBrush(w, cr, CAIRO_FILL_RULE_WINDING);
}

// Moves the pixels of the rectangle by (dx, dy); what they leave behind stays as it was.
void slotScroll(int xmin, int xmax, int ymin, int ymax, int dx, int dy) {
  GrWinCanvas *w = currentWin();
  if (!w || !w->dc) return;
  const int sw = cairo_image_surface_get_width(w->dc), sh = cairo_image_surface_get_height(w->dc);
  // Only what lies on the surface moves, and only to where the surface is.
  const int x0 = std::max(xmin, 0), x1 = std::min(xmax, sw - 1);
  const int y0 = std::max(ymin, 0), y1 = std::min(ymax, sh - 1);
  if (x0 > x1 || y0 > y1) return;
  if (!boxMeetsSurface(w, static_cast<int64_t>(x0) + dx, static_cast<int64_t>(y0) + dy, static_cast<int64_t>(x1) + dx,
                       static_cast<int64_t>(y1) + dy)) {
    return;  // everything moves off the surface; what it leaves stays
  }
  cairo_surface_t *copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, x1 - x0 + 1, y1 - y0 + 1);
  cairo_t *cr = cairo_create(copy);
  cairo_set_source_surface(cr, w->dc, -x0, -y0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cr = cairo_create(w->dc);
  cairo_set_source_surface(cr, copy, x0 + dx, y0 + dy);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, x0 + dx, y0 + dy, x1 - x0 + 1, y1 - y0 + 1);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(copy);
  grWinTouched(w);
}

void setRectRegion(GrWinCanvas *w) {
  const GrCanvas *c = w->canvas;
  w->clipRect[0] = c->clipXmin;
  w->clipRect[1] = c->clipYmin;
  w->clipRect[2] = c->clipXmax + 1;
  w->clipRect[3] = c->clipYmax + 1;
  w->clipRegion = 1;
}

int slotClipMode(int mode) {
  GrWinCanvas *w = currentWin();
  if (!w) return mode;
  switch (mode) {
    case 0: w->clipRegion = 0; break;
    case 1: setRectRegion(w); break;
    case 2: w->clipRegion = 2; break;
    default: break;
  }
  return mode;
}

void slotClipArea(int *xmin, int *xmax, int *ymin, int *ymax) {
  GrWinCanvas *w = currentWin();
  if (!w || w->canvas->clipMode != 1) return;
  GrCanvas *c = w->canvas;
  c->clipXmin = *xmin;
  c->clipXmax = *xmax;
  c->clipYmin = *ymin;
  c->clipYmax = *ymax;
  setRectRegion(w);
}

int slotBackOpacity(int value) {
  GrWinCanvas *w = currentWin();
  if (w && (value == 0 || value == 1)) w->backMode = value;
  return value;
}

int slotWriteMode(int value) {
  GrWinCanvas *w = currentWin();
  if (w && value >= 0 && value <= 2) {
    w->mixMode = value;
    w->blitRop = value == 0 ? 0 : 1;
  }
  return value;
}

int slotLineStyle(int value) {
  GrWinCanvas *w = currentWin();
  if (w && value >= 0 && value <= 4) w->pen.style = value;
  return value;
}

int slotLineWidth(int value) {
  GrWinCanvas *w = currentWin();
  if (w) w->pen.width = value;
  return value;
}

int slotHatch(int value) {
  GrWinCanvas *w = currentWin();
  if (!w) return value;
  if (value >= 0 && value <= 5) w->brush.hatch = value;
  w->brush.style = GR_WIN_BRUSH_HATCHED;
  w->brush.colour = w->foreground;
  return value;
}

// Makes the brush a tile of width x height cells given bottom row first (the library's order):
// the tile takes the place of the one kept in `tile`, each row of cells written into its row of
// pixels (top row first) by `row`. Nothing changes when Cairo cannot make the surface.
template <typename Cell, typename Row>
void takeTile(GrWinCanvas *w, cairo_surface_t *&tile, int brushStyle, cairo_format_t format, int width,
              int height, const Cell *cells, Row row) {
  cairo_surface_t *s = cairo_image_surface_create(format, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  cairo_surface_flush(s);
  unsigned char *data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int i = 0; i < height; i++)
    row(cells + static_cast<size_t>(height - 1 - i) * width, data + static_cast<size_t>(i) * stride);
  cairo_surface_mark_dirty(s);
  if (tile) cairo_surface_destroy(tile);
  tile = s;
  w->brush.style = brushStyle;
  w->brush.colour = w->foreground;
}

// A stipple becomes a mask: its non-zero cells take the foreground, the others the background.
void slotStipple(int width, int height, const unsigned char *cells) {
  GrWinCanvas *w = currentWin();
  if (!w || width <= 0 || height <= 0 || !cells) return;
  takeTile(w, w->stippleTile, GR_WIN_BRUSH_STIPPLE, CAIRO_FORMAT_A8, width, height, cells,
           [width](const unsigned char *cell, unsigned char *dst) {
             for (int j = 0; j < width; j++) dst[j] = cell[j] ? 255 : 0;
           });
}

void slotPattern(int width, int height, const int *colours) {
  GrWinCanvas *w = currentWin();
  if (!w || width <= 0 || height <= 0 || !colours) return;
  takeTile(w, w->patternTile, GR_WIN_BRUSH_PATTERN, CAIRO_FORMAT_RGB24, width, height, colours,
           [width](const int *colour, unsigned char *dst) {
             uint32_t *pixel = reinterpret_cast<uint32_t *>(dst);
             for (int j = 0; j < width; j++) pixel[j] = grWinColor(colour[j]);
           });
}

int slotBackground(int colour) {
  GrWinCanvas *w = currentWin();
  if (w) w->background = grWinColor(colour);
  return colour;
}

int slotForeground(int colour) {
  GrWinCanvas *w = currentWin();
  if (w) {
    w->foreground = grWinColor(colour);
    w->pen.colour = w->foreground;
  }
  return colour;
}

}  // namespace

void grWinPolygonPath(cairo_t *cr, const int *p, int n, int width, int height) {
  cairo_new_path(cr);
  if (!beyondCairo(p, n)) {
    for (int i = 0; i < n; i++) cairo_line_to(cr, p[2 * i], p[2 * i + 1]);
    cairo_close_path(cr);
    return;
  }
  // Sutherland-Hodgman against the surface and a margin: inside it, the parity of every pixel
  // is the same as for the whole polygon.
  std::vector<double> poly(p, p + 2 * n), next;
  const double box[4] = {-2.0, -2.0, width + 2.0, height + 2.0};
  for (int side = 0; side < 4 && !poly.empty(); side++) {
    const int axis = side % 2 == 0 ? 0 : 1;  // 0: x, 1: y
    const double limit = side < 2 ? box[axis] : box[axis + 2];
    const bool low = side < 2;
    auto inside = [&](size_t i) { return low ? poly[i + axis] >= limit : poly[i + axis] <= limit; };
    next.clear();
    const size_t count = poly.size() / 2;
    for (size_t i = 0; i < count; i++) {
      const size_t a = 2 * i, b = 2 * ((i + 1) % count);
      const bool ina = inside(a), inb = inside(b);
      if (ina) {
        next.push_back(poly[a]);
        next.push_back(poly[a + 1]);
      }
      if (ina != inb) {
        const double t = (limit - poly[a + axis]) / (poly[b + axis] - poly[a + axis]);
        next.push_back(poly[a] + t * (poly[b] - poly[a]));
        next.push_back(poly[a + 1] + t * (poly[b + 1] - poly[a + 1]));
      }
    }
    poly.swap(next);
  }
  for (size_t i = 0; i + 1 < poly.size(); i += 2) cairo_line_to(cr, poly[i], poly[i + 1]);
  cairo_close_path(cr);
}

int grWinInteriorStyle(int style) {
  GrWinCanvas *w = currentWin();
  if (!w) return style;
  GrCanvas *c = w->canvas;
  switch (style) {
    case 0:
      w->brush.style = GR_WIN_BRUSH_SOLID;
      w->brush.colour = w->foreground;
      break;
    case 1:
      slotHatch(c->hatch);
      break;
    case 2:
      if (c->stipple) slotStipple(c->stippleWidth, c->stippleHeight, c->stipple);
      w->brush.colour = w->foreground;
      break;
    case 3:
      if (c->pattern) slotPattern(c->patternWidth, c->patternHeight, c->pattern);
      break;
    default:
      break;
  }
  return style;
}

void grWinInstallPrimitives(GrFunctionTable &t) {
  t.clear = slotClear;
  t.pixel = slotPixel;
  t.line = slotLine;
  t.polygon = slotPolygon;
  t.rect = slotRect;
  t.box = slotBox;
  t.arc = slotArc;
  t.sector = slotSector;
  t.scroll = slotScroll;
  t.clipMode = slotClipMode;
  t.clipArea = slotClipArea;
  t.backOpacity = slotBackOpacity;
  t.writeMode = slotWriteMode;
  t.lineStyle = slotLineStyle;
  t.lineWidth = slotLineWidth;
  t.interiorStyle = grWinInteriorStyle;
  t.hatch = slotHatch;
  t.stipple = slotStipple;
  t.pattern = slotPattern;
  t.background = slotBackground;
  t.foreground = slotForeground;
}
