#pragma once
// Internals shared by the files of the canvas core and its native drivers (not for callers).

#include <climits>

#include "GrCanvas.h"

// The active canvas record, or null.
GrCanvas *grCurrent();

// The world layer's own reference to the active canvas (set at every activation).
void grWorldSetActiveCanvas(GrCanvas *canvas);

// A device coordinate computed in a wider type held in the int range: a pixel clamped to the
// range's edge plus a width or a radius lies beyond it, and is as far off any canvas there.
inline int grClampToInt(long long v) {
  return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<int>(v));
}

// Device coordinates of a caller point: origin added, y inverted when the canvas inverts y. A
// point that lands past the int range is held at its edge, far off any canvas as it was: the
// outlines that reach it still cross the canvas where they did, within a fraction of a pixel.
inline void grToDevice(const GrCanvas *c, int &x, int &y) {
  long long X = static_cast<long long>(x) + c->originX;
  long long Y = static_cast<long long>(y) + c->originY;
  if (c->invertY) Y = c->height - Y - 1;
  x = grClampToInt(X);
  y = grClampToInt(Y);
}

// Device limits of a caller box: origin added; y limits inverted and exchanged when the canvas
// inverts y. Limits past the int range are held at its edge, as points are.
inline void grBoxToDevice(const GrCanvas *c, int &xmin, int &xmax, int &ymin, int &ymax) {
  int x1 = xmin, y1 = ymin, x2 = xmax, y2 = ymax;
  grToDevice(c, x1, y1);
  grToDevice(c, x2, y2);
  xmin = x1;
  xmax = x2;
  ymin = c->invertY ? y2 : y1;
  ymax = c->invertY ? y1 : y2;
}

// Clipping is simulated for what the core draws itself: rectangle clipping under flag 0x1 and
// mode 1, polygon clipping under flag 0x2 and mode 2.
inline bool grSimRectClipping(const GrCanvas *c) {
  return (c->simulate & GR_SIM_CLIP_RECT) && c->clipMode == 1;
}
inline bool grSimPolygonClipping(const GrCanvas *c) {
  return (c->simulate & GR_SIM_CLIP_POLYGON) && c->clipMode == 2;
}

// Fills the table with the library defaults.
void grSetDefaultTable(GrFunctionTable *table);

// Hands the record's attributes (colours, opacity, write mode, line, fill, font, text, marks and
// clip) to the driver's slots; the canvas must be active. A new canvas gives its driver the
// defaults this way, and a driver that makes its driver canvas anew (the double buffer at a new
// size) gives it back what was set.
void grPassAttributes(GrCanvas *c);

// Grows a point buffer of `capacity` points (x, y pairs) so that it holds at least `needed`
// points; false when the memory cannot be had (the buffer is then unchanged).
bool grGrowPoints(int **points, int *capacity, int needed);
bool grGrowPoints(double **points, int *capacity, int needed);

// An image byte laid over a canvas byte by its alpha (0 transparent, 255 opaque).
inline unsigned char grBlendByte(int image, int canvas, int alpha) {
  return static_cast<unsigned char>((image * alpha + canvas * (255 - alpha)) / 255);
}

// The gray colour table (entry i = (i, i, i)), built on first use.
const int *grGrayTable();

// Length of the vector (dx, dy).
double grVectorLength(double dx, double dy);
