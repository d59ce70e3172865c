// Arbitrary bytes through the image library's open-and-read path: the format registry (trial
// without a name), each image's description with the size check, whole-image and bitmap loads
// and a packed top-down read through the line stage, then a save of what was loaded. The
// built-in drivers are tried first; the tests' own format takes the files behind its signature.
#include "PicTestFormat.h"
#include "pic.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void saveAgain(const PicImage *image) {
  PicMemoryFileDesc out{nullptr, 256, 1.0f};
  int error = 0;
  PicFile *w = picFileCreate(reinterpret_cast<const char *>(&out), "TST", &error);
  if (w) {
    picFileSaveImage(w, image);
    picFileClose(w);
  }
  std::free(out.buffer);
}

void readAll(const uint8_t *data, size_t size) {
  PicMemoryFileDesc in{const_cast<uint8_t *>(data), static_cast<long long>(size), 0};
  int error = 0;
  PicFile *f = picFileOpen(reinterpret_cast<const char *>(&in), &error);
  if (!f) return;
  int count = 0;
  picFileGetInfo(f, nullptr, nullptr, &count);
  for (int i = 0; i < count && i < 4; i++) {
    if (PicImage *image = picFileLoadImage(f, i, &error)) {
      if (i == 0) saveAgain(image);
      picImageDestroy(image);
    }
    if (PicImage *bitmap = picFileLoadBitmap(f, i, &error)) picImageDestroy(bitmap);
    int w = 0, h = 0, mode = 0, type = 0;
    if (picFileReadInfo(f, i, &w, &h, &mode, &type) == PIC_OK) {
      int flags = PIC_PACKED | PIC_TOPDOWN | PIC_ALPHA;
      int bytes = picImageDataSize(w, h, picBitmapSpace(mode) | flags, PIC_BYTE);
      if (bytes > 0) {
        std::vector<unsigned char> pixels(static_cast<size_t>(bytes));
        picFileReadPixels(f, pixels.data(), 1, flags);
      }
    }
  }
  picFileClose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = [] {
    picFormatRegister(picTestCreate);
    picBinSelectModule(PIC_MODULE_MEMORY);
    return true;
  }();
  (void)ready;
  readAll(data, size);
  // The same bytes behind the test format's signature, so that the search reaches the headers.
  std::vector<uint8_t> signed_(8 + size);
  std::memcpy(signed_.data(), "QXTSTIMG", 8);
  if (size) std::memcpy(signed_.data() + 8, data, size);
  readAll(signed_.data(), signed_.size());
  return 0;
}
