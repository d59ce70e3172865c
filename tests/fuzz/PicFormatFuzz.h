// Arbitrary bytes through one image format's reader: by themselves, and spliced into seed files
// of the format (files our writer makes and files made by netpbm and ImageMagick), so that the
// search reaches the headers, tables and lines behind the signature. Whatever is read is saved
// again in the same format.
#pragma once

#include "PicPeerSeeds.h"
#include "pic.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace picfuzz {

inline void setUp() {
  static bool ready = [] {
    picBinSelectModule(PIC_MODULE_MEMORY);
    return true;
  }();
  (void)ready;
}

inline void saveAgain(const PicImage *image, const char *format, const char *compression) {
  PicMemoryFileDesc out{nullptr, 256, 1.0f};
  int error = 0;
  PicFile *w = picFileCreate(reinterpret_cast<const char *>(&out), format, &error);
  if (w) {
    picFileSetCompression(w, compression);
    picFileSaveImage(w, image);
    picFileClose(w);
  }
  std::free(out.buffer);
}

inline void readAll(const uint8_t *data, size_t size, const char *format) {
  PicMemoryFileDesc in{const_cast<uint8_t *>(data), static_cast<long long>(size), 0};
  int error = 0;
  PicFile *f = picFileOpen(reinterpret_cast<const char *>(&in), &error);
  if (!f)
    return;
  int count = 0;
  char compression[PIC_TEXT_SIZE] = "";
  picFileGetInfo(f, nullptr, compression, &count);
  for (int i = 0; i < count && i < 4; i++) {
    if (PicImage *image = picFileLoadImage(f, i, &error)) {
      if (i == 0)
        saveAgain(image, format, compression);
      picImageDestroy(image);
    }
    if (PicImage *bitmap = picFileLoadBitmap(f, i, &error))
      picImageDestroy(bitmap);
    int w = 0, h = 0, mode = 0, type = 0;
    if (picFileReadInfo(f, i, &w, &h, &mode, &type) == PIC_OK) {
      int flags = PIC_PACKED | PIC_TOPDOWN | PIC_ALPHA;
      int bytes = picImageDataSize(w, h, picBitmapSpace(mode) | flags, PIC_BYTE);
      if (bytes > 0) {
        std::vector<unsigned char> pixels(static_cast<size_t>(bytes));
        picFileReadPixels(f, pixels.data(), 1, flags);
      }
    }
    picFileGetInfo(f, nullptr, nullptr, &count);
  }
  picFileClose(f);
}

// A file of the format written by the library, with its text attributes set.
inline PicSeed written(const char *format, const char *compression, int w, int h, int mode,
                       int type) {
  PicMemoryFileDesc out{nullptr, 256, 1.0f};
  int error = 0;
  PicSeed bytes;
  PicFile *f = picFileCreate(reinterpret_cast<const char *>(&out), format, &error);
  if (!f)
    return bytes;
  picFileSetCompression(f, compression);
  int palette[256];
  for (int i = 0; i < 256; i++)
    palette[i] = picColorEncode(i, 255 - i, i / 3);
  picFileSetPalette(f, palette, 256);
  for (const char *name :
       {"Description", "Title", "Author", "JobName", "Software", "DateTimeModified"})
    picFileSetAttribute(f, name, PIC_BYTE, 5, "seed");
  float gamma = 2.2f, resolution = 72;
  picFileSetAttribute(f, "Gamma", PIC_FLOAT, 1, &gamma);
  picFileSetAttribute(f, "XResolution", PIC_FLOAT, 1, &resolution);
  picFileSetAttribute(f, "YResolution", PIC_FLOAT, 1, &resolution);
  picFileSetAttribute(f, "ResolutionUnit", PIC_BYTE, 4, "DPI");
  uint16_t x = 3, y = 4;
  picFileSetAttribute(f, "XScreen", PIC_USHORT, 1, &x);
  picFileSetAttribute(f, "YScreen", PIC_USHORT, 1, &y);
  std::vector<unsigned char> pixels(static_cast<size_t>(picImageDataSize(w, h, mode, type)));
  for (size_t i = 0; i < pixels.size(); i++)
    pixels[i] = static_cast<unsigned char>((i / 3) * 17 % 7);
  if (picFileWriteInfo(f, w, h, mode, type) == PIC_OK &&
      picFileWritePixels(f, pixels.data()) == PIC_OK) {
    long long n = picBinSize(static_cast<PicBinaryFile *>(picFileHandle(f)));
    auto *start = static_cast<unsigned char *>(out.buffer);
    bytes.assign(start, start + n);
  }
  picFileClose(f);
  std::free(out.buffer);
  return bytes;
}

// The input spliced into a seed: its first bytes choose the seed, where the rest goes and
// whether the file ends behind it.
inline void splice(const std::vector<PicSeed> &seeds, const uint8_t *data, size_t size,
                   const char *format) {
  if (size < 4 || seeds.empty())
    return;
  const PicSeed &seed = seeds[data[0] % seeds.size()];
  size_t at =
      (static_cast<size_t>(data[1]) | static_cast<size_t>(data[2]) << 8) % (seed.size() + 1);
  bool cut = (data[3] & 1) != 0;
  PicSeed mixed(seed);
  size_t n = size - 4;
  if (mixed.size() < at + n)
    mixed.resize(at + n);
  std::memcpy(mixed.data() + at, data + 4, n);
  if (cut)
    mixed.resize(at + n);
  readAll(mixed.data(), mixed.size(), format);
}

// One input through the format: read by itself and spliced into the seeds, which makeSeeds
// gives once.
template <typename MakeSeeds>
int fuzzOne(const uint8_t *data, size_t size, const char *format, MakeSeeds makeSeeds) {
  setUp();
  static const std::vector<PicSeed> seeds = makeSeeds();
  readAll(data, size, format);
  splice(seeds, data, size, format);
  return 0;
}

} // namespace picfuzz
