// The native driver base: its per-canvas record, activation, driver attributes, clip regions
// and the driver-replacement table.

#include "GrWinCanvas.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps the state a native canvas draws with and the one pointer to the canvas now active.
// grWinCreateCanvas makes the record, links it to its GrCanvas and registers the attribute
// handlers; grWinInitTable then fills the function table, whose kill slot leads to
// grWinKillCanvas. The attribute handlers take no canvas argument, so they work on the active
// record and do nothing while there is none: grWinActivate or grWinSetActiveCanvas must come
// first. The replacement switch and driver table belong to no canvas and are shared by the whole
// process.
GrWinCanvas *active = nullptr;

int replacementSwitch = 0;
GrDriver *replacements[8] = {};

// ---- Driver attributes ---------------------------------------------------------------------

void setUserLineStyle(const void *data) {
  GrWinCanvas *w = active;
  if (!w) return;
  if (!data) {
    w->dashCount = 0;
  } else {
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    // The first byte is the count and the lengths follow, so {2, 4, 1} sets dashes of 4 and 1. A
    // count above the array's size is cut to it and the lengths beyond are ignored.
    int n = bytes[0];
    if (n > GR_WIN_MAX_DASHES) n = GR_WIN_MAX_DASHES;
    for (int i = 0; i < n; i++) w->dashes[i] = bytes[1 + i];
    w->dashCount = n;
  }
  // The pen is made afresh by each primitive from the dash list; nothing else to rebuild.
}

void *getUserLineStyle() {
  // Static, so the pointer stays valid after the return, but the next call overwrites the bytes,
  // whichever canvas is active then. The layout is the one setUserLineStyle reads.
  static unsigned char bytes[1 + GR_WIN_MAX_DASHES];
  GrWinCanvas *w = active;
  if (!w) return nullptr;
  bytes[0] = static_cast<unsigned char>(w->dashCount);
  for (int i = 0; i < w->dashCount; i++) bytes[1 + i] = static_cast<unsigned char>(w->dashes[i]);
  return bytes;
}

// "HDC" answers the image surface the canvas draws into; whoever asks for it draws into it, so
// a toolkit canvas is repainted afterwards.
void *getDc() {
  GrWinCanvas *w = active;
  if (!w) return nullptr;
  grWinTouched(w);
  return w->dc;
}

void setSwitch(char *sw, const void *data) {
  const char *s = static_cast<const char *>(data);
  if (!s) return;
  sw[0] = s[0] ? s[0] : '0';
  sw[1] = '\0';
}

void setSimPenFillPoly(const void *data) { if (active) setSwitch(active->simPenFillPoly, data); }
void *getSimPenFillPoly() { return active ? active->simPenFillPoly : nullptr; }
void setSimPattern8x8(const void *data) { if (active) setSwitch(active->simPattern8x8, data); }
void *getSimPattern8x8() { return active ? active->simPattern8x8 : nullptr; }
void setSimXorText(const void *data) { if (active) setSwitch(active->simXorText, data); }
void *getSimXorText() { return active ? active->simXorText : nullptr; }

void setImagePoints(const void *data) {
  GrWinCanvas *w = active;
  if (!w) return;
  if (!data) {
    w->hasImagePoints = 0;
    return;
  }
  memcpy(w->imagePoints, data, sizeof w->imagePoints);
  w->hasImagePoints = 1;
}

// {int32 width, height, width x height bytes, bottom row first}: non-zero bytes are copied.
void setImageMask(const void *data) {
  GrWinCanvas *w = active;
  if (!w) return;
  // The old mask goes before the new data is looked at, so null, a refused size or a failed
  // allocation leaves the canvas with no mask rather than a stale one.
  free(w->imageMask);
  w->imageMask = nullptr;
  w->maskWidth = w->maskHeight = 0;
  if (!data) return;
  int32_t size[2];
  memcpy(size, data, sizeof size);
  // The product is taken in 64 bits because two valid sides can overflow an int: 65536 x 65536 is
  // 2^32. Masks of more than 2^30 pixels are refused.
  if (size[0] <= 0 || size[1] <= 0 || static_cast<int64_t>(size[0]) * size[1] > (INT64_C(1) << 30)) return;
  const size_t n = static_cast<size_t>(size[0]) * static_cast<size_t>(size[1]);
  unsigned char *mask = static_cast<unsigned char *>(malloc(n));
  if (!mask) return;
  const unsigned char *rows = static_cast<const unsigned char *>(data) + sizeof size;
  // The bitmap is stored top row first, as the surfaces are.
  for (int i = 0; i < size[1]; i++) {
    // With a height of 3, stored row 0 comes from source row 2 and stored row 2 from source row 0.
    const unsigned char *src = rows + static_cast<size_t>(size[1] - 1 - i) * size[0];
    unsigned char *dst = mask + static_cast<size_t>(i) * size[0];
    for (int j = 0; j < size[0]; j++) dst[j] = src[j] ? 1 : 0;
  }
  w->imageMask = mask;
  w->maskWidth = size[0];
  w->maskHeight = size[1];
}

GrDriverAttribute attributes[] = {
    {"USERLINESTYLE", setUserLineStyle, getUserLineStyle},
    {"HDC", nullptr, getDc},
    {"SIMPENFILLPOLY", setSimPenFillPoly, getSimPenFillPoly},
    {"SIMPATTERN8X8", setSimPattern8x8, getSimPattern8x8},
    {"SIMXORTEXT", setSimXorText, getSimXorText},
    {"IMAGEPOINTS", setImagePoints, nullptr},
    {"IMAGEMASK", setImageMask, nullptr},
};

}  // namespace

// ---- Record ------------------------------------------------------------------------------------

GrWinCanvas *grWinCreateCanvas(GrCanvas *canvas, GtkWidget *window, cairo_surface_t *dc, int kind) {
  // Zeroed memory supplies the defaults for what is not set below: no tiles, font, mask or dashes,
  // copy mode and no clipping.
  GrWinCanvas *w = static_cast<GrWinCanvas *>(calloc(1, sizeof(GrWinCanvas)));
  if (!w) return nullptr;
  w->canvas = canvas;
  w->window = window;
  // GLib keeps the address of this field and writes null there when the widget goes, so the record
  // must neither move nor be freed before grWinKillCanvas removes the weak pointer.
  if (window) g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer *>(&w->window));
  w->dc = dc ? cairo_surface_reference(dc) : nullptr;
  w->pen.style = GR_WIN_PEN_SOLID;
  w->pen.width = 1;
  w->brush.style = GR_WIN_BRUSH_SOLID;
  w->brush.hatch = 3;
  w->clipPolygon = static_cast<int *>(calloc(8, sizeof(int)));
  // Eight ints hold four x, y pairs; the count is 0 when the allocation fails, so it does not
  // promise points that are not there.
  w->clipPolygonCount = w->clipPolygon ? 4 : 0;
  w->kind = kind;
  w->backMode = 1;
  w->textAlign = GR_WIN_TA_LEFT | GR_WIN_TA_BASELINE;
  strcpy(w->simPenFillPoly, "1");
  strcpy(w->simPattern8x8, "1");
  strcpy(w->simXorText, "1");
  canvas->driverCanvas = w;
  canvas->invertY = 1;
  for (GrDriverAttribute &a : attributes) grRegisterDriverAttribute(canvas, &a);
  return w;
}

void grWinKillCanvas(GrWinCanvas *w) {
  if (!w) return;
  if (w == active) active = nullptr;
  free(w->clipPolygon);
  w->clipPolygon = nullptr;
  w->clipPolygonCount = 0;
  free(w->dibBuffer);
  w->dibBuffer = nullptr;
  w->dibSize = 0;
  w->clipRegion = 0;
  if (w->patternTile) cairo_surface_destroy(w->patternTile);
  if (w->stippleTile) cairo_surface_destroy(w->stippleTile);
  w->patternTile = w->stippleTile = nullptr;
  free(w->imageMask);
  w->imageMask = nullptr;
  grWinReleaseText(w);
  if (w->dc) cairo_surface_destroy(w->dc);
  w->dc = nullptr;
  if (w->window) g_object_remove_weak_pointer(G_OBJECT(w->window), reinterpret_cast<gpointer *>(&w->window));
  w->window = nullptr;
}

GrWinCanvas *grWinGetActiveCanvas() { return active; }
void grWinSetActiveCanvas(GrWinCanvas *w) { active = w; }

int grWinActivate(void *driverCanvas) {
  active = static_cast<GrWinCanvas *>(driverCanvas);
  return 0;
}

void grWinDeactivate() { active = nullptr; }

int grWinGetPlatform() { return 2; }

unsigned grWinColor(int colour) { return static_cast<unsigned>(colour) & 0xFFFFFFu; }

void grWinSetSurface(GrWinCanvas *w, cairo_surface_t *dc) {
  if (w->dc == dc) return;
  // The new surface is referenced before the old one is released, so the record holds exactly one
  // reference throughout, its own.
  if (dc) cairo_surface_reference(dc);
  if (w->dc) cairo_surface_destroy(w->dc);
  w->dc = dc;
}

void grWinTouched(GrWinCanvas *w) {
  if (w && w->window) grKelBackingTouched(w->window);
}

void grWinApplyClip(GrWinCanvas *w, cairo_t *cr) {
  const int width = w->dc ? cairo_image_surface_get_width(w->dc) : 0;
  const int height = w->dc ? cairo_image_surface_get_height(w->dc) : 0;
  if (w->clipRegion == 1) {
    // Limits beyond the surface clip nothing more than the surface's edge does.
    auto within = [](int v, int hi) { return static_cast<double>(v < -1 ? -1 : (v > hi + 1 ? hi + 1 : v)); };
    const double x0 = within(w->clipRect[0], width), y0 = within(w->clipRect[1], height);
    const double x1 = within(w->clipRect[2], width), y1 = within(w->clipRect[3], height);
    // Crossed limits give a rectangle of no size, which clips all drawing away. On a surface 100
    // wide, a right limit of 5000 has become 101 by now.
    cairo_rectangle(cr, x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0));
    cairo_clip(cr);
  } else if (w->clipRegion == 2) {
    grWinPolygonPath(cr, w->clipPolygon, w->clipPolygonCount, width, height);
    // cairo_clip uses the fill rule in force, so even-odd is set before it, and winding, Cairo's
    // default, is put back for the fills the primitive makes next.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  }
}

// ---- Table ---------------------------------------------------------------------------------

void grWinInitTable(GrCanvas *canvas) {
  GrWinCanvas *w = static_cast<GrWinCanvas *>(canvas->driverCanvas);
  GrFunctionTable &t = canvas->table;
  grWinInstallPrimitives(t);
  grWinInstallText(t);
  grWinInstallImages(t, w ? w->kind : 1);
  t.kill = [](void *driverCanvas) { grWinKillCanvas(static_cast<GrWinCanvas *>(driverCanvas)); };
  t.activate = grWinActivate;
  t.deactivate = grWinDeactivate;
}

// ---- Driver replacement --------------------------------------------------------------------

int grUseDriverReplacement(int flag) {
  const int previous = replacementSwitch;
  // -1 only asks for the current value; any other flag is stored as given.
  if (flag != -1) replacementSwitch = flag;
  return previous;
}

void grSetReplacementDrivers(GrDriver *const drivers[8]) {
  if (!drivers) return;
  for (int i = 0; i < 8; i++) {
    // A null entry keeps the driver set earlier, so a caller can replace some of the eight and
    // leave the rest.
    if (drivers[i]) replacements[i] = drivers[i];
  }
}

GrDriver *grGetReplacementDriver(int index) {
  if (index < 0 || index > 7) return nullptr;
  return replacements[index];
}
