// The drawing of one primitive on a native canvas: straight onto the surface, or through a
// layer combined pixel by pixel in the exclusive-or modes.

#include "GrWinPaint.h"

#include <algorithm>
#include <climits>
#include <cstdint>

// Gives a primitive a Cairo context for the object's lifetime and completes the drawing when the
// object is destroyed. In COPY mode the context draws straight onto the surface; otherwise begin
// makes a transparent layer, and the destructor has combine fold it into the surface's pixels.
// This constructor passes limits wide enough to take in the whole surface.
GrWinPaint::GrWinPaint(GrWinCanvas *w, int mode, bool clip) : w_(w), mode_(mode) {
  begin(INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2, clip);
}

// The box is inclusive and must enclose all that is drawn: in the exclusive-or modes, what falls
// outside it is lost. COPY ignores it.
GrWinPaint::GrWinPaint(GrWinCanvas *w, int mode, int xmin, int ymin, int xmax, int ymax, bool clip)
    : w_(w), mode_(mode) {
  begin(xmin, ymin, xmax, ymax, clip);
}

void GrWinPaint::begin(int xmin, int ymin, int xmax, int ymax, bool clip) {
  if (!w_ || !w_->dc) return;
  const int sw = cairo_image_surface_get_width(w_->dc);
  const int sh = cairo_image_surface_get_height(w_->dc);
  if (mode_ == COPY) {
    cr_ = cairo_create(w_->dc);
  } else {
    // The layer covers the box where it meets the surface.
    const int x0 = std::max(xmin, 0), y0 = std::max(ymin, 0);
    const int x1 = std::min(xmax, sw - 1), y1 = std::min(ymax, sh - 1);
    if (x0 > x1 || y0 > y1) return;
    layer_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0 + 1, y1 - y0 + 1);
    if (cairo_surface_status(layer_) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(layer_);
      layer_ = nullptr;
      return;
    }
    lx_ = x0;
    ly_ = y0;
    cr_ = cairo_create(layer_);
    // Callers and the clip below go on using surface coordinates; the shift maps (x0, y0) to the
    // layer's first pixel.
    cairo_translate(cr_, -x0, -y0);
  }
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr_);
    cr_ = nullptr;
    return;
  }
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  if (clip) grWinApplyClip(w_, cr_);
}

GrWinPaint::~GrWinPaint() {
  // The context is released before the layer's pixels are read; after this cr_ serves only as a
  // sign that drawing took place.
  if (cr_) cairo_destroy(cr_);
  if (layer_) {
    combine();
    cairo_surface_destroy(layer_);
  } else if (cr_ && w_->dc) {
    cairo_surface_flush(w_->dc);
  }
  if (cr_) grWinTouched(w_);
}

void GrWinPaint::combine() {
  cairo_surface_flush(layer_);
  cairo_surface_flush(w_->dc);
  const int lw = cairo_image_surface_get_width(layer_), lh = cairo_image_surface_get_height(layer_);
  const int ls = cairo_image_surface_get_stride(layer_), ds = cairo_image_surface_get_stride(w_->dc);
  const unsigned char *lp = cairo_image_surface_get_data(layer_);
  unsigned char *dp = cairo_image_surface_get_data(w_->dc);
  if (!lp || !dp) return;
  for (int i = 0; i < lh; i++) {
    const uint32_t *src = reinterpret_cast<const uint32_t *>(lp + static_cast<size_t>(i) * ls);
    uint32_t *dst = reinterpret_cast<uint32_t *>(dp + static_cast<size_t>(ly_ + i) * ds) + lx_;
    for (int j = 0; j < lw; j++) {
      const uint32_t s = src[j];
      const uint32_t a = s >> 24;
      if (a < 128) continue;  // not covered (shapes cover wholly or not at all)
      uint32_t c = s & 0xFFFFFFu;
      if (a != 255) {  // a partly covered glyph edge: its own colour, not premultiplied
        // Cairo stores colour multiplied by alpha, so it is divided out with rounding: a channel
        // of 100 at alpha 200 gives (25500 + 100) / 200 = 128.
        const uint32_t r = (((c >> 16) & 255) * 255 + a / 2) / a;
        const uint32_t g = (((c >> 8) & 255) * 255 + a / 2) / a;
        const uint32_t b = ((c & 255) * 255 + a / 2) / a;
        c = (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
      }
      const uint32_t d = dst[j] & 0xFFFFFFu;
      // In either mode, drawing the same shape again restores the old pixel, since d ^ c ^ c is d
      // and the two inversions cancel.
      dst[j] = mode_ == NOTXOR ? (~(d ^ c) & 0xFFFFFFu) : (d ^ c);
    }
  }
  cairo_surface_mark_dirty_rectangle(w_->dc, lx_, ly_, lw, lh);
}
