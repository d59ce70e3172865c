// The BMP driver: its byte layout, the run-length coder, round trips of every mode it writes,
// files made by netpbm and ImageMagick, and hand-built files for the header variants and the
// coder's escapes.
#include "PicBmpFormat.h"
#include "PicPeerSupport.h"
#include "PicTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Low byte first, as BMP stores its numbers; the casts drop anything above 16 bits, so 0x1234
// becomes 34 12.
void put16(Bytes &b, unsigned v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
// The low half goes first, which keeps the whole value little-endian: 40 becomes 28 00 00 00. A
// negative int cast to unsigned by the caller keeps its two's complement, so a height of -2
// becomes FE FF FF FF.
void put32(Bytes &b, unsigned v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A BMP file built by hand: Windows header unless os2; the pixel bytes as given.
struct BmpSpec {
  int width = 2, height = 2, bits = 8, compression = 0;
  // The low byte is blue and bits 16 to 23 are red, so 0xFF0000 is pure red.
  std::vector<int> palette; // encoded colours
  // Taken as they are: each test pads its own lines to a multiple of four bytes.
  Bytes pixels;
  bool os2 = false;
  int colorsUsed = -1; // -1: the palette's size
  int ppmX = 0, ppmY = 0;
};

// Nothing in the spec is checked, so a test can write a header that contradicts its palette or
// pixels. The pixel offset follows from what is really written: a Windows file with 4 colours has
// 14 + 40 + 4 * 4 = 70, an OS/2 file with 16 colours has 14 + 12 + 16 * 3 = 74.
Bytes buildBmp(const BmpSpec &s) {
  Bytes b;
  int entry = s.os2 ? 3 : 4;
  unsigned header = s.os2 ? 12 : 40;
  unsigned offset = 14 + header + static_cast<unsigned>(s.palette.size()) * entry;
  b.push_back('B');
  b.push_back('M');
  put32(b, offset + static_cast<unsigned>(s.pixels.size()));
  put32(b, 0);
  put32(b, offset);
  // The header's own size is also what tells a reader which kind of header follows.
  put32(b, header);
  if (s.os2) {
    // The 12-byte header has 16-bit sizes and ends after the depth: it has no fields for
    // compression, resolution or colours used.
    put16(b, static_cast<unsigned>(s.width) & 0xFFFF);
    put16(b, static_cast<unsigned>(s.height) & 0xFFFF);
    put16(b, 1);
    put16(b, static_cast<unsigned>(s.bits));
  } else {
    put32(b, static_cast<unsigned>(s.width));
    put32(b, static_cast<unsigned>(s.height));
    put16(b, 1);
    put16(b, static_cast<unsigned>(s.bits));
    put32(b, static_cast<unsigned>(s.compression));
    put32(b, static_cast<unsigned>(s.pixels.size()));
    put32(b, static_cast<unsigned>(s.ppmX));
    put32(b, static_cast<unsigned>(s.ppmY));
    // Only a negative value falls back to the palette's size; an explicit 0 is written as 0.
    put32(b, s.colorsUsed >= 0 ? static_cast<unsigned>(s.colorsUsed) : static_cast<unsigned>(s.palette.size()));
    put32(b, 0);
  }
  for (int c : s.palette) {
    b.push_back(static_cast<unsigned char>(c));
    b.push_back(static_cast<unsigned char>(c >> 8));
    b.push_back(static_cast<unsigned char>(c >> 16));
    // Windows entries are four bytes long, the last one reserved; OS/2 entries stop after red.
    if (!s.os2) b.push_back(0);
  }
  b.insert(b.end(), s.pixels.begin(), s.pixels.end());
  return b;
}

// The first image as a bitmap.
PicRead readBitmap(const std::string &path, int flags) { return readPicture(path, flags, 1); }

std::string saved(const Bytes &bytes) {
  std::string path = tempPath("hand.bmp");
  writeWhole(path, bytes);
  return path;
}

// What a peer shows, as RGB triples top line first: our bitmap read, through the palette for
// index images.
std::vector<int> asRgb(const PicRead &r) {
  // The samples are taken in memory order, so the bitmap must have been read with PIC_PACKED and
  // PIC_TOPDOWN to line up with a peer's output.
  std::vector<int> rgb;
  int space = r.mode & PIC_SPACE_MASK;
  size_t n = static_cast<size_t>(r.width) * r.height;
  for (size_t i = 0; i < n; i++) {
    if (space == PIC_RGB) {
      for (int k = 0; k < 3; k++) rgb.push_back(r.data[i * picPlaneCount(r.mode | PIC_PACKED) + k]);
    } else {
      // Binary samples are 0 or 1 and become black or white. All other spaces but RGB, gray
      // included, are looked up in the palette that came with the read.
      int colour = space == PIC_BINARY ? (r.data[i] ? 0xFFFFFF : 0) : r.palette[r.data[i]];
      // Red sits in the highest of the three bytes, hence 16 first.
      for (int shift : {16, 8, 0}) rgb.push_back((colour >> shift) & 255);
    }
  }
  return rgb;
}

// A peer's samples on the 0..255 scale (black-and-white images come with maxval 1).
std::vector<int> scaled(const NetpbmImage &pnm) {
  std::vector<int> v(pnm.samples.begin(), pnm.samples.end());
  // A 1 becomes 255; any other maxval passes unchanged, so the comparison expects peers to deliver
  // 0..255 otherwise.
  if (pnm.maxval == 1)
    for (int &x : v) x *= 255;
  return v;
}

class PicBmpTest : public ::testing::Test {
protected:
  void SetUp() override {
    registerTestFormat();
    // The chosen module is library-wide state. With the system module the names handed to the
    // library are paths, not descriptors of memory files.
    picBinSelectModule(PIC_MODULE_SYSTEM);
  }
};

// Two pixels of three bytes make 6 bytes, padded to 8 per line, so the file has 54 + 2 * 8 = 70
// bytes.
TEST_F(PicBmpTest, TwoByTwoRgbFileIsSeventyBytesWithItsPixelsAtFiftyFour) {
  // Bottom line first in the planes: line 0 is the file's first line.
  const unsigned char planes[12] = {1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24};
  std::string path = tempPath("two.bmp");
  ASSERT_EQ(writeImageFile(path, "BMP", "NONE", 2, 2, PIC_RGB, PIC_BYTE, planes), PIC_OK);
  Bytes b = readWhole(path);
  ASSERT_EQ(b.size(), 70u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  // The fields at 2, 10 and 28 hold the file size, the pixel offset and the depth; these values
  // fit in the low byte, so one byte of each is enough.
  EXPECT_EQ(b[2], 70);
  EXPECT_EQ(b[10], 54);
  EXPECT_EQ(b[28], 24);
  const Bytes lines = {21, 11, 1, 22, 12, 2, 0, 0, 23, 13, 3, 24, 14, 4, 0, 0};
  EXPECT_EQ(Bytes(b.begin() + 54, b.end()), lines);
}

// A code is a run (count, index), a literal (0, count, indices, padded to an even length) or the
// end of the line (0, 0). Both counts are one byte, so longer stretches have to be split at 255.
TEST_F(PicBmpTest, RunLengthCoderEmitsItsFiveKindsOfCodes) {
  struct Case {
    Bytes line, codes;
  };
  Bytes equal255(255, 7), equal256(256, 7);
  Bytes literal300;
  // Neighbours differ by 7 modulo 251 and so are never equal: the line offers no run and must come
  // out as literals.
  for (int i = 0; i < 300; i++) literal300.push_back(static_cast<unsigned char>(i * 7 % 251));
  // 300 indices split into literals of 255 and 45. Both counts are odd, so each part gets its own
  // pad byte.
  Bytes literalCodes = {0, 255};
  literalCodes.insert(literalCodes.end(), literal300.begin(), literal300.begin() + 255);
  literalCodes.push_back(0); // pad of an odd literal
  literalCodes.insert(literalCodes.end(), {0, 45});
  literalCodes.insert(literalCodes.end(), literal300.begin() + 255, literal300.end());
  literalCodes.push_back(0);
  literalCodes.insert(literalCodes.end(), {0, 0});
  // A literal needs at least three indices, because 0 followed by 1 or 2 means end of bitmap or
  // delta. So {1, 2} becomes two runs of one, and in {1, 2, 2, 3} the pair in the middle leaves
  // only single indices on either side.
  const Case cases[] = {
      {equal255, {255, 7, 0, 0}},
      {equal256, {255, 7, 1, 7, 0, 0}},
      {{9}, {1, 9, 0, 0}},
      {{1, 2}, {1, 1, 1, 2, 0, 0}},
      {{5, 5, 6}, {2, 5, 1, 6, 0, 0}},
      {{1, 2, 3, 4, 4}, {0, 3, 1, 2, 3, 0, 2, 4, 0, 0}},
      {{1, 2, 3, 4}, {0, 4, 1, 2, 3, 4, 0, 0}},
      {{1, 2, 2, 3}, {1, 1, 2, 2, 1, 3, 0, 0}},
      {literal300, literalCodes},
  };
  for (const Case &c : cases) {
    // Two bytes per index plus the end of line is the most these cases need: {1, 2} takes 6 of its
    // 12 bytes.
    Bytes out(2 * c.line.size() + 8);
    int n = PicBmpFormat::encodeLine(c.line.data(), static_cast<int>(c.line.size()), out.data());
    EXPECT_EQ(Bytes(out.begin(), out.begin() + n), c.codes) << c.line.size();
  }
}

TEST_F(PicBmpTest, RunLengthFilesEndTheBitmapAndCarryTheirRealSizes) {
  // Wider than 255, so even a line of a single colour needs two runs.
  const int w = 300, h = 3;
  Bytes data(static_cast<size_t>(w) * h, 4);
  std::string path = tempPath("rle.bmp");
  std::vector<int> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  ASSERT_EQ(writeImageFile(path, "BMP", "RLE", w, h, PIC_MAP, PIC_BYTE, data.data(), palette), PIC_OK);
  Bytes b = readWhole(path);
  // Per line (255 x 4), (45 x 4), end of line; then the end of the bitmap.
  Bytes pixels;
  // Three lines of 6 bytes and the 2 closing bytes make 20; with the pixels starting at 54 + 20 =
  // 74, the file has 94 bytes.
  for (int y = 0; y < h; y++) pixels.insert(pixels.end(), {255, 4, 45, 4, 0, 0});
  pixels.insert(pixels.end(), {0, 1});
  unsigned offset = 54 + 5 * 4;
  ASSERT_EQ(b.size(), offset + pixels.size());
  EXPECT_EQ(Bytes(b.begin() + offset, b.end()), pixels);
  // The bytes are promoted to int before shifting, so the result is signed and the sizes are cast
  // to int to match.
  auto le32 = [&](size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24; };
  EXPECT_EQ(le32(2), static_cast<int>(b.size()));
  EXPECT_EQ(le32(34), static_cast<int>(pixels.size()));
  // 1 in the compression field means 8-bit run-length coding; the field at 46 counts the palette
  // entries used.
  EXPECT_EQ(le32(30), 1);
  EXPECT_EQ(le32(46), 5);
  int status = 0;
  // The order of the redirections matters: stderr goes to the captured pipe first, then stdout
  // alone is discarded, so the string holds nothing but the tool's complaints.
  std::string complaints = runCommand("bmptopnm -quiet '" + path + "' 2>&1 >/dev/null", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(complaints, "");
  EXPECT_EQ(runCommand("convert '" + path + "' ppm:- 2>&1 >/dev/null"), "");
}

TEST_F(PicBmpTest, EveryWritableModeRoundTripsAndRewritesByteIdentically) {
  struct Case {
    int mode;
    const char *compression;
  };
  const Case cases[] = {{PIC_BINARY, "NONE"}, {PIC_MAP, "NONE"},  {PIC_MAP, "RLE"},
                        {PIC_GRAY, "NONE"},   {PIC_GRAY, "RLE"},  {PIC_RGB, "NONE"},
                        {PIC_RGB | PIC_ALPHA, "NONE"}};
  const std::vector<int> palette = {0x102030, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF80, 0x808080};
  // A fixed seed carried from case to case gives different data for each case but the same data on
  // each run of the test.
  unsigned seed = 3;
  for (const Case &c : cases) {
    // At 8 bits these widths need 3, 3, 3 and 0 bytes of padding. At 1 bit, 33 pixels spill into a
    // fifth byte, and 300 is too wide for a single run or literal.
    for (int w : {1, 5, 33, 300}) {
      SCOPED_TRACE(std::to_string(c.mode) + " " + c.compression + " " + std::to_string(w));
      const int h = 4;
      int mode = c.mode | PIC_PACKED | PIC_TOPDOWN;
      Bytes data(static_cast<size_t>(picImageDataSize(w, h, mode, PIC_BYTE)));
      for (size_t i = 0; i < data.size(); i++) {
        seed = seed * 1103515245u + 12345u;
        // Five bytes of a slow pattern alternate with five pseudo-random ones; the first five are
        // 40, 41, 42, 40, 41.
        unsigned v = (i / 5) % 2 ? (seed >> 16) : static_cast<unsigned>(i / 10 + 40 + i % 3);
        int space = c.mode & PIC_SPACE_MASK;
        // Samples must be legal for the mode, or the round trip could not be exact: 0 or 1 for
        // binary, 0 to 5 for the six palette entries.
        data[i] = static_cast<unsigned char>(space == PIC_BINARY ? v & 1 : space == PIC_MAP ? v % 6 : v);
      }
      std::string first = tempPath("mode.bmp");
      ASSERT_EQ(writeImageFile(first, "BMP", c.compression, w, h, mode, PIC_BYTE, data.data(),
                               (c.mode & PIC_SPACE_MASK) == PIC_MAP ? palette : std::vector<int>{}),
                PIC_OK);
      // Asking for the layout the data was written from lets the two buffers be compared byte for
      // byte.
      PicRead r = readBitmap(first, (c.mode & PIC_ALPHA) | PIC_PACKED | PIC_TOPDOWN);
      ASSERT_EQ(r.error, PIC_OK);
      EXPECT_EQ(r.compression, c.compression);
      EXPECT_EQ(r.mode & (PIC_SPACE_MASK | PIC_ALPHA), c.mode);
      EXPECT_TRUE(r.data == data);

      // Read and written again: the same bytes.
      int error = 0;
      // The loaded image has separate planes, bottom line first, while the first file was written
      // from packed lines, top line first. Equal files therefore show that the memory layout
      // leaves no trace in the output.
      PicImage *image = picLoadBitmap(first.c_str(), 0, &error);
      ASSERT_NE(image, nullptr);
      std::string second = tempPath("mode_again.bmp");
      PicFile *f = picFileCreate(second.c_str(), "BMP", &error);
      ASSERT_NE(f, nullptr);
      // Set before the image is saved; otherwise the second file would not be asked for the same
      // coding as the first.
      picFileSetCompression(f, c.compression);
      if (c.mode & PIC_ALPHA) {
        // The whole-image loader keeps colour planes only: write the alpha read as well.
        picFileClose(f);
        // The samples read are still packed and top line first, which is what mode says, so they
        // go back with the same description.
        ASSERT_EQ(writeImageFile(second, "BMP", c.compression, w, h, mode, PIC_BYTE, r.data.data()), PIC_OK);
      } else {
        ASSERT_EQ(picFileSaveImage(f, image), PIC_OK);
        picFileClose(f);
      }
      picImageDestroy(image);
      EXPECT_TRUE(readWhole(first) == readWhole(second));

      // Peers read it without a word and see the same pixels.
      if ((c.mode & PIC_ALPHA) == 0) {
        // Alpha files are left out because PPM output has no alpha to compare.
        int status = 0;
        EXPECT_EQ(runCommand("bmptopnm -quiet '" + first + "' 2>&1 >/dev/null", &status), "");
        EXPECT_EQ(status, 0);
        EXPECT_EQ(runCommand("convert '" + first + "' ppm:- 2>&1 >/dev/null"), "");
        std::vector<int> ours = asRgb(r);
        // ppmtoppm turns bitmaps and graymaps into three samples per pixel, the shape asRgb
        // produces.
        for (const std::string &command : {"bmptopnm -quiet '" + first + "' | ppmtoppm", "convert '" + first + "' ppm:-"}) {
          NetpbmImage pnm = peerPnm(command);
          ASSERT_TRUE(pnm.valid()) << command;
          EXPECT_EQ(scaled(pnm), ours) << command;
        }
      }
    }
  }
}

TEST_F(PicBmpTest, FilesFromNetpbmAndImageMagickReadAsTheyShowThem) {
  // Pictures of 2, 16 and 200 colours.
  struct Source {
    int colours;
    std::vector<std::string> commands; // %s: the source PPM; the output goes to stdout
  };
  const Source sources[] = {
      {2, {"ppmtobmp -windows -bpp 1", "ppmtobmp -os2 -bpp 1"}},
      {16, {"ppmtobmp -windows -bpp 4", "ppmtobmp -os2 -bpp 4"}},
      {200,
       {"ppmtobmp -windows -bpp 8", "ppmtobmp -os2 -bpp 8", "ppmtobmp -windows -bpp 24",
        "ppmtobmp -os2 -bpp 24", "convert - BMP3:-", "convert - -type Palette -compress RLE BMP3:-",
        "convert - -type Palette BMP3:-"}},
  };
  // 23 pixels take 3, 12, 23 and 69 bytes at 1, 4, 8 and 24 bits, so all but the 4-bit files have
  // padding at the end of a line.
  const int w = 23, h = 7;
  for (const Source &s : sources) {
    std::string ppm = tempPath("src.ppm");
    std::string text = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    Bytes bytes(text.begin(), text.end());
    for (int i = 0; i < w * h; i++) {
      // The line number shifts the pattern from line to line, so swapped lines would show. The
      // number of colours is a limit rather than a count: 161 pixels cannot show all 200.
      int k = (i * 7 + i / w) % s.colours;
      // Blue alone keeps the colours apart: k is below 200, so 255 - k is different for each k and
      // stays positive.
      bytes.insert(bytes.end(), {static_cast<unsigned char>(k * 37 % 256), static_cast<unsigned char>(k * 11 % 256),
                                 static_cast<unsigned char>(255 - k)});
    }
    writeWhole(ppm, bytes);
    for (const std::string &command : s.commands) {
      SCOPED_TRACE(command);
      std::string path = tempPath("peer.bmp");
      // A tool that is absent or refuses its options ends the test here instead of leaving an
      // empty file to be read.
      ASSERT_EQ(std::system((command + " < '" + ppm + "' > '" + path + "' 2>/dev/null").c_str()), 0);
      PicRead r = readBitmap(path, PIC_PACKED | PIC_TOPDOWN);
      ASSERT_EQ(r.error, PIC_OK);
      // Each tool is asked about its own files (bmptopnm takes runs that cross a line end,
      // as ImageMagick writes them, for an error).
      bool magick = command.rfind("convert", 0) == 0;
      NetpbmImage pnm = peerPnm(magick ? "convert '" + path + "' ppm:-" : "bmptopnm -quiet '" + path + "' | ppmtoppm");
      ASSERT_TRUE(pnm.valid());
      EXPECT_EQ(asRgb(r), scaled(pnm));
      if (command.find("RLE") != std::string::npos) {
        EXPECT_EQ(r.compression, "RLE");
      }
    }
  }
}

TEST_F(PicBmpTest, HeaderVariantsAndPaletteFacts) {
  // A negative height: top line first.
  BmpSpec top;
  top.height = -2;
  top.palette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000};
  top.pixels = {1, 2, 0, 0, 3, 0, 0, 0};
  // With -1 the lines come in the file's own order, which is why 1, 2 precede 3, 0 below and
  // PIC_TOPDOWN is set.
  PicRead r = readBitmap(saved(buildBmp(top)), -1);
  ASSERT_EQ(r.error, PIC_OK);
  EXPECT_EQ(r.height, 2);
  EXPECT_TRUE(r.mode & PIC_TOPDOWN);
  EXPECT_EQ(r.data, (Bytes{1, 2, 3, 0}));

  // Colours used: smaller than 2^bits shortens the palette, larger is ignored.
  BmpSpec used = top;
  used.height = 1;
  used.pixels = {1, 2, 0, 0};
  used.colorsUsed = 3;
  used.palette.resize(3);
  EXPECT_EQ(readBitmap(saved(buildBmp(used)), -1).paletteCount, 3);
  BmpSpec many;
  many.width = 1;
  many.height = 1;
  many.bits = 1;
  // One bit allows two colours, so a claim of nine cannot be true. The file holds two entries and
  // its pixel offset is computed from those two.
  many.colorsUsed = 9;
  many.palette = {0x123456, 0x654321};
  // The leftmost pixel is the highest bit, so 0x80 is index 1 in an image one pixel wide.
  many.pixels = {0x80, 0, 0, 0};
  r = readBitmap(saved(buildBmp(many)), -1);
  EXPECT_EQ(r.paletteCount, 2);
  EXPECT_EQ(r.mode & PIC_SPACE_MASK, PIC_MAP); // two colours, not black and white
  EXPECT_EQ(r.data, Bytes{1});
  // The same file with pure black and white entries: the palette alone decides between PIC_MAP and
  // PIC_BINARY.
  many.palette = {0x000000, 0xFFFFFF};
  EXPECT_EQ(readBitmap(saved(buildBmp(many)), -1).mode & PIC_SPACE_MASK, PIC_BINARY);

  // 16 bits: 5-bit channels spread over 0..255.
  BmpSpec sixteen;
  sixteen.width = 2;
  sixteen.height = 1;
  sixteen.bits = 16;
  sixteen.pixels = {0x00, 0x7C, 0x10, 0x42, }; // red 31; red 16, green 16, blue 16
  r = readBitmap(saved(buildBmp(sixteen)), PIC_PACKED);
  ASSERT_EQ(r.error, PIC_OK);
  // 16 of 31 becomes 16 * 255 / 31 = 131, rounded down; repeating the high bits instead would give
  // 132.
  EXPECT_EQ(r.data, (Bytes{255, 0, 0, 131, 131, 131}));

  // OS/2 headers: palettes of three bytes; 16 and 32 bits are not theirs.
  BmpSpec os2;
  os2.os2 = true;
  os2.width = 3;
  os2.height = 1;
  os2.bits = 4;
  os2.palette = {0x112233, 0x445566};
  // Without a colours-used field, a 4-bit file has to carry all 16 entries.
  os2.palette.resize(16);
  // Two pixels per byte, the high half first: 0x10 0x10 is 1, 0, 1 and an unused 0.
  os2.pixels = {0x10, 0x10, 0, 0};
  r = readBitmap(saved(buildBmp(os2)), -1);
  ASSERT_EQ(r.error, PIC_OK);
  EXPECT_EQ(r.data, (Bytes{1, 0, 1}));
  EXPECT_EQ(r.palette[1], 0x445566);
  os2.bits = 16;
  os2.palette.clear();
  os2.pixels = Bytes(8);
  EXPECT_EQ(readBitmap(saved(buildBmp(os2)), -1).error, PIC_E_DATA);

  // Refusals: bit fields and 4-bit runs, unknown headers, odd depths.
  BmpSpec fields = sixteen;
  fields.compression = 3;
  EXPECT_EQ(readBitmap(saved(buildBmp(fields)), -1).error, PIC_E_COMPRESSION);
  fields.compression = 2;
  EXPECT_EQ(readBitmap(saved(buildBmp(fields)), -1).error, PIC_E_COMPRESSION);
  Bytes v5 = buildBmp(sixteen);
  // Byte 14 is the low byte of the header size: 40 becomes 124 and nothing else changes, so the
  // size alone causes the refusal.
  v5[14] = 124;
  EXPECT_EQ(readBitmap(saved(v5), -1).error, PIC_E_FORMAT);
  BmpSpec odd = sixteen;
  odd.bits = 12;
  EXPECT_EQ(readBitmap(saved(buildBmp(odd)), -1).error, PIC_E_DATA);
}

// In "long literal" the codes 0 3 offer three indices to a line of two: 1 and 2 are stored, 3 and
// the pad byte are skipped. On the next line the delta 0 2 5 5 moves nothing, so the 4 lands in
// the first column and the column after it stays 0.
TEST_F(PicBmpTest, RunLengthDecoderEscapes) {
  struct Case {
    const char *label;
    int width, height;
    Bytes codes;
    int error;
    Bytes lines; // bottom line first
  };
  const Case cases[] = {
      // End of bitmap after the first line: the rest is index 0 and the read succeeds.
      {"end of bitmap", 3, 3, {3, 5, 0, 1}, PIC_OK, {5, 5, 5, 0, 0, 0, 0, 0, 0}},
      // Lines the codes leave short are 0 there, whatever came before.
      {"short lines", 3, 2, {3, 9, 0, 0, 1, 7, 0, 0, 0, 1}, PIC_OK, {9, 9, 9, 7, 0, 0}},
      // A literal longer than the line is cut, its rest skipped; deltas are ignored.
      {"long literal", 2, 2, {0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 5, 5, 1, 4, 0, 0, 0, 1}, PIC_OK, {1, 2, 4, 0}},
      // Codes that stop before the image ends.
      {"truncated", 2, 2, {2, 6, 0, 0}, PIC_E_ACCESS, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    BmpSpec s;
    s.width = c.width;
    s.height = c.height;
    s.compression = 1;
    // Ten entries cover the highest index used, 9. The colours are not all gray, so the data comes
    // back as indices.
    s.palette = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x808000, 0x008080, 0x800080};
    s.pixels = c.codes;
    // Flags of 0 ask for the bottom line first, the order in which the codes and the expected
    // lines are written.
    PicRead r = readBitmap(saved(buildBmp(s)), 0);
    EXPECT_EQ(r.error, c.error);
    // Checked for the failing case too: the coding is known from the header before any code is
    // decoded.
    EXPECT_EQ(r.compression, "RLE");
    if (c.error == PIC_OK) {
      EXPECT_EQ(r.data, c.lines);
    }
  }
}

TEST_F(PicBmpTest, ResolutionTravelsAsPixelsPerMetre) {
  struct Case {
    const char *unit;
    float resolution;
    int perMetre;
  };
  // 72 per inch is 72 / 2.54 * 100 = 2834.6 per metre, stored as 2834; 10.5 per centimetre is
  // exactly 1050.
  for (Case c : {Case{"DPI", 72, 2834}, Case{"DPC", 10.5f, 1050}}) {
    // The lambda below captures nothing, so it can reach the case only through a variable with
    // static storage.
    static Case current;
    current = c;
    unsigned char g = 0;
    std::string path = tempPath("dpi.bmp");
    ASSERT_EQ(writeImageFile(path, "BMP", "NONE", 1, 1, PIC_GRAY, PIC_BYTE, &g, {}, [](PicFile *f) {
                // Four counts the three letters and the terminating zero.
                picFileSetAttribute(f, "ResolutionUnit", PIC_BYTE, 4, current.unit);
                picFileSetAttribute(f, "XResolution", PIC_FLOAT, 1, &current.resolution);
                picFileSetAttribute(f, "YResolution", PIC_FLOAT, 1, &current.resolution);
              }),
              PIC_OK);
    Bytes b = readWhole(path);
    // Both values are below 65536, so the low two bytes of each four-byte field are enough.
    EXPECT_EQ(b[38] | b[39] << 8, c.perMetre);
    EXPECT_EQ(b[42] | b[43] << 8, c.perMetre);
    int error = 0, type = 0, count = 0;
    PicImage *image = picLoadImage(path.c_str(), 0, &error);
    ASSERT_NE(image, nullptr);
    const char *unit = static_cast<const char *>(picImageGetAttribute(image, "ResolutionUnit", &type, &count));
    ASSERT_NE(unit, nullptr);
    // The file stores only metric values, so a resolution given in DPI comes back per centimetre:
    // 2834 becomes 28.34.
    EXPECT_STREQ(unit, "DPC");
    const float *x = static_cast<const float *>(picImageGetAttribute(image, "XResolution", &type, &count));
    ASSERT_NE(x, nullptr);
    EXPECT_FLOAT_EQ(*x, c.perMetre / 100.0f);
    picImageDestroy(image);
  }
  // One pixels-per-metre field 0: no resolution at all.
  BmpSpec s;
  s.palette = {0, 0xFFFFFF};
  s.pixels = Bytes(8);
  // ppmY keeps its default of 0, which makes the pair incomplete.
  s.ppmX = 3000;
  int error = 0;
  PicImage *image = picLoadImage(saved(buildBmp(s)).c_str(), 0, &error);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(picImageGetAttribute(image, "XResolution", nullptr, nullptr), nullptr);
  picImageDestroy(image);
}

TEST_F(PicBmpTest, CheckWritableRefusesWhatTheFormatCannotHold) {
  struct Case {
    const char *compression;
    int mode, type, expected;
  };
  // A space or data type the format cannot store gives PIC_E_DATA, a coding that is unknown or
  // does not suit the mode gives PIC_E_COMPRESSION. Names are matched with their case, so "rle" is
  // refused where "RLE" is accepted, and a null name is allowed.
  const Case cases[] = {{"", PIC_CMYK, PIC_BYTE, PIC_E_DATA},     {nullptr, PIC_XYZ, PIC_BYTE, PIC_E_DATA},
                        {"NONE", PIC_RGB, PIC_USHORT, PIC_E_DATA}, {"RLE", PIC_RGB, PIC_BYTE, PIC_E_COMPRESSION},
                        {"RLE", PIC_BINARY, PIC_BYTE, PIC_E_COMPRESSION},
                        {"RLE4", PIC_MAP, PIC_BYTE, PIC_E_COMPRESSION},
                        {"rle", PIC_MAP, PIC_BYTE, PIC_E_COMPRESSION},
                        {"RLE", PIC_GRAY, PIC_BYTE, PIC_OK},       {nullptr, PIC_RGB | PIC_ALPHA, PIC_BYTE, PIC_OK}};
  for (const Case &c : cases)
    EXPECT_EQ(picFormatCanWrite("BMP", c.compression, c.mode, c.type), c.expected)
        << (c.compression ? c.compression : "null") << " " << c.mode;
}

} // namespace
