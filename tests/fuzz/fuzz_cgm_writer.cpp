// Fuzzes the metafile writer's binary framing: element calls chosen by the input (long point
// lists and strings, precisions, colour modes, defaults replacements nested beyond the deepest
// level) are written, and the file must read back element by element at every nesting level,
// its outermost elements in the order they were written.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "CgmElement.h"
#include "cgm/cgm.h"
#include "PastaTemporaria.h"

namespace {

// Reading past the end yields 0 instead of failing, so a call whose arguments are cut off still
// runs with zeros.
struct Input {
  const uint8_t *p;
  size_t n, at = 0;
  unsigned byte() { return at < n ? p[at++] : 0; }
  unsigned word() { return (byte() << 8) | byte(); }
};

// Every nested level must read back whole; the deepest ones hold the defaults' contents.
void walk(const Bytes &b, int level) {
  std::string error;
  const std::vector<CgmElement> e = cgmElements(b, &error);
  // The whole file is level 0, so level 5 is the contents of five nested defaults replacements; a
  // sixth inside them traps, as does any level that fails to parse.
  if (!error.empty() || level > 5) __builtin_trap();
  for (const CgmElement &x : e) {
    if (x.elementClass == 1 && x.id == 12) walk(x.data, level + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The process id keeps fuzzers running side by side off each other's file; within one process
  // each input reuses the path.
  static const std::string path = pastaTemporaria() + "/fuzz_cgm_writer." + std::to_string(getpid()) + ".cgm";
  if (size > 4096) return 0;
  Input in{data, size};
  CgmWriter *w = cgmOpen(path.c_str(), CGM_BINARY, "fuzz");
  if (!w) return 0;
  std::vector<std::pair<int, int>> top;
  int open = 0;
  // Call this before the writer call and before open changes: an outermost defaults replacement is
  // then recorded itself, while the elements inside it are not.
  auto atTop = [&](int cls, int id) {
    if (open == 0) top.emplace_back(cls, id);
  };
  std::vector<float> points;
  std::vector<CgmColour> colours;
  std::string text;
  static const int bits[4] = {8, 16, 24, 32};
  while (in.at < in.n) {
    switch (in.byte() % 12) {
      case 0:
        atTop(1, 12);
        cgmBeginMetafileDefaults(w);
        // Counts every begin, however deep, so that each one gets its end, here or after the loop.
        open++;
        break;
      case 1:
        // An end with nothing open is skipped, so the writer gets no unmatched end.
        if (open > 0) {
          cgmEndMetafileDefaults(w);
          open--;
        }
        break;
      case 2: {
        const int count = static_cast<int>(in.word() % 24000);
        points.assign(2 * static_cast<size_t>(count), 0.0f);
        // Coordinates spread over -35000 to 35000, past the signed 16-bit range on both sides: i =
        // 0 gives -35000, i = 1 gives -27081. The largest i, 47997, keeps the product within an
        // int.
        for (size_t i = 0; i < points.size(); i++) points[i] = static_cast<float>(static_cast<int>(i * 7919) % 70001 - 35000);
        atTop(4, 1);
        cgmPolyline(w, count, points.data());
        break;
      }
      case 3: {
        // Lengths run from 0 to 131071, beyond what 16 bits can count.
        const size_t length = (static_cast<size_t>(in.word()) << 1) | (in.byte() & 1);
        text.assign(length, 'x');
        atTop(4, 4);
        cgmText(w, 1, 2, 1, text.c_str());
        break;
      }
      case 4:
        atTop(3, 1);
        cgmVdcIntegerPrecision(w, bits[in.byte() & 3]);
        break;
      case 5:
        atTop(1, 4);
        cgmIntegerPrecision(w, bits[in.byte() & 3]);
        break;
      case 6:
        atTop(1, 7);
        cgmColourPrecision(w, bits[in.byte() & 3]);
        break;
      case 7:
        atTop(2, 2);
        cgmColourSelectionMode(w, in.byte() & 1);
        break;
      case 8: {
        const int nx = 1 + static_cast<int>(in.byte() % 40), ny = 1 + static_cast<int>(in.byte() % 40);
        colours.assign(static_cast<size_t>(nx) * ny, CgmColour{5, 0.25, 0.5, 1.0});
        const float p[2] = {0, 1}, q[2] = {1, 0}, r[2] = {1, 1};
        atTop(4, 9);
        // The precision passed is either 0 or one of the four widths.
        cgmCellArray(w, p, q, r, nx, ny, bits[in.byte() & 3] * (in.byte() & 1), colours.data());
        break;
      }
      case 9:
        // This case makes two elements, so it records two, in call order.
        atTop(2, 3);
        cgmLineWidthMode(w, in.byte() & 1);
        atTop(5, 3);
        cgmLineWidth(w, in.word());
        break;
      case 10:
        atTop(1, 5);
        cgmRealPrecision(w, in.byte() & 3);
        break;
      default:
        atTop(5, 18);
        cgmTextAlignment(w, 1, 4, 0.5, -0.25);
        break;
    }
  }
  while (open-- > 0) cgmEndMetafileDefaults(w);
  cgmClose(w);
  const Bytes b = readFileBytes(path);
  unlink(path.c_str());
  walk(b, 0);
  std::string error;
  const std::vector<CgmElement> e = cgmElements(b, &error);
  // The two extra elements are the first and the last, outside the recorded calls: an input that
  // makes no calls must give exactly two. Hence the i + 1 below.
  if (e.size() != top.size() + 2) __builtin_trap();
  for (size_t i = 0; i < top.size(); i++) {
    if (e[i + 1].elementClass != top[i].first || e[i + 1].id != top[i].second) __builtin_trap();
  }
  return 0;
}
