#include "kelnumbertext.h"

#include <cstdio>
#include <cstdlib>

std::string kelCtlExactText(double value, bool single)
{
  char b[64];
  const int most = single ? 9 : 17; // digits that always read back to the same float / double
  for (int digits = 6;; ++digits)
  {
    std::snprintf(b, sizeof b, "%.*g", digits, value);
    if (digits >= most)
      break;
    if (single ? std::strtof(b, nullptr) == static_cast<float>(value) : std::strtod(b, nullptr) == value)
      break;
  }
  return b;
}
