// SGI image files: the header and name field, the row tables and their run-length rows, the
// kinds of colour map, and files exchanged with netpbm and ImageMagick.
#include "PicDriverTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 512-byte header, then whatever the test appends.
ByteWriter sgiHeader(unsigned storage, unsigned bpc, unsigned dimension, unsigned x, unsigned y,
                     unsigned z, unsigned mapId, const std::string &name = "") {
  // The fields add up to 512 bytes: 12 up to the z size, 12 for the value range and padding, 80
  // for the name, 4 for the colour-map id and 404 zeros. Pixel data or row tables appended by a
  // test therefore start at offset 512.
  ByteWriter w(PIC_BIG_ENDIAN);
  w.u16(474).u8(storage).u8(bpc).u16(dimension).u16(x).u16(y).u16(z);
  w.u32(0).u32(bpc == 2 ? 65535 : 255).u32(0);
  // The name may have at most 80 characters. The subtraction is unsigned, so a longer one would
  // wrap round and ask for a huge number of zeros.
  w.text(name).zeros(80 - name.size());
  w.u32(mapId).zeros(404);
  return w;
}

std::string sgiFile(const std::string &leaf, const std::vector<unsigned char> &bytes) {
  return storedFile(leaf + ".sgi", bytes);
}

// One-row gray image of the given samples.
PicImage *rowImage(const std::vector<unsigned> &row, int type) {
  // The caller owns the returned image and must destroy it. The width comes from the number of
  // samples, and the height is one, so the order of rows plays no part.
  int w = static_cast<int>(row.size());
  PicImage *img = picImageCreate(w, 1, PIC_GRAY, type);
  for (int x = 0; x < w; x++) {
    if (type == PIC_USHORT) {
      // Samples of 16 bits go into the plane in the machine's own byte order, two bytes apart.
      // Copying them with memcpy avoids writing through a pointer that may not be aligned for
      // uint16_t.
      uint16_t v = static_cast<uint16_t>(row[x]);
      std::memcpy(img->planes[0] + 2 * x, &v, 2);
    } else {
      img->planes[0][x] = static_cast<unsigned char>(row[x]);
    }
  }
  return img;
}

// The round brackets matter: they select the constructor that makes n copies of v, where braces
// would make a vector of the two elements n and v.
std::vector<unsigned> repeat(unsigned v, int n) { return std::vector<unsigned>(n, v); }

// Checks the encoder byte by byte, together with the header and both row tables, and then reads
// the same file back to confirm that the encoded row decodes to the original samples.
TEST(PicSgi, RunLengthRowsAreWrittenExactly) {
  struct Case {
    const char *what;
    std::vector<unsigned> row;
    int type;
    std::vector<unsigned char> encoded; // in the file
  };
  // These must stay constants. They are placed in lists of unsigned char below, and narrowing from
  // unsigned is accepted there because the compiler can see that the values fit.
  const unsigned a = 11, b = 22, c = 33, d = 44;
  // A count with the high bit set is followed by that many literal units; without it, one unit is
  // repeated. So 300 equal bytes become runs of 126, 126 and 48, and a zero count ends the row. Of
  // four different bytes the first two form a literal packet, 0x82, and the last two become runs
  // of one. With 16-bit samples the counts and the terminator are 16 bits wide as well.
  const Case cases[] = {
      {"300 equal bytes: packets of at most 126", repeat(7, 300), PIC_BYTE,
       {126, 7, 126, 7, 48, 7, 0}},
      {"four different bytes", {a, b, c, d}, PIC_BYTE, {0x82, a, b, 0x01, c, 0x01, d, 0x00}},
      {"a literal part before a run", {1, 2, 3, 9, 9, 9, 9}, PIC_BYTE, {0x83, 1, 2, 3, 4, 9, 0}},
      {"one byte", {5}, PIC_BYTE, {1, 5, 0}},
      {"three different bytes", {1, 2, 3}, PIC_BYTE, {0x81, 1, 1, 2, 1, 3, 0}},
      {"16-bit units, big-endian", {0x1234, 0x1234, 0x1234, 0xABCD}, PIC_USHORT,
       {0, 3, 0x12, 0x34, 0, 1, 0xAB, 0xCD, 0, 0}},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.what);
    PicImage *img = rowImage(t.row, t.type);
    std::string path = tempPath("row.sgi");
    ASSERT_EQ(saveImage(path, "SGI", "RLE", img), PIC_OK);
    std::vector<unsigned char> f = readWhole(path);
    unsigned w = static_cast<unsigned>(t.row.size());
    unsigned bpc = t.type == PIC_USHORT ? 2 : 1;
    // The dimension is 2 although the image has a single row. A width of 300 is split into 0x01
    // and 0x2C, which checks the high byte that the short rows leave at zero.
    std::vector<unsigned char> head = {0x01, 0xDA, 1, static_cast<unsigned char>(bpc), 0, 2,
                                       static_cast<unsigned char>(w >> 8),
                                       static_cast<unsigned char>(w), 0, 1, 0, 1};
    EXPECT_EQ(slice(f, 0, 12), head);
    // One row in one channel needs one start and one length of four bytes each, so the encoded
    // data begins at 512 + 8 = 520. The 300-byte row takes 7 encoded bytes and gives a file of
    // 527. The check must stop the test on failure, because the reads below rely on this size.
    ASSERT_EQ(f.size(), 520 + t.encoded.size());
    EXPECT_EQ(be32At(f, 512), 520u);                // the row starts behind both tables
    EXPECT_EQ(be32At(f, 516), t.encoded.size());    // its length in bytes
    EXPECT_EQ(slice(f, 520, t.encoded.size()), t.encoded);

    ReadBack r = readBack(path);
    ASSERT_EQ(r.status, PIC_OK);
    PicImage *back = picLoadImage(path.c_str(), 0, &r.status);
    ASSERT_NE(back, nullptr);
    for (unsigned x = 0; x < w; x++) EXPECT_EQ(sampleAt(back, static_cast<int>(x), 0, 0), t.row[x]);
    picImageDestroy(back);
    picImageDestroy(img);
  }
}

// One way of saving an image, shared by the round-trip test and the peer test. The mode describes
// the image in memory, so it may carry layout flags that the file does not keep.
struct Kind {
  const char *what;
  int mode, type;
  const char *compression;
};
const Kind writable[] = {
    {"gray bytes", PIC_GRAY, PIC_BYTE, "NONE"},
    {"gray bytes, RLE", PIC_GRAY, PIC_BYTE, "RLE"},
    {"RGB", PIC_RGB, PIC_BYTE, "NONE"},
    {"RGB, RLE", PIC_RGB, PIC_BYTE, "RLE"},
    {"RGB packed by the caller", PIC_RGB | PIC_PACKED | PIC_TOPDOWN, PIC_BYTE, "RLE"},
    {"RGBA", PIC_RGB | PIC_ALPHA, PIC_BYTE, "NONE"},
    {"RGBA, RLE", PIC_RGB | PIC_ALPHA, PIC_BYTE, "RLE"},
    {"16-bit gray", PIC_GRAY, PIC_USHORT, "NONE"},
    {"16-bit gray, RLE", PIC_GRAY, PIC_USHORT, "RLE"},
    {"16-bit RGBA, RLE", PIC_RGB | PIC_ALPHA, PIC_USHORT, "RLE"},
    {"16-bit RGB", PIC_RGB, PIC_USHORT, "NONE"},
};

// Saves, loads and saves again. The pixel comparison proves that the samples survive, and the byte
// comparison proves that the loaded copy holds whatever the writer needs to produce the same file.
TEST(PicSgi, WrittenImagesReadBackAndRewriteIdentically) {
  for (const Kind &k : writable) {
    SCOPED_TRACE(k.what);
    PicImage *img = patternImage(9, 5, k.mode, k.type);
    std::string first = tempPath("a.sgi"), second = tempPath("b.sgi");
    ASSERT_EQ(saveImage(first, "SGI", k.compression, img), PIC_OK);
    int error = -1;
    PicImage *back = loadWhole(first, &error);
    ASSERT_EQ(error, PIC_OK);
    ASSERT_NE(back, nullptr);
    // Masking the expected mode drops PIC_PACKED and PIC_TOPDOWN, so the entry packed by the
    // caller must also come back in the plain layout.
    EXPECT_EQ(back->colorMode, k.mode & (PIC_SPACE_MASK | PIC_ALPHA)); // planar, bottom row first
    EXPECT_EQ(back->dataType, k.type);
    // The two images can differ in layout, so they are compared through sampleAt by position and
    // channel and not as blocks of memory.
    for (int y = 0; y < 5; y++)
      for (int x = 0; x < 9; x++)
        for (int p = 0; p < img->planeCount; p++)
          ASSERT_EQ(sampleAt(back, x, y, p), sampleAt(img, x, y, p)) << x << "," << y << "," << p;
    ASSERT_EQ(saveImage(second, "SGI", k.compression, back), PIC_OK);
    EXPECT_EQ(readWhole(first), readWhole(second));
    picImageDestroy(back);
    picImageDestroy(img);
  }
}

TEST(PicSgi, BinaryImagesAreWrittenAsGrayLevels) {
  PicImage *img = patternImage(10, 3, PIC_BINARY, PIC_BYTE);
  std::string path = tempPath("bin.sgi");
  ASSERT_EQ(saveImage(path, "SGI", "NONE", img), PIC_OK);
  std::vector<unsigned char> f = readWhole(path);
  EXPECT_EQ(f[5], 2);  // dimension 2
  EXPECT_EQ(f[11], 1); // one channel
  ReadBack r = readBack(path);
  ASSERT_EQ(r.status, PIC_OK);
  EXPECT_EQ(r.mode, PIC_GRAY);
  // Without layout flags the rows arrive bottom first, so the top row, y = 0, starts at (2 - 0) *
  // 10 = 20 in the data. A set pixel has to arrive as 255, not as 1.
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 10; x++)
      EXPECT_EQ(r.data[static_cast<size_t>((2 - y) * 10 + x)], sampleAt(img, x, y, 0) ? 255 : 0);
  picImageDestroy(img);
}

// Reads the same file twice to show that the fourth channel is delivered when PIC_ALPHA is
// requested, and is left out without disturbing the colours when it is not.
TEST(PicSgi, FourChannelsReadWithAndWithoutAlpha) {
  PicImage *img = patternImage(6, 4, PIC_RGB | PIC_ALPHA, PIC_BYTE);
  std::string path = tempPath("rgba.sgi");
  ASSERT_EQ(saveImage(path, "SGI", "RLE", img), PIC_OK);
  ReadBack without = readBack(path, PIC_PACKED | PIC_TOPDOWN);
  ReadBack with = readBack(path, PIC_PACKED | PIC_TOPDOWN | PIC_ALPHA);
  ASSERT_EQ(without.status, PIC_OK);
  ASSERT_EQ(with.status, PIC_OK);
  // Three bytes for each of 24 pixels, 72 in all. The loop below indexes the data on that
  // assumption, so a wrong size has to stop the test here.
  ASSERT_EQ(without.data.size(), 6u * 4 * 3);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 6; x++)
      for (int k = 0; k < 4; k++) {
        // The pixel stride is 3 without alpha and 4 with it. For x = 2, y = 1, k = 1 the same
        // green sample lies at 8 * 3 + 1 = 25 in one buffer and at 8 * 4 + 1 = 33 in the other.
        unsigned want = sampleAt(img, x, y, k);
        if (k < 3) {
          EXPECT_EQ(without.data[static_cast<size_t>((y * 6 + x) * 3 + k)], want);
        }
        EXPECT_EQ(with.data[static_cast<size_t>((y * 6 + x) * 4 + k)], want);
      }
  picImageDestroy(img);
}

TEST(PicSgi, ColourMapKindsAndDimensions) {
  // Dithered: indices into the 3-3-2 palette.
  ByteWriter dithered = sgiHeader(0, 1, 2, 3, 1, 1, 1);
  dithered.u8(65).u8(255).u8(0);
  int error = -1;
  PicImage *img = picLoadImage(sgiFile("dither", dithered.bytes).c_str(), 0, &error);
  ASSERT_EQ(error, PIC_OK);
  ASSERT_EQ(img->colorMode & PIC_SPACE_MASK, PIC_MAP);
  EXPECT_EQ(img->paletteCount, 256);
  // Red sits in the low three bits, green in the next three and blue in the top two. 65 is 01 000
  // 001 in binary: red 1 of 7 gives 36, green 0 gives 0, and blue 1 of 3 gives 85.
  EXPECT_EQ(shownColour(img, 0, 0), picColorEncode(36, 0, 85));
  EXPECT_EQ(shownColour(img, 1, 0), picColorEncode(255, 255, 255));
  EXPECT_EQ(shownColour(img, 2, 0), 0);
  picImageDestroy(img);

  struct Case {
    const char *what;
    unsigned dimension, y, z, mapId;
    int width, height, mode;
  };
  // The first four numbers go into the header and the rest are what reading must report. The
  // channel count decides between gray, RGB and RGBA, while a dimension of 1 overrides the y size.
  const Case cases[] = {
      {"one dimension: one row whatever y says", 1, 5, 1, 0, 4, 1, PIC_GRAY},
      {"normal, one channel", 3, 2, 1, 0, 4, 2, PIC_GRAY},
      {"normal, three channels", 3, 2, 3, 0, 4, 2, PIC_RGB},
      {"normal, four channels", 3, 2, 4, 0, 4, 2, PIC_RGB | PIC_ALPHA},
      {"screen", 2, 2, 1, 2, 4, 2, PIC_GRAY},
      {"colour map, three channels", 3, 2, 3, 3, 4, 2, PIC_RGB},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.what);
    ByteWriter w = sgiHeader(0, 1, t.dimension, 4, t.y, t.z, t.mapId);
    // Enough bytes for the full y and z sizes. The one-dimensional case thus has 20 bytes where
    // its single row uses 4, and the surplus must not make the read fail.
    w.zeros(4 * t.y * t.z);
    ReadBack r = readBack(sgiFile("kind", w.bytes));
    ASSERT_EQ(r.status, PIC_OK);
    EXPECT_EQ(r.width, t.width);
    EXPECT_EQ(r.height, t.height);
    EXPECT_EQ(r.mode, t.mode);
  }
}

// The writer keeps at most 79 characters, so that the 80-byte field still ends in a zero. The
// reader has to cope with a field that has no zero in it, which the last part checks.
TEST(PicSgi, NameFieldHoldsTheDescription) {
  struct Case {
    size_t length;  // characters of the description, 0 for none
    size_t written; // characters in the name field
  };
  // The interesting lengths: no description, a short one, the longest that fits whole, and one of
  // 100 characters that must be cut to 79.
  for (Case t : {Case{0, 0}, Case{5, 5}, Case{79, 79}, Case{100, 79}}) {
    SCOPED_TRACE(t.length);
    std::string text;
    for (size_t i = 0; i < t.length; i++) text += static_cast<char>('A' + i % 26);
    PicImage *img = patternImage(3, 2, PIC_GRAY, PIC_BYTE);
    if (t.length) picImageSetAttribute(img, "Description", PIC_BYTE, -1, text.c_str());
    std::string path = tempPath("name.sgi");
    ASSERT_EQ(saveImage(path, "SGI", "NONE", img), PIC_OK);
    std::vector<unsigned char> f = readWhole(path);
    std::vector<unsigned char> field(80, 0);
    std::memcpy(field.data(), text.data(), t.written);
    // The name field starts at offset 24. Comparing all 80 bytes also proves that the rest of the
    // field is zero, with nothing left over behind a short name.
    EXPECT_EQ(slice(f, 24, 80), field);

    int error = -1;
    PicImage *back = picLoadImage(path.c_str(), 0, &error);
    ASSERT_NE(back, nullptr);
    int count = 0;
    auto *read = static_cast<const char *>(picImageGetAttribute(back, "Description", nullptr, &count));
    if (t.written == 0) {
      EXPECT_EQ(read, nullptr);
    } else {
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(std::string(read), text.substr(0, t.written));
      // The count includes the terminating zero, so a description of 79 characters reports 80.
      EXPECT_EQ(count, static_cast<int>(t.written + 1));
    }
    picImageDestroy(back);
    picImageDestroy(img);
  }
  // A name of all 80 characters comes back whole.
  ByteWriter w = sgiHeader(0, 1, 2, 1, 1, 1, 0, std::string(80, 'n'));
  // The single pixel of this 1 x 1 image. The name before it fills the field completely, so the
  // terminator that std::string relies on below has to come from the reader.
  w.u8(9);
  int error = -1;
  PicImage *img = picLoadImage(sgiFile("full", w.bytes).c_str(), 0, &error);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(std::string(static_cast<const char *>(picImageGetAttribute(img, "Description", nullptr, nullptr))),
            std::string(80, 'n'));
  picImageDestroy(img);
}

// A one-channel 4 x 1 RLE file whose row is given as encoded bytes with its table length.
std::vector<unsigned char> rleFile(const std::vector<unsigned char> &row, unsigned length,
                                   unsigned width = 4) {
  // The default width of 4 makes a correct row decode to four samples. The length is given apart
  // from the row so that a test can let the two disagree.
  ByteWriter w = sgiHeader(1, 1, 2, width, 1, 1, 0);
  // The offset 520 is right because the two table entries take up bytes 512 to 519 and the row
  // follows directly.
  w.u32(520).u32(length).raw(row);
  return w.bytes;
}

// The three codes of a case are the results expected from opening, from reading the image
// information and from reading the pixels. They show how far a damaged file gets before it is
// refused.
TEST(PicSgi, DamagedFilesAreRefused) {
  ByteWriter wrongMagic = sgiHeader(0, 1, 2, 1, 1, 1, 0);
  wrongMagic.bytes[1] = 0xDB;
  // The magic number and the storage byte are checked on opening, sizes and channel counts with
  // the information, and row contents with the pixels. For a width of 4, the packet {5, 1} yields
  // five samples and {3, 1} too few. The literal packet 0x84 needs five bytes where the table
  // allows four. The table of 60000 rows would need 480000 bytes and finds 16.
  const std::vector<FileCase> cases = {
      {"wrong magic", wrongMagic.bytes, PIC_E_FORMAT, 0, 0},
      {"storage byte 2", sgiHeader(2, 1, 2, 1, 1, 1, 0).bytes, PIC_E_COMPRESSION, 0, 0},
      {"dimension 4", sgiHeader(0, 1, 4, 2, 2, 1, 0).zeros(4).bytes, PIC_OK, PIC_E_DATA, 0},
      {"colour-map id 4", sgiHeader(0, 1, 2, 2, 2, 1, 4).zeros(4).bytes, PIC_OK, PIC_E_DATA, 0},
      {"normal with two channels", sgiHeader(0, 1, 3, 2, 2, 2, 0).zeros(8).bytes, PIC_OK, PIC_E_DATA, 0},
      {"colour map with one channel", sgiHeader(0, 1, 3, 2, 2, 1, 3).zeros(4).bytes, PIC_OK, PIC_E_DATA, 0},
      {"colour map in two dimensions", sgiHeader(0, 1, 2, 2, 2, 1, 3).zeros(4).bytes, PIC_OK, PIC_E_DATA, 0},
      {"z size 0", sgiHeader(0, 1, 3, 2, 2, 0, 0).zeros(4).bytes, PIC_OK, PIC_E_DATA, 0},
      {"header cut short", slice(sgiHeader(0, 1, 2, 2, 2, 1, 0).bytes, 0, 60), PIC_OK, PIC_E_ACCESS, 0},
      {"row tables beyond the file", sgiHeader(1, 1, 2, 2, 60000, 1, 0).zeros(16).bytes, PIC_OK, PIC_E_DATA, 0},
      {"verbatim rows cut short", sgiHeader(0, 1, 2, 4, 2, 1, 0).zeros(6).bytes, PIC_OK, PIC_OK, PIC_E_ACCESS},
      {"row longer than its room", rleFile(std::vector<unsigned char>(40, 0x81), 40), PIC_OK, PIC_OK, PIC_E_ACCESS},
      {"packet past the row", rleFile({5, 1, 0}, 3), PIC_OK, PIC_OK, PIC_E_ACCESS},
      {"row ends early", rleFile({3, 1, 0}, 3), PIC_OK, PIC_OK, PIC_E_ACCESS},
      {"literal packet cut by the row length", rleFile({0x84, 1, 2, 3, 4, 0}, 4), PIC_OK, PIC_OK, PIC_E_ACCESS},
      {"row start beyond the file", ByteWriter(PIC_BIG_ENDIAN).raw(sgiHeader(1, 1, 2, 4, 1, 1, 0).bytes).u32(9000).u32(3).raw({4, 1, 0}).bytes, PIC_OK, PIC_OK, PIC_E_ACCESS},
      {"good row", rleFile({4, 1, 0}, 3), PIC_OK, PIC_OK, PIC_OK},
      {"good row without its terminator", rleFile({4, 1}, 2), PIC_OK, PIC_OK, PIC_OK},
  };
  for (const FileCase &t : cases) {
    SCOPED_TRACE(t.what);
    std::vector<unsigned char> data = expectReadCodes(t, "bad.sgi");
    // Pixels are compared where all three steps succeed, which holds for the two good rows. Both
    // encode a run of four ones, so the zero count at the end of a row is optional when reading.
    if (t.openError == PIC_OK && t.infoError == PIC_OK && t.pixelError == PIC_OK) {
      EXPECT_EQ(data, std::vector<unsigned char>(4, 1));
    }
  }
}

TEST(PicSgi, WhatCanBeWritten) {
  // A null compression is accepted, and compression names are case-sensitive: RLE works and rle is
  // refused. Unsupported colour modes and data types give PIC_E_DATA instead of a compression
  // error.
  expectWritable("SGI", {
      {"RLE", PIC_GRAY, PIC_USHORT, PIC_OK},       {nullptr, PIC_BINARY, PIC_BYTE, PIC_OK},
      {"", PIC_RGB | PIC_ALPHA, PIC_BYTE, PIC_OK}, {"NONE", PIC_MAP, PIC_BYTE, PIC_E_DATA},
      {"NONE", PIC_CMYK, PIC_BYTE, PIC_E_DATA},    {"NONE", PIC_GRAY, PIC_FLOAT, PIC_E_DATA},
      {"rle", PIC_GRAY, PIC_BYTE, PIC_E_COMPRESSION},
  });

  // The sizes are 16-bit fields.
  int error = -1;
  PicFile *f = picFileCreate(tempPath("wide.sgi").c_str(), "SGI", &error);
  ASSERT_NE(f, nullptr);
  // 65535 is the largest value a 16-bit field holds, so 65536 has to be refused. The second call
  // uses the same file, which shows that a refused size does not prevent another attempt.
  EXPECT_EQ(picFileWriteInfo(f, 65536, 1, PIC_GRAY, PIC_BYTE), PIC_E_DATA);
  EXPECT_EQ(picFileWriteInfo(f, 65535, 1, PIC_GRAY, PIC_BYTE), PIC_OK);
  picFileClose(f);
}

// ---- peers ------------------------------------------------------------------------------------

bool netpbm() { return toolPresent("/usr/bin/sgitopnm") && toolPresent("/usr/bin/pnmtosgi"); }
// The paths are absolute, like those in the commands below, so the check concerns the very
// programs that the tests run.
bool imageMagick() { return toolPresent("/usr/bin/convert"); }

TEST(PicSgiPeers, ToolsReadOurFiles) {
  if (!netpbm() || !imageMagick()) GTEST_SKIP() << "netpbm or ImageMagick is not installed";
  for (const Kind &k : writable) {
    SCOPED_TRACE(k.what);
    PicImage *img = patternImage(13, 7, k.mode, k.type);
    std::string path = tempPath("peer.sgi");
    ASSERT_EQ(saveImage(path, "SGI", k.compression, img), PIC_OK);
    int colours = (k.mode & PIC_SPACE_MASK) == PIC_GRAY ? 1 : 3;
    int bits = k.type == PIC_USHORT ? 16 : 8;
    // Netpbm's view is compared for the colours and the sample range, while the alpha channel is
    // compared through ImageMagick alone.
    NetpbmImage ours = parseNetpbm(runTool("/usr/bin/sgitopnm " + shellQuoted(path)));
    NetpbmImage im = convertRead(path, bits);
    ASSERT_TRUE(ours.valid());
    ASSERT_TRUE(im.valid());
    EXPECT_EQ(ours.maxval, k.type == PIC_USHORT ? 65535 : 255);
    EXPECT_EQ(im.hasAlpha(), (k.mode & PIC_ALPHA) != 0);
    for (int y = 0; y < 7; y++)
      for (int x = 0; x < 13; x++) {
        for (int c = 0; c < colours; c++) {
          ASSERT_EQ(ours.at(x, y, c), sampleAt(img, x, y, c)) << x << "," << y;
          ASSERT_EQ(im.at(x, y, c), sampleAt(img, x, y, c)) << x << "," << y;
        }
        // Alpha is plane 3 of the source image, behind the three colours. Gray and plain RGB
        // images have no such plane, hence the condition.
        if (k.mode & PIC_ALPHA) {
          ASSERT_EQ(im.alpha(x, y), sampleAt(img, x, y, 3));
        }
      }
    picImageDestroy(img);
  }
}

// A PPM or PGM of 8 or 16 bits made here, top line first.
std::string netpbmSource(int colours, int maxval, int w, int h) {
  std::string text = (colours == 3 ? "P6\n" : "P5\n") + std::to_string(w) + " " +
                     std::to_string(h) + "\n" + std::to_string(maxval) + "\n";
  std::vector<unsigned char> b(text.begin(), text.end());
  for (int i = 0; i < w * h * colours; i++) {
    // The modulus keeps samples within 0 to maxval. The line below then replaces four out of every
    // eleven, so in a gray image samples 0 to 3 and 11 to 14 are runs of 200.
    unsigned v = static_cast<unsigned>((i * 97 + (i / 5) * 31) % (maxval + 1));
    if (i % 11 < 4) v = 200; // runs for the encoders
    // Netpbm files store samples of two bytes high byte first. With a maxval of 65535 the value
    // 200 is written as 0x00, 0xC8.
    if (maxval > 255) b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
  }
  std::string path = tempPath(colours == 3 ? "src.ppm" : "src.pgm");
  writeWhole(path, b);
  return path;
}

TEST(PicSgiPeers, WeReadToolFiles) {
  if (!netpbm() || !imageMagick()) GTEST_SKIP() << "netpbm or ImageMagick is not installed";
  struct Case {
    int colours, maxval;
    bool magick;         // ImageMagick, else pnmtosgi
    std::string options;
  };
  const Case cases[] = {
      {3, 255, false, "-rle"},       {3, 255, false, "-verbatim"},   {1, 255, false, "-rle"},
      {1, 65535, false, "-rle"},     {3, 65535, false, "-verbatim"}, {3, 255, true, "-compress RLE"},
      {3, 255, true, "-compress None"}, {1, 255, true, "-compress RLE"},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.options + " " + std::to_string(t.colours) + " " + std::to_string(t.maxval));
    std::string source = netpbmSource(t.colours, t.maxval, 23, 6);
    std::string path = tempPath("tool.sgi");
    // Both commands write the SGI file to their output. ImageMagick takes its options after the
    // input file and pnmtosgi takes them before it.
    std::string cmd = t.magick ? "/usr/bin/convert " + shellQuoted(source) + " " + t.options + " sgi:-"
                               : "/usr/bin/pnmtosgi " + t.options + " " + shellQuoted(source);
    std::vector<unsigned char> file = runTool(cmd);
    ASSERT_FALSE(file.empty());
    writeWhole(path, file);
    // The expected samples come from sgitopnm reading the same file, not from the source image, so
    // the test compares two readers of one file.
    NetpbmImage shown = parseNetpbm(runTool("/usr/bin/sgitopnm " + shellQuoted(path)));
    ASSERT_TRUE(shown.valid());
    // Packed samples with the top line first are in the order of a Netpbm file, so one index
    // serves both buffers in the loop below.
    ReadBack r = readBack(path, PIC_PACKED | PIC_TOPDOWN);
    ASSERT_EQ(r.status, PIC_OK);
    ASSERT_EQ(r.format, "SGI");
    ASSERT_EQ(r.width, 23);
    ASSERT_EQ(r.height, 6);
    int bytes = r.type == PIC_USHORT ? 2 : 1;
    EXPECT_EQ(bytes, t.maxval > 255 ? 2 : 1);
    for (size_t i = 0; i < shown.samples.size(); i++) {
      unsigned v = r.data[i * bytes];
      // For 16-bit data the single byte fetched above is just half a sample, so the value is
      // replaced by both bytes, taken in the machine's own order.
      if (bytes == 2) {
        uint16_t s;
        std::memcpy(&s, &r.data[i * 2], 2);
        v = s;
      }
      ASSERT_EQ(v, shown.samples[i]) << i;
    }
  }
}

} // namespace
