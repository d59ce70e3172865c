// Fuzzes the controls' mask pattern machine: the first line of the input is the pattern, the
// rest the text. The pattern is compiled and matched from every start position, with and
// without completion and ignore-case; then searched for anchored ('@'), first and every match
// ('%'), with a capture callback that itself searches, and the match list is read.
#include "KelMaskMachine.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{

int nestedSearch(unsigned char, int first, int last, const char* text, void*)
{
  if (first < 0 || last < first || static_cast<size_t>(last) >= std::strlen(text))
    __builtin_trap();
  int pos = 0;
  kelMaskSearch(&pos, text, "%/d+", first, nullptr, nullptr, nullptr, 0);
  return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Masks are short patterns and texts are typed by hand; a few kilobytes cover every path.
  if (size > 4096)
    return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t cut = input.find('\n');
  const std::string pattern = input.substr(0, cut).c_str(); // up to a zero byte, as a text
  const std::string text = cut == std::string::npos ? std::string() : input.substr(cut + 1).c_str();

  KelMaskMachine* table = nullptr;
  const int code = kelMaskCompile(pattern.c_str(), &table);
  if ((code == 0) != (table != nullptr) || (code != 0 && code != KEL_MASK_SYNTAX && code != KEL_MASK_NO_MEMORY))
    __builtin_trap();
  if (table)
  {
    for (size_t start = 0; start <= text.size() && start < 64; ++start)
    {
      std::string completion;
      for (int ignoreCase = 0; ignoreCase < 2; ++ignoreCase)
      {
        const int r = kelMaskMatch(text.c_str(), table, static_cast<int>(start), nestedSearch, nullptr, &completion,
                                   ignoreCase);
        if (r < -4 || r == -2 || r == -3 || r > static_cast<int>(text.size() - start))
          __builtin_trap();
        if (r != KEL_MASK_UNFINISHED && !completion.empty())
          __builtin_trap();
      }
    }
    kelMaskMachineFree(table);
  }
  for (const char* prefix : {"", "@", "%"})
  {
    int pos = -1;
    const std::string p = prefix + pattern;
    const int r = kelMaskSearch(&pos, text.c_str(), p.c_str(), 0, nestedSearch, nullptr, nullptr, 0);
    if (r >= 0 && (pos < 0 || static_cast<size_t>(pos) + static_cast<size_t>(r) > text.size()))
      __builtin_trap();
  }
  int kind = 0, start = 0, length = 0;
  while (kelMaskNextMatch(&kind, &start, &length))
  {
    if (start < 0 || length < 0)
      __builtin_trap();
  }
  return 0;
}
