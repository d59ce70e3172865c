// Stand-ins for parts of the library that are not built yet, so that the canvas core links and
// runs. Each entry below is replaced (and removed from here) by the part that owns it:
//
//  - the software rasteriser (state, marks, lines, rectangles, boxes, polygons), its arcs and
//    sectors, its TrueType text and font estimates, and its clipping routines: see grsim.h.
//    Until then the library's default mark (slot 3), rectangle outline (slot 6) and font
//    estimates (slots 11, 12) draw and measure nothing, and the simulate flags route operations
//    to functions that do nothing; the clip tests accept every point, line, box and text.
//  - the stroke-text layer: see grvectortext.h.
//  - the RGB image driver: grDriverImageRGB gives no driver yet.

#include <cstdlib>

#include "gr.h"
#include "grsim.h"
#include "grvectortext.h"

struct GrSimulationState {
  GrCanvas *canvas;
};

struct GrVectorTextState {
  int unused;
};

namespace {
void zero(int *p) {
  if (p) *p = 0;
}
}  // namespace

// ---- Software rasteriser -----------------------------------------------------------------------

GrSimulationState *grSimCreateState(GrCanvas *canvas) {
  GrSimulationState *s = static_cast<GrSimulationState *>(calloc(1, sizeof(GrSimulationState)));
  if (s) s->canvas = canvas;
  return s;
}
void grSimDestroyState(GrSimulationState *state) { free(state); }
void grSimSetActiveCanvas(GrCanvas *) {}
void grSimEnsureGlyphCache(GrSimulationState *) {}
void grSimTakeLineFunction() {}

void grSimMark(int, int) {}
void grSimLine(int, int, int, int) {}
void grSimPolygon(int, int *, int) {}
void grSimRect(int, int, int, int) {}
void grSimBox(int, int, int, int) {}
void grSimArc(int, int, int, int, double, double) {}
void grSimSector(int, int, int, int, double, double) {}
void grSimText(int, int, const char *) {}
void grSimFontDim(int *maxWidth, int *height, int *ascent, int *descent) {
  zero(maxWidth);
  zero(height);
  zero(ascent);
  zero(descent);
}
void grSimTextSize(const char *, int *width, int *height) {
  zero(width);
  zero(height);
}
void grSimFont(int *, int *, int *) {}
void grSimNativeFont(const char *) {}
void grSimEstimateFontDim(int *maxWidth, int *height, int *ascent, int *descent) {
  grSimFontDim(maxWidth, height, ascent, descent);
}
void grSimEstimateTextSize(const char *s, int *width, int *height) {
  grSimTextSize(s, width, height);
}

int grClipPointRect(int, int) { return 1; }
int grClipPointPolygon(int, int) { return 1; }
int grClipLineRect(int *, int *, int *, int *) { return 1; }
int grClipBoxRect(int *, int *, int *, int *) { return 1; }
void grClipLinePolygon(int, int, int, int) {}
int grClipText(int, int, const char *) { return 1; }

// ---- Stroke text -------------------------------------------------------------------------------

GrVectorTextState *grCreateVectorTextState() {
  return static_cast<GrVectorTextState *>(calloc(1, sizeof(GrVectorTextState)));
}
void grDestroyVectorTextState(GrVectorTextState *state) { free(state); }
void grActivateVectorText(GrCanvas *) {}

// ---- RGB image driver --------------------------------------------------------------------------

GrDriver *grDriverImageRGB() { return nullptr; }
