/*
 * Gives format drivers common ways to move attributes, small items, palettes and line bytes
 * between a file and memory. The two numeric attribute functions share one type test, so they
 * agree on what counts as a number. The item readers and writers differ only in the integer type
 * they pass to one template. The write helpers turn a short transfer into 0, and the line and
 * palette helpers rely on the caller for buffers that are large enough.
 */
#include "PicDriverSupport.h"

#include "PicAttributeTable.h"
#include "PicBase.h"
#include "PicBinaryFile.h"
#include "PicFormat.h"
#include "PicLineStage.h"

#include <cstdint>
#include <cstring>
#include <string>

const char *picTextAttribute(const PicAttributeTable *table, const char *name, int *count) {
  int type = -1, n = 0;
  auto *text = static_cast<const char *>(table ? table->get(name, &type, &n) : nullptr);
  if (!text || type != PIC_BYTE || n <= 0)
    return nullptr;
  // The count is stored only on success, so the caller's variable keeps its former value when null
  // is returned.
  if (count)
    *count = n;
  return text;
}

namespace {

// The first value of the attribute, as a double: false when absent or not numeric.
bool firstValue(const PicAttributeTable *table, const char *name, double *value) {
  int type = -1, n = 0;
  const void *data = table ? table->get(name, &type, &n) : nullptr;
  if (!data || n <= 0)
    return false;
  switch (type) {
  case PIC_BYTE:
    *value = *static_cast<const uint8_t *>(data);
    return true;
  case PIC_USHORT: {
    uint16_t v;
    // Copied out instead of read through a cast pointer, so the stored bytes need no particular
    // alignment.
    std::memcpy(&v, data, sizeof v);
    *value = v;
    return true;
  }
  case PIC_INT: {
    int32_t v;
    std::memcpy(&v, data, sizeof v);
    *value = v;
    return true;
  }
  case PIC_FLOAT:
  case PIC_CFLOAT: {
    float v;
    std::memcpy(&v, data, sizeof v);
    *value = v;
    return true;
  }
  default:
    return false;
  }
}

} // namespace

double picNumberAttribute(const PicAttributeTable *table, const char *name, double fallback) {
  double v = 0;
  return firstValue(table, name, &v) ? v : fallback;
}

int picHasNumberAttribute(const PicAttributeTable *table, const char *name) {
  double v = 0;
  return firstValue(table, name, &v) ? 1 : 0;
}

void picSetTextAttribute(PicAttributeTable *table, const char *name, const char *text, int length) {
  // The source needs length readable bytes but no terminator: the string supplies the zero byte
  // that length + 1 then counts.
  std::string copy(text, static_cast<size_t>(length));
  table->set(name, PIC_BYTE, length + 1, copy.c_str());
}

int picWriteTextLine(PicBinaryFile *f, const char *text, int count) {
  int n = 0;
  while (n < count - 1 && text[n] != '\0' && text[n] != '\r' && text[n] != '\n')
    n++;
  // An empty line is a success without a write. For "abc" with count 4 the limit is 3, so n ends
  // at 3 and the terminator stays out of the file.
  if (n == 0)
    return 1;
  return picBinWrite(f, const_cast<char *>(text), n, 1) == n ? 1 : 0;
}

namespace {

template <typename T> int readItem(PicBinaryFile *f, unsigned *value) {
  T item = 0;
  int ok = picBinRead(f, &item, 1, sizeof item) == 1 ? 1 : 0;
  *value = ok ? item : 0;
  return ok;
}

template <typename T> int writeItem(PicBinaryFile *f, unsigned value) {
  // A value too large for T loses its high bits: 300 written as one byte becomes 44.
  T item = static_cast<T>(value);
  return picBinWrite(f, &item, 1, sizeof item) == 1 ? 1 : 0;
}

} // namespace

int picBinReadU8(PicBinaryFile *f, unsigned *value) { return readItem<uint8_t>(f, value); }
int picBinReadU16(PicBinaryFile *f, unsigned *value) { return readItem<uint16_t>(f, value); }
int picBinReadU32(PicBinaryFile *f, unsigned *value) { return readItem<uint32_t>(f, value); }
int picBinWriteU8(PicBinaryFile *f, unsigned value) { return writeItem<uint8_t>(f, value); }
int picBinWriteU16(PicBinaryFile *f, unsigned value) { return writeItem<uint16_t>(f, value); }
int picBinWriteU32(PicBinaryFile *f, unsigned value) { return writeItem<uint32_t>(f, value); }

int picWriteBytes(PicBinaryFile *f, const void *bytes, int count) {
  return count <= 0 || picBinWrite(f, const_cast<void *>(bytes), count, 1) == count ? 1 : 0;
}

int picBinWriteZeros(PicBinaryFile *f, long long count) {
  unsigned char zeros[512] = {};
  while (count > 0) {
    // A count of 1300 goes out as 512, 512 and 276 bytes; zero or a negative count skips the loop
    // and succeeds.
    long long n = count < static_cast<long long>(sizeof zeros) ? count : sizeof zeros;
    if (picBinWrite(f, zeros, n, 1) != n) return 0;
    count -= n;
  }
  return 1;
}

int picFormatListsCompression(const PicFormat *format, const char *name) {
  if (!name || !name[0]) return 1;
  for (int i = 0; i < format->compressionCount; i++)
    if (picStrEqual(format->compressions[i], name)) return 1;
  return 0;
}

void picLinePadZero(PicFile *file, int bits, int rawBytes) {
  int used = picAlignedLineSize(file->width, bits, 1);
  if (used < rawBytes) std::memset(file->lineBuffer + used, 0, static_cast<size_t>(rawBytes - used));
}

void picPixelBytesReverse(unsigned char *line, int width, int bytesPerPixel) {
  for (int x = 0; x < width; x++) {
    unsigned char *p = line + static_cast<long long>(x) * bytesPerPixel;
    // With 3 bytes one swap is made and the middle byte stays; with 4 bytes the pairs 0, 3 and 1,
    // 2 are swapped.
    for (int i = 0, j = bytesPerPixel - 1; i < j; i++, j--) {
      unsigned char t = p[i];
      p[i] = p[j];
      p[j] = t;
    }
  }
}

void picPaletteFromBytes(int *palette, const unsigned char *bytes, int count, int entrySize, int bgr) {
  // Green sits at byte 1 in both orders; only red and blue trade places 0 and 2.
  int red = bgr ? 2 : 0, blue = 2 - red;
  for (int i = 0; i < count; i++) {
    const unsigned char *e = bytes + static_cast<long long>(i) * entrySize;
    palette[i] = picColorEncode(e[red], e[1], e[blue]);
  }
}

void picPaletteToBytes(const int *palette, unsigned char *bytes, int count, int entrySize, int bgr) {
  int red = bgr ? 2 : 0, blue = 2 - red;
  for (int i = 0; i < count; i++) {
    unsigned char *e = bytes + static_cast<long long>(i) * entrySize;
    // Clearing must come before the decoding, or it would wipe the three colour bytes just stored.
    std::memset(e, 0, static_cast<size_t>(entrySize));
    picColorDecode(palette[i], &e[red], &e[1], &e[blue]);
  }
}

int picSpaceIsBeyondScreen(int colorMode) {
  int space = colorMode & PIC_SPACE_MASK;
  return space == PIC_CMYK || space == PIC_YCBCR || space == PIC_LAB || space == PIC_LUV ||
                 space == PIC_XYZ
             ? 1
             : 0;
}
