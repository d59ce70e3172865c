/*
 * Reads and writes Netpbm images, text or raw, as bitmaps, grey or RGB, and walks through files
 * that hold several images back to back. Opening checks the two magic bytes and records one image;
 * readInfo parses that image's header and notes where its raster begins, and readPixels seeks
 * there and passes each line through lineBuffer. Finishing the last known image looks for another
 * magic behind it, so imageCount grows as pixels are read. Writing goes the same way round:
 * writeInfo picks the type digit and emits the header, then writePixels appends the raster.
 */
#include "PicPnmFormat.h"

#include "PicAttributeTable.h"
#include "PicBinaryFile.h"
#include "PicCounter.h"
#include "PicDriverSupport.h"
#include "PicLineStage.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

const char *const pnmCompressions[] = {"NONE", "ASCII"};

constexpr int MAX_DIGITS = 10;
constexpr int COMMENT_SIZE = 4100; // terminator included
constexpr int TEXT_LINE = 60;      // a text line is broken once it is longer than this

bool isType(int c) { return c >= '1' && c <= '6'; }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Relies on the order of the type digits: 1 to 3 are the text forms, 4 to 6 the raw forms of the
// same three kinds.
const char *compressionOf(char type) { return type <= '3' ? "ASCII" : "NONE"; }

} // namespace

PicFormat *picPnmCreate() { return new (std::nothrow) PicPnmFormat; }

PicPnmFormat::PicPnmFormat()
    : PicBinaryFormat("PNM", "Netpbm Portable Image Map", "*.pnm;*.pbm;*.ppm;*.pgm;",
                      pnmCompressions, 2, 1, PIC_BIG_ENDIAN) {}

int PicPnmFormat::openFile(const char *fileName) {
  if (openBinary(fileName) != PIC_OK)
    return PIC_E_OPEN;
  unsigned char magic[2];
  if (picBinRead(file_, magic, 2, 1) != 2) {
    closeFile();
    return PIC_E_ACCESS;
  }
  if (magic[0] != 'P' || !isType(magic[1])) {
    closeFile();
    return PIC_E_FORMAT;
  }
  // The offset kept for an image lies just behind its two magic bytes, where readInfo starts
  // parsing numbers.
  starts_.assign(1, 2);
  types_.assign(1, static_cast<char>(magic[1]));
  type_ = types_[0];
  imageCount = 1;
  std::strcpy(compression, compressionOf(type_));
  return PIC_OK;
}

// Called once the '#' has been consumed, and eats everything up to and including the newline, even
// the part that no longer fits. Only the first comment met while wantDescription_ is set can
// become the Description; an empty one uses up that chance too.
void PicPnmFormat::readComment() {
  char text[COMMENT_SIZE];
  int n = 0;
  unsigned c = 0;
  while (picBinReadU8(file_, &c) && c != '\n') {
    if (c == '\r' || n >= COMMENT_SIZE - 1)
      continue; // a comment too long is cut
    text[n++] = static_cast<char>(c);
  }
  if (wantDescription_) {
    wantDescription_ = false;
    if (n > 0)
      picSetTextAttribute(attributes, "Description", text, n);
  }
}

// Skips non-digits until a number starts, then consumes exactly one byte behind it, or a whole
// comment if that byte is '#'. From "12#note\n34" the first call gives 12 and the next 34. Returns
// 0 if the data ends before any digit.
int PicPnmFormat::readNumber(long long *value) {
  long long v = 0;
  int digits = 0;
  unsigned c = 0;
  for (;;) {
    if (!picBinReadU8(file_, &c))
      break; // the end of the file completes a number
    if (isDigit(c)) {
      // An eleventh digit fails the read. Ten digits stay below 10^10, so v cannot overflow and
      // callers can check the range afterwards.
      if (digits == MAX_DIGITS)
        return 0;
      v = v * 10 + (c - '0');
      digits++;
      continue;
    }
    // A comment may stand anywhere between numbers, also right behind one.
    if (c == '#')
      readComment();
    if (digits > 0)
      break;
  }
  if (digits == 0)
    return 0;
  *value = v;
  return 1;
}

// Takes a single digit per call because text bitmaps may run their samples together: "101" is
// three pixels here, where readNumber would see one number. Any digit other than 0 counts as 1.
int PicPnmFormat::readBit(int *value) {
  unsigned c = 0;
  for (;;) {
    if (!picBinReadU8(file_, &c))
      return 0;
    if (isDigit(c))
      break;
    if (c == '#')
      readComment();
  }
  *value = c == '0' ? 0 : 1;
  return 1;
}

int PicPnmFormat::readInfo(int index) {
  if (index < 0 || index >= static_cast<int>(starts_.size()))
    return PIC_E_DATA;
  picBinSeekTo(file_, starts_[index]);
  type_ = types_[index];
  current_ = index;
  std::strcpy(compression, compressionOf(type_));
  fileType = PIC_BYTE;
  switch (type_) {
  case '1':
  case '4':
    fileMode = PIC_BINARY;
    break;
  case '2':
  case '5':
    fileMode = PIC_GRAY;
    break;
  default:
    fileMode = PIC_RGB | PIC_PACKED;
    break;
  }
  fileMode |= PIC_TOPDOWN;
  if (type_ == '4')
    packedBits = 1;

  // Keeps the description of a previously read image from showing up on one that has no comment.
  attributes->unset("Description");
  wantDescription_ = true;
  long long w = 0, h = 0, max = 1;
  // Bitmaps carry no maximum in their header, so asking for one would swallow raster data.
  bool bitmap = type_ == '1' || type_ == '4';
  bool read = readNumber(&w) && readNumber(&h) && (bitmap || readNumber(&max));
  wantDescription_ = false;
  if (!read)
    return PIC_E_ACCESS;
  if (w < 1 || h < 1 || w > INT_MAX || h > INT_MAX)
    return PIC_E_DATA;
  // Netpbm's range; larger values would wrap the samples.
  if (max < 1 || max > 65535)
    return PIC_E_DATA;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  maxValue_ = bitmap ? 1 : static_cast<int>(max);
  fileType = maxValue_ >= 256 ? PIC_USHORT : PIC_BYTE;
  // readNumber has already consumed the one separator behind the last header number, so this is
  // the first raster byte. For "P5\n3 2\n255\n" it is offset 11.
  rasterAt_ = picBinTell(file_);
  return PIC_OK;
}

// Raw bitmap rows are padded to whole bytes: a width of 10 takes 2 bytes.
int PicPnmFormat::rawLineBytes() const { return type_ == '4' ? (width + 7) / 8 : lineSize; }

int PicPnmFormat::readTextLine(int samples) {
  for (int k = 0; k < samples; k++) {
    long long v = 0;
    if (type_ == '1') {
      int bit = 0;
      if (!readBit(&bit))
        return PIC_E_ACCESS;
      v = 1 - bit; // the file's 1 is black, the library's 0
    } else {
      if (!readNumber(&v))
        return PIC_E_ACCESS;
      // Samples above the declared maximum are clamped, which also keeps them within the one or
      // two bytes stored below.
      if (v > maxValue_)
        v = maxValue_;
    }
    if (fileType == PIC_USHORT) {
      uint16_t s = static_cast<uint16_t>(v);
      std::memcpy(lineBuffer + 2 * k, &s, 2);
    } else {
      lineBuffer[k] = static_cast<unsigned char>(v);
    }
  }
  return PIC_OK;
}

int PicPnmFormat::readPixels(void *data) {
  picCounterSetTotal(counter, height, "Reading PNM...");
  picBinSeekTo(file_, rasterAt_);
  int samples = picLineSamples(width, fileMode);
  int bytes = rawLineBytes();
  int itemSize = fileType == PIC_USHORT ? 2 : 1;
  for (int i = 0; i < height; i++) {
    if (text()) {
      int status = readTextLine(samples);
      if (status != PIC_OK)
        return status;
    } else {
      if (picBinRead(file_, lineBuffer, bytes / itemSize, itemSize) != bytes / itemSize)
        return PIC_E_ACCESS;
      // Raw bitmaps have the same inverted polarity as text ones, so whole bytes are flipped,
      // padding bits included.
      if (type_ == '4')
        for (int k = 0; k < bytes; k++)
          lineBuffer[k] = static_cast<unsigned char>(~lineBuffer[k]);
    }
    picFileLineToUser(this, data, i, 0);
    if (!picCounterStep(counter))
      return PIC_E_ABORTED;
  }
  // Here the file position is right behind the raster, where another image may follow. Since a
  // find raises imageCount, reading this image again does not add the same successor twice.
  if (current_ == imageCount - 1)
    findNextImage();
  return PIC_OK;
}

// Skips white space and expects another magic; anything else, or the end of the data, leaves the
// list as it is and is no error.
void PicPnmFormat::findNextImage() {
  unsigned c = 0;
  do {
    if (!picBinReadU8(file_, &c))
      return;
  } while (isSpace(c));
  unsigned type = 0;
  if (c != 'P' || !picBinReadU8(file_, &type) || !isType(type))
    return;
  starts_.push_back(picBinTell(file_));
  types_.push_back(static_cast<char>(type));
  imageCount++;
  std::strcpy(compression, compressionOf(static_cast<char>(type)));
}

int PicPnmFormat::writeInfo() {
  fileType = userType;
  int space = userMode & PIC_SPACE_MASK;
  // Any compression other than "ASCII" selects the raw form.
  bool asText = picStrEqual(compression, "ASCII");
  fileMode = space;
  if (space == PIC_RGB) {
    type_ = asText ? '3' : '6';
    fileMode |= PIC_PACKED;
  } else if (space == PIC_GRAY) {
    type_ = asText ? '2' : '5';
  } else {
    type_ = asText ? '1' : '4';
    if (!asText)
      packedBits = 1;
  }
  fileMode |= PIC_TOPDOWN;
  maxValue_ = fileType == PIC_USHORT ? 65535 : 255;

  if (picBinPrintf(file_, "P%c\n", type_) != 3)
    return PIC_E_ACCESS;
  int count = 0, ok = 1;
  // Written ahead of the size so that readInfo meets it as the first comment and restores it as
  // the Description.
  if (const char *description = picTextAttribute(attributes, "Description", &count)) {
    picBinPrintf(file_, "#");
    ok = picWriteTextLine(file_, description, count);
    picBinPrintf(file_, "\n");
    ok = ok && !picBinFailed(file_);
  }
  picBinPrintf(file_, "%d\n%d\n", width, height);
  if (space != PIC_BINARY)
    picBinPrintf(file_, "%d\n", maxValue_);
  return ok && !picBinFailed(file_) ? PIC_OK : PIC_E_ACCESS;
}

// Breaks the line after the sample that takes it past TEXT_LINE, and always at the end of a row.
// With samples of 255, four characters each, 15 make exactly 60 and the break comes after the
// 16th.
int PicPnmFormat::writeTextLine(int samples) {
  int run = 0; // characters since the last line break
  for (int k = 0; k < samples; k++) {
    int v;
    if (fileType == PIC_USHORT) {
      uint16_t s;
      std::memcpy(&s, lineBuffer + 2 * k, 2);
      v = s;
    } else {
      v = lineBuffer[k];
    }
    if (type_ == '1')
      v = v ? 0 : 1; // the library's 0 is black, the file's 1
    int n = picBinPrintf(file_, "%d ", v);
    if (n <= 0)
      return PIC_E_ACCESS;
    run += n;
    if (run > TEXT_LINE || k == samples - 1) {
      picBinPrintf(file_, "\n");
      run = 0;
    }
  }
  return picBinFailed(file_) ? PIC_E_ACCESS : PIC_OK;
}

int PicPnmFormat::writePixels(const void *data) {
  picCounterSetTotal(counter, height, "Writing PNM...");
  int samples = picLineSamples(width, fileMode);
  int bytes = rawLineBytes();
  int itemSize = fileType == PIC_USHORT ? 2 : 1;
  for (int i = 0; i < height; i++) {
    picUserLineToFile(this, data, i, 0);
    if (text()) {
      int status = writeTextLine(samples);
      if (status != PIC_OK)
        return status;
    } else {
      if (type_ == '4') {
        for (int k = 0; k < bytes; k++)
          lineBuffer[k] = static_cast<unsigned char>(~lineBuffer[k]);
        // Clears the padding bits that the inversion may have set. For width 10 the shift gives
        // 0x3FC0, cut to 0xC0, which keeps the two pixels in the last byte.
        if (width % 8)
          lineBuffer[bytes - 1] &= static_cast<unsigned char>(0xFF00 >> (width % 8));
      }
      if (picBinWrite(file_, lineBuffer, bytes / itemSize, itemSize) != bytes / itemSize)
        return PIC_E_ACCESS;
    }
    if (!picCounterStep(counter))
      return PIC_E_ABORTED;
  }
  // Counted only once all rows are out; a failed or aborted write returns earlier.
  imageCount++;
  return PIC_OK;
}

// writeInfo treats any colour space other than RGB and grey as a bitmap, so unsupported ones have
// to be turned away here. Mode and data type are tested before the compression, which decides the
// error reported when several are wrong.
int PicPnmFormat::checkWritable(const char *compressionName, int colorMode, int dataType) {
  int space = colorMode & PIC_SPACE_MASK;
  if (space != PIC_RGB && space != PIC_GRAY && space != PIC_BINARY)
    return PIC_E_DATA;
  if (dataType != PIC_BYTE && dataType != PIC_USHORT)
    return PIC_E_DATA;
  return picFormatListsCompression(this, compressionName) ? PIC_OK : PIC_E_COMPRESSION;
}
