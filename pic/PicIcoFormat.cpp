/*
 * Reads and writes icon files one icon at a time, with the state between calls kept in the format
 * object. When reading, openFile collects the offset of each icon's bitmap header, readInfo turns
 * one header into size, mode and palette and notes pixelStart_, and readPixels takes the colour
 * lines and then the mask from there. When writing, createFile leaves room for the directory,
 * writeInfo fills one entry and the bitmap header, and writePixels must come next because it
 * writes at the position writeInfo left. There imageCount grows only after a complete icon, and
 * closeFile stores it in the file header.
 */
#include "PicIcoFormat.h"

#include "PicBinaryFile.h"
#include "PicCounter.h"
#include "PicDriverSupport.h"
#include "PicLineStage.h"
#include "PicSizeCheck.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const char *const icoCompressions[] = {"NONE"};

// Three 16-bit words: a reserved zero, the type (1 for icons) and the number of icons.
constexpr int HEADER_SIZE = 6;
constexpr int ENTRY_SIZE = 16;
constexpr int BITMAP_HEADER_SIZE = 40;

} // namespace

PicFormat *picIcoCreate() { return new (std::nothrow) PicIcoFormat; }

PicIcoFormat::PicIcoFormat()
    : PicFormat("ICO", "Windows Icon", "*.ico;", icoCompressions, 1, 0) {}

// The destructor closes a file the caller left open, so a file being written still gets its final
// count.
PicIcoFormat::~PicIcoFormat() { closeFile(); }

int PicIcoFormat::openFile(const char *fileName) {
  file = picBinOpen(fileName);
  if (!file) return PIC_E_OPEN;
  picBinSetByteOrder(file, PIC_LITTLE_ENDIAN);
  unsigned reserved = 0, type = 0, count = 0;
  if (!picBinReadU16(file, &reserved)) {
    closeFile();
    return PIC_E_ACCESS;
  }
  // With a nonzero reserved word the type is not read and stays 0, so a foreign file that ends
  // after two bytes is reported as PIC_E_FORMAT and not as a read error.
  if (reserved == 0 && !picBinReadU16(file, &type)) {
    closeFile();
    return PIC_E_ACCESS;
  }
  if (reserved != 0 || type != 1) {
    closeFile();
    return PIC_E_FORMAT;
  }
  if (!picBinReadU16(file, &count)) {
    closeFile();
    return PIC_E_ACCESS;
  }
  // An icon file lists at least one icon; four bytes 00 00 01 00 followed by a zero count are
  // as likely another format's header (a TGA colour-mapped image without a map starts so).
  if (count == 0) {
    closeFile();
    return PIC_E_FORMAT;
  }
  int icons = count < READ_MAX ? static_cast<int>(count) : READ_MAX;
  if (picFileCheckCount(this, icons, ENTRY_SIZE, READ_MAX) != PIC_OK) {
    closeFile();
    return PIC_E_DATA;
  }
  for (int i = 0; i < icons; i++) {
    // Only the last four bytes of a 16-byte entry, the bitmap offset, are kept. Skipping 12 and
    // reading 4 lands exactly on the next entry: the offsets are read at file positions 18, 34, 50
    // and so on. Size and depth are taken later from the bitmap header.
    picBinSeekBy(file, 12);
    if (picBinFailed(file) || !picBinReadU32(file, &imageOffsets[i])) {
      closeFile();
      return PIC_E_ACCESS;
    }
  }
  imageCount = icons;
  std::strcpy(compression, "NONE");
  return PIC_OK;
}

int PicIcoFormat::createFile(const char *fileName) {
  file = picBinCreate(fileName);
  if (!file) return PIC_E_OPEN;
  picBinSetByteOrder(file, PIC_LITTLE_ENDIAN);
  // The count is rewritten at close; the directory has room for WRITE_MAX entries.
  if (!picBinWriteU16(file, 0) || !picBinWriteU16(file, 1) || !picBinWriteU16(file, 1)) {
    closeFile();
    return PIC_E_ACCESS;
  }
  // The first bitmap goes behind the full directory, at 6 + 16 * 5 = 86, however many icons
  // follow. So a later icon can add its entry without moving the bitmaps already written.
  nextOffset = HEADER_SIZE + ENTRY_SIZE * WRITE_MAX;
  return PIC_OK;
}

void PicIcoFormat::closeFile() {
  if (!file) return;
  // Byte 4 holds the icon count, after the reserved word and the type. This must happen before
  // picBinClose; clearing the pointer afterwards makes a second call return at once, as when the
  // destructor runs after an explicit close.
  if (writing) {
    picBinSeekTo(file, 4);
    picBinWriteU16(file, static_cast<unsigned>(imageCount));
  }
  picBinClose(file);
  file = nullptr;
}

// Mask lines hold one bit per pixel and are padded to four bytes like the colour lines: a width of
// 32 takes 4 bytes, a width of 33 takes 8.
int PicIcoFormat::maskLineSize() const { return picAlignedLineSize(width, 1, 4); }

int PicIcoFormat::readInfo(int index) {
  fileType = PIC_BYTE;
  if (index < 0 || index >= imageCount) return PIC_E_DATA;
  unsigned w = 0, h = 0, bits = 0, used = 0;
  // The seeks follow the 40-byte bitmap header. The first skips its size field, the next the plane
  // count, and the one over 16 bytes passes from the depth to the number of used colours at byte
  // 32. Both depth branches below end at byte 40, where the palette or the pixels begin.
  picBinSeekTo(file, static_cast<long long>(imageOffsets[index]) + 4);
  if (picBinFailed(file) || !picBinReadU32(file, &w) || !picBinReadU32(file, &h)) return PIC_E_ACCESS;
  picBinSeekBy(file, 2);
  if (picBinFailed(file) || !picBinReadU16(file, &bits)) return PIC_E_ACCESS;
  // The stored height covers colour bitmap and mask.
  width = static_cast<int>(w);
  // A 32-line icon stores 64 here, so half of the value is the real height.
  height = static_cast<int>(h >> 1);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return PIC_E_DATA;
  bitsPerPixel = static_cast<int>(bits);
  if (bitsPerPixel <= 8) {
    fileMode = PIC_MAP;
    paletteCount = 1 << bitsPerPixel;
    if (bitsPerPixel < 8) packedBits = bitsPerPixel;
  } else {
    fileMode = PIC_RGB | PIC_PACKED;
    paletteCount = 0;
  }
  rawLineSize = picAlignedLineSize(width, bitsPerPixel, 4);
  lineExtra = 4;

  picBinSeekBy(file, 16);
  if (picBinFailed(file)) return PIC_E_ACCESS;
  if (bitsPerPixel <= 8) {
    if (!picBinReadU32(file, &used)) return PIC_E_ACCESS;
    // A stored 0 stands for the full palette of the depth, and a value above that is ignored. For
    // 8 bits, 20 gives 20 entries while 0 and 300 both give 256, so the palette fits the quads
    // buffer.
    if (used != 0 && used < static_cast<unsigned>(paletteCount)) paletteCount = static_cast<int>(used);
    picBinSeekBy(file, 4);
  } else {
    picBinSeekBy(file, 8);
  }
  if (picBinFailed(file)) return PIC_E_ACCESS;
  if (bitsPerPixel <= 8) {
    if (picFileCheckCount(this, paletteCount, 4, 256) != PIC_OK) return PIC_E_DATA;
    unsigned char quads[4 * 256];
    if (picBinRead(file, quads, 4LL * paletteCount, 1) != 4LL * paletteCount) return PIC_E_ACCESS;
    picPaletteFromBytes(palette, quads, paletteCount, 4, 1);
  }
  // The position right after the palette, which depends on the number of colours read, is kept so
  // that readPixels can seek there itself.
  pixelStart_ = picBinTell(file);
  return PIC_OK;
}

// Where the alpha component of pixel x lies in the caller's buffer, in values, for the caller's
// line that holds file line fileLine: alpha is the last component of the caller's mode.
long long PicIcoFormat::alphaIndex(int fileLine, int x) const {
  int line = (userMode & PIC_TOPDOWN) ? height - 1 - fileLine : fileLine;
  int planes = picPlaneCount(userMode);
  if (userMode & PIC_PACKED)
    return (static_cast<long long>(line) * width + x) * planes + planes - 1;
  return static_cast<long long>(planes - 1) * width * height + static_cast<long long>(line) * width + x;
}

int PicIcoFormat::readPixels(void *data) {
  picCounterSetTotal(counter, height, "Reading ICO...");
  picBinSeekTo(file, pixelStart_);
  if (picBinFailed(file)) return PIC_E_ACCESS;
  for (int i = 0; i < height; i++) {
    if (picBinRead(file, lineBuffer, rawLineSize, 1) != rawLineSize) return PIC_E_ACCESS;
    // The file stores 24-bit pixels as blue, green, red; the swap has to come before the line is
    // handed to the caller's buffer.
    if (bitsPerPixel == 24) picPixelBytesReverse(lineBuffer, width, 3);
    picFileLineToUser(this, data, i, 0);
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
  }
  // The mask directly follows the last colour line, so the loop below needs no seek, but it does
  // need every colour line to have been read first.
  if (!(userMode & PIC_ALPHA)) return PIC_OK;

  // A set mask bit is a transparent pixel: alpha 0; every other pixel is opaque.
  int maskBytes = maskLineSize();
  auto *mask = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(maskBytes)));
  if (!mask) return PIC_E_MEMORY;
  // The caller's buffer holds bytes: the file's type, which reading never changes here.
  auto *user = static_cast<unsigned char *>(data);
  int status = PIC_OK;
  for (int j = 0; j < height && status == PIC_OK; j++) {
    if (picBinRead(file, mask, maskBytes, 1) != maskBytes) {
      status = PIC_E_ACCESS;
      break;
    }
    for (int x = 0; x < width; x++) {
      // The leftmost pixel is the highest bit: pixel 10 is in byte 1, shifted down by 5.
      bool transparent = (mask[x / 8] >> (7 - x % 8)) & 1;
      user[alphaIndex(j, x)] = transparent ? 0 : 255;
    }
  }
  std::free(mask);
  return status;
}

int PicIcoFormat::writeInfo() {
  fileType = PIC_BYTE;
  // Only the colour space is kept: alpha goes into the mask, and the caller's packing and line
  // order do not affect the file.
  fileMode = userMode & PIC_SPACE_MASK;
  // Width and height take one byte each in the directory entry, hence the limit of 255, and the
  // directory has no room beyond WRITE_MAX entries.
  if (imageCount >= WRITE_MAX || width >= 256 || height >= 256) return PIC_E_DATA;
  if (fileMode == PIC_BINARY) {
    bitsPerPixel = 1;
    packedBits = 1;
  } else if (fileMode == PIC_RGB) {
    bitsPerPixel = 24;
    fileMode |= PIC_PACKED;
  } else {
    bitsPerPixel = 8;
  }
  rawLineSize = picAlignedLineSize(width, bitsPerPixel, 4);
  lineExtra = 4;
  int colors = bitsPerPixel <= 8 ? paletteCount : 0;
  unsigned paletteBytes = 4u * static_cast<unsigned>(colors);
  // The size covers header, palette, colour lines and mask. A 32 x 32 icon with 256 colours takes
  // 40 + 1024 + (32 + 4) * 32 = 2216 bytes, so if it is the first, the next one starts at 86 +
  // 2216 = 2302.
  unsigned resourceBytes = paletteBytes +
                           static_cast<unsigned>((rawLineSize + maskLineSize()) * height) +
                           BITMAP_HEADER_SIZE;

  picBinSeekTo(file, HEADER_SIZE + ENTRY_SIZE * imageCount);
  bool ok = !picBinFailed(file) && picBinWriteU8(file, static_cast<unsigned>(width)) &&
            picBinWriteU8(file, static_cast<unsigned>(height)) &&
            picBinWriteU8(file, static_cast<unsigned>(colors) & 255) && picBinWriteU8(file, 0) &&
            picBinWriteU16(file, 1) && picBinWriteU16(file, static_cast<unsigned>(bitsPerPixel)) &&
            picBinWriteU32(file, resourceBytes) && picBinWriteU32(file, nextOffset);
  if (!ok) return PIC_E_ACCESS;
  imageOffsets[imageCount] = nextOffset;
  picBinSeekTo(file, nextOffset);
  nextOffset += resourceBytes;

  ok = !picBinFailed(file) && picBinWriteU32(file, BITMAP_HEADER_SIZE) &&
       picBinWriteU32(file, static_cast<unsigned>(width)) &&
       picBinWriteU32(file, 2u * static_cast<unsigned>(height)) && picBinWriteU16(file, 1) &&
       picBinWriteU16(file, static_cast<unsigned>(bitsPerPixel)) && picBinWriteU32(file, 0) &&
       picBinWriteU32(file, static_cast<unsigned>(rawLineSize * height)) &&
       picBinWriteU32(file, 0) && picBinWriteU32(file, 0) &&
       picBinWriteU32(file, static_cast<unsigned>(colors)) && picBinWriteU32(file, 0);
  if (!ok) return PIC_E_ACCESS;
  if (colors > 0) {
    unsigned char quads[4 * 256] = {};
    picPaletteToBytes(palette, quads, colors, 4, 1);
    if (picBinWrite(file, quads, 4LL * colors, 1) != 4LL * colors) return PIC_E_ACCESS;
  }
  return PIC_OK;
}

int PicIcoFormat::writePixels(const void *data) {
  picCounterSetTotal(counter, height, "Writing ICO...");
  for (int i = 0; i < height; i++) {
    picUserLineToFile(this, data, i, 0);
    if (bitsPerPixel == 24) picPixelBytesReverse(lineBuffer, width, 3);
    picLinePadZero(this, bitsPerPixel, rawLineSize);
    if (picBinWrite(file, lineBuffer, rawLineSize, 1) != rawLineSize) return PIC_E_ACCESS;
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
  }

  // The mask marks as transparent exactly the pixels whose alpha is 0.
  int maskBytes = maskLineSize();
  auto *mask = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(maskBytes)));
  if (!mask) return PIC_E_MEMORY;
  const auto *user = static_cast<const unsigned char *>(data);
  bool alpha = (userMode & PIC_ALPHA) != 0;
  int status = PIC_OK;
  for (int j = 0; j < height; j++) {
    std::memset(mask, 0, static_cast<size_t>(maskBytes));
    for (int x = 0; alpha && x < width; x++)
      if (user[alphaIndex(j, x)] == 0)
        mask[x / 8] = static_cast<unsigned char>(mask[x / 8] | (0x80 >> (x % 8)));
    if (picBinWrite(file, mask, maskBytes, 1) != maskBytes) {
      status = PIC_E_ACCESS;
      break;
    }
  }
  std::free(mask);
  // Counted only now, so closeFile leaves an icon that failed midway out of the total.
  if (status == PIC_OK) imageCount++;
  return status;
}

int PicIcoFormat::checkWritable(const char *compressionName, int colorMode, int dataType) {
  // This relies on the numeric order of the colour spaces: those numbered after PIC_BINARY are
  // refused.
  if ((colorMode & PIC_SPACE_MASK) > PIC_BINARY) return PIC_E_DATA;
  if (dataType != PIC_BYTE) return PIC_E_DATA;
  return picFormatListsCompression(this, compressionName) ? PIC_OK : PIC_E_COMPRESSION;
}
