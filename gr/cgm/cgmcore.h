#pragma once
// Internals shared by the writer's files (not for callers).

#include <cmath>
#include <cstdint>

#include "CgmColour.h"

struct CgmWriter;

// A double in the range of a 64-bit integer, truncated toward zero (NaN gives 0).
inline int64_t cgmToInt64(double v) {
  if (!(v == v)) return 0;
  if (v >= 9.2233720368547758e18) return INT64_MAX;
  if (v <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<int64_t>(v);
}

// A colour component from 0 to 1 as the integer of `bytes` bytes that the metafile stores.
inline uint64_t cgmScaledComponent(double x, int bytes) {
  if (!(x >= 0.0)) x = 0.0;
  if (x > 1.0) x = 1.0;
  return static_cast<uint64_t>((std::ldexp(1.0, 8 * bytes) - 1.0) * x);
}

// Binary encoding: one zero byte of the open element, which ends a cell-array row on an even
// count.
void cgmBinaryPad(CgmWriter *w);

// Parameter writers composed of the encoder's own simpler ones: three colour components, a
// colour by the selection mode, a point as two VDC values between separators.
void cgmComposedDirectColour(CgmWriter *w, double red, double green, double blue);
void cgmComposedColourValue(CgmWriter *w, const CgmColour &colour);
void cgmComposedPointValue(CgmWriter *w, double x, double y);
