// The server-image driver: draws into a server image made by a native canvas.

#include <cstdlib>

#include "GrWinCanvas.h"
#include "GrWinImage.h"

namespace {

void killServerImage(void *driverCanvas) {
  GrWinCanvas *w = static_cast<GrWinCanvas *>(driverCanvas);
  if (!w) return;
  grWinKillCanvas(w);  // the image stays with its owner
  free(w);
}

void createServerImage(GrCanvas *c, const void *data) {
  grWinImageCanvas(c, static_cast<const GrServerImage *>(data));
}

void fillTableServerImage(GrCanvas *c) {
  grWinInitTable(c);
  c->table.kill = killServerImage;
}

GrDriver driverServerImage = {0xFFF7FEB2u, createServerImage, fillTableServerImage, nullptr, nullptr};

}  // namespace

GrDriver *grDriverServerImage() {
  if (grUseDriverReplacement(-1) && grGetReplacementDriver(1)) return grGetReplacementDriver(1);
  return &driverServerImage;
}
