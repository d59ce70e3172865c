/*
 * Cuts a binary CGM stream into elements and decodes values from their parameter bytes. The
 * splitter walks the bytes once, keeping each element's joined data beside its raw bytes, and
 * stops at the first malformed one. The CgmData readers share one cursor, so calls must follow the
 * order of the parameters.
 */
#include "CgmElement.h"

#include <fstream>
#include <iterator>
#include <sstream>

std::vector<CgmElement> cgmElements(const Bytes &b, std::string *error) {
  std::vector<CgmElement> out;
  size_t i = 0;
  auto word = [&](size_t at) { return (b[at] << 8) | b[at + 1]; };
  // Returns the elements completed so far; the one being read is dropped.
  auto fail = [&](const std::string &why) {
    if (error) *error = why + " at byte " + std::to_string(i);
    return out;
  };
  if (error) error->clear();
  while (i < b.size()) {
    const size_t start = i;
    if (i + 2 > b.size()) return fail("truncated header");
    CgmElement e;
    const int h = word(i);
    i += 2;
    // Class in the top 4 bits, id in the next 7, length in the low 5: 0x1022 gives class 1, id 1,
    // 2 bytes.
    e.elementClass = h >> 12;
    e.id = (h >> 5) & 0x7F;
    int n = h & 31;
    if (n == 31) {
      e.longForm = true;
      for (;;) {
        if (i + 2 > b.size()) return fail("truncated length word");
        const int lw = word(i);
        i += 2;
        const int m = lw & 0x7FFF;
        if (i + m > b.size()) return fail("truncated partition");
        e.partitions.push_back(m);
        e.data.insert(e.data.end(), b.begin() + i, b.begin() + i + m);
        i += m;
        // The zero pad restores even alignment; it is kept in raw but not counted in data or
        // partitions.
        if (m & 1) {
          if (lw & 0x8000) return fail("odd partition before the last");
          if (i >= b.size() || b[i] != 0) return fail("missing pad");
          i++;
        }
        if (!(lw & 0x8000)) break;
      }
    } else {
      if (i + n > b.size()) return fail("truncated short element");
      e.data.assign(b.begin() + i, b.begin() + i + n);
      i += n;
      if (n & 1) {
        if (i >= b.size() || b[i] != 0) return fail("missing pad");
        i++;
      }
    }
    e.raw.assign(b.begin() + start, b.begin() + i);
    out.push_back(e);
  }
  return out;
}

Bytes readFileBytes(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string readFileText(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

Bytes hexBytes(const std::string &hex) {
  Bytes out;
  std::string digits;
  for (char c : hex)
    if (c != ' ') digits += c;
  // An odd last digit is dropped.
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  }
  return out;
}

unsigned long CgmData::unsignedOf(int bytes) {
  unsigned long v = 0;
  // Past the end, zeros are read and the cursor stays.
  for (int k = 0; k < bytes; k++) v = (v << 8) | (at < d.size() ? d[at++] : 0);
  return v;
}

long CgmData::signedOf(int bytes) {
  const unsigned long v = unsignedOf(bytes);
  const unsigned long sign = 1UL << (8 * bytes - 1);
  // Sign extension: for two bytes, 0xFFFE ^ 0x8000 is 32766, less 32768 gives -2.
  return static_cast<long>(v ^ sign) - static_cast<long>(sign);
}

std::string CgmData::string() {
  size_t n = unsignedOf(1);
  std::string s;
  if (n < 255) {
    for (size_t k = 0; k < n && at < d.size(); k++) s += static_cast<char>(d[at++]);
    return s;
  }
  // A count of 255 announces 16-bit words: low 15 bits the length, top bit set if another follows.
  // Exhausted data reads as 0, which ends the loop.
  for (;;) {
    const unsigned long w = unsignedOf(2);
    for (size_t k = 0; k < (w & 0x7FFF) && at < d.size(); k++) s += static_cast<char>(d[at++]);
    if (!(w & 0x8000)) return s;
  }
}
