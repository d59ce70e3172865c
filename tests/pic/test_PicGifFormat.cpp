// GIF files: our bytes, LZW round trips, interlace order, extensions as attributes, several
// images per file, damaged streams, and files checked against gifsicle, giftopnm and convert.
#include "PicCodecTestSupport.h"
#include "PicGifFormat.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// GIF files built byte by byte. Pixels are coded as literal codes only, with a clear code
// before the code width would have to grow: an encoder independent of the library's.
class GifBuilder {
public:
  std::vector<unsigned char> b;

  // Writes the 6-byte signature, the screen size, the flags and two zero bytes, 13 bytes in all,
  // then the global table. With globalEntries 0 the table bit stays clear and no table follows.
  GifBuilder(int screenW, int screenH, int globalEntries, const char *version = "89a") {
    put("GIF");
    put(version);
    word(screenW);
    word(screenH);
    int flags = 0;
    // The low three bits hold the table size as a power of two less one: 16 entries need 4 bits,
    // so the byte is 0x83.
    if (globalEntries > 0) flags = 0x80 | (bitsFor(globalEntries) - 1);
    b.push_back(static_cast<unsigned char>(flags));
    b.push_back(0);
    b.push_back(0);
    // The table is always filled up to the power of two its size field promises, since a reader
    // finds the next block by that size. Entry i is (10i, 20i, 30i), each cut to a byte.
    for (int i = 0; globalEntries > 0 && i < (1 << bitsFor(globalEntries)); i++) rgb(i * 10, i * 20, i * 30);
  }
  void put(const std::string &s) { b.insert(b.end(), s.begin(), s.end()); }
  // GIF numbers are stored low byte first: 300 becomes 0x2C, 0x01.
  void word(int v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
  }
  void rgb(int r, int g, int bl) {
    b.push_back(static_cast<unsigned char>(r));
    b.push_back(static_cast<unsigned char>(g));
    b.push_back(static_cast<unsigned char>(bl));
  }
  // Finds the smallest k of at least 1 with 2^k >= entries: 1 and 2 give 1, 5 gives 3, 129 gives
  // 8.
  static int bitsFor(int entries) {
    int k = 1;
    while ((1 << k) < entries) k++;
    return k;
  }
  void graphicControl(int flags, int delay, int index) {
    // The literal is turned into a std::string, which stops at the first zero byte. Zero bytes
    // therefore have to be pushed one by one, as the block terminator is below.
    put("\x21\xF9\x04");
    b.push_back(static_cast<unsigned char>(flags));
    word(delay);
    b.push_back(static_cast<unsigned char>(index));
    b.push_back(0);
  }
  // Each string becomes one sub-block behind a single length byte, so it may hold at most 255
  // bytes. An empty string would write a zero length, which readers take as the end of the chain.
  void subBlocks(const std::vector<std::string> &blocks) {
    for (const std::string &s : blocks) {
      b.push_back(static_cast<unsigned char>(s.size()));
      put(s);
    }
    b.push_back(0);
  }
  void comment(const std::vector<std::string> &blocks) {
    put("\x21\xFE");
    subBlocks(blocks);
  }
  void netscape(int loops) {
    // 0x0B counts the 11 characters of the application name. The 3 announces a sub-block of three
    // bytes: the 1 and the two bytes of the loop count written next.
    put("\x21\xFF\x0BNETSCAPE2.0\x03\x01");
    word(loops);
    b.push_back(0);
  }
  // An image descriptor with an optional local table of localEntries, then its data.
  void image(int w, int h, const std::vector<int> &pixels, int localEntries = 0, int flags = 0,
             int codeSize = 2) {
    b.push_back(0x2C);
    word(0);
    word(0);
    word(w);
    word(h);
    // The table bits are added to the caller's flags, so an interlace bit of 0x40 passed in
    // survives.
    if (localEntries > 0) flags |= 0x80 | (bitsFor(localEntries) - 1);
    b.push_back(static_cast<unsigned char>(flags));
    for (int i = 0; localEntries > 0 && i < (1 << bitsFor(localEntries)); i++) rgb(255 - i, i, 7 * i);
    b.push_back(static_cast<unsigned char>(codeSize));
    std::vector<int> codes;
    // With code size 2, clear is 4, end is 5 and the first free code is 6. A reader adds one entry
    // per literal after the first, so two literals define only code 6. A clear after every two
    // keeps the next free code at 7, below the 8 at which codes would widen to 4 bits.
    int clear = 1 << codeSize, perClear = (1 << codeSize) - 2;
    // Code size 1 would give 0 here, and the remainder below would divide by zero.
    if (perClear < 1) perClear = 1;
    for (size_t i = 0; i < pixels.size(); i++) {
      // This also places a clear code at the very start, as i is 0 there. Pixels {1, 2} at code
      // size 2 become the codes 4, 1, 2, 5.
      if (i % perClear == 0) codes.push_back(clear);
      codes.push_back(pixels[i]);
    }
    codes.push_back(clear + 1);
    data(codes, codeSize + 1);
  }
  // Codes of one width packed into sub-blocks (raw, so that tests can damage them).
  void data(const std::vector<int> &codes, int width, bool terminate = true) {
    std::vector<unsigned char> bytes;
    uint32_t acc = 0;
    int bits = 0;
    for (int c : codes) {
      // Codes fill each byte from its lowest bit up. The 3-bit codes 4, 1, 2, 5 give 0x8C after
      // the third code, with one bit left over, and then 0x0A from the rest.
      acc |= static_cast<uint32_t>(c) << bits;
      bits += width;
      while (bits >= 8) {
        bytes.push_back(static_cast<unsigned char>(acc));
        acc >>= 8;
        bits -= 8;
      }
    }
    // The last bits go out in a byte of their own, with zeros above them.
    if (bits > 0) bytes.push_back(static_cast<unsigned char>(acc));
    for (size_t i = 0; i < bytes.size(); i += 255) {
      // A sub-block's length is one byte, so the stream is cut into pieces of 255 bytes and a
      // shorter last one.
      size_t n = std::min<size_t>(255, bytes.size() - i);
      b.push_back(static_cast<unsigned char>(n));
      b.insert(b.end(), bytes.begin() + i, bytes.begin() + i + n);
    }
    if (terminate) b.push_back(0);
  }
  void trailer() { b.push_back(0x3B); }
};

class PicGifTest : public ::testing::Test {
protected:
  std::string file(const std::vector<unsigned char> &bytes, const char *name = "hand.gif") {
    std::string path = tempPath(name);
    writeWhole(path, bytes);
    return path;
  }
};

// Builds a map image and gives it its palette, which imageOf is not told about. The caller must
// destroy the result, keep the palette within the image's own table, as the copy is not checked,
// and keep every pixel below the palette size.
PicImage *mapImage(int w, int h, const std::vector<unsigned char> &pixels, const std::vector<int> &palette) {
  PicImage *image = imageOf(w, h, PIC_MAP, PIC_BYTE, pixels);
  std::memcpy(image->palette, palette.data(), sizeof(int) * palette.size());
  image->paletteCount = static_cast<int>(palette.size());
  return image;
}

// Expected RGB bytes of a map image.
std::vector<unsigned> colours(const std::vector<unsigned char> &pixels, const std::vector<int> &palette) {
  // Each pixel yields three samples in the order red, green, blue, widened to unsigned so that the
  // vector compares directly with a peer's samples. Pixels index the palette without a check.
  std::vector<unsigned> out;
  for (unsigned char p : pixels) {
    unsigned char c[3];
    picColorDecode(palette[p], &c[0], &c[1], &c[2]);
    out.insert(out.end(), {c[0], c[1], c[2]});
  }
  return out;
}

} // namespace

// Pins the fixed offsets of the layout: 13 header bytes, the image descriptor from 13 with its
// flags at 22, a table of 2 x 3 bytes from 23, and so the code size at 29.
TEST_F(PicGifTest, TwoByTwoMapOfTwoEntriesHasTheExpectedBytes) {
  std::string path = tempPath("two.gif");
  PicImage *image = mapImage(2, 2, {0, 1, 1, 0}, {0x000000, 0xFFFFFF});
  ASSERT_EQ(saveImages(path, "GIF", {image}), PIC_OK);
  picImageDestroy(image);
  std::vector<unsigned char> bytes = readWhole(path);
  // The flags byte after the 2 x 2 screen size is 0, meaning no global table, so the image
  // separator 0x2C comes right after the header.
  const unsigned char head[] = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0, 0x2C};
  ASSERT_GT(bytes.size(), 30u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 14),
            std::vector<unsigned char>(head, head + 14));
  EXPECT_EQ(bytes[22], 0x80); // local table of two entries, not interlaced
  EXPECT_EQ(bytes[29], 8);    // minimum code size
  EXPECT_EQ(bytes.back(), 0x3B);
}

// Random indices seldom form repeated runs, so almost every code adds a table entry. The roughly
// 3,800 free codes up to the 12-bit limit are used up many times within 65,536 pixels, which
// exercises each code width and a full table.
TEST_F(PicGifTest, RandomIndicesRoundTripExactlyAndPeersReadOurPixels) {
  const int w = 256, h = 256;
  // The seed is fixed and the standard defines this generator's sequence, so every run tests the
  // same pixels.
  std::mt19937 random(44);
  std::vector<unsigned char> pixels(w * h);
  for (unsigned char &p : pixels) p = static_cast<unsigned char>(random() & 255);
  std::vector<int> palette(256);
  for (int &c : palette) c = static_cast<int>(random() & 0xFFFFFF);
  std::string path = tempPath("random.gif");
  PicImage *image = mapImage(w, h, pixels, palette);
  ASSERT_EQ(saveImages(path, "GIF", {image}), PIC_OK);
  picImageDestroy(image);

  int status = -1;
  PicImage *back = readPacked(path, 0, &status);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(status, PIC_OK);
  EXPECT_EQ(back->colorMode & PIC_SPACE_MASK, PIC_MAP);
  EXPECT_EQ(imageBytes(back), pixels);
  EXPECT_EQ(std::vector<int>(back->palette, back->palette + 256), palette);
  picImageDestroy(back);

  std::vector<unsigned> expected = colours(pixels, palette);
  // Two independent decoders must agree with the source pixels. Our own reader alone could hide an
  // error that the writer shares.
  EXPECT_EQ(peerPnm("giftopnm " + shellQuoted(path) + " ").samples, expected);
  EXPECT_EQ(peerPnm("/usr/bin/convert " + shellQuoted(path) + " ppm:- ").samples, expected);
}

TEST_F(PicGifTest, InterlacedRowsComeInTheStandardOrder) {
  // File line i holds value i; the row each line lands on follows the four passes.
  struct Case {
    // The passes take rows 0, 8, ..., then 4, 12, ..., then 2, 6, ..., then 1, 3, .... For height
    // 5 that is 0, then 4, then 2, then 1 and 3. The small heights leave some passes without any
    // row, which must be skipped and not read as a line.
    int height;
    std::vector<int> rowOfLine;
  } cases[] = {{1, {0}}, {2, {0, 1}}, {3, {0, 2, 1}}, {5, {0, 4, 2, 1, 3}},
               {9, {0, 8, 4, 2, 6, 1, 3, 5, 7}}};
  for (const Case &c : cases) {
    SCOPED_TRACE("height " + std::to_string(c.height));
    GifBuilder g(3, c.height, 16);
    std::vector<int> pixels;
    for (int line = 0; line < c.height; line++) pixels.insert(pixels.end(), 3, line);
    // The flag 0x40 marks the image as interlaced. Code size 4 is needed because line values go up
    // to 8, beyond the 0 to 3 that code size 2 can hold.
    g.image(3, c.height, pixels, 0, 0x40, 4);
    g.trailer();
    std::string path = file(g.b);
    int status = -1;
    PicImage *image = readPacked(path, 0, &status);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(status, PIC_OK);
    EXPECT_EQ(numberAttribute(image, "Interlaced"), 1);
    for (int line = 0; line < c.height; line++)
      EXPECT_EQ(image->planes[0][c.rowOfLine[line] * 3], line) << "line " << line;
    picImageDestroy(image);

    // Our interlaced writer walks the same order: the peer sees our rows where we put them.
    std::vector<unsigned char> rows(3 * c.height);
    // Each row has one value, 20 times its number, so for height 9 the rows run from 0 to 160 and
    // a misplaced row shows up at once.
    for (int i = 0; i < 3 * c.height; i++) rows[i] = static_cast<unsigned char>(i / 3 * 20);
    std::vector<int> palette(256);
    // The first component equals the index, so no two entries share a colour and the peer's
    // colours identify the rows.
    for (int i = 0; i < 256; i++) palette[i] = picColorEncode(i, 255 - i, i / 2);
    PicImage *out = mapImage(3, c.height, rows, palette);
    int one = 1;
    picImageSetAttribute(out, "Interlaced", PIC_INT, 1, &one);
    std::string written = tempPath("interlaced.gif");
    ASSERT_EQ(saveImages(written, "GIF", {out}), PIC_OK);
    picImageDestroy(out);
    EXPECT_NE(runCommand("gifsicle --info " + shellQuoted(written)).find("interlaced"), std::string::npos);
    EXPECT_EQ(peerPnm("giftopnm " + shellQuoted(written) + " ").samples, colours(rows, palette));
    PicImage *back = readPacked(written);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(imageBytes(back), rows);
    picImageDestroy(back);
  }
}

TEST_F(PicGifTest, GraphicControlFlagsBecomeAttributes) {
  struct Case {
    int flags, delay;
    std::string disposal;
    double userInput, delayValue, transparency;
  } cases[] = {
      {0x00, 0, "<none>", -12345, -12345, -12345}, {0x04, 5, "LEAVE", -12345, 5, -12345},
      {0x08, 0, "RBACK", -12345, -12345, -12345},  {0x0C, 0, "RPREV", -12345, -12345, -12345},
      {0x10, 0, "UNDEF", -12345, -12345, -12345},  {0x1C, 0, "UNDEF", -12345, -12345, -12345},
      {0x03, 300, "<none>", 1, 300, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("flags " + std::to_string(c.flags));
    GifBuilder g(2, 1, 4);
    // Index 3 is written in every case, but may be reported only where bit 0 is set, as in 0x03.
    g.graphicControl(c.flags, c.delay, 3);
    g.image(2, 1, {1, 2});
    g.trailer();
    PicImage *image = readPacked(file(g.b));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(textAttribute(image, "Disposal"), c.disposal);
    if (c.disposal != "<none>") {
      // The count includes the terminating zero: five letters and one more.
      EXPECT_EQ(attributeCount(image, "Disposal"), 6);
    }
    EXPECT_EQ(numberAttribute(image, "UserInput"), c.userInput);
    EXPECT_EQ(numberAttribute(image, "Delay"), c.delayValue);
    EXPECT_EQ(numberAttribute(image, "TransparencyIndex"), c.transparency);
    picImageDestroy(image);
  }
}

// A size field n means 2^(n + 1) entries, so 5 colours need field 2 and 8 entries, and 129 need
// field 7 and 256. One colour still takes two entries, the smallest table the field can express.
TEST_F(PicGifTest, LocalTablesHoldThePowerOfTwoAbovePaletteCount) {
  struct Case {
    int paletteCount, sizeField, entries;
  } cases[] = {{5, 2, 8}, {2, 0, 2}, {1, 0, 2}, {256, 7, 256}, {129, 7, 256}};
  for (const Case &c : cases) {
    SCOPED_TRACE("palette " + std::to_string(c.paletteCount));
    std::vector<int> palette(c.paletteCount);
    for (int i = 0; i < c.paletteCount; i++) palette[i] = picColorEncode(i, 2 * i, 3 * i);
    std::string path = tempPath("table.gif");
    PicImage *image = mapImage(2, 2, {0, 0, 0, 0}, palette);
    ASSERT_EQ(saveImages(path, "GIF", {image}), PIC_OK);
    picImageDestroy(image);
    std::vector<unsigned char> bytes = readWhole(path);
    // Makes sure that the code size byte read below exists. With 8 entries it is at 23 + 24 = 47.
    ASSERT_GT(bytes.size(), 24u + 3 * c.entries);
    EXPECT_EQ(bytes[10], 0);                    // never a global table
    EXPECT_EQ(bytes[22], 0x80 | c.sizeField);   // local table and its size field
    EXPECT_EQ(bytes[23 + 3 * c.entries], 8);    // the code size follows the whole table
    EXPECT_NE(runCommand("gifsicle --info " + shellQuoted(path)).find("local color table [" + std::to_string(c.entries) + "]"),
              std::string::npos);
  }
}

TEST_F(PicGifTest, ThreeImagesKeepTheirAttributesAndGifsicleListsThem) {
  std::vector<int> pal4 = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
  PicImage *a = mapImage(3, 2, {0, 1, 2, 3, 2, 1}, pal4);
  // Five colours, so the table in the file is rounded up to the 8 entries that gifsicle is
  // expected to report.
  PicImage *b = mapImage(2, 3, {1, 1, 0, 0, 3, 3}, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x777777});
  PicImage *c = mapImage(4, 1, {3, 2, 1, 0}, pal4);
  uint16_t loops = 3, delayA = 10, delayC = 250, x = 2, y = 1, screen = 9;
  unsigned char one = 1, indexA = 1;
  int interlaced = 1;
  picImageSetAttribute(a, "Iterations", PIC_USHORT, 1, &loops);
  // The text is passed without its terminating zero, unlike the disposal names, whose count of 6
  // includes it.
  picImageSetAttribute(a, "Description", PIC_BYTE, 5, "first");
  picImageSetAttribute(a, "Delay", PIC_USHORT, 1, &delayA);
  picImageSetAttribute(a, "Disposal", PIC_BYTE, 6, "LEAVE");
  // A single value is the transparent index itself. Several values, as for the third image below,
  // are one alpha per palette entry.
  picImageSetAttribute(a, "TransparencyIndex", PIC_BYTE, 1, &indexA);
  // The file has just one logical screen. It is set through the first image only, yet every image
  // must report it when read back.
  picImageSetAttribute(a, "ScreenWidth", PIC_USHORT, 1, &screen);
  picImageSetAttribute(a, "ScreenHeight", PIC_USHORT, 1, &screen);
  picImageSetAttribute(b, "XScreen", PIC_USHORT, 1, &x);
  picImageSetAttribute(b, "YScreen", PIC_USHORT, 1, &y);
  picImageSetAttribute(b, "Interlaced", PIC_INT, 1, &interlaced);
  picImageSetAttribute(b, "Disposal", PIC_BYTE, 6, "RPREV");
  picImageSetAttribute(b, "UserInput", PIC_BYTE, 1, &one);
  // Alphas per entry: the first fully transparent one is what a GIF keeps.
  unsigned char alphas[4] = {255, 255, 0, 0};
  picImageSetAttribute(c, "TransparencyIndex", PIC_BYTE, 4, alphas);
  picImageSetAttribute(c, "Delay", PIC_USHORT, 1, &delayC);
  picImageSetAttribute(c, "Disposal", PIC_BYTE, 6, "RBACK");
  std::string path = tempPath("three.gif");
  ASSERT_EQ(saveImages(path, "GIF", {a, b, c}), PIC_OK);

  // An outside reader checks the fields under its own names: LEAVE is asis, RPREV is previous and
  // RBACK is background. Delays are in hundredths of a second, so 10 shows as 0.10s and 250 as
  // 2.50s.
  std::string info = runCommand("gifsicle --info " + shellQuoted(path));
  for (const char *part : {"3 images", "logical screen 9x9", "loop count 3", "+ image #0 3x2",
                           "comment first", "disposal asis delay 0.10s", "transparent 1",
                           "+ image #1 2x3 at 2,1 interlaced", "local color table [8]",
                           "disposal previous", "+ image #2 4x1", "transparent 2",
                           "disposal background delay 2.50s"})
    EXPECT_NE(info.find(part), std::string::npos) << part << "\n" << info;

  int count = 0;
  PicFile *f = picFileOpen(path.c_str(), nullptr);
  ASSERT_NE(f, nullptr);
  picFileGetInfo(f, nullptr, nullptr, &count);
  picFileClose(f);
  EXPECT_EQ(count, 3);
  std::vector<PicImage *> written = {a, b, c};
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE("image " + std::to_string(i));
    PicImage *back = readPacked(path, i);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, written[i]->width);
    EXPECT_EQ(imageBytes(back), imageBytes(written[i]));
    EXPECT_EQ(numberAttribute(back, "ScreenWidth"), 9);
    // The loop count and the comment were given to the first image, so the later ones must not
    // inherit them. The same holds for every other attribute that only one image carries.
    EXPECT_EQ(numberAttribute(back, "Iterations"), i == 0 ? 3 : -12345);
    EXPECT_EQ(textAttribute(back, "Description"), i == 0 ? "first" : "<none>");
    EXPECT_EQ(textAttribute(back, "Disposal"), i == 0 ? "LEAVE" : i == 1 ? "RPREV" : "RBACK");
    EXPECT_EQ(numberAttribute(back, "TransparencyIndex"), i == 0 ? 1 : i == 2 ? 2 : -12345);
    EXPECT_EQ(numberAttribute(back, "Delay"), i == 0 ? 10 : i == 2 ? 250 : -12345);
    EXPECT_EQ(numberAttribute(back, "XScreen"), i == 1 ? 2 : -12345);
    EXPECT_EQ(numberAttribute(back, "Interlaced"), i == 1 ? 1 : -12345);
    EXPECT_EQ(numberAttribute(back, "UserInput"), i == 1 ? 1 : -12345);
    picImageDestroy(back);
    // giftopnm counts images from 1, while our index starts at 0. Eight palette entries are enough
    // for all three images, as their largest pixel value is 3.
    EXPECT_EQ(peerPnm("giftopnm --image=" + std::to_string(i + 1) + " " + shellQuoted(path) + " ").samples,
              colours(imageBytes(written[i]),
                      std::vector<int>(written[i]->palette, written[i]->palette + 8)));
  }
  for (PicImage *image : written) picImageDestroy(image);
}

TEST_F(PicGifTest, BlocksBelongToTheImageThatFollowsThem) {
  // The version is 87a although extension blocks follow: the reader has to take them regardless of
  // the version.
  GifBuilder g(4, 2, 4, "87a");
  g.netscape(7);
  // The first two sub-blocks end in an explicit zero byte. The joined text must come back without
  // them, so its count is 6 + 4 + 6 = 16.
  g.comment({std::string("split ", 6) + '\0', std::string("over", 4) + '\0', "blocks"});
  g.image(2, 1, {1, 2});
  // This block stands between the two images, so its disposal and delay belong to the second one
  // only.
  g.graphicControl(0x08, 20, 0);
  g.image(2, 2, {3, 2, 1, 0}, 4);
  // No trailer: the file simply ends after the last image.
  std::string path = file(g.b);
  PicImage *first = readPacked(path, 0);
  // The second image can be found only by walking past the first one's table and data. It must end
  // up with its own local colours, while the first uses the global table.
  PicImage *second = readPacked(path, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(numberAttribute(first, "Iterations"), 7);
  EXPECT_EQ(textAttribute(first, "Description"), "split overblocks");
  EXPECT_EQ(attributeCount(first, "Description"), 16);
  EXPECT_EQ(numberAttribute(first, "ScreenWidth"), 4);
  EXPECT_EQ(first->palette[2], picColorEncode(20, 40, 60)); // the global table
  EXPECT_EQ(numberAttribute(second, "Iterations"), -12345);
  EXPECT_EQ(textAttribute(second, "Disposal"), "RBACK");
  EXPECT_EQ(numberAttribute(second, "Delay"), 20);
  EXPECT_EQ(second->palette[1], picColorEncode(254, 1, 7)); // its local table
  EXPECT_EQ(imageBytes(second), std::vector<unsigned char>({3, 2, 1, 0}));
  picImageDestroy(first);
  picImageDestroy(second);
}

TEST_F(PicGifTest, LongCommentsAreCutAndManyImagesStopAtTheLimit) {
  GifBuilder g(1, 1, 2);
  // The sub-blocks add up to far more than MAX_COMMENT, so the reader has to cut the text and
  // still skip the rest to reach the first image.
  std::vector<std::string> blocks(120, std::string(255, 'c')); // 30,600 bytes
  g.comment(blocks);
  // Pixel values alternate with the image number, so image 511, being odd, must read as 1.
  for (int i = 0; i < 600; i++) g.image(1, 1, {i & 1});
  g.trailer();
  std::string path = file(g.b);
  PicFile *f = picFileOpen(path.c_str(), nullptr);
  ASSERT_NE(f, nullptr);
  int count = 0;
  picFileGetInfo(f, nullptr, nullptr, &count);
  EXPECT_EQ(count, PicGifFormat::MAX_IMAGES);
  EXPECT_EQ(picFileReadInfo(f, 511, nullptr, nullptr, nullptr, nullptr), PIC_OK);
  // Starts as 7, a value no image in the file holds, so a read that stores nothing is noticed.
  unsigned char pixel = 7;
  EXPECT_EQ(picFileReadPixels(f, &pixel, 0, -1), PIC_OK);
  EXPECT_EQ(pixel, 1);
  // Goes back from image 511 to image 0, the one that follows the comment. Attributes are those of
  // the image described last, so this must precede the query.
  EXPECT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr), PIC_OK);
  int count2 = 0;
  picFileGetAttribute(f, "Description", nullptr, &count2);
  EXPECT_EQ(count2, PicGifFormat::MAX_COMMENT);
  picFileClose(f);
}

TEST_F(PicGifTest, DamagedFilesFailWithTheirCodes) {
  auto plain = [](int codeSize) {
    GifBuilder g(2, 1, 4);
    g.image(2, 1, {1, 2}, 0, 0, codeSize);
    g.trailer();
    return g.b;
  };
  // Each case lists the status expected from opening, from reading the description and from
  // reading the pixels. A -1 marks a step that is not reached because an earlier one fails.
  struct Case {
    const char *what;
    std::vector<unsigned char> bytes;
    int open, info, pixels;
  };
  std::vector<Case> cases;
  cases.push_back({"good", plain(2), PIC_OK, PIC_OK, PIC_OK});
  cases.push_back({"empty", {}, PIC_E_ACCESS, -1, -1});
  // Thirteen bytes are as long as a GIF header, so only the signature can be the reason for
  // refusal.
  cases.push_back({"not GIF", {'G', 'I', 'X', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0}, PIC_E_FORMAT, -1, -1});
  {
    // The header and table are valid, but with no image in it the file is not accepted as GIF at
    // all.
    GifBuilder g(2, 1, 4);
    g.trailer();
    cases.push_back({"no image", g.b, PIC_E_FORMAT, -1, -1});
  }
  {
    // Neither a global nor a local table exists. The file still opens, and the lack shows only
    // when the image is described.
    GifBuilder g(2, 1, 0);
    g.image(2, 1, {1, 2});
    cases.push_back({"no colour table", g.b, PIC_OK, PIC_E_ACCESS, -1});
  }
  {
    GifBuilder g(2, 1, 4);
    // A descriptor by hand: separator, position 0,0, size 2 x 1, no flags, then code size 12. Its
    // codes would start at 13 bits, while GIF codes stop at 12, so the description already fails.
    g.b.insert(g.b.end(), {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 12, 1, 0, 0, 0x3B});
    cases.push_back({"code size 12", g.b, PIC_OK, PIC_E_DATA, -1});
  }
  {
    GifBuilder g(2, 1, 4);
    // The descriptor is written by hand up to code size 2, so that the codes passed to data() can
    // break the rules image() keeps.
    g.b.insert(g.b.end(), {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2});
    g.data({4, 1}, 3); // one value, then the data ends
    g.trailer();
    cases.push_back({"data ends early", g.b, PIC_OK, PIC_OK, PIC_E_ACCESS});
  }
  {
    GifBuilder g(2, 1, 4);
    g.b.insert(g.b.end(), {0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2});
    // Right after a clear, only the literals 0 to 3, clear 4 and end 5 have a meaning, and there
    // is no previous code to build on, so 7 cannot be decoded.
    g.data({4, 7, 1}, 3); // 7 is neither defined nor the next code
    g.trailer();
    cases.push_back({"undefined code", g.b, PIC_OK, PIC_OK, PIC_E_ACCESS});
  }
  {
    GifBuilder g(3, 1, 4);
    g.b.insert(g.b.end(), {0x2C, 0, 0, 0, 0, 3, 0, 1, 0, 0, 2});
    g.data({4, 1, 5}, 3); // the end code with two values still to come
    g.trailer();
    cases.push_back({"end code early", g.b, PIC_OK, PIC_OK, PIC_E_ACCESS});
  }
  {
    GifBuilder g(3, 2, 4);
    g.b.insert(g.b.end(), {0x2C, 0, 0, 0, 0, 3, 0, 2, 0, 0, 2});
    // The image needs 3 x 2 = 6 values and gets four. Once 1, 2 and 3 are read, codes 6 and 7 are
    // defined and the width grows to 4 bits. The last 3-bit code and the zero bit padding its byte
    // still read as 1, so the failure comes from missing data and not from a bad code.
    g.data({4, 1, 2, 3, 1}, 3); // two values short, no end code
    g.trailer();
    cases.push_back({"stream runs dry", g.b, PIC_OK, PIC_OK, PIC_E_ACCESS});
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = file(c.bytes);
    int error = -1;
    PicFile *f = picFileOpen(path.c_str(), &error);
    if (c.open == PIC_OK) {
      PicFormat *format = static_cast<PicFormat *>(f);
      ASSERT_NE(f, nullptr);
      // Opening tries several formats, so this confirms that the GIF driver and no other took the
      // file.
      EXPECT_STREQ(format->name, "GIF");
    }
    // A failed open leaves nothing to describe or close, so only its code is compared.
    if (!f) {
      EXPECT_EQ(error, c.open);
      continue;
    }
    int status = picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(status, c.info);
    // Pixels are read only after a successful description. The largest image here has 6 of them,
    // within the 16 bytes of the buffer.
    if (status == PIC_OK) {
      unsigned char pixels[16] = {};
      EXPECT_EQ(picFileReadPixels(f, pixels, 0, -1), c.pixels);
    }
    picFileClose(f);
  }
}

TEST_F(PicGifTest, PeerFilesReadAsGifsicleReportsThem) {
  std::string dir = tempPath("peer");
  mkdir(dir.c_str(), 0777);
  // Two frames of 5 x 4 pixels with a few colours each.
  for (int frame = 0; frame < 2; frame++) {
    std::string ppm = "P6\n5 4\n255\n";
    for (int i = 0; i < 20; i++) {
      // In frame 0, v runs 0, 3, 2, 1 and repeats. Where v is 0 the colour is (0, 255, 0), the one
      // made transparent further down.
      int v = (i * (frame + 3)) % 4;
      ppm += static_cast<char>(v * 60);
      ppm += static_cast<char>(255 - v * 60);
      ppm += static_cast<char>(frame * 100);
    }
    writeWhole(dir + "/f" + std::to_string(frame) + ".ppm", std::vector<unsigned char>(ppm.begin(), ppm.end()));
    runCommand("pamtogif " + dir + "/f" + std::to_string(frame) + ".ppm > " + dir + "/f" +
               std::to_string(frame) + ".gif ");
  }
  std::string anim = dir + "/anim.gif";
  // gifsicle takes delays in hundredths of a second, the unit of the Delay attribute, so 12 and 30
  // are expected unchanged. The -i option asks for interlaced output, which is checked for both
  // frames.
  runCommand("gifsicle --loopcount=4 --comment 'two frames' --delay=12 --disposal=background -i " + dir +
             "/f0.gif --delay=30 --disposal=previous " + dir + "/f1.gif -o " + anim);
  struct Expect {
    int index;
    double delay;
    std::string disposal;
    double loops;
    std::string comment;
  } expects[] = {{0, 12, "RBACK", 4, "two frames"}, {1, 30, "RPREV", -12345, "<none>"}};
  for (const Expect &e : expects) {
    SCOPED_TRACE("frame " + std::to_string(e.index));
    int status = -1;
    PicImage *image = readPacked(anim, e.index, &status, true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(status, PIC_OK);
    EXPECT_EQ(numberAttribute(image, "Delay"), e.delay);
    EXPECT_EQ(textAttribute(image, "Disposal"), e.disposal);
    EXPECT_EQ(numberAttribute(image, "Iterations"), e.loops);
    EXPECT_EQ(textAttribute(image, "Description"), e.comment);
    EXPECT_EQ(numberAttribute(image, "Interlaced"), 1);
    // As a bitmap the map image arrives as its colours.
    NetpbmImage peer = peerPnm("giftopnm --image=" + std::to_string(e.index + 1) + " " + anim + " ");
    ASSERT_EQ(peer.width, 5);
    int mode = image->colorMode & PIC_SPACE_MASK;
    std::vector<unsigned> ours;
    // Our indices are turned into colours before comparing, because the peer delivers colours and
    // the tools may have ordered the palette in their own way.
    for (int i = 0; i < 20; i++) {
      unsigned char r, g, b;
      picColorDecode(image->palette[image->planes[0][i]], &r, &g, &b);
      ours.insert(ours.end(), {r, g, b});
    }
    EXPECT_EQ(mode, PIC_MAP);
    EXPECT_EQ(ours, peer.samples);
    picImageDestroy(image);
  }

  // Single files from pamtogif (with a transparent colour) and from convert.
  std::string transparent = dir + "/t.gif", converted = dir + "/c.gif";
  runCommand("pamtogif -transparent=rgb:00/ff/00 " + dir + "/f0.ppm > " + transparent + " ");
  runCommand("/usr/bin/convert " + dir + "/f1.ppm " + converted);
  for (const std::string &path : {transparent, converted}) {
    SCOPED_TRACE(path);
    PicImage *image = readPacked(path, 0, nullptr, true);
    ASSERT_NE(image, nullptr);
    std::string info = runCommand("gifsicle --info " + shellQuoted(path));
    // gifsicle's own report decides what to expect: the number after "transparent ", which is 12
    // characters long, or no attribute if the word is not there.
    size_t at = info.find("transparent ");
    if (at != std::string::npos)
      EXPECT_EQ(numberAttribute(image, "TransparencyIndex"), std::atoi(info.c_str() + at + 12));
    else
      EXPECT_EQ(numberAttribute(image, "TransparencyIndex"), -12345);
    NetpbmImage peer = peerPnm("giftopnm " + path + " ");
    std::vector<unsigned> ours;
    for (int i = 0; i < image->width * image->height; i++) {
      unsigned char r, g, b;
      picColorDecode(image->palette[image->planes[0][i]], &r, &g, &b);
      ours.insert(ours.end(), {r, g, b});
    }
    EXPECT_EQ(ours, peer.samples);
    picImageDestroy(image);
  }
}

// Images without a palette get a full table of 256 grays. Gray values must come back unchanged,
// and a binary 1 must come out as 255, not as the nearly black level 1.
TEST_F(PicGifTest, GrayAndBinaryImagesWriteFullGrayTables) {
  std::vector<unsigned char> gray = {0, 40, 80, 120, 160, 200, 240, 255};
  std::vector<unsigned char> binary = {0, 1, 1, 0, 1, 0, 0, 1};
  struct Case {
    int mode;
    std::vector<unsigned char> pixels;
    std::vector<unsigned> peer;
  } cases[] = {{PIC_GRAY, gray, {0, 40, 80, 120, 160, 200, 240, 255}},
               {PIC_BINARY, binary, {0, 255, 255, 0, 255, 0, 0, 255}}};
  for (const Case &c : cases) {
    std::string path = tempPath("gray.gif");
    PicImage *image = imageOf(4, 2, c.mode, PIC_BYTE, c.pixels);
    ASSERT_EQ(saveImages(path, "GIF", {image}), PIC_OK);
    picImageDestroy(image);
    EXPECT_NE(runCommand("gifsicle --info " + shellQuoted(path)).find("local color table [256]"), std::string::npos);
    NetpbmImage peer = peerPnm("giftopnm " + shellQuoted(path) + " ");
    std::vector<unsigned> levels;
    // Steps by the peer's sample count per pixel and keeps the first of each, so the check works
    // whether giftopnm answers in gray or in colour.
    for (size_t i = 0; i < peer.samples.size(); i += peer.depth) levels.push_back(peer.samples[i]);
    EXPECT_EQ(levels, c.peer);
  }
}

TEST_F(PicGifTest, WritableModesAndCompressions) {
  // A null or empty compression name is accepted like "LZW" itself, but names are compared with
  // case, so "lzw" is refused.
  expectWritable("GIF", {
                     {nullptr, PIC_MAP, PIC_BYTE, PIC_OK},
                     {"", PIC_GRAY, PIC_BYTE, PIC_OK},
                     {"LZW", PIC_BINARY, PIC_BYTE, PIC_OK},
                     {"lzw", PIC_MAP, PIC_BYTE, PIC_E_COMPRESSION},
                     {"LZW", PIC_RGB, PIC_BYTE, PIC_E_DATA},
                     {"LZW", PIC_GRAY, PIC_USHORT, PIC_E_DATA},
                     {"NONE", PIC_CMYK, PIC_BYTE, PIC_E_DATA},
                 });
  // Sizes are 16-bit fields of at least 1.
  for (int w : {0, 65536}) {
    PicFile *f = picFileCreate(tempPath("size.gif").c_str(), "GIF", nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(picFileWriteInfo(f, w, 2, PIC_MAP, PIC_BYTE), PIC_E_DATA) << w;
    EXPECT_EQ(picFileWriteInfo(f, 2, w, PIC_MAP, PIC_BYTE), PIC_E_DATA) << w;
    EXPECT_EQ(picFileWriteInfo(f, 65535, 1, PIC_MAP, PIC_BYTE), PIC_OK);
    picFileClose(f);
  }
}

TEST_F(PicGifTest, TheProgressCallbackStopsReadingAndWriting) {
  std::string path = tempPath("stop.gif");
  // All pixels use index 3, the last of the four palette entries.
  std::vector<unsigned char> pixels(8 * 8, 3);
  PicImage *image = mapImage(8, 8, pixels, {0, 0x111111, 0x222222, 0x333333});
  expectStopsWhenAsked(image, "GIF", path);
  picImageDestroy(image);
}

TEST_F(PicGifTest, HighlyCompressedFilesAreNotRefused) {
  // One colour over 2,250,000 pixels is close to the best case for LZW. Each code can cover one
  // pixel more than the one before, so about 2,120 codes are enough, a few kilobytes. A reader
  // that judged the image size by the file length would wrongly refuse it.
  expectHighlyCompressedFileReads("black.gif", "-size 1500x1500 xc:black");
}

TEST_F(PicGifTest, AnImageDescribedAgainReadsAgain) {
  std::vector<unsigned char> pixels(40 * 30);
  // The values stay between 0 and 12, running 0, 7, 1, 8, 2 and so on, so each is a valid index
  // into the 13 palette entries.
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<unsigned char>(i * 7 % 13);
  PicImage *image = mapImage(40, 30, pixels, std::vector<int>(13, 0x123456));
  std::string path = tempPath("again.gif");
  ASSERT_EQ(saveImages(path, "GIF", {image}), PIC_OK);
  picImageDestroy(image);
  expectReadsTwice(path);
}
