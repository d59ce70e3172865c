#include "PicKovFormat.h"

#include "PicBinaryFile.h"
#include "PicCounter.h"
#include "PicDriverSupport.h"
#include "PicLineStage.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <new>

namespace {

const char *const kovCompressions[] = {"NONE"};
const char header[] = "KOVImage = IMAGE";
constexpr int SIGNATURE_SIZE = 3;
constexpr int DIGITS_MAX = 10;
// Per pixel at most a comma and three digits.
constexpr int PIXEL_TEXT = 4;

} // namespace

int picKovReadNumber(PicBinaryFile *file, long long *number) {
  long long value = 0;
  int digits = 0;
  for (;;) {
    unsigned char c = 0;
    if (picBinRead(file, &c, 1, 1) != 1) return 0;
    if (c >= '0' && c <= '9') {
      if (++digits > DIGITS_MAX) return 0;
      value = value * 10 + (c - '0');
    } else if (digits > 0) {
      break;
    }
  }
  *number = value;
  return 1;
}

PicFormat *picKovCreate() { return new (std::nothrow) PicKovFormat; }

PicKovFormat::PicKovFormat()
    : PicFormat("KOV", "KEL image in KOV special format", "*.kov;", kovCompressions, 1, 0) {}

PicKovFormat::~PicKovFormat() { closeFile(); }

int PicKovFormat::openFile(const char *fileName) {
  file = picBinOpen(fileName);
  if (!file) return PIC_E_OPEN;
  imageCount = 1;
  std::strcpy(compression, "NONE");
  char signature[SIGNATURE_SIZE];
  if (picBinRead(file, signature, SIGNATURE_SIZE, 1) != SIGNATURE_SIZE) {
    closeFile();
    return PIC_E_ACCESS;
  }
  if (std::memcmp(signature, "KOV", SIGNATURE_SIZE) != 0) {
    closeFile();
    return PIC_E_FORMAT;
  }
  // Every "=" before the size's "(" but the header's own starts a colour entry.
  colorCount = -1;
  for (;;) {
    char c = 0;
    if (picBinRead(file, &c, 1, 1) != 1) {
      closeFile();
      return PIC_E_ACCESS;
    }
    if (c == '(') break;
    if (c == '=' && colorCount <= 256) colorCount++;
  }
  picBinSeekTo(file, SIGNATURE_SIZE);
  return PIC_OK;
}

int PicKovFormat::createFile(const char *fileName) {
  file = picBinCreate(fileName);
  if (!file) return PIC_E_OPEN;
  long long n = sizeof header - 1;
  if (picBinWrite(file, const_cast<char *>(header), n, 1) != n) {
    closeFile();
    return PIC_E_ACCESS;
  }
  return PIC_OK;
}

void PicKovFormat::closeFile() {
  if (file) picBinClose(file);
  file = nullptr;
}

int PicKovFormat::readInfo(int) {
  // The palette holds 256 entries, addressed by the entries' own indices.
  if (colorCount < 0 || colorCount > 256) return PIC_E_ACCESS;
  picBinSeekTo(file, SIGNATURE_SIZE);
  if (picBinFailed(file)) return PIC_E_ACCESS;
  paletteCount = colorCount;
  for (int i = 0; i < colorCount; i++) {
    long long index = 0, red = 0, green = 0, blue = 0;
    if (!picKovReadNumber(file, &index) || !picKovReadNumber(file, &red) ||
        !picKovReadNumber(file, &green) || !picKovReadNumber(file, &blue) || index > 255)
      return PIC_E_ACCESS;
    palette[index] = picColorEncode(static_cast<int>(red & 255), static_cast<int>(green & 255),
                                    static_cast<int>(blue & 255));
  }
  long long w = 0, h = 0;
  if (!picKovReadNumber(file, &w) || !picKovReadNumber(file, &h)) return PIC_E_ACCESS;
  if (w > INT_MAX || h > INT_MAX) return PIC_E_DATA;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  fileType = PIC_BYTE;
  fileMode = PIC_MAP | PIC_TOPDOWN;
  pixelStart_ = picBinTell(file);
  return PIC_OK;
}

int PicKovFormat::readPixels(void *data) {
  picCounterSetTotal(counter, height, "Reading KOV...");
  picBinSeekTo(file, pixelStart_);
  if (picBinFailed(file)) return PIC_E_ACCESS;
  for (int i = 0; i < height; i++) {
    for (int x = 0; x < width; x++) {
      long long v = 0;
      if (!picKovReadNumber(file, &v)) return PIC_E_ACCESS;
      lineBuffer[x] = static_cast<unsigned char>(v & 255);
    }
    picFileLineToUser(this, data, i, 0);
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
  }
  return PIC_OK;
}

int PicKovFormat::writeInfo() {
  fileType = PIC_BYTE;
  fileMode = (userMode & PIC_SPACE_MASK) | PIC_TOPDOWN;
  bool ok = picBinPrintf(file, "[\n") > 0;
  for (int i = 0; ok && i < paletteCount; i++) {
    unsigned char r, g, b;
    picColorDecode(palette[i], &r, &g, &b);
    ok = picBinPrintf(file, "%s%d = \"%d %d %d\"", i > 0 ? ",\n" : "", i, r, g, b) > 0;
  }
  ok = ok && picBinPrintf(file, "]\n") > 0 && picBinPrintf(file, "(%d, %d\n", width, height) > 0;
  return ok ? PIC_OK : PIC_E_ACCESS;
}

int PicKovFormat::writePixels(const void *data) {
  picCounterSetTotal(counter, height, "Writing KOV...");
  auto *text = static_cast<char *>(std::malloc(static_cast<size_t>(width) * PIXEL_TEXT + 1));
  if (!text) return PIC_E_MEMORY;
  // A binary image's samples are 0 and anything else; its palette has two entries.
  bool binary = (fileMode & PIC_SPACE_MASK) == PIC_BINARY;
  int status = PIC_OK;
  for (int i = 0; i < height && status == PIC_OK; i++) {
    picUserLineToFile(this, data, i, 0);
    long long n = 0;
    for (int x = 0; x < width; x++) {
      int v = binary && lineBuffer[x] ? 1 : lineBuffer[x];
      n += std::snprintf(text + n, PIXEL_TEXT + 1, ",%d", v);
    }
    text[n++] = '\n';
    if (picBinWrite(file, text, n, 1) != n) status = PIC_E_ACCESS;
    else if (!picCounterStep(counter)) status = PIC_E_ABORTED;
  }
  std::free(text);
  if (status == PIC_OK && picBinPrintf(file, ")") != 1) status = PIC_E_ACCESS;
  return status;
}

int PicKovFormat::checkWritable(const char *compressionName, int colorMode, int dataType) {
  // The text holds one palette index per pixel: an RGB image has no place in it.
  int space = colorMode & PIC_SPACE_MASK;
  if (space == PIC_RGB || space > PIC_BINARY) return PIC_E_DATA;
  if (dataType != PIC_BYTE) return PIC_E_DATA;
  return picFormatListsCompression(this, compressionName) ? PIC_OK : PIC_E_COMPRESSION;
}
