// Arbitrary bytes, alone and laid over BMP files of every depth it writes, through the BMP
// driver in the memory module: the description, whole-image and bitmap loads, and a rewrite
// with runs.
#include "PicDriverFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using picfuzz::written;
  return picfuzz::fuzzOne(
      data, size, "BMP",
      [] {
        return std::vector<PicSeed>{written("BMP", "NONE", 9, 4, PIC_RGB, PIC_BYTE),
                                    written("BMP", "NONE", 7, 3, PIC_RGB | PIC_ALPHA, PIC_BYTE),
                                    written("BMP", "RLE", 40, 5, PIC_MAP, PIC_BYTE),
                                    written("BMP", "NONE", 13, 4, PIC_MAP, PIC_BYTE),
                                    written("BMP", "NONE", 30, 3, PIC_BINARY, PIC_BYTE)};
      },
      "RLE");
}
