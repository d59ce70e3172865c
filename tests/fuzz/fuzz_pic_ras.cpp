// Arbitrary bytes, alone and laid over RAS seed files, through the RAS driver.
#include "PicDriverFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return picfuzz::run("RAS", ".ras", PIC_FUZZ_SEEDS, data, size);
}
