#pragma once
// The built-in stroke font "Simplex II": 256 glyphs in code page 437 order.

#include "GrVectorGlyph.h"

extern const GrVectorGlyph grSimplexGlyphs[256];
