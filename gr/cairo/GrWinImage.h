#pragma once
// The server image of the native canvases: a Cairo RGB24 image with the device facts of the
// canvas that made it. The double buffer draws into one of these.

#include <cairo.h>

struct GrCanvas;
struct GrServerImage;
struct GrWinCanvas;

struct GrWinImage {
  cairo_surface_t *dc;  // the image's pixels
  int width, height;
  double widthMM, heightMM;
  double xResolution, yResolution;  // pixels per millimetre, the canvas's
  int bitsPerPixel;                 // the canvas's
};

// A white image of the canvas's resolution and depth, or null (a negative size, or no memory).
// A size of 0 keeps one pixel of memory.
GrWinImage *grWinImageCreate(const GrWinCanvas *w, int width, int height);
void grWinImageDestroy(GrWinImage *image);
// A native canvas record drawing into a server image of the native canvases, the canvas given
// the image's size, resolution and depth; null (nothing made) when the image is not a native
// one or memory runs out. The image stays with its owner.
GrWinCanvas *grWinImageCanvas(GrCanvas *canvas, const GrServerImage *image);
