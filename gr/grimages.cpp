// RGB, RGBA and indexed images on the active canvas, reading the canvas back, and the two
// routines shared with the drivers that stretch images.

#include <cmath>
#include <cstdlib>

#include "gr.h"
#include "grcore.h"

namespace {

// Each draw takes a destination box and an inclusive sub-rectangle of the image, and the
// whole-image calls pass four zeros that stand for the full image. The request is filled with
// defaults, checked and clamped, its corner is turned into device coordinates, and a slot of the
// current canvas draws it. RGB data for a canvas of 8 bits or fewer is first reduced to a palette.
// RGBA data without a slot of its own is mixed with pixels read back from the canvas and sent down
// the RGB path again.
struct ImageRect {
  int x, y, w, h, xmin, xmax, ymin, ymax;
};

int clampTo(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The zero defaults of a rectangle image operation.
void applyDefaults(ImageRect &r, int imageWidth, int imageHeight) {
  // Zero stands for the full extent, so on an image 10 wide xmin = xmax = 0 selects columns 0 to
  // 9, not column 0 alone.
  if (r.w == 0) r.w = imageWidth;
  if (r.h == 0) r.h = imageHeight;
  if (r.xmax == 0) r.xmax = imageWidth - 1;
  if (r.ymax == 0) r.ymax = imageHeight - 1;
}

// Defaults, refusal, clamp of the sub-rectangle to the image; false when nothing is drawn.
bool fitToImage(ImageRect &r, int imageWidth, int imageHeight) {
  // This has to come first: with a width of 0 the clamp below would work on the inverted range 0
  // to -1.
  if (imageWidth <= 0 || imageHeight <= 0) return false;
  applyDefaults(r, imageWidth, imageHeight);
  if (!grCheckBox(r.xmin, r.xmax, r.ymin, r.ymax)) return false;
  // On an image 10 wide, limits -3 and 20 become 0 and 9. The destination size w and h is left
  // alone, so the columns that remain are stretched over the whole destination.
  r.xmin = clampTo(r.xmin, 0, imageWidth - 1);
  r.xmax = clampTo(r.xmax, 0, imageWidth - 1);
  r.ymin = clampTo(r.ymin, 0, imageHeight - 1);
  r.ymax = clampTo(r.ymax, 0, imageHeight - 1);
  return true;
}

// The common preparation: fit, then the destination corner in device coordinates.
bool prepare(GrCanvas *c, ImageRect &r, int imageWidth, int imageHeight) {
  // A refused rectangle returns before the canvas is touched, so the world mode stays as it was.
  if (!fitToImage(r, imageWidth, imageHeight)) return false;
  grToDevice(c, r.x, r.y);
  grSetWorldMode(0);
  return true;
}

}  // namespace

const int *grGrayTable() {
  // The table is filled on the first call and shared by later ones, so callers must neither free
  // nor change it.
  static int table[256];
  static bool built = false;
  if (!built) {
    // The level goes into all three channels: entry 128 becomes 0x808080.
    for (int i = 0; i < 256; i++) table[i] = (i << 16) | (i << 8) | i;
    built = true;
  }
  return table;
}

void grGetImageRGB(unsigned char *r, unsigned char *g, unsigned char *b, int x, int y, int w,
                   int h) {
  GrCanvas *c = grCurrent();
  if (w == 0 || h == 0) return;
  grToDevice(c, x, y);
  // A canvas without this slot leaves the three planes as the caller passed them.
  if (c->table.readRGB) c->table.readRGB(r, g, b, x, y, w, h);
}

void grPutImageRectRGB(int imageWidth, int imageHeight, const unsigned char *r,
                       const unsigned char *g, const unsigned char *b, int x, int y, int w, int h,
                       int xmin, int xmax, int ymin, int ymax) {
  GrCanvas *c = grCurrent();
  ImageRect q{x, y, w, h, xmin, xmax, ymin, ymax};
  // The planes are tested before prepare runs, so a null plane changes nothing on the canvas.
  if (!r || !g || !b || !prepare(c, q, imageWidth, imageHeight)) return;
  if (c->bitsPerPixel > 8) {
    c->table.imageRGB(imageWidth, imageHeight, r, g, b, q.x, q.y, q.w, q.h, q.xmin, q.xmax, q.ymin,
                      q.ymax);
    return;
  }
  // A palette device: reduce the rows drawn to as many colours as the device shows.
  const int rows = q.ymax - q.ymin + 1;
  // Only rows ymin to ymax are reduced, so colours outside them take no palette entries. With a
  // width of 100 and ymin 3 the planes start at pixel 300.
  const size_t offset = static_cast<size_t>(q.ymin) * imageWidth;
  unsigned char *indices = static_cast<unsigned char *>(malloc(static_cast<size_t>(imageWidth) * rows));
  int *table = static_cast<int *>(malloc(256 * sizeof(int)));
  if (indices && table) {
    // 4 bits give 16 colours and 1 bit gives 2; a depth of 0 or less gives a single colour.
    const int colours = c->bitsPerPixel >= 8 ? 256 : 1 << (c->bitsPerPixel > 0 ? c->bitsPerPixel : 0);
    if (grRGBToMap(imageWidth, rows, r + offset, g + offset, b + offset, indices, colours, table)) {
      // The reduced image starts at the old row ymin, so the rows are renumbered from 0. It keeps
      // the full width, so xmin and xmax still hold.
      c->table.imageMap(imageWidth, rows, indices, table, q.x, q.y, q.w, q.h, q.xmin, q.xmax, 0,
                        q.ymax - q.ymin);
    }
  }
  // Both buffers are released on every outcome; free accepts the null pointer of a failed
  // allocation.
  free(indices);
  free(table);
}

void grPutImageRGB(int imageWidth, int imageHeight, const unsigned char *r,
                   const unsigned char *g, const unsigned char *b, int x, int y, int w, int h) {
  grPutImageRectRGB(imageWidth, imageHeight, r, g, b, x, y, w, h, 0, 0, 0, 0);
}

void grPutImageRectRGBA(int imageWidth, int imageHeight, const unsigned char *r,
                        const unsigned char *g, const unsigned char *b, const unsigned char *a,
                        int x, int y, int w, int h, int xmin, int xmax, int ymin, int ymax) {
  GrCanvas *c = grCurrent();
  // A canvas with its own alpha slot gets the unblended planes and does the mixing itself.
  if (a && c->table.imageRGBA) {
    ImageRect q{x, y, w, h, xmin, xmax, ymin, ymax};
    if (!r || !g || !b || !prepare(c, q, imageWidth, imageHeight)) return;
    c->table.imageRGBA(imageWidth, imageHeight, r, g, b, a, q.x, q.y, q.w, q.h, q.xmin, q.xmax,
                       q.ymin, q.ymax);
    return;
  }
  // Without an alpha plane, or without a way to read the destination, the image is drawn opaque.
  if (!a || !c->table.readRGB) {
    grPutImageRectRGB(imageWidth, imageHeight, r, g, b, x, y, w, h, xmin, xmax, ymin, ymax);
    return;
  }

  // Blend in software: read the destination back, mix, and draw the result as an RGB image.
  // The sub-rectangle is clamped to the image, so that no table entry points outside it.
  ImageRect q{x, y, w, h, xmin, xmax, ymin, ymax};
  // This calls fitToImage and not prepare, because the read and the final draw each convert x and
  // y themselves; converting here would do it twice. Negative sizes are refused since w and h size
  // the buffers.
  if (!r || !g || !b || !fitToImage(q, imageWidth, imageHeight) || q.w <= 0 || q.h <= 0) return;
  const int subW = q.xmax - q.xmin + 1, subH = q.ymax - q.ymin + 1;
  if (subW <= 0 || subH <= 0) return;
  const size_t n = static_cast<size_t>(q.w) * q.h;
  // One block holds the three destination planes one after the other, n bytes each.
  unsigned char *planes = static_cast<unsigned char *>(malloc(3 * n));
  int *columns = static_cast<int *>(malloc(sizeof(int) * q.w));
  int *rowTable = static_cast<int *>(malloc(sizeof(int) * q.h));
  if (planes && columns && rowTable) {
    unsigned char *dr = planes, *dg = planes + n, *db = planes + 2 * n;
    grGetImageRGB(dr, dg, db, q.x, q.y, q.w, q.h);
    // At equal size each destination pixel takes exactly one source pixel, so the tables are plain
    // counts.
    if (q.w == subW && q.h == subH) {
      for (int j = 0; j < q.w; j++) columns[j] = j;
      for (int i = 0; i < q.h; i++) rowTable[i] = i;
    } else {
      grZoomIndexTable(q.w, subW, columns);
      grZoomIndexTable(q.h, subH, rowTable);
    }
    // The tables hold offsets within the sub-rectangle up to here; adding its corner makes them
    // image columns and rows.
    for (int j = 0; j < q.w; j++) columns[j] += q.xmin;
    for (int i = 0; i < q.h; i++) rowTable[i] += q.ymin;
    for (int i = 0; i < q.h; i++) {
      for (int j = 0; j < q.w; j++) {
        // The source index steps by the full image width, the destination index by the width
        // drawn.
        const size_t s = static_cast<size_t>(rowTable[i]) * imageWidth + columns[j];
        const size_t d = static_cast<size_t>(i) * q.w + j;
        const int alpha = a[s];
        // The mix replaces the value read back in place, which works because each destination
        // pixel is visited once.
        dr[d] = grBlendByte(r[s], dr[d], alpha);
        dg[d] = grBlendByte(g[s], dg[d], alpha);
        db[d] = grBlendByte(b[s], db[d], alpha);
      }
    }
    // The planes already have the destination size, so this draws them unscaled. A palette canvas
    // still gets its colour reduction there.
    grPutImageRectRGB(q.w, q.h, dr, dg, db, q.x, q.y, q.w, q.h, 0, 0, 0, 0);
  }
  free(planes);
  free(columns);
  free(rowTable);
}

void grPutImageRGBA(int imageWidth, int imageHeight, const unsigned char *r,
                    const unsigned char *g, const unsigned char *b, const unsigned char *a, int x,
                    int y, int w, int h) {
  grPutImageRectRGBA(imageWidth, imageHeight, r, g, b, a, x, y, w, h, 0, 0, 0, 0);
}

void grPutImageRectMap(int imageWidth, int imageHeight, const unsigned char *indices,
                       const int *colours, int x, int y, int w, int h, int xmin, int xmax,
                       int ymin, int ymax) {
  GrCanvas *c = grCurrent();
  ImageRect q{x, y, w, h, xmin, xmax, ymin, ymax};
  if (!indices || !prepare(c, q, imageWidth, imageHeight)) return;
  // Without a colour table the indices are taken as grey levels.
  if (!colours) colours = grGrayTable();
  c->table.imageMap(imageWidth, imageHeight, indices, colours, q.x, q.y, q.w, q.h, q.xmin, q.xmax,
                    q.ymin, q.ymax);
}

void grPutImageMap(int imageWidth, int imageHeight, const unsigned char *indices,
                   const int *colours, int x, int y, int w, int h) {
  grPutImageRectMap(imageWidth, imageHeight, indices, colours, x, y, w, h, 0, 0, 0, 0);
}

// Spreads m source positions over n destination entries in rising order, with an integer error
// term as in line drawing. For n = 5 and m = 3 the table is 0 0 1 2 2; for n = 2 and m = 4 it is 0
// 2. The error ends at zero, so exactly n entries are written.
void grZoomIndexTable(int n, int m, int *table) {
  if (n <= 0 || m <= 0 || !table) return;
  const int q = n / m;
  const int r = 2 * (n % m);
  int e = 0, written = 0;
  for (int j = 0; j < m; j++) {
    // The remainder is kept doubled, so comparing with m rounds at the half; each time it is
    // reached, this position gets one entry more.
    e += r;
    int k = q;
    if (e >= m) {
      e -= 2 * m;
      k = q + 1;
    }
    for (int i = 0; i < k && written < n; i++) table[written++] = j;
  }
}

// Cuts a destination span to 0 to extent - 1 and moves the source span by the same share. A
// negative size runs towards lower positions. Returns 0 when nothing is visible, and then writes
// no output.
int grFitImageSpan(int extent, int position, int size, int *newPosition, int *newSize,
                   int sourceStart, int sourceSize, int *newSourceStart, int *newSourceSize,
                   int fromStart) {
  // A span of no pixels shows nothing (and would make the scale infinite).
  if (size == 0) return 0;
  // Source pixels per destination pixel; negative when only one of the two sizes is negative.
  const float k = static_cast<float>(sourceSize) / static_cast<float>(size);
  int pos = position, sz = size, start = sourceStart;
  if (size > 0) {
    if (position >= extent || position + size < 0) return 0;
    if (position < 0) {
      // The cut is rounded to whole source pixels, so an enlarged pixel that is partly visible is
      // kept. With k = 0.5 and position -3, t is -2 and the span starts at -1.
      const int t = static_cast<int>(
          std::ceil(static_cast<int>(std::ceil(position * k)) / k));
      pos -= t;
      sz += t;
    }
    if (pos + sz > extent) sz -= static_cast<int>(static_cast<int>((pos + sz - extent) * k) / k);
  } else {
    if (position + size >= extent || position < 0) return 0;
    if (position >= extent) {
      pos = extent - 1;
      // The far end stays in place: extent 100, position 110 and size -30 become 99 and -19, both
      // ending at 80.
      sz = size + position - (extent - 1);
    }
    if (position + size < 0) sz = -(pos + 1);
  }
  const int sourceSz = static_cast<int>(sz * k + 0.5f);
  // The source start moves by whichever end it is tied to. For extent 100, position 90, size 20
  // and 40 source pixels, the span is cut to 10; fromStart leaves the start alone, otherwise it
  // moves by 20.
  if (fromStart && pos != position) {
    start += static_cast<int>((pos - position) * k);
  } else if (!fromStart && position + size != pos + sz) {
    start += static_cast<int>((position + size - pos - sz) * k);
  }
  // Callers may pass null for results they do not need.
  if (newPosition) *newPosition = pos;
  if (newSize) *newSize = sz;
  if (newSourceStart) *newSourceStart = start;
  if (newSourceSize) *newSourceSize = sourceSz;
  return 1;
}
