// Fuzzes the native font description reader of the native canvases: any text is read with
// bounded fields, and a description it accepts is written back and read again to the same font.
#include "cairo/GrNativeFont.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);  // read up to a NUL, as C callers pass it
  GrNativeFont f;
  if (!f.parse(text.c_str())) return 0;
  char out[512];
  if (f.format(out, sizeof out) < 0) return 0;
  // The written form is the comma form: it reads back whole when the face holds no separator.
  if (strchr(f.face, ',') || strchr(f.face, ':')) return 0;
  GrNativeFont again;
  if (!again.parse(out) || strcmp(again.face, f.face) != 0 || again.size != f.size ||
      again.weight != f.weight || again.italic != f.italic || again.underline != f.underline ||
      again.strikeout != f.strikeout) {
    __builtin_trap();
  }
  return 0;
}
