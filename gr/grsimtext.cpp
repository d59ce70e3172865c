// The rasteriser's TrueType text: fonts through the glyph cache, font dimensions and text size,
// the aligned text origin, and text composed as an RGB image in memory and drawn at once.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GrGlyphCache.h"
#include "GrSimulationState.h"
#include "gr.h"
#include "grcore.h"
#include "grsim.h"

namespace {

// The typeface index picks the file name's base and the style index its suffix, so typeface 2 with
// style 1 gives "timesbd.ttf". Typefaces 0 and 1 share one base.
const char *const baseNames[4] = {"cour", "cour", "times", "arial"};
const char *const styleSuffixes[4] = {"", "bd", "i", "bi"};

// The active canvas's glyph cache when it holds a font, else null.
GrGlyphCache *loadedCache() {
  GrSimulationState *s = grSimActiveState();
  GrGlyphCache *cache = s ? s->glyphCache : nullptr;
  return cache && !cache->notLoaded ? cache : nullptr;
}

// Unlike loadedCache, this also returns a cache that holds no font yet, because its callers are
// about to load one into it. They still have to check for null.
GrGlyphCache *ensuredCache() {
  GrSimulationState *s = grSimActiveState();
  grSimEnsureGlyphCache(s);
  return s ? s->glyphCache : nullptr;
}

}  // namespace

// Turns the reference point into the corner where the text image is placed. With w = 50, a line
// height of 20 and alignment 0, the point (100, 100) gives (75, 80), or (75, 120) when invertY is
// set. An alignment outside 0 to 11 leaves both outputs as they were.
void grSimTextOrigin(int *x0, int *y0, int x, int y, int w) {
  const GrCanvas *c = grCurrent();
  const GrGlyphCache *cache = grSimActiveState()->glyphCache;
  const int H = cache ? cache->lineHeight : 0, A = cache ? cache->ascent : 0;
  const int a = c->textAlignment;
  if (a < 0 || a > 11) return;
  // Worked out in a wider type: a text placed near the edge of the int range has its origin
  // held at that edge, as far off any canvas as the text.
  long long left;
  switch (a) {
    case 0: case 1: case 8: case 10: left = static_cast<long long>(x) - w / 2; break;
    case 3: case 5: case 7: case 9: left = x; break;
    default: left = static_cast<long long>(x) - w; break;
  }
  long long dy;
  switch (a) {
    case 0: case 4: case 5: dy = H; break;
    case 1: case 6: case 7: dy = 0; break;
    case 2: case 3: case 8: dy = H / 2; break;
    default: dy = static_cast<long long>(H) - A; break;
  }
  *x0 = grClampToInt(left);
  *y0 = grClampToInt(c->invertY ? y + dy : y - dy);
}

// The three arguments are read and written: they carry the request in and, when no font is loaded,
// the canvas's current values out.
void grSimFont(int *typeface, int *style, int *size) {
  GrCanvas *c = grCurrent();
  GrGlyphCache *cache = ensuredCache();
  if (!cache || !typeface || !style || !size) return;
  // A negative size is a height in pixels. It is converted to millimetres, multiplied by 2.84 and
  // truncated, so 10 mm becomes 28.
  if (*size < 0) {
    double mm = 0;
    grPixelsToMillimetres(-*size, 0, &mm, nullptr);
    *size = static_cast<int>(mm * 2.84);
  }
  // Both indexes are checked before they reach the name tables, which have four entries each.
  if (*typeface >= 0 && *typeface <= 3 && *style >= 0 && *style <= 3) {
    char name[64];
    snprintf(name, sizeof name, "%s%s.ttf", baseNames[*typeface], styleSuffixes[*style]);
    grLoadTrueTypeFont(cache, name, *size, c->xResolution, c->yResolution);
  }
  if (cache->notLoaded) {
    *typeface = c->typeface;
    *style = c->fontStyle;
    *size = c->fontSize;
  }
}

// Expects "name,size": "Arial, 12" loads "Arial" at size 12, and whatever follows the digits is
// ignored. A missing comma, an empty name or a missing number changes nothing.
void grSimNativeFont(const char *description) {
  GrCanvas *c = grCurrent();
  if (!description) return;
  const char *comma = strchr(description, ',');
  if (!comma || comma == description) return;
  const char *p = comma + 1;
  while (isspace(static_cast<unsigned char>(*p))) p++;
  if (!isdigit(static_cast<unsigned char>(*p))) return;
  // The digit loop stops once the value passes 33554431, so one more multiplication by ten still
  // fits a 32-bit long. The check after it refuses zero and such oversized values.
  long size = 0;
  while (isdigit(static_cast<unsigned char>(*p)) && size <= 0x7FFFFFFF / 64) size = size * 10 + (*p++ - '0');
  if (size <= 0 || size > 0x7FFFFFFF / 64) return;
  const size_t n = static_cast<size_t>(comma - description);
  char *name = static_cast<char *>(malloc(n + 1));
  if (!name) return;
  memcpy(name, description, n);
  name[n] = '\0';
  GrGlyphCache *cache = ensuredCache();
  if (cache) grLoadTrueTypeFont(cache, name, static_cast<int>(size), c->xResolution, c->yResolution);
  free(name);
}

// Each output may be null. Without a loaded font none of them is written, so callers should set
// them beforehand.
void grSimFontDim(int *maxWidth, int *height, int *ascent, int *descent) {
  const GrGlyphCache *cache = loadedCache();
  if (!cache) return;
  if (maxWidth) *maxWidth = cache->maxWidth;
  if (height) *height = cache->lineHeight;
  if (ascent) *ascent = cache->ascent;
  // The sign is turned round: a cached descent of -4 is returned as 4.
  if (descent) *descent = -cache->descent;
}

// The width is the sum of the glyph advances, added up in a wider type and capped at the largest
// int. A null string measures as empty, with width 0 and the full line height.
void grSimTextSize(const char *s, int *width, int *height) {
  const GrGlyphCache *cache = loadedCache();
  if (!cache) return;
  long long w = 0;
  for (const char *p = s ? s : ""; *p; p++) w += cache->glyphs[static_cast<unsigned char>(*p)].advance;
  if (width) *width = w > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(w);
  if (height) *height = cache->lineHeight;
}

// Needs no loaded font. The metrics are first estimated from the canvas's font settings, and the
// second call then reads that estimate, so the order matters.
void grSimEstimateFontDim(int *maxWidth, int *height, int *ascent, int *descent) {
  const GrCanvas *c = grCurrent();
  grEstimateFontMetrics(c->typeface, c->fontStyle, c->fontSize);
  grGetEstimatedFontDimensions(maxWidth, height, ascent, descent);
}

void grSimEstimateTextSize(const char *s, int *width, int *height) {
  const GrCanvas *c = grCurrent();
  grEstimateFontMetrics(c->typeface, c->fontStyle, c->fontSize);
  grEstimateTextSize(s, width, height);
}

void grSimText(int x, int y, const char *s) {
  GrCanvas *c = grCurrent();
  const int background = c->background;
  const GrGlyphCache *cache = loadedCache();
  if (!cache || !s) return;
  int w = 0, h = 0;
  grSimTextSize(s, &w, &h);
  if (w <= 0 || h <= 0) return;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  // Keeps the size of all three colour planes together within the int range.
  if (n > 0x7FFFFFFF / 3) return;
  unsigned char *planes = static_cast<unsigned char *>(malloc(3 * n));
  if (!planes) return;
  // One allocation holds the planes back to back, so the single free at the end releases all
  // three.
  unsigned char *r = planes, *g = planes + n, *b = planes + 2 * n;
  int x0 = x, y0 = y;
  grSimTextOrigin(&x0, &y0, x, y, w);
  // With opacity 1 the image starts from the pixels already on the canvas, so they stay visible
  // around the letters. Otherwise it is filled with the background colour, whose red byte is the
  // highest of the three.
  if (c->backOpacity == 1 && c->table.readRGB) {
    c->table.readRGB(r, g, b, x0, y0, w, h);
  } else {
    memset(r, (background >> 16) & 255, n);
    memset(g, (background >> 8) & 255, n);
    memset(b, background & 255, n);
  }
  // Mode 0 is in force only while glyphs are put into the memory image. The caller's mode is
  // restored before the finished image is drawn.
  const int mode = grSetWriteMode(0);
  int pen = 0;
  for (const char *p = s; *p; p++) {
    const GrGlyph &glyph = cache->glyphs[static_cast<unsigned char>(*p)];
    // A glyph without a bitmap draws nothing but still advances the pen.
    if (glyph.hasBitmap) {
      grBlitGlyphRGB(glyph.width, glyph.height, glyph.bitmap, pen + glyph.bearing, glyph.yOffset, w, h,
                     r, g, b);
    }
    pen += glyph.advance;
  }
  grSetWriteMode(mode);
  c->table.imageRGB(w, h, r, g, b, x0, y0, w, h, 0, w - 1, 0, h - 1);
  free(planes);
}
