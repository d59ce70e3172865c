#pragma once
// The face names of the library's typefaces (0 system, 1 courier, 2 times, 3 helvetica), read
// by the native text driver and by the TrueType lookup of the software rasteriser.

struct GrFontFace {
  const char *face;     // the family asked of fontconfig
  const char *generic;  // the family fontconfig falls back to (null: none)
  const char *metricTwin;  // the installed family of the same metrics (null: none)
};

// The face of a typeface; any typeface outside 1..3 gets the system face.
const GrFontFace &grFontFace(int typeface);
