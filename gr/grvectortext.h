#pragma once
// The stroke-text layer's hooks into the canvas core: each canvas owns a stroke-text state that
// the core creates, activates and destroys.

struct GrCanvas;
struct GrVectorTextState;

GrVectorTextState *grCreateVectorTextState();
void grDestroyVectorTextState(GrVectorTextState *state);
void grActivateVectorText(GrCanvas *canvas);  // null: no canvas active
