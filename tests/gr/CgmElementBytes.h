#pragma once
// Binary metafile elements built byte by byte: the header in its short or long form, the pad
// byte after an odd part, and the parameter values big-endian at the sizes a test chooses.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace cgmbytes {

using Bytes = std::vector<uint8_t>;

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A big-endian integer of `bytes` bytes.
inline Bytes be(int64_t v, int bytes) {
  Bytes out;
  for (int i = bytes - 1; i >= 0; i--) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return out;
}
inline Bytes i8(int64_t v) { return be(v, 1); }
inline Bytes i16(int64_t v) { return be(v, 2); }
inline Bytes i24(int64_t v) { return be(v, 3); }
inline Bytes i32(int64_t v) { return be(v, 4); }

inline Bytes f32(float f) {
  uint32_t bits;
  memcpy(&bits, &f, 4);
  return be(bits, 4);
}

// A string with its count byte (under 255 bytes).
inline Bytes str(const std::string &s) {
  Bytes out(s.size() + 1, static_cast<uint8_t>(s.size()));
  std::copy(s.begin(), s.end(), out.begin() + 1);
  return out;
}

// The element: short form up to 30 bytes, else long form in partitions of `partition` bytes.
inline Bytes element(int elementClass, int id, const Bytes &data, size_t partition = 32767) {
  Bytes out;
  const unsigned head = static_cast<unsigned>(elementClass) << 12 | static_cast<unsigned>(id) << 5;
  if (data.size() <= 30) {
    out = i16(head | static_cast<unsigned>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2) out.push_back(0);
    return out;
  }
  out = i16(head | 31);
  for (size_t at = 0; at < data.size(); at += partition) {
    const size_t n = std::min(partition, data.size() - at);
    const bool more = at + n < data.size();
    const Bytes w = i16((more ? 0x8000 : 0) | n);
    out.insert(out.end(), w.begin(), w.end());
    out.insert(out.end(), data.begin() + static_cast<long>(at),
               data.begin() + static_cast<long>(at + n));
    if (n % 2) out.push_back(0);
  }
  return out;
}

// A binary metafile: BEGIN METAFILE, the elements, END METAFILE.
inline Bytes metafile(const Bytes &elements) {
  return cat({element(0, 1, str("t")), elements, element(0, 2, {})});
}

}  // namespace cgmbytes
