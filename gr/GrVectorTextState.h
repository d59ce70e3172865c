#pragma once
// A canvas's stroke-text state: the font (built in or read from a file), its metrics in font
// units, the scales to pixels or world units, the baseline direction, the spacings and the
// optional affine transform.

#include "GrVectorGlyph.h"

struct GrVectorTextState {
  char fontName[256];    // "Simplex II", the file's name line, or "Unknown"
  char fileName[1024];   // empty for the built-in font
  const GrVectorGlyph *glyphs;  // 256 glyphs; owned when a file is loaded
  int height, top, middle, bottom;  // font units; bottom is negative
  double xScale, yScale;
  double cosine, sine;
  int charSpacing, lineSpacing;
  int hasTransform;
  double transform[6];
};
