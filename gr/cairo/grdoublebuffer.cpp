// The double-buffer driver: draws into an image of its target canvas's size and copies it onto
// the target when flushed. The image is made again, at the new size and with the canvas's
// attributes handed over again, whenever the double buffer is activated after its target
// changed size.

#include <cstdlib>

#include "../grcore.h"
#include "GrWinCanvas.h"
#include "GrWinImage.h"

namespace {

// Makes the driver canvas over a new image of the target's size; false when it cannot be had.
bool build(GrCanvas *c, GrCanvas *target) {
  GrWinCanvas *before = grWinGetActiveCanvas();
  target->table.activate(target->driverCanvas);
  GrServerImage *image = grCreateServerImage(target->width, target->height);
  grWinSetActiveCanvas(before);
  if (!image) return false;
  // A target whose images are not native ones gives none to draw into.
  GrWinCanvas *w = grWinImageCanvas(c, image);
  if (!w) {
    grDestroyServerImage(image);
    c->driverCanvas = nullptr;
    return false;
  }
  w->offscreen = image;
  w->windowCanvas = target;
  return true;
}

void kill(void *driverCanvas) {
  GrWinCanvas *w = static_cast<GrWinCanvas *>(driverCanvas);
  if (!w) return;
  grDestroyServerImage(w->offscreen);
  w->offscreen = nullptr;
  grWinKillCanvas(w);
  free(w);
}

int reactivate() {
  GrWinCanvas *w = grWinGetActiveCanvas();
  if (!w || !w->windowCanvas) return 0;
  GrCanvas *target = w->windowCanvas;
  GrCanvas *c = w->canvas;
  target->table.activate(target->driverCanvas);
  grWinSetActiveCanvas(w);
  if (target->width == w->offscreen->width && target->height == w->offscreen->height) return 0;
  kill(w);
  c->driverCanvas = nullptr;
  if (!build(c, target)) return -1;  // no image of the new size: the canvas is unusable
  grWinSetActiveCanvas(static_cast<GrWinCanvas *>(c->driverCanvas));
  grPassAttributes(c);
  return 0;
}

int activate(void *driverCanvas) {
  grWinSetActiveCanvas(static_cast<GrWinCanvas *>(driverCanvas));
  return reactivate();
}

// Copies the image onto the target, its bottom-left corner at the target's bottom left.
int flush() {
  GrWinCanvas *w = grWinGetActiveCanvas();
  if (!w || !w->windowCanvas || !w->offscreen) return 0;
  GrCanvas *target = w->windowCanvas;
  target->table.activate(target->driverCanvas);
  const int x = target->hasOrigin ? target->originX : 0;
  const int oy = target->hasOrigin ? target->originY : 0;
  const int y = target->height - oy - 1;
  if (target->worldMode) {
    target->worldMode = 0;
    if (target->table.worldModeNotice) target->table.worldModeNotice(0);
  }
  GrServerImage *image = w->offscreen;
  const int result = image->draw(image->driverImage, x, y, 0, image->width - 1, 0, image->height - 1);
  grWinSetActiveCanvas(w);
  return result;
}

void create(GrCanvas *c, const void *data) {
  GrCanvas *target = static_cast<GrCanvas *>(const_cast<void *>(data));
  if (!target) return;
  GrCanvas *previous = grGetActiveCanvas();
  if (grActivateCanvas(target) == 0) build(c, target);
  grActivateCanvas(previous);
}

void fillTable(GrCanvas *c) {
  grWinInitTable(c);
  c->table.flush = flush;
  c->table.kill = kill;
  c->table.activate = activate;
  c->table.reactivate = reactivate;
}

GrDriver driver = {0xFFF7FEB3u, create, fillTable, nullptr, nullptr};

}  // namespace

GrDriver *grDriverDoubleBuffer() {
  if (grUseDriverReplacement(-1) && grGetReplacementDriver(2)) return grGetReplacementDriver(2);
  return &driver;
}
