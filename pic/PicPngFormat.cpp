/*
 * Reads and writes images through libpng, with PicBinaryFile as the byte source and sink and the
 * attribute table as the counterpart of the ancillary chunks. Reading goes from openFile, which
 * creates the read struct, through readInfo, which takes header, palette and attributes, to
 * readPixels, which passes rows to the line stage. Writing goes from createFile through writeInfo,
 * which emits what precedes the image data, to writePixels. A libpng error is a longjmp, so each
 * operation that can meet one sets its own jump target first, and heap blocks that must survive
 * the jump are held in members. The calls build on the libpng structs of the one before, so their
 * order matters.
 */
#include "PicPngFormat.h"

#include "PicAttributeTable.h"
#include "PicAttributeValues.h"
#include "PicCounter.h"
#include "PicDriverSupport.h"
#include "PicLineStage.h"
#include "PicSizeCheck.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

namespace {

const char *const pngCompressions[] = {"DEFLATE"};

// Deflate gives at most about 1032 bytes per byte; samples below 8 bits each become a byte.
constexpr int DEFLATE_EXPANSION = 1032;

// Allowances for a single libpng allocation: 16 MiB on top of the file's size, or 256 MiB in total
// when that size is unknown.
constexpr long long CHUNK_ROOM = 16LL << 20;
constexpr long long UNKNOWN_SIZE_CHUNK_LIMIT = 256LL << 20;

// libpng's messages never reach the user: an error jumps back to the operation that called
// libpng, a warning is dropped.
void picPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void picPngWarning(png_structp, png_const_charp) {}

// libpng has no return value for a failed read, so a short one must leave through png_error, which
// ends at the setjmp of the running operation.
void picPngReadData(png_structp png, png_bytep buffer, size_t length) {
  auto *file = static_cast<PicBinaryFile *>(png_get_io_ptr(png));
  long long got = picBinRead(file, buffer, static_cast<long long>(length), 1);
  if (got != static_cast<long long>(length) || picBinFailed(file)) png_error(png, "Read Error");
}

void picPngWriteData(png_structp png, png_bytep buffer, size_t length) {
  auto *file = static_cast<PicBinaryFile *>(png_get_io_ptr(png));
  long long put = picBinWrite(file, buffer, static_cast<long long>(length), 1);
  if (put != static_cast<long long>(length) || picBinFailed(file)) png_error(png, "Write Error");
}

// Has to exist although it does nothing: given a null flush function, libpng may install its own,
// which takes the io pointer for a stdio FILE.
void picPngFlush(png_structp) {}

// libpng's allocations while reading: a block above the file's limit is refused, which libpng
// turns into a skipped chunk or an error.
png_voidp picPngMalloc(png_structp png, png_alloc_size_t size) {
  // The memory pointer is the format object that createReader passed in, which gives the callback
  // access to the limit of the current file.
  auto *format = static_cast<const PicPngFormat *>(png_get_mem_ptr(png));
  if (format && static_cast<long long>(size) > format->allocationLimit()) return nullptr;
  return std::malloc(size);
}

void picPngFree(png_structp, png_voidp block) { std::free(block); }

void setFloat(PicAttributeTable *t, const char *name, double v) {
  float f = static_cast<float>(v);
  t->set(name, PIC_FLOAT, 1, &f);
}

// A sample at the image's bit depth as the byte the line stage delivers for it.
unsigned char sampleByte(int value, int bitDepth) {
  switch (bitDepth) {
  case 1: return static_cast<unsigned char>(value & 1);
  // The factors spread the range evenly up to 255: 3 x 85 and 15 x 17 are both 255, so a 2-bit 2
  // becomes 170 and a 4-bit 9 becomes 153. A 1-bit sample stays 0 or 1, and a 16-bit one keeps its
  // high byte.
  case 2: return static_cast<unsigned char>((value & 3) * 85);
  case 4: return static_cast<unsigned char>((value & 15) * 17);
  case 16: return static_cast<unsigned char>(value >> 8);
  default: return static_cast<unsigned char>(value);
  }
}

// Stores transparency in the form writeTransparency reads back: a list of alphas for palette
// images, one gray level or one RGB triple for the others. Images with an alpha channel match none
// of the branches.
void readTransparency(png_structp png, png_infop info, PicAttributeTable *t, int colorType,
                      int bitDepth) {
  png_bytep alphas = nullptr;
  int count = 0;
  png_color_16p color = nullptr;
  if (!png_get_tRNS(png, info, &alphas, &count, &color)) return;
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    if (!alphas || count <= 0) return;
    // One value would read as a palette index: a single alpha keeps a second, opaque entry.
    unsigned char pair[2] = {alphas[0], 255};
    // writeTransparency takes a lone value for the index of a transparent entry. A file with the
    // one alpha 128 is therefore stored as 128, 255, which says the same about the colours.
    if (count == 1)
      t->set("TransparencyIndex", PIC_BYTE, 2, pair);
    else
      t->set("TransparencyIndex", PIC_BYTE, count, alphas);
  } else if (colorType == PNG_COLOR_TYPE_GRAY && color) {
    unsigned char v = sampleByte(color->gray, bitDepth);
    t->set("TransparencyIndex", PIC_BYTE, 1, &v);
  } else if (colorType == PNG_COLOR_TYPE_RGB && color) {
    unsigned char rgb[3] = {sampleByte(color->red, bitDepth), sampleByte(color->green, bitDepth),
                            sampleByte(color->blue, bitDepth)};
    t->set("TransparentColor", PIC_BYTE, 3, rgb);
  }
}

void readCalibration(png_structp png, png_infop info, PicAttributeTable *t) {
  png_charp purpose = nullptr, units = nullptr;
  png_charpp params = nullptr;
  png_int_32 x0 = 0, x1 = 0;
  int type = 0, count = 0;
  if (!png_get_pCAL(png, info, &purpose, &x0, &x1, &type, &count, &units, &params)) return;
  picAttributeSetText(t, "CalibrationName", purpose ? purpose : "");
  int32_t limits[2] = {x0, x1};
  t->set("CalibrationLimits", PIC_INT, 2, limits);
  picAttributeSetText(t, "CalibrationUnits", units ? units : "");
  unsigned char equation = static_cast<unsigned char>(type);
  t->set("CalibrationEquation", PIC_BYTE, 1, &equation);
  // The parameters joined, each followed by a line feed, in a text as large as they are.
  size_t size = 1;
  // One byte per parameter for its line feed, on top of the initial one for the terminator: "1.5"
  // and "2" need 4 + 2 + 1 = 7 bytes.
  for (int i = 0; i < count; i++) size += std::strlen(params[i] ? params[i] : "") + 1;
  char *joined = static_cast<char *>(std::malloc(size));
  if (!joined) return;
  size_t at = 0;
  for (int i = 0; i < count; i++) {
    size_t n = std::strlen(params[i] ? params[i] : "");
    if (n) std::memcpy(joined + at, params[i], n);
    at += n;
    joined[at++] = '\n';
  }
  joined[at] = '\0';
  // The stored count includes the terminator. writeCalibration splits the text at the line feeds
  // again.
  t->set("CalibrationParam", PIC_BYTE, static_cast<int>(at + 1), joined);
  std::free(joined);
}

void picPngReadAttributes(png_structp png, png_infop info, PicAttributeTable *t, int colorType,
                          int bitDepth) {
  double gamma;
  if (png_get_gAMA(png, info, &gamma)) setFloat(t, "Gamma", gamma);

  png_uint_32 ppmX = 0, ppmY = 0;
  int unit = 0;
  // Only a density in metres is a resolution; with an unknown unit the two numbers give no more
  // than an aspect ratio, and no attribute is set.
  bool metres = png_get_pHYs(png, info, &ppmX, &ppmY, &unit) && unit == PNG_RESOLUTION_METER;
  if (metres) {
    // Per metre to per centimetre: 2835 becomes 28.35 with the unit DPC.
    setFloat(t, "XResolution", ppmX / 100.0);
    setFloat(t, "YResolution", ppmY / 100.0);
    picAttributeSetText(t, "ResolutionUnit", "DPC");
  }

  png_int_32 offX = 0, offY = 0;
  int offUnit = 0;
  if (png_get_oFFs(png, info, &offX, &offY, &offUnit)) {
    double x = 0, y = 0;
    bool known = true;
    // With a resolution the position is in centimetres, to match DPC: 15000 micrometres are 1.5,
    // and 567 pixels at 2835 per metre are 20. Without one, a pixel offset is kept as it is, and
    // micrometres are dropped because nothing relates them to pixels.
    if (metres && offUnit == PNG_OFFSET_MICROMETER) {
      x = offX / 10000.0;
      y = offY / 10000.0;
    } else if (metres && offUnit == PNG_OFFSET_PIXEL) {
      x = ppmX ? offX / static_cast<double>(ppmX) * 100.0 : 0;
      y = ppmY ? offY / static_cast<double>(ppmY) * 100.0 : 0;
    } else if (offUnit == PNG_OFFSET_PIXEL) {
      x = offX;
      y = offY;
    } else {
      known = false;
    }
    if (known && x != 0 && y != 0) {
      setFloat(t, "XPosition", x);
      setFloat(t, "YPosition", y);
    }
  }

  int intent = 0;
  if (png_get_sRGB(png, info, &intent) && intent != 0) {
    int32_t v = intent;
    t->set("sRGBIntent", PIC_INT, 1, &v);
  }

  double c[8];
  // libpng delivers white x and y first, then the x and y of red, green and blue. The split into 2
  // and 6 values follows that order.
  if (png_get_cHRM(png, info, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7])) {
    float white[2] = {static_cast<float>(c[0]), static_cast<float>(c[1])};
    float primaries[6];
    for (int i = 0; i < 6; i++) primaries[i] = static_cast<float>(c[2 + i]);
    t->set("WhitePoint", PIC_FLOAT, 2, white);
    t->set("PrimaryChromaticities", PIC_FLOAT, 6, primaries);
  }

  readCalibration(png, info, t);
  readTransparency(png, info, t, colorType, bitDepth);

  png_textp texts = nullptr;
  int textCount = 0;
  png_get_text(png, info, &texts, &textCount);
  for (int i = 0; i < textCount; i++) {
    // The strings belong to the info struct, so they are usable only until dropStructs. Entries
    // without a key or with an empty text are passed over.
    const char *text = texts[i].text;
    if (!text || !text[0] || !texts[i].key) continue;
    const char *name = std::strcmp(texts[i].key, "Creation Time") == 0 ? "DateTime" : texts[i].key;
    picAttributeSetText(t, name, text);
  }

  png_timep time = nullptr;
  char rfc1123[29];
  // The conversion fails on a date out of range, and then no attribute is set. The buffer has the
  // 29 bytes the function demands.
  if (png_get_tIME(png, info, &time) && time && png_convert_to_rfc1123_buffer(rfc1123, time))
    picAttributeSetText(t, "DateTimeModified", rfc1123);

  png_charp profileName = nullptr;
  int compressionType = 0;
  png_bytep profile = nullptr;
  png_uint_32 profileLength = 0;
  if (png_get_iCCP(png, info, &profileName, &compressionType, &profile, &profileLength) && profile)
    t->set("ICCProfile", PIC_BYTE, static_cast<int>(profileLength), profile);

  int scaleUnit = 0;
  double scaleX = 0, scaleY = 0;
  if (png_get_sCAL(png, info, &scaleUnit, &scaleX, &scaleY) &&
      (scaleUnit == PNG_SCALE_METER || scaleUnit == PNG_SCALE_RADIAN)) {
    setFloat(t, "XScale", scaleX);
    setFloat(t, "YScale", scaleY);
    picAttributeSetText(t, "ScaleUnit", scaleUnit == PNG_SCALE_METER ? "meters" : "radians");
  }
}

// ---- writing the chunks -------------------------------------------------------------------

struct TextCollection {
  // The entries point at names and texts owned by the attribute table; they are not copies. They
  // need to stay valid until png_set_text has taken its own.
  png_text texts[PicPngFormat::MAX_TEXTS];
  int count;
};

// Attributes that are texts of other chunks, or codes, rather than free texts.
bool isReservedText(const char *name) {
  static const char *const reserved[] = {"ResolutionUnit", "InkNames", "CalibrationUnits",
                                         "CalibrationName", "CalibrationParam", "ICCProfile",
                                         "ScaleUnit"};
  for (const char *r : reserved)
    if (std::strcmp(name, r) == 0) return true;
  return false;
}

// A keyword libpng accepts as it is: 1 to 79 printable Latin-1 characters, no space at
// either end and no two spaces in a row.
bool isKeyword(const char *name) {
  size_t n = std::strlen(name);
  if (n < 1 || n > 79 || name[0] == ' ' || name[n - 1] == ' ') return false;
  for (size_t i = 0; i < n; i++) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 32 || (c > 126 && c < 161)) return false;
    // Reading one past i is within bounds: at the last character it finds the terminator.
    if (c == ' ' && name[i + 1] == ' ') return false;
  }
  return true;
}

// Collects the attributes that can become text chunks. Returns 0 once the collection is full and 1
// otherwise, also for an attribute it passes over.
int picPngTextVisitor(void *user, int, const char *name, int dataType, int count,
                      const void *data) {
  auto *collection = static_cast<TextCollection *>(user);
  if (collection->count >= PicPngFormat::MAX_TEXTS) return 0;
  const char *text = static_cast<const char *>(data);
  // The table has no type for text, so a text is recognised by its shape: bytes with a terminator
  // at the end and at least three before it. Short byte values, such as a 3-byte colour, are left
  // out that way.
  if (dataType != PIC_BYTE || count < 4 || text[count - 1] != '\0') return 1;
  if (isReservedText(name) || !isKeyword(name)) return 1;
  png_text &entry = collection->texts[collection->count++];
  // Zeroing also clears fields that are not set below, such as the language pointers in builds of
  // libpng that have them.
  std::memset(&entry, 0, sizeof entry);
  // Below 1000 bytes the text is stored plain; from 1000 on it is compressed.
  entry.compression = count < 1000 ? PNG_TEXT_COMPRESSION_NONE : PNG_TEXT_COMPRESSION_zTXt;
  entry.key = const_cast<char *>(name);
  entry.text = const_cast<char *>(text);
  entry.text_length = static_cast<size_t>(count - 1);
  return 1;
}

// Truncated toward zero into a range.
long long clampTruncPng(double v, double low, double high) {
  // The negated test sends NaN to the low bound as well, so the final cast meets only values in
  // range: -1.7 becomes -1.
  if (!(v > low)) return static_cast<long long>(low);
  if (v > high) return static_cast<long long>(high);
  return static_cast<long long>(v);
}

// The fallback covers a missing attribute as well as an index it has no value for.
double numberOrPng(const PicAttributeTable *t, const char *name, int index, double fallback) {
  double v;
  return picAttributeNumber(t, name, index, &v) ? v : fallback;
}

// A copy of a text attribute that ends in a terminator, cut to size - 1 bytes.
void textCopy(const PicAttributeTable *t, const char *name, char *to, int size) {
  int count = 0;
  const char *text = picAttributeBytes(t, name, &count);
  // The text may lack a terminator, so its length is bounded by the attribute's count. A missing
  // attribute leaves an empty string.
  int n = text ? picStrLengthMax(text, count) : 0;
  if (n > size - 1) n = size - 1;
  if (n) std::memcpy(to, text, n);
  to[n] = '\0';
}

// What the chunk writers need to know, gathered by prepareWriter. The pointers are borrowed and
// valid for that call. binary tells a 1-bit image from gray, which share one PNG colour type.
struct WriteTarget {
  png_structp png;
  png_infop info;
  const PicAttributeTable *t;
  int colorType;
  int bitDepth;
  int binary;
  int paletteCount;
};

// Undoes readCalibration: all five attributes are required, or no chunk is set. The parameter
// strings go into the caller's params array, and pointers refers to them until png_set_pCAL has
// copied them.
void writeCalibration(const WriteTarget &w, char (*params)[PicPngFormat::PARAM_SIZE]) {
  const PicAttributeTable *t = w.t;
  if (!picAttributeCount(t, "CalibrationName") || picAttributeCount(t, "CalibrationLimits") < 2 ||
      !picAttributeCount(t, "CalibrationUnits") || !picAttributeCount(t, "CalibrationEquation") ||
      !picAttributeCount(t, "CalibrationParam"))
    return;
  // 80 bytes hold the longest name the chunk allows, 79 characters, and a terminator.
  char purpose[80], units[256];
  textCopy(t, "CalibrationName", purpose, sizeof purpose);
  textCopy(t, "CalibrationUnits", units, sizeof units);
  // Each piece that ends in a line feed is one parameter; what follows the last one is not.
  int count = 0, size = 0;
  const char *joined = picAttributeBytes(t, "CalibrationParam", &size);
  int n = joined ? picStrLengthMax(joined, size) : 0;
  png_charp pointers[PicPngFormat::MAX_PARAMS];
  // start is the first byte of the current parameter. "1.5\n2\n" gives "1.5" and "2"; a piece
  // longer than its slot is cut, and parameters beyond MAX_PARAMS are ignored.
  for (int start = 0, i = 0; i < n && count < PicPngFormat::MAX_PARAMS; i++) {
    if (joined[i] != '\n') continue;
    int len = i - start;
    if (len > PicPngFormat::PARAM_SIZE - 1) len = PicPngFormat::PARAM_SIZE - 1;
    std::memcpy(params[count], joined + start, len);
    params[count][len] = '\0';
    pointers[count] = params[count];
    count++;
    start = i + 1;
  }
  png_int_32 x0 = static_cast<png_int_32>(clampTruncPng(numberOrPng(t, "CalibrationLimits", 0, 0), INT32_MIN, INT32_MAX));
  png_int_32 x1 = static_cast<png_int_32>(clampTruncPng(numberOrPng(t, "CalibrationLimits", 1, 0), INT32_MIN, INT32_MAX));
  int type = static_cast<int>(numberOrPng(t, "CalibrationEquation", 0, 0));
  png_set_pCAL(w.png, w.info, purpose, x0, x1, type, count, units, pointers);
}

void writeTransparency(const WriteTarget &w) {
  const PicAttributeTable *t = w.t;
  if (w.colorType == PNG_COLOR_TYPE_PALETTE) {
    int count = picAttributeCount(t, "TransparencyIndex");
    if (count == 0) return;
    png_byte alphas[256];
    int n = 0;
    if (count == 1) {
      // One value is a palette index: that entry becomes fully transparent.
      int index = static_cast<int>(numberOrPng(t, "TransparencyIndex", 0, -1));
      // An index outside the palette, or a value that can't be read as a number (-1), leaves the
      // image opaque. Otherwise the list ends at the index, since PNG treats entries without an
      // alpha as opaque: index 3 writes 255, 255, 255, 0.
      if (index < 0 || index >= w.paletteCount) return;
      for (int i = 0; i < index; i++) alphas[i] = 255;
      alphas[index] = 0;
      n = index + 1;
    } else {
      n = count < w.paletteCount ? count : w.paletteCount;
      for (int i = 0; i < n; i++)
        alphas[i] = static_cast<png_byte>(numberOrPng(t, "TransparencyIndex", i, 255));
    }
    if (n > 0) png_set_tRNS(w.png, w.info, alphas, n, nullptr);
    return;
  }
  // The attributes hold 8-bit values while the chunk wants samples at the image's depth. At 16
  // bits the value moves to the high byte, 7F becoming 7F00, and sampleByte takes that byte back
  // on reading.
  int shift = w.bitDepth == 16 ? 8 : 0;
  png_color_16 color;
  std::memset(&color, 0, sizeof color);
  if (w.colorType == PNG_COLOR_TYPE_GRAY && !w.binary &&
      picAttributeCount(t, "TransparencyIndex")) {
    color.gray = static_cast<png_uint_16>(static_cast<int>(numberOrPng(t, "TransparencyIndex", 0, 0)) << shift);
    png_set_tRNS(w.png, w.info, nullptr, 0, &color);
  } else if (w.colorType == PNG_COLOR_TYPE_RGB && picAttributeCount(t, "TransparentColor") >= 3) {
    color.red = static_cast<png_uint_16>(static_cast<int>(numberOrPng(t, "TransparentColor", 0, 0)) << shift);
    color.green = static_cast<png_uint_16>(static_cast<int>(numberOrPng(t, "TransparentColor", 1, 0)) << shift);
    color.blue = static_cast<png_uint_16>(static_cast<int>(numberOrPng(t, "TransparentColor", 2, 0)) << shift);
    png_set_tRNS(w.png, w.info, nullptr, 0, &color);
  }
}

// Translates attributes into chunks. The png_set calls only record data in the info struct; the
// bytes go out when prepareWriter calls png_write_info, so everything has to be set before that.
void picPngWriteAttributes(const WriteTarget &w, char (*params)[PicPngFormat::PARAM_SIZE],
                           TextCollection *texts) {
  const PicAttributeTable *t = w.t;
  double v;
  if (picAttributeNumber(t, "Gamma", 0, &v)) png_set_gAMA(w.png, w.info, v);

  bool dpi = false, resolution = false;
  double resX, resY;
  if (picAttributeCount(t, "ResolutionUnit") && picAttributeNumber(t, "XResolution", 0, &resX) &&
      picAttributeNumber(t, "YResolution", 0, &resY)) {
    // Any unit other than DPI counts as per centimetre. 72 DPI are 72 x 100 / 2.54 = 2834.6 per
    // metre, cut to 2834. The flags dpi and resolution also decide the unit of the position below.
    dpi = picAttributeTextIs(t, "ResolutionUnit", "DPI") != 0;
    double factor = dpi ? 100.0 / 2.54 : 100.0;
    png_set_pHYs(w.png, w.info, static_cast<png_uint_32>(clampTruncPng(resX * factor, 0, INT32_MAX)),
                 static_cast<png_uint_32>(clampTruncPng(resY * factor, 0, INT32_MAX)),
                 PNG_RESOLUTION_METER);
    resolution = true;
  }

  double posX, posY;
  if (picAttributeNumber(t, "XPosition", 0, &posX) && picAttributeNumber(t, "YPosition", 0, &posY)) {
    // Inches or centimetres go into micrometres; without a resolution they are pixels.
    double factor = resolution ? (dpi ? 25400.0 : 10000.0) : 1.0;
    // 2 inches become 50800 micrometres and 1.5 centimetres 15000. The clamp keeps the cast to 32
    // bits defined for extreme values.
    png_set_oFFs(w.png, w.info, static_cast<png_int_32>(clampTruncPng(posX * factor, INT32_MIN, INT32_MAX)),
                 static_cast<png_int_32>(clampTruncPng(posY * factor, INT32_MIN, INT32_MAX)),
                 resolution ? PNG_OFFSET_MICROMETER : PNG_OFFSET_PIXEL);
  }

  if (picAttributeNumber(t, "sRGBIntent", 0, &v)) png_set_sRGB(w.png, w.info, static_cast<int>(v));

  if (picAttributeCount(t, "PrimaryChromaticities") >= 6 && picAttributeCount(t, "WhitePoint") >= 2) {
    // Rebuilds the order libpng expects, white point first and then the three primaries, as
    // picPngReadAttributes took it apart.
    double c[8];
    for (int i = 0; i < 2; i++) c[i] = numberOrPng(t, "WhitePoint", i, 0);
    for (int i = 0; i < 6; i++) c[2 + i] = numberOrPng(t, "PrimaryChromaticities", i, 0);
    png_set_cHRM(w.png, w.info, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
  }

  writeCalibration(w, params);
  writeTransparency(w);

  texts->count = 0;
  t->forEach(texts, picPngTextVisitor);
  if (texts->count > 0) png_set_text(w.png, w.info, texts->texts, texts->count);

  if (picAttributeCount(t, "DateTimeModified")) {
    // The attribute's presence asks for the chunk; its text is not parsed. The chunk gets the time
    // of the save.
    png_time now;
    png_convert_from_time_t(&now, std::time(nullptr));
    png_set_tIME(w.png, w.info, &now);
  }

  int profileSize = 0;
  const char *profile = picAttributeBytes(t, "ICCProfile", &profileSize);
  if (profile && profileSize > 0)
    png_set_iCCP(w.png, w.info, "ICC Profile", 0, reinterpret_cast<png_const_bytep>(profile),
                 static_cast<png_uint_32>(profileSize));

  double scaleX, scaleY;
  if (picAttributeCount(t, "ScaleUnit") && picAttributeNumber(t, "XScale", 0, &scaleX) &&
      picAttributeNumber(t, "YScale", 0, &scaleY)) {
    int unit = picAttributeTextIs(t, "ScaleUnit", "meters")    ? PNG_SCALE_METER
               : picAttributeTextIs(t, "ScaleUnit", "radians") ? PNG_SCALE_RADIAN
                                                               : 0;
    // With a unit that is neither metres nor radians, unit is 0 and the scale is left out.
    if (unit) png_set_sCAL(w.png, w.info, unit, scaleX, scaleY);
  }
}

} // namespace

// Whether an Adam7 pass, counted from 1, brings new pixels to a row, given the row number modulo
// 8. Row 4 gets pixels in passes 3, 4 and 6, and odd rows only in pass 7. readRows uses it to skip
// deliveries that would change nothing.
int picPngRowInPass(int rowMod8, int pass) {
  switch (rowMod8) {
  case 0: return pass == 1 || pass == 2 || pass == 4 || pass == 6;
  case 4: return pass == 3 || pass == 4 || pass == 6;
  case 2:
  case 6: return pass == 5 || pass == 6;
  default: return pass == 7;
  }
}

PicFormat *picPngCreate() { return new (std::nothrow) PicPngFormat; }

int picPngRegister() { return picFormatRegister(picPngCreate); }

PicPngFormat::PicPngFormat()
    : PicFormat("PNG", "Portable Network Graphic Format", "*.png;", pngCompressions, 1, 0) {}

PicPngFormat::~PicPngFormat() { closeFile(); }

// Releases the libpng structs and the row store but leaves the file open, which lets readInfo
// start over on the same file. The pointers are cleared afterwards, so a second call does nothing.
void PicPngFormat::dropStructs() {
  if (png_) {
    // The destroy functions clear the pointers they are given, hence the copies. info may still be
    // null, since it is created later than png, in readInfo or writeInfo.
    png_structp png = png_;
    png_infop info = info_;
    if (forWriting_)
      png_destroy_write_struct(&png, info ? &info : nullptr);
    else
      png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
  png_ = nullptr;
  info_ = nullptr;
  std::free(rows_);
  rows_ = nullptr;
}

// May be called repeatedly and in any state: failed opens and the destructor both use it.
void PicPngFormat::closeFile() {
  dropStructs();
  if (file_) picBinClose(file_);
  file_ = nullptr;
}

int PicPngFormat::createReader() {
  // libpng sets aside a chunk's claimed length before it reads the chunk: no chunk of a valid
  // file, nor what its text or profile inflates to, goes far beyond the file's own size.
  allocationLimit_ = sourceSize >= 0 ? sourceSize + CHUNK_ROOM : UNKNOWN_SIZE_CHUNK_LIMIT;
  // The limit has to be set by now, because libpng allocates through picPngMalloc while it creates
  // the struct.
  png_ = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, picPngError, picPngWarning, this,
                                  picPngMalloc, picPngFree);
  forWriting_ = 0;
  headerRead_ = 0;
  return png_ ? PIC_OK : PIC_E_FORMAT;
}

int PicPngFormat::openFile(const char *fileName) {
  file_ = picBinOpen(fileName);
  if (!file_) return PIC_E_OPEN;
  unsigned char signature[8];
  long long got = picBinRead(file_, signature, 8, 1);
  // An empty or unreadable file is an access error, whereas one that is too short or has another
  // signature is a format error.
  int status = got == 0 ? PIC_E_ACCESS
               : (got < 8 || png_sig_cmp(signature, 0, 8) != 0) ? PIC_E_FORMAT
                                                                : PIC_OK;
  if (status == PIC_OK) {
    picBinSeekTo(file_, 0); // libpng reads the signature again
    std::strcpy(compression, "DEFLATE");
    imageCount = 1;
    sourceExpansion = DEFLATE_EXPANSION;
    status = createReader();
  }
  if (status != PIC_OK) closeFile();
  return status;
}

int PicPngFormat::createFile(const char *fileName) {
  file_ = picBinCreate(fileName);
  if (!file_) return PIC_E_OPEN;
  png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, picPngError, picPngWarning);
  // Set before the check, so that closeFile and dropStructs pick the destroy function for a write
  // struct.
  forWriting_ = 1;
  if (!png_) {
    closeFile();
    return PIC_E_ACCESS;
  }
  // Chunk values libpng finds invalid are left out of the file instead of failing the save.
  png_set_benign_errors(png_, 1);
  std::strcpy(compression, "DEFLATE");
  imageCount = 1;
  return PIC_OK;
}

// Everything of readInfo that may end in a libpng error. No object with a destructor lives
// here: a libpng error jumps straight back to readInfo.
int PicPngFormat::readHeader() {
  png_set_read_fn(png_, file_, picPngReadData);
  png_read_info(png_, info_);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colorType = 0, interlace = 0;
  png_get_IHDR(png_, info_, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
  // Width and height are ints, so larger values would turn negative in the casts below.
  if (w > 0x7FFFFFFF || h > 0x7FFFFFFF) return PIC_E_DATA;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  bitDepth_ = depth;
  fileType = depth == 16 ? PIC_USHORT : PIC_BYTE;
  switch (colorType) {
  // Gray of 1 bit is a binary image; 2, 4, 8 and 16 bits are gray levels.
  case PNG_COLOR_TYPE_GRAY: fileMode = depth == 1 ? PIC_BINARY : PIC_GRAY; break;
  case PNG_COLOR_TYPE_RGB: fileMode = PIC_RGB; break;
  case PNG_COLOR_TYPE_PALETTE: fileMode = PIC_MAP; break;
  case PNG_COLOR_TYPE_GRAY_ALPHA: fileMode = PIC_GRAY | PIC_ALPHA; break;
  case PNG_COLOR_TYPE_RGB_ALPHA: fileMode = PIC_RGB | PIC_ALPHA; break;
  default: return PIC_E_DATA;
  }
  fileMode |= PIC_TOPDOWN;
  // libpng delivers the samples of a pixel side by side, so images of several components count as
  // packed and are read with one row per line.
  if (picPlaneCount(fileMode) > 1) fileMode |= PIC_PACKED;

  if (depth < 8) {
    // Makes libpng unpack small samples into one byte each. A 1-bit sample grows eightfold, which
    // is why the expansion bound is raised by 8.
    png_set_packing(png_);
    sourceExpansion = DEFLATE_EXPANSION * 8;
    // Gray levels of 2 and 4 bits, one per byte, are spread over 0..255 by the line stage.
    if (colorType == PNG_COLOR_TYPE_GRAY && (depth == 2 || depth == 4)) packedBits = -depth;
  }
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp entries = nullptr;
    int count = 0;
    if (!png_get_PLTE(png_, info_, &entries, &count) || count <= 0) return PIC_E_FORMAT;
    if (picFileCheckCount(this, count, 3, 256) != PIC_OK) return PIC_E_DATA;
    for (int i = 0; i < count; i++)
      palette[i] = picColorEncode(entries[i].red, entries[i].green, entries[i].blue);
    paletteCount = count;
  }
  passes_ = 1;
  if (interlace != PNG_INTERLACE_NONE) {
    int32_t method = interlace;
    attributes->set("Interlaced", PIC_INT, 1, &method);
    // libpng returns the number of passes, 7 for Adam7, and from then on places the pixels of a
    // pass into full-width rows.
    passes_ = png_set_interlace_handling(png_);
  }
  // PNG stores 16-bit samples high byte first, so a little-endian machine needs them swapped.
  if (depth == 16 && picMachineByteOrder() == PIC_LITTLE_ENDIAN) png_set_swap(png_);
  // Applies the transformations requested above, so they must precede it. Only after it does the
  // row size account for unpacked samples.
  png_read_update_info(png_, info_);
  rowBytes_ = static_cast<long long>(png_get_rowbytes(png_, info_));
  picPngReadAttributes(png_, info_, attributes, colorType, depth);
  return PIC_OK;
}

int PicPngFormat::readInfo(int) {
  if (headerRead_) {
    // libpng reads a file once: describing the image again starts over from its first byte.
    dropStructs();
    picBinSeekTo(file_, 0);
    if (createReader() != PIC_OK) return PIC_E_ACCESS;
  }
  headerRead_ = 1;
  // The info struct is made here rather than in createReader, so each fresh reader gets its own.
  info_ = png_create_info_struct(png_);
  if (!info_) return PIC_E_ACCESS;
  // An error inside readHeader returns here a second time with a nonzero value. The target holds
  // only while this function runs, so readPixels has to set another.
  if (setjmp(png_jmpbuf(png_))) return PIC_E_ACCESS;
  return readHeader();
}

int PicPngFormat::readRows(void *data) {
  int total = height * passes_;
  picCounterSetTotal(counter, total, "Reading PNG...");
  for (int k = 0; k < total; k++) {
    // The counter runs over all passes. With a height of 10, step 23 is row 3 of pass 3.
    int row = k % height, pass = k / height + 1;
    if (passes_ == 1) {
      png_read_row(png_, lineBuffer, nullptr);
      picFileLineToUser(this, data, row, 0);
    } else {
      // In an interlaced image each pass adds pixels to what earlier ones left in the row, so rows
      // must be kept between passes.
      unsigned char *kept = rows_ + static_cast<size_t>(row) * static_cast<size_t>(rowBytes_);
      // libpng counts rows itself and must be asked for each one in each pass, even for those the
      // pass leaves unchanged.
      png_read_row(png_, kept, nullptr);
      if (picPngRowInPass(row % 8, pass)) {
        // Working on a copy keeps the stored row intact for the next pass, whatever the line stage
        // does to its buffer.
        std::memcpy(lineBuffer, kept, static_cast<size_t>(lineSize));
        picFileLineToUser(this, data, row, 0);
      }
    }
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
  }
  // Reads on to the end of the file, so damage after the image data still fails the read. With a
  // null info struct, chunks found there don't reach the attributes.
  png_read_end(png_, nullptr);
  return PIC_OK;
}

int PicPngFormat::readPixels(void *data) {
  // A row smaller than the line would make the copy in readRows run past its end.
  if (!png_ || !info_ || rowBytes_ < lineSize) return PIC_E_ACCESS;
  if (passes_ > 1) {
    std::free(rows_);
    // The rows start as zeros, so pixels whose pass is still to come are delivered as 0 and not as
    // random memory.
    rows_ = static_cast<unsigned char *>(
        std::calloc(static_cast<size_t>(height), static_cast<size_t>(rowBytes_)));
    if (!rows_) return PIC_E_MEMORY;
  }
  int status;
  if (setjmp(png_jmpbuf(png_)))
    status = PIC_E_ACCESS;
  else
    status = readRows(data);
  // Success, abort and libpng error all come through here. rows_ is a member and not a local
  // variable, so its value is reliable after the jump.
  std::free(rows_);
  rows_ = nullptr;
  return status;
}

// The part of writeInfo that may end in a libpng error; the jump lands in writeInfo. It fills the
// info struct and then writes the signature and the chunks that precede the image data.
int PicPngFormat::prepareWriter() {
  png_set_write_fn(png_, file_, picPngWriteData, picPngFlush);
  int interlace = numberOrPng(attributes, "Interlaced", 0, 0) != 0 ? PNG_INTERLACE_ADAM7
                                                                 : PNG_INTERLACE_NONE;
  int space = fileMode & PIC_SPACE_MASK;
  int colorType = space == PIC_RGB ? PNG_COLOR_TYPE_RGB
                  : space == PIC_MAP ? PNG_COLOR_TYPE_PALETTE
                                     : PNG_COLOR_TYPE_GRAY;
  // The alpha bit turns gray into gray with alpha and RGB into RGB with alpha.
  if (fileMode & PIC_ALPHA) colorType |= PNG_COLOR_MASK_ALPHA;
  png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               bitDepth_, colorType, interlace, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    png_color entries[256];
    int count = paletteCount < 256 ? paletteCount : 256;
    for (int i = 0; i < count; i++)
      picColorDecode(palette[i], &entries[i].red, &entries[i].green, &entries[i].blue);
    png_set_PLTE(png_, info_, entries, count);
  }
  double level;
  if (picAttributeNumber(attributes, "ZIPQuality", 0, &level))
    png_set_compression_level(png_, static_cast<int>(clampTruncPng(level, -1, 9)));
  WriteTarget target{png_, info_, attributes, colorType, bitDepth_, space == PIC_BINARY,
                     paletteCount};
  TextCollection *texts = static_cast<TextCollection *>(std::malloc(sizeof(TextCollection)));
  if (!texts) return PIC_E_MEMORY;
  // Kept in a member so that writeInfo can free the block if a libpng call below jumps out before
  // the free here.
  texts_ = texts;
  picPngWriteAttributes(target, params_, texts);
  png_write_info(png_, info_);
  std::free(texts_);
  texts_ = nullptr;
  passes_ = interlace == PNG_INTERLACE_ADAM7 ? png_set_interlace_handling(png_) : 1;
  if (bitDepth_ == 16 && picMachineByteOrder() == PIC_LITTLE_ENDIAN) png_set_swap(png_);
  return PIC_OK;
}

int PicPngFormat::writeInfo() {
  int space = userMode & PIC_SPACE_MASK;
  fileMode = space | PIC_TOPDOWN;
  fileType = userType;
  // 16-bit user data keeps its depth, other data is written with 8 bits; a binary image changes
  // this to 1 below.
  bitDepth_ = userType == PIC_USHORT ? 16 : 8;
  packedBits = 0;
  if (space != PIC_RGB && space != PIC_MAP && space != PIC_GRAY && space != PIC_BINARY)
    return PIC_E_DATA;
  if (space == PIC_BINARY) {
    bitDepth_ = 1;
    packedBits = 1; // the line stage packs eight pixels per byte
  }
  if (userMode & PIC_ALPHA) {
    // Palette and 1-bit images have no alpha channel in PNG.
    if (space == PIC_MAP || space == PIC_BINARY) return PIC_E_DATA;
    fileMode |= PIC_ALPHA;
  }
  if ((space == PIC_MAP || space == PIC_BINARY) && userType != PIC_BYTE) return PIC_E_DATA;
  if (picPlaneCount(fileMode) > 1) fileMode |= PIC_PACKED;
  // A repeated call reuses the existing info struct instead of leaking it.
  if (!info_) info_ = png_create_info_struct(png_);
  if (!info_) return PIC_E_ACCESS;
  if (setjmp(png_jmpbuf(png_))) {
    // Frees the text collection if the error struck while prepareWriter was using it. Before that
    // the pointer is null, which free accepts.
    std::free(texts_);
    texts_ = nullptr;
    return PIC_E_ACCESS;
  }
  return prepareWriter();
}

int PicPngFormat::writeRows(const void *data) {
  int total = height * passes_;
  picCounterSetTotal(counter, total, "Writing PNG...");
  for (int k = 0; k < total; k++) {
    // An interlaced image is fed in full once per pass, and libpng picks the pixels that belong to
    // the pass. The line is rebuilt each time because the buffer holds just one.
    picUserLineToFile(this, data, k % height, 0);
    png_write_row(png_, lineBuffer);
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
  }
  // Writes the end of the file. Without it, as after an abort, the file stays incomplete.
  png_write_end(png_, info_);
  return PIC_OK;
}

int PicPngFormat::writePixels(const void *data) {
  if (!png_ || !info_) return PIC_E_ACCESS;
  if (setjmp(png_jmpbuf(png_))) return PIC_E_ACCESS;
  return writeRows(data);
}

int PicPngFormat::checkWritable(const char *compressionName, int colorMode, int dataType) {
  if (picSpaceIsBeyondScreen(colorMode)) return PIC_E_DATA;
  if (dataType != PIC_BYTE && dataType != PIC_USHORT) return PIC_E_DATA;
  // A null or empty name passes as the default, as DEFLATE is the one compression there is.
  // writeInfo refuses further combinations, such as a palette with 16-bit data.
  if (compressionName && compressionName[0] && !picStrEqual(compressionName, "DEFLATE"))
    return PIC_E_COMPRESSION;
  return PIC_OK;
}
