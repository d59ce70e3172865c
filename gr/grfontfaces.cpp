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

const GrFontFace &grFontFace(int typeface) {
  return typeface >= 1 && typeface <= 3 ? faces[typeface] : faces[0];
}
