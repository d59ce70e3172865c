// Fuzzes the rasteriser's native font descriptions ("file name, size"): any text loads a font
// or changes nothing, and text is drawn with whatever font the canvas holds.
#include <cstdint>
#include <string>

#include "gr.h"

// Fontconfig keeps its configuration for the life of the process.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static GrCanvas *canvas = grCreateCanvas(grDriverImageRGB(), "80x40");
  if (!canvas) return 0;
  grActivateCanvas(canvas);
  const std::string text(reinterpret_cast<const char *>(data), size);  // read up to a NUL
  grSetNativeFont(text.c_str());
  int w = 0, h = 0;
  grGetTextSize("Tarn", &w, &h);
  grDrawText(2, 2, "Tarn");
  return 0;
}
