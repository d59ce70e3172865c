/*
 * Passes valid UTF-8 through and re-encodes other text byte by byte.
 */
#include "zepTextoUtf8.h"

namespace {

bool utf8Valido(const unsigned char* s)
{
  while (*s != 0) {
    int n = *s < 0x80 ? 0 : (*s & 0xe0) == 0xc0 ? 1 : (*s & 0xf0) == 0xe0 ? 2 : (*s & 0xf8) == 0xf0 ? 3 : -1;
    // Leads 0xC0 and 0xC1 could only start overlong forms of ASCII.
    if (n < 0 || (n == 1 && *s < 0xc2))
      return false;
    ++s;
    for (int i = 0; i < n; ++i, ++s)
      if ((*s & 0xc0) != 0x80)
        return false;
  }
  return true;
}

} // namespace

std::string zepTextoUtf8(const char* texto)
{
  if (texto == nullptr)
    return std::string();
  const unsigned char* s = reinterpret_cast<const unsigned char*>(texto);
  if (utf8Valido(s))
    return texto;
  std::string r;
  for (; *s != 0; ++s) {
    if (*s < 0x80) {
      r.push_back(static_cast<char>(*s));
    } else {
      // 0xE9 gives 0xC3 0xA9.
      r.push_back(static_cast<char>(0xc0 | (*s >> 6)));
      r.push_back(static_cast<char>(0x80 | (*s & 0x3f)));
    }
  }
  return r;
}
