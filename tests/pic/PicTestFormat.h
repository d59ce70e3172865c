// A small image format of the tests' own ("TST", "*.tst;"), built like a real driver over the
// binary-file layer and the line stage. It stores whatever colour mode, data type, bit packing
// and signedness the line stage knows, in either byte order, raw or run-length coded, so that
// tests (and the fuzz target) can drive every path of the library through the registry.
//
// Layout (items in the byte order named by byte 8):
//   "QXTSTIMG", u8 byte order (0 little, 1 big), u8 compression (0 NONE, 1 RLE), u16 images,
//   then per image: u32 pixel bytes, i32 width, i32 height, i32 colour mode, i32 data type,
//   i8 packedBits, u8 signShift, u16 palette count, u32 x count palette, u16 description
//   length, the description, then the pixel bytes: picFileLineCount lines of raw bytes, each
//   raw or as (count, value) byte runs.
#pragma once

#include "PicBinaryFile.h"
#include "PicFormat.h"

#include <vector>

class PicTestFormat : public PicFormat {
public:
  PicTestFormat();
  ~PicTestFormat() override;
  int openFile(const char *fileName) override;
  int createFile(const char *fileName) override;
  void closeFile() override;
  void *nativeHandle() override { return bin_; }
  int readInfo(int index) override;
  int readPixels(void *data) override;
  int writeInfo() override;
  int writePixels(const void *data) override;
  int checkWritable(const char *compression, int colorMode, int dataType) override;

  // Byte order used for files this driver creates (PIC_BIG_ENDIAN unless changed).
  static int writeOrder;

private:
  int rawLineBytes() const;
  int rawItemSize() const;
  int readLine(unsigned char *to, int bytes);
  int writeLine(unsigned char *from, int bytes);

  PicBinaryFile *bin_ = nullptr;
  int rle_ = 0;
  long long pixelsAt_ = 0;     // where the pixel bytes of the image described last start
  long long dataOffset_ = 0;   // where the pixel bytes of the current written image start
  long long sizeOffset_ = 0;   // where its pixel byte count is kept
  std::vector<unsigned char> runs_;
};

PicFormat *picTestCreate();
// The file header, for tests that build files by hand.
constexpr int PIC_TEST_HEADER = 12;
