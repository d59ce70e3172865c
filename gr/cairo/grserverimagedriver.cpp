// The server-image driver: draws into a server image made by a native canvas.

#include <cstdlib>

#include "GrWinCanvas.h"
#include "GrWinImage.h"

namespace {

void kill(void *driverCanvas) {
  GrWinCanvas *w = static_cast<GrWinCanvas *>(driverCanvas);
  if (!w) return;
  grWinKillCanvas(w);  // the image stays with its owner
  free(w);
}

void create(GrCanvas *c, const void *data) {
  const GrServerImage *image = static_cast<const GrServerImage *>(data);
  // Only an image of the native canvases has pixels this driver can draw into.
  if (!image || !image->driverImage || image->draw != grWinDrawServerImage) return;
  const GrWinImage *pixels = static_cast<const GrWinImage *>(image->driverImage);
  if (!grWinCreateCanvas(c, nullptr, pixels->dc, 1)) return;
  c->width = pixels->width;
  c->height = pixels->height;
  c->widthMM = pixels->widthMM;
  c->heightMM = pixels->heightMM;
  c->xResolution = pixels->xResolution;
  c->yResolution = pixels->yResolution;
  c->bitsPerPixel = pixels->bitsPerPixel;
}

void fillTable(GrCanvas *c) {
  grWinInitTable(c);
  c->table.kill = kill;
}

GrDriver driver = {0xFFF7FEB2u, create, fillTable, nullptr, nullptr};

}  // namespace

GrDriver *grDriverServerImage() {
  if (grUseDriverReplacement(-1) && grGetReplacementDriver(1)) return grGetReplacementDriver(1);
  return &driver;
}
