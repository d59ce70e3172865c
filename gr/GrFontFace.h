#pragma once
// The face names of the library's typefaces (0 system, 1 courier, 2 times, 3 helvetica), read
// by the native text driver and by the TrueType lookup of the software rasteriser.

#include <fontconfig/fontconfig.h>

struct GrFontFace {
  const char *face;     // the family asked of fontconfig
  const char *generic;  // the family fontconfig falls back to (null: none)
  const char *metricTwin;  // the installed family of the same metrics (null: none)
};

// The face of a typeface; any typeface outside 1..3 gets the system face.
const GrFontFace &grFontFace(int typeface);

// The font fontconfig finds for a family (and a family to fall back to, may be null) at an
// OpenType weight (400 regular, 700 bold) and slant; null when none. The caller destroys it.
FcPattern *grMatchFontFamily(const char *family, const char *generic, int weight, bool italic);
