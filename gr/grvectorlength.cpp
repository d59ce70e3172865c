// Vector length, shared by the rasteriser's wide lines and the metafile code.

#include <cmath>

#include "grcore.h"

double grVectorLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }
