// Sun raster files: the header, colour maps of both layouts, byte order of deep pixels, the
// 0x80 run encoding, and files exchanged with netpbm and ImageMagick.
#include "PicDriverTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds the 32-byte header: eight big-endian words. length comes last among the parameters but
// fifth in the file; the hand-made files below leave it at 0 and must still be read. Raster type 1
// is plain, 2 run-encoded, 3 plain in red, green, blue order; map type 1 holds three blocks, 2
// holds triples.
ByteWriter rasHeader(unsigned w, unsigned h, unsigned depth, unsigned type, unsigned mapType,
                     unsigned mapLength, unsigned length = 0) {
  ByteWriter b(PIC_BIG_ENDIAN);
  b.u32(0x59A66A95).u32(w).u32(h).u32(depth).u32(length).u32(type).u32(mapType).u32(mapLength);
  return b;
}

std::string rasFile(const std::vector<unsigned char> &bytes) { return storedFile("hand.ras", bytes); }

TEST(PicRas, RunEncodingIsWrittenExactly) {
  struct Case {
    const char *what;
    // Lines are padded to an even number of bytes and the padding is encoded too: a width of 1
    // gives 80 00 for the pixel and 00 for the pad.
    std::vector<unsigned char> line;    // one line of a gray image
    // 0x80 starts a run: 80 n v stands for n + 1 bytes of v, so 0xFF is 256 and 0x2B is 44,
    // together 300. A lone 0x80 is written 80 00, as it would otherwise be taken for the start of
    // a run. Two equal bytes stay as they are since a run costs three, but two 0x80 are shorter as
    // a run than as two escapes.
    std::vector<unsigned char> encoded; // as it stands in the file
  };
  std::vector<unsigned char> same(300, 9);
  const Case cases[] = {
      {"300 equal bytes: runs of 256 and 44", same, {0x80, 0xFF, 9, 0x80, 0x2B, 9}},
      {"one 0x80 and the padding byte", {0x80}, {0x80, 0x00, 0x00}},
      {"two 0x80", {0x80, 0x80}, {0x80, 0x01, 0x80}},
      {"four 0x80", {0x80, 0x80, 0x80, 0x80}, {0x80, 0x03, 0x80}},
      {"two equal bytes stay as they are", {5, 5, 6, 7}, {5, 5, 6, 7}},
      {"a run of three", {1, 4, 4, 4}, {1, 0x80, 0x02, 4}},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.what);
    int w = static_cast<int>(t.line.size());
    PicImage *img = picImageCreate(w, 1, PIC_GRAY | PIC_TOPDOWN, PIC_BYTE);
    std::memcpy(img->planes[0], t.line.data(), t.line.size());
    std::string path = tempPath("run.ras");
    ASSERT_EQ(saveImage(path, "RAS", "RLE", img), PIC_OK);
    std::vector<unsigned char> f = readWhole(path);
    // The length field counts the encoded bytes.
    std::vector<unsigned char> head =
        rasHeader(static_cast<unsigned>(w), 1, 8, 2, 1, 768, static_cast<unsigned>(t.encoded.size())).bytes;
    EXPECT_EQ(slice(f, 0, 32), head);
    // Offset 287 is entry 255 of the red block when the map is stored as three blocks. In a map of
    // triples the same place would be the red of entry 85 and hold 85.
    EXPECT_EQ(f[32 + 255], 255); // the gray map's red block
    // 800 is the header of 32 plus the map of 3 x 256 bytes. The third argument of slice is a
    // length; the file's full size reaches past the end, so the slice runs to the last byte and
    // extra bytes would be noticed.
    EXPECT_EQ(slice(f, 800, f.size()), t.encoded);

    ReadBack r = readBack(path);
    ASSERT_EQ(r.status, PIC_OK);
    EXPECT_EQ(r.compression, "RLE");
    EXPECT_EQ(r.mode, PIC_GRAY | PIC_TOPDOWN);
    EXPECT_EQ(r.data, t.line);
    picImageDestroy(img);
  }
}

struct RasKind {
  const char *what;
  int mode;
  int width;
  const char *compression;
  // lineBytes is the length of a line in the file, rounded up to an even count: 17 bits take 3
  // bytes and become 4, 9 gray bytes become 10, 27 RGB bytes become 28. A mapType of 0 marks the
  // deep images, which carry no map.
  unsigned depth, mapType, lineBytes;
};
const RasKind rasKinds[] = {
    {"binary, width 17: 4-byte lines", PIC_BINARY, 17, "NONE", 1, 1, 4},
    {"binary, RLE", PIC_BINARY, 17, "RLE", 1, 1, 4},
    {"gray", PIC_GRAY, 9, "NONE", 8, 1, 10},
    {"gray, RLE", PIC_GRAY, 9, "RLE", 8, 1, 10},
    {"palette", PIC_MAP, 9, "NONE", 8, 1, 10},
    {"palette, RLE", PIC_MAP, 9, "RLE", 8, 1, 10},
    {"RGB", PIC_RGB, 9, "NONE", 24, 0, 28},
    {"RGB, RLE", PIC_RGB | PIC_PACKED | PIC_TOPDOWN, 9, "RLE", 24, 0, 28},
    {"RGBA", PIC_RGB | PIC_ALPHA, 9, "NONE", 32, 0, 36},
    {"RGBA, RLE", PIC_RGB | PIC_ALPHA, 9, "RLE", 32, 0, 36},
};

TEST(PicRas, WrittenImagesReadBackAndRewriteIdentically) {
  for (const RasKind &k : rasKinds) {
    SCOPED_TRACE(k.what);
    const int h = 5;
    PicImage *img = patternImage(k.width, h, k.mode, PIC_BYTE, 20);
    std::string first = tempPath("a.ras"), second = tempPath("b.ras");
    ASSERT_EQ(saveImage(first, "RAS", k.compression, img), PIC_OK);
    std::vector<unsigned char> f = readWhole(first);
    // Three bytes per entry: 60 for the 20-colour palette, 6 for the two entries of a binary
    // image, 768 for the gray ramp.
    unsigned mapLength = k.mapType ? 3u * ((k.mode & PIC_SPACE_MASK) == PIC_MAP ? 20 : (k.mode & PIC_SPACE_MASK) == PIC_BINARY ? 2 : 256) : 0;
    bool rle = picStrEqual(k.compression, "RLE");
    // The size of encoded data is not known beforehand, so it is taken from the file; the header
    // check below then shows that the length field agrees with it. Plain data must also come to
    // lineBytes times the five lines, such as 50 for gray.
    unsigned length = static_cast<unsigned>(f.size()) - 32 - mapLength;
    if (!rle) {
      EXPECT_EQ(length, k.lineBytes * h);
    }
    EXPECT_EQ(slice(f, 0, 32), rasHeader(static_cast<unsigned>(k.width), h, k.depth, rle ? 2 : 1,
                                         k.mapType, mapLength, length)
                                   .bytes);

    int error = -1;
    PicImage *back = loadWhole(first, &error);
    ASSERT_EQ(error, PIC_OK);
    // Colours are compared as shown, not as stored, since the loaded image may differ from the
    // source in row order and packing. Alpha is compared apart, as sample 3.
    for (int y = 0; y < h; y++)
      for (int x = 0; x < k.width; x++) {
        ASSERT_EQ(shownColour(back, x, y), shownColour(img, x, y)) << x << "," << y;
        if (k.mode & PIC_ALPHA) {
          ASSERT_EQ(sampleAt(back, x, y, 3), sampleAt(img, x, y, 3));
        }
      }
    ASSERT_EQ(saveImage(second, "RAS", k.compression, back), PIC_OK);
    EXPECT_EQ(readWhole(first), readWhole(second));
    picImageDestroy(back);
    picImageDestroy(img);
  }
}

TEST(PicRas, DeepPixelsAreStoredBlueGreenRedAlphaFirst) {
  PicImage *img = picImageCreate(1, 1, PIC_RGB | PIC_ALPHA | PIC_PACKED, PIC_BYTE);
  const unsigned char rgba[4] = {10, 20, 30, 40};
  std::memcpy(img->planes[0], rgba, 4);
  std::string path = tempPath("deep.ras");
  ASSERT_EQ(saveImage(path, "RAS", "NONE", img), PIC_OK);
  // No map stands before these deep pixels, so they begin at byte 32. Red, green, blue, alpha of
  // 10, 20, 30, 40 are stored as 40, 30, 20, 10.
  EXPECT_EQ(slice(readWhole(path), 32, 4), (std::vector<unsigned char>{40, 30, 20, 10}));
  ReadBack r = readBack(path);
  ASSERT_EQ(r.status, PIC_OK);
  // The image was made without PIC_TOPDOWN; the file's rows run from the top, so the flag is set
  // on reading.
  EXPECT_EQ(r.mode, PIC_RGB | PIC_ALPHA | PIC_PACKED | PIC_TOPDOWN);
  EXPECT_EQ(r.data, (std::vector<unsigned char>{10, 20, 30, 40}));
  // ImageMagick's raster type 3 holds alpha, red, green, blue.
  ReadBack t3 = readBack(rasFile(rasHeader(1, 1, 32, 3, 0, 0).raw({40, 10, 20, 30}).bytes));
  ASSERT_EQ(t3.status, PIC_OK);
  EXPECT_EQ(t3.data, (std::vector<unsigned char>{10, 20, 30, 40}));
  // 24 bits: blue, green, red.
  picImageDestroy(img);
  img = picImageCreate(1, 1, PIC_RGB | PIC_PACKED, PIC_BYTE);
  std::memcpy(img->planes[0], rgba, 3);
  ASSERT_EQ(saveImage(path, "RAS", "NONE", img), PIC_OK);
  EXPECT_EQ(slice(readWhole(path), 32, 4), (std::vector<unsigned char>{30, 20, 10, 0}));
  picImageDestroy(img);
}

TEST(PicRas, FilesMadeByHand) {
  std::vector<unsigned char> blocks; // a 300-entry map in three blocks
  // Entry i holds i, 2i and 3i modulo 256, so entry 255 is 255, 254, 253 and entry 2 is 2, 4, 6.
  // The blocks are 300 bytes apart: a reader that keeps 256 entries must still step by 300 to find
  // green and blue, and start the pixels after all 900.
  for (int c = 0; c < 3; c++)
    for (int i = 0; i < 300; i++) blocks.push_back(static_cast<unsigned char>(i * (c + 1)));
  std::vector<unsigned char> triples; // 266 triples and two bytes more
  // Entry n is n, 7, 7 for the indices used. 800 is 3 x 266 + 2, so the pixels begin two bytes
  // after the last full triple; starting at 798 would take map bytes for pixels.
  for (int i = 0; i < 800; i++) triples.push_back(static_cast<unsigned char>(i % 3 == 0 ? i / 3 : 7));
  struct Case {
    const char *what;
    std::vector<unsigned char> bytes;
    int mode;                   // as picFileReadInfo reports it
    std::vector<int> colours;   // shown colours of the top line
  };
  const int black = 0, white = 0xFFFFFF;
  // A map changes what a bit means. 0xA0 starts with 1 0 1: without a map a set bit is black, but
  // a map of black then white makes entry 1 white and turns the line over. With red and blue
  // entries the image can no longer be binary and is reported as PIC_MAP; 0x40 starts with 0 1 and
  // shows red, blue.
  const std::vector<Case> cases = {
      {"1 bit without a map: a set bit is black",
       rasHeader(3, 1, 1, 1, 0, 0).u8(0xA0).u8(0).bytes, PIC_BINARY, {black, white, black}},
      {"1 bit with a black-and-white map",
       rasHeader(3, 1, 1, 1, 2, 6).raw({0, 0, 0, 255, 255, 255}).u8(0xA0).u8(0).bytes, PIC_BINARY,
       {white, black, white}},
      {"1 bit with a coloured map",
       rasHeader(2, 1, 1, 1, 1, 6).raw({255, 0, 0, 0, 0, 255}).u8(0x40).u8(0).bytes, PIC_MAP,
       {0xFF0000, 0x0000FF}},
      {"8 bits without a map: gray", rasHeader(3, 1, 8, 1, 0, 0).raw({0, 99, 255, 0}).bytes,
       PIC_GRAY, {0, 0x636363, white}},
      {"map of 300 entries in blocks keeps 256 of each; pixels after its declared length",
       rasHeader(2, 1, 8, 1, 1, 900).raw(blocks).raw({255, 2}).bytes, PIC_MAP,
       {picColorEncode(255, 254, 253), picColorEncode(2, 4, 6)}},
      {"map of 800 bytes of triples",
       rasHeader(2, 1, 8, 1, 2, 800).raw(triples).raw({255, 3}).bytes, PIC_MAP,
       {picColorEncode(255, 7, 7), picColorEncode(3, 7, 7)}},
      {"a map of a 24-bit image is skipped",
       rasHeader(1, 1, 24, 1, 1, 3).raw({1, 2, 3}).raw({30, 20, 10, 0}).bytes, PIC_RGB | PIC_PACKED,
       {picColorEncode(10, 20, 30)}},
      {"run of 256", rasHeader(256, 1, 8, 2, 0, 0).raw({0x80, 0xFF, 4}).bytes, PIC_GRAY,
       std::vector<int>(256, 0x040404)},
      {"0x80, 0 is one byte 0x80", rasHeader(2, 1, 8, 2, 0, 0).raw({0x80, 0, 1}).bytes, PIC_GRAY,
       {0x808080, 0x010101}},
      {"raster type 3: red, green, blue", rasHeader(1, 1, 24, 3, 0, 0).raw({10, 20, 30, 0}).bytes,
       PIC_RGB | PIC_PACKED, {picColorEncode(10, 20, 30)}},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.what);
    int error = -1, w = 0, h = 0, mode = 0, type = 0;
    PicFile *f = picFileOpen(rasFile(t.bytes).c_str(), &error);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(picFileReadInfo(f, 0, &w, &h, &mode, &type), PIC_OK);
    EXPECT_EQ(mode & ~PIC_TOPDOWN, t.mode);
    picFileClose(f);
    PicImage *img = loadWhole(rasFile(t.bytes), &error);
    ASSERT_EQ(error, PIC_OK);
    for (int x = 0; x < w; x++) EXPECT_EQ(shownColour(img, x, 0), t.colours[x]) << x;
    picImageDestroy(img);
  }
}

TEST(PicRas, RunsGoOnAcrossLines) {
  // Encoders that take the whole raster as one stream let a run cross the line ends.
  std::vector<unsigned char> bytes = rasHeader(4, 3, 8, 2, 0, 0).raw({0x80, 0x0A, 7, 1}).bytes;
  // 0x0A gives eleven bytes of 7: two lines of four and three bytes of the third, then the literal
  // 1. What is left of a run has to be kept from one line to the next.
  ReadBack r = readBack(rasFile(bytes));
  ASSERT_EQ(r.status, PIC_OK);
  EXPECT_EQ(r.data, (std::vector<unsigned char>{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 1}));
}

TEST(PicRas, DamagedFilesAreRefused) {
  std::vector<unsigned char> wrongMagic = rasHeader(1, 1, 8, 1, 0, 0).u8(0).u8(0).bytes;
  wrongMagic[3] = 0x96;
  // The three codes are for opening, reading the info and reading the pixels; after a failure the
  // later ones are 0. Opening gets as far as the raster type at bytes 20 to 23, so a cut at 22
  // fails there, while a cut at 30, inside the map length at 28 to 31, shows up with the info.
  // Missing pixels appear last: a run of five cannot fill 4 x 2 pixels.
  const std::vector<FileCase> cases = {
      {"wrong magic", wrongMagic, PIC_E_FORMAT, 0, 0},
      {"raster type 4", rasHeader(1, 1, 8, 4, 0, 0).u8(0).u8(0).bytes, PIC_E_COMPRESSION, 0, 0},
      {"header cut in the raster type", slice(rasHeader(1, 1, 8, 1, 0, 0).bytes, 0, 22), PIC_E_ACCESS, 0, 0},
      {"depth 4", rasHeader(1, 1, 4, 1, 0, 0).u8(0).u8(0).bytes, PIC_OK, PIC_E_DATA, 0},
      {"header cut in the map length", slice(rasHeader(1, 1, 8, 1, 0, 0).bytes, 0, 30), PIC_OK, PIC_E_ACCESS, 0},
      {"map longer than the file", rasHeader(1, 1, 8, 1, 1, 3000).raw({1, 2, 3}).bytes, PIC_OK, PIC_E_DATA, 0},
      {"lines cut short", rasHeader(4, 2, 8, 1, 0, 0).raw({1, 2, 3, 4, 5}).bytes, PIC_OK, PIC_OK, PIC_E_ACCESS},
      {"run cut short", rasHeader(4, 1, 8, 2, 0, 0).raw({0x80, 0x03}).bytes, PIC_OK, PIC_OK, PIC_E_ACCESS},
      {"runs end before the image", rasHeader(4, 2, 8, 2, 0, 0).raw({0x80, 0x04, 1}).bytes, PIC_OK, PIC_OK, PIC_E_ACCESS},
  };
  for (const FileCase &t : cases) {
    SCOPED_TRACE(t.what);
    expectReadCodes(t, "bad.ras");
  }
}

TEST(PicRas, WhatCanBeWritten) {
  expectWritable("RAS", {
      {"RLE", PIC_MAP, PIC_BYTE, PIC_OK},        {nullptr, PIC_BINARY, PIC_BYTE, PIC_OK},
      {"NONE", PIC_RGB | PIC_ALPHA, PIC_BYTE, PIC_OK}, {"NONE", PIC_YCBCR, PIC_BYTE, PIC_E_DATA},
      {"NONE", PIC_GRAY, PIC_USHORT, PIC_E_DATA}, {"LZW", PIC_GRAY, PIC_BYTE, PIC_E_COMPRESSION},
  });
}

// ---- peers ------------------------------------------------------------------------------------

bool rasPeers() {
  // The three programs have to be there, at the fixed paths the commands use; otherwise both peer
  // tests are skipped and do not fail.
  return toolPresent("/usr/bin/rasttopnm") && toolPresent("/usr/bin/pnmtorast") &&
         toolPresent("/usr/bin/convert");
}

TEST(PicRasPeers, ToolsReadOurFiles) {
  if (!rasPeers()) GTEST_SKIP() << "netpbm or ImageMagick is not installed";
  for (const RasKind &k : rasKinds) {
    SCOPED_TRACE(k.what);
    // ImageMagick decodes encoded lines as if they had no padding byte (netpbm's own encoded
    // files of odd width read wrong there too): encoded images get lines of even length.
    bool rle = picStrEqual(k.compression, "RLE");
    // One more pixel makes 10, 30 or 40 bytes per line, which are even. Binary images keep 17,
    // since their colours are not compared with ImageMagick below.
    int w = rle && (k.mode & PIC_SPACE_MASK) != PIC_BINARY ? k.width + 1 : k.width;
    PicImage *img = patternImage(w, 6, k.mode, PIC_BYTE, 20);
    std::string path = tempPath("peer.ras");
    ASSERT_EQ(saveImage(path, "RAS", k.compression, img), PIC_OK);
    NetpbmImage ours = parseNetpbm(runTool("/usr/bin/rasttopnm " + shellQuoted(path)));
    NetpbmImage im = convertRead(path);
    ASSERT_TRUE(ours.valid());
    ASSERT_TRUE(im.valid());
    // ImageMagick takes a set bit of a 1-bit file as map entry 0 whatever the map says (netpbm
    // and the format take entry 1): our binary files, which carry a black-and-white map, show
    // inverted there. It also takes encoded deep pixels in red, green, blue order, which the
    // format (and netpbm) keep for raster type 3: there only alpha is compared.
    bool imMapsBits = (k.mode & PIC_SPACE_MASK) != PIC_BINARY;
    bool imColours = imMapsBits && !(rle && (k.mode & PIC_SPACE_MASK) == PIC_RGB);
    for (int y = 0; y < 6; y++)
      for (int x = 0; x < w; x++) {
        ASSERT_EQ(ours.colour(x, y), shownColour(img, x, y)) << x << "," << y;
        if (imColours) {
          ASSERT_EQ(im.colour(x, y), shownColour(img, x, y)) << x << "," << y;
        }
        if (k.mode & PIC_ALPHA) {
          ASSERT_TRUE(im.hasAlpha());
          ASSERT_EQ(im.alpha(x, y), sampleAt(img, x, y, 3)) << x << "," << y;
        }
      }
    picImageDestroy(img);
  }
}

TEST(PicRasPeers, WeReadToolFiles) {
  if (!rasPeers()) GTEST_SKIP() << "netpbm or ImageMagick is not installed";
  // Sources made here: a bitmap (width a multiple of 8), a gray map and a pixel map.
  struct Source {
    const char *magic;
    // Samples per pixel. 0 marks the bitmap, which has no maximum line and packs eight pixels into
    // a byte, so its 24-pixel lines take 3 bytes.
    int colours;
  };
  const Source sources[] = {{"P4", 0}, {"P5", 1}, {"P6", 3}};
  const char *const commands[] = {"/usr/bin/pnmtorast -standard", "/usr/bin/pnmtorast -rle",
                                  "/usr/bin/convert", "/usr/bin/convert -compress RLE"};
  for (const Source &s : sources)
    for (const char *command : commands) {
      SCOPED_TRACE(std::string(s.magic) + " " + command);
      const int w = 24, h = 5;
      std::string head = std::string(s.magic) + "\n24 5\n" + (s.colours ? "255\n" : "");
      std::vector<unsigned char> b(head.begin(), head.end());
      int bytes = s.colours ? w * h * s.colours : 3 * h;
      // Four of nine bytes in a row are 0x80, the byte that starts a run, so an encoder has to
      // handle it as data; the others vary.
      for (int i = 0; i < bytes; i++)
        b.push_back(static_cast<unsigned char>(i % 9 < 4 ? 0x80 : (i * 29) & 255));
      std::string source = tempPath("src.pnm"), path = tempPath("tool.ras");
      writeWhole(source, b);
      bool magick = std::string(command).find("convert") != std::string::npos;
      std::string cmd = magick ? std::string(command) + " " + shellQuoted(source) + " ras:-"
                               : std::string(command) + " " + shellQuoted(source);
      std::vector<unsigned char> file = runTool(cmd);
      ASSERT_FALSE(file.empty());
      writeWhole(path, file);
      // The reference is rasttopnm's view of the same file, not the source, so the test compares
      // two readers and is not affected by what the encoding tool did to the colours.
      NetpbmImage shown = parseNetpbm(runTool("/usr/bin/rasttopnm " + shellQuoted(path)));
      ASSERT_TRUE(shown.valid());
      int error = -1;
      PicImage *img = loadWhole(path, &error);
      ASSERT_EQ(error, PIC_OK);
      ASSERT_EQ(img->width, w);
      ASSERT_EQ(img->height, h);
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) ASSERT_EQ(shownColour(img, x, y), shown.colour(x, y)) << x << "," << y;
      picImageDestroy(img);
    }
}

} // namespace
