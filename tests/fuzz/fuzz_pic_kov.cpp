// Arbitrary bytes, alone and laid over KOV seed files, through the KOV driver.
#include "PicDriverFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return picfuzz::run("KOV", ".kov", PIC_FUZZ_SEEDS, data, size);
}
