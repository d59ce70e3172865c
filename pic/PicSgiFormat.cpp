/*
 * Converts between rows of image planes and a file with a 512-byte big-endian header, storing rows
 * either verbatim or run-length encoded. To read, openFile settles the storage kind, readInfo
 * takes the other header fields and any row tables, and readPixels fetches row after row; to
 * write, createFile, writeInfo and writePixels run in that order. Both directions share
 * lineBuffer: the plain row lies at its start and the encoded one lineSize bytes further on, in
 * the space requested through lineExtra. The row tables must be allocated before encoded rows are
 * handled, and closeFile releases them.
 */
#include "PicSgiFormat.h"

#include "PicAttributeTable.h"
#include "PicBinaryFile.h"
#include "PicCounter.h"
#include "PicDriverSupport.h"
#include "PicLineStage.h"
#include "PicSizeCheck.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const char *const sgiCompressions[] = {"NONE", "RLE"};

constexpr unsigned SGI_MAGIC = 474;
constexpr int HEADER_SIZE_SGI = 512;
constexpr int NAME_SIZE_SGI = 80;
// One packet holds at most 126 units (not 127: some readers take 127 as a terminator).
constexpr int PACKET_MAX = 126;
// The densest packet: 126 units from two.
constexpr int RLE_EXPANSION_SGI = PACKET_MAX / 2;

// The header's colour-map ids.
constexpr unsigned MAP_NORMAL = 0;
constexpr unsigned MAP_DITHERED = 1;
constexpr unsigned MAP_SCREEN = 2;
constexpr unsigned MAP_COLORMAP = 3;

// Run-length coding of one row of units (bytes or 16-bit words in the machine's order). A packet
// unit's low seven bits count its units; with the top bit set that many literal units follow,
// otherwise one unit to repeat. A 0 unit ends the row.
template <typename T> long long encodeUnits(const T *in, int n, T *out) {
  long long o = 0;
  int i = 0;
  while (i < n) {
    // The literal part ends where three equal units begin, or two units before the end.
    int start = i;
    // Looks at three units at a time, with i on the third. For 1 2 3 3 3 the scan stops at i = 4,
    // and stepping back two leaves the literals 1 2 and a run starting at index 2; the output is
    // 0x82 1 2 3 3 0. With fewer than three units left the loop does not run and i returns to
    // start, so there is no literal part.
    i += 2;
    while (i < n && (in[i - 2] != in[i - 1] || in[i - 1] != in[i])) i++;
    i -= 2;
    for (int count = i - start; count > 0;) {
      // Long stretches are split because the count must fit in seven bits: 130 literals become
      // packets of 126 and 4.
      int todo = count > PACKET_MAX ? PACKET_MAX : count;
      count -= todo;
      out[o++] = static_cast<T>(0x80 | todo);
      for (int k = 0; k < todo; k++) out[o++] = in[start++];
    }
    start = i;
    // This takes at least one unit, so the outer loop moves on even when no literals were found.
    // The last two units of a row can come here without being equal, and each then costs a packet
    // of its own with count 1.
    T value = in[i++];
    while (i < n && in[i] == value) i++;
    for (int count = i - start; count > 0;) {
      int todo = count > PACKET_MAX ? PACKET_MAX : count;
      count -= todo;
      out[o++] = static_cast<T>(todo);
      out[o++] = value;
    }
  }
  out[o++] = 0;
  return o;
}

// True when the units give exactly width units: a packet that would pass the end of the row, or
// a row that ends early, fails. Encoded data that runs out right at the end of the row stands
// for the terminator.
template <typename T> bool decodeUnits(const T *in, long long count, T *out, int width) {
  long long i = 0;
  int n = 0;
  while (i < count) {
    unsigned p = in[i++];
    // For 16-bit units, too, only the low byte matters: seven bits of count and the literal flag.
    int c = static_cast<int>(p & 0x7F);
    if (c == 0) return n == width;
    // Checked before anything is copied, so out receives at most width units whatever the packets
    // claim.
    if (c > width - n) return false;
    if (p & 0x80) {
      // A literal packet must lie wholly within the encoded units that were read; otherwise the
      // copy would run past them.
      if (c > count - i) return false;
      std::memcpy(out + n, in + i, sizeof(T) * static_cast<size_t>(c));
      i += c;
    } else {
      if (i >= count) return false;
      for (int k = 0; k < c; k++) out[n + k] = in[i];
      i++;
    }
    n += c;
  }
  return n == width;
}

// The dithered kind's palette: entry b x 64 + g x 8 + r holds 3 bits of red and green and 2 of
// blue.
void ditherPalette(int *palette) {
  // Intensities for the three-bit and two-bit fields. Entry 157 is 2 x 64 + 3 x 8 + 5, which gives
  // red 182, green 109 and blue 170.
  static const int levels8[8] = {0, 36, 73, 109, 146, 182, 218, 255};
  static const int levels4[4] = {0, 85, 170, 255};
  for (int b = 0; b < 4; b++)
    for (int g = 0; g < 8; g++)
      for (int r = 0; r < 8; r++)
        palette[b * 64 + g * 8 + r] = picColorEncode(levels8[r], levels8[g], levels4[b]);
}

} // namespace

// Gives null when memory runs out, as the allocation does not throw.
PicFormat *picSgiCreate() { return new (std::nothrow) PicSgiFormat; }

PicSgiFormat::PicSgiFormat()
    : PicFormat("SGI", "Silicon Graphics Image File Format", "*.rgb;*.rgba;*.bw;*.sgi;",
                sgiCompressions, 2, 0) {}

PicSgiFormat::~PicSgiFormat() { closeFile(); }

int PicSgiFormat::openFile(const char *fileName) {
  file = picBinOpen(fileName);
  if (!file) return PIC_E_OPEN;
  picBinSetByteOrder(file, PIC_BIG_ENDIAN);
  unsigned magic = 0, kind = 0;
  if (!picBinReadU16(file, &magic)) {
    closeFile();
    return PIC_E_ACCESS;
  }
  if (magic != SGI_MAGIC) {
    closeFile();
    return PIC_E_FORMAT;
  }
  if (!picBinReadU8(file, &kind)) {
    closeFile();
    return PIC_E_ACCESS;
  }
  // Only 0 and 1 pass, which also keeps storage a valid index into sgiCompressions below.
  if (kind > 1) {
    closeFile();
    return PIC_E_COMPRESSION;
  }
  storage = static_cast<unsigned char>(kind);
  std::strcpy(compression, sgiCompressions[storage]);
  if (storage) sourceExpansion = RLE_EXPANSION_SGI;
  imageCount = 1;
  return PIC_OK;
}

int PicSgiFormat::createFile(const char *fileName) {
  file = picBinCreate(fileName);
  if (!file) return PIC_E_OPEN;
  picBinSetByteOrder(file, PIC_BIG_ENDIAN);
  imageCount = 1;
  return PIC_OK;
}

// May be called repeatedly: the failure paths of openFile use it and the destructor calls it
// again, so both the tables and the file pointer are reset to null.
void PicSgiFormat::closeFile() {
  freeRowTables();
  if (file) picBinClose(file);
  file = nullptr;
}

void PicSgiFormat::freeRowTables() {
  std::free(rowStarts);
  std::free(rowLengths);
  rowStarts = rowLengths = nullptr;
  // With a count of 0, the index checks in readRow and writeRow refuse every row instead of
  // touching freed tables.
  rowCount_ = 0;
}

int PicSgiFormat::allocateRowTables(long long count) {
  freeRowTables();
  // At least one entry is requested, so that a null pointer means lack of memory and not an empty
  // table.
  size_t bytes = sizeof(unsigned) * static_cast<size_t>(count > 0 ? count : 1);
  rowStarts = static_cast<unsigned *>(std::calloc(1, bytes));
  rowLengths = static_cast<unsigned *>(std::calloc(1, bytes));
  if (!rowStarts || !rowLengths) {
    freeRowTables();
    return PIC_E_MEMORY;
  }
  rowCount_ = count;
  return PIC_OK;
}

// Room behind the line for one encoded row: a row of width units never takes more than
// 2 x width + 1 (a packet holds at least one unit and costs at most two per unit).
long long PicSgiFormat::encodedRoom() const {
  // In bytes, with one unit to spare: 100 samples of 16 bits need (200 + 2) x 2 = 404.
  return (2LL * width + 2) * bytesPerChannel;
}

int PicSgiFormat::readInfo(int) {
  // Tables and description of an earlier call are dropped first, so a header without a name does
  // not leave the old text in place.
  freeRowTables();
  attributes->unset("Description");
  unsigned bpc = 0, dimension = 0, xSize = 0, ySize = 0, zSize = 0, mapId = 0;
  char name[NAME_SIZE_SGI + 1] = {};
  // Offset 3 is just behind the magic and the storage byte, which openFile has already taken.
  picBinSeekTo(file, 3);
  bool ok = !picBinFailed(file) && picBinReadU8(file, &bpc) && picBinReadU16(file, &dimension) &&
            picBinReadU16(file, &xSize) && picBinReadU16(file, &ySize) &&
            picBinReadU16(file, &zSize);
  if (ok) {
    // The fields so far end at offset 12; skipping 12 more bytes leads to the name at 24, and the
    // map id follows it at 104.
    picBinSeekBy(file, 12);
    ok = !picBinFailed(file) && picBinRead(file, name, NAME_SIZE_SGI, 1) == NAME_SIZE_SGI &&
         picBinReadU32(file, &mapId);
  }
  if (!ok) return PIC_E_ACCESS;
  if (name[0]) {
    // The array has one byte more than the field, so a name filling all 80 bytes still gets its
    // terminator, which the stored length n + 1 includes.
    int n = picStrLengthMax(name, NAME_SIZE_SGI);
    name[n] = '\0';
    attributes->set("Description", PIC_BYTE, n + 1, name);
  }

  bytesPerChannel = bpc == 2 ? 2 : 1;
  fileType = bpc == 2 ? PIC_USHORT : PIC_BYTE;
  width = static_cast<int>(xSize);
  height = static_cast<int>(ySize);
  int channels;
  // The dimension decides which sizes count: a single row ignores the height field, and only
  // dimension 3 looks at the number of channels.
  switch (dimension) {
  case 1: height = 1; channels = 1; break;
  case 2: channels = 1; break;
  case 3: channels = static_cast<int>(zSize); break;
  default: return PIC_E_DATA;
  }
  if (channels < 1) return PIC_E_DATA;
  switch (mapId) {
  case MAP_NORMAL:
    if (channels == 1) fileMode = PIC_GRAY;
    else if (channels == 3) fileMode = PIC_RGB;
    else if (channels == 4) fileMode = PIC_RGB | PIC_ALPHA;
    else return PIC_E_DATA;
    break;
  case MAP_DITHERED: fileMode = PIC_MAP; break;
  case MAP_SCREEN: fileMode = PIC_GRAY; break;
  case MAP_COLORMAP:
    // Three colour planes are read: a file with fewer has no rows for them.
    if (channels < 3) return PIC_E_DATA;
    fileMode = PIC_RGB;
    break;
  default: return PIC_E_DATA;
  }

  picBinSeekTo(file, HEADER_SIZE_SGI);
  if (picBinFailed(file)) return PIC_E_ACCESS;
  if (storage) {
    // Two 16-bit fields multiplied can exceed 32 bits, hence the wide type. The count comes from
    // the file and is checked before memory is allocated for it; each row takes 8 bytes, a
    // four-byte offset and a four-byte length.
    long long count = static_cast<long long>(channels) * height;
    if (picFileCheckCount(this, count, 8, -1) != PIC_OK) return PIC_E_DATA;
    int status = allocateRowTables(count);
    if (status != PIC_OK) return status;
    if (picBinRead(file, rowStarts, count, 4) != count ||
        picBinRead(file, rowLengths, count, 4) != count)
      return PIC_E_ACCESS;
    long long room = encodedRoom();
    if (room > 0x7FFFFFFF) return PIC_E_DATA;
    // readRow places the encoded row in this space and refuses a longer one.
    lineExtra = static_cast<int>(room);
  }
  if (mapId == MAP_DITHERED) {
    ditherPalette(palette);
    paletteCount = 256;
  }
  return PIC_OK;
}

int PicSgiFormat::readRow(int row, int plane) {
  unsigned char *line = lineBuffer;
  // Verbatim rows are read from wherever the file stands, without regard to row and plane, so the
  // caller must ask for them in file order.
  if (!storage)
    return picBinRead(file, line, lineSize / bytesPerChannel, bytesPerChannel) ==
                   lineSize / bytesPerChannel
               ? PIC_OK
               : PIC_E_ACCESS;
  // With 100 rows per plane, row 5 of plane 2 has entry 205.
  long long index = static_cast<long long>(plane) * height + row;
  if (index >= rowCount_) return PIC_E_ACCESS;
  // The table holds bytes, while reading and decoding count in units.
  long long units = rowLengths[index] / bytesPerChannel;
  // The length comes from the file, so it must be held against the room behind the line before the
  // read fills it.
  if (units * bytesPerChannel > encodedRoom()) return PIC_E_ACCESS;
  unsigned char *encoded = line + lineSize;
  picBinSeekTo(file, rowStarts[index]);
  if (picBinFailed(file) || picBinRead(file, encoded, units, bytesPerChannel) != units)
    return PIC_E_ACCESS;
  bool ok = bytesPerChannel == 2
                ? decodeUnits(reinterpret_cast<const uint16_t *>(encoded), units,
                              reinterpret_cast<uint16_t *>(line), width)
                : decodeUnits(encoded, units, line, width);
  return ok ? PIC_OK : PIC_E_ACCESS;
}

int PicSgiFormat::readPixels(void *data) {
  int units = picFileLineCount(this);
  picCounterSetTotal(counter, units, "Reading SGI...");
  // Verbatim rows follow one another, so one seek is enough, and it lets the pixels be read again.
  // Encoded rows are each sought by readRow.
  if (!storage) {
    picBinSeekTo(file, HEADER_SIZE_SGI);
    if (picBinFailed(file)) return PIC_E_ACCESS;
  }
  int row = 0, plane = 0;
  for (int u = 0; u < units; u++) {
    int status = readRow(row, plane);
    if (status != PIC_OK) return status;
    picFileLineToUser(this, data, row, plane);
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
    picFileLineNext(this, &row, &plane);
  }
  return PIC_OK;
}

int PicSgiFormat::writeInfo() {
  // Any name other than RLE means verbatim storage.
  storage = picStrEqual(compression, "RLE") ? 1 : 0;
  fileMode = userMode & PIC_SPACE_MASK;
  unsigned dimension = 2;
  if (fileMode == PIC_BINARY) packedBits = -1; // 0 and 1 go to the file as 0 and 255
  if (fileMode == PIC_RGB) {
    dimension = 3;
    fileMode |= userMode & PIC_ALPHA;
  }
  fileType = userType;
  bytesPerChannel = userType == PIC_USHORT ? 2 : 1;
  // The sizes are 16-bit fields: a larger image cannot be described.
  if (width > 65535 || height > 65535) return PIC_E_DATA;
  int planes = picPlaneCount(fileMode);

  bool ok = picBinWriteU16(file, SGI_MAGIC) && picBinWriteU8(file, storage) &&
            picBinWriteU8(file, bytesPerChannel) && picBinWriteU16(file, dimension) &&
            picBinWriteU16(file, static_cast<unsigned>(width)) &&
            picBinWriteU16(file, static_cast<unsigned>(height)) &&
            picBinWriteU16(file, static_cast<unsigned>(planes)) && picBinWriteU32(file, 0) &&
            picBinWriteU32(file, bytesPerChannel == 2 ? 65535 : 255) && picBinWriteU32(file, 0);
  if (!ok) return PIC_E_ACCESS;

  char name[NAME_SIZE_SGI] = {};
  int count = 0;
  // At most 79 bytes are copied into the zeroed field, so a longer text is cut and a terminator
  // remains.
  if (const char *text = picTextAttribute(attributes, "Description", &count))
    std::memcpy(name, text, static_cast<size_t>(count < NAME_SIZE_SGI ? count : NAME_SIZE_SGI - 1));
  // Name and map id end at offset 108; the zeros fill the header up to 512, where the row tables
  // or the pixels begin.
  ok = picWriteBytes(file, name, NAME_SIZE_SGI) && picBinWriteU32(file, MAP_NORMAL) &&
       picBinWriteZeros(file, HEADER_SIZE_SGI - 108);
  if (!ok) return PIC_E_ACCESS;

  if (storage) {
    // The placeholders also move the file position to where the first row belongs: for 3 planes of
    // 100 rows that is 512 + 2400 = 2912.
    long long count = static_cast<long long>(planes) * height;
    int status = allocateRowTables(count);
    if (status != PIC_OK) return status;
    // Placeholders, rewritten once the rows are out.
    if (!picBinWriteZeros(file, 8 * count)) return PIC_E_ACCESS;
    lineExtra = static_cast<int>(encodedRoom());
  }
  return PIC_OK;
}

int PicSgiFormat::writeRow(int row, int plane) {
  unsigned char *line = lineBuffer;
  if (!storage)
    return picBinWrite(file, line, lineSize / bytesPerChannel, bytesPerChannel) ==
                   lineSize / bytesPerChannel
               ? PIC_OK
               : PIC_E_ACCESS;
  unsigned char *encoded = line + lineSize;
  long long units =
      bytesPerChannel == 2
          ? encodeUnits(reinterpret_cast<const uint16_t *>(line), width,
                        reinterpret_cast<uint16_t *>(encoded))
          : encodeUnits(line, width, encoded);
  long long index = static_cast<long long>(plane) * height + row;
  // The position must be taken before the row is written, since it becomes the row's offset.
  long long start = picBinTell(file);
  // Row offsets are 32-bit fields.
  if (index >= rowCount_ || start < 0 || start > 0xFFFFFFFFLL) return PIC_E_ACCESS;
  rowStarts[index] = static_cast<unsigned>(start);
  // Stored in bytes, which readRow divides back into units.
  rowLengths[index] = static_cast<unsigned>(units * bytesPerChannel);
  return picBinWrite(file, encoded, units, bytesPerChannel) == units ? PIC_OK : PIC_E_ACCESS;
}

int PicSgiFormat::writePixels(const void *data) {
  int units = picFileLineCount(this);
  picCounterSetTotal(counter, units, "Writing SGI...");
  int row = 0, plane = 0;
  for (int u = 0; u < units; u++) {
    picUserLineToFile(this, data, row, plane);
    int status = writeRow(row, plane);
    if (status != PIC_OK) return status;
    if (!picCounterStep(counter)) return PIC_E_ABORTED;
    picFileLineNext(this, &row, &plane);
  }
  // Offsets and lengths are known only now, so both tables go over the zeros that writeInfo left
  // behind the header. Leaving the loop early, by an error or an abort, skips this step.
  if (storage) {
    picBinSeekTo(file, HEADER_SIZE_SGI);
    if (picBinFailed(file) || picBinWrite(file, rowStarts, rowCount_, 4) != rowCount_ ||
        picBinWrite(file, rowLengths, rowCount_, 4) != rowCount_)
      return PIC_E_ACCESS;
  }
  return PIC_OK;
}

int PicSgiFormat::checkWritable(const char *compressionName, int colorMode, int dataType) {
  int space = colorMode & PIC_SPACE_MASK;
  // Palette images are refused: writeInfo stores no palette and marks each file as MAP_NORMAL.
  if (space == PIC_MAP || space > PIC_BINARY) return PIC_E_DATA;
  // writeInfo counts on this check, as it gives every type but PIC_USHORT one byte per sample.
  if (dataType != PIC_BYTE && dataType != PIC_USHORT) return PIC_E_DATA;
  return picFormatListsCompression(this, compressionName) ? PIC_OK : PIC_E_COMPRESSION;
}
