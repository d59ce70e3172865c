// Arbitrary bytes through the PCX reader of the image library, by themselves and spliced into
// PCX files of our writer and of the outside tools; what is read is written again.
#include "PicDriverFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using picfuzz::written;
  return picfuzz::fuzzOne(data, size, "PCX", [] {
    std::vector<PicSeed> all = {written("PCX", "NONE", 3, 2, PIC_RGB | PIC_PACKED, PIC_BYTE),
                                written("PCX", "RLE", 5, 2, PIC_RGB, PIC_BYTE),
                                written("PCX", "RLE", 3, 2, PIC_MAP, PIC_BYTE),
                                written("PCX", "NONE", 3, 2, PIC_GRAY, PIC_BYTE),
                                written("PCX", "RLE", 13, 2, PIC_BINARY, PIC_BYTE),
                                written("PCX", "NONE", 9, 2, PIC_BINARY, PIC_BYTE)};
    for (const PicSeed &s : picPeerSeedsPcx())
      all.push_back(s);
    return all;
  });
}
