// Drawing helpers of the view library on the current OpenGL state.
#ifndef SCN_GL_H
#define SCN_GL_H

#include "ScnMatrix4.h"

// Overlays that invert what is under them (drawn twice, they restore it): white, blended with
// one minus the destination colour, without depth writes or lighting, into the buffer of the
// drawing in progress. Handlers draw them in their drawAfter.
void scnOverlayBegin();
// Restores the state and flushes.
void scnOverlayEnd();
// Projection and model-view pushed and set so that (0, 0) to (1, 1) covers the viewport;
// scnUnitSquareEnd pops both. The matrix mode is left at the model-view.
void scnUnitSquareBegin();
void scnUnitSquareEnd();
// The depth value at a window point (pixels, rounded to the nearest one, halves up).
float scnReadDepth(float x, float y);
// Window coordinates of a point, and the point of window coordinates, with the current
// model-view, projection and viewport; unproject answers false when the matrices cannot be
// inverted.
// The current model-view (16), projection (16) and viewport (4), as gluProject takes them.
void scnCurrentMatrices(double* mv, double* pr, int* vp);
void scnProject(float x, float y, float z, float* wx, float* wy, float* wz);
bool scnUnproject(float wx, float wy, float wz, float* x, float* y, float* z);
ScnMatrix4 scnCurrentModelview();
ScnMatrix4 scnCurrentProjection();

#endif
