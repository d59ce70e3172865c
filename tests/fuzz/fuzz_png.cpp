// Arbitrary bytes, alone and laid over PNG seed files, through the PNG driver: colour types and
// depths, Adam7, the ancillary chunks, and libpng's errors turned into codes.
#include "PicDriverFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return picfuzz::run("PNG", ".png", PIC_FUZZ_SEEDS, data, size);
}
