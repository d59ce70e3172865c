// The dial: a knob turned with the mouse, held arrow keys or the wheel, to enter an angle or an
// unbounded relative amount. Vertical and horizontal dials are shaded cylinders seen from the
// side whose marks roll as they turn, and start again from zero at every press; a circular
// dial is a raised disc with a pointer that keeps its angle. It reports the angle, in radians
// or (with "UNIT" "DEGREES") in degrees, to "BUTTON_PRESS_CB", "MOUSEMOVE_CB" and
// "BUTTON_RELEASE_CB" (element, angle as a double). Class "dial".
#pragma once

#include "KelCtlImage.h"

struct KelElement;
struct KelDialData;

typedef void (*KelDialDraw)(KelDialData* d);

// The dial's record, kept under its element's "DIAL_DATA".
struct KelDialData
{
  KelCtlImage picture;          // size, server image, image and window canvases
  int ramp[11];                 // shading from the foreground (0) towards white or grey (10)
  KelDialDraw draw;             // by "TYPE"
  double value;                 // the angle in radians
  int lastX, lastY;             // the last mouse point, y upwards
  int keyHeld;
  int kind;                     // 1 vertical, 2 horizontal, 3 circular, 0 until "TYPE" is set
  int focused;
  int active;
  int marks;                    // from the length and "DENSITY", at every resize
  double unit;                  // 1 for radians, 57.296 for degrees
  double radius;
  double density;               // marks per pixel of length
  int background, light, mid, shadow;
  unsigned char fgRed, fgGreen, fgBlue;
};

// Registers the class "dial" (once); returns 0.
int KelDialOpen(void);
// A dial: "VERTICAL", "CIRCULAR", or any other text for a horizontal one.
KelElement* KelDial(const char* kind);
// The record, or null for an element that is no dial.
KelDialData* kelDialData(KelElement* e);
