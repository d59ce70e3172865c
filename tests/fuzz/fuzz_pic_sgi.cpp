// Arbitrary bytes, alone and laid over SGI seed files, through the SGI driver.
#include "PicDriverFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return picfuzz::run("SGI", ".sgi", PIC_FUZZ_SEEDS, data, size);
}
