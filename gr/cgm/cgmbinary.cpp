// The binary encoding: element headers in short or long form, long elements split into
// partitions, nested elements, and parameters as big-endian bytes at the declared precisions.
// Lengths of long-form elements and partitions are patched in place in the file, so no element
// is ever held in memory.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "CgmEncoder.h"
#include "CgmWriter.h"
#include "cgmcore.h"
#include "cgmtables.h"

namespace {

// Parameter bytes of one partition of a level: the outermost holds 32766, each nested level two
// less, so that the enclosing partitions stay even.
long partitionLimit(int level) { return 32766 - 2 * level; }

// Bytes a string piece may hold when a string needs several.
constexpr size_t STRING_PIECE = 32763;

void putByte(CgmWriter *w, int byte, int level);

// A 16-bit length word at the current end, counted by the levels up to `level`.
void putWord(CgmWriter *w, unsigned word, int level) {
  putByte(w, (word >> 8) & 0xFF, level);
  putByte(w, word & 0xFF, level);
}

// Writes `word` at `position` and comes back to the end; the bytes count for no level.
void patchWord(CgmWriter *w, off_t position, unsigned word) {
  const off_t end = ftello(w->file);
  fseeko(w->file, position, SEEK_SET);
  fputc((word >> 8) & 0xFF, w->file);
  fputc(word & 0xFF, w->file);
  fseeko(w->file, end, SEEK_SET);
}

// The one byte writer: the levels `level` down to 0 account for the byte, starting a new
// partition where one is full, then the byte is written.
void putByte(CgmWriter *w, int byte, int level) {
  if (w->dropped > 0) return;
  for (int l = level; l >= 0; l--) {
    if (w->lengthPositions[l] >= 0 && w->counts[l] >= partitionLimit(l)) {
      patchWord(w, w->lengthPositions[l], static_cast<unsigned>(w->counts[l]) | 0x8000u);
      w->counts[l] = 0;
      w->lengthPositions[l] = ftello(w->file);
      // The new length word belongs to the enclosing levels' parameters only.
      putWord(w, 0, l - 1);
    }
    w->counts[l]++;
  }
  fputc(byte & 0xFF, w->file);
}

void putBytes(CgmWriter *w, uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; i--) putByte(w, static_cast<int>((value >> (8 * i)) & 0xFF), w->depth);
}

void putSigned(CgmWriter *w, long value, int precision) {
  putBytes(w, static_cast<uint64_t>(static_cast<int64_t>(value)), precision + 1);
}

void beginElementBinary(CgmWriter *w, int elementClass, int id, int length) {
  if (w->dropped > 0 || w->depth + 1 >= CGM_MAX_LEVELS) {
    w->dropped++;
    return;
  }
  const bool longForm = length > 30;
  const unsigned header = (static_cast<unsigned>(elementClass & 0xF) << 12) |
                          (static_cast<unsigned>(id & 0x7F) << 5) |
                          static_cast<unsigned>(longForm ? 31 : length);
  putWord(w, header, w->depth);
  off_t lengthPosition = -1;
  if (longForm) {
    lengthPosition = ftello(w->file);
    putWord(w, 0, w->depth);
  }
  w->depth++;
  w->counts[w->depth] = 0;
  w->lengthPositions[w->depth] = lengthPosition;
}

void endElementBinary(CgmWriter *w) {
  if (w->dropped > 0) {
    w->dropped--;
    return;
  }
  if (w->depth < 0) return;
  const int level = w->depth;
  // The pad byte keeps the next element on an even offset; it belongs to no length of its own
  // element but to those of the enclosing ones.
  if (w->counts[level] & 1) putByte(w, 0, level - 1);
  if (w->lengthPositions[level] >= 0) {
    patchWord(w, w->lengthPositions[level], static_cast<unsigned>(w->counts[level]));
  }
  w->depth--;
}

void integerValueBinary(CgmWriter *w, long v) { putSigned(w, v, w->integerPrecision); }
void unsignedValueBinary(CgmWriter *w, unsigned long v) { putBytes(w, v, w->integerPrecision + 1); }
void indexValueBinary(CgmWriter *w, long v) { putSigned(w, v, w->indexPrecision); }
void colourIndexBinary(CgmWriter *w, int v) { putSigned(w, v, w->colourIndexPrecision); }
void enumeratedBinary(CgmWriter *w, int v, const char *const *) { putBytes(w, static_cast<uint16_t>(v), 2); }

void colourComponentBinary(CgmWriter *w, double x) {
  const int bytes = w->colourPrecision + 1;
  putBytes(w, cgmScaledComponent(x, bytes), bytes);
}

void realAtRow(CgmWriter *w, double v, int row) {
  switch (row) {
    case 0: {
      const float f = static_cast<float>(v);
      uint32_t bits;
      memcpy(&bits, &f, 4);
      putBytes(w, bits, 4);
      break;
    }
    case 1: {
      uint64_t bits;
      memcpy(&bits, &v, 8);
      putBytes(w, bits, 8);
      break;
    }
    case 2: {
      const double s = static_cast<float>(v);
      const double whole = std::floor(s);
      putBytes(w, static_cast<uint64_t>(cgmToInt64(whole)), 2);
      putBytes(w, static_cast<uint64_t>(cgmToInt64((s - whole) * 65536.0)), 2);
      break;
    }
    default: {
      const double whole = std::floor(v);
      putBytes(w, static_cast<uint64_t>(cgmToInt64(whole)), 4);
      putBytes(w, static_cast<uint64_t>(cgmToInt64((v - whole) * 65536.0 * 65536.0)), 4);
      break;
    }
  }
}

void realValueBinary(CgmWriter *w, double v) { realAtRow(w, v, w->realPrecision); }

void vdcValueBinary(CgmWriter *w, double v) {
  if (w->vdcType == 1) {
    realAtRow(w, v, w->vdcRealPrecision);
    return;
  }
  // Every width clamps to its range: a coordinate beyond it stays on the edge, never wraps.
  const int bytes = w->vdcIntegerPrecision + 1;
  int64_t i = cgmToInt64(v);
  const int64_t lo = cgmIntegerMinimum(bytes), hi = cgmIntegerMaximum(bytes);
  if (i < lo) i = lo;
  if (i > hi) i = hi;
  putBytes(w, static_cast<uint64_t>(i), bytes);
}

void stringValueBinary(CgmWriter *w, const char *s, size_t n) {
  if (n < 255) {
    putBytes(w, n, 1);
    for (size_t i = 0; i < n; i++) putByte(w, static_cast<unsigned char>(s[i]), w->depth);
    return;
  }
  putBytes(w, 255, 1);
  // Long strings: pieces, each behind a word whose top bit says that another piece follows.
  size_t done = 0;
  do {
    const size_t piece = n - done > STRING_PIECE ? STRING_PIECE : n - done;
    const bool more = done + piece < n;
    putBytes(w, (more ? 0x8000u : 0u) | static_cast<unsigned>(piece), 2);
    for (size_t i = 0; i < piece; i++) putByte(w, static_cast<unsigned char>(s[done + i]), w->depth);
    done += piece;
  } while (done < n);
}

void separatorBinary(CgmWriter *, const char *) {}
int currentColumnBinary(CgmWriter *) { return 0; }
void alignColumnBinary(CgmWriter *, int) {}
void newLineBinary(CgmWriter *) {}

}  // namespace

void cgmBinaryPad(CgmWriter *w) { putByte(w, 0, w->depth); }

const CgmEncoder cgmBinaryEncoder = {
    beginElementBinary,           colourIndexBinary, colourComponentBinary, cgmComposedDirectColour, indexValueBinary,
    enumeratedBinary,             integerValueBinary, unsignedValueBinary,  realValueBinary,               stringValueBinary,
    vdcValueBinary,               cgmComposedPointValue, cgmComposedColourValue,         separatorBinary,
    currentColumnBinary,          alignColumnBinary, newLineBinary,         endElementBinary,
};
