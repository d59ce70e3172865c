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
  grWinImageCanvas(c, static_cast<const GrServerImage *>(data));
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
