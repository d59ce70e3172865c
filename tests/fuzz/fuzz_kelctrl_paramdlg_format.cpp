// Fuzzes the parameter dialog's format parser: every complete line of the input becomes a
// record (or the whole format is refused and no record is left), then the records are read
// and destroyed, under the sanitizer's leak check.
#include "kelcore.h"
#include "kelparamdlg.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const bool ready = [] {
    kelCoreOpen();
    return true;
  }();
  (void)ready;
  if (size > 16384)
    return 0;
  const std::string format(reinterpret_cast<const char*>(data), size);
  std::vector<KelElement*> records;
  const int parameters = kelParamParse(format.c_str(), &records);
  if (parameters < 0 && !records.empty())
    __builtin_trap();
  int counted = 0;
  for (KelElement* r : records)
  {
    const char* type = KelGetAttribute(r, "TYPE");
    const char* title = KelGetAttribute(r, "TITLE");
    if (!type || !title || !*title)
      __builtin_trap();
    if (std::string(type) != "SEPARATOR")
      ++counted;
    KelDestroy(r);
  }
  if (parameters >= 0 && counted != parameters)
    __builtin_trap();
  return 0;
}
