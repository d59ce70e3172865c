// Arbitrary bytes through the PNM reader of the image library, by themselves and spliced into
// PNM files of our writer and of the outside tools; what is read is written again.
#include "PicDriverFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using picfuzz::written;
  return picfuzz::fuzzOne(data, size, "PNM", [] {
    std::vector<PicSeed> all = {written("PNM", "NONE", 3, 2, PIC_RGB | PIC_PACKED, PIC_BYTE),
                                written("PNM", "ASCII", 3, 2, PIC_RGB, PIC_USHORT),
                                written("PNM", "NONE", 5, 2, PIC_GRAY, PIC_USHORT),
                                written("PNM", "ASCII", 3, 2, PIC_GRAY, PIC_BYTE),
                                written("PNM", "NONE", 11, 2, PIC_BINARY, PIC_BYTE),
                                written("PNM", "ASCII", 3, 2, PIC_BINARY, PIC_BYTE)};
    // Two images one after the other.
    PicSeed two = all[0];
    two.insert(two.end(), all[4].begin(), all[4].end());
    all.push_back(two);
    for (const PicSeed &s : picPeerSeedsPnm())
      all.push_back(s);
    return all;
  });
}
