// Fuzzes the input-mask compiler and matcher: the first line of the input is the pattern, the
// rest the text typed, matched with and without completion; then the pattern is given twice
// as a text element's "MASK" (the second replaces the first), which the sanitizer's leak check
// watches.
#include "KelMask.h"
#include "kelcore.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool ready = [] {
    kelCoreOpen();
    return true;
  }();
  (void)ready;
  // Masks are short patterns written by the program and texts are typed by hand: both are kept
  // to a few hundred characters, where the search's quadratic cost stays small.
  if (size > 600)
    return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\n');
  const std::string pattern = input.substr(0, cut).c_str(); // up to a zero byte, as a text
  const std::string text = cut == std::string::npos ? std::string() : input.substr(cut + 1).c_str();
  KelMask* m = kelMaskCompile(pattern.c_str());
  std::string fill;
  const int r = kelMaskMatch(m, text.c_str(), &fill);
  if (r < 0 || r > 2)
    __builtin_trap();
  kelMaskMatch(m, text.c_str(), nullptr);
  // The completion keeps the text a valid beginning.
  if (m && r != 0 && !fill.empty() && kelMaskMatch(m, (text + fill).c_str(), nullptr) == 0)
    __builtin_trap();
  kelMaskFree(m);

  // A text element's mask, replaced, then gone with the element (no window: no display needed).
  KelElement* field = KelText(nullptr);
  KelStoreAttribute(field, "VALUE", text.c_str());
  KelStoreAttribute(field, "MASK", pattern.c_str());
  KelStoreAttribute(field, "MASK", pattern.c_str());
  KelStoreAttribute(field, "VALUE", text.c_str());
  KelDestroy(field);
  return 0;
}
