// The native driver base's images: RGB, indexed and RGBA images drawn onto the canvas,
// reading the canvas back, server images (plain, masked and parallelogram copies), and the
// palette, which a true-colour canvas has no use for.
//
// An image (x, y, w, h) lands in the device rectangle whose bottom-left pixel is (x, y): the
// rows y - h + 1 .. y and columns x .. x + w - 1. A negative width or height mirrors the image
// about x or y (columns x + w + 1 .. x; rows y .. y - h - 1). The source sub-rectangle is
// stretched onto it by nearest neighbour, and only the part of the destination that lies on the
// canvas is converted.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GrWinCanvas.h"
#include "GrWinDib.h"
#include "GrWinImage.h"
#include "GrWinPaint.h"

namespace {

GrWinCanvas *currentWinImages() { return grWinGetActiveCanvas(); }

// The visible destination of an image and, for each of its columns and rows, the plane column
// and plane row it shows.
struct Placement {
  int x, y, width, height;
  std::vector<int> columns, rows;
};

bool place(const GrWinCanvas *w, int x, int y, int dw, int dh, int xmin, int xmax, int ymin, int ymax,
           Placement &p) {
  if (!w->dc) return false;
  const int64_t sw = static_cast<int64_t>(xmax) - xmin + 1, sh = static_cast<int64_t>(ymax) - ymin + 1;
  if (sw <= 0 || sh <= 0 || dw == 0 || dh == 0) return false;
  const int64_t aw = dw > 0 ? dw : -static_cast<int64_t>(dw), ah = dh > 0 ? dh : -static_cast<int64_t>(dh);
  const int64_t left = dw > 0 ? x : static_cast<int64_t>(x) - aw + 1;
  const int64_t top = dh > 0 ? static_cast<int64_t>(y) - ah + 1 : y;
  const int64_t cw = cairo_image_surface_get_width(w->dc), ch = cairo_image_surface_get_height(w->dc);
  const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(left + aw - 1, cw - 1);
  const int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min<int64_t>(top + ah - 1, ch - 1);
  if (x0 > x1 || y0 > y1) return false;
  p.x = static_cast<int>(x0);
  p.y = static_cast<int>(y0);
  p.width = static_cast<int>(x1 - x0 + 1);
  p.height = static_cast<int>(y1 - y0 + 1);
  p.columns.resize(p.width);
  p.rows.resize(p.height);
  for (int j = 0; j < p.width; j++) {
    const int64_t k = x0 + j - left;
    int64_t s = (2 * k + 1) * sw / (2 * aw);
    if (dw < 0) s = sw - 1 - s;
    p.columns[j] = static_cast<int>(xmin + s);
  }
  for (int i = 0; i < p.height; i++) {
    const int64_t k = y0 + i - top;
    const int64_t s = (2 * k + 1) * sh / (2 * ah);
    p.rows[i] = static_cast<int>(dh > 0 ? ymax - s : ymin + s);
  }
  return true;
}

// Copies the record onto the canvas at (x, y) with the bitmap write mode.
void paintDib(GrWinCanvas *w, const GrWinDib &dib, int x, int y) {
  cairo_surface_t *s = grWinDibSurface(&dib);
  if (!s) return;
  {
    GrWinPaint paint(w, w->blitRop ? GrWinPaint::XOR : GrWinPaint::COPY, x, y, x + dib.width - 1,
                     y + dib.height - 1);
    if (cairo_t *cr = paint.cr()) {
      cairo_set_source_surface(cr, s, x, y);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_rectangle(cr, x, y, dib.width, dib.height);
      cairo_fill(cr);
    }
  }
  cairo_surface_destroy(s);
}

// Copies a w by h area of src at (sx, sy) into dst at (dx, dy); what lies outside src is black.
void copyArea(cairo_surface_t *dst, int dx, int dy, cairo_surface_t *src, int sx, int sy, int w, int h) {
  cairo_surface_t *from = src;
  if (dst == src) {  // a surface is not its own source: go through a copy
    from = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t *cr = cairo_create(from);
    cairo_set_source_surface(cr, src, -sx, -sy);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    sx = sy = 0;
  }
  cairo_t *cr = cairo_create(dst);
  cairo_set_source_surface(cr, from, dx - sx, dy - sy);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, dx, dy, w, h);
  cairo_fill(cr);
  cairo_destroy(cr);
  if (from != src) cairo_surface_destroy(from);
}

// ---- Image slots ---------------------------------------------------------------------------

void slotImageRGB(int imageWidth, int, const unsigned char *r, const unsigned char *g, const unsigned char *b,
                  int x, int y, int w, int h, int xmin, int xmax, int ymin, int ymax) {
  GrWinCanvas *wc = currentWinImages();
  Placement p;
  if (!wc || !r || !g || !b || !place(wc, x, y, w, h, xmin, xmax, ymin, ymax, p)) return;
  GrWinDib dib{nullptr, p.width, p.height, 0};
  if (!grWinDibRealloc(&dib, &wc->dibBuffer, &wc->dibSize)) return;
  grWinDibPutRGB(&dib, r, g, b, imageWidth, p.columns.data(), p.rows.data());
  paintDib(wc, dib, p.x, p.y);
}

void slotImageMap(int imageWidth, int, const unsigned char *indices, const int *colours, int x, int y, int w,
                  int h, int xmin, int xmax, int ymin, int ymax) {
  GrWinCanvas *wc = currentWinImages();
  Placement p;
  if (!wc || !indices || !colours || !place(wc, x, y, w, h, xmin, xmax, ymin, ymax, p)) return;
  GrWinDib dib{nullptr, p.width, p.height, 0};
  if (!grWinDibRealloc(&dib, &wc->dibBuffer, &wc->dibSize)) return;
  grWinDibPutMap(&dib, indices, colours, imageWidth, p.columns.data(), p.rows.data());
  paintDib(wc, dib, p.x, p.y);
}

void slotImageRGBA(int imageWidth, int, const unsigned char *r, const unsigned char *g, const unsigned char *b,
                   const unsigned char *a, int x, int y, int w, int h, int xmin, int xmax, int ymin, int ymax) {
  GrWinCanvas *wc = currentWinImages();
  Placement p;
  if (!wc || !r || !g || !b || !a || !place(wc, x, y, w, h, xmin, xmax, ymin, ymax, p)) return;
  GrWinDib dib{nullptr, p.width, p.height, 0};
  if (!grWinDibRealloc(&dib, &wc->dibBuffer, &wc->dibSize)) return;
  // The canvas's pixels under the image, then the image blended over them.
  cairo_surface_t *s = grWinDibSurface(&dib);
  if (!s) return;
  copyArea(s, 0, 0, wc->dc, p.x, p.y, p.width, p.height);
  cairo_surface_flush(s);
  cairo_surface_destroy(s);
  grWinDibBlendRGBA(&dib, r, g, b, a, imageWidth, p.columns.data(), p.rows.data());
  paintDib(wc, dib, p.x, p.y);
}

// Reads the w by h area whose bottom-left pixel is (x, y); plane row 0 is the bottom row.
// Pixels off the canvas read as black.
void slotReadRGB(unsigned char *r, unsigned char *g, unsigned char *b, int x, int y, int w, int h) {
  GrWinCanvas *wc = currentWinImages();
  if (!wc || !wc->dc || !r || !g || !b || w <= 0 || h <= 0) return;
  cairo_surface_flush(wc->dc);
  const unsigned char *data = cairo_image_surface_get_data(wc->dc);
  const int cw = cairo_image_surface_get_width(wc->dc), ch = cairo_image_surface_get_height(wc->dc);
  const int stride = cairo_image_surface_get_stride(wc->dc);
  if (!data) return;
  for (int i = 0; i < h; i++) {
    const int64_t row = static_cast<int64_t>(y) - i;
    const size_t out = static_cast<size_t>(i) * w;
    for (int j = 0; j < w; j++) {
      const int64_t col = static_cast<int64_t>(x) + j;
      uint32_t px = 0;
      if (row >= 0 && row < ch && col >= 0 && col < cw) {
        px = reinterpret_cast<const uint32_t *>(data + static_cast<size_t>(row) * stride)[col];
      }
      r[out + j] = static_cast<unsigned char>(px >> 16);
      g[out + j] = static_cast<unsigned char>(px >> 8);
      b[out + j] = static_cast<unsigned char>(px);
    }
  }
}

// ---- Server images -------------------------------------------------------------------------

void *slotCreateServerImage(int width, int height) { return grWinImageCreate(currentWinImages(), width, height); }

void slotReadServerImage(void *driverImage, int x, int y) {
  GrWinCanvas *wc = currentWinImages();
  GrWinImage *image = static_cast<GrWinImage *>(driverImage);
  if (!wc || !wc->dc || !image) return;
  copyArea(image->dc, 0, 0, wc->dc, x, y + 1 - image->height, image->width, image->height);
}

void slotDestroyServerImage(void *driverImage) { grWinImageDestroy(static_cast<GrWinImage *>(driverImage)); }

// The image's sw by sh area at (sx, sy) as a surface of its own, transparent where the image
// mask keeps the canvas.
cairo_surface_t *maskedSource(const GrWinCanvas *wc, const GrWinImage *image, int sx, int sy, int sw, int sh) {
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(image->dc);
  cairo_surface_flush(s);
  const unsigned char *src = cairo_image_surface_get_data(image->dc);
  const int srcStride = cairo_image_surface_get_stride(image->dc);
  unsigned char *dst = cairo_image_surface_get_data(s);
  const int dstStride = cairo_image_surface_get_stride(s);
  for (int i = 0; i < sh; i++) {
    const uint32_t *in = reinterpret_cast<const uint32_t *>(src + static_cast<size_t>(sy + i) * srcStride) + sx;
    uint32_t *out = reinterpret_cast<uint32_t *>(dst + static_cast<size_t>(i) * dstStride);
    const int mr = sy + i;
    for (int j = 0; j < sw; j++) {
      const int mc = sx + j;
      bool copy = true;
      if (wc->imageMask) {
        copy = mr < wc->maskHeight && mc < wc->maskWidth &&
               wc->imageMask[static_cast<size_t>(mr) * wc->maskWidth + mc];
      }
      out[j] = copy ? (in[j] | 0xFF000000u) : 0u;
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace

int grWinDrawServerImage(void *driverImage, int x, int y, int xmin, int xmax, int ymin, int ymax) {
  GrWinCanvas *wc = currentWinImages();
  GrWinImage *image = static_cast<GrWinImage *>(driverImage);
  if (!wc || !wc->dc || !image) return 0;
  // The core has clamped the rectangle to the image; image rows count from the bottom.
  const int sw = xmax - xmin + 1, sh = ymax - ymin + 1;
  if (sw <= 0 || sh <= 0 || xmin < 0 || ymin < 0 || xmax >= image->width || ymax >= image->height) return 0;
  const int sx = xmin, sy = image->height - ymax - 1;
  const int64_t top64 = static_cast<int64_t>(y) - sh + 1;
  const int mode = wc->blitRop ? GrWinPaint::XOR : GrWinPaint::COPY;
  if (!wc->hasImagePoints) {
    const int cw = cairo_image_surface_get_width(wc->dc), ch = cairo_image_surface_get_height(wc->dc);
    if (x >= cw || top64 >= ch || static_cast<int64_t>(x) + sw <= 0 || top64 + sh <= 0) return 1;  // all off the canvas
  }
  const int top = static_cast<int>(top64);

  if (wc->hasImagePoints) {
    // The parallelogram whose upper-left, upper-right and lower-left corners are the points.
    const int *q = wc->imagePoints;
    cairo_matrix_t m;
    cairo_matrix_init(&m, static_cast<double>(q[2] - q[0]) / sw, static_cast<double>(q[3] - q[1]) / sw,
                      static_cast<double>(q[4] - q[0]) / sh, static_cast<double>(q[5] - q[1]) / sh, q[0], q[1]);
    if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return 0;
    cairo_matrix_invert(&m);
    const int fx = q[2] + q[4] - q[0], fy = q[3] + q[5] - q[1];  // the fourth corner
    const int bx0 = std::min({q[0], q[2], q[4], fx}), bx1 = std::max({q[0], q[2], q[4], fx});
    const int by0 = std::min({q[1], q[3], q[5], fy}), by1 = std::max({q[1], q[3], q[5], fy});
    cairo_surface_t *s = maskedSource(wc, image, sx, sy, sw, sh);
    if (!s) return 0;
    {
      GrWinPaint paint(wc, mode, bx0, by0, bx1, by1);
      if (cairo_t *cr = paint.cr()) {
        cairo_transform(cr, &m);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, 0, 0, sw, sh);
        cairo_fill(cr);
      }
    }
    cairo_surface_destroy(s);
    return 1;
  }

  GrWinPaint paint(wc, mode, x, top, x + sw - 1, top + sh - 1);
  cairo_t *cr = paint.cr();
  if (!cr) return 0;
  if (wc->imageMask) {
    // Mask 1 copies the image, 0 keeps the canvas.
    cairo_surface_t *s = maskedSource(wc, image, sx, sy, sw, sh);
    if (!s) return 0;
    cairo_set_source_surface(cr, s, x, top);
    cairo_rectangle(cr, x, top, sw, sh);
    cairo_fill(cr);
    cairo_surface_destroy(s);
    return 1;
  }
  cairo_set_source_surface(cr, image->dc, x - sx, top - sy);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, x, top, sw, sh);
  cairo_fill(cr);
  return 1;
}

namespace {
// Palettes belong to displays of 256 colours or fewer; every native canvas is true-colour, so
// the library never calls this (it asks for 8 bits or less) and there is nothing to realise.
void slotPalette(int, const int *, int) {}
}  // namespace

void grWinInstallImages(GrFunctionTable &t, int kind) {
  t.imageRGB = slotImageRGB;
  t.imageMap = slotImageMap;
  t.palette = slotPalette;
  if (kind == 0 || kind == 1) {
    t.imageRGBA = slotImageRGBA;
    t.readRGB = slotReadRGB;
    t.createServerImage = slotCreateServerImage;
    t.readServerImage = slotReadServerImage;
    t.drawServerImage = grWinDrawServerImage;
    t.destroyServerImage = slotDestroyServerImage;
  }
}
