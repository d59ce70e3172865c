// Fuzzes the KOV description-language lexer with arbitrary input texts.
#include "kelcore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool ready = [] {
    kelKovNamesOpen();
    kelClassOpen();
    kelClassRegister("Matrix", "n"); // a registered control, found as "matrix"
    return true;
  }();
  (void)ready;
  if (size == 0)
    return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!f)
    return 0;
  kelKovOpenStream(f, "fuzz.kov");
  // Every step reads at least one byte, so the input's length bounds the walk.
  for (size_t i = 0; i <= size + 1 && !kelKovIs(KEL_KOV_EOF); ++i)
  {
    const int token = kelKovToken();
    (void)kelKovNumber();
    char* copy = kelKovTextCopy();
    std::free(copy);
    if (token == KEL_KOV_FUNCTION)
      (void)kelKovLastClassName();
    if (i % 7 == 3)
      kelKovExpect(KEL_KOV_STRING); // advances, or reports what it found
    else
      kelKovAdvance();
    (void)kelKovErrorText();
  }
  kelKovClose();
  std::fclose(f);
  return 0;
}
