#pragma once
// Internals shared by the element actions' files (not for the decoders).

#include "cgmplayer.h"

// The box lies wholly outside the VDC rectangle seen on the canvas.
bool cgmCulled(double xmin, double xmax, double ymin, double ymax);
// Line attributes (type, width, colour), marker attributes, and edge attributes (colour and
// width, with the type when asked).
void cgmLineAttributes();
void cgmMarkerAttributes();
void cgmEdgeAttributes(bool withType);
// A VDC point as a polygon vertex.
void cgmVertex(double x, double y);
// The colour of a colour attribute.
inline int cgmColourOf(const long *c) { return cgmColour(c[0], c[1], c[2]); }
