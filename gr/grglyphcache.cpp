// The TrueType glyph cache: the font file is found as given, in the font directory, or through
// fontconfig, and FreeType renders its 256 glyphs once into one byte per pixel.

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GrFontFace.h"
#include "GrGlyphCache.h"

namespace {

// Largest glyph bitmap side: a bigger size is refused like an unloadable font.
constexpr int MAX_GLYPH_PIXELS = 2048;

bool readable(const std::string &path) {
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return false;
  fclose(f);
  return true;
}

std::string lower(std::string s) {
  for (char &ch : s) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
  return s;
}

std::string baseName(const std::string &path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file fontconfig gives for a family at a weight and slant, when the match is that family
// or its metric twin.
std::string matchFamily(const GrFontFace &face, bool bold, bool italic) {
  std::string found;
  FcPattern *match = grMatchFontFamily(face.face, nullptr, bold ? 700 : 400, italic);
  if (!match) return found;
  FcChar8 *family = nullptr, *file = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
      FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    const char *f = reinterpret_cast<const char *>(family);
    if (strcmp(f, face.face) == 0 || (face.metricTwin && strcmp(f, face.metricTwin) == 0)) {
      found = reinterpret_cast<const char *>(file);
    }
  }
  FcPatternDestroy(match);
  return found;
}

// A file among fontconfig's fonts whose base name is the name given (letter case aside).
std::string matchBaseName(const std::string &name) {
  std::string found;
  FcPattern *p = FcPatternCreate();
  FcObjectSet *os = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet *set = p && os ? FcFontList(nullptr, p, os) : nullptr;
  if (set) {
    const std::string want = lower(baseName(name));
    for (int i = 0; i < set->nfont && found.empty(); i++) {
      FcChar8 *file = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
      const std::string f = reinterpret_cast<const char *>(file);
      if (lower(baseName(f)) == want) found = f;
    }
    FcFontSetDestroy(set);
  }
  if (os) FcObjectSetDestroy(os);
  if (p) FcPatternDestroy(p);
  return found;
}

// The installed file for a name: the rasteriser's own names ("cour", "times", "arial" with
// "", "bd", "i" or "bi") are their typeface at that weight and slant, another name is looked
// up by its base name.
std::string findThroughFontconfig(const std::string &name) {
  std::string stem = lower(baseName(name));
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".ttf") == 0) stem.resize(stem.size() - 4);
  static const char *const stems[] = {"cour", "times", "arial"};
  static const char *const suffixes[] = {"", "bd", "i", "bi"};
  for (int t = 0; t < 3; t++) {
    for (int s = 0; s < 4; s++) {
      if (stem == std::string(stems[t]) + suffixes[s]) {
        return matchFamily(grFontFace(t + 1), s == 1 || s == 3, s == 2 || s == 3);
      }
    }
  }
  return matchBaseName(name);
}

std::string findFontFile(const char *name) {
  if (readable(name)) return name;
  const std::string inDirectory = std::string(grTrueTypeFontDirectory()) + "/" + name;
  if (readable(inDirectory)) return inDirectory;
  const std::string folder = grTrueTypeFontsFolder();
  if (!folder.empty() && readable(folder + "/" + name)) return folder + "/" + name;
  const std::string viaFontconfig = findThroughFontconfig(name);
  if (!viaFontconfig.empty() && readable(viaFontconfig)) return viaFontconfig;
  return std::string();
}

void clearGlyph(GrGlyph &g) {
  g.yOffset = g.bearing = g.advance = g.width = g.height = g.hasBitmap = 0;
}

// Renders the glyph loaded in the face's slot into the entry; false when it is too big.
bool renderGlyph(FT_Library library, FT_Face face, GrGlyph &g, GrGlyphCache &metrics,
                 std::basic_string<unsigned char> &scratch) {
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
    clearGlyph(g);
    return true;
  }
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  const long xMin = box.xMin / 64, xMax = box.xMax / 64, yMin = box.yMin / 64, yMax = box.yMax / 64;
  const long width = (xMax - xMin + 3) / 4 * 4, height = yMax - yMin;
  const int advance = static_cast<int>(slot->metrics.horiAdvance / 64);
  if (width <= 0 || height <= 0) {
    clearGlyph(g);
    g.advance = advance;
    return true;
  }
  if (width > MAX_GLYPH_PIXELS || height > MAX_GLYPH_PIXELS) return false;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (static_cast<size_t>(g.capacity) < bytes) {
    unsigned char *b = static_cast<unsigned char *>(realloc(g.bitmap, bytes));
    if (!b) return false;
    g.bitmap = b;
    g.capacity = static_cast<int>(bytes);
  }
  memset(g.bitmap, 0, bytes);
  g.yOffset = static_cast<int>(yMin) + metrics.lineHeight - metrics.ascent;
  g.bearing = static_cast<int>(slot->metrics.horiBearingX / 64);
  g.advance = advance;
  g.width = static_cast<int>(width);
  g.height = static_cast<int>(height);

  const int pitch = static_cast<int>((width + 7) / 8);
  scratch.assign(static_cast<size_t>(pitch) * static_cast<size_t>(height), 0);
  FT_Bitmap bitmap;
  memset(&bitmap, 0, sizeof bitmap);
  bitmap.rows = static_cast<unsigned>(height);
  bitmap.width = static_cast<unsigned>(width);
  bitmap.pitch = pitch;
  bitmap.buffer = &scratch[0];
  bitmap.num_grays = 2;
  bitmap.pixel_mode = FT_PIXEL_MODE_MONO;
  FT_Outline_Translate(&slot->outline, -xMin * 64, -yMin * 64);
  FT_Outline_Get_Bitmap(library, &slot->outline, &bitmap);
  // FreeType writes the top row first; the cache keeps the bottom row first.
  for (long v = 0; v < height; v++) {
    grTrueTypeExpandBits(&scratch[static_cast<size_t>(height - 1 - v) * pitch], g.width,
                         g.bitmap + static_cast<size_t>(v) * g.width);
  }
  g.hasBitmap = 1;
  if (g.width > metrics.maxWidth) metrics.maxWidth = g.width;
  return true;
}

// Fills a new cache from the face; false when a glyph cannot be held.
bool fill(FT_Library library, FT_Face face, GrGlyphCache &cache) {
  FT_CharMap unicode = nullptr;
  for (int i = 0; i < face->num_charmaps && !unicode; i++) {
    FT_CharMap m = face->charmaps[i];
    // FreeType makes up a Unicode map from glyph names when a face has none: only the face's
    // own maps count.
    if (FT_Get_CMap_Format(m) < 0) continue;
    if ((m->platform_id == 3 && m->encoding_id == 1) || (m->platform_id == 0 && m->encoding_id == 0)) {
      unicode = m;
    }
  }
  if (unicode) FT_Set_Charmap(face, unicode);

  const TT_HoriHeader *hhea = static_cast<const TT_HoriHeader *>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const double upem = face->units_per_EM;
  if (!hhea || upem <= 0 || !face->size) return false;
  const int xppem = face->size->metrics.x_ppem, yppem = face->size->metrics.y_ppem;
  if (xppem > MAX_GLYPH_PIXELS || yppem > MAX_GLYPH_PIXELS) return false;
  cache.ascent = static_cast<int>(hhea->Ascender * yppem / upem + 0.5);
  cache.descent = static_cast<int>(hhea->Descender * yppem / upem + 0.5);
  cache.lineHeight = static_cast<int>((hhea->Ascender - hhea->Descender + hhea->Line_Gap) * yppem / upem);
  cache.maxWidth = static_cast<int>(hhea->advance_Width_Max * xppem / upem);

  std::basic_string<unsigned char> scratch;
  scratch.reserve(2000);
  for (int code = 0; code < 256; code++) {
    GrGlyph &g = cache.glyphs[code];
    FT_UInt index;
    if (unicode) {
      index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
    } else {
      index = code < 31 ? 0 : static_cast<FT_UInt>(code - 31);
      if (index >= static_cast<FT_UInt>(face->num_glyphs)) index = 0;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
      clearGlyph(g);
      continue;
    }
    if (!renderGlyph(library, face, g, cache, scratch)) return false;
  }
  return true;
}

void freeGlyphs(GrGlyphCache *cache) {
  for (GrGlyph &g : cache->glyphs) free(g.bitmap);
}

}  // namespace

GrGlyphCache *grCreateGlyphCache() {
  GrGlyphCache *cache = static_cast<GrGlyphCache *>(calloc(1, sizeof(GrGlyphCache)));
  if (cache) cache->notLoaded = 1;
  return cache;
}

void grDestroyGlyphCache(GrGlyphCache *cache) {
  if (!cache) return;
  freeGlyphs(cache);
  free(cache);
}

const char *grTrueTypeFontDirectory() {
  static std::string directory;
  static bool read = false;
  if (!read) {
    const char *env = getenv("GRDIR");
    directory = env ? env : ".";
    read = true;
  }
  return directory.c_str();
}

const char *grTrueTypeFontsFolder() { return ""; }

void grTrueTypeExpandBits(const unsigned char *bits, int count, unsigned char *bytes) {
  for (int i = 0; i < count; i++) bytes[i] = (bits[i >> 3] >> (7 - (i & 7))) & 1;
}

int grLoadTrueTypeFont(GrGlyphCache *cache, const char *fileName, int size, double xResolution,
                       double yResolution) {
  if (!cache || !fileName || !fileName[0] || size <= 0 || !(xResolution > 0) || !(yResolution > 0)) return 0;
  const std::string path = findFontFile(fileName);
  if (path.empty()) return 0;
  FT_Library library;
  const FT_Error started = FT_Init_FreeType(&library);
  if (started) return started;
  FT_Face face = nullptr;
  int loaded = 0;
  const double hdpi = xResolution * 25.4, vdpi = yResolution * 25.4;
  // The new glyphs are made in a cache of their own, so that a failure leaves this one whole.
  GrGlyphCache *fresh = static_cast<GrGlyphCache *>(calloc(1, sizeof(GrGlyphCache)));
  if (fresh && hdpi >= 1 && vdpi >= 1 && hdpi < 1e6 && vdpi < 1e6 && size <= 0x7FFFFFFF / 64 &&
      FT_New_Face(library, path.c_str(), 0, &face) == 0 &&
      FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(size) * 64, static_cast<FT_F26Dot6>(size) * 64,
                       static_cast<FT_UInt>(hdpi), static_cast<FT_UInt>(vdpi)) == 0 &&
      fill(library, face, *fresh)) {
    freeGlyphs(cache);
    *cache = *fresh;
    cache->notLoaded = 0;
    loaded = 1;
  } else if (fresh) {
    freeGlyphs(fresh);
  }
  free(fresh);
  if (face) FT_Done_Face(face);
  FT_Done_FreeType(library);
  return loaded;
}
