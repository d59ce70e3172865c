// The fields of SEG-Y headers that the volume file reads and writes besides the keys, and the
// arithmetic it does on values read from files: clamps to a field's range, rounding of times,
// and sums and products that saturate instead of wrapping.
#ifndef CAMPOSSEGY_H
#define CAMPOSSEGY_H

#include <algorithm>
#include <cmath>
#include <cstdint>

class CamposSegY {
public:
  // Binary-header fields (offsets in the 400-byte header, machine order).
  static const int BIN_INTERVALO = 16;
  static const int BIN_AMOSTRAS = 20;
  static const int BIN_AMOSTRAS_ORIGINAL = 22;
  static const int BIN_FORMATO = 24;
  // Fields after the first 60 bytes: stored as in the file (big-endian in a standard file).
  static const int BIN_ESTENDIDOS = 304;
  // Trace-header fields.
  static const int TR_IDENTIFICACAO = 28;
  static const int TR_FATOR_COORD = 70;
  static const int TR_ATRASO = 108;
  static const int TR_AMOSTRAS = 114;
  static const int TR_INTERVALO = 116;
  // The trace identification code of a dummy trace.
  static const int TRACO_FICTICIO = 3;

  // Values for 16-bit header fields, kept inside their range.
  static int limita16(long v) { return static_cast<int>(std::max(-32768L, std::min(32767L, v))); }
  static int limitaU16(long v) { return static_cast<int>(std::max(0L, std::min(65535L, v))); }

  // Rounded to the nearest whole number: times and intervals given as reals (2.0 ms, 0.3 ms)
  // must not lose a unit to the real's representation.
  static long arredonda(double v)
  {
    if (!(v == v))
      return 0;
    v = std::max(-2147483648.0, std::min(2147483647.0, v));
    return std::lround(v);
  }

  // Sums and products that stay at the end of the 64-bit range instead of wrapping: keys and
  // grids read from files may be anything.
  static int64_t somaSat(int64_t a, int64_t b)
  {
    int64_t r;
    return __builtin_add_overflow(a, b, &r) ? (b > 0 ? INT64_MAX : INT64_MIN) : r;
  }

  static int64_t produtoSat(int64_t a, int64_t b)
  {
    int64_t r;
    return __builtin_mul_overflow(a, b, &r) ? ((a > 0) == (b > 0) ? INT64_MAX : INT64_MIN) : r;
  }

  // v is beyond fim for a walk from the first value by inc (any sign).
  static bool alem(int64_t v, int64_t fim, int64_t inc) { return inc >= 0 ? v > fim : v < fim; }
};

#endif
