// The RGB image driver: canvases drawn into three byte planes in memory, so that a picture can
// be composed off-screen and handed to another canvas as an RGB image. Pixels, runs, images,
// scrolling and text are its own; lines, areas, arcs and font metrics are the rasteriser's.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GrGlyphCache.h"
#include "GrRGBCanvas.h"
#include "GrRGBServerImage.h"
#include "GrSimulationState.h"
#include "gr.h"
#include "grcore.h"
#include "grsim.h"

namespace {

// The driver canvas that the slots and span writers draw on, since their drawing arguments do not
// name one. slotActivate and plane() set it, slotDeactivate clears it, and slotKill clears it when
// the canvas being freed is this one. While it is null the drawing functions return without
// touching a plane.
GrRGBCanvas *currentImageRgb = nullptr;

// Pixels per millimetre, used when the creation text gives no positive -r value: 378 pixels then
// measure about 100 mm.
constexpr double DEFAULT_RESOLUTION = 3.78;

// A colour byte combined into a plane byte by the write mode.
inline unsigned char combine(int mode, unsigned char d, unsigned char s) {
  // Modes 1 and 2 both undo themselves when the same byte is drawn twice. With d = 0xF0 and s =
  // 0x3C, mode 1 gives 0xCC and then 0xF0 again; mode 2 gives 0x33 and then 0xF0 again. The cast
  // drops the high bits that ~ sets after promotion to int.
  switch (mode) {
    case 1: return static_cast<unsigned char>(d ^ s);
    case 2: return static_cast<unsigned char>(~d ^ s);
    default: return s;
  }
}

// Does no bounds check: callers cut to the clip box first, and the offset must lie inside the
// planes.
inline void writeRGB(GrRGBCanvas *k, size_t at, int mode, unsigned char r, unsigned char g,
                     unsigned char b) {
  k->r[at] = combine(mode, k->r[at], r);
  k->g[at] = combine(mode, k->g[at], g);
  k->b[at] = combine(mode, k->b[at], b);
}

// A colour is packed as 0xRRGGBB. Each cast keeps the low byte of the shifted value, so bits above
// the red byte are ignored.
inline void writeColour(GrRGBCanvas *k, size_t at, int mode, int colour) {
  writeRGB(k, at, mode, static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
           static_cast<unsigned char>(colour));
}

// Rows are stored without padding, row 0 first: on a canvas 100 pixels wide, (5, 2) is at 205. The
// product is taken in size_t, so x and y must not be negative.
inline size_t offset(const GrRGBCanvas *k, int x, int y) {
  return static_cast<size_t>(y) * static_cast<size_t>(k->canvas->width) + static_cast<size_t>(x);
}

// The % operator keeps the sign of the dividend, so -3 % 8 is -3 and is moved up to 5. The result
// lies in 0..m-1; m must be positive, which the span writers check before they call.
int wrapImageRgb(int v, int m) {
  const int r = v % m;
  return r < 0 ? r + m : r;
}

// Cuts the run x1..x2 of row y to the clip box; false when nothing is left.
bool cutRun(const GrRGBCanvas *k, int &x1, int &x2, int y) {
  // The null test here serves the span writers too, which use the canvas only after a true result.
  // The ends may come in either order: 9..3 against a box of 5..20 becomes 5..9. Both ends are
  // inclusive.
  if (!k || y < k->clipYmin || y > k->clipYmax) return false;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, k->clipXmin);
  x2 = std::min(x2, k->clipXmax);
  return x1 <= x2;
}

void freePlanesImageRgb(GrRGBCanvas *k) {
  // Planes whose addresses came in the creation text belong to the caller and outlive the canvas.
  // The function also serves a creation that failed halfway, since free accepts a null pointer.
  if (k->callerOwned) return;
  free(k->r);
  free(k->g);
  free(k->b);
}

// ---- Span writers given to the rasteriser --------------------------------------------------

void spanLine(int x1, int y, int x2, int) {
  GrRGBCanvas *k = currentImageRgb;
  if (!cutRun(k, x1, x2, y)) return;
  const GrCanvas *c = k->canvas;
  const size_t row = offset(k, 0, y);
  const unsigned char r = static_cast<unsigned char>(c->foreground >> 16);
  const unsigned char g = static_cast<unsigned char>(c->foreground >> 8);
  const unsigned char b = static_cast<unsigned char>(c->foreground);
  const size_t n = static_cast<size_t>(x2 - x1 + 1);
  // In mode 0 the result does not depend on the old byte, so a whole run can be set at once; the
  // other modes must read each pixel.
  if (c->writeMode == 0) {
    memset(k->r + row + x1, r, n);
    memset(k->g + row + x1, g, n);
    memset(k->b + row + x1, b, n);
    return;
  }
  for (int x = x1; x <= x2; x++) writeRGB(k, row + x, c->writeMode, r, g, b);
}

void spanPattern(int x1, int x2, int y, int width, const int *colours) {
  GrRGBCanvas *k = currentImageRgb;
  if (width <= 0 || !colours || !cutRun(k, x1, x2, y)) return;
  const int mode = k->canvas->writeMode;
  const size_t row = offset(k, 0, y);
  // The phase comes from the device column, not from where the run began, so runs cut differently
  // still line up. It must be taken after cutRun has moved x1: with width 8 and x1 = 19, the run
  // starts at entry 3.
  int i = wrapImageRgb(x1, width);
  for (int x = x1; x <= x2; x++) {
    writeColour(k, row + x, mode, colours[i]);
    if (++i == width) i = 0;
  }
}

void spanStipple(int x1, int x2, int y, int width, const unsigned char *cells) {
  GrRGBCanvas *k = currentImageRgb;
  if (width <= 0 || !cells || !cutRun(k, x1, x2, y)) return;
  const GrCanvas *c = k->canvas;
  // A backOpacity of 0 means opaque: zero cells are painted in the background colour. With another
  // value they leave the canvas as it is.
  const bool opaque = c->backOpacity == 0;
  const size_t row = offset(k, 0, y);
  int i = wrapImageRgb(x1, width);
  for (int x = x1; x <= x2; x++) {
    if (cells[i]) {
      writeColour(k, row + x, c->writeMode, c->foreground);
    } else if (opaque) {
      writeColour(k, row + x, c->writeMode, c->background);
    }
    if (++i == width) i = 0;
  }
}

void spanHatch(int x1, int x2, int y, int rowByte) {
  GrRGBCanvas *k = currentImageRgb;
  if (!cutRun(k, x1, x2, y)) return;
  const GrCanvas *c = k->canvas;
  const bool opaque = c->backOpacity == 0;
  const size_t row = offset(k, 0, y);
  const int turn = wrapImageRgb(x1, 8);
  // Rotates the row byte left so that its top bit belongs to column x1. For 0x81 and x1 = 1 the
  // turn is 1 and the byte becomes 0x03, whose clear top bit is bit 6 of the original. With a turn
  // of 0 the right shift by 8 adds nothing. The loop then rotates one bit per pixel, repeating
  // every 8 columns.
  unsigned byte = ((static_cast<unsigned>(rowByte) << turn) | ((static_cast<unsigned>(rowByte) & 0xFF) >> (8 - turn))) & 0xFF;
  for (int x = x1; x <= x2; x++) {
    if (byte & 0x80) {
      writeColour(k, row + x, c->writeMode, c->foreground);
    } else if (opaque) {
      writeColour(k, row + x, c->writeMode, c->background);
    }
    byte = ((byte << 1) | (byte >> 7)) & 0xFF;
  }
}

// ---- Slots ---------------------------------------------------------------------------------

void slotClearImageRgb() {
  GrRGBCanvas *k = currentImageRgb;
  if (!k) return;
  const int bg = k->canvas->background;
  // The offset of the row just past the last one is the pixel count of a plane. Clearing covers
  // the whole canvas, whatever the clip box and write mode.
  const size_t n = offset(k, 0, k->canvas->height);
  memset(k->r, (bg >> 16) & 255, n);
  memset(k->g, (bg >> 8) & 255, n);
  memset(k->b, bg & 255, n);
}

void slotPixelImageRgb(int x, int y, int colour) {
  GrRGBCanvas *k = currentImageRgb;
  if (!k || x < k->clipXmin || x > k->clipXmax || y < k->clipYmin || y > k->clipYmax) return;
  writeColour(k, offset(k, x, y), k->canvas->writeMode, colour);
}

// Draws image pixels through a source that writes the pixel (column, row) of the image into
// the plane offset, after the destination is cut to the clip box.
template <typename Source>
void drawImage(int x, int y, int w, int h, int xmin, int xmax, int ymin, int ymax, Source put) {
  GrRGBCanvas *k = currentImageRgb;
  if (!k || w <= 0 || h <= 0) return;
  // The sums are made in a wider type, because a position near the int limit plus a width would
  // overflow an int.
  const long long X = x, Y = y;
  if (X > k->clipXmax || Y > k->clipYmax || X + w < k->clipXmin || Y + h < k->clipYmin) return;
  const long long x0 = std::max<long long>(X, k->clipXmin), y0 = std::max<long long>(Y, k->clipYmin);
  // Clip limits are inclusive, hence the added 1. A 10 pixel wide image at x = -4 with a box of
  // 0..99 gives x0 = 0 and 6 columns, and dj below starts at 4, skipping the hidden part of the
  // image.
  const long long cols = std::min<long long>(X + w, k->clipXmax + 1LL) - x0;
  const long long rows = std::min<long long>(Y + h, k->clipYmax + 1LL) - y0;
  if (cols <= 0 || rows <= 0) return;
  // The image limits are inclusive as well, and must lie within the image because the sources
  // index it without a check.
  const long long subW = static_cast<long long>(xmax) - xmin + 1, subH = static_cast<long long>(ymax) - ymin + 1;
  const bool unscaled = subW == w && subH == h;
  // Nearest image column of destination column j, rounded: entry j = xmin + (j * sub / n + 0.5).
  auto index = [](long long j, long long sub, long long n, int start, int last) {
    // Rounding can step past the end, so the result is held at the last column. Stretching 2
    // columns over 4 gives 0, 1, 1 and then 2, which is held at 1. The row lookup uses the same
    // rule.
    const long long v = start + static_cast<long long>(static_cast<double>(j) * sub / n + 0.5);
    return static_cast<int>(std::min<long long>(v, last));
  };
  for (long long i = 0; i < rows; i++) {
    const long long di = y0 - Y + i;
    const int row = unscaled ? static_cast<int>(ymin + di) : index(di, subH, h, ymin, ymax);
    const size_t out = offset(k, 0, static_cast<int>(y0 + i));
    for (long long j = 0; j < cols; j++) {
      const long long dj = x0 - X + j;
      const int col = unscaled ? static_cast<int>(xmin + dj) : index(dj, subW, w, xmin, xmax);
      put(col, row, out + static_cast<size_t>(x0 + j));
    }
  }
}

void slotImageRGBImageRgb(int iw, int, const unsigned char *r, const unsigned char *g, const unsigned char *b,
                  int x, int y, int w, int h, int xmin, int xmax, int ymin, int ymax) {
  GrRGBCanvas *k = currentImageRgb;
  if (!k) return;
  const int mode = k->canvas->writeMode;
  drawImage(x, y, w, h, xmin, xmax, ymin, ymax, [&](int col, int row, size_t at) {
    // Image rows are iw bytes apart even when only a part of the image is drawn, so the stride is
    // the full image width.
    const size_t s = static_cast<size_t>(row) * iw + col;
    writeRGB(k, at, mode, r[s], g[s], b[s]);
  });
}

void slotImageRGBAImageRgb(int iw, int, const unsigned char *r, const unsigned char *g, const unsigned char *b,
                   const unsigned char *a, int x, int y, int w, int h, int xmin, int xmax, int ymin,
                   int ymax) {
  GrRGBCanvas *k = currentImageRgb;
  if (!k) return;
  const int mode = k->canvas->writeMode;
  drawImage(x, y, w, h, xmin, xmax, ymin, ymax, [&](int col, int row, size_t at) {
    const size_t s = static_cast<size_t>(row) * iw + col;
    // The blend uses the canvas byte from before the write: image 200 over canvas 100 at alpha 128
    // gives 150. The write mode is applied to that blended byte afterwards.
    const int alpha = a[s];
    writeRGB(k, at, mode, grBlendByte(r[s], k->r[at], alpha), grBlendByte(g[s], k->g[at], alpha),
             grBlendByte(b[s], k->b[at], alpha));
  });
}

void slotImageMapImageRgb(int iw, int ih, const unsigned char *indices, const int *colours, int x, int y, int w,
                  int h, int xmin, int xmax, int ymin, int ymax) {
  GrRGBCanvas *k = currentImageRgb;
  if (!k) return;
  // The largest index of the image bounds the colour table entries read.
  int largest = 0;
  // The scan covers the whole image, not just the part drawn, and stops once 255 is met because no
  // byte is larger. The caller's table may therefore be shorter than 256 entries, as long as it
  // covers the indices used.
  const size_t n = static_cast<size_t>(iw) * static_cast<size_t>(ih);
  for (size_t i = 0; i < n && largest < 255; i++) largest = std::max<int>(largest, indices[i]);
  int table[256] = {0};
  for (int i = 0; i <= largest; i++) table[i] = colours[i];
  const int mode = k->canvas->writeMode;
  drawImage(x, y, w, h, xmin, xmax, ymin, ymax, [&](int col, int row, size_t at) {
    writeColour(k, at, mode, table[indices[static_cast<size_t>(row) * iw + col]]);
  });
}

void slotScrollImageRgb(int xmin, int xmax, int ymin, int ymax, int dx, int dy) {
  GrRGBCanvas *k = currentImageRgb;
  if (!k) return;
  const GrCanvas *c = k->canvas;
  // The source is cut to the canvas, since there are no pixels to read beyond it. The moved
  // rectangle is cut to the clip box further down, which only shrinks it, so every X - dx and Y -
  // dy stays inside the source.
  xmin = std::max(xmin, 0);
  ymin = std::max(ymin, 0);
  xmax = std::min(xmax, c->width - 1);
  ymax = std::min(ymax, c->height - 1);
  if (xmin > xmax || ymin > ymax) return;
  long long dx0 = static_cast<long long>(xmin) + dx, dx1 = static_cast<long long>(xmax) + dx;
  long long dy0 = static_cast<long long>(ymin) + dy, dy1 = static_cast<long long>(ymax) + dy;
  if (dx0 > k->clipXmax || dx1 < k->clipXmin || dy0 > k->clipYmax || dy1 < k->clipYmin) return;
  dx0 = std::max<long long>(dx0, k->clipXmin);
  dx1 = std::min<long long>(dx1, k->clipXmax);
  dy0 = std::max<long long>(dy0, k->clipYmin);
  dy1 = std::min<long long>(dy1, k->clipYmax);
  if (dx0 > dx1 || dy0 > dy1) return;
  const int mode = c->writeMode;
  // Source and destination may overlap in the same planes, so pixels are copied from the side the
  // picture moves towards. Moving A B C right by one from left to right would overwrite B before
  // it was read; starting at the right end reads each pixel first. Rows follow the same rule for
  // dy.
  const long long rowStep = dy >= 0 ? -1 : 1, colStep = dx >= 0 ? -1 : 1;
  const long long rowFirst = dy >= 0 ? dy1 : dy0, rowLast = dy >= 0 ? dy0 : dy1;
  const long long colFirst = dx >= 0 ? dx1 : dx0, colLast = dx >= 0 ? dx0 : dx1;
  for (long long Y = rowFirst;; Y += rowStep) {
    for (long long X = colFirst;; X += colStep) {
      const size_t from = offset(k, static_cast<int>(X - dx), static_cast<int>(Y - dy));
      writeRGB(k, offset(k, static_cast<int>(X), static_cast<int>(Y)), mode, k->r[from], k->g[from], k->b[from]);
      // The loops run in either direction, so they end on equality with the last position. The
      // ranges were found not to be empty above, so that position is reached.
      if (X == colLast) break;
    }
    if (Y == rowLast) break;
  }
}

int slotClipModeImageRgb(int mode) {
  GrRGBCanvas *k = currentImageRgb;
  if (!k) return mode;
  const GrCanvas *c = k->canvas;
  // Mode 1 takes the record's box cut to the canvas; a box wholly outside leaves a minimum above
  // its maximum, and nothing passes the clip tests. Other modes open the box to the whole canvas.
  if (mode == 1) {
    k->clipXmin = std::max(c->clipXmin, 0);
    k->clipXmax = std::min(c->clipXmax, c->width - 1);
    k->clipYmin = std::max(c->clipYmin, 0);
    k->clipYmax = std::min(c->clipYmax, c->height - 1);
  } else {
    k->clipXmin = 0;
    k->clipYmin = 0;
    k->clipXmax = c->width - 1;
    k->clipYmax = c->height - 1;
  }
  return mode;
}

void slotClipAreaImageRgb(int *xmin, int *xmax, int *ymin, int *ymax) {
  GrRGBCanvas *k = currentImageRgb;
  if (!k) return;
  const GrCanvas *c = k->canvas;
  *xmin = std::min(std::max(*xmin, 0), c->width - 1);
  *xmax = std::min(std::max(*xmax, 0), c->width - 1);
  *ymin = std::min(std::max(*ymin, 0), c->height - 1);
  *ymax = std::min(std::max(*ymax, 0), c->height - 1);
  // The limits are clamped in the caller's variables under any mode, but the driver's box follows
  // them only while rectangle clipping is on. Otherwise slotClipModeImageRgb loads the box from
  // the record when mode 1 is set.
  if (c->clipMode == 1) {
    k->clipXmin = *xmin;
    k->clipXmax = *xmax;
    k->clipYmin = *ymin;
    k->clipYmax = *ymax;
  }
}

// Copies the part of the w x h rectangle at (x, y) that lies on the canvas into the planes.
void readArea(const GrRGBCanvas *k, unsigned char *r, unsigned char *g, unsigned char *b, int x, int y,
              int w, int h) {
  if (!k || w <= 0 || h <= 0) return;
  const GrCanvas *c = k->canvas;
  // Columns j0 up to but not including j1 of the rectangle lie on the canvas. With x = -3, w = 10
  // and a canvas 5 wide they are 3 and 8, so 5 bytes are copied from canvas column 0. Bytes of the
  // destination outside that part are left as they were.
  const long long j0 = std::max<long long>(0, -static_cast<long long>(x));
  const long long j1 = std::min<long long>(w, static_cast<long long>(c->width) - x);
  const long long i0 = std::max<long long>(0, -static_cast<long long>(y));
  const long long i1 = std::min<long long>(h, static_cast<long long>(c->height) - y);
  if (j0 >= j1 || i0 >= i1) return;
  const size_t n = static_cast<size_t>(j1 - j0);
  for (long long i = i0; i < i1; i++) {
    const size_t from = offset(k, static_cast<int>(x + j0), static_cast<int>(y + i));
    const size_t to = static_cast<size_t>(i) * static_cast<size_t>(w) + static_cast<size_t>(j0);
    memcpy(r + to, k->r + from, n);
    memcpy(g + to, k->g + from, n);
    memcpy(b + to, k->b + from, n);
  }
}

void slotReadRGBImageRgb(unsigned char *r, unsigned char *g, unsigned char *b, int x, int y, int w, int h) {
  readArea(currentImageRgb, r, g, b, x, y, w, h);
}

void *slotCreateServerImageImageRgb(int width, int height) {
  // The pixel count is held to the int range, and tested in a wider type so that the product
  // itself cannot overflow.
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > 0x7FFFFFFF) return nullptr;
  GrRGBServerImage *image = static_cast<GrRGBServerImage *>(calloc(1, sizeof(GrRGBServerImage)));
  if (!image) return nullptr;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  image->width = width;
  image->height = height;
  image->r = static_cast<unsigned char *>(malloc(n));
  image->g = static_cast<unsigned char *>(malloc(n));
  image->b = static_cast<unsigned char *>(malloc(n));
  if (!image->r || !image->g || !image->b) {
    free(image->r);
    free(image->g);
    free(image->b);
    free(image);
    return nullptr;
  }
  // Starts white, so parts that no read has covered, such as those off the canvas, draw as white.
  memset(image->r, 255, n);
  memset(image->g, 255, n);
  memset(image->b, 255, n);
  return image;
}

void slotReadServerImageImageRgb(void *image, int x, int y) {
  GrRGBServerImage *s = static_cast<GrRGBServerImage *>(image);
  if (s) readArea(currentImageRgb, s->r, s->g, s->b, x, y, s->width, s->height);
}

int slotDrawServerImage(void *image, int x, int y, int xmin, int xmax, int ymin, int ymax) {
  const GrRGBServerImage *s = static_cast<const GrRGBServerImage *>(image);
  if (!s) return 0;
  // The destination size equals the size of the image part, so drawImage copies it unscaled. The
  // clip box and write mode apply as for any RGB image.
  slotImageRGBImageRgb(s->width, s->height, s->r, s->g, s->b, x, y, xmax - xmin + 1, ymax - ymin + 1, xmin, xmax,
               ymin, ymax);
  return 0;
}

void slotDestroyServerImageImageRgb(void *image) {
  GrRGBServerImage *s = static_cast<GrRGBServerImage *>(image);
  if (!s) return;
  free(s->r);
  free(s->g);
  free(s->b);
  free(s);
}

void slotTextImageRgb(int x, int y, const char *s) {
  GrRGBCanvas *k = currentImageRgb;
  GrSimulationState *state = grSimActiveState();
  const GrGlyphCache *cache = state ? state->glyphCache : nullptr;
  // Without a loaded font there are no glyphs to draw, so the call returns before it measures the
  // text.
  if (!k || !cache || cache->notLoaded || !s) return;
  GrCanvas *c = k->canvas;
  int w = 0, h = 0;
  grSimTextSize(s, &w, &h);
  int x0 = x, y0 = y;
  grSimTextOrigin(&x0, &y0, x, y, w);
  if (c->backOpacity == 0) {
    // spanLine paints in the record's foreground, so the background colour is put there for the
    // filled box and the old foreground is restored before the glyphs are drawn.
    const int foreground = grSetForeground(c->background);
    for (long long row = y0; row < static_cast<long long>(y0) + h; row++) {
      spanLine(x0, static_cast<int>(row), static_cast<int>(std::min<long long>(static_cast<long long>(x0) + w, 0x7FFFFFFF)), 0);
    }
    grSetForeground(foreground);
  }
  long long pen = x0;
  for (const char *p = s; *p; p++) {
    // The cast matters where char is signed: byte 0xE9 would otherwise index the table at -23.
    const GrGlyph &glyph = cache->glyphs[static_cast<unsigned char>(*p)];
    const long long top = static_cast<long long>(y0) + glyph.yOffset;
    // The bounds keep the positions within int for the casts below. A glyph with no bitmap, such
    // as a space, is not drawn but still moves the pen.
    if (glyph.hasBitmap && pen > -0x40000000LL && pen < 0x40000000LL && top > -0x40000000LL &&
        top < 0x40000000LL) {
      grBlitGlyphRGB(glyph.width, glyph.height, glyph.bitmap, static_cast<int>(pen + glyph.bearing),
                     static_cast<int>(top), c->width, c->height, k->r, k->g, k->b);
    }
    pen += glyph.advance;
  }
}

void slotKill(void *driverCanvas) {
  GrRGBCanvas *k = static_cast<GrRGBCanvas *>(driverCanvas);
  if (!k) return;
  // The pointer is cleared before the memory goes, so a later slot call does not draw into freed
  // planes. Killing another canvas leaves the current one in place.
  if (k == currentImageRgb) currentImageRgb = nullptr;
  freePlanesImageRgb(k);
  free(k);
}

int slotActivate(void *driverCanvas) {
  currentImageRgb = static_cast<GrRGBCanvas *>(driverCanvas);
  return 0;
}

void slotDeactivate() { currentImageRgb = nullptr; }

// These getters return the address of the live plane, not a copy, and answer for the current
// canvas at the time of the call.
void *redPlane() { return currentImageRgb ? currentImageRgb->r : nullptr; }
void *greenPlane() { return currentImageRgb ? currentImageRgb->g : nullptr; }
void *bluePlane() { return currentImageRgb ? currentImageRgb->b : nullptr; }

GrDriverAttribute redAttribute = {"REDIMAGE", nullptr, redPlane};
GrDriverAttribute greenAttribute = {"GREENIMAGE", nullptr, greenPlane};
GrDriverAttribute blueAttribute = {"BLUEIMAGE", nullptr, bluePlane};

void createImageRgb(GrCanvas *c, const void *data) {
  const char *text = static_cast<const char *>(data);
  if (!text) return;
  int width = 0, height = 0;
  void *planes[3] = {nullptr, nullptr, nullptr};
  // The text is "WIDTHxHEIGHT", optionally followed by three plane addresses: a count of 2 means
  // the size alone and 5 means all the planes. The record is not changed until the planes exist,
  // so on an early return its driverCanvas is not set here.
  const int read = sscanf(text, "%dx%d %p %p %p", &width, &height, &planes[0], &planes[1], &planes[2]);
  if (read < 2 || width <= 0 || height <= 0) return;
  // Offsets into the planes are kept within int.
  if (static_cast<long long>(width) * height > 0x7FFFFFFF) return;
  float resolution = static_cast<float>(DEFAULT_RESOLUTION);
  // The option may stand anywhere in the text. "640x480 -r2" gives 2 pixels per millimetre and a
  // width of 320 mm; a missing, zero or negative value keeps the default.
  const char *r = strstr(text, "-r");
  if (r) {
    float value = 0;
    if (sscanf(r + 2, "%g", &value) == 1 && value > 0) resolution = value;
  }
  GrRGBCanvas *k = static_cast<GrRGBCanvas *>(calloc(1, sizeof(GrRGBCanvas)));
  if (!k) return;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  // Planes from the caller are used with the contents they have, not whitened. Each must hold
  // width * height bytes and stay valid as long as the canvas uses it.
  if (read == 5 && planes[0] && planes[1] && planes[2]) {
    k->callerOwned = 1;
    k->r = static_cast<unsigned char *>(planes[0]);
    k->g = static_cast<unsigned char *>(planes[1]);
    k->b = static_cast<unsigned char *>(planes[2]);
  } else {
    k->r = static_cast<unsigned char *>(malloc(n));
    k->g = static_cast<unsigned char *>(malloc(n));
    k->b = static_cast<unsigned char *>(malloc(n));
    if (!k->r || !k->g || !k->b) {
      freePlanesImageRgb(k);
      free(k);
      return;
    }
    memset(k->r, 255, n);
    memset(k->g, 255, n);
    memset(k->b, 255, n);
  }
  k->canvas = c;
  c->width = width;
  c->height = height;
  c->xResolution = c->yResolution = resolution;
  c->widthMM = width / static_cast<double>(resolution);
  c->heightMM = height / static_cast<double>(resolution);
  c->bitsPerPixel = 24;
  c->invertY = 0;
  k->clipXmin = k->clipYmin = 0;
  k->clipXmax = width - 1;
  k->clipYmax = height - 1;
  c->driverCanvas = k;

  GrSimulationState *s = c->simulation;
  // The rasteriser's line, box, arc and polygon slots reach the planes through these four writers,
  // which do the clipping and apply the write mode.
  if (s) {
    grSimEnsureGlyphCache(s);
    s->line = spanLine;
    s->patternSpan = spanPattern;
    s->stippleSpan = spanStipple;
    s->hatchSpan = spanHatch;
  }
  grRegisterDriverAttribute(c, &redAttribute);
  grRegisterDriverAttribute(c, &greenAttribute);
  grRegisterDriverAttribute(c, &blueAttribute);
}

void fillTableImageRgb(GrCanvas *c) {
  // Only the entries assigned here change; others keep what the table already held.
  GrFunctionTable &t = c->table;
  t.clear = slotClearImageRgb;
  t.pixel = slotPixelImageRgb;
  t.line = grSimLine;
  t.polygon = grSimPolygon;
  t.box = grSimBox;
  t.arc = grSimArc;
  t.sector = grSimSector;
  t.text = slotTextImageRgb;
  t.fontDim = grSimFontDim;
  t.textSize = grSimTextSize;
  t.imageRGB = slotImageRGBImageRgb;
  t.imageMap = slotImageMapImageRgb;
  t.scroll = slotScrollImageRgb;
  t.clipMode = slotClipModeImageRgb;
  t.clipArea = slotClipAreaImageRgb;
  t.font = grSimFont;
  t.nativeFont = grSimNativeFont;
  t.imageRGBA = slotImageRGBAImageRgb;
  t.readRGB = slotReadRGBImageRgb;
  t.createServerImage = slotCreateServerImageImageRgb;
  t.readServerImage = slotReadServerImageImageRgb;
  t.drawServerImage = slotDrawServerImage;
  t.destroyServerImage = slotDestroyServerImageImageRgb;
  t.kill = slotKill;
  t.activate = slotActivate;
  t.deactivate = slotDeactivate;
}

GrDriver theDriverImageRgb = {0xF3FFFFFAu, createImageRgb, fillTableImageRgb, nullptr, nullptr};

// The plane of a canvas of this driver, which becomes the driver's current canvas.
unsigned char *plane(GrCanvas *c, int which) {
  // The driver is compared first because driverCanvas has this driver's type only for its own
  // canvases. The pointer returned is the live plane, valid until the canvas is killed or, for
  // planes from the caller, as long as the caller keeps them.
  if (!c || c->driver != &theDriverImageRgb || !c->driverCanvas) return nullptr;
  currentImageRgb = static_cast<GrRGBCanvas *>(c->driverCanvas);
  return which == 0 ? currentImageRgb->r : (which == 1 ? currentImageRgb->g : currentImageRgb->b);
}

}  // namespace

GrDriver *grDriverImageRGB() { return &theDriverImageRgb; }

unsigned char *grRedImage(GrCanvas *canvas) { return plane(canvas, 0); }
unsigned char *grGreenImage(GrCanvas *canvas) { return plane(canvas, 1); }
unsigned char *grBlueImage(GrCanvas *canvas) { return plane(canvas, 2); }

void grBlitGlyphRGB(int glyphWidth, int glyphRows, const unsigned char *glyph, int x, int y,
                    int planeWidth, int planeHeight, unsigned char *r, unsigned char *g,
                    unsigned char *b) {
  // Colours and write mode come from the active canvas, while the planes and their size are
  // arguments. The planes must have planeWidth * planeHeight bytes each, stored without row
  // padding.
  const GrCanvas *c = grCurrent();
  if (!c || !glyph) return;
  const int mode = c->writeMode;
  const unsigned char fr = static_cast<unsigned char>(c->foreground >> 16);
  const unsigned char fg = static_cast<unsigned char>(c->foreground >> 8);
  const unsigned char fb = static_cast<unsigned char>(c->foreground);
  for (int v = 0; v < glyphRows; v++) {
    const long long py = static_cast<long long>(y) + v;
    if (py < 0 || py >= planeHeight) continue;
    for (int u = 0; u < glyphWidth; u++) {
      const long long px = static_cast<long long>(x) + u;
      // Zero cells leave the planes alone. A glyph partly off the planes is cut pixel by pixel: at
      // x = -2, columns 0 and 1 are skipped and column 2 lands on plane column 0.
      if (!glyph[static_cast<size_t>(v) * glyphWidth + u] || px < 0 || px >= planeWidth) continue;
      const size_t at = static_cast<size_t>(py) * static_cast<size_t>(planeWidth) + static_cast<size_t>(px);
      r[at] = combine(mode, r[at], fr);
      g[at] = combine(mode, g[at], fg);
      b[at] = combine(mode, b[at], fb);
    }
  }
}
