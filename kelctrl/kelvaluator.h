// The valuator: the toolkit's slider, a groove with a handle dragged with the mouse, moved with
// the arrow, page, Home and End keys or turned with the wheel, to choose a real value between
// "MIN" and "MAX". It reports "BUTTON_PRESS_CB" when a change begins, "MOUSEMOVE_CB" while it
// goes on and "BUTTON_RELEASE_CB" when it ends (element, value as a double). Class "val".
#pragma once

#include "KelCtlImage.h"

struct KelElement;
struct KelValuatorData;

typedef void (*KelValuatorDraw)(KelValuatorData* d);
typedef double (*KelValuatorPosition)(KelValuatorData* d, int x, int y);

// The valuator's record, kept under its element's "VALUATOR_DATA".
struct KelValuatorData
{
  KelCtlImage picture;            // size, server image, image and window canvases
  int background, light, mid, shadow;
  int dragging;                   // between a press (mouse button 1 or a first key) and its release
  int focused;
  int ticks;                      // "SHOWTICKS"; fewer than 3 shows none
  int active;
  double value;
  double step, pageStep;          // fractions of the range
  double minimum, maximum;
  KelValuatorDraw draw;           // by "TYPE": vertical or horizontal
  KelValuatorPosition position;
};

// Registers the class "val" (once): 0 when it existed, else 0 too.
int KelValOpen(void);
// A valuator: "VERTICAL", or any other text for a horizontal one.
KelElement* KelVal(const char* orientation);
// The record, or null for an element that is no valuator.
KelValuatorData* kelValuatorData(KelElement* e);
