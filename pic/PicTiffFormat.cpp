/*
 * Reads and writes TIFF images through libtiff, one line at a time. readInfo selects a directory,
 * checks it and turns its tags into fileMode, fileType and a few correction flags (invert,
 * labShift, complexKind); readPixels then applies those corrections to each line before handing it
 * to the user's buffer. Writing runs the same way in reverse: writeInfo must set the tags and
 * flags first, then writePixels sends the lines and closes the directory. Tiled files go through a
 * cache of one row of tiles, so the rest of the reader sees plain scanlines. One tag table drives
 * the copying of simple tags to attributes and back.
 */
#include "PicTiffFormat.h"

#include "PicAttributeTable.h"
#include "PicCounter.h"
#include "PicLineStage.h"
#include "PicSizeCheck.h"
#include "PicTiffIo.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Pairs the name a user gives with libtiff's code for it.
struct Compression {
  const char *name;
  int code;
};

// The rows stand in the same order as compressionNamesTiff: an index found here by code picks the
// name there. LZW, for example, is index 4 in both. A row added to one list must go to the same
// place in the other.
const Compression compressionTable[] = {
    {"NONE", COMPRESSION_NONE},          {"CCITTRLE", COMPRESSION_CCITTRLE},
    {"CCITTFAX3", COMPRESSION_CCITTFAX3}, {"CCITTFAX4", COMPRESSION_CCITTFAX4},
    {"LZW", COMPRESSION_LZW},            {"JPEG", COMPRESSION_JPEG},
    {"NEXT", COMPRESSION_NEXT},          {"CCITTRLEW", COMPRESSION_CCITTRLEW},
    {"RLE", COMPRESSION_PACKBITS},       {"THUNDERSCAN", COMPRESSION_THUNDERSCAN},
    {"PIXARLOG", COMPRESSION_PIXARLOG},  {"DEFLATE", COMPRESSION_DEFLATE},
    {"ADOBEDEFLATE", COMPRESSION_ADOBE_DEFLATE}, {"SGILOG", COMPRESSION_SGILOG},
    {"SGILOG24", COMPRESSION_SGILOG24},
};
constexpr int tiffCompressionCount = sizeof compressionTable / sizeof compressionTable[0];

const char *const compressionNamesTiff[tiffCompressionCount] = {
    "NONE", "CCITTRLE", "CCITTFAX3", "CCITTFAX4", "LZW", "JPEG", "NEXT", "CCITTRLEW",
    "RLE", "THUNDERSCAN", "PIXARLOG", "DEFLATE", "ADOBEDEFLATE", "SGILOG", "SGILOG24"};

// Stands for a name that is not in the table; none of the codes listed above has this value.
constexpr int NO_CODE_TIFF = 0xFFFF;

// What one byte of a compressed file can give at most: generous enough for a blank fax page or
// a flat JPEG, so that only claims no codec could fill are refused.
constexpr int COMPRESSED_EXPANSION = 1 << 16;

// Gives 0 for uncompressed data, which prepareTiles takes as a sign to use PIC_DEFAULT_EXPANSION
// instead.
int expansionOf(int code) { return code == COMPRESSION_NONE ? 0 : COMPRESSED_EXPANSION; }

// How a tag of the tag table passes through libtiff, and the attribute it becomes.
enum Kind { LONG, TEXT, COUNTED_TEXT, SHORT, SHORT_PAIR, FLOAT_ARRAY, FLOAT, COUNTED_DOUBLES,
            DOUBLE };

// One tag that is copied without special treatment, used by both picTiffReadTagTable and
// picTiffWriteTagTable.
struct TagRow {
  const char *attribute;
  uint32_t tag;
  // Must agree with the argument types libtiff uses for the tag. TIFFGetField and TIFFSetField are
  // variadic, so the compiler cannot catch a mismatch, and libtiff would write through a pointer
  // of the wrong size.
  Kind kind;
  int count; // floats of a float array
};

// A new row is enough to carry another tag both ways, provided its kind is right. The count
// matters for FLOAT_ARRAY rows; the code for the other kinds does not look at it.
const TagRow tagTable[] = {
    {"ReferenceBlackWhite", 532, FLOAT_ARRAY, 6},
    {"WhitePoint", 318, FLOAT_ARRAY, 2},
    {"PrimaryChromaticities", 319, FLOAT_ARRAY, 6},
    {"YCbCrCoefficients", 529, FLOAT_ARRAY, 3},
    {"YCbCrSubSampling", 530, SHORT_PAIR, 2},
    {"YCbCrPositioning", 531, SHORT, 1},
    {"DocumentName", 269, TEXT, 0},
    {"PageNumber", 297, SHORT_PAIR, 2},
    {"PageName", 285, TEXT, 0},
    {"XPosition", 286, FLOAT, 1},
    {"YPosition", 287, FLOAT, 1},
    {"InkSet", 332, SHORT, 1},
    {"NumberOfInks", 334, SHORT, 1},
    {"TargetPrinter", 337, TEXT, 0},
    {"DotRange", 336, SHORT_PAIR, 2},
    {"StoNits", 37439, DOUBLE, 1},
    {"SMinSampleValue", 340, DOUBLE, 1},
    {"SMaxSampleValue", 341, DOUBLE, 1},
    {"HalftoneHints", 321, SHORT_PAIR, 2},
    {"SubfileType", 254, LONG, 1},
    {"Description", 270, TEXT, 0},
    {"Author", 315, TEXT, 0},
    {"Copyright", 33432, TEXT, 0},
    {"DateTime", 306, TEXT, 0},
    {"Make", 271, TEXT, 0},
    {"Model", 272, TEXT, 0},
    {"Software", 305, TEXT, 0},
    {"HostComputer", 316, TEXT, 0},
    {"GeoTiePoints", 33922, COUNTED_DOUBLES, 0},
    {"GeoTransMatrix", 34264, COUNTED_DOUBLES, 0},
    {"IntergraphMatrix", 33920, COUNTED_DOUBLES, 0},
    {"GeoPixelScale", 33550, COUNTED_DOUBLES, 0},
    {"GeoDoubleParams", 34736, COUNTED_DOUBLES, 0},
    {"GeoASCIIParams", 34737, COUNTED_TEXT, 0},
};

// Gives the plain interpretation of a space, or -1 when TIFF output has none here. Variants such
// as white-is-zero are chosen later by writeInfo from the "Photometric" attribute.
int photometricOfSpace(int space) {
  switch (space) {
  case PIC_RGB: return PHOTOMETRIC_RGB;
  case PIC_MAP: return PHOTOMETRIC_PALETTE;
  case PIC_GRAY:
  case PIC_BINARY: return PHOTOMETRIC_MINISBLACK;
  case PIC_CMYK: return PHOTOMETRIC_SEPARATED;
  case PIC_YCBCR: return PHOTOMETRIC_YCBCR;
  case PIC_LAB: return PHOTOMETRIC_CIELAB;
  case PIC_XYZ: return PHOTOMETRIC_LOGLUV;
  default: return -1;
  }
}

// The colour space of a photometric interpretation, or -1.
int spaceOfPhotometric(int photometric) {
  // Several interpretations share one space. What tells them apart is kept elsewhere: readInfo
  // sets invert for MINISWHITE and labShift for CIELAB, and stores the original value as an
  // attribute.
  switch (photometric) {
  case PHOTOMETRIC_MINISWHITE:
  case PHOTOMETRIC_MINISBLACK:
  case PHOTOMETRIC_MASK:
  case PHOTOMETRIC_LOGL: return PIC_GRAY;
  case PHOTOMETRIC_RGB: return PIC_RGB;
  case PHOTOMETRIC_PALETTE: return PIC_MAP;
  case PHOTOMETRIC_SEPARATED: return PIC_CMYK;
  case PHOTOMETRIC_YCBCR: return PIC_YCBCR;
  case PHOTOMETRIC_CIELAB:
  case PHOTOMETRIC_ICCLAB:
  case PHOTOMETRIC_ITULAB: return PIC_LAB;
  case PHOTOMETRIC_LOGLUV: return PIC_XYZ;
  default: return -1;
  }
}

// How samples of the file map to a library data type, plus what must still be done to them.
// sampleKindOf fills it and readInfo copies it into the object.
struct SampleKind {
  int type;
  // 1, 2 or 4 when several samples share a byte, otherwise 0.
  int packedBits;
  // For integers, 1 when the file's signedness differs from that of the library type; for float
  // types, 1 when the file holds double precision.
  int signShift;
  // 1 for complex numbers with 16-bit integer parts, 2 for 32-bit integer parts, 0 for no
  // conversion; the value goes to picTiffComplexToFloat.
  int complexKind;
};

// The data type of a sample format and depth; false for a combination the library cannot hold.
bool sampleKindOf(int format, int bits, SampleKind *k) {
  *k = SampleKind{PIC_BYTE, 0, 0, 0};
  // Samples of undefined format are treated as unsigned integers.
  if (format == SAMPLEFORMAT_UINT || format == SAMPLEFORMAT_VOID) {
    switch (bits) {
    case 1: case 2: case 4: k->packedBits = bits; return true;
    case 8: return true;
    case 16: k->type = PIC_USHORT; return true;
    // PIC_INT is signed, so unsigned 32-bit samples need the shift; in the signed branch below it
    // is the 8- and 16-bit samples that need it.
    case 32: k->type = PIC_INT; k->signShift = 1; return true;
    default: return false;
    }
  }
  if (format == SAMPLEFORMAT_INT) {
    switch (bits) {
    case 8: k->signShift = 1; return true;
    case 16: k->type = PIC_USHORT; k->signShift = 1; return true;
    case 32: k->type = PIC_INT; return true;
    default: return false;
    }
  }
  if (format == SAMPLEFORMAT_IEEEFP) {
    k->type = PIC_FLOAT;
    // Doubles are still reported as PIC_FLOAT; the flag makes readInfo count twice the bytes for a
    // line.
    if (bits == 64) k->signShift = 1;
    return bits == 32 || bits == 64;
  }
  if (format == SAMPLEFORMAT_COMPLEXINT) {
    k->type = PIC_CFLOAT;
    // The depth covers both parts: 32 bits are two 16-bit integers, 64 bits two 32-bit ones.
    k->complexKind = bits == 32 ? 1 : 2;
    return bits == 32 || bits == 64;
  }
  if (format == SAMPLEFORMAT_COMPLEXIEEEFP) {
    k->type = PIC_CFLOAT;
    if (bits == 128) k->signShift = 1;
    return bits == 64 || bits == 128;
  }
  return false;
}

// Byte and 16-bit data fall to the default, as both are unsigned in the library.
int sampleFormatOf(int dataType) {
  switch (dataType) {
  case PIC_INT: return SAMPLEFORMAT_INT;
  case PIC_FLOAT: return SAMPLEFORMAT_IEEEFP;
  case PIC_CFLOAT: return SAMPLEFORMAT_COMPLEXIEEEFP;
  default: return SAMPLEFORMAT_UINT;
  }
}

// Value i of a numeric attribute, whatever its data type; false when absent or too short.
bool attributeNumber(const PicAttributeTable *table, const char *name, int i, double *value) {
  int type = 0, count = 0;
  const void *data = table->get(name, &type, &count);
  // On failure *value keeps what the caller put there. writeInfo relies on this for its default
  // alpha kind, and the counted doubles loop in picTiffWriteTagTable relies on the false result
  // past the last value to stop.
  if (!data || i >= count) return false;
  switch (type) {
  case PIC_BYTE: *value = static_cast<const unsigned char *>(data)[i]; return true;
  case PIC_USHORT: *value = static_cast<const uint16_t *>(data)[i]; return true;
  case PIC_INT: *value = static_cast<const int32_t *>(data)[i]; return true;
  case PIC_FLOAT: *value = static_cast<const float *>(data)[i]; return true;
  // Complex attributes have no single number to give and are refused.
  default: return false;
  }
}

// A byte attribute as a text that ends within its count; empty when absent.
std::string attributeText(const PicAttributeTable *table, const char *name, bool *present) {
  int type = 0, count = 0;
  const char *data = static_cast<const char *>(table->get(name, &type, &count));
  *present = data && type == PIC_BYTE;
  if (!*present) return std::string();
  // The copy gives callers a terminated string for libtiff even when the attribute's bytes hold no
  // terminator.
  return std::string(data, static_cast<size_t>(picStrLengthMax(data, count)));
}

void setFloatTiff(PicAttributeTable *table, const char *name, float v) {
  table->set(name, PIC_FLOAT, 1, &v);
}

// The terminating zero is stored and counted too: "DPI" becomes an attribute of 4 bytes.
void setText(PicAttributeTable *table, const char *name, const char *text) {
  table->set(name, PIC_BYTE, static_cast<int>(std::strlen(text)) + 1, text);
}

// Whether the current directory of the file lists a tag, whatever libtiff made of its value:
// libtiff drops a tag whose value lies past the end of the file and goes on without it.
bool directoryListsTag(TIFF *tiff, uint16_t wanted) {
  // The directory is read raw, through the I/O procedures of the open handle, because TIFFGetField
  // cannot tell a dropped tag from one that was never there.
  TIFFReadWriteProc read = TIFFGetReadProc(tiff);
  TIFFSeekProc seek = TIFFGetSeekProc(tiff);
  thandle_t handle = TIFFClientdata(tiff);
  const bool big = TIFFIsBigTIFF(tiff) != 0, swapped = TIFFIsByteSwapped(tiff) != 0;
  const toff_t offset = TIFFCurrentDirOffset(tiff);
  if (seek(handle, offset, SEEK_SET) != offset) return false;
  unsigned char head[8];
  // A directory starts with its number of entries, 2 bytes in classic TIFF and 8 in BigTIFF, in
  // the byte order of the file.
  const int headSize = big ? 8 : 2;
  if (read(handle, head, headSize) != headSize) return false;
  uint64_t count = 0;
  if (big) {
    std::memcpy(&count, head, 8);
    if (swapped) TIFFSwabLong8(&count);
  } else {
    uint16_t n;
    std::memcpy(&n, head, 2);
    if (swapped) TIFFSwabShort(&n);
    count = n;
  }
  // Both entry layouts begin with the 2-byte tag number, so the rest of the entry is read just to
  // reach the next one.
  const int entrySize = big ? 20 : 12;
  unsigned char entry[20];
  // libtiff read this directory already, so its entries are in the file; the bound only keeps
  // a directory that changed under us from looping long.
  for (uint64_t i = 0; i < count && i < 65536; i++) {
    if (read(handle, entry, entrySize) != entrySize) return false;
    uint16_t tag;
    std::memcpy(&tag, entry, 2);
    if (swapped) TIFFSwabShort(&tag);
    if (tag == wanted) return true;
  }
  return false;
}

} // namespace

// Returns null when memory runs out, since the allocation does not throw.
PicFormat *picTiffCreate() { return new (std::nothrow) PicTiffFormat; }

int picTiffRegister() { return picFormatRegister(picTiffCreate); }

// The index fits compressionTable and compressionNamesTiff alike. A code outside the table gives
// -1, which openFile, readInfo and writeInfo turn into PIC_E_COMPRESSION.
int picTiffCompressionIndex(int code) {
  for (int i = 0; i < tiffCompressionCount; i++)
    if (compressionTable[i].code == code) return i;
  return -1;
}

int picTiffCompressionByName(const char *name) {
  for (const Compression &c : compressionTable)
    if (picStrEqual(c.name, name)) return c.code;
  return NO_CODE_TIFF;
}

// Chooses by colour space first and by data type after that. Y'CbCr in bytes gets JPEG, while
// 16-bit Y'CbCr leaves the switch and gets LZW; floating-point data that reaches the last line
// stays uncompressed.
int picTiffDefaultCompression(int colorSpace, int dataType) {
  switch (colorSpace & PIC_SPACE_MASK) {
  case PIC_BINARY: return COMPRESSION_CCITTRLE;
  case PIC_MAP: return COMPRESSION_PACKBITS;
  case PIC_XYZ: return COMPRESSION_SGILOG;
  case PIC_YCBCR:
    if (dataType == PIC_BYTE) return COMPRESSION_JPEG;
    break;
  default: break;
  }
  return (dataType == PIC_FLOAT || dataType == PIC_CFLOAT) ? COMPRESSION_NONE : COMPRESSION_LZW;
}

int picTiffCompressionCode(const char *name, int colorMode, int dataType) {
  // A null or empty name asks for the default; an unknown one gives NO_CODE_TIFF rather than
  // falling back to it.
  if (name && name[0]) return picTiffCompressionByName(name);
  return picTiffDefaultCompression(colorMode & PIC_SPACE_MASK, dataType);
}

// Converts count complex values in place, that is 2 x count parts. For kind 1 the data doubles in
// size, so the buffer must have room for 8 x count bytes; kind 0 leaves the line alone.
void picTiffComplexToFloat(unsigned char *line, long long count, int kind) {
  if (kind == 1) {
    // From the last value back: each 2-byte part becomes a 4-byte float.
    for (long long i = 2 * count - 1; i >= 0; i--) {
      // With two values there are four parts: the last is read from bytes 6-7 and written to
      // 12-15. Going forward, the first write to bytes 0-3 would destroy the second part at 2-3
      // before it was read.
      int16_t v;
      std::memcpy(&v, line + 2 * i, 2);
      float f = v;
      std::memcpy(line + 4 * i, &f, 4);
    }
  } else if (kind == 2) {
    // Integer and float are both 4 bytes here, so each part replaces itself and the direction does
    // not matter.
    for (long long i = 0; i < 2 * count; i++) {
      int32_t v;
      std::memcpy(&v, line + 4 * i, 4);
      // A float keeps 24 significant bits, so larger integers are rounded.
      float f = static_cast<float>(v);
      std::memcpy(line + 4 * i, &f, 4);
    }
  }
}

// Moves the a and b samples between the signed form of CIELAB files and the offset form used in
// memory; L is left alone. Subtracting half the range modulo the full range undoes itself, so
// reading and writing share this function: the byte 251 (-5) becomes 123, and 123 becomes 251
// again. Data types other than byte and 16-bit pass unchanged.
void picTiffLabShift(unsigned char *line, int width, int dataType, int stride, int plane) {
  auto shift = [&](long long i) {
    if (dataType == PIC_BYTE) {
      line[i] = static_cast<unsigned char>(line[i] - 128);
    } else if (dataType == PIC_USHORT) {
      uint16_t v;
      std::memcpy(&v, line + 2 * i, 2);
      v = static_cast<uint16_t>(v - 32768u);
      std::memcpy(line + 2 * i, &v, 2);
    }
  };
  // Interleaved pixels: samples 1 and 2 of each pixel are a and b, and a further alpha sample is
  // skipped by the stride.
  if (stride >= 3) {
    for (long long x = 0; x < width; x++) {
      shift(x * stride + 1);
      shift(x * stride + 2);
    }
  } else if (stride == 1 && (plane == 1 || plane == 2)) {
    for (long long x = 0; x < width; x++) shift(x);
  }
}

PicTiffFormat::PicTiffFormat()
    : PicFormat("TIFF", "Tagged Image File Format", "*.tif;*.tiff;", compressionNamesTiff,
                tiffCompressionCount, 1) {}

PicTiffFormat::~PicTiffFormat() { closeFile(); }

int PicTiffFormat::openFile(const char *fileName) {
  tiff = picTiffOpen(fileName, "r");
  if (!tiff) return PIC_E_FORMAT;
  // Stays in force when the tag cannot be read. This checks the directory libtiff opens first;
  // readInfo repeats the check for the image it selects, as images in one file may differ.
  uint16_t code = COMPRESSION_NONE;
  TIFFGetField(tiff, TIFFTAG_COMPRESSION, &code);
  int index = picTiffCompressionIndex(code);
  if (index < 0) {
    closeFile();
    return PIC_E_COMPRESSION;
  }
  std::strcpy(compression, compressionNamesTiff[index]);
  sourceExpansion = expansionOf(code);
  imageCount = TIFFNumberOfDirectories(tiff);
  return PIC_OK;
}

int PicTiffFormat::createFile(const char *fileName) {
  tiff = picTiffOpen(fileName, "w");
  return tiff ? PIC_OK : PIC_E_OPEN;
}

// Also cleans up after a prepareTiles that failed halfway: slots not yet filled are null, which
// free accepts.
void PicTiffFormat::freeTiles() {
  for (int i = 0; i < tileCount && tileBuffers; i++) std::free(tileBuffers[i]);
  std::free(tileBuffers);
  tileBuffers = nullptr;
  tileCount = 0;
  // No plane has this number, so the cache counts as empty.
  tilePlane = -1;
}

// May be called again after the file is closed, as the destructor does when openFile has already
// given up: the cleared pointers leave nothing to do.
void PicTiffFormat::closeFile() {
  freeTiles();
  if (tiff) TIFFClose(tiff);
  tiff = nullptr;
}

// Checks the tile layout and allocates the cache that picTiffReadTileLine uses. It needs width,
// scanlineSize and sourceExpansion to be set already, and on failure leaves it to the caller to
// run freeTiles.
int PicTiffFormat::prepareTiles() {
  if (!TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth) ||
      !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength) || tileWidth == 0 || tileLength == 0)
    return PIC_E_DATA;
  // Rounds up, so a partly used last tile counts: a width of 1000 with tiles of 256 gives 1255 /
  // 256 = 4 tiles.
  long long across = (static_cast<long long>(width) + tileWidth - 1) / tileWidth;
  long long rowSize = TIFFTileRowSize64(tiff), tileSize = TIFFTileSize64(tiff);
  // The cache holds one row of tiles across the image for one plane; every tile row must fit
  // its tile, and the rows side by side must make exactly one scanline.
  if (rowSize <= 0 || tileSize < rowSize * tileLength || rowSize * across < scanlineSize ||
      rowSize * (across - 1) >= scanlineSize)
    return PIC_E_DATA;
  // The size of the whole cache, checked before anything is allocated. Dividing by the expansion
  // and rounding up gives the fewest file bytes that could fill it: 1000000 bytes at 65536 to one
  // need at least 16.
  long long total = across * tileSize;
  long long expansion = sourceExpansion > 0 ? sourceExpansion : PIC_DEFAULT_EXPANSION;
  if (total > INT_MAX || picFileCheckCount(this, (total + expansion - 1) / expansion, 1, -1) != PIC_OK)
    return PIC_E_DATA;
  // Zeroed slots let freeTiles run at any point of the loop below.
  tileBuffers = static_cast<unsigned char **>(std::calloc(static_cast<size_t>(across), sizeof(unsigned char *)));
  if (!tileBuffers) return PIC_E_MEMORY;
  // Set before the buffers are allocated, so that freeTiles reaches those already obtained if a
  // later one fails.
  tileCount = static_cast<int>(across);
  for (int i = 0; i < tileCount; i++) {
    tileBuffers[i] = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(tileSize)));
    if (!tileBuffers[i]) return PIC_E_MEMORY;
  }
  tileRowSize = static_cast<int>(rowSize);
  tileRow = 0;
  // Row 0 is a real row, so it is the plane number that forces the first line to load its tiles.
  tilePlane = -1;
  return PIC_OK;
}

// Sets up everything readPixels needs for image index. The order matters: codec settings that
// change the depth or the line size come before the queries for them, and the tiles come after the
// scanline size.
int PicTiffFormat::readInfo(int index) {
  // The object serves one image after another, so corrections of the previous one must not reach
  // this one.
  complexKind = invert = labShift = 0;
  lineExtra = 0;
  // readPixels takes the tiled path whenever tileBuffers is set, so buffers of an earlier tiled
  // image have to go even if this one has strips.
  freeTiles();
  // Where tdir_t has 16 bits, a larger index would wrap in the cast and select another image.
  if (index < 0 || index > 0xFFFF || !TIFFSetDirectory(tiff, static_cast<tdir_t>(index)))
    return PIC_E_ACCESS;
  attributes->clear();

  uint16_t code = COMPRESSION_NONE;
  TIFFGetField(tiff, TIFFTAG_COMPRESSION, &code);
  int cindex = picTiffCompressionIndex(code);
  if (cindex < 0) return PIC_E_COMPRESSION;
  std::strcpy(compression, compressionNamesTiff[cindex]);
  sourceExpansion = expansionOf(code);

  uint32_t w = 0, h = 0;
  uint16_t photometric = 0;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h) ||
      !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
    return PIC_E_FORMAT;
  // The tags are unsigned 32-bit values, while width and height are ints.
  if (w > INT_MAX || h > INT_MAX) return PIC_E_DATA;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  // Kept so that writeInfo can restore a variant the colour space alone does not show, such as
  // MINISWHITE or ICCLAB.
  attributes->set("Photometric", PIC_USHORT, 1, &photometric);

  int space = spaceOfPhotometric(photometric);
  if (space < 0) return PIC_E_DATA;
  if (photometric == PHOTOMETRIC_MINISWHITE) invert = 1;
  // Of the three Lab interpretations this one has signed a and b; the other two are taken as they
  // are.
  if (photometric == PHOTOMETRIC_CIELAB) labShift = 1;
  // Asking the codec for floats changes the depth, the sample format and the line size libtiff
  // reports, so it has to come before those are read below.
  if (photometric == PHOTOMETRIC_LOGL || photometric == PHOTOMETRIC_LOGLUV)
    TIFFSetField(tiff, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);

  uint16_t bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG, sampleFormat = SAMPLEFORMAT_UINT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  // Covers white-is-zero and mask images of one bit as well, since both map to PIC_GRAY.
  if (space == PIC_GRAY && bits == 1) space = PIC_BINARY;
  if (photometric == PHOTOMETRIC_PALETTE && (samples != 1 || bits > 8)) return PIC_E_DATA;
  if (photometric == PHOTOMETRIC_MASK && (samples != 1 || bits != 1)) return PIC_E_DATA;

  // Y'CbCr with subsampled chroma cannot be read a line at a time; the JPEG codec hands it
  // out as RGB.
  if (space == PIC_YCBCR) {
    // 2, 2 is the value TIFF assumes when the tag is absent, so a file without it counts as
    // subsampled.
    uint16_t sh = 2, sv = 2;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_YCBCRSUBSAMPLING, &sh, &sv);
    if (sh != 1 || sv != 1) {
      if (code != COMPRESSION_JPEG) return PIC_E_DATA;
      // This also changes the scanline size libtiff gives, so it must precede the call to
      // TIFFScanlineSize64.
      TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
      space = PIC_RGB;
    }
  }

  fileMode = space;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  // Separate planes stay without the flag and are read plane after plane.
  if (planar == PLANARCONFIG_CONTIG && samples > 1) fileMode |= PIC_PACKED;

  uint16_t extraCount = 0;
  uint16_t *extra = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
  // Just a single extra sample can become alpha. With two or more, none is taken as alpha, and
  // dropExtraSamples removes them from interleaved lines.
  if (extraCount == 1 && extra) {
    // Accepts the values 0 to 2: unspecified, associated and unassociated alpha.
    if (extra[0] <= EXTRASAMPLE_UNASSALPHA) fileMode |= PIC_ALPHA;
    attributes->set("ExtraSampleInfo", PIC_USHORT, 1, extra);
  }

  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
  SampleKind kind;
  if (!sampleKindOf(sampleFormat, bits, &kind)) return PIC_E_DATA;
  fileType = kind.type;
  packedBits = kind.packedBits;
  signShift = kind.signShift;
  complexKind = kind.complexKind;

  uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) && red && green && blue) {
    // The palette holds 256 colours; deeper colour maps keep their first 256.
    int n = bits >= 8 ? 256 : 1 << bits;
    // Components have 16 bits and the palette takes their high byte: 65535 gives 255. An image of
    // 4 bits fills 16 entries.
    for (int i = 0; i < n; i++)
      palette[i] = picColorEncode(red[i] >> 8, green[i] >> 8, blue[i] >> 8);
    paletteCount = n;
  } else if (directoryListsTag(tiff, TIFFTAG_COLORMAP)) {
    // A colour map the file cannot hold whole (a cut or damaged file): libtiff reads the
    // pixels as grey, which is not the picture.
    return PIC_E_DATA;
  }

  int planes = picPlaneCount(fileMode);
  // Guards the line steps, which count on a sample for each plane: an RGB image that claims one
  // sample per pixel is refused.
  if (samples < planes) return PIC_E_DATA;
  // The line stage unpacks one sample per byte: samples smaller than a byte must lie alone.
  if (packedBits && (fileMode & PIC_PACKED)) return PIC_E_DATA;
  samplesPerPixel = samples;
  // Becomes 0 for depths under 8 bits, which dropExtraSamples takes as nothing to do.
  sampleBytes = bits / 8;

  // Just the vertical direction is passed on: the four orientations with the top named in them set
  // PIC_TOPDOWN, and the others leave the image bottom-up.
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  if (orientation == ORIENTATION_TOPLEFT || orientation == ORIENTATION_TOPRIGHT ||
      orientation == ORIENTATION_LEFTTOP || orientation == ORIENTATION_RIGHTTOP)
    fileMode |= PIC_TOPDOWN;

  // The line buffer holds libtiff's whole scanline, extra samples included.
  long long scanline = TIFFScanlineSize64(tiff);
  // A size of 0 is how libtiff reports that it could not work one out; the upper bound keeps the
  // cast to int exact.
  if (scanline <= 0 || scanline > INT_MAX / 2) return PIC_E_DATA;
  scanlineSize = static_cast<int>(scanline);
  long long natural = static_cast<long long>(width) * picDataTypeSize(fileType);
  if (fileMode & PIC_PACKED) natural *= planes;
  if (signShift && (fileType == PIC_FLOAT || fileType == PIC_CFLOAT)) natural *= 2;
  if (scanline > natural) lineExtra = static_cast<int>(scanline - natural);

  if (TIFFIsTiled(tiff)) {
    int status = prepareTiles();
    if (status != PIC_OK) {
      freeTiles();
      return status;
    }
  }

  // The second argument is the number of colour samples without the extra ones, which decides
  // between one transfer table and three.
  picTiffReadAttributes(bits, samples - extraCount);
  return PIC_OK;
}

void PicTiffFormat::picTiffReadAttributes(int bitsPerSample, int colorSamples) {
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  // Without a unit the two numbers give no more than an aspect ratio, so no resolution is stored.
  if (unit != RESUNIT_NONE) {
    float x = 0, y = 0;
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x);
    TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y);
    if (x != 0 && y != 0) {
      setText(attributes, "ResolutionUnit", unit == RESUNIT_INCH ? "DPI" : "DPC");
      setFloatTiff(attributes, "XResolution", x);
      setFloatTiff(attributes, "YResolution", y);
    }
  }

  uint16_t *t0 = nullptr, *t1 = nullptr, *t2 = nullptr;
  // A table has one entry per sample value, 256 at 8 bits. Beyond 16 bits the shift below could no
  // longer be trusted to fit, so such depths are passed over.
  if (bitsPerSample <= 16 && TIFFGetField(tiff, TIFFTAG_TRANSFERFUNCTION, &t0, &t1, &t2) && t0) {
    int n = 1 << bitsPerSample;
    attributes->set("TransferFunction0", PIC_USHORT, n, t0);
    // libtiff fills the second and third pointers for images with more than one colour sample;
    // otherwise they remain null.
    if (colorSamples > 1 && t1 && t2) {
      attributes->set("TransferFunction1", PIC_USHORT, n, t1);
      attributes->set("TransferFunction2", PIC_USHORT, n, t2);
    }
  }

  char *inks = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_INKNAMES, &inks) && inks) {
    // libtiff keeps NumberOfInks at the number of names its string holds.
    uint16_t k = 0;
    TIFFGetField(tiff, TIFFTAG_NUMBEROFINKS, &k);
    // The names lie one after another, each with its zero: "Cyan" and "Magenta" give 5 + 8 = 13
    // bytes. A plain strlen would stop after the first name.
    size_t length = 0;
    for (int i = 0; i < k; i++) length += std::strlen(inks + length) + 1;
    if (length > 0 && length <= INT_MAX) attributes->set("InkNames", PIC_BYTE, static_cast<int>(length), inks);
  }

  uint32_t iccCount = 0;
  void *icc = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &iccCount, &icc) && icc && iccCount > 0 &&
      iccCount <= INT_MAX)
    attributes->set("ICCProfile", PIC_BYTE, static_cast<int>(iccCount), icc);

  picTiffReadTagTable();
}

// Copies each tag of the table that is present. The locals in each case have exactly the types
// libtiff writes for that kind.
void PicTiffFormat::picTiffReadTagTable() {
  for (const TagRow &row : tagTable) {
    const char *name = row.attribute;
    switch (row.kind) {
    case LONG: {
      uint32_t v = 0;
      if (TIFFGetField(tiff, row.tag, &v)) {
        // Values above INT_MAX turn negative in the attribute; picTiffWriteTagTable converts them
        // back to the same 32 bits.
        int32_t i = static_cast<int32_t>(v);
        attributes->set(name, PIC_INT, 1, &i);
      }
      break;
    }
    case TEXT: {
      char *s = nullptr;
      if (TIFFGetField(tiff, row.tag, &s) && s) setText(attributes, name, s);
      break;
    }
    case COUNTED_TEXT: {
      uint32_t n = 0;
      char *s = nullptr;
      // The length comes from the tag and not from strlen, so the bytes are kept whole even with
      // zeros among them.
      if (TIFFGetField(tiff, row.tag, &n, &s) && s && n > 0 && n <= INT_MAX)
        attributes->set(name, PIC_BYTE, static_cast<int>(n), s);
      break;
    }
    case SHORT: {
      uint16_t v = 0;
      if (TIFFGetField(tiff, row.tag, &v)) attributes->set(name, PIC_USHORT, 1, &v);
      break;
    }
    case SHORT_PAIR: {
      uint16_t v[2] = {0, 0};
      if (TIFFGetField(tiff, row.tag, &v[0], &v[1])) attributes->set(name, PIC_USHORT, 2, v);
      break;
    }
    case FLOAT_ARRAY: {
      float *v = nullptr;
      // libtiff returns a bare pointer for these tags, so the length has to come from the table
      // row.
      if (TIFFGetField(tiff, row.tag, &v) && v) attributes->set(name, PIC_FLOAT, row.count, v);
      break;
    }
    case FLOAT: {
      float v = 0;
      if (TIFFGetField(tiff, row.tag, &v)) setFloatTiff(attributes, name, v);
      break;
    }
    case COUNTED_DOUBLES: {
      uint32_t n = 0;
      double *v = nullptr;
      // The bound keeps the byte size of the float copy, 4 x n, within an int.
      if (TIFFGetField(tiff, row.tag, &n, &v) && v && n > 0 && n <= INT_MAX / 4) {
        // The attribute holds floats, so about 7 significant digits of each double remain.
        std::vector<float> f(v, v + n);
        attributes->set(name, PIC_FLOAT, static_cast<int>(n), f.data());
      }
      break;
    }
    case DOUBLE: {
      double v = 0;
      if (TIFFGetField(tiff, row.tag, &v)) setFloatTiff(attributes, name, static_cast<float>(v));
      break;
    }
    }
  }
}

// Puts one line together from the cached row of tiles and gives back its size, or -1 when a tile
// cannot be read. readPixels tests the result just as it tests that of TIFFReadScanline.
long long PicTiffFormat::picTiffReadTileLine(int line, int plane) {
  int row = line - line % static_cast<int>(tileLength);
  if (plane != tilePlane || row != tileRow) {
    // Marks the cache empty while it is being replaced, so a failed read cannot leave a mix of old
    // and new tiles that passes for loaded.
    tilePlane = -1;
    for (int i = 0; i < tileCount; i++)
      if (TIFFReadTile(tiff, tileBuffers[i], static_cast<uint32_t>(i) * tileWidth,
                       static_cast<uint32_t>(row), 0, static_cast<uint16_t>(plane)) < 1)
        return -1;
    tileRow = row;
    tilePlane = plane;
  }
  size_t offset = static_cast<size_t>(line - tileRow) * tileRowSize;
  unsigned char *to = lineBuffer;
  for (int i = 0; i < tileCount; i++) {
    // The last tile may reach past the image's right edge and gives just what is left. With 1000
    // RGB byte pixels and tiles of 256, that is 3000 - 3 x 768 = 696 bytes.
    int n = i + 1 < tileCount ? tileRowSize : scanlineSize - tileRowSize * (tileCount - 1);
    std::memcpy(to, tileBuffers[i] + offset, static_cast<size_t>(n));
    to += n;
  }
  return scanlineSize;
}

// Samples beyond the colour mode's planes (extra samples that are not its alpha) leave the
// interleaved line.
void PicTiffFormat::dropExtraSamples() {
  int planes = picPlaneCount(fileMode);
  // Separate planes hold no foreign samples within a line, and samples under a byte cannot be
  // moved bytewise.
  if (!(fileMode & PIC_PACKED) || samplesPerPixel <= planes || sampleBytes == 0) return;
  size_t keep = static_cast<size_t>(planes) * sampleBytes;
  size_t pixel = static_cast<size_t>(samplesPerPixel) * sampleBytes;
  // Pixel 0 is already in place. Moving forward works because the target never lies ahead of the
  // source, but the two can overlap: from 5 to 3 bytes per pixel, pixel 1 goes from bytes 5-7 to
  // 3-5, hence memmove.
  for (size_t x = 1; x < static_cast<size_t>(width); x++)
    std::memmove(lineBuffer + x * keep, lineBuffer + x * pixel, keep);
}

// Needs a successful readInfo for the same image, which leaves the flags, the line sizes and any
// tile cache it works with.
int PicTiffFormat::readPixels(void *data) {
  int lines = picFileLineCount(this);
  picCounterSetTotal(counter, lines, "Reading TIFF...");
  int planes = picPlaneCount(fileMode);
  bool packed = (fileMode & PIC_PACKED) != 0;
  int line = 0, plane = 0;
  for (int n = 0; n < lines; n++) {
    long long got = tileBuffers ? picTiffReadTileLine(line, plane)
                                : TIFFReadScanline(tiff, lineBuffer, static_cast<uint32_t>(line),
                                                   static_cast<uint16_t>(plane));
    if (got < 1) return PIC_E_ACCESS;
    // Comes first because the steps below count planes, not stored samples: on a line with extra
    // samples their strides would be wrong.
    dropExtraSamples();
    // One-bit images are PIC_BYTE as well, still packed at this point, so the complement flips all
    // eight pixels of a byte at once.
    if (invert && fileType == PIC_BYTE)
      for (int i = 0; i < lineSize; i++) lineBuffer[i] = static_cast<unsigned char>(~lineBuffer[i]);
    if (complexKind)
      picTiffComplexToFloat(lineBuffer, static_cast<long long>(width) * (packed ? planes : 1),
                            complexKind);
    if (labShift) picTiffLabShift(lineBuffer, width, fileType, packed ? planes : 1, plane);
    // By now the line is in the form fileMode and fileType describe, which is what the transfer to
    // the user's buffer starts from.
    picFileLineToUser(this, data, line, plane);
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
    picFileLineNext(this, &line, &plane);
  }
  return PIC_OK;
}

// Sets all tags of a new image and the flags writePixels needs. The file takes the user's mode and
// type, made interleaved and top-down.
int PicTiffFormat::writeInfo() {
  fileMode = userMode;
  fileType = userType;
  labShift = invert = complexKind = 0;
  int space = fileMode & PIC_SPACE_MASK;
  int code = picTiffCompressionCode(compression, fileMode, fileType);
  int cindex = picTiffCompressionIndex(code);
  if (code == NO_CODE_TIFF || cindex < 0) return PIC_E_COMPRESSION;
  // Puts the name of the codec really used in place of a default request.
  std::strcpy(compression, compressionNamesTiff[cindex]);

  // Comes before the quality and colour mode settings below, since libtiff knows those tags only
  // once their codec is selected.
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, code);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));

  int photometric = photometricOfSpace(space);
  if (photometric < 0) return PIC_E_DATA;
  bool jpeg = code == COMPRESSION_JPEG;
  // libtiff turns RGB into Y'CbCr for the JPEG codec; its Y'CbCr takes exactly three samples, so
  // RGB with alpha is compressed as RGB.
  if (jpeg && space == PIC_RGB && !(fileMode & PIC_ALPHA)) photometric = PHOTOMETRIC_YCBCR;
  double refined = 0;
  // The attribute may come from another image, so it can merely refine the choice within one
  // family: gray may become mask or white-is-zero, and CIELAB one of the other Lab kinds. Any
  // other value is ignored.
  if (attributeNumber(attributes, "Photometric", 0, &refined)) {
    int r = static_cast<int>(refined);
    if (photometric == PHOTOMETRIC_MINISBLACK && (r == PHOTOMETRIC_MASK || r == PHOTOMETRIC_MINISWHITE))
      photometric = r;
    if (photometric == PHOTOMETRIC_CIELAB && (r == PHOTOMETRIC_ICCLAB || r == PHOTOMETRIC_ITULAB))
      photometric = r;
  }
  if (photometric == PHOTOMETRIC_CIELAB) labShift = 1;
  if (photometric == PHOTOMETRIC_MINISWHITE) invert = 1;

  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  int planes = picPlaneCount(fileMode);
  // Matches PLANARCONFIG_CONTIG: the user's planes may be separate, but the lines handed to
  // libtiff are interleaved.
  if (planes > 1) fileMode |= PIC_PACKED;
  // Y'CbCr data goes to the JPEG codec as it is; every other space asks for RGB conversion,
  // which libtiff applies to Y'CbCr only.
  if (jpeg && space != PIC_YCBCR) TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);

  double quality = 0;
  if ((code == COMPRESSION_DEFLATE || code == COMPRESSION_ADOBE_DEFLATE) &&
      attributeNumber(attributes, "ZIPQuality", 0, &quality))
    TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, static_cast<int>(quality));
  if (jpeg && attributeNumber(attributes, "JPEGQuality", 0, &quality))
    TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, static_cast<int>(quality));

  TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  // Has to agree with the orientation tag, as it decides which of the user's lines is written
  // first.
  fileMode |= PIC_TOPDOWN;
  TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, sampleFormatOf(fileType));
  int bits = 8 * picDataTypeSize(fileType);
  if (space == PIC_BINARY) {
    bits = 1;
    // Tells the line stage to put eight pixels into each byte, as the depth of 1 written below
    // promises.
    packedBits = 1;
  } else {
    packedBits = 0;
  }
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
  if (photometric == PHOTOMETRIC_LOGL || photometric == PHOTOMETRIC_LOGLUV)
    TIFFSetField(tiff, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, planes);

  int extraCount = 0;
  if (fileMode & PIC_ALPHA) {
    // Stays in force when there is no such attribute, because attributeNumber leaves its output
    // alone on failure.
    double info = EXTRASAMPLE_UNASSALPHA;
    attributeNumber(attributes, "ExtraSampleInfo", 0, &info);
    uint16_t value = static_cast<uint16_t>(info);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &value);
    extraCount = 1;
  }

  if (space == PIC_MAP) {
    // 16-bit components whose high byte is the colour's: 255 is full intensity (65535), as
    // every reader scales them.
    std::vector<uint16_t> map(3 * 256, 0);
    // The tag takes 256 entries for 8-bit indices; those beyond paletteCount remain black.
    for (int i = 0; i < paletteCount && i < 256; i++) {
      unsigned char r, g, b;
      picColorDecode(palette[i], &r, &g, &b);
      // The factor repeats the byte in both halves: 128 becomes 32896, whose high byte is 128
      // again when readInfo shifts it down.
      map[i] = static_cast<uint16_t>(r * 257);
      map[256 + i] = static_cast<uint16_t>(g * 257);
      map[512 + i] = static_cast<uint16_t>(b * 257);
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
  }

  // The default strip size is worked out from the bytes in a line, so width, depth and samples
  // must be set before this.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, static_cast<uint32_t>(-1)));
  // Must run before the subsampling is fixed below, because the tag table may itself write a
  // "YCbCrSubSampling" attribute.
  picTiffWriteAttributes(bits, planes - extraCount);
  // Y'CbCr lines are written whole: no attribute may claim subsampled chroma.
  if (space == PIC_YCBCR) TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
  return PIC_OK;
}

void PicTiffFormat::picTiffWriteAttributes(int bitsPerSample, int colorSamples) {
  bool hasUnit = false;
  std::string unit = attributeText(attributes, "ResolutionUnit", &hasUnit);
  double x = 0, y = 0;
  if (hasUnit && attributeNumber(attributes, "XResolution", 0, &x) &&
      attributeNumber(attributes, "YResolution", 0, &y)) {
    // Any text other than "DPI" is taken as dots per centimetre.
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, unit == "DPI" ? RESUNIT_INCH : RESUNIT_CENTIMETER);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, x);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, y);
  }

  // Transfer tables shorter than the depth asks for would be read past their end.
  if (bitsPerSample <= 16) {
    int n = 1 << bitsPerSample;
    // Gives null when the attribute is missing, is not 16-bit or has fewer than n entries.
    auto table = [&](const char *name) -> uint16_t * {
      int type = 0, count = 0;
      void *data = attributes->get(name, &type, &count);
      return data && type == PIC_USHORT && count >= n ? static_cast<uint16_t *>(data) : nullptr;
    };
    uint16_t *t0 = table("TransferFunction0");
    if (t0 && colorSamples < 2) {
      TIFFSetField(tiff, TIFFTAG_TRANSFERFUNCTION, t0);
    } else if (t0) {
      // With several colour samples libtiff expects three pointers, so the tag is left out unless
      // all three tables are usable.
      uint16_t *t1 = table("TransferFunction1"), *t2 = table("TransferFunction2");
      if (t1 && t2) TIFFSetField(tiff, TIFFTAG_TRANSFERFUNCTION, t0, t1, t2);
    }
  }

  int type = 0, count = 0;
  void *data = attributes->get("InkNames", &type, &count);
  if (data && type == PIC_BYTE && count > 0)
    TIFFSetField(tiff, TIFFTAG_INKNAMES, count, static_cast<const char *>(data));
  data = attributes->get("ICCProfile", &type, &count);
  if (data && type == PIC_BYTE && count > 0)
    TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(count), data);

  picTiffWriteTagTable();
}

// The counterpart of picTiffReadTagTable. Attributes can be set by a user with any type, so most
// kinds go through attributeNumber, and one that does not fit is left out.
void PicTiffFormat::picTiffWriteTagTable() {
  for (const TagRow &row : tagTable) {
    const char *name = row.attribute;
    int type = 0, count = 0;
    void *data = attributes->get(name, &type, &count);
    if (!data) continue;
    double v0 = 0, v1 = 0;
    switch (row.kind) {
    case LONG:
      // The detour over long long matters because converting a negative double straight to an
      // unsigned type is undefined; this way -1 becomes 4294967295.
      if (attributeNumber(attributes, name, 0, &v0))
        TIFFSetField(tiff, row.tag, static_cast<uint32_t>(static_cast<long long>(v0)));
      break;
    case TEXT: {
      bool present = false;
      std::string text = attributeText(attributes, name, &present);
      if (present) TIFFSetField(tiff, row.tag, text.c_str());
      break;
    }
    case COUNTED_TEXT:
      if (type == PIC_BYTE && count > 0)
        TIFFSetField(tiff, row.tag, static_cast<uint32_t>(count), static_cast<const char *>(data));
      break;
    case SHORT:
      // Passed as int, which is what a 16-bit argument becomes in a variadic call anyway.
      if (attributeNumber(attributes, name, 0, &v0)) TIFFSetField(tiff, row.tag, static_cast<int>(v0));
      break;
    case SHORT_PAIR:
      if (attributeNumber(attributes, name, 0, &v0) && attributeNumber(attributes, name, 1, &v1))
        TIFFSetField(tiff, row.tag, static_cast<int>(v0), static_cast<int>(v1));
      break;
    case FLOAT_ARRAY: {
      // libtiff takes exactly count floats: a shorter attribute is not written.
      std::vector<float> f(static_cast<size_t>(row.count));
      bool complete = true;
      for (int i = 0; i < row.count && complete; i++) {
        complete = attributeNumber(attributes, name, i, &v0);
        f[static_cast<size_t>(i)] = static_cast<float>(v0);
      }
      if (complete) TIFFSetField(tiff, row.tag, f.data());
      break;
    }
    case FLOAT:
    case DOUBLE:
      // Both kinds share this line because a float is widened to double in a variadic call.
      if (attributeNumber(attributes, name, 0, &v0)) TIFFSetField(tiff, row.tag, v0);
      break;
    case COUNTED_DOUBLES: {
      std::vector<double> d;
      // Runs until attributeNumber reports the end of the attribute; a type it cannot read ends
      // the loop at once, and the tag is not written.
      for (int i = 0; attributeNumber(attributes, name, i, &v0); i++) d.push_back(v0);
      if (!d.empty())
        TIFFSetField(tiff, row.tag, static_cast<uint32_t>(d.size()), d.data());
      break;
    }
    }
  }
}

// Mirrors readPixels: the user's line is converted first and the file's peculiarities are applied
// last. writeInfo must have run before.
int PicTiffFormat::writePixels(const void *data) {
  int lines = picFileLineCount(this);
  picCounterSetTotal(counter, lines, "Writing TIFF...");
  int planes = picPlaneCount(fileMode);
  int line = 0, plane = 0;
  for (int n = 0; n < lines; n++) {
    picUserLineToFile(this, data, line, plane);
    if (invert && fileType == PIC_BYTE)
      for (int i = 0; i < lineSize; i++) lineBuffer[i] = static_cast<unsigned char>(~lineBuffer[i]);
    // The stride equals the number of planes because writeInfo makes lines with more than one
    // plane interleaved.
    if (labShift) picTiffLabShift(lineBuffer, width, fileType, planes, plane);
    if (TIFFWriteScanline(tiff, lineBuffer, static_cast<uint32_t>(line), static_cast<uint16_t>(plane)) < 1)
      return PIC_E_ACCESS;
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
    picFileLineNext(this, &line, &plane);
  }
  imageCount++;
  // Writes out this image's directory and leaves the handle ready for the tags of a next one.
  return TIFFWriteDirectory(tiff) ? PIC_OK : PIC_E_ACCESS;
}

// Tells beforehand whether writeInfo and writePixels can handle a combination. A null name skips
// the check, while an empty one tests the default codec for the mode and type.
int PicTiffFormat::checkWritable(const char *compressionName, int colorMode, int dataType) {
  if (!compressionName) return PIC_OK;
  int space = colorMode & PIC_SPACE_MASK;
  // photometricOfSpace has no interpretation for this space, so writeInfo would refuse it too.
  if (space == PIC_LUV) return PIC_E_DATA;
  int code = picTiffCompressionCode(compressionName, colorMode, dataType);
  switch (code) {
  case NO_CODE_TIFF: return PIC_E_COMPRESSION;
  // Read only: NeXT and ThunderScan have no coder, and libtiff's word-aligned RLE and PixarLog
  // coders write samples that neither its own decoders nor other readers get back.
  case COMPRESSION_NEXT:
  case COMPRESSION_THUNDERSCAN:
  case COMPRESSION_CCITTRLEW:
  case COMPRESSION_PIXARLOG: return PIC_E_COMPRESSION;
  // The fax codecs code runs of black and white and need one-bit pixels.
  case COMPRESSION_CCITTRLE:
  case COMPRESSION_CCITTFAX3:
  case COMPRESSION_CCITTFAX4: return space == PIC_BINARY ? PIC_OK : PIC_E_COMPRESSION;
  // Works on 8-bit samples here. Palette indices are refused because a lossy codec would turn them
  // into other colours.
  case COMPRESSION_JPEG:
    return (dataType != PIC_BYTE || space == PIC_MAP || space == PIC_BINARY) ? PIC_E_COMPRESSION
                                                                              : PIC_OK;
  case COMPRESSION_SGILOG:
  case COMPRESSION_SGILOG24:
    // Floats are required because writeInfo sets the codec's data format to SGILOGDATAFMT_FLOAT.
    return (space == PIC_XYZ && dataType == PIC_FLOAT) ? PIC_OK : PIC_E_COMPRESSION;
  default: return PIC_OK;
  }
}
