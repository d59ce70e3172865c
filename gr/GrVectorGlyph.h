#pragma once
// One glyph of a stroke font: its strokes are three bytes each, an operation ('m' starts a new
// polyline at the point, any other continues it) and x, y in font units, y upwards.

struct GrVectorGlyph {
  int width;      // font units
  int halfWidth;  // kept, not used
  int strokeCount;
  const signed char *strokes;  // 3 * strokeCount bytes
};
