// Element actions: attribute mapping, culling, the line, marker, text, polygon and rectangle
// primitives, and the picture elements that act on the canvas directly.

#include <algorithm>
#include <cmath>
#include <vector>

#include "CgmPattern.h"
#include "cgmactions.h"
#include "gr.h"

namespace {

// The points of an incremental list as absolute points (running sums).
std::vector<CgmPoint> runningSums(int n, const CgmPoint *points) {
  std::vector<CgmPoint> out(n > 0 ? n : 0);
  double x = 0.0, y = 0.0;
  for (int i = 0; i < n; i++) {
    x += points[i].x;
    y += points[i].y;
    out[i] = CgmPoint{x, y};
  }
  return out;
}

bool culledPoints(int n, const CgmPoint *points) {
  double xmin, xmax, ymin, ymax;
  cgmBounds(points, n, &xmin, &xmax, &ymin, &ymax);
  return cgmCulled(xmin, xmax, ymin, ymax);
}

// One polygon of the mode through the points.
void polygon(int mode, int n, const CgmPoint *points) {
  grBeginPolygon(mode);
  for (int i = 0; i < n; i++) cgmVertex(points[i].x, points[i].y);
  grEndPolygon();
}

void disjointLines(int n, const CgmPoint *points) {
  cgmLineAttributes();
  for (int i = 0; i + 1 < n; i += 2)
    grDrawLine(cgmMapX(points[i].x), cgmMapY(points[i].y), cgmMapX(points[i + 1].x),
               cgmMapY(points[i + 1].y));
}

void markers(int n, const CgmPoint *points) {
  cgmMarkerAttributes();
  for (int i = 0; i < n; i++) grDrawMark(cgmMapX(points[i].x), cgmMapY(points[i].y));
}

}  // namespace

// ---- Shared operations --------------------------------------------------------------------------

bool cgmCulled(double xmin, double xmax, double ymin, double ymax) {
  const CgmPlayerState &s = cgmState();
  return xmin > s.visibleXmax || xmax < s.visibleXmin || ymin > s.visibleYmax ||
         ymax < s.visibleYmin;
}

void cgmVertex(double x, double y) { grPolygonVertex(cgmMapX(x), cgmMapY(y)); }

void cgmSetLineType(int type) {
  if (type >= 1 && type <= 5) grSetLineStyle(type - 1);
}

void cgmSetLineWidth(double width, int mode) {
  const int pixels = mode == 1 ? cgmToInt(std::floor(width + 0.5)) : cgmMapLength(width);
  grSetLineWidth(pixels > 0 ? pixels : 1);
}

void cgmSetMarkerType(int type) {
  // Dot, plus, asterisk, circle and cross as the canvas draws them.
  static const int marks[] = {2, 0, 1, 2, 3};
  if (type >= 1 && type <= 5) grSetMarkType(marks[type - 1]);
}

void cgmSetMarkerSize(double size) {
  const int pixels =
      cgmState().markerSizeMode == 1 ? cgmToInt(std::floor(size * 0.5)) : cgmMapLength(size);
  // A negative size would only query the canvas.
  grSetMarkSize(pixels > 0 ? pixels : 0);
}

int cgmFillMode(int style) {
  const CgmPlayerState &s = cgmState();
  switch (style) {
    case 1:
      grSetInteriorStyle(0);
      return 0;
    case 2:
      for (int i = 1; s.patterns && i <= s.patterns->count; i++) {
        const CgmPattern *p = static_cast<const CgmPattern *>(cgmListGet(s.patterns, i));
        if (p->index != s.patternIndex || p->nx <= 0 || p->ny <= 0) continue;
        const size_t cells = static_cast<size_t>(p->nx) * static_cast<size_t>(p->ny);
        if (p->colours.size() < 3 * cells) continue;
        std::vector<int> colours(cells);
        for (size_t k = 0; k < cells; k++) colours[k] = cgmColourOf(&p->colours[3 * k]);
        grSetPattern(p->nx, p->ny, colours.data());
        return 0;
      }
      // No pattern of that index: filled solid.
      grSetInteriorStyle(0);
      return 0;
    case 3:
      grSetHatch(s.hatchIndex - 1);
      return 0;
    default:
      return 2;
  }
}

void cgmSetFont(int typeface, int style, double height) {
  const CgmPlayerState &s = cgmState();
  // A character far taller than the play area cannot be read on it: the canvas font is held
  // to twice the area's height, which also bounds the glyphs the canvas renders for it.
  const double limit = 2.0 * std::max(1.0, std::fabs(static_cast<double>(s.ymax) - s.ymin));
  const double pixels = std::clamp(static_cast<double>(cgmMapLength(height)), -limit, limit);
  const double points = pixels / s.yPixelsPerMM / 0.353;
  grSetFont(typeface, style, cgmToInt(std::floor(points + 0.5)));
}

void cgmBounds(const CgmPoint *points, int n, double *xmin, double *xmax, double *ymin,
               double *ymax) {
  *xmin = *xmax = n > 0 ? points[0].x : 0.0;
  *ymin = *ymax = n > 0 ? points[0].y : 0.0;
  for (int i = 1; i < n; i++) {
    *xmin = std::fmin(*xmin, points[i].x);
    *xmax = std::fmax(*xmax, points[i].x);
    *ymin = std::fmin(*ymin, points[i].y);
    *ymax = std::fmax(*ymax, points[i].y);
  }
}

void cgmIncrementalBounds(const CgmPoint *points, int n, double *xmin, double *xmax,
                          double *ymin, double *ymax) {
  const std::vector<CgmPoint> sums = runningSums(n, points);
  cgmBounds(sums.data(), n, xmin, xmax, ymin, ymax);
}

void cgmLineAttributes() {
  const CgmPlayerState &s = cgmState();
  cgmSetLineType(s.lineType);
  cgmSetLineWidth(s.lineWidth, s.lineWidthMode);
  grSetForeground(cgmColourOf(s.lineColour));
}

void cgmMarkerAttributes() {
  const CgmPlayerState &s = cgmState();
  cgmSetMarkerType(s.markerType);
  cgmSetMarkerSize(s.markerSize);
  grSetForeground(cgmColourOf(s.markerColour));
}

void cgmEdgeAttributes(bool withType) {
  const CgmPlayerState &s = cgmState();
  grSetForeground(cgmColourOf(s.edgeColour));
  cgmSetLineWidth(s.edgeWidth, s.edgeWidthMode);
  if (withType) cgmSetLineType(s.edgeType);
}

// ---- Lines, markers, text -----------------------------------------------------------------------

int cgmActionPolyline(int n, const CgmPoint *points) {
  if (n < 1 || culledPoints(n, points)) return 0;
  cgmLineAttributes();
  polygon(1, n, points);
  return 0;
}

int cgmActionIncrementalPolyline(int n, const CgmPoint *points) {
  const std::vector<CgmPoint> sums = runningSums(n, points);
  return cgmActionPolyline(n, sums.data());
}

int cgmActionDisjointPolyline(int n, const CgmPoint *points) {
  if (n < 2) return 1;
  if (!culledPoints(n, points)) disjointLines(n, points);
  return 0;
}

int cgmActionIncrementalDisjointPolyline(int n, const CgmPoint *points) {
  const std::vector<CgmPoint> sums = runningSums(n, points);
  return cgmActionDisjointPolyline(n, sums.data());
}

int cgmActionPolymarker(int n, const CgmPoint *points) {
  if (n >= 1 && !culledPoints(n, points)) markers(n, points);
  return 0;
}

int cgmActionIncrementalPolymarker(int n, const CgmPoint *points) {
  const std::vector<CgmPoint> sums = runningSums(n, points);
  return cgmActionPolymarker(n, sums.data());
}

int cgmActionText(CgmPoint at, int, const char *text) {
  const CgmPlayerState &s = cgmState();
  grSetForeground(cgmColourOf(s.textColour));
  cgmSetFont(s.textTypeface, s.textStyle, s.characterHeight);
  if (text) grDrawText(cgmMapX(at.x), cgmMapY(at.y), text);
  return 0;
}

// ---- Polygons and rectangles --------------------------------------------------------------------

int cgmActionPolygon(int n, const CgmPoint *points) {
  if (n < 1 || culledPoints(n, points)) return 0;
  const CgmPlayerState &s = cgmState();
  grSetForeground(cgmColourOf(s.fillColour));
  cgmSetLineWidth(s.lineWidth, s.lineWidthMode);
  if (s.interiorStyle != 0 && s.interiorStyle != 4)
    polygon(cgmFillMode(s.interiorStyle), n, points);
  if (s.edgeVisibility == 1) {
    cgmEdgeAttributes(false);
    polygon(2, n, points);
  }
  return 0;
}

int cgmActionIncrementalPolygon(int n, const CgmPoint *points) {
  const std::vector<CgmPoint> sums = runningSums(n, points);
  if (n < 1 || culledPoints(n, sums.data())) return 0;
  const CgmPlayerState &s = cgmState();
  grSetForeground(cgmColourOf(s.fillColour));
  polygon(cgmFillMode(s.interiorStyle), n, sums.data());
  return 0;
}

int cgmActionPolygonSet(int absolute, int n, const CgmPoint *points, const int16_t *flags) {
  if (n < 1) return 0;
  auto closes = [flags](int i) { return flags[i] == 2 || flags[i] == 3; };
  // The incremental form: the first point of each subpolygon is absolute, the others follow on
  // the point before them.
  std::vector<CgmPoint> p(points, points + n);
  if (!absolute)
    for (int i = 1; i < n; i++)
      if (!closes(i - 1)) {
        p[i].x += p[i - 1].x;
        p[i].y += p[i - 1].y;
      }
  if (culledPoints(n, p.data())) return 0;
  const CgmPlayerState &s = cgmState();
  grSetForeground(cgmColourOf(s.fillColour));
  if (s.interiorStyle != 0 && s.interiorStyle != 4) {
    // All subpolygons as one polygon, each closed back to its first vertex, so that holes
    // follow the canvas's fill rule.
    grBeginPolygon(cgmFillMode(s.interiorStyle));
    for (int i = 0, first = 0; i < n; i++) {
      cgmVertex(p[i].x, p[i].y);
      if (closes(i)) {
        cgmVertex(p[first].x, p[first].y);
        first = i + 1;
      }
    }
    grEndPolygon();
  }
  if (s.edgeVisibility != 1) return 0;
  cgmEdgeAttributes(false);
  // Each subpolygon's edges: vertex i to i + 1 by flag 0 or 1, and the last vertex back to the
  // first by its close flag (the list's end closes the last subpolygon by the same rule).
  for (int first = 0; first < n;) {
    int last = first;
    while (last < n - 1 && !closes(last)) last++;
    auto visible = [flags](int i) { return flags[i] == 1 || flags[i] == 3; };
    bool all = true;
    for (int i = first; i <= last; i++) all = all && visible(i);
    if (all) {
      polygon(2, last - first + 1, &p[first]);
    } else {
      // Runs of visible edges as open polylines.
      for (int i = first; i <= last;) {
        if (!visible(i)) {
          i++;
          continue;
        }
        grBeginPolygon(1);
        cgmVertex(p[i].x, p[i].y);
        int j = i;
        for (; j <= last && visible(j); j++) {
          const CgmPoint &to = j < last ? p[j + 1] : p[first];
          cgmVertex(to.x, to.y);
        }
        grEndPolygon();
        i = j;
      }
    }
    first = last + 1;
  }
  return 0;
}

int cgmActionRectangle(CgmPoint p1, CgmPoint p2) {
  if (cgmCulled(std::fmin(p1.x, p2.x), std::fmax(p1.x, p2.x), std::fmin(p1.y, p2.y),
                std::fmax(p1.y, p2.y)))
    return 0;
  const CgmPlayerState &s = cgmState();
  grSetForeground(cgmColourOf(s.fillColour));
  const CgmPoint corners[4] = {p1, {p2.x, p1.y}, p2, {p1.x, p2.y}};
  polygon(cgmFillMode(s.interiorStyle), 4, corners);
  return 0;
}

// ---- Picture elements ---------------------------------------------------------------------------

int cgmActionBackgroundColour(long r, long g, long b) {
  // Scaled by the colour value extent like every direct colour.
  grSetBackground(cgmDirectColour(r, g, b));
  return 0;
}

int cgmActionTransparency(int flag) {
  grSetBackOpacity(flag != 0 ? 1 : 0);
  return 0;
}

int cgmActionClipRectangle(double x1, double y1, double x2, double y2) {
  grSetClipArea(cgmMapX(std::fmin(x1, x2)), cgmMapX(std::fmax(x1, x2)),
                cgmMapY(std::fmin(y1, y2)), cgmMapY(std::fmax(y1, y2)));
  return 0;
}

int cgmActionClipIndicator(int flag) {
  grSetClipMode(flag != 0 ? 1 : 0);
  return 0;
}

int cgmActionTextAlignment(int horizontal, int vertical) {
  // Canvas alignment by horizontal (normal, left, centre, right) and vertical (normal, top,
  // cap, half, base, bottom) alignment.
  static const int table[4][6] = {
      {8, 0, 0, 8, 1, 1}, {3, 5, 5, 3, 7, 7}, {8, 0, 0, 8, 1, 1}, {2, 4, 4, 2, 6, 6}};
  if (horizontal >= 0 && horizontal <= 3 && vertical >= 0 && vertical <= 5)
    grSetTextAlignment(table[horizontal][vertical]);
  return 0;
}

int cgmActionCharacterHeight(double height) {
  const CgmPlayerState &s = cgmState();
  cgmSetFont(s.textTypeface, s.textStyle, height);
  return 0;
}
