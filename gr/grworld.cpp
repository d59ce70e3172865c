// World coordinates: a window in the caller's units mapped onto a viewport in canvas pixels,
// the world primitives and images, and attributes in millimetres.

#include <cmath>
#include <cstdlib>

#include "gr.h"
#include "grcore.h"
#include "grsim.h"

namespace {

// The world layer's own reference to the active canvas.
GrCanvas *world = nullptr;

// Points per millimetre of font sizes.
constexpr double POINTS_PER_MM = 2.84;

// Each axis is a linear map: the scale is the viewport span over the window span, and the offset
// makes windowXmin land on viewportXmin. A window of 0 to 100 on a viewport of 0 to 199 gives
// scale 1.99 and offset 0. Run this after every change of window or viewport, because the
// conversions below read only the four stored results. The window spans are divisors here, so
// neither may be zero.
void recompute(GrCanvas *c) {
  c->worldXScale = (c->viewportXmax - c->viewportXmin) / (c->windowXmax - c->windowXmin);
  c->worldXOffset = c->viewportXmin - c->windowXmin * c->worldXScale;
  c->worldYScale = (c->viewportYmax - c->viewportYmin) / (c->windowYmax - c->windowYmin);
  c->worldYOffset = c->viewportYmin - c->windowYmin * c->worldYScale;
}

// The cast truncates toward zero and does not round: with scale 1.99 and offset 0, x = 50 gives
// 99.5 and so pixel 99, while -0.5 gives pixel 0.
int toX(const GrCanvas *c, double x) { return static_cast<int>(x * c->worldXScale + c->worldXOffset); }
int toY(const GrCanvas *c, double y) { return static_cast<int>(y * c->worldYScale + c->worldYOffset); }
// Inverts the linear map but not the truncation: at scale 1.99, pixel 99 comes back as about
// 49.75, not 50.
double fromX(const GrCanvas *c, int x) { return (x - c->worldXOffset) / c->worldXScale; }
double fromY(const GrCanvas *c, int y) { return (y - c->worldYOffset) / c->worldYScale; }
// A length takes the scale without the offset. A window that runs against its viewport makes the
// scale negative, and the length with it.
int lengthX(const GrCanvas *c, double w) { return static_cast<int>(w * c->worldXScale); }
int lengthY(const GrCanvas *c, double h) { return static_cast<int>(h * c->worldYScale); }

// True when a clip is in force that the library has to apply itself. The line, rectangle, box, arc
// and sector calls then pass over the driver's world slot and take the canvas-pixel path.
bool clippingSimulated(const GrCanvas *c) {
  return (c->simulate & (GR_SIM_CLIP_RECT | GR_SIM_CLIP_POLYGON)) && c->clipMode != 0;
}

// Replicates every cell of a width x height grid into an fx x fy block.
template <typename T>
T *replicate(const T *cells, int width, int height, int fx, int fy) {
  // Both sides are widened to size_t before the products, so the cell count is not computed in
  // int.
  const size_t w = static_cast<size_t>(width) * fx, h = static_cast<size_t>(height) * fy;
  // The caller owns this block and releases it with free.
  T *out = static_cast<T *>(malloc(w * h * sizeof(T)));
  if (!out) return nullptr;
  for (size_t y = 0; y < h; y++) {
    // Integer division finds the source cell: with fx = 3, output columns 0 to 2 read cell 0 and
    // columns 3 to 5 read cell 1.
    for (size_t x = 0; x < w; x++) out[y * w + x] = cells[(y / fy) * width + x / fx];
  }
  return out;
}

// Factors that make a grid of width x height cells span the given millimetres.
bool replicationFactors(int width, int height, double widthMM, double heightMM, int *fx,
                        int *fy) {
  if (width <= 0 || height <= 0) return false;
  // Pixels per cell are rounded to the nearest whole number: 8 cells over 20 pixels give 2.5,
  // hence 3, so the grid ends up spanning 24 pixels.
  int pw = 0, ph = 0;
  grMillimetresToPixels(widthMM, heightMM, &pw, &ph);
  *fx = static_cast<int>(static_cast<double>(pw) / width + 0.5);
  *fy = static_cast<int>(static_cast<double>(ph) / height + 0.5);
  // Less than half a pixel per cell rounds to 0, which would give an empty grid, so every cell
  // keeps at least one pixel.
  if (*fx < 1) *fx = 1;
  if (*fy < 1) *fy = 1;
  // The product runs in double and so cannot overflow an int. The bound keeps the byte size of the
  // enlarged grid, counted in int cells, within the range of a signed 32-bit number.
  return static_cast<double>(width) * *fx * height * *fy < 0x7FFFFFFF / sizeof(int);
}

}  // namespace

// Apart from grSetWorldMode, which tests it, the functions that read this pointer use it untested,
// so a canvas must be active before they are called.
void grWorldSetActiveCanvas(GrCanvas *canvas) { world = canvas; }

// The driver hears of a mode only when it changes, so the primitives can ask for mode 1 before
// each slot call without repeating the notice.
void grSetWorldMode(int mode) {
  GrCanvas *c = world;
  if (!c || mode == c->worldMode) return;
  c->worldMode = mode;
  if (c->table.worldModeNotice) c->table.worldModeNotice(mode);
}

// Works on the canvas it is given, not on the active one. World units become millimetres over the
// whole canvas, and the far viewport edges are the last pixels, width - 1 and height - 1.
void grResetWorld(GrCanvas *c) {
  c->windowXmin = 0.0;
  c->windowXmax = c->widthMM;
  c->windowYmin = 0.0;
  c->windowYmax = c->heightMM;
  c->viewportXmin = 0;
  c->viewportXmax = c->width - 1;
  c->viewportYmin = 0;
  c->viewportYmax = c->height - 1;
  recompute(c);
}

void grSetWindow(double xmin, double xmax, double ymin, double ymax) {
  GrCanvas *c = world;
  c->windowXmin = xmin;
  c->windowXmax = xmax;
  c->windowYmin = ymin;
  c->windowYmax = ymax;
  recompute(c);
  if (c->table.worldWindow) {
    c->table.worldWindow(xmin, xmax, ymin, ymax);
  } else if (c->worldMode == 1 && c->table.worldModeNotice) {
    // A driver in world mode without a window slot is told -1, so that it learns of the new
    // mapping. The notice bypasses grSetWorldMode, which would store the -1; this way worldMode
    // stays 1.
    c->table.worldModeNotice(-1);
  }
}

void grGetWindow(double *xmin, double *xmax, double *ymin, double *ymax) {
  GrCanvas *c = world;
  if (xmin) *xmin = c->windowXmin;
  if (xmax) *xmax = c->windowXmax;
  if (ymin) *ymin = c->windowYmin;
  if (ymax) *ymax = c->windowYmax;
}

void grSetViewport(int xmin, int xmax, int ymin, int ymax) {
  GrCanvas *c = world;
  c->viewportXmin = xmin;
  c->viewportXmax = xmax;
  c->viewportYmin = ymin;
  c->viewportYmax = ymax;
  recompute(c);
  if (c->table.viewport) {
    c->table.viewport(xmin, xmax, ymin, ymax);
  } else if (c->worldMode == 1 && c->table.worldModeNotice) {
    // As for the window, -1 signals the new mapping while worldMode stays 1.
    c->table.worldModeNotice(-1);
  }
}

void grGetViewport(int *xmin, int *xmax, int *ymin, int *ymax) {
  GrCanvas *c = world;
  if (xmin) *xmin = c->viewportXmin;
  if (xmax) *xmax = c->viewportXmax;
  if (ymin) *ymin = c->viewportYmin;
  if (ymax) *ymax = c->viewportYmax;
}

void grWorldToCanvas(double x, double y, int *cx, int *cy) {
  if (cx) *cx = toX(world, x);
  if (cy) *cy = toY(world, y);
}

void grCanvasToWorld(int cx, int cy, double *x, double *y) {
  if (x) *x = fromX(world, cx);
  if (y) *y = fromY(world, cy);
}

int grWorldActivate(GrCanvas *canvas) { return grActivateCanvas(canvas); }

void grSetWorldClipArea(double xmin, double xmax, double ymin, double ymax) {
  GrCanvas *c = world;
  if (c->table.worldClipArea) {
    grSetWorldMode(1);
    // The driver receives the addresses and may adjust the four values; the clip box below is
    // derived from what they hold after the call.
    c->table.worldClipArea(&xmin, &xmax, &ymin, &ymax);
    int x0 = toX(c, xmin) + c->originX, x1 = toX(c, xmax) + c->originX;
    int y0 = toY(c, ymin) + c->originY, y1 = toY(c, ymax) + c->originY;
    if (c->invertY) {
      // Flipping turns the lower row into the higher one, so the two swap places: with height 100,
      // rows 10 and 30 become 69 and 89, and clipYmin stays the smaller.
      const int a = c->height - y1 - 1, b = c->height - y0 - 1;
      y0 = a;
      y1 = b;
    }
    c->clipXmin = x0;
    c->clipXmax = x1;
    c->clipYmin = y0;
    c->clipYmax = y1;
  } else if (c->table.clipArea) {
    // Without a world slot the pixel call takes over the whole job. With neither slot, nothing
    // changes.
    grSetClipArea(toX(c, xmin), toX(c, xmax), toY(c, ymin), toY(c, ymax));
  }
}

// The limits come back from whole pixels, so they can differ slightly from the world values that
// were set. All four pointers must be valid, unlike in grGetWindow.
int grGetWorldClipArea(double *xmin, double *xmax, double *ymin, double *ymax) {
  GrCanvas *c = world;
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  const int mode = grGetClipArea(&x0, &x1, &y0, &y1);
  *xmin = fromX(c, x0);
  *xmax = fromX(c, x1);
  *ymin = fromY(c, y0);
  *ymax = fromY(c, y1);
  return mode;
}

const double *grGetWorldClipPolygon(int *count) {
  // One buffer serves all canvases: the result holds until the next call and must not be freed. It
  // has room for 199 points of two coordinates.
  static double points[2 * 199];
  GrCanvas *c = world;
  const int n = c->worldClipPolygonCount;
  // Written before the tests, so a positive count does not promise any points; callers must check
  // the returned pointer.
  if (count) *count = n;
  if (n <= 0 || n >= 200 || !c->worldClipPolygon) return nullptr;
  for (int i = 0; i < 2 * n; i++) points[i] = c->worldClipPolygon[i];
  return points;
}

// ---- Primitives --------------------------------------------------------------------------------

void grDrawWorldPixel(double x, double y, int colour) {
  grDrawPixel(toX(world, x), toY(world, y), colour);
}

void grDrawWorldMark(double x, double y) {
  GrCanvas *c = world;
  if (!c->table.worldMark) {
    grDrawMark(toX(c, x), toY(c, y));
    return;
  }
  // Unlike a line or a box, a clipped mark does not fall back to the pixel path. Its centre alone
  // decides, and a mark whose centre passes is drawn whole by the driver.
  if (clippingSimulated(c)) {
    const int cx = toX(c, x);
    int cy = toY(c, y);
    if (c->invertY) cy = c->height - cy - 1;
    if (grSimRectClipping(c) && !grClipPointRect(cx, cy)) return;
    if (grSimPolygonClipping(c) && !grClipPointPolygon(cx, cy)) return;
  }
  grSetWorldMode(1);
  c->table.worldMark(x, y);
}

void grDrawWorldLine(double x1, double y1, double x2, double y2) {
  GrCanvas *c = world;
  if (!c->table.worldLine || clippingSimulated(c)) {
    grDrawLine(toX(c, x1), toY(c, y1), toX(c, x2), toY(c, y2));
    return;
  }
  // The switch has to come before the slot call, because the driver is about to receive world
  // coordinates instead of pixels.
  grSetWorldMode(1);
  c->table.worldLine(x1, y1, x2, y2);
}

void grWorldPolygonVertex(double x, double y) {
  GrCanvas *c = world;
  // A polygon that goes to the rasteriser needs canvas points.
  if (!c->table.worldPolygon || c->polygonSimulated) {
    grPolygonVertex(toX(c, x), toY(c, y));
    return;
  }
  // Records that the collected vertices are in world units, not pixels.
  c->polygonWorldPoints = 1;
  // One spare point stays free behind the last one (see the polygon slot).
  if (!grGrowPoints(&c->worldPolygonPoints, &c->worldPolygonCapacity, c->polygonCount + 2)) return;
  // Points are stored as x, y pairs, so vertex 3 takes elements 6 and 7. If the array could not
  // grow, the return above has dropped the vertex and left polygonCount as it was.
  c->worldPolygonPoints[2 * c->polygonCount] = x;
  c->worldPolygonPoints[2 * c->polygonCount + 1] = y;
  c->polygonCount++;
}

void grDrawWorldRect(double xmin, double xmax, double ymin, double ymax) {
  GrCanvas *c = world;
  if (!c->table.worldRect || clippingSimulated(c)) {
    grDrawRect(toX(c, xmin), toX(c, xmax), toY(c, ymin), toY(c, ymax));
    return;
  }
  grSetWorldMode(1);
  c->table.worldRect(xmin, xmax, ymin, ymax);
}

void grFillWorldBox(double xmin, double xmax, double ymin, double ymax) {
  GrCanvas *c = world;
  // Interior style 4 draws the outline instead of a filling. This is tested first because
  // grDrawWorldRect makes its own choice between driver and pixel path.
  if (c->interiorStyle == 4) {
    grDrawWorldRect(xmin, xmax, ymin, ymax);
    return;
  }
  if (!c->table.worldBox || clippingSimulated(c)) {
    grFillBox(toX(c, xmin), toX(c, xmax), toY(c, ymin), toY(c, ymax));
    return;
  }
  grSetWorldMode(1);
  c->table.worldBox(xmin, xmax, ymin, ymax);
}

void grDrawWorldArc(double xc, double yc, double width, double height, double a1, double a2) {
  GrCanvas *c = world;
  if (c->table.worldArc && !clippingSimulated(c)) {
    grSetWorldMode(1);
    c->table.worldArc(xc, yc, width, height, a1, a2);
    return;
  }
  const int w = lengthX(c, width), h = lengthY(c, height);
  // On the pixel path a size that truncates to zero draws nothing: a width of 0.3 at scale 2 gives
  // 0.6, hence 0.
  if (w == 0 || h == 0) return;
  grDrawArc(toX(c, xc), toY(c, yc), w, h, a1, a2);
}

void grFillWorldSector(double xc, double yc, double width, double height, double a1, double a2) {
  GrCanvas *c = world;
  if (c->interiorStyle == 4) {
    grDrawWorldArc(xc, yc, width, height, a1, a2);
    return;
  }
  if (c->table.worldSector && !clippingSimulated(c)) {
    grSetWorldMode(1);
    c->table.worldSector(xc, yc, width, height, a1, a2);
    return;
  }
  const int w = lengthX(c, width), h = lengthY(c, height);
  if (w == 0 || h == 0) return;
  grFillSector(toX(c, xc), toY(c, yc), w, h, a1, a2);
}

void grDrawWorldText(double x, double y, const char *s) {
  GrCanvas *c = world;
  if (!c->table.worldText || grSimRectClipping(c)) {
    grDrawText(toX(c, x), toY(c, y), s);
    return;
  }
  // Null or empty text ends here, before the driver is switched to world mode; the pixel path
  // above hands s on as it is.
  if (!s || !s[0]) return;
  grSetWorldMode(1);
  c->table.worldText(x, y, s);
}

// ---- Images ------------------------------------------------------------------------------------

void grPutWorldImageRectRGB(int imageWidth, int imageHeight, const unsigned char *r,
                            const unsigned char *g, const unsigned char *b, double x, double y,
                            double w, double h, int xmin, int xmax, int ymin, int ymax) {
  GrCanvas *c = world;
  // Position and size truncate separately. At scale 1 and offset 0, tiles 1.5 wide at 0, 1.5 and 3
  // land on pixels 0, 1 and 3 with width 1, leaving pixel 2 uncovered. The integer limits xmin to
  // ymax are passed on unconverted.
  grPutImageRectRGB(imageWidth, imageHeight, r, g, b, toX(c, x), toY(c, y), lengthX(c, w),
                    lengthY(c, h), xmin, xmax, ymin, ymax);
}

void grPutWorldImageRectRGBA(int imageWidth, int imageHeight, const unsigned char *r,
                             const unsigned char *g, const unsigned char *b,
                             const unsigned char *a, double x, double y, double w, double h,
                             int xmin, int xmax, int ymin, int ymax) {
  GrCanvas *c = world;
  grPutImageRectRGBA(imageWidth, imageHeight, r, g, b, a, toX(c, x), toY(c, y), lengthX(c, w),
                     lengthY(c, h), xmin, xmax, ymin, ymax);
}

void grPutWorldImageRectMap(int imageWidth, int imageHeight, const unsigned char *indices,
                            const int *colours, double x, double y, double w, double h, int xmin,
                            int xmax, int ymin, int ymax) {
  GrCanvas *c = world;
  grPutImageRectMap(imageWidth, imageHeight, indices, colours, toX(c, x), toY(c, y),
                    lengthX(c, w), lengthY(c, h), xmin, xmax, ymin, ymax);
}

void grPutWorldServerImageRect(GrServerImage *image, double x, double y, int xmin, int xmax,
                               int ymin, int ymax) {
  // Only the position is in world units; no size is given, so none is scaled.
  grPutServerImageRect(image, toX(world, x), toY(world, y), xmin, xmax, ymin, ymax);
}

void grPutWorldBitmap(GrBitmap *bitmap, double x, double y, double w, double h) {
  GrCanvas *c = world;
  grPutBitmap(bitmap, toX(c, x), toY(c, y), lengthX(c, w), lengthY(c, h));
}

// ---- Attributes in millimetres -----------------------------------------------------------------

double grSetWorldLineWidth(double mm) {
  GrCanvas *c = world;
  const double previous = c->lineWidth / c->xResolution;
  // -1 only asks for the current width. Otherwise the width becomes whole pixels, at least 1, and
  // the driver's answer is what gets stored: at 4 pixels per millimetre, 0.6 mm gives 2.4, hence
  // 2.
  if (mm != -1.0 && c->table.lineWidth) {
    int width = static_cast<int>(c->xResolution * mm);
    if (width < 1) width = 1;
    c->lineWidth = c->table.lineWidth(width);
  }
  return previous;
}

double grSetWorldMarkSize(double mm) {
  GrCanvas *c = world;
  const double previous = c->markSize / c->xResolution;
  if (mm != -1.0) {
    int size = static_cast<int>(c->xResolution * mm);
    if (size < 1) size = 1;
    // A driver that draws marks itself learns the size as with grSetMarkSize.
    c->markSize = c->table.markSize ? c->table.markSize(size) : size;
  }
  return previous;
}

void grSetWorldFont(int typeface, int style, double sizeMM) {
  // The size is cut to whole points: 5 mm gives 14.2, hence 14, which grGetWorldFont reports as
  // about 4.93 mm.
  grSetFont(typeface, style, static_cast<int>(sizeMM * POINTS_PER_MM));
}

void grGetWorldFont(int *typeface, int *style, double *sizeMM) {
  int size = 0;
  grGetFont(typeface, style, &size);
  if (!sizeMM) return;
  // A negative size counts pixels, not points, so it goes through the canvas resolution: -16 is
  // converted as 16 pixels.
  if (size < 0) {
    grPixelsToMillimetres(-size, 0, sizeMM, nullptr);
  } else {
    *sizeMM = size / POINTS_PER_MM;
  }
}

void grSetWorldPattern(int width, int height, const int *colours, double widthMM,
                       double heightMM) {
  int fx = 1, fy = 1;
  // A missing grid or unusable factors leave the current pattern as it was, with no sign to the
  // caller.
  if (!colours || !replicationFactors(width, height, widthMM, heightMM, &fx, &fy)) return;
  int *cells = replicate(colours, width, height, fx, fy);
  if (!cells) return;
  grSetPattern(width * fx, height * fy, cells);
  // The enlarged grid is released at once, so grSetPattern must not hold on to its pointer.
  free(cells);
}

void grSetWorldStipple(int width, int height, const unsigned char *cells, double widthMM,
                       double heightMM) {
  int fx = 1, fy = 1;
  if (!cells || !replicationFactors(width, height, widthMM, heightMM, &fx, &fy)) return;
  unsigned char *out = replicate(cells, width, height, fx, fy);
  if (!out) return;
  // The stipple is handed over with its enlarged size, under the same rule as a pattern: the cells
  // are gone after this call.
  grSetStipple(width * fx, height * fy, out);
  free(out);
}

// ---- Text metrics ------------------------------------------------------------------------------

void grGetWorldFontDim(double *maxWidth, double *height, double *ascent, double *descent) {
  GrCanvas *c = world;
  int mw = 0, h = 0, a = 0, d = 0;
  grGetFontDim(&mw, &h, &a, &d);
  // Subtracting the world position of pixel 0 cancels the offset, and fabs drops the sign of a
  // reversed axis: 12 pixels at scale 2 or -2 measure 6 units.
  if (maxWidth) *maxWidth = std::fabs(fromX(c, mw) - fromX(c, 0));
  if (height) *height = std::fabs(fromY(c, h) - fromY(c, 0));
  if (ascent) *ascent = std::fabs(fromY(c, a) - fromY(c, 0));
  if (descent) *descent = std::fabs(fromY(c, d) - fromY(c, 0));
}

void grGetWorldTextSize(const char *s, double *width, double *height) {
  GrCanvas *c = world;
  int w = 0, h = 0;
  grGetTextSize(s, &w, &h);
  if (width) *width = std::fabs(fromX(c, w) - fromX(c, 0));
  if (height) *height = std::fabs(fromY(c, h) - fromY(c, 0));
}

void grGetWorldTextBounds(double x, double y, const char *s, double *xmin, double *xmax,
                          double *ymin, double *ymax) {
  GrCanvas *c = world;
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  // The anchor is truncated to a pixel first, so the bounds belong to the text as placed on that
  // pixel, not to the exact world point.
  grGetTextBounds(toX(c, x), toY(c, y), s, &x0, &x1, &y0, &y1);
  if (xmin) *xmin = fromX(c, x0);
  if (ymin) *ymin = fromY(c, y0);
  if (xmax) *xmax = fromX(c, x1);
  if (ymax) *ymax = fromY(c, y1);
}
