#include "PicDriverSupport.h"

#include "PicBase.h"
#include "PicBinaryFile.h"
#include "PicFormat.h"
#include "PicLineStage.h"

#include <cstdint>
#include <cstring>

namespace {

template <typename T> int readItem(PicBinaryFile *f, unsigned *value) {
  T item = 0;
  int ok = picBinRead(f, &item, 1, sizeof item) == 1 ? 1 : 0;
  *value = ok ? item : 0;
  return ok;
}

template <typename T> int writeItem(PicBinaryFile *f, unsigned value) {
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

int picBinWriteZeros(PicBinaryFile *f, long long count) {
  unsigned char zeros[512] = {};
  while (count > 0) {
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
    for (int i = 0, j = bytesPerPixel - 1; i < j; i++, j--) {
      unsigned char t = p[i];
      p[i] = p[j];
      p[j] = t;
    }
  }
}
