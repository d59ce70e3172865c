#pragma once
// Everything the metafile player keeps while it plays one file: the play area and buffers, the
// metafile and picture descriptor items, the mapping from virtual device coordinates (VDC) to
// canvas pixels and the primitive attributes. One player per process: cgmPlay installs every
// default before it reads the first element, and the readers, decoders and actions share it.
// Colours are three components: in indexed mode the first is the colour index.

#include <cstdint>
#include <cstdio>

#include "CgmList.h"
#include "CgmPoint.h"
#include "CgmTraceParameters.h"

struct CgmPlayerState {
  // The play area in canvas pixels, and the copy the begin-metafile callback may change.
  int xmin, xmax, ymin, ymax;
  int areaXmin, areaXmax, areaYmin, areaYmax;

  CgmPoint *points;  // point buffer, grown by the readers
  int pointCapacity;
  unsigned char *element;  // bytes of one binary element
  int elementCapacity;
  int elementLength, elementPosition;

  FILE *file;
  int64_t fileSize;
  int encoding;          // 1 binary, 2 clear text
  int (*readElement)();  // 0 go on, anything else stops play
  int failedElements;    // elements whose parameters did not read, since play began
  int cutElement;        // the file ended inside an element
  int metafileEnded;     // END METAFILE was read: the file is whole
  int firstPicture;

  // Metafile and picture descriptors. Binary precisions are codes 0..3 (8, 16, 24, 32 bits;
  // reals: 32-bit float, 64-bit float, 16+16 fixed, 32+32 fixed).
  int vdcType;  // 0 integer, 1 real
  int integerPrecision, realPrecision, indexPrecision, colourPrecision, colourIndexPrecision;
  int vdcIntegerPrecision, vdcRealPrecision;
  int maximumColourIndex;
  long colourExtentMinimum[3], colourExtentMaximum[3];
  int colourMode;   // 0 indexed, 1 direct
  int scalingMode;  // 0 abstract, 1 metric
  double metricFactor;  // millimetres per VDC unit
  int16_t metricMapping;  // set only by the scaling-mode callback: map in millimetres
  int lineWidthMode, markerSizeMode, edgeWidthMode;  // 0 absolute, 1 scaled
  double vdcX1, vdcY1, vdcX2, vdcY2;
  long background[3];
  int transparency;
  double clipX1, clipY1, clipX2, clipY2;
  int clipIndicator;

  // Mapping: the VDC EXTENT widened to the play area's aspect, pixels per VDC unit, the
  // canvas's pixels per millimetre and the VDC rectangle seen on the canvas.
  double windowX1, windowX2, windowY1, windowY2;
  double xScale, yScale;
  double xPixelsPerMM, yPixelsPerMM;
  double visibleXmin, visibleXmax, visibleYmin, visibleYmax;

  // Primitive attributes.
  int lineType;
  double lineWidth;
  long lineColour[3];
  int markerType;
  double markerSize;
  long markerColour[3];
  int textFontIndex, textTypeface, textStyle;
  long textColour[3];
  double characterHeight;
  int interiorStyle;  // 0 hollow, 1 solid, 2 pattern, 3 hatch, 4 empty
  long fillColour[3];
  int hatchIndex, patternIndex;
  int edgeType;
  double edgeWidth;
  long edgeColour[3];
  int edgeVisibility;

  // Font names (strings from malloc) and the pattern table (CgmPattern from new); both are
  // freed with their items at the end of play.
  CgmList *fonts, *patterns;

  // maximumColourIndex + 1 entries of r, g, b in the units of COLOUR VALUE EXTENT.
  long (*colourTable)[3];
  int colourTableSize;

  // The trace plot's parameters (GDP -4), all 0 until the play's first one.
  CgmTraceParameters trace;
};
