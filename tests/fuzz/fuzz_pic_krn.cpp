// Arbitrary bytes through the KRN reader of the image library, by themselves and spliced into
// kernel files of our writer and hand-made ones; what is read is written again.
#include "PicDriverFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  using picfuzz::written;
  return picfuzz::fuzzOne(data, size, "KRN", [] {
    std::vector<PicSeed> all = {written("KRN", "NONE", 3, 2, PIC_GRAY | PIC_TOPDOWN, PIC_INT),
                                written("KRN", "NONE", 2, 2, PIC_GRAY, PIC_FLOAT)};
    const char *const hand[] = {
        "PXKERNEL\r\nkernel\r\n2\r\n1\r\n0\r\n7 -8 \r\n",
        "PXKERNEL\n\n2\n1\n1\n-340282346638528859811704183484516925440.000000 0.25"};
    for (const char *text : hand)
      all.push_back(PicSeed(text, text + std::strlen(text)));
    return all;
  });
}
