// Arbitrary bytes, alone and laid over GIF seed files, through the GIF driver: the block walk,
// extensions, colour tables, interlacing and the LZW decoder on damaged code streams.
#include "PicDriverFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return picfuzz::run("GIF", ".gif", PIC_FUZZ_SEEDS, data, size);
}
