/*
 * Reads and writes bitmap files one line at a time through a shared line buffer. For reading,
 * openFile checks the signature, header and compression, readInfo takes the size, pixel depth and
 * palette or channel masks, and readPixels decodes each line and hands it to the caller's layout.
 * For writing, writeInfo chooses the depth from the user's mode and writes headers and palette,
 * then writePixels converts, optionally run-length encodes and stores the lines. The info step
 * must come before the pixel step, because it sets the line size, masks and data offset used
 * there.
 */
#include "PicBmpFormat.h"

#include "PicAttributeTable.h"
#include "PicCounter.h"
#include "PicDriverSupport.h"
#include "PicLineStage.h"
#include "PicSizeCheck.h"

#include <cstring>
#include <new>
#include <string>

namespace {

const char *const bmpCompressions[] = {"NONE", "RLE"};

constexpr uint16_t MAGIC = 0x4D42; // "BM"
constexpr int FILE_HEADER = 14;
constexpr int WINDOWS_HEADER = 40;
constexpr int OS2_HEADER = 12;
constexpr int HEADERS = FILE_HEADER + WINDOWS_HEADER;

// An RLE8 run gives up to 255 one-byte pixels from two bytes.
constexpr int RLE_EXPANSION = 128;

// The top byte is widened to unsigned before the shift, since a value of 128 or more would reach
// the sign bit of an int.
uint32_t le32(const unsigned char *p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Only the low 16 bits are stored, which lets putLe32 pass its whole value for the lower half.
void putLe16(unsigned char *p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

void putLe32(unsigned char *p, uint32_t v) {
  putLe16(p, v);
  putLe16(p + 2, v >> 16);
}

// Gives the shift that brings a channel to bit 0: 0x7C00 gives 10 and 0x03E0 gives 5. A zero mask
// gives 0; without that test the loop would not end.
int zeroBitsBelow(uint32_t mask) {
  int n = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    n++;
  }
  return n;
}

} // namespace

PicFormat *picBmpCreate() { return new (std::nothrow) PicBmpFormat; }

PicBmpFormat::PicBmpFormat()
    : PicFormat("BMP", "Windows Device Independent Bitmap", "*.bmp;*.dib;", bmpCompressions, 2,
                0) {}

PicBmpFormat::~PicBmpFormat() { closeFile(); }

// Each failure after the open closes the file again, so an error leaves no handle behind.
int PicBmpFormat::openFile(const char *fileName) {
  file = picBinOpen(fileName);
  if (!file) return PIC_E_OPEN;
  picBinSetByteOrder(file, PIC_LITTLE_ENDIAN);
  uint16_t magic = 0;
  if (picBinRead(file, &magic, 1, 2) != 1) {
    closeFile();
    return PIC_E_ACCESS;
  }
  if (magic != MAGIC) {
    closeFile();
    return PIC_E_FORMAT;
  }
  uint32_t headerSize = 0;
  // Skips the file size and reserved fields, from offset 2 to 10, where the data offset and then
  // the header size stand.
  picBinSeekBy(file, 8);
  if (picBinRead(file, &dataOffset, 1, 4) != 1 || picBinRead(file, &headerSize, 1, 4) != 1) {
    closeFile();
    return PIC_E_ACCESS;
  }
  if (headerSize != WINDOWS_HEADER && headerSize != OS2_HEADER) {
    closeFile();
    return PIC_E_FORMAT;
  }
  imageCount = 1;
  os2Header = headerSize == OS2_HEADER;
  compressionCode = 0;
  if (!os2Header) {
    // From offset 18 to the compression field at 30, which the OS/2 header does not have.
    picBinSeekBy(file, 12);
    if (picBinRead(file, &compressionCode, 1, 4) != 1) {
      closeFile();
      return PIC_E_ACCESS;
    }
    // Bit fields (3) and 4-bit runs (2) are not read.
    if (compressionCode > 1) {
      closeFile();
      return PIC_E_COMPRESSION;
    }
    // Returns to offset 18, just after the header size: 30 + 4 - 16.
    picBinSeekBy(file, -16);
  }
  // The code is 0 or 1 here, so the index stays within the names.
  std::strcpy(compression, bmpCompressions[compressionCode]);
  // 255 pixels from 2 bytes is a ratio of 127.5, rounded up.
  if (compressionCode == 1) sourceExpansion = RLE_EXPANSION;
  return PIC_OK;
}

int PicBmpFormat::createFile(const char *fileName) {
  file = picBinCreate(fileName);
  if (!file) return PIC_E_OPEN;
  picBinSetByteOrder(file, PIC_LITTLE_ENDIAN);
  return PIC_OK;
}

void PicBmpFormat::closeFile() {
  if (file) picBinClose(file);
  file = nullptr;
}

// The index is ignored because the file holds one image. Fields are read in file order with
// relative seeks, so each read depends on the one before leaving the position right.
int PicBmpFormat::readInfo(int) {
  fileType = PIC_BYTE;
  picBinSeekTo(file, FILE_HEADER + 4);
  long long w = 0, h = 0;
  if (os2Header) {
    // The OS/2 header stores its dimensions in 16 bits, the Windows header in 32.
    int16_t dims[2];
    if (picBinRead(file, dims, 2, 2) != 2) return PIC_E_ACCESS;
    w = dims[0];
    h = dims[1];
  } else {
    int32_t dims[2];
    if (picBinRead(file, dims, 2, 4) != 2) return PIC_E_ACCESS;
    w = dims[0];
    h = dims[1];
  }
  picBinSeekBy(file, 2);
  if (picBinRead(file, &bitsPerPixel, 1, 2) != 1) return PIC_E_ACCESS;
  int bits = bitsPerPixel;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return PIC_E_DATA;
  // The OS/2 header knows no 16- or 32-bit pixels; 8-bit runs need 8-bit pixels.
  if (os2Header && (bits == 16 || bits == 32)) return PIC_E_DATA;
  if (compressionCode == 1 && bits != 8) return PIC_E_DATA;
  long long absHeight = h < 0 ? -h : h;
  // A height of -2147483648 has no positive int; negating it in 64 bits lets it be caught here.
  if (absHeight > 0x7FFFFFFF) return PIC_E_DATA;
  width = static_cast<int>(w);
  height = static_cast<int>(absHeight);

  if (bits > 8) {
    fileMode = PIC_RGB | PIC_PACKED;
  } else {
    paletteCount = 1 << bits;
    fileMode = PIC_MAP;
  }
  if (bits < 8) packedBits = bits;
  if (bits == 32) fileMode |= PIC_ALPHA;
  // A negative height marks lines stored from the top down; otherwise the first stored line is the
  // bottom one.
  if (h < 0) fileMode |= PIC_TOPDOWN;
  // Lines are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes and are stored in 16.
  fileLineSize = picAlignedLineSize(width, bits, 4);
  lineExtra = 4;

  // The OS/2 header ends with the bit count, so its palette starts at the current position.
  if (os2Header) return bits <= 8 ? readColorTable() : PIC_OK;

  int32_t perMetre[2];
  picBinSeekBy(file, 8);
  if (picBinRead(file, perMetre, 2, 4) != 2) return PIC_E_ACCESS;
  if (perMetre[0] != 0 && perMetre[1] != 0) {
    // The file counts pixels per metre, the attributes per centimetre: 11811 becomes 118.11.
    float x = static_cast<float>(perMetre[0] / 100.0), y = static_cast<float>(perMetre[1] / 100.0);
    attributes->set("XResolution", PIC_FLOAT, 1, &x);
    attributes->set("YResolution", PIC_FLOAT, 1, &y);
    attributes->set("ResolutionUnit", PIC_BYTE, 4, "DPC");
  }
  if (bits <= 8) {
    uint32_t used = 0;
    if (picBinRead(file, &used, 1, 4) != 1) return PIC_E_ACCESS;
    // Zero means the full palette for the depth. The count can only shrink: with 8 bits, 16 gives
    // 16 entries, while 300 leaves 256.
    if (used != 0 && used < static_cast<uint32_t>(paletteCount)) paletteCount = static_cast<int>(used);
    picBinSeekBy(file, 4);
    if (picBinFailed(file)) return PIC_E_ACCESS;
    return readColorTable();
  }
  picBinSeekBy(file, 8);
  if (picBinFailed(file)) return PIC_E_ACCESS;
  // 16-bit pixels hold five bits for each colour, with the top bit unused.
  if (bits == 16) {
    redMask = 0x7C00;
    greenMask = 0x03E0;
    blueMask = 0x001F;
  } else {
    redMask = 0xFF0000;
    greenMask = 0x00FF00;
    blueMask = 0x0000FF;
  }
  redShift = zeroBitsBelow(redMask);
  greenShift = zeroBitsBelow(greenMask);
  blueShift = zeroBitsBelow(blueMask);
  return PIC_OK;
}

// The file must stand at the first palette entry. Entries take 3 bytes after an OS/2 header and 4
// after a Windows one, so the 1024-byte table holds the largest palette of 256.
int PicBmpFormat::readColorTable() {
  int entry = os2Header ? 3 : 4;
  if (picFileCheckCount(this, paletteCount, entry, 256) != PIC_OK) return PIC_E_DATA;
  unsigned char table[1024];
  long long bytes = static_cast<long long>(paletteCount) * entry;
  if (picBinRead(file, table, bytes, 1) != bytes) return PIC_E_ACCESS;
  picPaletteFromBytes(palette, table, paletteCount, entry, 1);
  return PIC_OK;
}

// Decodes up to the next end-of-line or end-of-bitmap code. A full line does not stop it: further
// codes are still consumed, with their pixels dropped, so that the next call starts at the next
// line.
int PicBmpFormat::decodeLine(unsigned char *line) {
  // Pixels no code reaches are index 0, never what the buffer held before.
  std::memset(line, 0, static_cast<size_t>(width));
  // Once the bitmap has ended nothing more is read, and the remaining lines stay at index 0.
  if (bitmapEnded) return PIC_OK;
  int x = 0;
  for (;;) {
    unsigned char code[2];
    if (picBinRead(file, code, 2, 1) != 2) return PIC_E_ACCESS;
    int count = code[0], value = code[1];
    if (count > 0) {
      // A run is cut at the line's end: 5 pixels with room for 3 store 3.
      int n = count < width - x ? count : width - x;
      std::memset(line + x, value, static_cast<size_t>(n));
      x += n;
      continue;
    }
    if (value == 0) return PIC_OK;
    if (value == 1) {
      bitmapEnded = 1;
      return PIC_OK;
    }
    if (value == 2) {
      picBinSeekBy(file, 2);
    } else {
      int n = value < width - x ? value : width - x;
      if (n > 0 && picBinRead(file, line + x, n, 1) != n) return PIC_E_ACCESS;
      // For a literal run of 5 with room for 3, three bytes are read and 2 + 1 skipped, as literal
      // runs are padded to an even length.
      x += n;
      // The part of the run the line has no room for, and the pad of an odd run, are skipped.
      picBinSeekBy(file, (value - n) + (value & 1));
    }
    if (picBinFailed(file)) return PIC_E_ACCESS;
  }
}

// Works in place on a line buffer and serves both directions: swapping the outer colour bytes of a
// 24- or 32-bit pixel is its own inverse. The 16-bit branch is for reading only, since writeInfo
// never chooses that depth.
void PicBmpFormat::convertPixels(unsigned char *line) const {
  if (bitsPerPixel == 24) {
    picPixelBytesReverse(line, width, 3);
  } else if (bitsPerPixel == 32) {
    for (int x = 0; x < width; x++) {
      unsigned char *p = line + 4 * x;
      // The whole pixel is loaded first, because the bytes it came from are overwritten next.
      uint32_t v = le32(p);
      p[0] = static_cast<unsigned char>((v & redMask) >> redShift);
      p[1] = static_cast<unsigned char>((v & greenMask) >> greenShift);
      p[2] = static_cast<unsigned char>((v & blueMask) >> blueShift);
      p[3] = static_cast<unsigned char>(v >> 24);
    }
  } else if (bitsPerPixel == 16) {
    const uint32_t masks[3] = {redMask, greenMask, blueMask};
    const int shifts[3] = {redShift, greenShift, blueShift};
    // From the last pixel back: three bytes come out of two.
    for (int x = width - 1; x >= 0; x--) {
      uint32_t v = line[2 * x] | (line[2 * x + 1] << 8);
      for (int c = 0; c < 3; c++) {
        uint32_t max = masks[c] >> shifts[c];
        // Scales the channel to the full byte range: 31 of 31 gives 255, and 16 gives 16*255/31 =
        // 131.
        line[3 * x + c] = static_cast<unsigned char>(((v & masks[c]) >> shifts[c]) * 255 / max);
      }
    }
  }
}

int PicBmpFormat::readPixels(void *data) {
  picCounterSetTotal(counter, height, "Reading BMP...");
  picBinSeekTo(file, dataOffset);
  // Cleared for each read, or an end code met earlier would blank the whole image.
  bitmapEnded = 0;
  for (int i = 0; i < height; i++) {
    if (compressionCode == 1) {
      int status = decodeLine(lineBuffer);
      if (status != PIC_OK) return status;
    } else if (picBinRead(file, lineBuffer, fileLineSize, 1) != fileLineSize) {
      return PIC_E_ACCESS;
    }
    // Pixels of 8 bits or fewer are palette indexes and have no colour bytes to reorder.
    if (bitsPerPixel > 8) convertPixels(lineBuffer);
    picFileLineToUser(this, data, i, 0);
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
  }
  return PIC_OK;
}

int PicBmpFormat::writeInfo() {
  fileType = PIC_BYTE;
  // Taking only the space drops the user's top-down flag, so the file is written bottom line first
  // with a positive height.
  fileMode = userMode & PIC_SPACE_MASK;
  compressionCode = picStrEqual(compression, "RLE") ? 1 : 0;
  packedBits = 0;
  int bits = 8;
  if (fileMode == PIC_BINARY) {
    bits = 1;
    packedBits = 1;
  } else if (fileMode == PIC_RGB) {
    fileMode |= PIC_PACKED;
    bits = 24;
    if (userMode & PIC_ALPHA) {
      fileMode |= PIC_ALPHA;
      bits = 32;
      redMask = 0xFF0000;
      greenMask = 0x00FF00;
      blueMask = 0x0000FF;
      redShift = 16;
      greenShift = 8;
      blueShift = 0;
    }
  }
  bitsPerPixel = static_cast<uint16_t>(bits);
  fileLineSize = picAlignedLineSize(width, bits, 4);
  // Compression needs a second area behind the line for the encoded bytes; writePixels places it
  // after the line and its 4 spare bytes.
  lineExtra = 4 + (compressionCode == 1 ? 2 * fileLineSize : 0);
  uint32_t tableBytes = bits > 8 ? 0 : static_cast<uint32_t>(paletteCount) * 4;
  uint32_t imageBytes = static_cast<uint32_t>(fileLineSize) * static_cast<uint32_t>(height);
  // The pixels follow the palette: 256 entries give 1024 + 54 = 1078, two entries give 62.
  dataOffset = tableBytes + HEADERS;

  int32_t perMetre[2] = {0, 0};
  int unitType = 0, unitCount = 0, xType = 0, yType = 0;
  const char *unit =
      static_cast<const char *>(attributes->get("ResolutionUnit", &unitType, &unitCount));
  const float *xr = static_cast<const float *>(attributes->get("XResolution", &xType, nullptr));
  const float *yr = static_cast<const float *>(attributes->get("YResolution", &yType, nullptr));
  // The types are checked before the values are read, since the pointers were cast to float
  // without knowing what they hold.
  if (unit && xr && yr && xType == PIC_FLOAT && yType == PIC_FLOAT) {
    bool dpi = unitType == PIC_BYTE && std::string(unit, static_cast<size_t>(picStrLengthMax(unit, unitCount))) == "DPI";
    // 300 dots per inch become 300*100/2.54, stored as 11811 per metre. Units other than DPI are
    // taken as per centimetre.
    double scale = dpi ? 100 / 2.54 : 100;
    perMetre[0] = static_cast<int32_t>(*xr * scale);
    perMetre[1] = static_cast<int32_t>(*yr * scale);
  }

  // Zeroed first, so the reserved fields and other fields not set below are written as 0.
  unsigned char h[HEADERS] = {};
  putLe16(h, MAGIC);
  putLe32(h + 2, dataOffset + imageBytes);
  putLe32(h + 10, dataOffset);
  putLe32(h + 14, WINDOWS_HEADER);
  putLe32(h + 18, static_cast<uint32_t>(width));
  // For a compressed file, this size and the file size above are provisional; writePixels replaces
  // both at the end.
  putLe32(h + 22, static_cast<uint32_t>(height));
  putLe16(h + 26, 1);
  putLe16(h + 28, static_cast<uint32_t>(bits));
  putLe32(h + 30, compressionCode);
  putLe32(h + 34, imageBytes);
  putLe32(h + 38, static_cast<uint32_t>(perMetre[0]));
  putLe32(h + 42, static_cast<uint32_t>(perMetre[1]));
  putLe32(h + 46, bits > 8 ? 0 : static_cast<uint32_t>(paletteCount));
  if (picBinWrite(file, h, HEADERS, 1) != HEADERS) return PIC_E_ACCESS;
  if (bits < 24) {
    unsigned char table[1024];
    picPaletteToBytes(palette, table, paletteCount, 4, 1);
    if (picBinWrite(file, table, tableBytes, 1) != tableBytes) return PIC_E_ACCESS;
  }
  return PIC_OK;
}

// Turns equal neighbours into runs and differing ones into literal runs or single pixels. Pixels 5
// 5 5 7 8 9 9 give 3 5, 1 7, 1 8, 2 9 and the closing 0 0.
int PicBmpFormat::encodeLine(const unsigned char *line, int width, unsigned char *out) {
  int o = 0, x = 0;
  auto singles = [&](int n) {
    for (int k = 0; k < n; k++) {
      out[o++] = 1;
      out[o++] = line[x++];
    }
  };
  while (x < width) {
    if (x == width - 1) {
      singles(1);
    } else if (line[x] == line[x + 1]) {
      unsigned char v = line[x];
      int n = 2;
      x += 2;
      while (x < width && line[x] == v && n < 255) {
        n++;
        x++;
      }
      out[o++] = static_cast<unsigned char>(n);
      out[o++] = v;
    } else {
      int s = x, n = 2;
      x += 2;
      while (x < width && line[x] != line[x - 1] && n < 255) {
        n++;
        x++;
      }
      // The pixel that starts a pair is left for the next run.
      if (x < width && line[x] == line[x - 1] && n > 1) n--;
      // The scan only measured the run; both branches below copy from its start.
      x = s;
      // Literal runs must have at least 3 pixels, because 0 1 and 0 2 are the end-of-bitmap and
      // move codes. Shorter ones go out as runs of one.
      if (n < 3) {
        singles(n);
      } else {
        out[o++] = 0;
        out[o++] = static_cast<unsigned char>(n);
        std::memcpy(out + o, line + x, static_cast<size_t>(n));
        o += n;
        x += n;
        // An odd literal run gets a pad byte that its count leaves out: 1 2 3 becomes 0 3 1 2 3 0.
        if (n & 1) out[o++] = 0;
      }
    }
  }
  out[o++] = 0;
  out[o++] = 0;
  return o;
}

int PicBmpFormat::writePixels(const void *data) {
  picCounterSetTotal(counter, height, "Writing BMP...");
  unsigned char *encoded = lineBuffer + lineSize + 4;
  // Alignment 1 gives the bytes that really carry pixels; the rest up to fileLineSize is padding.
  int packedBytes = picAlignedLineSize(width, bitsPerPixel, 1);
  for (int i = 0; i < height; i++) {
    picUserLineToFile(this, data, i, 0);
    if (bitsPerPixel > 8) convertPixels(lineBuffer);
    // The pad at the end of the line is zero, not samples left from packing.
    std::memset(lineBuffer + packedBytes, 0, static_cast<size_t>(fileLineSize - packedBytes));
    if (compressionCode == 1) {
      int n = encodeLine(lineBuffer, width, encoded);
      if (picBinWrite(file, encoded, n, 1) != n) return PIC_E_ACCESS;
    } else if (picBinWrite(file, lineBuffer, fileLineSize, 1) != fileLineSize) {
      return PIC_E_ACCESS;
    }
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
  }
  if (compressionCode == 1) {
    // The end-of-bitmap code, and the sizes of what was really written.
    unsigned char end[2] = {0, 1};
    if (picBinWrite(file, end, 2, 1) != 2) return PIC_E_ACCESS;
    long long total = picBinTell(file);
    unsigned char size[4];
    putLe32(size, static_cast<uint32_t>(total));
    // Offset 2 holds the file size and 34 the image size, both known only after encoding. The
    // position then returns to the end, and one check covers the seeks and writes.
    picBinSeekTo(file, 2);
    picBinWrite(file, size, 4, 1);
    putLe32(size, static_cast<uint32_t>(total - dataOffset));
    picBinSeekTo(file, 34);
    picBinWrite(file, size, 4, 1);
    picBinSeekTo(file, total);
    if (picBinFailed(file)) return PIC_E_ACCESS;
  }
  imageCount = 1;
  return PIC_OK;
}

// A missing or empty compression name is accepted, and writeInfo then writes uncompressed.
int PicBmpFormat::checkWritable(const char *compressionName, int colorMode, int dataType) {
  int space = colorMode & PIC_SPACE_MASK;
  if (picSpaceIsBeyondScreen(space)) return PIC_E_DATA;
  if (dataType != PIC_BYTE) return PIC_E_DATA;
  if (!compressionName || !compressionName[0]) return PIC_OK;
  if (!picStrEqual(compressionName, "NONE") && !picStrEqual(compressionName, "RLE"))
    return PIC_E_COMPRESSION;
  // The runs count whole 8-bit pixels, so neither 24- or 32-bit colour nor packed 1-bit lines can
  // use them.
  if (picStrEqual(compressionName, "RLE") && (space == PIC_RGB || space == PIC_BINARY))
    return PIC_E_COMPRESSION;
  return PIC_OK;
}
