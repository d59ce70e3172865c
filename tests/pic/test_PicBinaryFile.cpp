// The binary-file layer: four stream modules, item transfers in both byte orders.
#include "PicTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Restores the module selection whatever a test leaves behind.
struct ModuleGuard {
  // The selection is global to the library. Saving it here and restoring it in the destructor also
  // covers a test that leaves early through a failed ASSERT.
  int saved = picBinCurrentModule();
  ~ModuleGuard() { picBinSelectModule(saved); }
};

// All eight bytes differ, so a misplaced byte shows up in the comparison.
const unsigned long long sample = 0x0102030405060708ULL;

// The bytes of item number i (value sample + i, cut to size bytes) in the given order.
std::vector<unsigned char> encoded(int itemSize, int count, int order) {
  // Items step by 0x1111: item 1 of two bytes is 0x0708 + 0x1111 = 0x1819, stored as 18 19 in
  // big-endian order and 19 18 in little-endian.
  std::vector<unsigned char> out;
  for (int i = 0; i < count; i++) {
    unsigned long long v = sample + static_cast<unsigned long long>(i) * 0x1111;
    for (int b = 0; b < itemSize; b++) {
      int shift = order == PIC_BIG_ENDIAN ? 8 * (itemSize - 1 - b) : 8 * b;
      out.push_back(static_cast<unsigned char>(v >> shift));
    }
  }
  return out;
}

// The same items as native values.
std::vector<unsigned char> native(int itemSize, int count) {
  // Copies integers of the right width as they lie in memory, so the machine's own order applies
  // without being named.
  std::vector<unsigned char> out(static_cast<size_t>(itemSize) * count);
  for (int i = 0; i < count; i++) {
    unsigned long long v = sample + static_cast<unsigned long long>(i) * 0x1111;
    switch (itemSize) {
    case 1: out[i] = static_cast<unsigned char>(v); break;
    case 2: { uint16_t x = static_cast<uint16_t>(v); std::memcpy(&out[i * 2], &x, 2); break; }
    case 4: { uint32_t x = static_cast<uint32_t>(v); std::memcpy(&out[i * 4], &x, 4); break; }
    default: std::memcpy(&out[i * 8], &v, 8); break;
    }
  }
  return out;
}

// One module under test: how to create a file, read its bytes back, and open it for reading.
class Module {
public:
  // The calls go create, finish, open, release, since open depends on the path, buffer or length
  // the earlier steps left behind.
  explicit Module(int index) : index_(index) {}
  // Closes a parent left open when a test ended early. The buffer was allocated by the memory
  // module and stays with the descriptor after closing; for other modules it is null, which free
  // ignores.
  ~Module() {
    if (parent_) picBinClose(parent_);
    std::free(desc_.buffer);
  }

  PicBinaryFile *create() {
    path_ = tempPath("bin.dat");
    if (index_ == PIC_MODULE_MEMORY) {
      desc_ = {nullptr, 4, 1.0f}; // small, so that writing makes it grow
      picBinSelectModule(PIC_MODULE_MEMORY);
      return picBinCreate(&desc_);
    }
    if (index_ == PIC_MODULE_SUBFILE) {
      // picBinCreate reads its argument according to the selected module: a path, a memory
      // descriptor or a parent file. The parent is therefore made under the system module before
      // the selection changes.
      picBinSelectModule(PIC_MODULE_SYSTEM);
      parent_ = picBinCreate(path_.c_str());
      unsigned char prefix[prefixSize];
      // The filler moves the sub-file's origin to byte 100, so confusing its positions with the
      // parent's would show.
      std::memset(prefix, 0xEE, sizeof prefix);
      picBinWrite(parent_, prefix, prefixSize, 1);
      picBinSelectModule(PIC_MODULE_SUBFILE);
      return picBinCreate(parent_);
    }
    picBinSelectModule(index_);
    return picBinCreate(path_.c_str());
  }

  // Closes a created file; the bytes it holds (past the prefix of a sub-file).
  std::vector<unsigned char> finish(PicBinaryFile *f) {
    // Asked before closing, as f cannot be used afterwards.
    long long size = picBinSize(f);
    picBinClose(f);
    if (index_ == PIC_MODULE_MEMORY) {
      dataSize_ = size;
      auto *b = static_cast<unsigned char *>(desc_.buffer);
      return std::vector<unsigned char>(b, b + size);
    }
    if (parent_) {
      // Closing a sub-file leaves its parent open, so the parent is closed here before the file is
      // read back by path.
      picBinClose(parent_);
      parent_ = nullptr;
    }
    std::vector<unsigned char> all = readWhole(path_);
    if (index_ == PIC_MODULE_SUBFILE) all.erase(all.begin(), all.begin() + prefixSize);
    return all;
  }

  PicBinaryFile *open() {
    if (index_ == PIC_MODULE_MEMORY) {
      // Opens the bytes that create and finish left in desc_, using the exact data length so that
      // reads end where the data ends.
      readDesc_ = {desc_.buffer, dataSize_, 0};
      picBinSelectModule(PIC_MODULE_MEMORY);
      return picBinOpen(&readDesc_);
    }
    if (index_ == PIC_MODULE_SUBFILE) {
      picBinSelectModule(PIC_MODULE_SYSTEM);
      parent_ = picBinOpen(path_.c_str());
      // The parent's position at the time of opening becomes the sub-file's origin, so it must
      // stand past the prefix first.
      picBinSeekTo(parent_, prefixSize);
      picBinSelectModule(PIC_MODULE_SUBFILE);
      return picBinOpen(parent_);
    }
    picBinSelectModule(index_);
    return picBinOpen(path_.c_str());
  }

  void release(PicBinaryFile *f) {
    // The sub-file goes first because it works through the parent. Clearing parent_ keeps the
    // destructor from closing it again.
    picBinClose(f);
    if (parent_) picBinClose(parent_);
    parent_ = nullptr;
  }

private:
  static constexpr int prefixSize = 100;
  int index_;
  std::string path_;
  PicMemoryFileDesc desc_{nullptr, 0, 0};
  PicMemoryFileDesc readDesc_{nullptr, 0, 0};
  long long dataSize_ = 0;
  PicBinaryFile *parent_ = nullptr;
};

class PicBinaryModules : public ::testing::TestWithParam<int> {};

// Turns the module number into the test's name suffix; the names must follow the order of the
// PIC_MODULE values, and googletest allows no spaces or dashes in them.
std::string moduleName(const ::testing::TestParamInfo<int> &info) {
  const char *names[] = {"System", "Stdio", "Memory", "SubFile"};
  return names[info.param];
}

} // namespace

TEST_P(PicBinaryModules, EveryItemSizeInBothByteOrders) {
  ModuleGuard guard;
  const int count = 5;
  for (int order : {PIC_LITTLE_ENDIAN, PIC_BIG_ENDIAN}) {
    for (int itemSize : {1, 2, 4, 8}) {
      SCOPED_TRACE("order " + std::to_string(order) + " item " + std::to_string(itemSize));
      Module m(GetParam());
      PicBinaryFile *w = m.create();
      ASSERT_NE(w, nullptr);
      picBinSetByteOrder(w, order);
      // Writing may leave this buffer swapped, so the read result below is compared with a fresh
      // native() and not with items.
      std::vector<unsigned char> items = native(itemSize, count);
      ASSERT_EQ(picBinWrite(w, items.data(), count, itemSize), count);
      EXPECT_EQ(picBinTell(w), count * itemSize);
      EXPECT_EQ(m.finish(w), encoded(itemSize, count, order));

      PicBinaryFile *r = m.open();
      ASSERT_NE(r, nullptr);
      picBinSetByteOrder(r, order);
      std::vector<unsigned char> back(items.size());
      ASSERT_EQ(picBinRead(r, back.data(), count, itemSize), count);
      EXPECT_EQ(back, native(itemSize, count));
      EXPECT_EQ(picBinTell(r), count * itemSize);
      // Seeking back by an item and reading it again gives the last item.
      picBinSeekTo(r, (count - 1) * itemSize);
      EXPECT_EQ(picBinFailed(r), 0);
      std::vector<unsigned char> last(itemSize);
      ASSERT_EQ(picBinRead(r, last.data(), 1, itemSize), 1);
      EXPECT_TRUE(std::equal(last.begin(), last.end(), back.end() - itemSize));
      m.release(r);
    }
  }
}

TEST_P(PicBinaryModules, ShortReadCountsWholeItemsAndFails) {
  ModuleGuard guard;
  Module m(GetParam());
  PicBinaryFile *w = m.create();
  ASSERT_NE(w, nullptr);
  unsigned char five[5] = {1, 2, 3, 4, 5};
  picBinWrite(w, five, 5, 1);
  m.finish(w);
  PicBinaryFile *r = m.open();
  ASSERT_NE(r, nullptr);
  uint16_t items[3];
  // Five bytes hold two 2-byte items and a stray byte: the third item is incomplete, so the count
  // is 2 and the error flag is set.
  EXPECT_EQ(picBinRead(r, items, 3, 2), 2);
  EXPECT_NE(picBinFailed(r), 0);
  m.release(r);
}

INSTANTIATE_TEST_SUITE_P(AllModules, PicBinaryModules,
                         ::testing::Values(PIC_MODULE_SYSTEM, PIC_MODULE_STDIO,
                                           PIC_MODULE_MEMORY, PIC_MODULE_SUBFILE),
                         moduleName);

TEST(PicBinaryFile, SwappingHappensInTheCallersBuffer) {
  ModuleGuard guard;
  picBinSelectModule(PIC_MODULE_SYSTEM);
  std::string path = tempPath("swap.dat");
  PicBinaryFile *f = picBinCreate(path.c_str());
  ASSERT_NE(f, nullptr);
  // Picking the order the machine does not have forces a swap on any host.
  int other = picMachineByteOrder() == PIC_LITTLE_ENDIAN ? PIC_BIG_ENDIAN : PIC_LITTLE_ENDIAN;
  // The call returns the previous order, which for a new file is the machine's own.
  EXPECT_EQ(picBinSetByteOrder(f, other), picMachineByteOrder());
  uint16_t v[2] = {0x0102, 0x0304};
  picBinWrite(f, v, 2, 2);
  // The caller's values stay swapped after the write, so code that needs them later must write a
  // copy.
  EXPECT_EQ(v[0], 0x0201);
  EXPECT_EQ(v[1], 0x0403);
  EXPECT_EQ(picBinPrintf(f, "%d\n", 42), 3);
  picBinClose(f);
  std::vector<unsigned char> bytes = readWhole(path);
  std::vector<unsigned char> expected = {0x01, 0x02, 0x03, 0x04, '4', '2', '\n'};
  // On a big-endian host the foreign order is little-endian, so the low byte of 0x0102 comes
  // first; the text is the same either way.
  if (other == PIC_LITTLE_ENDIAN) expected = {0x02, 0x01, 0x04, 0x03, '4', '2', '\n'};
  EXPECT_EQ(bytes, expected);

  uint32_t three[3] = {0x11223344, 0x55667788, 0x99AABBCC};
  picSwapItems(three, 3, 4);
  // Checking the last item shows that the swap ran through the whole array.
  EXPECT_EQ(three[2], 0xCCBBAA99u);
  unsigned char odd[3] = {1, 2, 3};
  // Three is not a size the swap handles, and the bytes are left as they were.
  picSwapItems(odd, 1, 3);
  EXPECT_EQ(odd[0], 1);
}

TEST(PicBinaryFile, LongFormattedTextIsWrittenWhole) {
  ModuleGuard guard;
  // The text is far longer than the 16 bytes of starting capacity, so the memory must grow to take
  // it all.
  PicMemoryFileDesc d{nullptr, 16, 1.0f};
  picBinSelectModule(PIC_MODULE_MEMORY);
  PicBinaryFile *f = picBinCreate(&d);
  std::string text(5000, 'x');
  EXPECT_EQ(picBinPrintf(f, "%s", text.c_str()), 5000);
  EXPECT_EQ(picBinSize(f), 5000);
  picBinClose(f);
  std::free(d.buffer);
}

TEST(PicBinaryFile, ModuleRegistryAndSelection) {
  ModuleGuard guard;
  picBinSelectModule(PIC_MODULE_STDIO);
  // Number 7 must still be unregistered here, so this check comes before the loop below fills the
  // registry. A refused selection leaves the current one in place.
  EXPECT_EQ(picBinSelectModule(7), -1);
  EXPECT_EQ(picBinCurrentModule(), PIC_MODULE_STDIO);
  // The next open still uses stdio: its end flag is set only after a read met the end.
  std::string path = tempPath("sel.dat");
  writeWhole(path, {1, 2});
  PicBinaryFile *f = picBinOpen(path.c_str());
  ASSERT_NE(f, nullptr);
  unsigned char two[2];
  picBinRead(f, two, 2, 1);
  EXPECT_EQ(picBinAtEnd(f), 0);
  picBinRead(f, two, 1, 1);
  EXPECT_EQ(picBinAtEnd(f), 1);
  picBinClose(f);

  // Registers modules until the table is full. Four places are taken by the built-in ones, and the
  // one after the last is refused with -1.
  int added = 0;
  while (picBinRegisterModule([]() -> PicFileStream * { return new PicMemoryFileStream; }) >= 0)
    added++;
  EXPECT_EQ(added, PIC_MODULE_MAX - 4);
  EXPECT_EQ(picBinRegisterModule([]() -> PicFileStream * { return nullptr; }), -1);
  // Selecting returns the previous module. Number 9 is now one of those added above, a memory
  // stream, which is why the next check finds that it takes no paths.
  EXPECT_EQ(picBinSelectModule(9), PIC_MODULE_STDIO);
  EXPECT_EQ(picBinModuleTakesPaths(), 0);

  picBinSelectModule(PIC_MODULE_SYSTEM);
  EXPECT_EQ(picBinOpen(tempPath("missing.dat").c_str()), nullptr);
}

TEST(PicBinaryFile, MemoryGrowthAndLimits) {
  ModuleGuard guard;
  picBinSelectModule(PIC_MODULE_MEMORY);
  std::vector<unsigned char> data(180, 7);

  // A null buffer asks the module to allocate one. With 100 bytes and a factor of 0.5, 150 is
  // still too small for 180, so it grows to 200.
  PicMemoryFileDesc grow{nullptr, 100, 0.5f};
  PicBinaryFile *f = picBinCreate(&grow);
  ASSERT_NE(f, nullptr);
  void *first = grow.buffer;
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(picBinWrite(f, data.data(), 180, 1), 180);
  EXPECT_EQ(grow.size, 200); // two steps of 50
  EXPECT_EQ(picBinSize(f), 180);
  picBinClose(f);
  EXPECT_EQ(grow.size, 180); // closed: the file's length, so the bytes can be opened again
  std::free(grow.buffer);

  // A factor of 0 forbids growth, so 100 of the 120 bytes are taken and the write fails. The
  // vector keeps ownership, hence no free here.
  std::vector<unsigned char> fixed(100);
  PicMemoryFileDesc still{fixed.data(), 100, 0};
  f = picBinCreate(&still);
  EXPECT_EQ(picBinWrite(f, data.data(), 120, 1), 100);
  EXPECT_NE(picBinFailed(f), 0);
  picBinClose(f);

  // A capacity that grows by nothing per step still takes what is written.
  PicMemoryFileDesc empty{nullptr, 0, 0.25f};
  f = picBinCreate(&empty);
  EXPECT_EQ(picBinWrite(f, data.data(), 3, 1), 3);
  picBinClose(f);
  std::free(empty.buffer);

  // Seeking within the capacity lengthens the data with zeros; outside it fails and stays.
  std::vector<unsigned char> block(100, 0xAB);
  PicMemoryFileDesc seek{block.data(), 100, 0};
  // Ten bytes are written, then a seek to 50 fills bytes 10 to 49 with zeros, which turns
  // block[30] from 0xAB to 0. The steps below build on that length of 50.
  f = picBinCreate(&seek);
  picBinWrite(f, data.data(), 10, 1);
  picBinSeekTo(f, 50);
  EXPECT_EQ(picBinFailed(f), 0);
  EXPECT_EQ(picBinSize(f), 50);
  EXPECT_EQ(block[30], 0);
  EXPECT_EQ(picBinAtEnd(f), 1);
  // 50 - 60 lies before the start, 101 is past the capacity of 100, and 50 - 51 is again negative:
  // all three are refused.
  picBinSeekBy(f, -60);
  EXPECT_NE(picBinFailed(f), 0);
  EXPECT_EQ(picBinTell(f), 50);
  picBinSeekTo(f, 101);
  EXPECT_NE(picBinFailed(f), 0);
  picBinSeekFromEnd(f, -51);
  EXPECT_NE(picBinFailed(f), 0);
  picBinSeekFromEnd(f, -20);
  EXPECT_EQ(picBinTell(f), 30);
  // Counted from the data's end, not the capacity's: 50 + 10 lengthens the data to 60.
  picBinSeekFromEnd(f, 10);
  EXPECT_EQ(picBinSize(f), 60);
  picBinClose(f);

  // Opening for reading needs existing bytes; a size without a buffer is refused.
  PicMemoryFileDesc none{nullptr, 10, 0};
  EXPECT_EQ(picBinOpen(&none), nullptr);
}

TEST(PicBinaryFile, SystemEndTestKeepsThePosition) {
  ModuleGuard guard;
  picBinSelectModule(PIC_MODULE_SYSTEM);
  std::string path = tempPath("end.dat");
  writeWhole(path, std::vector<unsigned char>(10, 1));
  PicBinaryFile *f = picBinOpen(path.c_str());
  picBinSeekTo(f, 4);
  EXPECT_EQ(picBinAtEnd(f), 0);
  EXPECT_EQ(picBinTell(f), 4);
  // At the end the system module reports it without a read having failed, unlike the stdio module
  // above.
  picBinSeekFromEnd(f, 0);
  EXPECT_EQ(picBinAtEnd(f), 1);
  EXPECT_EQ(picBinSize(f), 10);
  picBinClose(f);
}

TEST(PicBinaryFile, SubFilePositionsCountFromTheOrigin) {
  ModuleGuard guard;
  picBinSelectModule(PIC_MODULE_SYSTEM);
  std::string path = tempPath("parent.dat");
  std::vector<unsigned char> bytes(1100);
  // Byte i holds i modulo 256, so a value read tells where it came from.
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<unsigned char>(i);
  writeWhole(path, bytes);
  PicBinaryFile *parent = picBinOpen(path.c_str());
  picBinSetByteOrder(parent, PIC_BIG_ENDIAN);
  picBinSeekTo(parent, 1000);
  picBinSelectModule(PIC_MODULE_SUBFILE);
  PicBinaryFile *part = picBinOpen(parent);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(picBinTell(part), 0);
  // The size is the parent's whole length, not the 100 bytes after the origin.
  EXPECT_EQ(picBinSize(part), 1100);
  picBinSeekTo(part, 8);
  EXPECT_EQ(picBinTell(parent), 1008);
  // The part starts in its parent's order and keeps its own from then on.
  uint16_t v;
  picBinRead(part, &v, 1, 2);
  // Bytes 1008 and 1009 hold 240 and 241, so big-endian reading gives 0xF0F1; the next two, read
  // as little-endian, give 0xF3F2.
  EXPECT_EQ(v, (1008 & 255) << 8 | (1009 & 255));
  picBinSetByteOrder(part, PIC_LITTLE_ENDIAN);
  picBinRead(part, &v, 1, 2);
  EXPECT_EQ(v, (1011 & 255) << 8 | (1010 & 255));
  picBinClose(part);
  // Both files share one position: 1000 + 8 plus two items of 2 bytes.
  EXPECT_EQ(picBinTell(parent), 1012); // the parent stays open
  picBinClose(parent);

  EXPECT_EQ(picBinOpen(nullptr), nullptr); // no parent
}
