// The binary element reader: one element's header, long form, partitions and pad bytes read
// into the element buffer, its decoder run through the dispatch table, and the parameter readers
// the decoders use at the precisions the metafile has declared.

#include <sys/types.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cgmdecode.h"

namespace {

// The byte being split into packed values and how many of its bits are used.
int packedByte = 0;
int packedUsed = 0;

// Bytes of a precision code 0..3 (8, 16, 24, 32 bits).
int bytesOf(int code) { return code >= 0 && code <= 3 ? code + 1 : 2; }

int bitsOf(int code) { return 8 * bytesOf(code); }

// Room for `length` bytes in the element buffer; false when memory runs out.
bool room(int64_t length) {
  CgmPlayerState &s = cgmState();
  if (length <= s.elementCapacity) return true;
  if (length > INT_MAX) return false;
  void *grown = realloc(s.element, static_cast<size_t>(length));
  if (!grown) return false;
  s.element = static_cast<unsigned char *>(grown);
  s.elementCapacity = static_cast<int>(length);
  return true;
}

// Where the element's bytes come from: the file, or a copy of a defaults replacement element.
struct Source {
  const unsigned char *bytes = nullptr;  // null: the player's file
  int64_t length = 0, at = 0;
  bool read(unsigned char *to, int64_t n) {
    if (n <= 0) return true;
    const size_t count = static_cast<size_t>(n);
    if (!bytes) return fread(to, 1, count, cgmState().file) == count;
    if (n > length - at) return false;
    memcpy(to, bytes + at, static_cast<size_t>(n));
    at += n;
    return true;
  }
  bool word(unsigned *w) {
    unsigned char b[2];
    if (!read(b, 2)) return false;
    *w = b[0] * 256u + b[1];
    return true;
  }
  bool pad(int64_t n) {
    unsigned char b;
    return n % 2 == 0 || read(&b, 1);
  }
};

// Reads one element's header and data into the element buffer; false on a short read.
bool readElement(Source &in, int *elementClass, int *id) {
  CgmPlayerState &s = cgmState();
  s.elementPosition = 0;
  s.elementLength = 0;
  unsigned w;
  if (!in.word(&w)) return false;
  *elementClass = static_cast<int>(w >> 12);
  *id = static_cast<int>((w >> 5) & 0x7F);
  int64_t length = w & 0x1F;
  bool more = false;
  if (length == 31) {
    if (!in.word(&w)) return false;
    length = w & 0x7FFF;
    more = (w & 0x8000) != 0;
  }
  if (length == 0) return true;  // an empty first part ends the element
  int64_t total = 0;
  for (;;) {
    if (!room(total + length) || !in.read(s.element + total, length) || !in.pad(length))
      return false;
    total += length;
    s.elementLength = static_cast<int>(total);
    if (!more) return true;
    if (!in.word(&w)) return false;
    length = w & 0x7FFF;
    more = (w & 0x8000) != 0;
  }
}

// Runs the element's decoder: its answer, 0 for an element without one.
int dispatch(int elementClass, int id) {
  // Pieces of a text end at the first element that is not one of them.
  if (!(elementClass == 4 && id == 6)) cgmFlushText();
  const CgmDecoder decoder = cgmDecoderOf(elementClass, id);
  if (!decoder) return 0;
  packedUsed = 0;
  int answer;
  try {
    answer = decoder();
  } catch (const CgmShortRead &) {
    answer = 1;
  }
  if (answer == 1) cgmState().failedElements++;
  return answer;
}

// How deep defaults replacement elements are walked: one inside another is passed over.
int walking = 0;

}  // namespace

int cgmReadElementBinary() {
  CgmPlayerState &s = cgmState();
  Source file;
  int elementClass, id;
  const off_t start = ftello(s.file);
  if (!readElement(file, &elementClass, &id)) {
    // Nothing read is the end of the file; a part of an element is a cut file.
    if (ftello(s.file) != start) s.cutElement = 1;
    return 1;
  }
  if (elementClass == 0 && id == 2) s.metafileEnded = 1;
  cgmReportProgress();
  const int answer = dispatch(elementClass, id);
  s.elementPosition = s.elementLength;
  return answer == -1 ? -1 : 0;
}

// METAFILE DEFAULTS REPLACEMENT: the elements embedded in this one's data played one by one.
int cgmDecodeDefaultsReplacement() {
  CgmPlayerState &s = cgmState();
  // Defaults inside defaults would nest as deep as the data allows: passed over.
  if (walking) return 0;
  const std::vector<unsigned char> copy(s.element, s.element + s.elementLength);
  Source in;
  in.bytes = copy.data();
  in.length = static_cast<int64_t>(copy.size());
  walking++;
  int answer = 0;
  while (in.at < in.length) {
    int elementClass, id;
    // An embedded element that runs past this one ends the walk.
    if (!readElement(in, &elementClass, &id) || dispatch(elementClass, id) == -1) {
      answer = 1;
      break;
    }
  }
  walking--;
  s.elementPosition = s.elementLength;
  return answer;
}

// ---- Parameter readers ---------------------------------------------------------------------

int64_t cgmBinaryLeft() {
  const CgmPlayerState &s = cgmState();
  return static_cast<int64_t>(s.elementLength) - s.elementPosition;
}

int cgmBinaryPosition() { return cgmState().elementPosition; }

void cgmBinaryReturnTo(int position) { cgmState().elementPosition = position; }

void cgmBinarySkip(int64_t bytes) {
  CgmPlayerState &s = cgmState();
  const int64_t to = s.elementPosition + bytes;
  s.elementPosition = static_cast<int>(to > s.elementLength ? s.elementLength + 1 : to);
}

uint64_t cgmBinaryUnsigned(int bytes) {
  CgmPlayerState &s = cgmState();
  if (bytes > cgmBinaryLeft()) throw CgmShortRead();
  uint64_t v = 0;
  for (int i = 0; i < bytes; i++) v = v << 8 | s.element[s.elementPosition++];
  return v;
}

int64_t cgmBinarySigned(int bytes) {
  const uint64_t v = cgmBinaryUnsigned(bytes);
  const int bits = 8 * bytes;
  if (bits < 64 && (v >> (bits - 1)) & 1) return static_cast<int64_t>(v) - (int64_t{1} << bits);
  return static_cast<int64_t>(v);
}

long cgmBinaryInteger() {
  return static_cast<long>(cgmBinarySigned(bytesOf(cgmState().integerPrecision)));
}

long cgmBinaryIndex() {
  return static_cast<long>(cgmBinarySigned(bytesOf(cgmState().indexPrecision)));
}

int cgmBinaryEnum() { return static_cast<int>(cgmBinarySigned(2)); }

float cgmBinaryFloat() {
  const uint32_t bits = static_cast<uint32_t>(cgmBinaryUnsigned(4));
  float f;
  memcpy(&f, &bits, 4);
  return f;
}

double cgmBinaryDouble() {
  const uint64_t bits = cgmBinaryUnsigned(8);
  double d;
  memcpy(&d, &bits, 8);
  return d;
}

double cgmBinaryRealAt(int code) {
  switch (code) {
    case 0:
      return cgmBinaryFloat();
    case 1:
      return cgmBinaryDouble();
    case 3: {
      const double whole = static_cast<double>(cgmBinarySigned(4));
      return whole + static_cast<double>(cgmBinaryUnsigned(4)) / 4294967296.0;
    }
    default: {
      const double whole = static_cast<double>(cgmBinarySigned(2));
      return static_cast<float>(whole + static_cast<double>(cgmBinaryUnsigned(2)) / 65536.0);
    }
  }
}

double cgmBinaryReal() { return cgmBinaryRealAt(cgmState().realPrecision); }

double cgmBinaryVdc() {
  const CgmPlayerState &s = cgmState();
  if (s.vdcType == 1) return cgmBinaryRealAt(s.vdcRealPrecision);
  return static_cast<double>(cgmBinarySigned(bytesOf(s.vdcIntegerPrecision)));
}

CgmPoint cgmBinaryPoint() {
  const double x = cgmBinaryVdc();
  return {x, cgmBinaryVdc()};
}

long cgmBinaryColourIndex() {
  return static_cast<long>(cgmBinaryUnsigned(bytesOf(cgmState().colourIndexPrecision)));
}

void cgmBinaryDirect(long *rgb) {
  const int bytes = bytesOf(cgmState().colourPrecision);
  for (int c = 0; c < 3; c++) rgb[c] = static_cast<long>(cgmBinaryUnsigned(bytes));
}

void cgmBinaryColour(long *c) {
  if (cgmState().colourMode == 1) {
    cgmBinaryDirect(c);
    return;
  }
  c[0] = cgmBinaryColourIndex();
  c[1] = c[2] = 0;
}

std::string cgmBinaryString() {
  CgmPlayerState &s = cgmState();
  std::string text;
  auto bytes = [&s, &text](int64_t n) {
    if (n > cgmBinaryLeft()) throw CgmShortRead();
    text.append(reinterpret_cast<const char *>(s.element + s.elementPosition),
                static_cast<size_t>(n));
    s.elementPosition += static_cast<int>(n);
  };
  const int count = static_cast<int>(cgmBinaryUnsigned(1));
  if (count < 255) {
    bytes(count);
    return text;
  }
  for (bool more = true; more;) {
    const unsigned w = static_cast<unsigned>(cgmBinaryUnsigned(2));
    more = (w & 0x8000) != 0;
    bytes(w & 0x7FFF);
  }
  return text;
}

void cgmBinaryRestartPacking() { packedUsed = 0; }

int cgmBinaryLocalPrecisionValid(long bits) {
  switch (bits) {
    case 0: case 1: case 2: case 4: case 8: case 16: case 24: case 32:
      return 1;
    default:
      return 0;
  }
}

namespace {

unsigned long localValue(int bits) {
  if (bits >= 8) return static_cast<unsigned long>(cgmBinaryUnsigned(bits / 8));
  if (packedUsed == 0 || packedUsed >= 8) {
    packedByte = static_cast<int>(cgmBinaryUnsigned(1));
    packedUsed = 0;
  }
  const unsigned long v = (static_cast<unsigned>(packedByte) >> (8 - packedUsed - bits)) &
                          ((1u << bits) - 1);
  packedUsed += bits;
  return v;
}

}  // namespace

void cgmBinaryLocalColour(int bits, long *c) {
  const CgmPlayerState &s = cgmState();
  if (s.colourMode == 1) {
    const int b = bits ? bits : bitsOf(s.colourPrecision);
    for (int i = 0; i < 3; i++) c[i] = static_cast<long>(localValue(b));
    return;
  }
  c[0] = static_cast<long>(localValue(bits ? bits : bitsOf(s.colourIndexPrecision)));
  c[1] = c[2] = 0;
}

int cgmBinaryLocalColourBits(int bits) {
  const CgmPlayerState &s = cgmState();
  if (s.colourMode == 1) return 3 * (bits ? bits : bitsOf(s.colourPrecision));
  return bits ? bits : bitsOf(s.colourIndexPrecision);
}
