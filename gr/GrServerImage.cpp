// Server images: pictures in the driver's own format, made by the active canvas's driver.

#include <cstdlib>

#include "gr.h"
#include "grcore.h"

// Wraps pictures that drivers make in a record holding the creating driver's read, draw and
// destroy entries. Reading and drawing place the picture through the active canvas's coordinates,
// yet call the stored entries. Each record is released by grDestroyServerImage.
GrServerImage *grCreateServerImage(int width, int height) {
  GrCanvas *c = grCurrent();
  if (!c || !c->table.createServerImage) return nullptr;
  void *driverImage = c->table.createServerImage(width, height);
  if (!driverImage) return nullptr;
  GrServerImage *image = static_cast<GrServerImage *>(malloc(sizeof(GrServerImage)));
  if (!image) {
    // Without a record nothing could reach the driver's picture again, so it is given back here.
    if (c->table.destroyServerImage) c->table.destroyServerImage(driverImage);
    return nullptr;
  }
  image->width = width;
  image->height = height;
  image->driverImage = driverImage;
  image->read = c->table.readServerImage;
  image->draw = c->table.drawServerImage;
  image->destroy = c->table.destroyServerImage;
  return image;
}

void grGetServerImage(GrServerImage *image, int x, int y) {
  GrCanvas *c = grCurrent();
  if (!image) return;
  grToDevice(c, x, y);
  if (image->read) image->read(image->driverImage, x, y);
}

void grPutServerImageRect(GrServerImage *image, int x, int y, int xmin, int xmax, int ymin,
                          int ymax) {
  GrCanvas *c = grCurrent();
  if (!image || image->width <= 0 || image->height <= 0) return;
  // Zero as an upper bound means the last column or row: with width 100, xmax 0 becomes 99. Four
  // zeros therefore select the whole picture.
  if (xmax == 0) xmax = image->width - 1;
  if (ymax == 0) ymax = image->height - 1;
  if (!grCheckBox(xmin, xmax, ymin, ymax)) return;
  auto clamp = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
  // With width 100, a range of -5 to 120 becomes 0 to 99; x and y do not shift.
  xmin = clamp(xmin, image->width - 1);
  xmax = clamp(xmax, image->width - 1);
  ymin = clamp(ymin, image->height - 1);
  ymax = clamp(ymax, image->height - 1);
  grToDevice(c, x, y);
  grSetWorldMode(0);
  if (image->draw) image->draw(image->driverImage, x, y, xmin, xmax, ymin, ymax);
}

void grPutServerImage(GrServerImage *image, int x, int y) {
  grPutServerImageRect(image, x, y, 0, 0, 0, 0);
}

void grDestroyServerImage(GrServerImage *image) {
  if (!image) return;
  // The driver's picture goes first, because its only pointer here lives in the record.
  if (image->destroy) image->destroy(image->driverImage);
  free(image);
}
