#pragma once
// The RGB image driver's record of one canvas: three byte planes, row 0 at the bottom (pixel
// (x, y) at y * width + x), and the clip box its writes keep to.

struct GrCanvas;

struct GrRGBCanvas {
  GrCanvas *canvas;
  int clipXmin, clipYmin, clipXmax, clipYmax;  // inclusive, canvas pixels
  int callerOwned;  // the planes belong to the caller
  unsigned char *r, *g, *b;
};
