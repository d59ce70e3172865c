// Server images of the native canvases.

#include "GrWinImage.h"

#include <cstdlib>

#include "GrWinCanvas.h"

GrWinImage *grWinImageCreate(const GrWinCanvas *w, int width, int height) {
  if (!w || width < 0 || height < 0) return nullptr;
  // An image of no width or height has one pixel, as a zero-size bitmap has on the platform the
  // library comes from: a double buffer over a canvas not yet given a size still works.
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width > 0 ? width : 1, height > 0 ? height : 1);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  GrWinImage *image = static_cast<GrWinImage *>(calloc(1, sizeof(GrWinImage)));
  if (!image) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_t *cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  const GrCanvas *c = w->canvas;
  image->dc = s;
  image->width = width;
  image->height = height;
  image->xResolution = c->xResolution;
  image->yResolution = c->yResolution;
  image->widthMM = c->xResolution > 0 ? width / c->xResolution : 0;
  image->heightMM = c->yResolution > 0 ? height / c->yResolution : 0;
  image->bitsPerPixel = c->bitsPerPixel;
  return image;
}

GrWinCanvas *grWinImageCanvas(GrCanvas *c, const GrServerImage *image) {
  // Only an image of the native canvases has pixels a native canvas can draw into.
  if (!image || !image->driverImage || image->draw != grWinDrawServerImage) return nullptr;
  const GrWinImage *pixels = static_cast<const GrWinImage *>(image->driverImage);
  GrWinCanvas *w = grWinCreateCanvas(c, nullptr, pixels->dc, 1);
  if (!w) return nullptr;
  c->width = pixels->width;
  c->height = pixels->height;
  c->widthMM = pixels->widthMM;
  c->heightMM = pixels->heightMM;
  c->xResolution = pixels->xResolution;
  c->yResolution = pixels->yResolution;
  c->bitsPerPixel = pixels->bitsPerPixel;
  return w;
}

void grWinImageDestroy(GrWinImage *image) {
  if (!image) return;
  if (image->dc) cairo_surface_destroy(image->dc);
  free(image);
}
