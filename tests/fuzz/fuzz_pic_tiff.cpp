// Arbitrary bytes, alone and laid over TIFF files of many kinds, through the TIFF driver in the
// memory module: every image's description, whole-image and bitmap loads, and a rewrite as TIFF.
#include "PicDriverFuzz.h"
#include "PicTiffIo.h"

namespace {

// A tiled file with separate planes, made with libtiff in the memory module.
PicSeed tiledSeed() {
  PicMemoryFileDesc out{nullptr, 256, 1.0f};
  TIFF *t = picTiffOpen(reinterpret_cast<const char *>(&out), "w");
  if (!t) return {};
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 40);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, 20);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
  TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
  TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  std::vector<uint8_t> tile(16 * 16, 9);
  bool ok = true;
  for (uint16_t s = 0; s < 3; s++)
    for (uint32_t y = 0; y < 20; y += 16)
      for (uint32_t x = 0; x < 40; x += 16) ok = ok && TIFFWriteTile(t, tile.data(), x, y, 0, s) > 0;
  TIFFClose(t);
  return picfuzz::bytesOf(out, ok);
}

std::vector<PicSeed> makeSeeds() {
  using picfuzz::written;
  return {written("TIFF", "NONE", 9, 4, PIC_RGB, PIC_BYTE),
          written("TIFF", "LZW", 17, 5, PIC_RGB | PIC_ALPHA, PIC_USHORT),
          written("TIFF", "DEFLATE", 8, 3, PIC_GRAY, PIC_FLOAT),
          written("TIFF", "RLE", 12, 4, PIC_MAP, PIC_BYTE),
          written("TIFF", "CCITTFAX4", 30, 6, PIC_BINARY, PIC_BYTE),
          written("TIFF", "CCITTFAX3", 30, 6, PIC_BINARY, PIC_BYTE),
          written("TIFF", "JPEG", 16, 16, PIC_RGB, PIC_BYTE),
          written("TIFF", "NONE", 5, 3, PIC_LAB, PIC_BYTE),
          written("TIFF", "NONE", 5, 3, PIC_GRAY, PIC_CFLOAT),
          written("TIFF", "SGILOG", 6, 2, PIC_XYZ, PIC_FLOAT),
          written("TIFF", "LZW", 7, 3, PIC_CMYK, PIC_BYTE),
          tiledSeed()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return picfuzz::fuzzOne(data, size, "TIFF", makeSeeds, "LZW");
}
