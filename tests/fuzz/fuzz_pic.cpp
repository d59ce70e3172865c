// Arbitrary bytes through the image library's open-and-read path: the format registry (trial
// without a name), each image's description with the size check, whole-image and bitmap loads
// and a packed top-down read through the line stage, then a save of what was loaded. The tests'
// own format takes most files (each input is also tried behind its signature); the built-in
// drivers, which have fuzz targets of their own, are tried too.
#include "PicDriverFuzz.h"
#include "PicTestFormat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = [] {
    picFormatRegister(picTestCreate);
    picBinSelectModule(PIC_MODULE_MEMORY);
    return true;
  }();
  (void)ready;
  picfuzz::readAll("TST", data, size);
  // The same bytes behind the test format's signature, so that the search reaches the headers.
  std::vector<uint8_t> signed_(8 + size);
  std::memcpy(signed_.data(), "QXTSTIMG", 8);
  if (size) std::memcpy(signed_.data() + 8, data, size);
  picfuzz::readAll("TST", signed_.data(), signed_.size());
  return 0;
}
