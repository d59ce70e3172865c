// Arbitrary bytes, and patched BMP files of every depth it writes, through the BMP driver in
// the memory module: the description, whole-image and bitmap loads, and a rewrite with runs.
#include "PicFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::vector<std::vector<uint8_t>> seeds = [] {
    picBinSelectModule(PIC_MODULE_MEMORY);
    using picfuzz::makeFile;
    return std::vector<std::vector<uint8_t>>{
        makeFile("BMP", "NONE", 9, 4, PIC_RGB, PIC_BYTE),
        makeFile("BMP", "NONE", 7, 3, PIC_RGB | PIC_ALPHA, PIC_BYTE),
        makeFile("BMP", "RLE", 40, 5, PIC_MAP, PIC_BYTE),
        makeFile("BMP", "NONE", 13, 4, PIC_MAP, PIC_BYTE),
        makeFile("BMP", "NONE", 30, 3, PIC_BINARY, PIC_BYTE)};
  }();
  picfuzz::run(seeds, data, size, "BMP", "RLE");
  return 0;
}
