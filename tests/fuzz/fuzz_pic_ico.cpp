// Arbitrary bytes, alone and laid over ICO seed files, through the ICO driver.
#include "PicDriverFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return picfuzz::run("ICO", ".ico", PIC_FUZZ_SEEDS, data, size);
}
