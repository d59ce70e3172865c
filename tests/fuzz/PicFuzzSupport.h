// Shared by the image drivers' fuzz targets: bytes through the memory module into the library
// (open, every image's description, whole-image and bitmap loads), either as they come or as
// patches to one of a few valid files the target made at start, so that mutations reach deep
// into real files.
#pragma once

#include "pic.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace picfuzz {

// What a memory file descriptor holds after writing: the bytes, or empty on failure.
inline std::vector<uint8_t> written(PicMemoryFileDesc &out, bool ok) {
  std::vector<uint8_t> bytes;
  if (ok && out.buffer) {
    // The descriptor's size is the capacity; the data ends where the stream left it, which a
    // reopen finds as trailing zeros at worst. Keep it whole.
    bytes.assign(static_cast<uint8_t *>(out.buffer), static_cast<uint8_t *>(out.buffer) + out.size);
  }
  std::free(out.buffer);
  out.buffer = nullptr;
  return bytes;
}

// One image written into memory through the library.
inline std::vector<uint8_t> makeFile(const char *format, const char *compression, int w, int h,
                                     int mode, int type) {
  PicMemoryFileDesc out{nullptr, 256, 1.0f};
  int error = 0;
  PicFile *f = picFileCreate(reinterpret_cast<const char *>(&out), format, &error);
  if (!f) return {};
  picFileSetCompression(f, compression);
  int palette[4] = {0x000000, 0xFF0000, 0x00FF00, 0x123456};
  if ((mode & PIC_SPACE_MASK) == PIC_MAP) picFileSetPalette(f, palette, 4);
  std::vector<uint8_t> data(static_cast<size_t>(picImageDataSize(w, h, mode, type)));
  for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<uint8_t>((i * 7 + i / 13) % 4);
  bool ok = picFileWriteInfo(f, w, h, mode, type) == PIC_OK && picFileWritePixels(f, data.data()) == PIC_OK;
  picFileClose(f);
  return written(out, ok);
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

// Every image of the file (up to a few): description, whole image, bitmap, and a packed
// top-down read with alpha; the first image is written again in the given format.
inline void readAll(const uint8_t *data, size_t size, const char *format, const char *compression) {
  PicMemoryFileDesc in{const_cast<uint8_t *>(data), static_cast<long long>(size), 0};
  int error = 0;
  PicFile *f = picFileOpen(reinterpret_cast<const char *>(&in), &error);
  if (!f) return;
  int count = 0;
  picFileGetInfo(f, nullptr, nullptr, &count);
  for (int i = 0; i < count && i < 4; i++) {
    if (PicImage *image = picFileLoadImage(f, i, &error)) {
      if (i == 0) saveAgain(image, format, compression);
      picImageDestroy(image);
    }
    if (PicImage *bitmap = picFileLoadBitmap(f, i, &error)) picImageDestroy(bitmap);
    int w = 0, h = 0, mode = 0, type = 0;
    if (picFileReadInfo(f, i, &w, &h, &mode, &type) == PIC_OK) {
      int flags = PIC_PACKED | PIC_TOPDOWN | PIC_ALPHA;
      int bytes = picImageDataSize(w, h, picBitmapSpace(mode) | flags, PIC_BYTE);
      if (bytes > 0) {
        std::vector<unsigned char> pixels(static_cast<size_t>(bytes));
        picFileReadPixels(f, pixels.data(), 1, flags);
      }
    }
  }
  picFileClose(f);
}

// The first byte chooses: below 64 the rest is the file; otherwise the rest patches a seed,
// three bytes a patch (16-bit offset into the seed, the new byte).
inline void run(const std::vector<std::vector<uint8_t>> &seeds, const uint8_t *data, size_t size,
                const char *format, const char *compression) {
  if (size == 0) return;
  if (data[0] < 64 || seeds.empty()) {
    readAll(data + 1, size - 1, format, compression);
    return;
  }
  std::vector<uint8_t> file = seeds[data[0] % seeds.size()];
  if (file.empty()) return;
  for (size_t i = 1; i + 2 < size; i += 3) {
    size_t at = (data[i] | data[i + 1] << 8) % file.size();
    file[at] = data[i + 2];
  }
  readAll(file.data(), file.size(), format, compression);
}

} // namespace picfuzz
