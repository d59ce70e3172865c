#pragma once
// The glyphs of one TrueType font at one size and resolution, rendered once for the 256
// character codes so that software text only copies prepared bitmaps; and the font metric
// estimates that measure text from the typeface, style and size alone.

#include "GrGlyph.h"

struct GrGlyphCache {
  GrGlyph glyphs[256];
  int notLoaded;  // 1 until a font was loaded
  int lineHeight;
  int maxWidth;
  int descent;    // negative
  int ascent;
};

GrGlyphCache *grCreateGlyphCache();
void grDestroyGlyphCache(GrGlyphCache *cache);
// Finds the file (as given, in the font directory, through fontconfig) and fills the cache for
// size points at the resolutions (pixels per millimetre): non-zero when the cache was filled; a
// failure leaves it as it was.
int grLoadTrueTypeFont(GrGlyphCache *cache, const char *fileName, int size, double xResolution,
                       double yResolution);
// The directory named by GRDIR, read once ("." when unset); stroke fonts are looked up there too.
const char *grTrueTypeFontDirectory();
// The system's fonts folder of the original platform; fonts are found through fontconfig here.
const char *grTrueTypeFontsFolder();
// Turns bits (most significant first) into bytes 0 or 1.
void grTrueTypeExpandBits(const unsigned char *bits, int count, unsigned char *bytes);

// Estimates of the active canvas's font metrics; the state is module-wide, recomputed on every
// request.
void grEstimateFontMetrics(int typeface, int style, int size);
void grGetEstimatedFontDimensions(int *maxWidth, int *height, int *ascent, int *descent);
void grEstimateTextSize(const char *s, int *width, int *height);
