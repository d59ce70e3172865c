#pragma once
// A picture kept in a driver's own format for fast repeated copies. It remembers the read, draw
// and destroy entries of the canvas that created it, so that it is used and destroyed through
// its own driver whatever canvas is active later.

struct GrServerImage {
  int width, height;
  void *driverImage;  // made by slot 49 of the creating canvas
  void (*read)(void *image, int x, int y);
  int (*draw)(void *image, int x, int y, int xmin, int xmax, int ymin, int ymax);
  void (*destroy)(void *image);
};
