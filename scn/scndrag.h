// Pointer-drag arithmetic shared by the interaction handlers. Deltas and positions are
// normalised canvas coordinates (0 to 1 on each axis, y up).
#ifndef SCN_DRAG_H
#define SCN_DRAG_H

#include "ScnVec3.h"

// Keeps one component of a drag while a modifier is held. The lock is 0, 'x' or 'y': 'x' zeroes
// dy and 'y' zeroes dx; with no lock the larger component is kept and fixes the lock, and equal
// components are both zeroed without fixing it.
void scnConstrainDrag(char* lock, float* dx, float* dy);

// The scale factor of a drag: v is dx when |dx| > |dy|, else dy; v + 1 when v > 0, else
// 1 / (1 - v). A drag of v across the canvas and the same drag back cancel out.
float scnDragScale(float dx, float dy);

// The roll of a pointer moved from (lx, ly) to (x, y) about the middle of the canvas: the axis
// u x w of the two unit directions from the middle, and the angle in degrees swept between
// them (at most 90). The sine is clamped to 1, since rounding can carry it just past.
float scnDragRoll(float lx, float ly, float x, float y, ScnVec3* axis);

#endif
