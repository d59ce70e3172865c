/*
 * Reads and writes images whose scan lines store their colour planes one after another, raw or
 * run-length coded. On reading, openFile checks the first three header bytes, readInfo turns the
 * rest into size, mode, palette and buffer needs, and readPixels decodes a line, merges its planes
 * into pixels at the front of the line buffer and passes them to the line stage. On writing,
 * writeInfo settles the layout and emits the whole header, then writePixels lays out and codes the
 * lines the line stage delivers. totalBits and scanLineBytes carry the layout between the two
 * steps, so the info call has to come before the pixel call.
 */
#include "PicPcxFormat.h"

#include "PicAttributeTable.h"
#include "PicBinaryFile.h"
#include "PicCounter.h"
#include "PicDriverSupport.h"
#include "PicLineStage.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

const char *const pcxCompressions[] = {"NONE", "RLE"};

constexpr int HEADER_SIZE_PCX = 128;
constexpr int MANUFACTURER = 0x0A;
constexpr int PALETTE_MARK = 12;
// 256 entries of 3 bytes: the colour table that ends an 8-bit version 5 file, right behind its
// PALETTE_MARK byte.
constexpr int TRAILING_PALETTE = 768;

// A run of 63 bytes from two file bytes, each byte of a 1-bit plane giving 8 pixels.
constexpr int RLE_EXPANSION_PCX = 63 * 8 / 2;

// The 16-colour table of version 3 files, also written into every header.
const unsigned char builtinColors[48] = {0,   0,   0,   0,   0,  255, 0,   255, 0,  0,   255, 255,
                                         255, 0,   0,   255, 0,  255, 255, 255, 0,  255, 255, 255,
                                         85,  85,  255, 85,  85, 85,  0,   170, 0,  170, 0,   0,
                                         85,  255, 255, 255, 85, 255, 255, 255, 85, 255, 255, 255};

// A resolution in dots per inch for the header's 16-bit field.
int dotsPerInch(double value) {
  // The negated test also catches NaN, which gives 0 like zero and negative values. The fraction
  // is dropped: 40 dots per centimetre are 101.6 per inch and become 101.
  if (!(value > 0))
    return 0;
  return value >= 65535 ? 65535 : static_cast<int>(value);
}

} // namespace

PicFormat *picPcxCreate() { return new (std::nothrow) PicPcxFormat; }

PicPcxFormat::PicPcxFormat()
    : PicBinaryFormat("PCX", "ZSoft Picture", "*.pcx;", pcxCompressions, 2, 0, PIC_LITTLE_ENDIAN) {}

int PicPcxFormat::openFile(const char *fileName) {
  if (openBinary(fileName) != PIC_OK)
    return PIC_E_OPEN;
  unsigned maker = 0;
  if (!picBinReadU8(file_, &maker)) {
    // Once openBinary has succeeded, a refusal closes the file again, so a failed open leaves none
    // behind.
    closeFile();
    return PIC_E_ACCESS;
  }
  // Versions 0 to 5 (1 was never used) and encodings 0 and 1: a file of another format that
  // starts with the byte 10 (a TGA file with a 10-byte title) is not taken for one.
  if (maker != MANUFACTURER || !picBinReadU8(file_, &version) || !picBinReadU8(file_, &encoding) ||
      version > 5 || version == 1 || encoding > 1) {
    closeFile();
    return PIC_E_FORMAT;
  }
  std::strcpy(compression, encoding ? "RLE" : "NONE");
  imageCount = 1;
  if (encoding)
    sourceExpansion = RLE_EXPANSION_PCX;
  return PIC_OK;
}

int PicPcxFormat::readInfo(int) {
  fileType = PIC_BYTE;
  // openFile has consumed bytes 0 to 2. The fields from here to yres end at byte 16, and skipping
  // 49 more leads to the plane count at byte 65 and the bytes per line at 66.
  picBinSeekTo(file_, 3);
  unsigned bits = 0, xmin = 0, ymin = 0, xmax = 0, ymax = 0, xres = 0, yres = 0, planes = 0,
           bpl = 0;
  if (!picBinReadU8(file_, &bits) || !picBinReadU16(file_, &xmin) ||
      !picBinReadU16(file_, &ymin) || !picBinReadU16(file_, &xmax) ||
      !picBinReadU16(file_, &ymax) || !picBinReadU16(file_, &xres) || !picBinReadU16(file_, &yres))
    return PIC_E_ACCESS;
  picBinSeekBy(file_, 49); // header palette, reserved byte
  if (picBinFailed(file_) || !picBinReadU8(file_, &planes) || !picBinReadU16(file_, &bpl))
    return PIC_E_ACCESS;
  // The corners are inclusive: 0 to 639 is a width of 640. The signed subtraction lets a right
  // edge left of the left one come out below 1, which the check further down refuses.
  width = static_cast<int>(xmax) - static_cast<int>(xmin) + 1;
  height = static_cast<int>(ymax) - static_cast<int>(ymin) + 1;
  if (xmin && ymin) {
    uint16_t xs = static_cast<uint16_t>(xmin), ys = static_cast<uint16_t>(ymin);
    attributes->set("XScreen", PIC_USHORT, 1, &xs);
    attributes->set("YScreen", PIC_USHORT, 1, &ys);
  }
  if (xres && yres) {
    float x = static_cast<float>(xres), y = static_cast<float>(yres);
    attributes->set("XResolution", PIC_FLOAT, 1, &x);
    attributes->set("YResolution", PIC_FLOAT, 1, &y);
    attributes->set("ResolutionUnit", PIC_BYTE, 4, "DPI");
  }

  // One, four 1-bit planes, one or three 8-bit planes: a single plane of 4 or 24 bits is not
  // the same layout and is refused.
  bool layout =
      (bits == 1 && (planes == 1 || planes == 4)) || (bits == 8 && (planes == 1 || planes == 3));
  if (!layout || width < 1 || height < 1)
    return PIC_E_DATA;
  totalBits = bits * planes;
  // A plane's line may be longer than its pixels need, but not shorter: 10 pixels of 1 bit need 2
  // bytes. The plane loops in readPixels rely on this to stay inside the scan line.
  if (static_cast<long long>(bpl) * 8 < static_cast<long long>(width) * bits)
    return PIC_E_DATA;
  scanLineBytes = bpl * planes;

  // The line buffer holds the file's scan line and, behind it, the pixels built from its
  // planes; it is never smaller than the line handed on.
  long long built = 0, handed = width;
  if (totalBits == 24) {
    fileMode = PIC_RGB | PIC_PACKED;
    built = handed = 3LL * width;
  } else {
    fileMode = PIC_MAP;
    paletteCount = 1 << totalBits;
    if (totalBits == 1)
      packedBits = 1;
    if (totalBits == 4)
      built = width;
  }
  // lineExtra counts bytes beyond the line handed on, hence the subtraction. Four planes of width
  // 10 with 2 bytes per line take 8 scan bytes plus 10 built ones; less the 10 handed on, that
  // leaves 8, so lineExtra is 10. A negative difference counts as 0.
  long long room = scanLineBytes + built - handed;
  lineExtra = static_cast<int>((room > 0 ? room : 0) + 2);
  fileMode |= PIC_TOPDOWN;
  return totalBits == 24 ? PIC_OK : readPalette();
}

int PicPcxFormat::readPalette() {
  unsigned char rgb[TRAILING_PALETTE] = {}; // entries a file does not give are black
  // The source of the colours depends on version and depth. A 1-bit version 5 file gets black and
  // white whatever its header says, an 8-bit one has its table at the end of the file, version 3
  // uses the built-in table, and the rest read the 48 header bytes at offset 16.
  if (version == 5 && totalBits == 1) {
    std::memset(rgb + 3, 255, 3);
  } else if (version == 5 && totalBits == 8) {
    unsigned mark = 0;
    // The mark is the 769th byte from the end, directly before the table. Without it the image is
    // refused rather than shown in wrong colours.
    picBinSeekFromEnd(file_, -(TRAILING_PALETTE + 1));
    if (picBinFailed(file_) || !picBinReadU8(file_, &mark) || mark != PALETTE_MARK ||
        picBinRead(file_, rgb, TRAILING_PALETTE, 1) != TRAILING_PALETTE)
      return PIC_E_ACCESS;
  } else if (version == 3) {
    std::memcpy(rgb, builtinColors, sizeof builtinColors);
  } else {
    picBinSeekTo(file_, 16);
    if (picBinFailed(file_) || picBinRead(file_, rgb, 48, 1) != 48)
      return PIC_E_ACCESS;
  }
  picPaletteFromBytes(palette, rgb, paletteCount, 3, 0);
  return PIC_OK;
}

// Fills one scan line, all its planes included, so a run may cross from one plane into the next.
// Decoding starts afresh for the next line, and nothing of a cut run is carried over.
int PicPcxFormat::decodeLine(unsigned char *line) {
  // A run that reaches past the end of the scan line is cut there.
  for (int got = 0; got < scanLineBytes;) {
    unsigned b = 0, value = 0;
    int count = 1;
    if (!picBinReadU8(file_, &b))
      return PIC_E_ACCESS;
    value = b;
    // Two set top bits mark a count in the low six: C5 20 gives five bytes of 20, while 20 alone
    // stands for itself. A count of 0 stores nothing, yet two bytes have been consumed, so the
    // loop still ends at the end of the file.
    if ((b & 0xC0) == 0xC0) {
      count = static_cast<int>(b & 0x3F);
      if (!picBinReadU8(file_, &value))
        return PIC_E_ACCESS;
    }
    if (count > scanLineBytes - got)
      count = scanLineBytes - got;
    std::memset(line + got, value, static_cast<size_t>(count));
    got += count;
  }
  return PIC_OK;
}

int PicPcxFormat::readPixels(void *data) {
  picCounterSetTotal(counter, height, "Reading PCX...");
  picBinSeekTo(file_, HEADER_SIZE_PCX);
  unsigned char *line = lineBuffer, *built = lineBuffer + scanLineBytes;
  // The distance between planes in the scan line, padding included. The 1-bit and 8-bit cases have
  // a single plane and don't use it.
  int planeBytes = totalBits == 24 ? scanLineBytes / 3 : scanLineBytes / 4;
  for (int i = 0; i < height; i++) {
    if (encoding) {
      int status = decodeLine(line);
      if (status != PIC_OK)
        return status;
    } else if (picBinRead(file_, line, scanLineBytes, 1) != scanLineBytes) {
      return PIC_E_ACCESS;
    }
    if (totalBits == 4) {
      for (int x = 0; x < width; x++) {
        // The leftmost pixel is the highest bit, and plane p supplies bit p of the index. Pixel 10
        // is bit 5 of byte 1 in each plane; set in planes 0 and 2 alone, it gives index 5.
        int index = 0, bit = 7 - x % 8;
        for (int p = 0; p < 4; p++)
          index |= ((line[p * planeBytes + x / 8] >> bit) & 1) << p;
        built[x] = static_cast<unsigned char>(index);
      }
      // The line stage takes its input from the start of the line buffer. The two areas can
      // overlap, so memcpy won't do: at width 16 with 2 bytes per plane, 16 bytes move down by
      // only 8.
      std::memmove(line, built, static_cast<size_t>(width));
    } else if (totalBits == 24) {
      for (int x = 0; x < width; x++)
        for (int p = 0; p < 3; p++)
          built[3 * x + p] = line[p * planeBytes + x];
      std::memmove(line, built, static_cast<size_t>(width) * 3);
    }
    picFileLineToUser(this, data, i, 0);
    if (!picCounterStep(counter))
      return PIC_E_ABORTED;
  }
  return PIC_OK;
}

int PicPcxFormat::writeInfo() {
  fileType = PIC_BYTE;
  fileMode = userMode & PIC_SPACE_MASK;
  encoding = picStrEqual(compression, "NONE") ? 0 : 1;
  if (fileMode == PIC_BINARY) {
    totalBits = 1;
    packedBits = 1;
  } else if (fileMode == PIC_RGB) {
    totalBits = 24;
    fileMode |= PIC_PACKED;
  } else {
    totalBits = 8;
  }
  fileMode |= PIC_TOPDOWN;
  int planes = picPlaneCount(fileMode);
  // Lines are padded to an even number of bytes per plane: 5 pixels of 8 bits take 6 bytes.
  int bpl = picAlignedLineSize(width, totalBits / planes, 2);
  scanLineBytes = bpl * planes;
  version = 5;

  int xmin = static_cast<int>(picNumberAttribute(attributes, "XScreen", 0));
  int ymin = static_cast<int>(picNumberAttribute(attributes, "YScreen", 0));
  if (xmin < 0 || ymin < 0)
    xmin = ymin = 0;
  // Every field of the header holds 16 bits.
  if (bpl > 65535 || xmin + static_cast<long long>(width) - 1 > 65535 ||
      ymin + static_cast<long long>(height) - 1 > 65535)
    return PIC_E_DATA;
  // The scan line with its pad bytes, and behind it its coded form.
  lineExtra = 3 * scanLineBytes + 2;

  // Zeros stand for an unknown resolution, and readInfo then sets no resolution attributes. They
  // stay when the unit is missing or is neither DPC nor DPI.
  int xres = 0, yres = 0;
  int count = 0;
  const char *unit = picTextAttribute(attributes, "ResolutionUnit", &count);
  if (unit && (picStrEqual(unit, "DPC") || picStrEqual(unit, "DPI"))) {
    double scale = picStrEqual(unit, "DPC") ? 2.54 : 1.0;
    xres = dotsPerInch(picNumberAttribute(attributes, "XResolution", 0) * scale);
    yres = dotsPerInch(picNumberAttribute(attributes, "YResolution", 0) * scale);
  }
  // The 16-colour table goes into every header; a 1-bit file's two colours are black and
  // white, which is how readers that take the header's colours show it too.
  unsigned char colors[sizeof builtinColors];
  std::memcpy(colors, builtinColors, sizeof colors);
  if (totalBits == 1)
    std::memset(colors + 3, 255, 3);
  unsigned char filler[60] = {};
  // The fields add up to the 128 bytes at which writePixels starts: 16 up to the resolution, 48 of
  // colours, 4 for the reserved byte, planes and line length, and 60 of filler. The far corner is
  // written inclusively, as readInfo expects it.
  bool ok = picBinWriteU8(file_, MANUFACTURER) && picBinWriteU8(file_, version) &&
            picBinWriteU8(file_, encoding) && picBinWriteU8(file_, totalBits / planes) &&
            picBinWriteU16(file_, xmin) && picBinWriteU16(file_, ymin) &&
            picBinWriteU16(file_, xmin + width - 1) && picBinWriteU16(file_, ymin + height - 1) &&
            picBinWriteU16(file_, xres) && picBinWriteU16(file_, yres) &&
            picWriteBytes(file_, colors, sizeof colors) && picBinWriteU8(file_, 0) &&
            picBinWriteU8(file_, planes) && picBinWriteU16(file_, bpl) &&
            picWriteBytes(file_, filler, sizeof filler);
  return ok ? PIC_OK : PIC_E_ACCESS;
}

// The bytes 5 5 5 20 F0 (hexadecimal) become C3 05 20 C1 F0. A single byte from 40 up also gets a
// count; for those from C0 up this is essential, since decodeLine would take them for a count. At
// worst each byte turns into two, which is the room lineExtra reserves.
int PicPcxFormat::encodeLine(const unsigned char *line, int n, unsigned char *out) {
  int length = 0;
  for (int i = 0; i < n;) {
    int run = 1;
    // A count has six bits, so a run ends at 63; a longer one continues as a new run.
    while (i + run < n && run < 63 && line[i + run] == line[i])
      run++;
    if (run > 1 || line[i] >= 0x40) {
      out[length++] = static_cast<unsigned char>(0xC0 | run);
      out[length++] = line[i];
    } else {
      out[length++] = line[i];
    }
    i += run;
  }
  return length;
}

int PicPcxFormat::writePixels(const void *data) {
  picCounterSetTotal(counter, height, "Writing PCX...");
  picBinSeekTo(file_, HEADER_SIZE_PCX);
  // Three areas share the line buffer: the line stage's output, the padded scan line and its coded
  // form. encodeLine needs its input and output apart because the output can outgrow the input.
  unsigned char *scan = lineBuffer + lineSize, *coded = scan + scanLineBytes;
  int planeBytes = totalBits == 24 ? scanLineBytes / 3 : scanLineBytes;
  // Bytes that hold pixels, without padding: 10 pixels of 1 bit use 2 bytes.
  int used = totalBits == 1 ? (width + 7) / 8 : width;
  for (int i = 0; i < height; i++) {
    picUserLineToFile(this, data, i, 0);
    std::memset(scan, 0, static_cast<size_t>(scanLineBytes)); // pad bytes are zeros
    if (totalBits == 24) {
      for (int x = 0; x < width; x++)
        for (int p = 0; p < 3; p++)
          scan[p * planeBytes + x] = lineBuffer[3 * x + p];
    } else {
      std::memcpy(scan, lineBuffer, static_cast<size_t>(used));
    }
    bool ok;
    if (encoding) {
      int n = encodeLine(scan, scanLineBytes, coded);
      ok = picWriteBytes(file_, coded, n);
    } else {
      ok = picWriteBytes(file_, scan, scanLineBytes);
    }
    if (!ok)
      return PIC_E_ACCESS;
    if (!picCounterStep(counter))
      return PIC_E_ABORTED;
  }
  // The table has to be the last thing written, because readPalette looks for it by its distance
  // from the end of the file.
  if (totalBits == 8) {
    unsigned char rgb[TRAILING_PALETTE] = {}; // unused entries are zeros
    picPaletteToBytes(palette, rgb, paletteCount < 256 ? paletteCount : 256, 3, 0);
    if (!picBinWriteU8(file_, PALETTE_MARK) || !picWriteBytes(file_, rgb, sizeof rgb))
      return PIC_E_ACCESS;
  }
  return PIC_OK;
}

int PicPcxFormat::checkWritable(const char *compressionName, int colorMode, int dataType) {
  if (picSpaceIsBeyondScreen(colorMode))
    return PIC_E_DATA;
  if (dataType != PIC_BYTE)
    return PIC_E_DATA;
  return picFormatListsCompression(this, compressionName) ? PIC_OK : PIC_E_COMPRESSION;
}
