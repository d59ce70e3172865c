/*
 * Reads and writes TGA images, raw or run-length packed, with their colour map, title and optional
 * extension area. For reading, openFile takes the first three header bytes, readInfo the rest of
 * the header, the map and the extension area, and readPixels then starts at the pixelsAt_ that
 * readInfo stored. For writing, writeInfo chooses imageType_ and depth_ and puts out everything
 * before the pixels; writePixels encodes line by line and ends with the extension area and footer.
 * Pixels pass through lineBuffer, where they are converted in place between the file's byte order
 * and the library's.
 */
#include "PicTgaFormat.h"

#include "PicAttributeTable.h"
#include "PicBinaryFile.h"
#include "PicCLocale.h"
#include "PicCounter.h"
#include "PicDriverSupport.h"
#include "PicLineStage.h"
#include "PicSizeCheck.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

namespace {

// The constructor passes the number of names separately, so a change here needs a change there.
const char *const tgaCompressions[] = {"NONE", "RLE"};

// The footer's signature, its zero byte included.
const char signature[18] = {'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                            'N', '-', 'X', 'F', 'I', 'L', 'E', '.', '\0'};
// Two 32-bit offsets and the 18 signature bytes.
constexpr int FOOTER_SIZE = 26;
// The sum of what writeExtensionArea puts out before the footer: 2 + 41 + 324 + 12 + 41 + 6 + 41 +
// 11 + 4 + 12 + 1. A changed field there has to keep this total, as it is also written as the
// area's size.
constexpr int EXTENSION_SIZE = 495;
constexpr int TEXT_FIELD = 41;
constexpr int COMMENT_LINE = 81;
constexpr int COMMENT_LINES = 4;
constexpr int ALPHA_BITS = 8; // alpha bits of a 32-bit pixel, in the image descriptor

// One packet covers at most 128 pixels: 128 pixels of three bytes (16-bit pixels are read as
// RGB) from a header and one 16-bit pixel is the most one file byte gives.
constexpr int RLE_EXPANSION_TGA = 128;

// A 16-bit pixel or map entry: red in bits 10-14, green 5-9, blue 0-4; the top bit ignored.
void rgbFrom16(int v, unsigned char *rgb) {
  // Five bits move to the top of a byte, so the largest value, 31, becomes 248.
  rgb[0] = static_cast<unsigned char>(((v >> 10) & 31) << 3);
  rgb[1] = static_cast<unsigned char>(((v >> 5) & 31) << 3);
  rgb[2] = static_cast<unsigned char>((v & 31) << 3);
}

// The text of a fixed field: up to its first zero byte.
int fieldLength(const unsigned char *field, int size) {
  // A field without a zero byte counts in full, so nothing beyond size is read.
  int n = 0;
  while (n < size && field[n])
    n++;
  return n;
}

void setField(PicAttributeTable *t, const char *name, const unsigned char *field, int size) {
  // An empty field sets no attribute at all.
  int n = fieldLength(field, size);
  if (n > 0)
    picSetTextAttribute(t, name, reinterpret_cast<const char *>(field), n);
}

// The date as the C library's ctime writes it, in local time: "Thu Jan  2 10:20:30 2003".
bool dateText(int month, int day, int year, int hour, int minute, int second, char *text,
              size_t size) {
  struct tm when = {};
  // struct tm counts months from 0 and years from 1900.
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_year = year - 1900;
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  // Lets mktime decide whether daylight saving time applies on that date.
  when.tm_isdst = -1;
  // mktime also normalises fields out of range, so 30 February 2003 comes out as 2 March; the
  // weekday below is taken from the converted time.
  time_t t = mktime(&when);
  struct tm local;
  if (t == static_cast<time_t>(-1) || !localtime_r(&t, &local))
    return false;
  static const char days[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char months[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 || local.tm_mon > 11)
    return false;
  std::snprintf(text, size, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", days[local.tm_wday],
                months[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                1900 + local.tm_year);
  return true;
}

} // namespace

PicFormat *picTgaCreate() { return new (std::nothrow) PicTgaFormat; }

PicTgaFormat::PicTgaFormat()
    : PicBinaryFormat("TGA", "Truevision Graphics Adapter File", "*.tga;*.icb;*.vst;*.tpic;",
                      tgaCompressions, 2, 0, PIC_LITTLE_ENDIAN) {}

// Reads just enough to recognise the format, which has no signature at its start: the three bytes
// must form a plausible combination.
int PicTgaFormat::openFile(const char *fileName) {
  if (openBinary(fileName) != PIC_OK)
    return PIC_E_OPEN;
  if (!picBinReadU8(file_, &idLength_) || !picBinReadU8(file_, &colorMapType_) ||
      !picBinReadU8(file_, &imageType_)) {
    closeFile();
    return PIC_E_ACCESS;
  }
  // Types 1, 2 and 3 are mapped, true-colour and gray; 9, 10 and 11 are their run-length forms.
  bool known = imageType_ == 1 || imageType_ == 2 || imageType_ == 3 || imageType_ == 9 ||
               imageType_ == 10 || imageType_ == 11;
  bool mapped = imageType_ == 1 || imageType_ == 9;
  // A mapped image needs a map, while the other types may carry one, which readInfo then reads as
  // well.
  if (!known || colorMapType_ > 1 || (mapped && colorMapType_ != 1)) {
    closeFile();
    return PIC_E_FORMAT;
  }
  std::strcpy(compression, runLength() ? "RLE" : "NONE");
  imageCount = 1;
  // The default expansion of 8 would make the size check refuse well-packed images: a 4-byte
  // packet can stand for 128 24-bit pixels, 384 bytes, or 96 per file byte.
  if (runLength())
    sourceExpansion = RLE_EXPANSION_TGA;
  return PIC_OK;
}

// Expects paletteCount to hold the header's entry count and the file to stand at the map;
// entrySize is in bits and already limited to 16, 24 or 32 by readInfo.
int PicTgaFormat::readColorMap(int entrySize) {
  // The whole map is read, for the pixels follow it; its first 256 entries are kept.
  int entryBytes = entrySize / 8;
  // The count comes from the file, so it is held against the file's size before memory is taken
  // for it. The -1 sets no other limit.
  if (picFileCheckCount(this, paletteCount, entryBytes, -1) != PIC_OK)
    return PIC_E_DATA;
  map_.resize(static_cast<size_t>(paletteCount) * entryBytes);
  long long n = static_cast<long long>(map_.size());
  if (n > 0 && picBinRead(file_, map_.data(), n, 1) != n)
    return PIC_E_ACCESS;
  // Cut down only after the read, so that the file position is behind the whole map.
  if (paletteCount > 256)
    paletteCount = 256;
  if (entryBytes > 2) {
    picPaletteFromBytes(palette, map_.data(), paletteCount, entryBytes, 1);
    return PIC_OK;
  }
  for (int i = 0; i < paletteCount; i++) {
    const unsigned char *e = map_.data() + static_cast<size_t>(i) * entryBytes;
    unsigned char rgb[3];
    // Entries are stored low byte first.
    rgbFrom16(e[0] | e[1] << 8, rgb);
    palette[i] = picColorEncode(rgb[0], rgb[1], rgb[2]);
  }
  return PIC_OK;
}

int PicTgaFormat::readInfo(int) {
  fileType = PIC_BYTE;
  switch (imageType_) {
  case 1:
  case 9:
    fileMode = PIC_MAP;
    break;
  case 2:
  case 10:
    fileMode = PIC_RGB | PIC_PACKED;
    break;
  case 3:
  case 11:
    fileMode = PIC_GRAY;
    break;
  default:
    return PIC_E_DATA;
  }
  // The position after openFile's three bytes, set explicitly so that the fields below do not
  // depend on where the file stood.
  picBinSeekTo(file_, 3);
  unsigned mapLength = 0, entrySize = 0, first = 0;
  if (colorMapType_ == 1) {
    if (!picBinReadU16(file_, &first) || !picBinReadU16(file_, &mapLength) ||
        !picBinReadU8(file_, &entrySize))
      return PIC_E_ACCESS;
    // 15-bit entries also occupy two bytes; only the top bit's meaning differs, and it is ignored.
    if (entrySize == 15)
      entrySize = 16;
    if (entrySize != 16 && entrySize != 24 && entrySize != 32)
      return PIC_E_DATA;
  } else {
    // The map fields are present even without a map: two 16-bit numbers and one byte.
    picBinSeekBy(file_, 5);
  }
  unsigned x = 0, y = 0, w = 0, h = 0, depth = 0, descriptor = 0;
  if (!picBinReadU16(file_, &x) || !picBinReadU16(file_, &y))
    return PIC_E_ACCESS;
  if (x && y) {
    uint16_t xs = static_cast<uint16_t>(x), ys = static_cast<uint16_t>(y);
    attributes->set("XScreen", PIC_USHORT, 1, &xs);
    attributes->set("YScreen", PIC_USHORT, 1, &ys);
  }
  if (!picBinReadU16(file_, &w) || !picBinReadU16(file_, &h) || !picBinReadU8(file_, &depth))
    return PIC_E_ACCESS;
  bool rgb = (fileMode & PIC_SPACE_MASK) == PIC_RGB;
  // Mapped and gray pixels are accepted with 8 bits only, so the larger depths below belong to
  // true colour.
  if (depth > 8 && !rgb)
    return PIC_E_DATA;
  if (depth == 15)
    depth = 16;
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32)
    return PIC_E_DATA;
  if (rgb && depth == 8)
    return PIC_E_DATA; // a true-colour line of one byte per pixel
  // Decided by the depth alone; the alpha bit count in the descriptor is not consulted.
  if (depth == 32)
    fileMode |= PIC_ALPHA;
  depth_ = depth;
  if (!picBinReadU8(file_, &descriptor))
    return PIC_E_ACCESS;
  // Bit 5 set means the first stored line is the top one; otherwise the lines run upwards.
  if (descriptor & 0x20)
    fileMode |= PIC_TOPDOWN;
  width = w;
  height = h;

  if (idLength_ > 0) {
    // idLength_ was read from a single byte, so it is at most 255 and index idLength_ still lies
    // inside the array for the added zero.
    unsigned char title[256];
    if (picBinRead(file_, title, idLength_, 1) != idLength_)
      return PIC_E_ACCESS;
    // A field that already ends in its terminator gets no second one.
    int count = title[idLength_ - 1] == 0 ? idLength_ : idLength_ + 1;
    title[idLength_] = 0;
    attributes->set("Title", PIC_BYTE, count, title);
  }
  // Depends on the map type and not on the image type, because a map in a true-colour file also
  // lies between the title and the pixels.
  if (colorMapType_ == 1) {
    paletteCount = mapLength;
    int status = readColorMap(entrySize);
    if (status != PIC_OK)
      return status;
  }

  // The pixels start here. The position is kept because the search for the footer moves to the end
  // of the file.
  long long pixels = picBinTell(file_);
  unsigned char footer[sizeof signature];
  picBinSeekFromEnd(file_, -static_cast<long long>(sizeof signature));
  // A file too short for the signature, or one ending in other bytes, is read as one without an
  // extension area.
  if (!picBinFailed(file_) &&
      picBinRead(file_, footer, sizeof signature, 1) == static_cast<long long>(sizeof signature) &&
      std::memcmp(footer, signature, sizeof signature) == 0) {
    int status = readExtensionArea();
    if (status != PIC_OK)
      return status;
  }
  picBinSeekTo(file_, pixels);
  pixelsAt_ = pixels;
  return picBinFailed(file_) ? PIC_E_ACCESS : PIC_OK;
}

// Runs through the area in file order; each read or skip leaves the position at the next field, so
// none can be left out. Called once the signature has been found.
int PicTgaFormat::readExtensionArea() {
  unsigned at = 0;
  // The footer's first four bytes are the offset of the extension area.
  picBinSeekFromEnd(file_, -FOOTER_SIZE);
  if (picBinFailed(file_) || !picBinReadU32(file_, &at))
    return PIC_E_ACCESS;
  long long offset = at;
  // No area (offset 0, as version 2 writers without one put), or one that would not fit
  // before the footer.
  long long size = picBinSize(file_);
  if (offset == 0 || offset + EXTENSION_SIZE > size - FOOTER_SIZE)
    return PIC_OK;
  // Steps over the area's own 16-bit size.
  picBinSeekTo(file_, offset + 2);
  if (picBinFailed(file_))
    return PIC_E_ACCESS;

  unsigned char author[TEXT_FIELD], comments[COMMENT_LINES * COMMENT_LINE];
  if (picBinRead(file_, author, TEXT_FIELD, 1) != TEXT_FIELD ||
      picBinRead(file_, comments, sizeof comments, 1) != static_cast<long long>(sizeof comments))
    return PIC_E_ACCESS;
  setField(attributes, "Author", author, TEXT_FIELD);
  // The four lines are joined without a separator, which restores a text that writeExtensionArea
  // split. An empty first line means no description, even if later lines hold text.
  if (comments[0]) {
    std::string text;
    for (int i = 0; i < COMMENT_LINES; i++) {
      const unsigned char *line = comments + i * COMMENT_LINE;
      text.append(reinterpret_cast<const char *>(line), fieldLength(line, COMMENT_LINE));
    }
    picSetTextAttribute(attributes, "Description", text.data(), static_cast<int>(text.size()));
  }

  unsigned date[6];
  for (unsigned &v : date)
    if (!picBinReadU16(file_, &v))
      return PIC_E_ACCESS;
  char when[64];
  // Month, day and year all zero mark an unset date. A date that cannot be converted is left out
  // without failing the read.
  if ((date[0] || date[1] || date[2]) &&
      dateText(date[0], date[1], date[2], date[3], date[4], date[5], when, sizeof when))
    picSetTextAttribute(attributes, "DateTimeModified", when, static_cast<int>(std::strlen(when)));

  unsigned char job[TEXT_FIELD], software[TEXT_FIELD];
  if (picBinRead(file_, job, TEXT_FIELD, 1) != TEXT_FIELD)
    return PIC_E_ACCESS;
  picBinSeekBy(file_, 6); // job time
  if (picBinRead(file_, software, TEXT_FIELD, 1) != TEXT_FIELD)
    return PIC_E_ACCESS;
  setField(attributes, "JobName", job, TEXT_FIELD);
  setField(attributes, "Software", software, TEXT_FIELD);

  // The version letter is read also without a version number: the fields behind it follow it.
  unsigned version = 0, letter = 0, numerator = 0, denominator = 0;
  if (!picBinReadU16(file_, &version) || !picBinReadU8(file_, &letter))
    return PIC_E_ACCESS;
  // The number is in hundredths: 410 with the letter b gives "4.100000b". A zero letter ends the
  // string, so strlen leaves it out.
  if (version) {
    PicCLocale c;
    char text[64];
    std::snprintf(text, sizeof text, "%f%c", version / 100.0, static_cast<char>(letter));
    picSetTextAttribute(attributes, "SoftwareVersion", text, static_cast<int>(std::strlen(text)));
  }
  picBinSeekBy(file_, 8); // key colour, pixel aspect ratio
  if (!picBinReadU16(file_, &numerator) || !picBinReadU16(file_, &denominator))
    return PIC_E_ACCESS;
  // A zero in either part means no gamma is given, and the test also prevents a division by zero.
  // 22 and 10 give 2.2.
  if (numerator && denominator) {
    float gamma = static_cast<float>(numerator) / static_cast<float>(denominator);
    attributes->set("Gamma", PIC_FLOAT, 1, &gamma);
  }
  return PIC_OK;
}

int PicTgaFormat::decodeLine(int bytesPerPixel) {
  // A packet never continues on the next line: repeats past the end are dropped, raw pixels
  // past it are not read.
  unsigned char *line = lineBuffer;
  int x = 0;
  while (x < width) {
    unsigned h = 0;
    if (!picBinReadU8(file_, &h))
      return PIC_E_ACCESS;
    // The low seven bits hold the pixel count less one, and the top bit selects a repeat: 0x83
    // repeats one pixel 4 times, 0x03 is followed by 4 separate pixels.
    int n = (h & 0x7F) + 1;
    if (n > width - x)
      n = width - x;
    unsigned char *at = line + static_cast<size_t>(x) * bytesPerPixel;
    if (h & 0x80) {
      // The pixel is read into its first place in the line and copied from there to the other n -
      // 1.
      if (picBinRead(file_, at, bytesPerPixel, 1) != bytesPerPixel)
        return PIC_E_ACCESS;
      for (int k = 1; k < n; k++)
        std::memcpy(at + k * bytesPerPixel, at, bytesPerPixel);
    } else {
      long long bytes = static_cast<long long>(n) * bytesPerPixel;
      if (picBinRead(file_, at, bytes, 1) != bytes)
        return PIC_E_ACCESS;
    }
    x += n;
  }
  return PIC_OK;
}

int PicTgaFormat::readPixels(void *data) {
  picCounterSetTotal(counter, height, "Reading TGA...");
  picBinSeekTo(file_, pixelsAt_);
  int bpp = depth_ / 8;
  // Used for raw lines. The file size per pixel differs from the size in memory at 16 bits, where
  // two bytes become three.
  long long rawBytes = static_cast<long long>(width) * bpp;
  for (int i = 0; i < height; i++) {
    if (runLength()) {
      int status = decodeLine(bpp);
      if (status != PIC_OK)
        return status;
    } else if (picBinRead(file_, lineBuffer, rawBytes, 1) != rawBytes) {
      return PIC_E_ACCESS;
    }
    unsigned char *b = lineBuffer;
    if (depth_ == 16) {
      // Two bytes grow to three in the same buffer, so the loop runs from the right. Going left to
      // right, pixel 1 would write bytes 3 to 5 over pixel 2, still unread in bytes 4 and 5.
      for (int x = width - 1; x >= 0; x--) {
        int v = b[2 * x] | b[2 * x + 1] << 8;
        rgbFrom16(v, b + 3 * x);
      }
    } else if (depth_ >= 24) {
      // The file stores blue first. Swapping the first and third byte gives RGB and leaves a
      // fourth, alpha, in place.
      for (int x = 0; x < width; x++)
        std::swap(b[x * bpp], b[x * bpp + 2]);
    }
    picFileLineToUser(this, data, i, 0);
    if (!picCounterStep(counter))
      return PIC_E_ABORTED;
  }
  return PIC_OK;
}

// Fixes the file's layout from the user's mode, then writes header, title and map in that order.
// writePixels relies on the depth_ and imageType_ set here.
int PicTgaFormat::writeInfo() {
  fileType = PIC_BYTE;
  int space = userMode & PIC_SPACE_MASK;
  bool rle = picStrEqual(compression, "RLE");
  colorMapType_ = 0;
  int entrySize = 0;
  // Starts from the colour space alone, without PIC_TOPDOWN, which agrees with the descriptor
  // written below: its bit 5 is clear, so lines are stored from the bottom up.
  fileMode = space;
  depth_ = 8;
  if (space == PIC_RGB) {
    // The format holds an alpha byte after each colour: an image with alpha keeps it.
    depth_ = (userMode & PIC_ALPHA) ? 32 : 24;
    fileMode |= PIC_PACKED | (depth_ == 32 ? PIC_ALPHA : 0);
    imageType_ = rle ? 10 : 2;
  } else if (space == PIC_MAP) {
    colorMapType_ = 1;
    entrySize = 24;
    imageType_ = rle ? 9 : 1;
  } else {
    // Binary samples 0 and 1 are written as gray levels 0 and 255.
    if (space == PIC_BINARY)
      packedBits = -1;
    imageType_ = rle ? 11 : 3;
  }
  // The header's fields hold 16 bits.
  if (width > 65535 || height > 65535)
    return PIC_E_DATA;
  // Room behind the line for its packed form, which writePixels builds there. The worst case is
  // one header byte for each pixel: a gray pixel then takes 2 bytes, exactly width * 2, and wider
  // pixels stay below twice their size.
  if (rle)
    lineExtra = width * 2 * picPlaneCount(fileMode);

  int count = 0;
  const char *title = picTextAttribute(attributes, "Title", &count);
  // The length has to fit one byte, so a longer title is cut to 255.
  idLength_ = !title ? 0 : (count < 256 ? count : 255);
  int mapLength = colorMapType_ ? paletteCount : 0;
  bool ok = picBinWriteU8(file_, idLength_) && picBinWriteU8(file_, colorMapType_) &&
            picBinWriteU8(file_, imageType_) && picBinWriteU16(file_, 0) && picBinWriteU16(file_, mapLength) &&
            picBinWriteU8(file_, entrySize);
  if (!ok)
    return PIC_E_ACCESS;
  ok = picBinWriteU16(file_, static_cast<int>(picNumberAttribute(attributes, "XScreen", 0))) &&
       picBinWriteU16(file_, static_cast<int>(picNumberAttribute(attributes, "YScreen", 0))) &&
       picBinWriteU16(file_, width) && picBinWriteU16(file_, height) && picBinWriteU8(file_, depth_) &&
       picBinWriteU8(file_, depth_ == 32 ? ALPHA_BITS : 0);
  if (title) {
    if (count < 256) {
      ok = ok && picWriteBytes(file_, title, count);
    } else {
      // 254 bytes and a zero make up the 255 announced in idLength_.
      ok = ok && picWriteBytes(file_, title, 254) && picBinWriteU8(file_, 0);
    }
  }
  if (!ok)
    return PIC_E_ACCESS;
  // Holds 256 entries of three bytes; images without a map have mapLength 0 and put nothing in it.
  unsigned char map[3 * 256];
  picPaletteToBytes(palette, map, mapLength, 3, 1);
  return picWriteBytes(file_, map, 3 * mapLength) ? PIC_OK : PIC_E_ACCESS;
}

// Packs one line of n pixels of size bytes into out and returns the bytes used. As each call
// starts afresh, packets end with the line, as decodeLine expects. For example, the one-byte
// pixels A B C C become 0x01 A B 0x81 C.
int PicTgaFormat::encodeLine(const unsigned char *pixels, int n, int size, unsigned char *out) {
  auto same = [&](int a, int b) {
    return std::memcmp(pixels + a * size, pixels + b * size, static_cast<size_t>(size)) == 0;
  };
  int length = 0;
  for (int p = 0; p < n;) {
    int k = 1;
    // Counts pixels equal to the one at p, up to the 128 a header can express.
    while (p + k < n && k < 128 && same(p + k, p))
      k++;
    if (k == 1) {
      // Extends a raw packet while the next pixel differs from the one after it, so that an equal
      // pair is left for a repeat packet. The test looks one pixel ahead, hence p + k + 1 < n; a
      // last pixel outside a run gets its own packet.
      while (p + k + 1 < n && k < 128 && !same(p + k, p + k + 1))
        k++;
      out[length++] = static_cast<unsigned char>(k - 1);
      std::memcpy(out + length, pixels + p * size, static_cast<size_t>(k) * size);
      length += k * size;
    } else {
      // One stored pixel stands for all k: 128 equal pixels give the header 0xFF.
      out[length++] = static_cast<unsigned char>(0x80 | (k - 1));
      std::memcpy(out + length, pixels + p * size, static_cast<size_t>(size));
      length += size;
    }
    p += k;
  }
  return length;
}

int PicTgaFormat::writePixels(const void *data) {
  picCounterSetTotal(counter, height, "Writing TGA...");
  int bpp = depth_ / 8;
  for (int i = 0; i < height; i++) {
    picUserLineToFile(this, data, i, 0);
    unsigned char *b = lineBuffer;
    if (depth_ == 24)
      picPixelBytesReverse(b, width, 3);
    else if (depth_ == 32)
      for (int x = 0; x < width; x++)
        std::swap(b[4 * x], b[4 * x + 2]); // RGBA to the file's BGRA
    bool ok;
    if (runLength()) {
      // The packed bytes go behind the line, in the room writeInfo asked for through lineExtra,
      // because encodeLine still reads the line while it writes.
      unsigned char *out = lineBuffer + lineSize;
      int n = encodeLine(lineBuffer, width, bpp, out);
      ok = picWriteBytes(file_, out, n);
    } else {
      ok = picWriteBytes(file_, lineBuffer, lineSize);
    }
    if (!ok)
      return PIC_E_ACCESS;
    if (!picCounterStep(counter))
      return PIC_E_ABORTED;
  }
  // Reached only after the last line, so a failed or aborted write ends without extension area and
  // footer.
  return writeExtensionArea();
}

// Finds a fraction close to gamma whose terms both fit 16 bits. For 2.5 the steps give 2/1 and
// then 5/2, where the rest is 0 and the loop ends.
void PicTgaFormat::gammaFraction(double gamma, int *numerator, int *denominator) {
  const long long most = 65535;
  *numerator = *denominator = 0;
  // Written as a negation so that NaN also ends here; 0/0 is what readExtensionArea takes as no
  // gamma.
  if (!(gamma > 0))
    return;
  if (gamma >= static_cast<double>(most)) {
    *numerator = static_cast<int>(most);
    *denominator = 1;
    return;
  }
  // The continued fraction of the value, up to the last convergent whose terms fit; then the
  // best fraction between it and the next one.
  long long p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  double x = gamma;
  for (int i = 0; i < 64; i++) {
    double a = std::floor(x);
    // The limit keeps the conversion defined and the products below within 64 bits, as p1 and q1
    // are at most 65535.
    long long ai = a > 1e12 ? static_cast<long long>(1e12) : static_cast<long long>(a);
    long long p2 = ai * p1 + p0, q2 = ai * q1 + q0;
    if (p2 > most || q2 > most) {
      // k is the largest factor that keeps both terms within the limit. For pi, 355/113 fits but
      // the next convergent does not; k is 183 and gives 65298/20785, which is nearer and replaces
      // it.
      long long k = LLONG_MAX;
      if (p1 > 0)
        k = std::min(k, (most - p0) / p1);
      if (q1 > 0)
        k = std::min(k, (most - q0) / q1);
      if (k >= 1) {
        long long ps = k * p1 + p0, qs = k * q1 + q0;
        double semi = static_cast<double>(ps) / static_cast<double>(qs);
        double last = static_cast<double>(p1) / static_cast<double>(q1);
        if (std::fabs(semi - gamma) < std::fabs(last - gamma))
          p1 = ps, q1 = qs;
      }
      break;
    }
    p0 = p1, q0 = q1, p1 = p2, q1 = q2;
    double rest = x - a;
    // A rest this small counts as rounding error; its reciprocal would add a huge, meaningless
    // term.
    if (rest < 1e-12)
      break;
    x = 1 / rest;
  }
  *numerator = static_cast<int>(p1);
  *denominator = static_cast<int>(q1);
}

// Writes the area field by field, then the footer. The write calls stand before "&& ok", so a
// later group is still attempted after a failure and the result reports any of them.
int PicTgaFormat::writeExtensionArea() {
  // The footer needs the start of the area, so it is taken before the first field is written.
  long long offset = picBinTell(file_);
  bool ok = picBinWriteU16(file_, EXTENSION_SIZE);

  // A text field: the attribute's bytes when they fit, else as many as fit and a terminator.
  auto textField = [&](const char *name) {
    unsigned char field[TEXT_FIELD] = {};
    int count = 0;
    if (const char *text = picTextAttribute(attributes, name, &count)) {
      // 41 bytes fill the field without a zero, which fieldLength accepts on reading; from 42 on,
      // 40 are kept.
      int n = count <= TEXT_FIELD ? count : TEXT_FIELD - 1;
      std::memcpy(field, text, static_cast<size_t>(n));
    }
    return picWriteBytes(file_, field, TEXT_FIELD);
  };

  ok = textField("Author") && ok;
  unsigned char comments[COMMENT_LINES * COMMENT_LINE] = {};
  int count = 0;
  if (const char *text = picTextAttribute(attributes, "Description", &count)) {
    for (int line = 0, at = 0; at < count && line < COMMENT_LINES; line++) {
      // While more than 81 bytes remain, a line takes 80 and keeps its zero; 200 bytes become 80,
      // 80 and 40. Text left after the fourth line is dropped.
      int n = count - at > COMMENT_LINE ? COMMENT_LINE - 1 : count - at;
      std::memcpy(comments + line * COMMENT_LINE, text + at, static_cast<size_t>(n));
      at += n;
    }
  }
  ok = picWriteBytes(file_, comments, sizeof comments) && ok;

  // The attribute only decides whether a date is written; the value is the current local time.
  if (attributes->get("DateTimeModified", nullptr, nullptr)) {
    time_t now = time(nullptr);
    struct tm local = {};
    localtime_r(&now, &local);
    ok = picBinWriteU16(file_, local.tm_mon + 1) && picBinWriteU16(file_, local.tm_mday) &&
         picBinWriteU16(file_, local.tm_year + 1900) && picBinWriteU16(file_, local.tm_hour) &&
         picBinWriteU16(file_, local.tm_min) && picBinWriteU16(file_, local.tm_sec) && ok;
  } else {
    // Six zero 16-bit numbers, read back as no date.
    ok = picBinWriteZeros(file_, 12) && ok;
  }
  ok = textField("JobName") && picBinWriteZeros(file_, 6) && textField("Software") && ok;
  // Software version, key colour, pixel aspect ratio.
  ok = picBinWriteZeros(file_, 11) && ok;
  int numerator = 0, denominator = 0;
  if (picHasNumberAttribute(attributes, "Gamma"))
    gammaFraction(picNumberAttribute(attributes, "Gamma", 0), &numerator, &denominator);
  ok = picBinWriteU16(file_, numerator) && picBinWriteU16(file_, denominator) && ok;
  // Colour correction, postage stamp and scan line offsets, attributes type (3: the alpha
  // bytes hold alpha).
  ok = picBinWriteZeros(file_, 12) && picBinWriteU8(file_, depth_ == 32 ? 3 : 0) && ok;
  // The footer: the area's offset, a zero second offset and the signature, which must be the last
  // bytes of the file for readInfo to find it.
  ok = picBinWriteU32(file_, static_cast<unsigned>(offset)) && picBinWriteU32(file_, 0) &&
       picWriteBytes(file_, signature, sizeof signature) && ok;
  return ok ? PIC_OK : PIC_E_ACCESS;
}

int PicTgaFormat::checkWritable(const char *compressionName, int colorMode, int dataType) {
  int space = colorMode & PIC_SPACE_MASK;
  // Binary is accepted because writeInfo stores it as 8-bit gray.
  if (space != PIC_RGB && space != PIC_MAP && space != PIC_GRAY && space != PIC_BINARY)
    return PIC_E_DATA;
  if (dataType != PIC_BYTE)
    return PIC_E_DATA;
  return picFormatListsCompression(this, compressionName) ? PIC_OK : PIC_E_COMPRESSION;
}
