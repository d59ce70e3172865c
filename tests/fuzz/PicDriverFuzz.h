// Arbitrary bytes through one image format driver, over the memory module: every image of the
// file is described, loaded whole, as a bitmap and as packed top-down bytes with alpha, and the
// first one is written again in the same format.
//
// Random bytes rarely pass a signature, so each input is also laid over a seed file: files the
// driver writes itself (every kind and compression it accepts) and files of outside tools kept
// under seeds/pic. Byte 0 picks the seed, bytes 1 and 2 the offset where the rest of the input
// overwrites it.
#pragma once

#include "pic.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace picfuzz {

using Bytes = std::vector<uint8_t>;

// Saves the image in the format into memory: the bytes are not kept, the writer is exercised.
inline int saveInMemory(const char *format, const char *compression, const PicImage *image) {
  PicMemoryFileDesc out{nullptr, 256, 1.0f};
  int status = PIC_E_OPEN;
  PicFile *w = picFileCreate(reinterpret_cast<const char *>(&out), format, &status);
  if (w) {
    picFileSetCompression(w, compression);
    if ((image->colorMode & PIC_SPACE_MASK) == PIC_MAP)
      picFileSetPalette(w, image->palette, image->paletteCount);
    status = picFileSaveImage(w, image);
    picFileClose(w);
  }
  std::free(out.buffer);
  return status;
}

// The bytes of the image saved in the format. The memory descriptor only tells the buffer's
// capacity, and a driver's native handle may be its codec's, so the file goes through a
// temporary file of the system module.
inline Bytes written(const char *format, const char *compression, const PicImage *image) {
  Bytes bytes;
  char path[] = "/tmp/pic-fuzz-seed-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return bytes;
  close(fd);
  int module = picBinSelectModule(PIC_MODULE_SYSTEM);
  PicFile *w = picFileCreate(path, format, nullptr);
  if (w) {
    picFileSetCompression(w, compression);
    if ((image->colorMode & PIC_SPACE_MASK) == PIC_MAP)
      picFileSetPalette(w, image->palette, image->paletteCount);
    int status = picFileSaveImage(w, image);
    picFileClose(w);
    if (status == PIC_OK)
      if (std::FILE *f = std::fopen(path, "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
      }
  }
  picBinSelectModule(module);
  std::remove(path);
  return bytes;
}

// Small images of every kind the format accepts, under each of its compressions.
inline void addWritten(const char *format, std::vector<Bytes> &seeds) {
  const char *names[PIC_FORMAT_SLOTS];
  int count = 0;
  picFormatCompressions(format, names, &count, -1, -1);
  std::vector<std::string> compressions(names, names + count);
  const int kinds[][2] = {{PIC_RGB, PIC_BYTE},  {PIC_RGB | PIC_ALPHA, PIC_BYTE}, {PIC_MAP, PIC_BYTE},
                          {PIC_GRAY, PIC_BYTE}, {PIC_BINARY, PIC_BYTE},         {PIC_GRAY, PIC_USHORT},
                          {PIC_RGB | PIC_ALPHA, PIC_USHORT}};
  for (const std::string &c : compressions)
    for (const auto &k : kinds) {
      if (picFormatCanWrite(format, c.c_str(), k[0], k[1]) != PIC_OK) continue;
      PicImage *image = picImageCreate(5, 3, k[0], k[1]);
      if (!image) continue;
      for (int i = 0; i < image->size; i++)
        image->planes[0][i] = static_cast<unsigned char>(i % 7 < 3 ? 0x80 : (i * 53) % 6);
      if (image->palette) image->paletteCount = 6;
      Bytes b = written(format, c.c_str(), image);
      if (!b.empty()) seeds.push_back(b);
      picImageDestroy(image);
    }
}

inline void addFiles(const char *folder, const char *extension, std::vector<Bytes> &seeds) {
  DIR *dir = opendir(folder);
  if (!dir) return;
  while (dirent *e = readdir(dir)) {
    std::string name = e->d_name;
    size_t n = std::strlen(extension);
    if (name.size() <= n || name.compare(name.size() - n, n, extension) != 0) continue;
    std::FILE *f = std::fopen((std::string(folder) + "/" + name).c_str(), "rb");
    if (!f) continue;
    Bytes b;
    int c;
    while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    if (!b.empty()) seeds.push_back(b);
  }
  closedir(dir);
}

inline void readAll(const char *format, const uint8_t *data, size_t size) {
  PicMemoryFileDesc in{const_cast<uint8_t *>(data), static_cast<long long>(size), 0};
  int error = 0;
  PicFile *f = picFileOpen(reinterpret_cast<const char *>(&in), &error);
  if (!f) return;
  int count = 0;
  picFileGetInfo(f, nullptr, nullptr, &count);
  for (int i = 0; i < count && i < 10; i++) {
    if (PicImage *image = picFileLoadImage(f, i, &error)) {
      if (i == 0) saveInMemory(format, "", image);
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

// The fuzz target's body for the driver named format, whose files end in extension; the outside
// tools' files lie in seedFolder.
inline int run(const char *format, const char *extension, const char *seedFolder,
               const uint8_t *data, size_t size) {
  static std::vector<Bytes> seeds;
  static bool ready = false;
  if (!ready) {
    ready = true;
    picBinSelectModule(PIC_MODULE_MEMORY);
    addWritten(format, seeds);
    addFiles(seedFolder, extension, seeds);
  }
  readAll(format, data, size);
  if (size < 3 || seeds.empty()) return 0;
  Bytes laid = seeds[data[0] % seeds.size()];
  size_t at = (static_cast<size_t>(data[1]) << 8 | data[2]) % (laid.size() + 1);
  if (laid.size() < at + size - 3) laid.resize(at + size - 3);
  std::memcpy(laid.data() + at, data + 3, size - 3);
  readAll(format, laid.data(), laid.size());
  return 0;
}

} // namespace picfuzz
