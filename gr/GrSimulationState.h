#pragma once
// The software rasteriser's per-canvas state: the clip polygon it cuts against, the point list
// of the polygon clipper, the TrueType glyph cache of its text, and the functions through which
// it writes runs of pixels (a driver with faster runs puts its own here).

struct GrCanvas;
struct GrGlyphCache;

struct GrSimulationState {
  // Clip polygon, stored closed: count points, the last equal to the first; 0 when none.
  int clipCount;
  int *clipX, *clipY;
  // Point list of the polygon clipper: up to two points per clip edge plus the segment's ends.
  int *workX, *workY;
  int *workOrder;
  int workCapacity;

  GrGlyphCache *glyphCache;  // null until text needs it
  int filling;               // 1 while a polygon, box or sector fill runs
  GrCanvas *canvas;          // back reference

  // A solid horizontal run in the foreground colour (y2 is not used by the span writers).
  void (*line)(int x1, int y1, int x2, int y2);
  void (*patternSpan)(int x1, int x2, int y, int width, const int *row);
  void (*stippleSpan)(int x1, int x2, int y, int width, const unsigned char *row);
  void (*hatchSpan)(int x1, int x2, int y, int rowByte);
};
