#pragma once
// The metafile driver's record of one canvas: the open metafile and what it still has to write
// when a picture ends (the picture's extent goes where its placeholder was left).

#include <sys/types.h>

struct GrCanvas;
struct CgmWriter;

struct GrCgmCanvas {
  GrCanvas *canvas;
  char fileName[256];
  int encoding;  // 1 binary, 2 clear text
  CgmWriter *writer;
  int precision;   // bits of a VDC integer
  int firstPoint;  // 1 until something entered the drawing box
  off_t extentPosition;  // where the open picture's VDC EXTENT is written
  int sizeGiven;         // the data string gave the canvas size
  int nextPattern;       // the pattern-table index the next stipple or pattern takes
  float clipXmin, clipXmax, clipYmin, clipYmax;  // union of the clip areas set
  int noClipYet;
  float drawXmin, drawXmax, drawYmin, drawYmax;  // box of what was drawn
};
