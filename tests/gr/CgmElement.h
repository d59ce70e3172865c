#pragma once
// A binary metafile taken apart element by element, checking the framing as it goes: header
// words, long-form partitions and pad bytes. What the tests compare is what a reader sees.

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct CgmElement {
  int elementClass = 0, id = 0;
  bool longForm = false;
  std::vector<int> partitions;  // long form: the length of each partition
  Bytes data;                   // the parameters, partitions joined, pad bytes left out
  Bytes raw;                    // the element as written, header and pad included
};

// Splits `bytes` into elements; on a framing fault returns what was read and sets `error`.
std::vector<CgmElement> cgmElements(const Bytes &bytes, std::string *error);
Bytes readFileBytes(const std::string &path);
std::string readFileText(const std::string &path);
Bytes hexBytes(const std::string &hex);  // blanks ignored

// Big-endian readers over element data.
struct CgmData {
  const Bytes &d;
  size_t at = 0;
  explicit CgmData(const Bytes &data) : d(data) {}
  long signedOf(int bytes);
  unsigned long unsignedOf(int bytes);
  std::string string();  // count byte, long form with pieces
};
