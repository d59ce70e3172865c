// Attribute setters and getters of the active canvas, clipping mode and clip area, colours.

#include <cstdlib>
#include <cstring>

#include "gr.h"
#include "grcore.h"

namespace {

// The common rule of the integer setters: -1 only queries, an equal value changes nothing,
// otherwise the slot's result is stored. Returns the previous value.
int setThrough(int &field, int value, int (*slot)(int)) {
  const int previous = field;
  // The comparison is with the stored value, which may be the slot's answer rather than the
  // request: if a slot turned 5 into 3, asking for 5 again reaches the slot again, while asking
  // for 3 does not.
  if (value == -1 || value == field) return previous;
  // Without a slot the value is stored unchecked. With one, the record holds what the slot
  // returned, so a later query reports the value in force.
  field = slot ? slot(value) : value;
  return previous;
}

// The record's copy of a stipple or pattern of width x height cells, in a buffer kept and grown;
// false, with no copy kept, when the cells are too many or the memory cannot be had.
template <typename Cell>
bool keepCells(Cell *&copy, int &capacity, int &copyWidth, int &copyHeight, int width, int height,
               const Cell *cells) {
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  // The limit keeps the byte count within a 31-bit int, which also makes the narrowing of n below
  // lossless. With 4-byte cells 40000 x 40000 is refused, while the same size in one-byte cells
  // passes.
  if (n > 0x7FFFFFFF / sizeof(Cell)) {
    free(copy);
    copy = nullptr;
    // Zeroed together with the pointer, so the record never pairs a size with a missing buffer and
    // the next call allocates afresh.
    capacity = copyWidth = copyHeight = 0;
    return false;
  }
  if (static_cast<int>(n) >= capacity) {
    free(copy);
    copy = static_cast<Cell *>(malloc(n * sizeof(Cell)));
    if (!copy) {
      capacity = copyWidth = copyHeight = 0;
      return false;
    }
    // Capacity counts cells, not bytes, and stays put when a smaller image follows: after 16 x 16
    // it is 256, and an 8 x 8 image reuses that buffer with only the width and height changed.
    capacity = static_cast<int>(n);
  }
  memcpy(copy, cells, n * sizeof(Cell));
  copyWidth = width;
  copyHeight = height;
  return true;
}

}  // namespace

int grSetBackOpacity(int v) { return setThrough(grCurrent()->backOpacity, v, grCurrent()->table.backOpacity); }
int grSetWriteMode(int v) { return setThrough(grCurrent()->writeMode, v, grCurrent()->table.writeMode); }
int grSetLineStyle(int v) { return setThrough(grCurrent()->lineStyle, v, grCurrent()->table.lineStyle); }
int grSetLineWidth(int v) { return setThrough(grCurrent()->lineWidth, v, grCurrent()->table.lineWidth); }
int grSetMarkType(int v) { return setThrough(grCurrent()->markType, v, grCurrent()->table.markType); }
int grSetMarkSize(int v) { return setThrough(grCurrent()->markSize, v, grCurrent()->table.markSize); }
int grSetTextAlignment(int v) {
  return setThrough(grCurrent()->textAlignment, v, grCurrent()->table.textAlignment);
}
int grSetBackground(int v) { return setThrough(grCurrent()->background, v, grCurrent()->table.background); }
int grSetForeground(int v) { return setThrough(grCurrent()->foreground, v, grCurrent()->table.foreground); }

int grSetInteriorStyle(int style) {
  GrCanvas *c = grCurrent();
  const int previous = c->interiorStyle;
  if (style == -1 || style == previous) return previous;
  // Styles 3 and 2 need a kept pattern or stipple. A refusal returns the same value as a success,
  // so a caller learns the outcome by querying with -1.
  if (style == 3 && !c->pattern) return previous;
  if (style == 2 && !c->stipple) return previous;
  if (style == 4) {
    c->interiorStyle = 4;  // outlines are drawn by the core; the driver needs no brush
    return previous;
  }
  c->interiorStyle = c->table.interiorStyle ? c->table.interiorStyle(style) : style;
  return previous;
}

int grSetHatch(int style) {
  GrCanvas *c = grCurrent();
  const int previous = c->hatch;
  // Unlike the other setters, an equal value is not a shortcut here: choosing the same hatch again
  // must still bring the interior style back to 1.
  if (style == -1) return previous;
  c->hatch = c->table.hatch ? c->table.hatch(style) : style;
  c->interiorStyle = 1;
  return previous;
}

void grSetStipple(int width, int height, const unsigned char *cells) {
  GrCanvas *c = grCurrent();
  if (width <= 0 || height <= 0 || !cells) return;
  if (c->table.stipple) c->table.stipple(width, height, cells);
  // The style switches only once a copy is held, which keeps the rule grSetInteriorStyle enforces
  // for style 2.
  if (keepCells(c->stipple, c->stippleCapacity, c->stippleWidth, c->stippleHeight, width, height, cells)) {
    c->interiorStyle = 2;
  }
}

const unsigned char *grGetStipple(int *width, int *height) {
  GrCanvas *c = grCurrent();
  if (width) *width = c->stippleWidth;
  if (height) *height = c->stippleHeight;
  // This is the record's own buffer, not a copy: a later grSetStipple may overwrite or free it.
  return c->stipple;
}

void grSetPattern(int width, int height, const int *colours) {
  GrCanvas *c = grCurrent();
  if (width <= 0 || height <= 0 || !colours) return;
  if (c->table.pattern) c->table.pattern(width, height, colours);
  if (keepCells(c->pattern, c->patternCapacity, c->patternWidth, c->patternHeight, width, height, colours)) {
    c->interiorStyle = 3;
  }
}

const int *grGetPattern(int *width, int *height) {
  GrCanvas *c = grCurrent();
  if (width) *width = c->patternWidth;
  if (height) *height = c->patternHeight;
  return c->pattern;
}

void grSetFont(int typeface, int style, int size) {
  GrCanvas *c = grCurrent();
  if (typeface == c->typeface && style == c->fontStyle && size == c->fontSize) return;
  // The slot gets addresses, so it can replace the request with the font it chose. The record then
  // stores those values.
  if (c->table.font) c->table.font(&typeface, &style, &size);
  c->typeface = typeface;
  c->fontStyle = style;
  c->fontSize = size;
  // The native description no longer names the font in force, so it is emptied.
  c->nativeFont[0] = '\0';
}

void grGetFont(int *typeface, int *style, int *size) {
  GrCanvas *c = grCurrent();
  if (typeface) *typeface = c->typeface;
  if (style) *style = c->fontStyle;
  if (size) *size = c->fontSize;
}

const char *grSetNativeFont(const char *description) {
  // Shared by all calls, queries included: a caller who wants to keep the returned text must copy
  // it before calling again.
  static char previous[GR_NATIVE_FONT_SIZE];
  GrCanvas *c = grCurrent();
  memcpy(previous, c->nativeFont, sizeof previous);
  if (!description || !description[0]) return previous;
  // Longer descriptions are cut to what the record holds.
  strncpy(c->nativeFont, description, GR_NATIVE_FONT_SIZE - 1);
  // strncpy writes no terminator when it cuts the text.
  c->nativeFont[GR_NATIVE_FONT_SIZE - 1] = '\0';
  if (c->table.nativeFont) c->table.nativeFont(c->nativeFont);
  return previous;
}

double grSetTextOrientation(double degrees) {
  GrCanvas *c = grCurrent();
  const double previous = c->textOrientation;
  // Exactly -1 degrees is taken as a query, so that angle cannot be set by this value.
  if (degrees == -1.0 || degrees == previous) return previous;
  c->textOrientation = c->table.textOrientation ? c->table.textOrientation(degrees) : degrees;
  return previous;
}

int grSetClipMode(int mode) {
  GrCanvas *c = grCurrent();
  const int previous = c->clipMode;
  if (mode == -1 || mode == previous) return previous;
  // Mode 2 is refused until a clip polygon exists in either device or world form.
  if (mode == 2 && c->clipPolygonCount == 0 && c->worldClipPolygonCount == 0) return previous;
  grSetWorldMode(0);
  c->clipMode = c->table.clipMode ? c->table.clipMode(mode) : mode;
  return previous;
}

void grSetClipArea(int xmin, int xmax, int ymin, int ymax) {
  GrCanvas *c = grCurrent();
  if (!grCheckBox(xmin, xmax, ymin, ymax)) return;
  grBoxToDevice(c, xmin, xmax, ymin, ymax);
  // Compared only after the conversion, because the record keeps the area in device coordinates.
  if (xmin == c->clipXmin && xmax == c->clipXmax && ymin == c->clipYmin && ymax == c->clipYmax) {
    return;
  }
  grSetWorldMode(0);
  if (c->table.clipArea) c->table.clipArea(&xmin, &xmax, &ymin, &ymax);
  c->clipXmin = xmin;
  c->clipXmax = xmax;
  c->clipYmin = ymin;
  c->clipYmax = ymax;
}

int grGetClipArea(int *xmin, int *xmax, int *ymin, int *ymax) {
  GrCanvas *c = grCurrent();
  int y0 = c->clipYmin, y1 = c->clipYmax;
  if (c->invertY) {
    // Flipping swaps the roles of the limits: with height 100 and stored rows 10 to 29, the caller
    // sees 70 to 89, before the origin is taken off.
    y0 = c->height - c->clipYmax - 1;
    y1 = c->height - c->clipYmin - 1;
  }
  if (xmin) *xmin = c->clipXmin - c->originX;
  if (xmax) *xmax = c->clipXmax - c->originX;
  if (ymin) *ymin = y0 - c->originY;
  if (ymax) *ymax = y1 - c->originY;
  return c->clipMode;
}

const int *grGetClipPolygon(int *count) {
  static int points[2 * 199];
  GrCanvas *c = grCurrent();
  const int n = c->clipPolygonCount;
  if (count) *count = n;
  // The count is already written by now, so it can be positive with a null result, for example
  // with 250 points. Callers must test the pointer.
  if (n <= 0 || n >= 200 || !c->clipPolygon) return nullptr;
  for (int i = 0; i < n; i++) {
    int y = c->clipPolygon[2 * i + 1];
    if (c->invertY) y = c->height - y - 1;
    points[2 * i] = c->clipPolygon[2 * i] - c->originX;
    points[2 * i + 1] = y - c->originY;
  }
  return points;
}

int grGetColorDepth() { return grCurrent()->bitsPerPixel; }

void grSetPalette(int count, const int *colours, int mode) {
  GrCanvas *c = grCurrent();
  // Canvases deeper than 8 bits ignore the palette without any report.
  if (count <= 0 || c->bitsPerPixel > 8) return;
  if (c->table.palette) c->table.palette(count, colours, mode);
}

// Components wrap rather than clamp: 300 becomes 44. The top byte stays zero, which grDecodeAlpha
// reads as 255.
int grEncodeColor(int r, int g, int b) { return ((r & 255) << 16) | ((g & 255) << 8) | (b & 255); }

void grDecodeColor(int colour, unsigned char *r, unsigned char *g, unsigned char *b) {
  if (r) *r = static_cast<unsigned char>((colour >> 16) & 255);
  if (g) *g = static_cast<unsigned char>((colour >> 8) & 255);
  if (b) *b = static_cast<unsigned char>(colour & 255);
}

int grEncodeAlpha(int colour, int alpha) {
  // Alpha is stored inverted, so plain colours count as fully opaque: alpha 128 is kept as 127.
  const uint32_t top = static_cast<uint32_t>(255 - alpha) & 255u;
  return static_cast<int>((top << 24) | (static_cast<uint32_t>(colour) & 0xFFFFFFu));
}

// The unsigned cast keeps the shift from dragging in the sign bit: a top byte of 255 gives alpha
// 0.
int grDecodeAlpha(int colour) { return 255 - static_cast<int>(static_cast<uint32_t>(colour) >> 24); }
