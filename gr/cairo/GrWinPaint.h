#pragma once
// The drawing of one primitive on a native canvas.
//
// In the copy mode the primitive is drawn with Cairo straight onto the canvas's surface. Cairo
// has no exclusive-or operator, so in the exclusive-or modes the primitive is drawn onto a
// transparent layer instead, and when the paint ends every pixel the layer covers is combined
// with the canvas's pixel: exclusive-or (d ^ s) or not-exclusive-or (~(d ^ s)). Drawing the same
// primitive twice in either mode gives the canvas its pixels back exactly.
//
// Shapes are drawn without antialiasing, so that a pixel is covered or not as on a bitmap
// device; the context's clip is the canvas's clip region (unless asked otherwise), and its user
// space is the device space of the canvas (pixel (x, y) is the square x..x+1, y..y+1).

#include "GrWinCanvas.h"

class GrWinPaint {
 public:
  enum { COPY = 0, XOR = 1, NOTXOR = 2 };

  // mode: COPY, XOR or NOTXOR. The box (device pixels, inclusive), when given, bounds what the
  // primitive touches; it only limits the size of the layer.
  GrWinPaint(GrWinCanvas *w, int mode, bool clip = true);
  GrWinPaint(GrWinCanvas *w, int mode, int xmin, int ymin, int xmax, int ymax, bool clip = true);
  ~GrWinPaint();
  GrWinPaint(const GrWinPaint &) = delete;
  GrWinPaint &operator=(const GrWinPaint &) = delete;

  // The context to draw with; null when nothing can be drawn (the box misses the surface, or
  // memory is short).
  cairo_t *cr() const { return cr_; }
  bool layered() const { return layer_ != nullptr; }

 private:
  void begin(int xmin, int ymin, int xmax, int ymax, bool clip);
  void combine();

  GrWinCanvas *w_;
  int mode_;
  cairo_t *cr_ = nullptr;
  cairo_surface_t *layer_ = nullptr;
  int lx_ = 0, ly_ = 0;
};
