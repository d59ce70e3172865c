// Integer primitives of the active canvas and the text metrics.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gr.h"
#include "grcore.h"
#include "grsim.h"

namespace {

// Drops a device point that simulated clipping cuts away.
bool pointClippedAway(GrCanvas *c, int x, int y) {
  // Both tests work on device coordinates, so callers convert the point first.
  if (grSimRectClipping(c) && !grClipPointRect(x, y)) return true;
  if (grSimPolygonClipping(c) && !grClipPointPolygon(x, y)) return true;
  return false;
}

// Looks at the flags alone; callers still ask which kind of clipping applies before they cut
// anything.
bool clippingSimulatedPrimitives(const GrCanvas *c) {
  return (c->simulate & (GR_SIM_CLIP_RECT | GR_SIM_CLIP_POLYGON)) != 0;
}

// Frees both stored clip polygons and keeps a copy of the points just collected, with room for
// the point a driver may append when it is handed the polygon again.
void storeClipPolygon(GrCanvas *c) {
  // Both pointers and counts are cleared before allocating, so a failed allocation leaves an empty
  // clip polygon and no dangling pointer.
  free(c->clipPolygon);
  free(c->worldClipPolygon);
  c->clipPolygon = nullptr;
  c->worldClipPolygon = nullptr;
  c->clipPolygonCount = 0;
  c->worldClipPolygonCount = 0;
  const int n = c->polygonCount;
  // Two values per point plus one spare point: 4 points need room for 10 values.
  const size_t values = 2 * static_cast<size_t>(n + 1);
  // Only the kind of coordinates that was collected is stored; the other pointer stays null.
  if (c->polygonWorldPoints) {
    c->worldClipPolygon = static_cast<double *>(malloc(values * sizeof(double)));
    if (!c->worldClipPolygon) return;
    memcpy(c->worldClipPolygon, c->worldPolygonPoints, 2 * n * sizeof(double));
    c->worldClipPolygonCount = n;
  } else {
    c->clipPolygon = static_cast<int *>(malloc(values * sizeof(int)));
    if (!c->clipPolygon) return;
    memcpy(c->clipPolygon, c->polygonPoints, 2 * n * sizeof(int));
    c->clipPolygonCount = n;
  }
}

void drawSidesClippedToRect(GrCanvas *c, int xmin, int xmax, int ymin, int ymax) {
  // The sides run round the rectangle, each starting where the one before ended.
  const int sides[4][4] = {{xmin, ymin, xmin, ymax},
                           {xmin, ymax, xmax, ymax},
                           {xmax, ymax, xmax, ymin},
                           {xmax, ymin, xmin, ymin}};
  for (const auto &s : sides) {
    // The ends are copied because the clip routine moves them in place.
    int x1 = s[0], y1 = s[1], x2 = s[2], y2 = s[3];
    if (grClipLineRect(&x1, &y1, &x2, &y2)) c->table.line(x1, y1, x2, y2);
  }
}

}  // namespace

void grDrawPixel(int x, int y, int colour) {
  GrCanvas *c = grCurrent();
  grToDevice(c, x, y);
  if (pointClippedAway(c, x, y)) return;
  grSetWorldMode(0);
  c->table.pixel(x, y, colour);
}

void grDrawMark(int x, int y) {
  GrCanvas *c = grCurrent();
  // A mark of size 1 is a single pixel. The coordinates are passed on unconverted, since
  // grDrawPixel converts them itself.
  if (c->markSize == 1) {
    grDrawPixel(x, y, c->foreground);
    return;
  }
  grToDevice(c, x, y);
  if (pointClippedAway(c, x, y)) return;
  grSetWorldMode(0);
  c->table.mark(x, y);
}

void grDrawLine(int x1, int y1, int x2, int y2) {
  GrCanvas *c = grCurrent();
  // A line without length becomes one pixel, again before any conversion.
  if (x1 == x2 && y1 == y2) {
    grDrawPixel(x1, y1, c->foreground);
    return;
  }
  grToDevice(c, x1, y1);
  grToDevice(c, x2, y2);
  grSetWorldMode(0);
  // Clipping is done here only while the line itself is not simulated; with GR_SIM_LINE set the
  // slot receives the uncut ends.
  if (clippingSimulatedPrimitives(c) && !(c->simulate & GR_SIM_LINE)) {
    if (grSimRectClipping(c)) {
      if (!grClipLineRect(&x1, &y1, &x2, &y2)) return;
    } else if (grSimPolygonClipping(c)) {
      // A polygon may cut a line into several pieces, so the whole line is handed over and the
      // line slot is not called here.
      grClipLinePolygon(x1, y1, x2, y2);
      return;
    }
  }
  c->table.line(x1, y1, x2, y2);
}

void grBeginPolygon(int mode) {
  GrCanvas *c = grCurrent();
  // A fill with interior style 4 is collected as mode 2. This must precede the next test, which
  // depends on the mode.
  if (mode == 0 && c->interiorStyle == 4) mode = 2;
  c->polygonMode = mode;
  // The route is fixed here for the whole polygon; simulate flags changed between vertices have no
  // effect on it.
  c->polygonSimulated = ((mode == 1 || mode == 2) && (c->simulate & GR_SIM_POLYLINE)) ||
                        (mode == 0 && (c->simulate & GR_SIM_POLYGON_FILL)) || clippingSimulatedPrimitives(c);
  // Both buffers are prepared because only the vertices decide which kind of coordinates is used.
  grGrowPoints(&c->polygonPoints, &c->polygonCapacity, 100);
  grGrowPoints(&c->worldPolygonPoints, &c->worldPolygonCapacity, 100);
  c->polygonCount = 0;
  c->polygonWorldPoints = 0;
}

void grPolygonVertex(int x, int y) {
  GrCanvas *c = grCurrent();
  c->polygonWorldPoints = 0;
  grToDevice(c, x, y);
  // One spare point stays free behind the last one (see the polygon slot).
  if (!grGrowPoints(&c->polygonPoints, &c->polygonCapacity, c->polygonCount + 2)) return;
  // When the buffer cannot grow, the vertex is dropped and the count stays, so the points already
  // collected remain valid.
  c->polygonPoints[2 * c->polygonCount] = x;
  c->polygonPoints[2 * c->polygonCount + 1] = y;
  c->polygonCount++;
}

void grEndPolygon() {
  GrCanvas *c = grCurrent();
  const int mode = c->polygonMode;
  const int n = c->polygonCount;
  // Mode 1 needs two points and the other modes three. A mode 3 polygon that is too short leaves
  // the stored clip polygon as it was.
  if ((mode == 1 && n < 2) || (mode != 1 && n < 3)) {
    c->polygonCount = 0;
    return;
  }
  if (c->polygonSimulated) {
    grSetWorldMode(0);
    grSimPolygon(mode, c->polygonPoints, n);
  } else if (c->polygonWorldPoints) {
    grSetWorldMode(1);
    // A canvas without this slot draws nothing for world points.
    if (c->table.worldPolygon) c->table.worldPolygon(mode, c->worldPolygonPoints, n);
  } else {
    grSetWorldMode(0);
    c->table.polygon(mode, c->polygonPoints, n);
  }
  // The copy reads the point count, so it must be made before the count is reset.
  if (mode == 3) storeClipPolygon(c);
  c->polygonCount = 0;
}

void grDrawRect(int xmin, int xmax, int ymin, int ymax) {
  GrCanvas *c = grCurrent();
  if (!grCheckBox(xmin, xmax, ymin, ymax)) return;
  grBoxToDevice(c, xmin, xmax, ymin, ymax);
  grSetWorldMode(0);
  if (grSimRectClipping(c)) {
    // The sides are clipped here; the line slot must not clip them again.
    c->clipMode = 0;
    drawSidesClippedToRect(c, xmin, xmax, ymin, ymax);
    // Left at 0, this would switch clipping off for the calls that follow.
    c->clipMode = 1;
  } else if (grSimPolygonClipping(c)) {
    grClipLinePolygon(xmin, ymin, xmin, ymax);
    grClipLinePolygon(xmin, ymax, xmax, ymax);
    grClipLinePolygon(xmax, ymax, xmax, ymin);
    grClipLinePolygon(xmax, ymin, xmin, ymin);
  } else {
    c->table.rect(xmin, xmax, ymin, ymax);
  }
}

void grFillBox(int xmin, int xmax, int ymin, int ymax) {
  GrCanvas *c = grCurrent();
  if (!grCheckBox(xmin, xmax, ymin, ymax)) return;
  // Interior style 4 draws the outline only. The limits go on unconverted because grDrawRect
  // converts them.
  if (c->interiorStyle == 4) {
    grDrawRect(xmin, xmax, ymin, ymax);
    return;
  }
  grBoxToDevice(c, xmin, xmax, ymin, ymax);
  grSetWorldMode(0);
  if (clippingSimulatedPrimitives(c) && !(c->simulate & GR_SIM_BOX)) {
    if (grSimRectClipping(c)) {
      // Cutting a box by a rectangle gives another box, so the shortened limits can go on to the
      // box slot.
      if (!grClipBoxRect(&xmin, &xmax, &ymin, &ymax)) return;
    } else if (grSimPolygonClipping(c)) {
      // Cutting by a polygon need not leave a box, so the box slot cannot draw the result.
      grSimBox(xmin, xmax, ymin, ymax);
      return;
    }
  }
  c->table.box(xmin, xmax, ymin, ymax);
}

static void arcOrSector(bool sector, int xc, int yc, int width, int height, double a1,
                        double a2) {
  GrCanvas *c = grCurrent();
  // Equal angles are refused before they are reduced, so 0 to 0 draws nothing while 0 to 360 still
  // gives the full turn.
  if (a1 == a2 || width == 0 || height == 0) return;
  a1 = std::fmod(a1, 360.0);
  a2 = std::fmod(a2, 360.0);
  // An arc from 350 to 10 becomes 350 to 370. For 0 to 360 both angles reduce to 0, and this
  // restores the 360.
  if (!(a2 > a1)) a2 += 360.0;
  grToDevice(c, xc, yc);
  grSetWorldMode(0);
  const int own = sector ? GR_SIM_SECTOR : GR_SIM_ARC;
  // The simulated routines take over when the clipping is simulated and switched on, but the shape
  // itself is not.
  if (clippingSimulatedPrimitives(c) && !(c->simulate & own) && c->clipMode != 0) {
    if (sector) {
      grSimSector(xc, yc, width, height, a1, a2);
    } else {
      grSimArc(xc, yc, width, height, a1, a2);
    }
    return;
  }
  if (sector) {
    c->table.sector(xc, yc, width, height, a1, a2);
  } else {
    c->table.arc(xc, yc, width, height, a1, a2);
  }
}

void grDrawArc(int xc, int yc, int width, int height, double a1, double a2) {
  arcOrSector(false, xc, yc, width, height, a1, a2);
}

void grFillSector(int xc, int yc, int width, int height, double a1, double a2) {
  // With interior style 4 only the arc is drawn, without filling.
  if (grCurrent()->interiorStyle == 4) {
    grDrawArc(xc, yc, width, height, a1, a2);
    return;
  }
  arcOrSector(true, xc, yc, width, height, a1, a2);
}

void grDrawText(int x, int y, const char *s) {
  GrCanvas *c = grCurrent();
  if (!s || !s[0]) return;
  grToDevice(c, x, y);
  grSetWorldMode(0);
  // Text is tested as a whole: it is drawn entirely or not at all.
  if (grSimRectClipping(c) && !grClipText(x, y, s)) return;
  c->table.text(x, y, s);
}

void grScrollArea(int xmin, int xmax, int ymin, int ymax, int dx, int dy) {
  GrCanvas *c = grCurrent();
  if (!grCheckBox(xmin, xmax, ymin, ymax) || (dx == 0 && dy == 0)) return;
  grBoxToDevice(c, xmin, xmax, ymin, ymax);
  // dy is a distance, which the box conversion does not cover, so its sign is turned separately.
  if (c->invertY) dy = -dy;
  grSetWorldMode(0);
  c->table.scroll(xmin, xmax, ymin, ymax, dx, dy);
}

void grScrollImage(int xmin, int xmax, int ymin, int ymax, int dx, int dy) {
  grScrollArea(xmin, xmax, ymin, ymax, dx, dy);
}

void grGetFontDim(int *maxWidth, int *height, int *ascent, int *descent) {
  GrCanvas *c = grCurrent();
  // Without this slot the results are not written, so callers should preset them.
  if (c->table.fontDim) c->table.fontDim(maxWidth, height, ascent, descent);
}

void grGetTextSize(const char *s, int *width, int *height) {
  GrCanvas *c = grCurrent();
  if (c->table.textSize) c->table.textSize(s, width, height);
}

// Works out the centre of the text from its anchor and alignment, then lays the box around it. The
// results stay in the caller's coordinates.
void grGetTextBounds(int x, int y, const char *s, int *xmin, int *xmax, int *ymin, int *ymax) {
  GrCanvas *c = grCurrent();
  // Zeros stand in for the sizes when the canvas cannot measure text.
  int w = 0, h = 0, fontHeight = 0, ascent = 0;
  grGetTextSize(s, &w, &h);
  grGetFontDim(nullptr, &fontHeight, &ascent, nullptr);
  // The part of the font height that lies below the baseline.
  const int d0 = fontHeight - ascent;

  int boxW = w, boxH = h;
  // Dividing by 57.296 turns degrees into radians.
  const double t = c->textOrientation / 57.296;
  const bool turned = c->textOrientation != 0.0;
  if (turned) {
    // The upright box round the turned text: 100 by 20 at 90 degrees gives 20 by 100.
    boxW = static_cast<int>(w * std::cos(t) + h * std::sin(t));
    boxH = static_cast<int>(h * std::cos(t) + w * std::sin(t));
  }

  const int w2 = w / 2, h2 = h / 2;
  // Offset from the anchor to the text centre. In case 2 the centre lies half a width to the left,
  // so the text ends at the anchor; in case 8 the anchor is the centre.
  int dx = 0, dy = 0;
  switch (c->textAlignment) {
    case 0: dx = 0; dy = -h2; break;
    case 1: dx = 0; dy = h2; break;
    case 2: dx = -w2; dy = 0; break;
    case 3: dx = w2; dy = 0; break;
    case 4: dx = -w2; dy = -h2; break;
    case 5: dx = w2; dy = -h2; break;
    case 6: dx = -w2; dy = h2; break;
    case 7: dx = w2; dy = h2; break;
    case 8: dx = 0; dy = 0; break;
    // These three cases put the anchor on the baseline. With a height of 20 and an ascent of 15,
    // d0 is 5 and dy is 5, so the box runs from y - 5 to y + 14.
    case 9: dx = w2; dy = h2 - d0; break;
    case 10: dx = 0; dy = h2 - d0; break;
    case 11: dx = -w2; dy = h2 - d0; break;
    default: break;
  }
  if (turned) {
    // The offset turns with the text. Both results need the old dx and dy, hence the temporaries.
    const int rx = static_cast<int>(dx * std::cos(t)) - static_cast<int>(dy * std::sin(t));
    const int ry = static_cast<int>(dx * std::sin(t)) + static_cast<int>(dy * std::cos(t));
    dx = rx;
    dy = ry;
  }
  // The limits are inclusive: a width of 5 round centre 10 gives 8 to 12.
  const int cx = x + dx, cy = y + dy;
  *xmin = cx - boxW / 2;
  *ymin = cy - boxH / 2;
  *xmax = *xmin + boxW - 1;
  *ymax = *ymin + boxH - 1;
}
