// Helpers shared by the image library's tests.
#pragma once

#include "PicTestFormat.h"
#include "pic.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Registers the tests' format once per test program.
inline void registerTestFormat() {
  // A static in an inline function is one object for the whole program, so several test sources
  // share this flag.
  static bool done = false;
  if (!done) {
    picFormatRegister(picTestCreate);
    done = true;
  }
}

// A fresh path under the build's test output folder.
inline std::string tempPath(const std::string &name) {
  // Process id and serial keep parallel programs and repeated names apart: the first call in
  // process 4321 for "a.tst" gives 4321_0_a.tst. mkdir failing on an existing folder is harmless.
  static int serial = 0;
  std::string dir = std::string(TARN_TEST_OUTPUT) + "/pic";
  mkdir(TARN_TEST_OUTPUT, 0777);
  mkdir(dir.c_str(), 0777);
  return dir + "/" + std::to_string(getpid()) + "_" + std::to_string(serial++) + "_" + name;
}

// A file that cannot be opened gives an empty vector, just like an empty file.
inline std::vector<unsigned char> readWhole(const std::string &path) {
  std::vector<unsigned char> bytes;
  if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
  }
  return bytes;
}

inline void writeWhole(const std::string &path, const std::vector<unsigned char> &bytes) {
  if (std::FILE *f = std::fopen(path.c_str(), "wb")) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// Builds TST files by hand, in either byte order.
class TstBuilder {
public:
  // Order and counts are stored as given and not checked against what follows, so a test can build
  // inconsistent files. order_ is set before the body because u16 depends on it.
  explicit TstBuilder(int order, int rle = 0, int images = 1) : order_(order) {
    const char magic[] = "QXTSTIMG";
    bytes.assign(magic, magic + 8);
    bytes.push_back(static_cast<unsigned char>(order));
    bytes.push_back(static_cast<unsigned char>(rle));
    u16(static_cast<unsigned>(images));
  }
  void u8(unsigned v) { bytes.push_back(static_cast<unsigned char>(v)); }
  void u16(unsigned v) { put(v, 2); }
  void u32(unsigned long long v) { put(v, 4); }
  void u64(unsigned long long v) { put(v, 8); }
  // Image header; the pixel byte count is given as the data that follows.
  void image(unsigned dataBytes, int w, int h, int mode, int type, int bits = 0, int sign = 0,
             const std::vector<int> &palette = {}, const std::string &desc = "") {
    u32(dataBytes);
    u32(static_cast<unsigned>(w));
    u32(static_cast<unsigned>(h));
    u32(static_cast<unsigned>(mode));
    u32(static_cast<unsigned>(type));
    // A negative bits value keeps its low byte: -1 is stored as 255, which reads back as -1 in an
    // i8.
    u8(static_cast<unsigned>(bits) & 255);
    u8(static_cast<unsigned>(sign));
    u16(static_cast<unsigned>(palette.size()));
    for (int c : palette) u32(static_cast<unsigned>(c));
    u16(static_cast<unsigned>(desc.size()));
    bytes.insert(bytes.end(), desc.begin(), desc.end());
  }
  std::vector<unsigned char> bytes;

private:
  // Shifts make the result independent of the machine: 0x0102 in two bytes gives 01 02 in
  // big-endian order and 02 01 in little-endian.
  void put(unsigned long long v, int n) {
    for (int i = 0; i < n; i++) {
      int shift = order_ == PIC_BIG_ENDIAN ? 8 * (n - 1 - i) : 8 * i;
      bytes.push_back(static_cast<unsigned char>(v >> shift));
    }
  }
  int order_;
};
