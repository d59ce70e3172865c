// The face table of the typefaces, shared by both text paths.

#include "GrFontFace.h"

namespace {
const GrFontFace faces[] = {
    {"System", nullptr, nullptr},                                 // 0, and any other typeface
    {"Courier New", "monospace", "Liberation Mono"},              // 1 courier
    {"Times New Roman", "serif", "Liberation Serif"},             // 2 times
    {"Arial", "sans-serif", "Liberation Sans"},                   // 3 helvetica
};
}  // namespace

// Values outside 1..3 share the first entry, so the array is not indexed out of range. The glyph
// cache passes its stem number plus one: "cour" is stem 0 and gets entry 1.
const GrFontFace &grFontFace(int typeface) {
  return typeface >= 1 && typeface <= 3 ? faces[typeface] : faces[0];
}

// The caller owns the returned pattern and must destroy it. Fontconfig answers with its nearest
// font, so a result does not prove the family is installed.
FcPattern *grMatchFontFamily(const char *family, const char *generic, int weight, bool italic) {
  FcPattern *p = FcPatternCreate();
  if (!p) return nullptr;
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
  if (generic) FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8 *>(generic));
  // Fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200.
  FcPatternAddInteger(p, FC_WEIGHT, static_cast<int>(FcWeightFromOpenTypeDouble(weight)));
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result;
  FcPattern *match = FcFontMatch(nullptr, p, &result);
  FcPatternDestroy(p);
  return match;
}
