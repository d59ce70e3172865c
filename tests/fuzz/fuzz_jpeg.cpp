// Arbitrary bytes, alone and laid over JPEG seed files, through the JPEG driver: headers, colour
// spaces, comments, EXIF data through libexif, progressive and damaged scans, and libjpeg's
// errors turned into codes.
#include "PicDriverFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return picfuzz::run("JPEG", ".jpg", PIC_FUZZ_SEEDS, data, size);
}
