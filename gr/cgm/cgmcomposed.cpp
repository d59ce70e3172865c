// Parameter writers made of an encoding's simpler ones, so that every encoding composes them
// the same way (separators print nothing in binary).

#include "CgmEncoder.h"
#include "CgmWriter.h"
#include "cgmcore.h"

void cgmComposedDirectColour(CgmWriter *w, double red, double green, double blue) {
  const CgmEncoder &e = *w->encoder;
  e.colourComponent(w, red);
  e.colourComponent(w, green);
  e.colourComponent(w, blue);
}

void cgmComposedColourValue(CgmWriter *w, const CgmColour &c) {
  if (w->colourSelectionMode == 1) {
    w->encoder->directColour(w, c.red, c.green, c.blue);
  } else {
    w->encoder->colourIndex(w, c.index);
  }
}

void cgmComposedPointValue(CgmWriter *w, double x, double y) {
  const CgmEncoder &e = *w->encoder;
  e.separator(w, "(");
  e.vdcValue(w, x);
  e.separator(w, ",");
  e.vdcValue(w, y);
  e.separator(w, ")");
}
