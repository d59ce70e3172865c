// Arbitrary bytes through one image format driver, over the memory module: every image of the
// file (up to ten) is described, loaded whole, as a bitmap and as packed top-down bytes with
// alpha, and the first one is written again in the same format, under the file's compression
// (under the format's default when the driver refuses that one) and under the one the target
// names, if any.
//
// Random bytes rarely pass a signature, so each input also reaches into a seed file, in two ways.
// Spliced: byte 0 picks the seed, bytes 1 and 2 the offset where the rest of the input
// overwrites it, and bit 0 of byte 3 whether the file ends behind it. Patched: byte 0 picks the
// seed, and every three bytes after it set one byte of it (a 16-bit offset, the new byte). A
// target gives its seeds once: files the driver writes (written, addWritten), files of outside
// tools kept in code (PicPeerSeeds.h) or under a folder (addFiles).
#pragma once

#include "PicPeerSeeds.h"
#include "pic.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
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

// The bytes of a memory file written and closed (its descriptor then tells the data's length),
// or empty when the writing failed; the block is freed.
inline PicSeed bytesOf(PicMemoryFileDesc &out, bool ok) {
  PicSeed bytes;
  if (ok && out.buffer && out.size > 0)
    bytes.assign(static_cast<uint8_t *>(out.buffer), static_cast<uint8_t *>(out.buffer) + out.size);
  std::free(out.buffer);
  out.buffer = nullptr;
  return bytes;
}

// The bytes of a file of the format written into memory by write (which answers a status),
// after the compression is set; empty when creating or writing failed.
template <typename Write>
PicSeed writtenBy(const char *format, const char *compression, Write write) {
  PicMemoryFileDesc out{nullptr, 256, 1.0f};
  int error = 0;
  int previous = picBinSelectModule(PIC_MODULE_MEMORY);
  PicFile *f = picFileCreate(reinterpret_cast<const char *>(&out), format, &error);
  int status = error;
  if (f) {
    picFileSetCompression(f, compression);
    status = write(f);
    picFileClose(f);
  }
  if (previous >= 0) picBinSelectModule(previous);
  return bytesOf(out, status == PIC_OK);
}

// A whole image written in the format.
inline PicSeed written(const char *format, const char *compression, const PicImage *image) {
  return writtenBy(format, compression, [image](PicFile *f) { return picFileSaveImage(f, image); });
}

// A w x h image of the given mode and type written in the format, with a palette of 256 colours
// and its text, resolution, gamma and screen position attributes set.
inline PicSeed written(const char *format, const char *compression, int w, int h, int mode,
                       int type) {
  return writtenBy(format, compression, [&](PicFile *f) {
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
    int status = picFileWriteInfo(f, w, h, mode, type);
    return status == PIC_OK ? picFileWritePixels(f, pixels.data()) : status;
  });
}

// Small images of every kind the format accepts, under each of its compressions.
inline void addWritten(const char *format, std::vector<PicSeed> &seeds) {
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
      PicSeed b = written(format, c.c_str(), image);
      if (!b.empty()) seeds.push_back(b);
      picImageDestroy(image);
    }
}

// The files of folder whose names end in extension.
inline void addFiles(const char *folder, const char *extension, std::vector<PicSeed> &seeds) {
  DIR *dir = opendir(folder);
  if (!dir) return;
  while (dirent *e = readdir(dir)) {
    std::string name = e->d_name;
    size_t n = std::strlen(extension);
    if (name.size() <= n || name.compare(name.size() - n, n, extension) != 0) continue;
    std::FILE *f = std::fopen((std::string(folder) + "/" + name).c_str(), "rb");
    if (!f) continue;
    PicSeed b;
    int c;
    while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    if (!b.empty()) seeds.push_back(b);
  }
  closedir(dir);
}

// The file in data read as the note at the top says; rewrite, when not null, is one more
// compression the first image is written again under.
inline void readAll(const char *format, const uint8_t *data, size_t size,
                    const char *rewrite = nullptr) {
  PicMemoryFileDesc in{const_cast<uint8_t *>(data), static_cast<long long>(size), 0};
  int error = 0;
  PicFile *f = picFileOpen(reinterpret_cast<const char *>(&in), &error);
  if (!f) return;
  int count = 0;
  char compression[PIC_TEXT_SIZE] = "";
  picFileGetInfo(f, nullptr, compression, &count);
  for (int i = 0; i < count && i < 10; i++) {
    if (PicImage *image = picFileLoadImage(f, i, &error)) {
      if (i == 0) {
        if (written(format, compression, image).empty()) written(format, "", image);
        if (rewrite && !picStrEqual(rewrite, compression)) written(format, rewrite, image);
      }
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
    // Reading on may find more images (a format of images one after the other).
    picFileGetInfo(f, nullptr, nullptr, &count);
  }
  picFileClose(f);
}

// The input spliced into a seed, as the note at the top says.
inline PicSeed spliced(const std::vector<PicSeed> &seeds, const uint8_t *data, size_t size) {
  if (size < 4 || seeds.empty()) return {};
  const PicSeed &seed = seeds[data[0] % seeds.size()];
  size_t at = (static_cast<size_t>(data[1]) | static_cast<size_t>(data[2]) << 8) % (seed.size() + 1);
  bool cut = (data[3] & 1) != 0;
  PicSeed mixed(seed);
  size_t n = size - 4;
  if (mixed.size() < at + n) mixed.resize(at + n);
  std::memcpy(mixed.data() + at, data + 4, n);
  if (cut) mixed.resize(at + n);
  return mixed;
}

// A seed with bytes set by the input, as the note at the top says.
inline PicSeed patched(const std::vector<PicSeed> &seeds, const uint8_t *data, size_t size) {
  if (size < 4 || seeds.empty()) return {};
  PicSeed file = seeds[data[0] % seeds.size()];
  if (file.empty()) return file;
  for (size_t i = 1; i + 2 < size; i += 3) {
    size_t at = (static_cast<size_t>(data[i]) | static_cast<size_t>(data[i + 1]) << 8) % file.size();
    file[at] = data[i + 2];
  }
  return file;
}

// The fuzz target's body for the driver named format: the input read by itself, spliced into
// the seeds and patching them; makeSeeds gives the seeds once. rewrite as for readAll.
template <typename MakeSeeds>
int fuzzOne(const uint8_t *data, size_t size, const char *format, MakeSeeds makeSeeds,
            const char *rewrite = nullptr) {
  setUp();
  static const std::vector<PicSeed> seeds = makeSeeds();
  readAll(format, data, size, rewrite);
  for (const PicSeed &file : {spliced(seeds, data, size), patched(seeds, data, size)})
    if (!file.empty()) readAll(format, file.data(), file.size(), rewrite);
  return 0;
}

// The same with the seeds the driver writes of every kind it accepts and the outside tools'
// files of seedFolder whose names end in extension.
inline int run(const char *format, const char *extension, const char *seedFolder,
               const uint8_t *data, size_t size) {
  return fuzzOne(data, size, format, [&] {
    std::vector<PicSeed> seeds;
    addWritten(format, seeds);
    addFiles(seedFolder, extension, seeds);
    return seeds;
  });
}

} // namespace picfuzz
