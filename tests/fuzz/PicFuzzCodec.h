// Shared body of the image-driver fuzz targets: arbitrary bytes opened through the memory
// module and the format registry, every image (up to four) described, loaded whole, as a
// bitmap and as packed top-down lines, and the first one saved again in the same format.
//
// A run without a corpus folder starts from seeds: files our writer makes with the driver's
// modes and attributes, and files from peer programs (netpbm, convert, gifsicle) when they are
// installed. They are written into a fresh folder that is removed at exit.
#pragma once

#include "pic.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace picfuzz {

// Bigger images are described but not loaded: memory, not the driver, would be tested.
constexpr long long MAX_PIXELS = 1 << 22;

inline void saveAgain(const PicImage *image, const char *format) {
  PicMemoryFileDesc out{nullptr, 256, 1.0f};
  PicFile *w = picFileCreate(reinterpret_cast<const char *>(&out), format, nullptr);
  if (w) {
    if ((image->colorMode & PIC_SPACE_MASK) == PIC_MAP && image->palette)
      picFileSetPalette(w, image->palette, image->paletteCount);
    picFileSaveImage(w, image);
    picFileClose(w);
  }
  std::free(out.buffer);
}

inline void readAll(const uint8_t *data, size_t size) {
  PicMemoryFileDesc in{const_cast<uint8_t *>(data), static_cast<long long>(size), 0};
  int error = 0;
  PicFile *f = picFileOpen(reinterpret_cast<const char *>(&in), &error);
  if (!f) return;
  char format[PIC_TEXT_SIZE];
  int count = 0;
  picFileGetInfo(f, format, nullptr, &count);
  for (int i = 0; i < count && i < 4; i++) {
    int w = 0, h = 0, mode = 0, type = 0;
    if (picFileReadInfo(f, i, &w, &h, &mode, &type) != PIC_OK) continue;
    if (static_cast<long long>(w) * h > MAX_PIXELS) continue;
    if (PicImage *image = picFileLoadImage(f, i, &error)) {
      if (i == 0) saveAgain(image, format);
      picImageDestroy(image);
    }
    if (PicImage *bitmap = picFileLoadBitmap(f, i, &error)) picImageDestroy(bitmap);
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

// The seed folder of this run.
inline std::string &seedFolder() {
  static std::string folder;
  return folder;
}

inline void removeSeeds() {
  if (!seedFolder().empty()) std::system(("rm -rf '" + seedFolder() + "'").c_str());
}

// Writes one image of the given mode into the seed folder; attributes as name/type/count/data.
struct SeedAttribute {
  const char *name;
  int type, count;
  const void *data;
};

inline void writeSeed(const char *format, const char *file, int w, int h, int mode, int type,
                      std::vector<SeedAttribute> attributes = {}, int images = 1) {
  std::string path = seedFolder() + "/" + file;
  PicFile *f = picFileCreate(path.c_str(), format, nullptr);
  if (!f) return;
  PicImage *image = picImageCreate(w, h, mode | PIC_TOPDOWN, type);
  if (image) {
    for (int i = 0; i < image->size; i++)
      image->planes[0][i] = static_cast<unsigned char>((i * 37 + i / 7) & 255);
    int space = mode & PIC_SPACE_MASK;
    if (space == PIC_BINARY)
      for (int i = 0; i < image->size; i++) image->planes[0][i] &= 1;
    if (space == PIC_MAP) {
      for (int i = 0; i < 16; i++) image->palette[i] = picColorEncode(i * 16, 255 - i * 9, i * 3);
      image->paletteCount = 16;
      for (int i = 0; i < image->size; i++) image->planes[0][i] &= 15;
      picFileSetPalette(f, image->palette, 16);
    }
    for (const SeedAttribute &a : attributes) picImageSetAttribute(image, a.name, a.type, a.count, a.data);
    for (int n = 0; n < images; n++) picFileSaveImage(f, image);
    picImageDestroy(image);
  }
  picFileClose(f);
}

inline void peerSeed(const std::string &command) {
  std::system(("cd '" + seedFolder() + "' && (" + command + ") >/dev/null 2>&1").c_str());
}

// A small PPM and PGM that the peers turn into seeds.
inline void peerSources() {
  std::string ppm = "P6\n7 5\n255\n", pgm = "P5\n7 5\n15\n";
  for (int i = 0; i < 35; i++) {
    ppm += static_cast<char>(i * 7);
    ppm += static_cast<char>(255 - i * 5);
    ppm += static_cast<char>((i % 3) * 100);
    pgm += static_cast<char>(i % 16);
  }
  for (const auto &file : {std::make_pair(std::string("src.ppm"), ppm), std::make_pair(std::string("src.pgm"), pgm)}) {
    if (std::FILE *out = std::fopen((seedFolder() + "/" + file.first).c_str(), "wb")) {
      std::fwrite(file.second.data(), 1, file.second.size(), out);
      std::fclose(out);
    }
  }
}

// Adds the seed folder to the command line when the run names no corpus folder.
inline void addSeeds(int *argc, char ***argv, void (*makeSeeds)()) {
  for (int i = 1; i < *argc; i++)
    if ((*argv)[i][0] != '-') return;
  char folder[] = "/tmp/pic-fuzz-seeds-XXXXXX";
  if (!mkdtemp(folder)) return;
  seedFolder() = folder;
  std::atexit(removeSeeds);
  peerSources();
  makeSeeds();
  std::remove((seedFolder() + "/src.ppm").c_str());
  std::remove((seedFolder() + "/src.pgm").c_str());
  static std::vector<char *> args;
  args.assign(*argv, *argv + *argc);
  args.push_back(&seedFolder()[0]);
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
}

} // namespace picfuzz

// Each target defines its seeds and includes this file's entry points through this macro.
#define PIC_FUZZ_TARGET(makeSeeds)                                                             \
  extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {                              \
    picFormatRegisterAll();                                                                    \
    picfuzz::addSeeds(argc, argv, makeSeeds);                                                  \
    picBinSelectModule(PIC_MODULE_MEMORY);                                                     \
    return 0;                                                                                  \
  }                                                                                            \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {                   \
    picfuzz::readAll(data, size);                                                              \
    return 0;                                                                                  \
  }
