// Element actions of circles, circular arcs and ellipses: arcs are walked in steps of a
// sixteenth of a half turn, ellipses in 64 steps of their parametric angle.

#include <cmath>
#include <vector>

#include "cgmactions.h"
#include "gr.h"
#include "grcore.h"

namespace {

// Angles in this file are radians. Circle points are worked out in VDC and reach whole pixels only
// in mapped, so rounding to a pixel is never carried on to the next point.
constexpr double PI = 3.141592653589793;
constexpr double TWO_PI = 6.283185307179586;
constexpr double ARC_STEP = 0.19634954084936207;  // pi / 16

struct Pixel {
  int x, y;
};

Pixel mapped(double x, double y) { return Pixel{cgmMapX(x), cgmMapY(y)}; }

// The arc's points from a1 to a2: a1, then every further step below a2, then a2 itself.
std::vector<Pixel> arcPoints(CgmPoint c, double radius, double a1, double a2) {
  // The list holds at least two points even when a2 is not above a1, so callers may use front()
  // and back() without a check. From 0 to 0.5 it holds four: at 0, 0.196, 0.393 and 0.5.
  std::vector<Pixel> out;
  double dx = radius * std::cos(a1), dy = radius * std::sin(a1);
  out.push_back(mapped(c.x + dx, c.y + dy));
  // One sine and cosine serve the whole walk: each step turns the offset (dx, dy) by the same
  // angle with the addition formulas.
  const double cs = std::cos(ARC_STEP), sn = std::sin(ARC_STEP);
  for (double a = a1; a + ARC_STEP < a2; a += ARC_STEP) {
    // The new x waits in a local because the next line still needs the old dx.
    const double x = dx * cs - dy * sn;
    dy = dx * sn + dy * cs;
    dx = x;
    out.push_back(mapped(c.x + dx, c.y + dy));
  }
  // Computed from a2 itself, not from the turned offset, so the end is exact whatever rounding the
  // steps gathered.
  out.push_back(mapped(c.x + radius * std::cos(a2), c.y + radius * std::sin(a2)));
  return out;
}

void line(Pixel a, Pixel b) { grDrawLine(a.x, a.y, b.x, b.y); }

// Tests the box of the whole circle, so an arc is kept when only the undrawn part of its circle
// reaches the canvas.
bool culledCircle(CgmPoint c, double radius) {
  return cgmCulled(c.x - radius, c.x + radius, c.y - radius, c.y + radius);
}

// The counter-clockwise arc from p1 to p3 when it passes p2, else the one from p3 to p1.
void threePointAngles(CgmPoint c, CgmPoint p1, CgmPoint p2, CgmPoint p3, double *a1,
                      double *a3) {
  const double b1 = cgmAngle(c, p1), b2 = cgmAngle(c, p2), b3 = cgmAngle(c, p3);
  // Both differences are measured counter-clockwise from p1. cgmAngle answers within one turn, so
  // a single added turn is enough. In degrees, 350, 10 and 30 give d2 = 20 and d3 = 40, hence the
  // arc 350 to 390; 0, 270 and 90 give d2 = 270 and d3 = 90, hence 90 to 360.
  double d2 = b2 - b1, d3 = b3 - b1;
  if (d2 < 0.0) d2 += CGM_TURN;
  if (d3 < 0.0) d3 += CGM_TURN;
  if (d2 <= d3) {
    *a1 = b1;
    *a3 = b1 + d3;
  } else {
    *a1 = b3;
    *a3 = b3 + (CGM_TURN - d3);
  }
}

// Directions of the start and end vectors, the end a turn further when it lies before the
// start: the arc runs counter-clockwise from the one to the other.
void centreAngles(double sx, double sy, double ex, double ey, double *a1, double *a2) {
  const CgmPoint origin{0.0, 0.0};
  *a1 = cgmAngle(origin, CgmPoint{sx, sy});
  *a2 = cgmAngle(origin, CgmPoint{ex, ey});
  // A start at 270 degrees and an end at 90 become 270 to 450. Equal directions stay equal.
  if (*a2 < *a1) *a2 += CGM_TURN;
}

// What both centre arcs do first: cull, the colour and the line width, the angles; false when
// culled.
bool centreArc(CgmPoint centre, double radius, const long *colour, double sx, double sy,
               double ex, double ey, double *a1, double *a2) {
  // Culling comes before any attribute is set; on false the two angles are left unwritten and must
  // not be read.
  if (culledCircle(centre, radius)) return false;
  const CgmPlayerState &s = cgmState();
  grSetForeground(cgmColourOf(colour));
  cgmSetLineWidth(s.lineWidth, s.lineWidthMode);
  centreAngles(sx, sy, ex, ey, a1, a2);
  return true;
}

// Any close type other than 1 gives a pie.
int formOf(int closeType) { return closeType == 1 ? CGM_FORM_CHORD : CGM_FORM_PIE; }

// Three points on one line: the polyline through them.
void collinearLine(CgmPoint p1, CgmPoint p2, CgmPoint p3) {
  // Joined in the order given, so the line doubles back when p2 does not lie between the other
  // two.
  const CgmPoint p[3] = {p1, p2, p3};
  double xmin, xmax, ymin, ymax;
  cgmBounds(p, 3, &xmin, &xmax, &ymin, &ymax);
  if (cgmCulled(xmin, xmax, ymin, ymax)) return;
  grBeginPolygon(1);
  for (const CgmPoint &q : p) cgmVertex(q.x, q.y);
  grEndPolygon();
}

// Gives the two half axis lengths and, from d1 alone, the rotation of the first axis.
void ellipseAxes(CgmPoint c, CgmPoint d1, CgmPoint d2, double *l, double *m, double *r) {
  *l = grVectorLength(d1.x - c.x, d1.y - c.y);
  *m = grVectorLength(d2.x - c.x, d2.y - c.y);
  *r = std::atan2(d1.y - c.y, d1.x - c.x);
}

bool culledEllipse(CgmPoint c, double l, double m) {
  return cgmCulled(c.x - l, c.x + l, c.y - m, c.y + m);
}

int ellipticalArc(CgmPoint c, CgmPoint d1, CgmPoint d2, double sx, double sy, double ex,
                  double ey, int form) {
  double l, m, r;
  ellipseAxes(c, d1, d2, &l, &m, &r);
  if (culledEllipse(c, l, m)) return 0;
  // cgmDrawEllipse takes full axis lengths, hence the doubling, and angles measured from the first
  // axis, hence the subtraction of r.
  cgmDrawEllipse(c, 2.0 * l, 2.0 * m, r, std::atan2(sy, sx) - r, std::atan2(ey, ex) - r, 64,
                 form);
  return 0;
}

}  // namespace

// The direction from p to q, counted from 0 up to a turn, where atan2 alone would give negative
// values for the lower half. Points that coincide within 1e-9 on both axes have no direction and
// give 0.
double cgmAngle(CgmPoint p, CgmPoint q) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  if (std::fabs(dx) < 1e-9 && std::fabs(dy) < 1e-9) return 0.0;
  const double a = std::atan2(dy, dx);
  return a < 0.0 ? a + CGM_TURN : a;
}

// Moves p1 to the origin and solves the two linear equations for the centre by determinants.
// Returns 1, with *centre untouched, when there is no usable centre. For (0,0), (2,0) and (0,2),
// det is 16 and u = v = 16 / 16, so the centre is (1,1).
int cgmCircumcentre(CgmPoint p1, CgmPoint p2, CgmPoint p3, CgmPoint *centre) {
  const double p = p2.x - p1.x, q = p2.y - p1.y, s = p3.x - p1.x, t = p3.y - p1.y;
  // 2p u + 2q v = p² + q², 2s u + 2t v = s² + t²
  const double det = 4.0 * (p * t - q * s);
  const double e = p * p + q * q, f = s * s + t * t;
  const double u = (e * 2.0 * t - 2.0 * q * f) / det;
  const double v = (2.0 * p * f - 2.0 * s * e) / det;
  // Tested after the divisions: points on one line give a zero det, and nearly collinear ones may
  // give quotients that overflow.
  if (det == 0.0 || !std::isfinite(u) || !std::isfinite(v)) return 1;
  *centre = CgmPoint{p1.x + u, p1.y + v};
  return 0;
}

// The caller sets the colour first. A pie puts the centre before the arc's points; for a chord the
// closing side is left to the polygon.
void cgmArcPolygon(CgmPoint centre, double radius, double a1, double a2, int form) {
  grBeginPolygon(cgmFillMode(cgmState().interiorStyle));
  if (form == CGM_FORM_PIE) cgmVertex(centre.x, centre.y);
  for (const Pixel &p : arcPoints(centre, radius, a1, a2)) grPolygonVertex(p.x, p.y);
  grEndPolygon();
}

// Draws with the line attributes the caller has set. A pie adds both radii, a chord the side from
// end to start, an open arc nothing.
void cgmArcLines(CgmPoint centre, double radius, double a1, double a2, int form) {
  const std::vector<Pixel> p = arcPoints(centre, radius, a1, a2);
  const Pixel c = mapped(centre.x, centre.y);
  if (form == CGM_FORM_PIE) line(c, p.front());
  for (size_t i = 1; i < p.size(); i++) line(p[i - 1], p[i]);
  if (form == CGM_FORM_PIE) line(p.back(), c);
  if (form == CGM_FORM_CHORD) line(p.back(), p.front());
}

// Turns a direction seen from the centre into the ellipse's parametric angle. With half axes 2 and
// 1, 45 degrees becomes atan2(2, 1), about 63.4 degrees.
double cgmEllipseAngle(double a, double semiA, double semiB) {
  const double y = semiA * std::sin(a), x = semiB * std::cos(a);
  if (std::fabs(y) < 1e-99 && std::fabs(x) < 1e-99) return 0.0;
  double t = std::atan2(y, x);
  // atan2 drops whole turns; they are put back so that 270 degrees stays 270 and does not become
  // -90, which keeps the sweep's length right.
  if (a > PI) t += TWO_PI;
  if (a < -PI) t -= TWO_PI;
  return t;
}

void cgmDrawEllipse(CgmPoint centre, double width, double height, double rotation, double a1,
                    double a2, int steps, int form) {
  const CgmPlayerState &s = cgmState();
  const double semiA = width / 2.0, semiB = height / 2.0;
  const double t1 = cgmEllipseAngle(a1, semiA, semiB), t2 = cgmEllipseAngle(a2, semiA, semiB);
  // The sweep always runs towards growing angles. From 300 to 60 degrees it is 360 - 240 = 120, or
  // 1.875 a step at 64 steps; equal angles give a whole turn. Zero steps avoid the division.
  const double step = steps > 0 ? (t2 > t1 ? t2 - t1 : TWO_PI - (t1 - t2)) / steps : 0.0;
  const bool filled = form == CGM_FORM_PIE || form == CGM_FORM_CHORD;
  if (filled) {
    grSetForeground(cgmColourOf(s.fillColour));
    grBeginPolygon(cgmFillMode(s.interiorStyle));
  } else {
    cgmSetLineType(s.lineType);
    cgmSetLineWidth(s.lineWidth, s.lineWidthMode);
    grSetForeground(cgmColourOf(s.lineColour));
  }
  double sr = std::sin(rotation), cr = std::cos(rotation);
  // A negligible rotation counts as none, so x then depends on the cosine term alone and y on the
  // sine term alone.
  if (std::fabs(rotation) <= 1e-5) {
    sr = 0.0;
    cr = 1.0;
  }
  // The point at parametric angle t: (A cos t, B sin t) turned by the rotation.
  auto at = [&](double t) {
    const double k = semiA * std::cos(t), o = semiB * std::sin(t);
    return mapped(centre.x + cr * k - sr * o, centre.y + sr * k + cr * o);
  };
  Pixel previous = at(t1);
  // The centre must precede the start point, so that the polygon's outline runs along both radii.
  if (form == CGM_FORM_PIE) cgmVertex(centre.x, centre.y);
  if (filled) grPolygonVertex(previous.x, previous.y);
  for (int i = 1; i <= steps; i++) {
    // Each angle is taken afresh from t1, so rounding does not build up along the curve.
    const Pixel p = at(t1 + i * step);
    if (filled)
      grPolygonVertex(p.x, p.y);
    else
      line(previous, p);
    previous = p;
  }
  if (filled) grEndPolygon();
}

int cgmActionCircle(CgmPoint centre, double radius) {
  if (culledCircle(centre, radius)) return 0;
  const CgmPlayerState &s = cgmState();
  if (s.interiorStyle != 4) {
    grSetForeground(cgmColourOf(s.fillColour));
    cgmSetLineType(s.lineType);
    cgmSetLineWidth(s.lineWidth, s.lineWidthMode);
    // A whole turn as a chord: a pie would add the centre to the outline.
    cgmArcPolygon(centre, radius, 0.0, CGM_TURN, CGM_FORM_CHORD);
  }
  // The edge comes after the interior, so it lies on top and its attributes replace those of the
  // fill.
  if (s.edgeVisibility == 1) {
    cgmEdgeAttributes(true);
    cgmArcLines(centre, radius, 0.0, CGM_TURN, CGM_FORM_CHORD);
  }
  return 0;
}

int cgmActionArc3Point(CgmPoint p1, CgmPoint p2, CgmPoint p3) {
  // Set before the centre is sought, since the straight line drawn for collinear points needs them
  // too.
  cgmLineAttributes();
  CgmPoint c;
  if (cgmCircumcentre(p1, p2, p3, &c)) {
    collinearLine(p1, p2, p3);
    return 0;
  }
  double a1, a3;
  threePointAngles(c, p1, p2, p3, &a1, &a3);
  // The centre is equally far from all three points, so p1 serves for the radius.
  const double radius = grVectorLength(p1.x - c.x, p1.y - c.y);
  if (!culledCircle(c, radius)) cgmArcLines(c, radius, a1, a3, CGM_FORM_OPEN);
  return 0;
}

int cgmActionArc3PointClose(CgmPoint p1, CgmPoint p2, CgmPoint p3, int closeType) {
  const CgmPlayerState &s = cgmState();
  grSetForeground(cgmColourOf(s.fillColour));
  cgmSetLineType(s.lineType);
  cgmSetLineWidth(s.lineWidth, s.lineWidthMode);
  CgmPoint c;
  if (cgmCircumcentre(p1, p2, p3, &c)) {
    // Nothing to fill; the edge is the line through the points.
    if (s.edgeVisibility == 1) {
      cgmEdgeAttributes(true);
      collinearLine(p1, p2, p3);
    }
    return 0;
  }
  double a1, a3;
  threePointAngles(c, p1, p2, p3, &a1, &a3);
  const double radius = grVectorLength(p1.x - c.x, p1.y - c.y);
  if (culledCircle(c, radius)) return 0;
  const int form = formOf(closeType);
  if (s.interiorStyle != 4) {
    grSetForeground(cgmColourOf(s.fillColour));
    cgmSetLineWidth(s.lineWidth, s.lineWidthMode);
    cgmArcPolygon(c, radius, a1, a3, form);
  }
  if (s.edgeVisibility == 1) {
    cgmEdgeAttributes(true);
    cgmArcLines(c, radius, a1, a3, form);
  }
  return 0;
}

int cgmActionArcCentre(CgmPoint centre, double sx, double sy, double ex, double ey,
                       double radius) {
  double a1, a2;
  if (centreArc(centre, radius, cgmState().lineColour, sx, sy, ex, ey, &a1, &a2))
    cgmArcLines(centre, radius, a1, a2, CGM_FORM_OPEN);
  return 0;
}

int cgmActionArcCentreClose(CgmPoint centre, double sx, double sy, double ex, double ey,
                            double radius, int closeType) {
  const CgmPlayerState &s = cgmState();
  double a1, a2;
  if (!centreArc(centre, radius, s.fillColour, sx, sy, ex, ey, &a1, &a2)) return 0;
  const int form = formOf(closeType);
  if (s.interiorStyle != 0 && s.interiorStyle != 4) cgmArcPolygon(centre, radius, a1, a2, form);
  if (s.edgeVisibility == 1) {
    cgmEdgeAttributes(false);
    cgmArcLines(centre, radius, a1, a2, form);
  }
  return 0;
}

int cgmActionEllipse(CgmPoint centre, CgmPoint d1, CgmPoint d2) {
  double l, m, r;
  ellipseAxes(centre, d1, d2, &l, &m, &r);
  if (culledEllipse(centre, l, m)) return 0;
  // Taking r off both ends starts the whole turn at the VDC x direction: with r = 30 degrees it
  // runs from -30 to 330.
  cgmDrawEllipse(centre, 2.0 * l, 2.0 * m, r, 0.0 - r, CGM_TURN - r, 64, CGM_FORM_CHORD);
  return 0;
}

int cgmActionEllipticalArc(CgmPoint centre, CgmPoint d1, CgmPoint d2, double sx, double sy,
                           double ex, double ey) {
  return ellipticalArc(centre, d1, d2, sx, sy, ex, ey, CGM_FORM_OPEN);
}

int cgmActionEllipticalArcClose(CgmPoint centre, CgmPoint d1, CgmPoint d2, double sx, double sy,
                                double ex, double ey, int closeType) {
  // The form is the close type plus one, so this line depends on the numeric values of the
  // CGM_FORM constants, unlike formOf.
  return ellipticalArc(centre, d1, d2, sx, sy, ex, ey, closeType + 1);
}
