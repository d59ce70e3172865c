// Fuzzes the stroke font reader: any bytes as a font file are read or refused without harm, and
// a font that is read draws every character on an RGB image canvas.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "gr.h"
#include "PastaTemporaria.h"

// Fontconfig keeps its configuration for the life of the process.
extern "C" const char *__lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static GrCanvas *canvas = grCreateCanvas(grDriverImageRGB(), "64x64");
  // The font file lives only while it is read: the reader keeps nothing of it open.
  static const std::string path = pastaTemporaria() + "/fuzz_stroke_font_" + std::to_string(getpid()) + ".fnt";
  if (!canvas) return 0;
  grActivateCanvas(canvas);
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return 0;
  // Inputs with an odd first byte get a valid name and metrics line before them, so that the
  // reader reaches the glyph records.
  if (size > 0 && (data[0] & 1)) fputs("Fuzz\n28 28 14 -7\n", f);
  fwrite(data, 1, size, f);
  fclose(f);
  grSetVectorFont(nullptr);
  GrVectorTextState *s = grSetVectorFont(path.c_str());
  unlink(path.c_str());
  if (s) {
    char text[256];
    for (int i = 1; i < 256; i++) text[i - 1] = static_cast<char>(i);
    text[255] = '\0';
    grSetVectorCharSize(10);
    grDrawVectorText(0, 10, text);
    int corners[8];
    grGetVectorTextBounds(text, 0, 0, corners);
    grDrawMultiLineVectorText(5, 40, "a\nb\nc");
  }
  grSetVectorFont(nullptr);
  return 0;
}
