// The toolkit-canvas driver: draws on a canvas element of the toolkit, into the backing image
// that the element's drawing area paints. The element's "WID" is that drawing area; sizes come
// from the element's client area, resolution and depth from the screen.

#include <cstdlib>

#include "GrKelBacking.h"
#include "GrWinCanvas.h"
#include "gtk/kelgtk.h"
#include "kel.h"

namespace {

// The client size: what the toolkit's driver knows of the canvas's client area (known even
// before the area is allocated, and while its dialog is being mapped, when the canvas runs its
// "MAP_CB"), else the area's allocation.
void clientSize(KelElement *e, GtkWidget *area, int *width, int *height) {
  int w = 0, h = 0;
  if (kelgtkCanvasClientSize(e, &w, &h)) {
    *width = w;
    *height = h;
    return;
  }
  *width = gtk_widget_get_allocated_width(area);
  *height = gtk_widget_get_allocated_height(area);
}

// What a backing image starts with: the canvas's colour, white for a transparent canvas.
unsigned backgroundOf(KelElement *e) {
  unsigned r = 255, g = 255, b = 255;
  if (!KelGetRGB(e, "BGCOLOR", &r, &g, &b)) r = g = b = 255;
  return ((r & 255) << 16) | ((g & 255) << 8) | (b & 255);
}

// Pixels per millimetre of the screen (its logical resolution, 96 dots per inch unless the
// desktop sets another).
double screenResolution() {
  GdkScreen *screen = gdk_screen_get_default();
  double dpi = screen ? gdk_screen_get_resolution(screen) : -1.0;
  if (dpi <= 0) dpi = 96.0;
  return dpi / 25.4;
}

int screenDepth() {
  GdkScreen *screen = gdk_screen_get_default();
  GdkVisual *visual = screen ? gdk_screen_get_system_visual(screen) : nullptr;
  return visual ? gdk_visual_get_depth(visual) : 24;
}

void storeSize(GrCanvas *c, int width, int height) {
  c->width = width;
  c->height = height;
  c->widthMM = width / c->xResolution;
  c->heightMM = height / c->yResolution;
  c->bitsPerPixel = screenDepth();
}

// The canvas being made: the library activates a new canvas only to hand it its attributes, and
// deactivates it before it returns it; the backing image's starting colour waits for an
// activation that may draw.
GrWinCanvas *creating = nullptr;

// Slot 66: the client area again; a new size gives the backing image that size.
int reactivateKelCanvas() {
  GrWinCanvas *w = grWinGetActiveCanvas();
  if (!w || !w->window) return 0;  // the widget is gone: the canvas keeps drawing unseen
  int width, height;
  clientSize(w->element, w->window, &width, &height);
  GrKelBacking *b = GrKelBacking::ensure(w->window, width, height, backgroundOf(w->element));
  if (!b) return 0;
  grWinSetSurface(w, w == creating ? b->heldSurface() : b->surface());
  storeSize(w->canvas, b->width(), b->height());
  return 0;
}

int activateKelCanvas(void *driverCanvas) {
  grWinSetActiveCanvas(static_cast<GrWinCanvas *>(driverCanvas));
  reactivateKelCanvas();
  return 0;
}

void deactivate() {
  if (grWinGetActiveCanvas() == creating) creating = nullptr;
  grWinDeactivate();
}

void killKelCanvas(void *driverCanvas) {
  GrWinCanvas *w = static_cast<GrWinCanvas *>(driverCanvas);
  if (!w) return;
  if (w == creating) creating = nullptr;
  // The element no longer names a canvas that is gone.
  if (w->window && KelGetAttribute(w->element, "_GR_CANVAS") == reinterpret_cast<char *>(w->canvas)) {
    KelSetAttribute(w->element, "_GR_CANVAS", nullptr);
  }
  grWinKillCanvas(w);
  free(w);
}

void createKelCanvas(GrCanvas *c, const void *data) {
  KelElement *e = static_cast<KelElement *>(const_cast<void *>(data));
  if (!e) return;
  GtkWidget *area = reinterpret_cast<GtkWidget *>(KelGetAttribute(e, "WID"));
  if (!area || !GTK_IS_WIDGET(area)) return;
  int width, height;
  clientSize(e, area, &width, &height);
  GrKelBacking *b = GrKelBacking::ensure(area, width, height, backgroundOf(e));
  if (!b) return;
  GrWinCanvas *w = grWinCreateCanvas(c, area, b->heldSurface(), 0);
  if (!w) return;
  w->element = e;
  creating = w;
  c->xResolution = c->yResolution = screenResolution();
  storeSize(c, b->width(), b->height());
  KelSetAttribute(e, "_GR_CANVAS", reinterpret_cast<const char *>(c));
}

void fillTableKelCanvas(GrCanvas *c) {
  grWinInitTable(c);
  c->table.kill = killKelCanvas;
  c->table.activate = activateKelCanvas;
  c->table.deactivate = deactivate;
  c->table.reactivate = reactivateKelCanvas;
}

GrDriver driverKelCanvas = {0xFFF7FEB2u, createKelCanvas, fillTableKelCanvas, nullptr, nullptr};

}  // namespace

GrDriver *grDriverKelCanvas() {
  if (grUseDriverReplacement(-1) && grGetReplacementDriver(7)) return grGetReplacementDriver(7);
  return &driverKelCanvas;
}
