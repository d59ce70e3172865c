/*
 * Reads and writes GIF files with its own LZW coder for both directions. openFile walks the block
 * structure once and records where each image's blocks begin. readInfo seeks to one of those
 * offsets, turns extensions into attributes, loads the palette and primes the decoder; readPixels
 * must follow it, because it continues from that file position. For writing, createFile is
 * followed by a writeInfo and writePixels pair per image, and closeFile adds the trailer. Both
 * directions share the sub-block buffer, the bit buffer and the code counters, so one image must
 * be finished before the next begins.
 */
#include "PicGifFormat.h"

#include "PicAttributeTable.h"
#include "PicAttributeValues.h"
#include "PicCounter.h"
#include "PicDriverSupport.h"
#include "PicLineStage.h"
#include "PicSizeCheck.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

const char *const gifCompressions[] = {"LZW"};

constexpr int MAX_CODE = 4095;   // the largest table code
constexpr int FLUSH_CODE = 4096; // in the code output: move the pending bits out
constexpr int NO_PREFIX = 4097;  // encoder: no string started yet
constexpr int NO_CODE = 4098;    // decoder: no previous code / undefined table entry
// No stored entry equals this: it would need code 4095 in its low 12 bits, and encodeLine clears
// the table before assigning that code.
constexpr uint32_t EMPTY_SLOT = 0xFFFFFFFFu;

// A 12-bit code gives at most 4096 values; every table code up to 2^b needs b bits, so one
// byte of LZW data gives at most 8 x 4096 / 12 values.
constexpr int LZW_EXPANSION = 2731;

// Indexed by the disposal number of the graphic control block; 0 means none was given and has no
// name.
const char *const disposalNames[] = {nullptr, "LEAVE", "RBACK", "RPREV"};

// Interlaced rows come in four passes.
const int passStart[4] = {0, 4, 2, 1};
// A pass begins at its start row and moves by its step: with 10 rows, start 2 and step 4 give rows
// 2 and 6.
const int passStep[4] = {8, 8, 4, 2};

} // namespace

PicFormat *picGifCreate() { return new (std::nothrow) PicGifFormat; }

PicGifFormat::PicGifFormat()
    : PicFormat("GIF", "Graphics Interchange Format", "*.gif;", gifCompressions, 1, 1) {}

// A file still open for writing gets its trailer here, through closeFile.
PicGifFormat::~PicGifFormat() { closeFile(); }

// ---- reading the block structure ----------------------------------------------------------

int PicGifFormat::readByte(int *value) {
  unsigned char b;
  if (picBinRead(file_, &b, 1, 1) != 1) return PIC_E_ACCESS;
  *value = b;
  return PIC_OK;
}

// The low byte comes first whatever the machine's order: bytes 0x40 0x01 give 0x0140, or 320.
int PicGifFormat::readWord(int *value) {
  unsigned char b[2];
  if (picBinRead(file_, b, 2, 1) != 2) return PIC_E_ACCESS;
  *value = b[0] | (b[1] << 8);
  return PIC_OK;
}

// A sub-block is a size byte and that many bytes, and a zero size ends the chain. The file is left
// just after that zero, where the next block begins.
int PicGifFormat::skipSubBlocks() {
  for (;;) {
    int size;
    if (readByte(&size) != PIC_OK) return PIC_E_ACCESS;
    if (size == 0) return PIC_OK;
    picBinSeekBy(file_, size);
    if (picBinFailed(file_)) return PIC_E_ACCESS;
  }
}

// Callers derive entries from three flag bits, so it lies between 2 and 256, and a table of 768
// bytes holds the largest.
int PicGifFormat::readColorTable(int entries, unsigned char *table) {
  if (picFileCheckCount(this, entries, 3, 256) != PIC_OK) return PIC_E_ACCESS;
  long long bytes = 3LL * entries;
  return picBinRead(file_, table, bytes, 1) == bytes ? PIC_OK : PIC_E_ACCESS;
}

// Moves past the next image's blocks. A file that ends where a block would begin ends like a
// trailer: many writers leave the trailer out.
int PicGifFormat::scanNextImage(int *found) {
  *found = 0;
  for (;;) {
    unsigned char introducer;
    if (picBinRead(file_, &introducer, 1, 1) != 1) return PIC_OK;
    // 0x21 opens an extension and 0x2C an image; another byte, such as the trailer 0x3B, ends the
    // scan without an error.
    if (introducer == 0x21) {
      int label;
      if (readByte(&label) != PIC_OK || skipSubBlocks() != PIC_OK) return PIC_E_ACCESS;
      continue;
    }
    if (introducer != 0x2C) return PIC_OK;
    // Position and size, four 16-bit fields, are left for readInfo to read.
    picBinSeekBy(file_, 8);
    int flags, codeSize;
    if (readByte(&flags) != PIC_OK) return PIC_E_ACCESS;
    // The low three bits give the table's size: flags 0x87 mean 3 << 8, or 768 bytes for 256
    // colours.
    if (flags & 0x80) picBinSeekBy(file_, 3LL << ((flags & 7) + 1));
    if (readByte(&codeSize) != PIC_OK || skipSubBlocks() != PIC_OK) return PIC_E_ACCESS;
    *found = 1;
    return PIC_OK;
  }
}

int PicGifFormat::openFile(const char *fileName) {
  file_ = picBinOpen(fileName);
  if (!file_) return PIC_E_OPEN;
  picBinSetByteOrder(file_, PIC_LITTLE_ENDIAN);
  unsigned char signature[3];
  long long got = picBinRead(file_, signature, 3, 1);
  if (got < 3 || std::memcmp(signature, "GIF", 3) != 0) {
    closeFile();
    // An empty file ends a search by trial with PIC_E_ACCESS, while a wrong signature gives
    // PIC_E_FORMAT and lets the next format try.
    return got == 0 ? PIC_E_ACCESS : PIC_E_FORMAT;
  }
  picBinSeekBy(file_, 3); // the version is not looked at
  std::strcpy(compression, "LZW");
  sourceExpansion = LZW_EXPANSION;

  int flags = 0;
  int status = readWord(&screenWidth_);
  if (status == PIC_OK) status = readWord(&screenHeight_);
  if (status == PIC_OK) status = readByte(&flags);
  if (status == PIC_OK) {
    picBinSeekBy(file_, 2); // background index, aspect ratio
    globalColorCount_ = 0;
    if (flags & 0x80) {
      globalColorCount_ = 1 << ((flags & 7) + 1);
      status = readColorTable(globalColorCount_, globalTable_);
    }
  }
  if (status != PIC_OK) {
    closeFile();
    return PIC_E_ACCESS;
  }

  imageCount = 0;
  while (imageCount < MAX_IMAGES) {
    // Taken before the extensions that precede the image, so that readInfo meets them and can turn
    // them into this image's attributes.
    imageOffsets_[imageCount] = picBinTell(file_);
    int found = 0;
    status = scanNextImage(&found);
    // A broken block refuses the whole file, even after intact images; a plain end keeps the
    // images counted so far.
    if (status != PIC_OK || !found) break;
    imageCount++;
  }
  if (status == PIC_OK && imageCount == 0) status = PIC_E_FORMAT;
  if (status != PIC_OK) closeFile();
  return status;
}

// Handles one extension whose introducer byte is already consumed. The file must be left just
// after the block's terminator, because readInfo takes the next introducer from there.
int PicGifFormat::readExtension() {
  int label;
  if (readByte(&label) != PIC_OK) return PIC_E_ACCESS;
  int value;
  switch (label) {
  case 0xF9: { // graphic control
    int flags, delay;
    picBinSeekBy(file_, 1);
    if (readByte(&flags) != PIC_OK) return PIC_E_ACCESS;
    // Bit 0 announces a transparent index, bit 1 user input, and bits 2 to 4 hold the disposal:
    // flags 0x09 give RBACK and a transparency index. Zero fields leave no attribute.
    if (flags & 0x02) {
      unsigned char one = 1;
      attributes->set("UserInput", PIC_BYTE, 1, &one);
    }
    int disposal = (flags >> 2) & 7;
    if (disposal) picAttributeSetText(attributes, "Disposal", disposal <= 3 ? disposalNames[disposal] : "UNDEF");
    if (readWord(&delay) != PIC_OK) return PIC_E_ACCESS;
    if (delay) {
      uint16_t d = static_cast<uint16_t>(delay);
      attributes->set("Delay", PIC_USHORT, 1, &d);
    }
    if (flags & 0x01) {
      if (readByte(&value) != PIC_OK) return PIC_E_ACCESS;
      unsigned char index = static_cast<unsigned char>(value);
      attributes->set("TransparencyIndex", PIC_BYTE, 1, &index);
    } else {
      picBinSeekBy(file_, 1);
    }
    picBinSeekBy(file_, 1); // block terminator
    return picBinFailed(file_) ? PIC_E_ACCESS : PIC_OK;
  }
  case 0xFE: { // comment: sub-blocks ending in a 0 byte continue in the next one
    std::vector<unsigned char> text(MAX_COMMENT, 0);
    int length = 0;
    unsigned char block[255];
    for (;;) {
      int size;
      if (readByte(&size) != PIC_OK) return PIC_E_ACCESS;
      if (size == 0) break;
      if (picBinRead(file_, block, size, 1) != size) return PIC_E_ACCESS;
      if (block[size - 1] == 0) size--;
      // Text beyond MAX_COMMENT is dropped, but the loop still reads the chain to its end so that
      // the file position stays right.
      int room = MAX_COMMENT - length;
      int take = size < room ? size : room;
      std::memcpy(text.data() + length, block, take);
      length += take;
    }
    if (length > 0 && text[0] != 0) attributes->set("Description", PIC_BYTE, length, text.data());
    return PIC_OK;
  }
  case 0xFF: { // application
    char identifier[8], code[3];
    picBinSeekBy(file_, 1);
    if (picBinRead(file_, identifier, 8, 1) != 8) return PIC_E_ACCESS;
    if (std::memcmp(identifier, "NETSCAPE", 8) != 0) {
      // These three bytes complete the 11-byte identifier block, so the file then stands at a
      // sub-block size.
      picBinSeekBy(file_, 3);
      return skipSubBlocks();
    }
    if (picBinRead(file_, code, 3, 1) != 3) return PIC_E_ACCESS;
    if (std::memcmp(code, "2.0", 3) != 0) return skipSubBlocks();
    picBinSeekBy(file_, 2); // sub-block size and id
    if (readWord(&value) != PIC_OK) return PIC_E_ACCESS;
    uint16_t loops = static_cast<uint16_t>(value);
    attributes->set("Iterations", PIC_USHORT, 1, &loops);
    picBinSeekBy(file_, 1);
    return picBinFailed(file_) ? PIC_E_ACCESS : PIC_OK;
  }
  default:
    return skipSubBlocks();
  }
}

// Reads the descriptor that follows the 0x2C byte. A local colour table takes the place of the
// global one, and an image with neither is refused.
int PicGifFormat::readImageDescriptor() {
  int left, top, w, h, flags;
  if (readWord(&left) != PIC_OK || readWord(&top) != PIC_OK || readWord(&w) != PIC_OK ||
      readWord(&h) != PIC_OK || readByte(&flags) != PIC_OK)
    return PIC_E_ACCESS;
  uint16_t position[2] = {static_cast<uint16_t>(left), static_cast<uint16_t>(top)};
  if (left) attributes->set("XScreen", PIC_USHORT, 1, &position[0]);
  if (top) attributes->set("YScreen", PIC_USHORT, 1, &position[1]);
  width = w;
  height = h;
  interlaced_ = (flags & 0x40) ? 1 : 0;
  if (interlaced_) {
    int one = 1;
    attributes->set("Interlaced", PIC_INT, 1, &one);
  }
  fileMode = PIC_MAP;
  fileType = PIC_BYTE;
  unsigned char local[768];
  const unsigned char *table = globalTable_;
  int entries = globalColorCount_;
  if (flags & 0x80) {
    entries = 1 << ((flags & 7) + 1);
    if (readColorTable(entries, local) != PIC_OK) return PIC_E_ACCESS;
    table = local;
  }
  if (entries == 0) return PIC_E_ACCESS;
  picPaletteFromBytes(palette, table, entries, 3, 0);
  paletteCount = entries;
  // This holds for interlaced images too, since advanceRow supplies the real row of each decoded
  // line.
  fileMode |= PIC_TOPDOWN;
  return PIC_OK;
}

// Empties the code table, before the first code and at each clear code. With a code size of 8,
// endCode_ is 257, so entries start at 258 and codes have 9 bits. Setting lastCode_ to NO_CODE
// keeps the next code from defining an entry, as it has no predecessor.
void PicGifFormat::resetDecoder() {
  for (int &p : prefixTable_) p = NO_CODE;
  nextCode_ = endCode_ + 1;
  codeBits_ = minCodeSize_ + 1;
  codeLimit_ = 1 << codeBits_;
  lastCode_ = NO_CODE;
}

// Leaves the file at the first data sub-block, where readPixels carries on. Attributes are cleared
// first so that none remain from another image.
int PicGifFormat::readInfo(int index) {
  attributes->clear();
  uint16_t screen[2] = {static_cast<uint16_t>(screenWidth_), static_cast<uint16_t>(screenHeight_)};
  if (screenWidth_) attributes->set("ScreenWidth", PIC_USHORT, 1, &screen[0]);
  if (screenHeight_) attributes->set("ScreenHeight", PIC_USHORT, 1, &screen[1]);
  picBinSeekTo(file_, imageOffsets_[index]);
  for (;;) {
    int introducer;
    if (readByte(&introducer) != PIC_OK) return PIC_E_ACCESS;
    if (introducer == 0x21) {
      if (readExtension() != PIC_OK) return PIC_E_ACCESS;
    } else if (introducer == 0x2C) {
      if (readImageDescriptor() != PIC_OK) return PIC_E_ACCESS;
      break;
    } else {
      return PIC_E_ACCESS;
    }
  }
  int codeSize;
  if (readByte(&codeSize) != PIC_OK) return PIC_E_ACCESS;
  // Larger code sizes leave no room for the 12-bit table.
  if (codeSize > 11) return PIC_E_DATA;
  // resetDecoder works from minCodeSize_ and endCode_, so these values must be set before it is
  // called.
  minCodeSize_ = codeSize;
  clearCode_ = 1 << codeSize;
  endCode_ = clearCode_ + 1;
  resetDecoder();
  stackCount_ = 0;
  bitCount_ = 0;
  bitBuffer_ = 0;
  // An empty sub-block with the position past its end makes the first nextDataByte call fetch a
  // block.
  subBlock_[0] = 0;
  subBlockNext_ = 1;
  dataEnded_ = 0;
  interlacePass_ = 0;
  return PIC_OK;
}

// ---- decoding -----------------------------------------------------------------------------

int PicGifFormat::nextDataByte(int *value) {
  // subBlock_[0] holds the size and the data lie at 1 to size, so a larger position means that the
  // block is used up.
  if (subBlockNext_ > subBlock_[0]) {
    int size;
    if (dataEnded_ || readByte(&size) != PIC_OK) return PIC_E_ACCESS;
    if (size == 0) { // the data ends while codes are still needed
      // Later calls then fail at once instead of reading beyond the image's data.
      dataEnded_ = 1;
      return PIC_E_ACCESS;
    }
    if (picBinRead(file_, subBlock_ + 1, size, 1) != size) return PIC_E_ACCESS;
    subBlock_[0] = static_cast<unsigned char>(size);
    subBlockNext_ = 1;
  }
  *value = subBlock_[subBlockNext_++];
  return PIC_OK;
}

// Codes are packed from the low bit up. At 9 bits, the bytes 0x00 0x05 0x02 hold code 256 in the
// first 9 bits and 258 in the next 9.
int PicGifFormat::readCode(int *code) {
  while (bitCount_ < codeBits_) {
    int byte;
    if (nextDataByte(&byte) != PIC_OK) return PIC_E_ACCESS;
    bitBuffer_ |= static_cast<uint32_t>(byte) << bitCount_;
    bitCount_ += 8;
  }
  *code = static_cast<int>(bitBuffer_ & ((1u << codeBits_) - 1));
  bitBuffer_ >>= codeBits_;
  bitCount_ -= codeBits_;
  // Past the full table no entry is defined until the next clear code.
  if (nextCode_ < NO_CODE) nextCode_++;
  // With a code size of 8, the 255th code after a clear takes nextCode_ from 512 to 513 and
  // defines entry 511, so the code after it has 10 bits. The width stops at 12.
  if (nextCode_ > codeLimit_ && codeBits_ < 12) {
    codeLimit_ *= 2;
    codeBits_++;
  }
  return PIC_OK;
}

// Follows the prefixes down to the plain value that starts the code's string. The step limit
// bounds the walk, and an undefined link, being above MAX_CODE, gives 0.
int PicGifFormat::firstValue(int code) const {
  for (int steps = 0; code > clearCode_ && code <= MAX_CODE && steps < 4096; steps++)
    code = prefixTable_[code];
  return code <= MAX_CODE ? code : 0;
}

// Fills one row. A code's string can run past the row's end; the values left on the stack then
// open the next row, so the decoder's state must persist between calls.
int PicGifFormat::decodeLine(unsigned char *line, int length) {
  int i = 0;
  while (stackCount_ > 0 && i < length) line[i++] = pixelStack_[--stackCount_];
  while (i < length) {
    int c;
    if (readCode(&c) != PIC_OK) return PIC_E_ACCESS;
    if (c == endCode_) {
      // An end code is accepted only when a single value of the line is missing.
      if (i != length - 1) return PIC_E_ACCESS;
      i++; // the last value of the line keeps what it held
      continue;
    }
    if (c == clearCode_) {
      resetDecoder();
      continue;
    }
    if (c < clearCode_) {
      line[i++] = static_cast<unsigned char>(c);
    } else {
      int current = c;
      // Such a code stands for the previous string plus that string's own first value. Pixels 7 7
      // 7 are coded as 256, 7, 258: when 258 arrives, nextCode_ is 260 and lastCode_ is 7, so the
      // code yields 7 7.
      if (prefixTable_[c] == NO_CODE) {
        // Only the entry being defined may be used before its definition.
        if (c != nextCode_ - 2 || lastCode_ == NO_CODE) return PIC_E_ACCESS;
        unsigned char first = static_cast<unsigned char>(firstValue(lastCode_));
        // The string's last value is pushed first, because the stack is emptied from the top.
        pixelStack_[stackCount_++] = first;
        suffixTable_[c] = first;
        current = lastCode_;
      }
      int steps = 0;
      while (current > clearCode_ && current <= MAX_CODE) {
        // Bounds one code to 4095 pushed values: one before the loop, 4093 in it and one after.
        if (++steps >= 4094) return PIC_E_ACCESS;
        pixelStack_[stackCount_++] = suffixTable_[current];
        current = prefixTable_[current];
      }
      if (current > MAX_CODE) return PIC_E_ACCESS;
      pixelStack_[stackCount_++] = static_cast<unsigned char>(current);
      while (stackCount_ > 0 && i < length) line[i++] = pixelStack_[--stackCount_];
    }
    // readCode has already counted this code, so the entry it completes lies two behind: 258 when
    // nextCode_ is 260. For the first code after a clear this gives endCode_, and nothing is
    // defined.
    int entry = nextCode_ - 2;
    if (lastCode_ != NO_CODE && entry > endCode_ && entry <= MAX_CODE) {
      prefixTable_[entry] = lastCode_;
      suffixTable_[entry] =
          static_cast<unsigned char>(c == entry ? firstValue(lastCode_) : firstValue(c));
    }
    lastCode_ = c;
  }
  return PIC_OK;
}

// Five interlaced rows come in the order 0, 4, 2, 1, 3.
void PicGifFormat::advanceRow(int *row) {
  if (!interlaced_) {
    *row += 1;
    return;
  }
  *row += passStep[interlacePass_];
  // A loop is needed because a short image has no rows in some passes: with height 2, row 0 is
  // followed directly by row 1, and two passes are skipped.
  while (*row > height - 1 && interlacePass_ < 3) {
    interlacePass_++;
    *row = passStart[interlacePass_];
  }
}

// Lines are decoded in file order and stored at the row that advanceRow names. A zero from
// picCounterStep stops the work with PIC_E_ABORTED.
int PicGifFormat::readPixels(void *data) {
  picCounterSetTotal(counter, height, "Reading GIF...");
  int row = 0;
  interlacePass_ = 0;
  for (int n = 0; n < height; n++) {
    if (decodeLine(lineBuffer, width) != PIC_OK) return PIC_E_ACCESS;
    picFileLineToUser(this, data, row, 0);
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
    advanceRow(&row);
  }
  // The last row can be full before the data end; the end code and the terminator may still
  // follow, and skipping them moves the file past this image.
  if (!dataEnded_ && skipSubBlocks() != PIC_OK) return PIC_E_ACCESS;
  dataEnded_ = 1;
  return PIC_OK;
}

// ---- writing ------------------------------------------------------------------------------

int PicGifFormat::createFile(const char *fileName) {
  file_ = picBinCreate(fileName);
  if (!file_) return PIC_E_OPEN;
  picBinSetByteOrder(file_, PIC_LITTLE_ENDIAN);
  // The 89a version is the one that defines the extensions writeExtensions may add.
  if (writeBytes("GIF89a", 6) != PIC_OK) {
    closeFile();
    return PIC_E_ACCESS;
  }
  std::strcpy(compression, "LZW");
  return PIC_OK;
}

// Does nothing without an open file, so the destructor may call it after a failed open has already
// done so. The trailer is left out once the stream has failed.
void PicGifFormat::closeFile() {
  if (!file_) return;
  if (writing && !picBinFailed(file_)) {
    unsigned char trailer = 0x3B;
    picBinWrite(file_, &trailer, 1, 1);
  }
  picBinClose(file_);
  file_ = nullptr;
}

// The cast is needed because picBinWrite takes a non-const buffer. A short write counts as a
// failure.
int PicGifFormat::writeBytes(const void *bytes, int count) {
  return picBinWrite(file_, const_cast<void *>(bytes), count, 1) == count ? PIC_OK : PIC_E_ACCESS;
}

int PicGifFormat::writeWord(int value) {
  unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  return writeBytes(b, 2);
}

namespace {
// Fractions are cut off, so 2.9 gives 2.
int numberOr(const PicAttributeTable *table, const char *name, int fallback) {
  double v;
  return picAttributeNumber(table, name, 0, &v) ? static_cast<int>(v) : fallback;
}
} // namespace

// Runs before writeImageDescriptor, because a graphic control block applies to the image that
// follows it. Blocks without a matching attribute are not written.
int PicGifFormat::writeExtensions() {
  int count = 0;
  const char *comment = picAttributeBytes(attributes, "Description", &count);
  if (comment && count > 0) {
    if (writeBytes("\x21\xFE", 2) != PIC_OK) return PIC_E_ACCESS;
    for (int done = 0; done < count;) {
      // A sub-block's size is one byte, so 600 bytes of text go out as 255, 255 and 90.
      int n = count - done < 255 ? count - done : 255;
      unsigned char size = static_cast<unsigned char>(n);
      if (writeBytes(&size, 1) != PIC_OK || writeBytes(comment + done, n) != PIC_OK)
        return PIC_E_ACCESS;
      done += n;
    }
    if (writeBytes("", 1) != PIC_OK) return PIC_E_ACCESS;
  }

  double loops;
  if (picAttributeNumber(attributes, "Iterations", 0, &loops)) {
    // The 16 bytes are the introducer and label, the size 11, the eleven identifier bytes, and the
    // size and id of the sub-block that holds the loop count.
    if (writeBytes("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16) != PIC_OK ||
        writeWord(static_cast<int>(loops)) != PIC_OK || writeBytes("", 1) != PIC_OK)
      return PIC_E_ACCESS;
  }

  bool userInput = picAttributeCount(attributes, "UserInput") > 0;
  bool disposalGiven = picAttributeCount(attributes, "Disposal") > 0;
  bool delayGiven = picAttributeCount(attributes, "Delay") > 0;
  int transparencyCount = picAttributeCount(attributes, "TransparencyIndex");
  // One of the four attributes is enough for a control block; the missing ones are then written as
  // zero.
  if (!userInput && !disposalGiven && !delayGiven && !transparencyCount) return PIC_OK;

  // One value is a palette index; a longer attribute holds one alpha per palette entry, and
  // the first fully transparent entry is the one a GIF can keep.
  int transparent = -1;
  double v;
  if (transparencyCount == 1 && picAttributeNumber(attributes, "TransparencyIndex", 0, &v)) {
    transparent = static_cast<int>(v);
  } else {
    // Alphas 255, 0, 0 make entry 1 transparent. Without a zero alpha the transparency flag stays
    // off.
    for (int i = 0; i < transparencyCount && transparent < 0; i++)
      if (picAttributeNumber(attributes, "TransparencyIndex", i, &v) && v == 0) transparent = i;
  }
  int disposal = 0;
  for (int d = 1; d <= 3; d++)
    if (picAttributeTextIs(attributes, "Disposal", disposalNames[d])) disposal = d;
  // The disposal sits in bits 2 to 4: RBACK is 2 and gives 8, or 9 with a transparent index.
  int flags = disposal * 4;
  if (numberOr(attributes, "UserInput", 0) == 1) flags |= 0x02;
  if (transparent >= 0) flags |= 0x01;
  unsigned char block[8] = {0x21, 0xF9, 0x04, static_cast<unsigned char>(flags), 0, 0,
                            static_cast<unsigned char>(transparent >= 0 ? transparent : 0), 0};
  int delay = numberOr(attributes, "Delay", 0);
  block[4] = static_cast<unsigned char>(delay);
  block[5] = static_cast<unsigned char>(delay >> 8);
  return writeBytes(block, 8);
}

// Each image carries a local colour table, because writeInfo declares no global one.
int PicGifFormat::writeImageDescriptor() {
  fileType = PIC_BYTE;
  int space = fileMode & PIC_SPACE_MASK;
  int bits = 8;
  // A palette of 5 colours gives 3 bits and a table of 8 entries. One bit is the least, and gray
  // and binary images take the full 256 entries.
  if (space == PIC_MAP) {
    bits = 1;
    while ((1 << bits) < paletteCount) bits++;
  }
  int flags = 0x80 | (interlaced_ ? 0x40 : 0) | (bits - 1);
  unsigned char head[1] = {0x2C};
  if (writeBytes(head, 1) != PIC_OK || writeWord(numberOr(attributes, "XScreen", 0)) != PIC_OK ||
      writeWord(numberOr(attributes, "YScreen", 0)) != PIC_OK || writeWord(width) != PIC_OK ||
      writeWord(height) != PIC_OK)
    return PIC_E_ACCESS;
  unsigned char table[1 + 768];
  table[0] = static_cast<unsigned char>(flags);
  int entries = 1 << bits;
  picPaletteToBytes(palette, table + 1, entries, 3, 0);
  return writeBytes(table, 1 + 3 * entries);
}

void PicGifFormat::emptyHash() {
  for (uint32_t &slot : hashTable_) slot = EMPTY_SLOT;
}

int PicGifFormat::writeInfo() {
  fileMode = (userMode & PIC_SPACE_MASK) | PIC_TOPDOWN;
  fileType = userType;
  // The format's sizes are 16-bit fields.
  if (width < 1 || height < 1 || width > 65535 || height > 65535) return PIC_E_DATA;
  // The screen fields belong to the file, so only the first image writes them; writePixels raises
  // imageCount once an image is complete.
  if (imageCount == 0) {
    unsigned char rest[3] = {0, 0, 0}; // no global table, background, aspect ratio
    if (writeWord(numberOr(attributes, "ScreenWidth", width)) != PIC_OK ||
        writeWord(numberOr(attributes, "ScreenHeight", height)) != PIC_OK ||
        writeBytes(rest, 3) != PIC_OK)
      return PIC_E_ACCESS;
  }
  if (writeExtensions() != PIC_OK) return PIC_E_ACCESS;
  interlaced_ = numberOr(attributes, "Interlaced", 0) ? 1 : 0;
  if (writeImageDescriptor() != PIC_OK) return PIC_E_ACCESS;

  emptyHash();
  // The code size is 8 even for a small palette: 0 to 255 are plain values, 256 clears and 257
  // ends. The counters below must match what resetDecoder derives from this size.
  unsigned char codeSize = 8;
  if (writeBytes(&codeSize, 1) != PIC_OK) return PIC_E_ACCESS;
  subBlock_[0] = 0;
  minCodeSize_ = 8;
  clearCode_ = 256;
  endCode_ = 257;
  codeBits_ = 9;
  codeLimit_ = 512;
  prefixCode_ = NO_PREFIX;
  bitCount_ = 0;
  bitBuffer_ = 0;
  // Must be set before outputCode runs, which compares it with codeLimit_ to choose the width.
  nextCode_ = 258;
  interlacePass_ = 0;
  return outputCode(clearCode_);
}

int PicGifFormat::putByte(int byte) {
  // A full buffer waits until another byte arrives. The 256 bytes written are the size byte and
  // its 255 data bytes.
  if (subBlock_[0] == 255) {
    if (writeBytes(subBlock_, 256) != PIC_OK) return PIC_E_ACCESS;
    subBlock_[0] = 0;
  }
  subBlock_[++subBlock_[0]] = static_cast<unsigned char>(byte);
  return PIC_OK;
}

int PicGifFormat::flushSubBlock() {
  // The added one is the size byte. An empty buffer is skipped, because a size of zero would end
  // the chain early.
  if (subBlock_[0] > 0 && writeBytes(subBlock_, subBlock_[0] + 1) != PIC_OK) return PIC_E_ACCESS;
  subBlock_[0] = 0;
  return writeBytes("", 1);
}

// Appends a code above the pending bits, the order in which readCode takes them out. Fewer than 8
// bits stay pending between calls, so at most 7 + 12 are held at once.
int PicGifFormat::outputCode(int code) {
  int status = PIC_OK;
  if (code == FLUSH_CODE) {
    // The last byte is filled up with zero bits, and the count can drop below zero, which is why
    // it is reset after the loop.
    while (bitCount_ > 0 && status == PIC_OK) {
      status = putByte(static_cast<int>(bitBuffer_ & 0xFF));
      bitBuffer_ >>= 8;
      bitCount_ -= 8;
    }
    bitCount_ = 0;
    bitBuffer_ = 0;
    return status == PIC_OK ? flushSubBlock() : status;
  }
  bitBuffer_ |= static_cast<uint32_t>(code) << bitCount_;
  bitCount_ += codeBits_;
  while (bitCount_ >= 8 && status == PIC_OK) {
    status = putByte(static_cast<int>(bitBuffer_ & 0xFF));
    bitBuffer_ >>= 8;
    bitCount_ -= 8;
  }
  // encodeLine adds its entry after this call. When nextCode_ is 512 here, at the 255th code after
  // a clear, the next code gets 10 bits, exactly where readCode widens too.
  if (code <= MAX_CODE && nextCode_ >= codeLimit_) {
    codeBits_++;
    codeLimit_ = 1 << codeBits_;
  }
  return status;
}

// The pending string stays in prefixCode_ from row to row, so strings run across row ends. A code
// is written only when the string plus the next value is not in the table.
int PicGifFormat::encodeLine(const unsigned char *line, int length) {
  int x = 0;
  if (prefixCode_ == NO_PREFIX) prefixCode_ = line[x++];
  for (; x < length; x++) {
    int v = line[x];
    // The key has 20 bits, 12 of prefix and 8 of value, which leaves 12 for the code in a 32-bit
    // slot. Prefix 7 and value 7 give key 1799.
    uint32_t key = static_cast<uint32_t>(prefixCode_) * 256u + static_cast<uint32_t>(v);
    uint32_t slot = (key ^ (key >> 12)) & 0x1FFF;
    // The probe ends because at most 3837 entries, 258 to 4094, are made between clears, against
    // 8192 slots.
    while (hashTable_[slot] != EMPTY_SLOT && (hashTable_[slot] >> 12) != key)
      slot = (slot + 1) & 0x1FFF;
    if (hashTable_[slot] != EMPTY_SLOT) {
      prefixCode_ = static_cast<int>(hashTable_[slot] & 0xFFF);
      continue;
    }
    if (outputCode(prefixCode_) != PIC_OK) return PIC_E_ACCESS;
    prefixCode_ = v;
    // The clear code goes out at the old width before the counters are reset, since the decoder
    // reads it before its own reset. The value v is kept as the start of the next string.
    if (nextCode_ >= MAX_CODE) {
      if (outputCode(clearCode_) != PIC_OK) return PIC_E_ACCESS;
      nextCode_ = endCode_ + 1;
      codeBits_ = minCodeSize_ + 1;
      codeLimit_ = 1 << codeBits_;
      emptyHash();
    } else {
      hashTable_[slot] = (key << 12) | static_cast<uint32_t>(nextCode_);
      nextCode_++;
    }
  }
  return PIC_OK;
}

// Must follow writeInfo for the same image, which has written the opening clear code and emptied
// the table.
int PicGifFormat::writePixels(const void *data) {
  picCounterSetTotal(counter, height, "Writing GIF...");
  int row = 0;
  interlacePass_ = 0;
  for (int n = 0; n < height; n++) {
    picUserLineToFile(this, data, row, 0);
    if (encodeLine(lineBuffer, width) != PIC_OK) return PIC_E_ACCESS;
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
    advanceRow(&row);
  }
  // The order matters: the pending string, the end code, then the leftover bits with the last
  // sub-block. writeInfo refuses sizes below 1, so a string is pending here.
  if (outputCode(prefixCode_) != PIC_OK || outputCode(endCode_) != PIC_OK ||
      outputCode(FLUSH_CODE) != PIC_OK)
    return PIC_E_ACCESS;
  imageCount++;
  return PIC_OK;
}

// The mode and type are checked first, so PIC_E_COMPRESSION means that only the name was refused.
// A null or empty name selects LZW.
int PicGifFormat::checkWritable(const char *compressionName, int colorMode, int dataType) {
  int space = colorMode & PIC_SPACE_MASK;
  if (space != PIC_MAP && space != PIC_GRAY && space != PIC_BINARY) return PIC_E_DATA;
  if (dataType != PIC_BYTE) return PIC_E_DATA;
  if (!compressionName || !compressionName[0] || picStrEqual(compressionName, "LZW")) return PIC_OK;
  return PIC_E_COMPRESSION;
}
