/*
 * Answers questions about colour modes, data types, buffer sizes, encoded colours and bounded
 * strings from constant tables and plain arithmetic, with no changing state. The low byte of a
 * mode picks a row in the space tables, and the flags then adjust the result. The size functions
 * build on picPlaneCount and picDataTypeSize and multiply in 64 bits before narrowing to int, so
 * an oversized image gives -1 rather than a wrapped number.
 */
#include "PicBase.h"

#include <climits>
#include <cstring>

namespace {

const char *const spaceNames[] = {"RGB",        "Map",        "Gray",   "Binary", "CMYK",
                                  "Y'CbCr", "CIE L*a*b*", "CIE L*u*v*", "CIE XYZ"};
// Same order as spaceNames and the space constants. Alpha is not counted here; picPlaneCount adds
// it.
const int spacePlanes[] = {3, 1, 1, 1, 4, 3, 3, 3, 3};

struct TypeRow {
  int size;
  const char *name;
};
const TypeRow typeTable[PIC_TYPE_COUNT] = {
    {1, "byte"}, {2, "ushort"}, {4, "int"}, {4, "float"}, {8, "cfloat"}};

// Negative values fail too, so a negative width also comes out of picLineSamples as -1.
int toIntOrFail(long long v) { return (v < 0 || v > INT_MAX) ? -1 : static_cast<int>(v); }

} // namespace

// Components are masked, not clamped: 256 becomes 0 and -1 becomes 255.
int picColorEncode(int r, int g, int b) { return (r & 255) << 16 | (g & 255) << 8 | (b & 255); }

void picColorDecode(int color, unsigned char *r, unsigned char *g, unsigned char *b) {
  if (r) *r = static_cast<unsigned char>((color >> 16) & 255);
  if (g) *g = static_cast<unsigned char>((color >> 8) & 255);
  if (b) *b = static_cast<unsigned char>(color & 255);
}

const char *picColorSpaceName(int colorMode) {
  int space = colorMode & PIC_SPACE_MASK;
  return space <= PIC_XYZ ? spaceNames[space] : nullptr;
}

int picPlaneCount(int colorMode) {
  int space = colorMode & PIC_SPACE_MASK;
  // An unknown space counts as three planes, so the result is never 0.
  int n = space <= PIC_XYZ ? spacePlanes[space] : 3;
  return (colorMode & PIC_ALPHA) ? n + 1 : n;
}

int picModeValid(int colorMode, int dataType) {
  // Bits outside the space and the three flags, or a type outside the table, would make every
  // size lookup read past the tables.
  if (colorMode < 0 || (colorMode & ~(PIC_SPACE_MASK | PIC_FLAG_MASK)) != 0) return 0;
  if (dataType < 0 || dataType >= PIC_TYPE_COUNT) return 0;
  int space = colorMode & PIC_SPACE_MASK;
  // Map and Binary samples are palette indexes, which exist only as bytes.
  if ((space == PIC_MAP || space == PIC_BINARY) && dataType != PIC_BYTE) return 0;
  return 1;
}

int picBitmapSpace(int colorMode) {
  int space = colorMode & PIC_SPACE_MASK;
  return (space == PIC_MAP || space == PIC_GRAY || space == PIC_BINARY) ? space : PIC_RGB;
}

int picIsBitmapMode(int colorMode, int dataType) {
  int space = colorMode & PIC_SPACE_MASK;
  if (space == PIC_BINARY || space == PIC_MAP) return 1;
  return ((space == PIC_RGB || space == PIC_GRAY) && dataType == PIC_BYTE) ? 1 : 0;
}

int picIsIndexMode(int colorMode) {
  int space = colorMode & PIC_SPACE_MASK;
  return (space == PIC_MAP || space == PIC_GRAY || space == PIC_BINARY) ? 1 : 0;
}

int picDataTypeSize(int dataType) {
  return (dataType >= 0 && dataType < PIC_TYPE_COUNT) ? typeTable[dataType].size : 0;
}

const char *picDataTypeName(int dataType) {
  return (dataType >= 0 && dataType < PIC_TYPE_COUNT) ? typeTable[dataType].name : nullptr;
}

int picLineSamples(int width, int colorMode) {
  // A planar line holds one plane only: 10 pixels of RGB with alpha are 40 samples when packed, 10
  // when not.
  long long n = (colorMode & PIC_PACKED) ? static_cast<long long>(width) * picPlaneCount(colorMode)
                                         : width;
  return toIntOrFail(n);
}

int picLineSize(int width, int colorMode, int dataType) {
  int samples = picLineSamples(width, colorMode);
  if (samples < 0) return -1;
  return toIntOrFail(static_cast<long long>(samples) * picDataTypeSize(dataType));
}

int picImageDataSize(int width, int height, int colorMode, int dataType) {
  if (width < 0 || height < 0) return -1;
  long long n = static_cast<long long>(width) * height;
  // With n held to INT_MAX, at most 5 planes of 8 bytes keep the next product within 64 bits.
  if (n > INT_MAX) return -1;
  return toIntOrFail(n * picPlaneCount(colorMode) * picDataTypeSize(dataType));
}

// For a 4 x 3 image of 3 planes, x 1, y 2, plane 1 is sample (2*4+1)*3+1 = 28 when packed and
// 12+8+1 = 21 when planar.
int picSampleIndex(int packed, int width, int height, int planeCount, int x, int y, int plane) {
  if (packed) return (y * width + x) * planeCount + plane;
  return plane * width * height + y * width + x;
}

void picPaletteGrayRamp(int *palette) {
  for (int i = 0; i < 256; i++) palette[i] = picColorEncode(i, i, i);
}

void picPaletteBinary(int *palette) {
  palette[0] = picColorEncode(0, 0, 0);
  palette[1] = picColorEncode(255, 255, 255);
}

int picStrEqual(const char *a, const char *b) {
  // Two nulls are equal; a null and a text, even an empty one, are not.
  if (!a || !b) return a == b ? 1 : 0;
  return std::strcmp(a, b) == 0 ? 1 : 0;
}

// The count is tested before the byte, so nothing at or past max is read and the text may lack a
// terminator.
int picStrLengthMax(const char *text, int max) {
  int n = 0;
  while (n < max && text[n] != '\0') n++;
  return n;
}

int picStrFitsField(const char *field, int size) {
  if (size <= 0) return 0;
  // The last byte is tried first; a terminator anywhere earlier in the field counts as well.
  if (field[size - 1] == '\0') return 1;
  return std::memchr(field, 0, static_cast<size_t>(size)) ? 1 : 0;
}
