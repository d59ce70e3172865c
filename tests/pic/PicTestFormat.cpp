/*
 * Reads and writes a small image file whose header and image records are kept in a chosen byte
 * order, with lines stored raw or as byte runs. openFile takes order, compression and image count
 * from the header; readInfo then walks the records to one image and notes where its pixels start,
 * which readPixels relies on. Writing goes through createFile, then writeInfo and writePixels for
 * an image, and sizes that are unknown at first are filled in afterwards. Pixel lines pass through
 * lineBuffer, between the library's line conversion on one side and readLine or writeLine on the
 * other.
 */
#include "PicTestFormat.h"

#include "PicAttributeTable.h"
#include "PicCounter.h"
#include "PicLineStage.h"
#include "PicSizeCheck.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// Header byte 9 indexes this list, so its order is part of the file layout.
const char *const testCompressions[] = {"NONE", "RLE"};
// Eight characters without a terminator: compare and copy it by length, not as a string.
const char magic[8] = {'Q', 'X', 'T', 'S', 'T', 'I', 'M', 'G'};

// A run of up to 255 equal bytes costs two file bytes; one file byte of 1-bit samples gives
// eight samples.
constexpr int RLE_EXPANSION = 128 * 8;
} // namespace

int PicTestFormat::writeOrder = PIC_BIG_ENDIAN;

PicFormat *picTestCreate() { return new (std::nothrow) PicTestFormat; }

PicTestFormat::PicTestFormat()
    : PicFormat("TST", "Test image format", "*.tst;", testCompressions, 2, 1) {}

PicTestFormat::~PicTestFormat() { closeFile(); }

int PicTestFormat::openFile(const char *fileName) {
  bin_ = picBinOpen(fileName);
  if (!bin_) return PIC_E_OPEN;
  unsigned char head[PIC_TEST_HEADER];
  if (picBinRead(bin_, head, PIC_TEST_HEADER, 1) != PIC_TEST_HEADER) {
    closeFile();
    return PIC_E_ACCESS;
  }
  if (std::memcmp(head, magic, 8) != 0 || head[8] > 1) {
    closeFile();
    return PIC_E_FORMAT;
  }
  if (head[9] > 1) {
    closeFile();
    return PIC_E_COMPRESSION;
  }
  picBinSetByteOrder(bin_, head[8]);
  rle_ = head[9];
  uint16_t count;
  std::memcpy(&count, head + 10, 2);
  // The header was read as single bytes, which get no swapping, so the count is brought into
  // machine order by hand.
  if (head[8] != picMachineByteOrder()) picSwap16(&count);
  imageCount = count;
  std::strcpy(compression, testCompressions[rle_]);
  if (rle_) sourceExpansion = RLE_EXPANSION;
  return PIC_OK;
}

int PicTestFormat::createFile(const char *fileName) {
  bin_ = picBinCreate(fileName);
  if (!bin_) return PIC_E_OPEN;
  picBinSetByteOrder(bin_, writeOrder);
  unsigned char head[PIC_TEST_HEADER] = {};
  std::memcpy(head, magic, 8);
  head[8] = static_cast<unsigned char>(writeOrder);
  if (picBinWrite(bin_, head, PIC_TEST_HEADER, 1) != PIC_TEST_HEADER) {
    closeFile();
    return PIC_E_ACCESS;
  }
  return PIC_OK;
}

void PicTestFormat::closeFile() {
  if (!bin_) return;
  // Offset 10 follows the eight magic bytes, the order and the compression. A local copy is
  // written because the write may swap it in place.
  if (writing) {
    uint16_t count = static_cast<uint16_t>(imageCount);
    picBinSeekTo(bin_, 10);
    picBinWrite(bin_, &count, 1, 2);
  }
  picBinClose(bin_);
  bin_ = nullptr;
}

// With a float type, signShift means the file holds doubles, so a line takes twice lineSize. Must
// agree with rawItemSize, which splits the same bytes into items.
int PicTestFormat::rawLineBytes() const {
  if (packedBits == 1 || packedBits == 2 || packedBits == 4)
    return picAlignedLineSize(width, packedBits, 1);
  bool doubles = signShift && (fileType == PIC_FLOAT || fileType == PIC_CFLOAT);
  return doubles ? 2 * lineSize : lineSize;
}

// The unit of byte swapping. Packed samples are plain bytes, and a complex float counts as two
// 4-byte items (or two 8-byte ones when stored as doubles), since its parts are swapped
// separately.
int PicTestFormat::rawItemSize() const {
  if (packedBits == 1 || packedBits == 2 || packedBits == 4) return 1;
  if (signShift && (fileType == PIC_FLOAT || fileType == PIC_CFLOAT)) return 8;
  return fileType == PIC_CFLOAT ? 4 : picDataTypeSize(fileType);
}

// There is no index table, so the search starts at the first record on each call. For index 2 the
// records 0 and 1 are skipped and the third fills the fields. An index past the last record ends
// in a read error.
int PicTestFormat::readInfo(int index) {
  picBinSeekTo(bin_, PIC_TEST_HEADER);
  for (int i = 0;; i++) {
    uint32_t dataBytes;
    int32_t dims[4];
    int8_t bits;
    uint8_t sign;
    uint16_t palCount, descLen;
    if (picBinRead(bin_, &dataBytes, 1, 4) != 1 || picBinRead(bin_, dims, 4, 4) != 4 ||
        picBinRead(bin_, &bits, 1, 1) != 1 || picBinRead(bin_, &sign, 1, 1) != 1 ||
        picBinRead(bin_, &palCount, 1, 2) != 1)
      return PIC_E_ACCESS;
    // Counts from the file pass the size check before they touch memory.
    if (picFileCheckCount(this, palCount, 4, 256) != PIC_OK) return PIC_E_DATA;
    if (i < index) {
      picBinSeekBy(bin_, 4LL * palCount);
      if (picBinRead(bin_, &descLen, 1, 2) != 1) return PIC_E_ACCESS;
      // Widened before adding, as a 32-bit pixel byte count plus the description length could
      // wrap.
      picBinSeekBy(bin_, static_cast<long long>(descLen) + dataBytes);
      if (picBinFailed(bin_)) return PIC_E_ACCESS;
      continue;
    }
    width = dims[0];
    height = dims[1];
    fileMode = dims[2];
    fileType = dims[3];
    packedBits = bits;
    signShift = sign;
    paletteCount = palCount;
    if (palCount > 0 && picBinRead(bin_, palette, palCount, 4) != palCount) return PIC_E_ACCESS;
    if (picBinRead(bin_, &descLen, 1, 2) != 1) return PIC_E_ACCESS;
    // Removes the description left by an image read earlier, as this one may have none.
    attributes->unset("Description");
    if (descLen > 0) {
      if (picFileCheckCount(this, descLen, 1, -1) != PIC_OK) return PIC_E_DATA;
      // The 16-bit length is at most 65535, so the terminator still fits; the stored count
      // includes it.
      char text[65536];
      if (picBinRead(bin_, text, descLen, 1) != descLen) return PIC_E_ACCESS;
      text[descLen] = '\0';
      attributes->set("Description", PIC_BYTE, descLen + 1, text);
    }
    pixelsAt_ = picBinTell(bin_);
    return PIC_OK;
  }
}

// Raw items are swapped by picBinRead. Runs were made over bytes in file order, so a coded line is
// unpacked first and swapped as a whole afterwards.
int PicTestFormat::readLine(unsigned char *to, int bytes) {
  if (!rle_) {
    int item = rawItemSize();
    long long items = bytes / item;
    return picBinRead(bin_, to, items, item) == items ? PIC_OK : PIC_E_ACCESS;
  }
  int done = 0;
  while (done < bytes) {
    unsigned char run[2];
    if (picBinRead(bin_, run, 2, 1) != 2) return PIC_E_ACCESS;
    // A zero run would never advance the loop, and a run may not cross the end of the line: with 2
    // bytes left, a count of 3 is a data error.
    if (run[0] == 0 || run[0] > bytes - done) return PIC_E_DATA;
    std::memset(to + done, run[1], run[0]);
    done += run[0];
  }
  if (picBinStream(bin_)->swap) picSwapItems(to, bytes / rawItemSize(), rawItemSize());
  return PIC_OK;
}

int PicTestFormat::readPixels(void *data) {
  int lines = picFileLineCount(this);
  picCounterSetTotal(counter, lines, "Reading TST...");
  picBinSeekTo(bin_, pixelsAt_); // the image described last may be read more than once
  int line = 0, plane = 0;
  for (int n = 0; n < lines; n++) {
    int status = readLine(lineBuffer, rawLineBytes());
    if (status != PIC_OK) return status;
    picFileLineToUser(this, data, line, plane);
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
    picFileLineNext(this, &line, &plane);
  }
  return PIC_OK;
}

int PicTestFormat::writeInfo() {
  fileMode = userMode;
  fileType = userType;
  packedBits = (userMode & PIC_SPACE_MASK) == PIC_BINARY ? 1 : 0;
  // The presence of the attribute decides, not its value.
  signShift = attributes->get("SignShift", nullptr, nullptr) ? 1 : 0;
  // Compression belongs to the whole file, so it is settled with the first image; later images
  // keep rle_. Afterwards the position returns to the end, where the record goes.
  if (imageCount == 0) {
    rle_ = picStrEqual(compression, "RLE");
    unsigned char code = static_cast<unsigned char>(rle_);
    picBinSeekTo(bin_, 9);
    picBinWrite(bin_, &code, 1, 1);
    picBinSeekFromEnd(bin_, 0);
  }
  sizeOffset_ = picBinTell(bin_);
  // A placeholder: writePixels puts the real count at sizeOffset_ once the lines are out.
  uint32_t dataBytes = 0;
  int32_t dims[4] = {width, height, fileMode, fileType};
  int8_t bits = static_cast<int8_t>(packedBits);
  uint8_t sign = static_cast<uint8_t>(signShift);
  uint16_t palCount = (fileMode & PIC_SPACE_MASK) == PIC_MAP ? static_cast<uint16_t>(paletteCount) : 0;
  // Written from a copy, as swapping in place would spoil the palette the object still holds.
  int pal[256];
  std::memcpy(pal, palette, sizeof pal);
  int descCount = 0;
  auto *desc = static_cast<const char *>(attributes->get("Description", nullptr, &descCount));
  uint16_t descLen = desc ? static_cast<uint16_t>(picStrLengthMax(desc, descCount)) : 0;
  picBinWrite(bin_, &dataBytes, 1, 4);
  picBinWrite(bin_, dims, 4, 4);
  picBinWrite(bin_, &bits, 1, 1);
  picBinWrite(bin_, &sign, 1, 1);
  uint16_t palItem = palCount; // written items are left in the file's order: keep the count
  picBinWrite(bin_, &palItem, 1, 2);
  if (palCount) picBinWrite(bin_, pal, palCount, 4);
  uint16_t lenItem = descLen;
  picBinWrite(bin_, &lenItem, 1, 2);
  if (descLen) picBinWrite(bin_, const_cast<char *>(desc), descLen, 1);
  dataOffset_ = picBinTell(bin_);
  return picBinFailed(bin_) ? PIC_E_ACCESS : PIC_OK;
}

int PicTestFormat::writeLine(unsigned char *from, int bytes) {
  if (!rle_) {
    int item = rawItemSize();
    long long items = bytes / item;
    return picBinWrite(bin_, from, items, item) == items ? PIC_OK : PIC_E_ACCESS;
  }
  // Swaps the line buffer itself, which is fine because the next line is converted into it afresh.
  if (picBinStream(bin_)->swap) picSwapItems(from, bytes / rawItemSize(), rawItemSize());
  runs_.clear();
  // Bytes 7 7 7 9 become 3 7 1 9, and 300 equal bytes become runs of 255 and 45. Runs stop at the
  // line's end, as readLine requires.
  for (int i = 0; i < bytes;) {
    int n = 1;
    while (i + n < bytes && n < 255 && from[i + n] == from[i]) n++;
    runs_.push_back(static_cast<unsigned char>(n));
    runs_.push_back(from[i]);
    i += n;
  }
  long long size = static_cast<long long>(runs_.size());
  return picBinWrite(bin_, runs_.data(), size, 1) == size ? PIC_OK : PIC_E_ACCESS;
}

int PicTestFormat::writePixels(const void *data) {
  int lines = picFileLineCount(this);
  picCounterSetTotal(counter, lines, "Writing TST...");
  int line = 0, plane = 0;
  for (int n = 0; n < lines; n++) {
    picUserLineToFile(this, data, line, plane);
    int status = writeLine(lineBuffer, rawLineBytes());
    if (status != PIC_OK) return status;
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
    picFileLineNext(this, &line, &plane);
  }
  long long end = picBinTell(bin_);
  uint32_t dataBytes = static_cast<uint32_t>(end - dataOffset_);
  // The count goes back into the record, then the position returns to the end so that another
  // image can follow.
  picBinSeekTo(bin_, sizeOffset_);
  picBinWrite(bin_, &dataBytes, 1, 4);
  picBinSeekTo(bin_, end);
  if (picBinFailed(bin_)) return PIC_E_ACCESS;
  // Counted after everything succeeded, so closeFile does not include an image that failed
  // halfway.
  imageCount++;
  return PIC_OK;
}

// Flag bits are masked off before the colour space is compared. A null or empty compression name
// is accepted; the data type is not looked at.
int PicTestFormat::checkWritable(const char *compressionName, int colorMode, int) {
  if ((colorMode & PIC_SPACE_MASK) > PIC_XYZ) return PIC_E_DATA;
  if (compressionName && compressionName[0] && !picStrEqual(compressionName, "NONE") &&
      !picStrEqual(compressionName, "RLE"))
    return PIC_E_COMPRESSION;
  return PIC_OK;
}
