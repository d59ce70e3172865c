#include "PicRasFormat.h"

#include "PicBinaryFile.h"
#include "PicCounter.h"
#include "PicDriverSupport.h"
#include "PicLineStage.h"
#include "PicSizeCheck.h"

#include <cstring>
#include <new>

namespace {

const char *const rasCompressions[] = {"NONE", "RLE"};

constexpr unsigned RAS_MAGIC = 0x59A66A95;
constexpr int HEADER_SIZE_RAS = 32;
constexpr int RUN_MARK = 0x80;
constexpr int RUN_MAX = 256;
// The densest encoding: a run of 256 bytes from three, 2,048 pixels at one bit each.
constexpr int RLE_EXPANSION_RAS = (RUN_MAX + 2) / 3;
constexpr int RLE_EXPANSION_1BIT = (RUN_MAX * 8 + 2) / 3;

// Alpha, red, green, blue to red, green, blue, alpha.
void alphaLast(unsigned char *line, int width) {
  for (int x = 0; x < width; x++) {
    unsigned char *p = line + 4LL * x;
    unsigned char a = p[0];
    std::memmove(p, p + 1, 3);
    p[3] = a;
  }
}

} // namespace

PicFormat *picRasCreate() { return new (std::nothrow) PicRasFormat; }

PicRasFormat::PicRasFormat()
    : PicFormat("RAS", "Sun Raster File", "*.ras;", rasCompressions, 2, 0) {}

PicRasFormat::~PicRasFormat() { closeFile(); }

int PicRasFormat::openFile(const char *fileName) {
  file = picBinOpen(fileName);
  if (!file) return PIC_E_OPEN;
  picBinSetByteOrder(file, PIC_BIG_ENDIAN);
  unsigned magic = 0, type = 0;
  if (!picBinReadU32(file, &magic)) {
    closeFile();
    return PIC_E_ACCESS;
  }
  if (magic != RAS_MAGIC) {
    closeFile();
    return PIC_E_FORMAT;
  }
  picBinSeekBy(file, 16);
  if (picBinFailed(file) || !picBinReadU32(file, &type)) {
    closeFile();
    return PIC_E_ACCESS;
  }
  // Type 3 holds its deep pixels in red, green, blue order (ImageMagick writes it); the
  // other pixel orders are not known.
  if (type > 3) {
    closeFile();
    return PIC_E_COMPRESSION;
  }
  rasterType = static_cast<int>(type);
  std::strcpy(compression, rasterType == 2 ? "RLE" : "NONE");
  picBinSeekTo(file, 4);
  imageCount = 1;
  return PIC_OK;
}

int PicRasFormat::createFile(const char *fileName) {
  file = picBinCreate(fileName);
  if (!file) return PIC_E_OPEN;
  picBinSetByteOrder(file, PIC_BIG_ENDIAN);
  imageCount = 1;
  return PIC_OK;
}

void PicRasFormat::closeFile() {
  if (file) picBinClose(file);
  file = nullptr;
}

// The map of a 1- or 8-bit image: length / 3 entries, as three blocks (map type 1) or as
// triples (type 2). The palette keeps the first 256 entries (of each block); the pixels start
// right after the map's declared length whatever it held.
int PicRasFormat::readColorMap(unsigned mapLength) {
  if (picFileCheckCount(this, mapLength, 1, -1) != PIC_OK) return PIC_E_DATA;
  long long entries = mapLength / 3;
  int keep = entries > 256 ? 256 : static_cast<int>(entries);
  unsigned char rgb[3][256];
  if (mapType == 2) {
    unsigned char triples[3 * 256];
    if (picBinRead(file, triples, 3LL * keep, 1) != 3LL * keep) return PIC_E_ACCESS;
    for (int i = 0; i < keep; i++)
      for (int c = 0; c < 3; c++) rgb[c][i] = triples[3 * i + c];
  } else {
    for (int c = 0; c < 3; c++) {
      picBinSeekTo(file, HEADER_SIZE_RAS + c * entries);
      if (picBinFailed(file) || picBinRead(file, rgb[c], keep, 1) != keep) return PIC_E_ACCESS;
    }
  }
  for (int i = 0; i < keep; i++) palette[i] = picColorEncode(rgb[0][i], rgb[1][i], rgb[2][i]);
  paletteCount = keep;
  return PIC_OK;
}

int PicRasFormat::readInfo(int) {
  fileType = PIC_BYTE;
  unsigned w = 0, h = 0, bits = 0, type = 0, mapLength = 0;
  picBinSeekTo(file, 4);
  if (picBinFailed(file) || !picBinReadU32(file, &w) || !picBinReadU32(file, &h) ||
      !picBinReadU32(file, &bits))
    return PIC_E_ACCESS;
  if (bits != 1 && bits != 8 && bits != 24 && bits != 32) return PIC_E_DATA;
  // Sizes beyond an int fail the image check as negative.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  depth = static_cast<int>(bits);
  if (depth > 8) {
    fileMode = PIC_RGB | PIC_PACKED | (depth == 32 ? PIC_ALPHA : 0);
  } else {
    fileMode = PIC_MAP;
    if (depth == 1) {
      packedBits = 1;
      paletteCount = 2;
    }
  }
  fileMode |= PIC_TOPDOWN;
  lineBytes = picAlignedLineSize(width, depth, 2);
  lineExtra = 2;
  if (rasterType == 2) sourceExpansion = depth == 1 ? RLE_EXPANSION_1BIT : RLE_EXPANSION_RAS;

  picBinSeekBy(file, 8);
  if (picBinFailed(file) || !picBinReadU32(file, &type) || !picBinReadU32(file, &mapLength))
    return PIC_E_ACCESS;
  mapType = static_cast<int>(type);
  if (depth <= 8 && mapType != 0) {
    int status = readColorMap(mapLength);
    if (status != PIC_OK) return status;
  } else if (depth <= 8) {
    fileMode = (depth == 1 ? PIC_BINARY : PIC_GRAY) | PIC_TOPDOWN;
  }
  // Without a map a set bit is black, the reverse of the library's binary palette.
  invert_ = depth == 1 && mapType == 0;
  pixelStart_ = HEADER_SIZE_RAS + static_cast<long long>(mapLength);
  return PIC_OK;
}

// One line of lineBytes bytes from the byte encoding: 0x80, 0 is the byte 0x80; 0x80, c, v is
// c + 1 bytes v; any other byte stands for itself. Runs may go on across lines, as encoders
// that take the whole raster as one stream write them.
int PicRasFormat::decodeLine(unsigned char *to) {
  int stored = 0;
  while (stored < lineBytes) {
    if (runLeft_ > 0) {
      int n = runLeft_ < lineBytes - stored ? runLeft_ : lineBytes - stored;
      std::memset(to + stored, runValue_, static_cast<size_t>(n));
      stored += n;
      runLeft_ -= n;
      continue;
    }
    unsigned b = 0, count = 0, value = 0;
    if (!picBinReadU8(file, &b)) return PIC_E_ACCESS;
    if (b != RUN_MARK) {
      to[stored++] = static_cast<unsigned char>(b);
      continue;
    }
    if (!picBinReadU8(file, &count)) return PIC_E_ACCESS;
    if (count == 0) {
      to[stored++] = RUN_MARK;
      continue;
    }
    if (!picBinReadU8(file, &value)) return PIC_E_ACCESS;
    runValue_ = static_cast<unsigned char>(value);
    runLeft_ = static_cast<int>(count) + 1;
  }
  return PIC_OK;
}

int PicRasFormat::readPixels(void *data) {
  picCounterSetTotal(counter, height, "Reading RAS...");
  picBinSeekTo(file, pixelStart_);
  if (picBinFailed(file)) return PIC_E_ACCESS;
  runLeft_ = 0;
  for (int i = 0; i < height; i++) {
    if (rasterType == 2) {
      if (decodeLine(lineBuffer) != PIC_OK) return PIC_E_ACCESS;
    } else if (picBinRead(file, lineBuffer, lineBytes, 1) != lineBytes) {
      return PIC_E_ACCESS;
    }
    if (depth > 8) {
      if (rasterType != 3) picPixelBytesReverse(lineBuffer, width, depth / 8);
      else if (depth == 32) alphaLast(lineBuffer, width);
    }
    if (invert_)
      for (int k = 0; k < lineBytes; k++) lineBuffer[k] = static_cast<unsigned char>(~lineBuffer[k]);
    picFileLineToUser(this, data, i, 0);
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
  }
  return PIC_OK;
}

int PicRasFormat::writeInfo() {
  fileType = PIC_BYTE;
  fileMode = userMode & PIC_SPACE_MASK;
  rasterType = picStrEqual(compression, "RLE") ? 2 : 1;
  mapType = 1;
  if (fileMode == PIC_BINARY) {
    depth = 1;
    packedBits = 1;
  } else if (fileMode == PIC_RGB) {
    fileMode |= PIC_PACKED;
    mapType = 0;
    depth = 24;
    if (userMode & PIC_ALPHA) {
      fileMode |= PIC_ALPHA;
      depth = 32;
    }
  } else {
    depth = 8;
  }
  fileMode |= PIC_TOPDOWN;
  lineBytes = picAlignedLineSize(width, depth, 2);
  lineExtra = 2 + (rasterType == 2 ? 2 * lineBytes : 0);

  unsigned mapLength = mapType == 1 ? 3u * static_cast<unsigned>(paletteCount) : 0;
  // The bytes of pixel data; an encoded file's true count is written once the lines are out.
  unsigned length = static_cast<unsigned>(height) * static_cast<unsigned>(lineBytes);
  bool ok = picBinWriteU32(file, RAS_MAGIC) && picBinWriteU32(file, static_cast<unsigned>(width)) &&
            picBinWriteU32(file, static_cast<unsigned>(height)) &&
            picBinWriteU32(file, static_cast<unsigned>(depth)) && picBinWriteU32(file, length) &&
            picBinWriteU32(file, static_cast<unsigned>(rasterType)) &&
            picBinWriteU32(file, static_cast<unsigned>(mapType)) && picBinWriteU32(file, mapLength);
  if (!ok) return PIC_E_ACCESS;
  if (mapType == 1 && paletteCount > 0) {
    unsigned char rgb[3][256];
    for (int i = 0; i < paletteCount; i++) picColorDecode(palette[i], &rgb[0][i], &rgb[1][i], &rgb[2][i]);
    for (int c = 0; c < 3; c++)
      if (picBinWrite(file, rgb[c], paletteCount, 1) != paletteCount) return PIC_E_ACCESS;
  }
  return PIC_OK;
}

// Runs of three to 256 equal bytes become 0x80, count - 1, value; the byte 0x80 itself is
// 0x80, 0 (or 0x80, 1, 0x80 for two of them). Runs end with the line.
long long PicRasFormat::encodeLine(const unsigned char *from, unsigned char *to) const {
  long long o = 0;
  for (int i = 0; i < lineBytes;) {
    unsigned char v = from[i];
    int k = 1;
    while (i + k < lineBytes && k < RUN_MAX && from[i + k] == v) k++;
    if (k >= 3) {
      to[o++] = RUN_MARK;
      to[o++] = static_cast<unsigned char>(k - 1);
      to[o++] = v;
    } else if (v == RUN_MARK) {
      to[o++] = RUN_MARK;
      to[o++] = static_cast<unsigned char>(k - 1);
      if (k == 2) to[o++] = RUN_MARK;
    } else {
      for (int j = 0; j < k; j++) to[o++] = v;
    }
    i += k;
  }
  return o;
}

int PicRasFormat::writePixels(const void *data) {
  picCounterSetTotal(counter, height, "Writing RAS...");
  unsigned char *encoded = lineBuffer + lineSize + 2;
  long long written = 0;
  for (int i = 0; i < height; i++) {
    picUserLineToFile(this, data, i, 0);
    if (depth > 8) picPixelBytesReverse(lineBuffer, width, depth / 8);
    picLinePadZero(this, depth, lineBytes);
    long long n = lineBytes;
    const unsigned char *out = lineBuffer;
    if (rasterType == 2) {
      n = encodeLine(lineBuffer, encoded);
      out = encoded;
    }
    if (picBinWrite(file, const_cast<unsigned char *>(out), n, 1) != n) return PIC_E_ACCESS;
    written += n;
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
  }
  // Readers of encoded files take the length field as the bytes of encoded data to read.
  if (rasterType == 2) {
    long long end = picBinTell(file);
    picBinSeekTo(file, 16);
    if (picBinFailed(file) || !picBinWriteU32(file, static_cast<unsigned>(written)))
      return PIC_E_ACCESS;
    picBinSeekTo(file, end);
  }
  return PIC_OK;
}

int PicRasFormat::checkWritable(const char *compressionName, int colorMode, int dataType) {
  if ((colorMode & PIC_SPACE_MASK) > PIC_BINARY) return PIC_E_DATA;
  if (dataType != PIC_BYTE) return PIC_E_DATA;
  return picFormatListsCompression(this, compressionName) ? PIC_OK : PIC_E_COMPRESSION;
}
