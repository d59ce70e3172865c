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

struct GrVectorTextState {
  int unused;
};

// ---- Stroke text -------------------------------------------------------------------------------

GrVectorTextState *grCreateVectorTextState() {
  return static_cast<GrVectorTextState *>(calloc(1, sizeof(GrVectorTextState)));
}
void grDestroyVectorTextState(GrVectorTextState *state) { free(state); }
void grActivateVectorText(GrCanvas *) {}

