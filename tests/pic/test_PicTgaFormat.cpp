// TGA files: the run-length coder, the layout written with its extension area and footer,
// hand-made files of every pixel depth read, and netpbm's and ImageMagick's view of both sides.
#include "PicDriverTestSupport.h"
#include "PicTgaFormat.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Writes the low half first, so 65541 goes out as the 16-bit values 5 and 1. The masks keep both
// halves within the range put16 is given here.
void put32(Bytes &b, long long v) {
  put16(b, static_cast<int>(v & 0xFFFF));
  put16(b, static_cast<int>((v >> 16) & 0xFFFF));
}

// A TGA file built by hand: header, identification field, colour map and pixel bytes.
struct Tga {
  // The defaults describe an uncompressed true-colour image of one 24-bit pixel, stored bottom
  // line first. A test can then set just the fields it is about.
  int idLength = 0, mapType = 0, type = 2, mapFirst = 0, mapLength = 0, entrySize = 0;
  int x = 0, y = 0, width = 1, height = 1, depth = 24, descriptor = 0;
  Bytes id, map, pixels;

  // Nothing is checked against anything else: the sizes in the header and the bytes behind it may
  // disagree, which is how the tests obtain truncated or contradictory files. The header itself
  // takes 18 bytes.
  Bytes build() const {
    // The length byte follows the identification field unless idLength is nonzero, in which case
    // the given value is written even if it does not match.
    Bytes b = bytes({idLength ? idLength : static_cast<int>(id.size()), mapType, type});
    put16(b, mapFirst);
    put16(b, mapLength);
    b.push_back(static_cast<unsigned char>(entrySize));
    put16(b, x);
    put16(b, y);
    put16(b, width);
    put16(b, height);
    b.push_back(static_cast<unsigned char>(depth));
    b.push_back(static_cast<unsigned char>(descriptor));
    append(b, id);
    append(b, map);
    append(b, pixels);
    return b;
  }
};

// The version 2 extension area, its fields given, the others zero.
struct Extension {
  std::string author, comments[4], job, software;
  int date[6] = {};
  int version = 0, letter = 0, gammaNumerator = 0, gammaDenominator = 0;

  // The fields must add up to the 495 bytes announced in the first one: 2 + 41 + 4 * 81 + 12 + 41
  // + 6 + 41 + 2 + 1 + 8 + 2 + 2 + 13. Changing the size of one would shift all those behind it.
  Bytes build() const {
    Bytes b;
    put16(b, 495);
    // Pads a short text with zeros and cuts a long one at the field size. A text that fills the
    // field leaves no terminating zero in it.
    auto field = [&](const std::string &text, size_t size) {
      Bytes f(size, 0);
      std::memcpy(f.data(), text.data(), std::min(size, text.size()));
      append(b, f);
    };
    field(author, 41);
    for (const std::string &c : comments)
      field(c, 81);
    for (int v : date)
      put16(b, v);
    field(job, 41);
    append(b, Bytes(6, 0));
    field(software, 41);
    put16(b, version);
    b.push_back(static_cast<unsigned char>(letter));
    // These eight zero bytes stand between the version letter and the gamma, which puts the gamma
    // numerator at offset 478 of the area.
    append(b, Bytes(8, 0));
    put16(b, gammaNumerator);
    put16(b, gammaDenominator);
    append(b, Bytes(13, 0));
    return b;
  }
};

// With its terminating zero the array has 18 bytes, and the footer uses all of them.
const char SIGNATURE[] = "TRUEVISION-XFILE.";

// Builds the 26 bytes that end a version 2 file: the offset of the extension area, a second offset
// left at zero, and the signature. The offset is written as given, so a test can point it at
// nothing.
Bytes footer(long long extensionOffset) {
  Bytes b;
  put32(b, extensionOffset);
  put32(b, 0);
  append(b, Bytes(SIGNATURE, SIGNATURE + 18)); // the zero byte included
  return b;
}

// The file with an extension area and footer behind it.
Bytes withExtension(Bytes file, const Extension &e) {
  // The offset has to be taken before the area is appended, since it names the place where the
  // area begins.
  long long offset = static_cast<long long>(file.size());
  append(file, e.build());
  append(file, footer(offset));
  return file;
}

std::string tgaFile(const Bytes &bytes) {
  return storedFile("h.tga", bytes);
}

// A missing attribute shows up as the text <absent>, so the tests can compare presence and value
// in one step.
std::string attributeOrAbsent(const std::string &path, const char *name) {
  return textAttribute(path, name);
}

// Returns the gamma as stored and reports through present whether there was one. The result is 0
// when the file cannot be opened or has no such attribute, so present tells those cases from a
// real value.
float gammaOf(const std::string &path, bool *present) {
  int error = 0;
  float g = 0;
  *present = false;
  PicFile *f = picFileOpen(path.c_str(), &error);
  if (!f)
    return g;
  // The image information has to be read first, because the attributes are fetched from the file
  // after this step.
  if (picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr) == PIC_OK) {
    int type = -1, n = 0;
    if (void *v = picFileGetAttribute(f, "Gamma", &type, &n)) {
      *present = type == PIC_FLOAT && n == 1;
      // The value is copied out while the file is still open, since the pointer comes from the
      // file and is not used after closing.
      std::memcpy(&g, v, 4);
    }
  }
  picFileClose(f);
  return g;
}

// Failures are negative and so cannot be confused with a 16-bit value: -1 means no attribute or
// unreadable information, -2 a file that does not open, and -3 an attribute of another type.
int ushortAttribute(const std::string &path, const char *name) {
  int error = 0, value = -1;
  PicFile *f = picFileOpen(path.c_str(), &error);
  if (!f)
    return -2;
  if (picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr) == PIC_OK) {
    int type = -1, n = 0;
    if (void *v = picFileGetAttribute(f, name, &type, &n)) {
      uint16_t s;
      std::memcpy(&s, v, 2);
      value = type == PIC_USHORT ? s : -3;
    }
  }
  picFileClose(f);
  return value;
}

// Sets the time zone of the whole process to UTC for as long as the object lives, and then puts
// the earlier setting back. Dates turned into text in that time do not depend on where the tests
// run.
struct PinnedZone {
  PinnedZone() {
    const char *tz = getenv("TZ");
    // The text must be copied before setenv is called, because the pointer returned by getenv may
    // no longer be valid afterwards.
    saved = tz ? tz : "";
    had = tz != nullptr;
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  ~PinnedZone() {
    // An unset variable and an empty one are different settings to the C library, so a variable
    // that did not exist is removed again and not set to an empty text.
    if (had)
      setenv("TZ", saved.c_str(), 1);
    else
      unsetenv("TZ");
    // The library keeps its own time zone state, which has to be refreshed after the variable
    // changes.
    tzset();
  }
  std::string saved;
  bool had;
};

} // namespace

// A packet starts with its pixel count minus one, and the high bit marks a run. AAABCDD becomes
// 0x82 A for three, 0x01 B C for two literal pixels, and 0x81 D for two. The 200 equal pixels
// exceed the limit of 128 and split into 128, 0xFF, and 72, 0xC7. In ABC the last pixel gets a
// packet of its own.
TEST(PicTgaFormat, RunLengthCoder) {
  Bytes two_hundred(200, 7);
  struct Case {
    const char *name;
    Bytes pixels;
    Bytes expected;
  } cases[] = {
      {"A A A B C D D", bytesOf("AAABCDD"), bytes({0x82, 'A', 0x01, 'B', 'C', 0x81, 'D'})},
      {"A B C", bytesOf("ABC"), bytes({0x01, 'A', 'B', 0x00, 'C'})},
      {"200 equal", two_hundred, bytes({0xFF, 7, 0xC7, 7})},
      {"one pixel", bytesOf("Z"), bytes({0x00, 'Z'})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Room for a packet byte in front of each single-byte pixel, and two bytes more. The returned
    // length then cuts the buffer down to what was written.
    Bytes out(2 * c.pixels.size() + 2);
    int n =
        PicTgaFormat::encodeLine(c.pixels.data(), static_cast<int>(c.pixels.size()), 1, out.data());
    out.resize(static_cast<size_t>(n));
    EXPECT_EQ(out, c.expected);
  }
  // Pixels of three bytes compare whole.
  Bytes rgb = bytes({1, 2, 3, 1, 2, 3, 1, 2, 4});
  Bytes out(32);
  out.resize(static_cast<size_t>(PicTgaFormat::encodeLine(rgb.data(), 3, 3, out.data())));
  // The first two pixels are equal in all three bytes and form a run. The third differs from them
  // in its last byte alone, and that is enough to end the run.
  EXPECT_EQ(out, bytes({0x81, 1, 2, 3, 0x00, 1, 2, 4}));
}

// The fraction must fit two 16-bit fields. The float 2.2f is not exactly 2.2 but still gives 11/5,
// a gamma of 100000 is limited to 65535/1, and zero or negative values give 0/0. For pi the result
// 65298/20785 lies closer than the shorter 355/113.
TEST(PicTgaFormat, GammaFractions) {
  struct Case {
    double gamma;
    int numerator, denominator;
  } cases[] = {{2.0, 2, 1},     {0.5, 1, 2}, {2.2f, 11, 5},
               {1.0 / 3, 1, 3}, {1.8, 9, 5}, {100000, 65535, 1},
               {0, 0, 0},       {-2, 0, 0},  {3.14159265358979, 65298, 20785}};
  for (const Case &c : cases) {
    int n = -1, d = -1;
    PicTgaFormat::gammaFraction(c.gamma, &n, &d);
    EXPECT_EQ(n, c.numerator) << c.gamma;
    EXPECT_EQ(d, c.denominator) << c.gamma;
  }
}

TEST(PicTgaFormat, WritesHeaderPixelsExtensionAndFooter) {
  // 2 x 2 RGB, bottom line first in the caller's data and in the file.
  const unsigned char rgb[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  std::string path = tempPath("w.tga");
  // The function passed at the end receives the open file and sets its attributes. The expected
  // file is then built independently and compared whole, so an extra, missing or misplaced byte
  // fails the test.
  ASSERT_EQ(writeImage(path, "TGA", 2, 2, PIC_RGB | PIC_PACKED, PIC_BYTE, rgb, "NONE",
                       [](PicFile *f) {
                         setText(f, "Title", "ab");
                         setScreen(f, 3, 4);
                         setText(f, "Author", "me");
                         float g = 2.2f;
                         picFileSetAttribute(f, "Gamma", PIC_FLOAT, 1, &g);
                       }),
            PIC_OK);
  Bytes file = readWhole(path);
  Tga t;
  t.type = 2;
  t.x = 3;
  t.y = 4;
  t.width = t.height = 2;
  // The title goes into the identification field together with its terminating zero, which makes
  // the field three bytes long for two characters.
  t.id = bytes({'a', 'b', 0});
  // The file stores pixels as blue, green, red, so each triple of the source is reversed while the
  // order of the pixels stays the same.
  t.pixels = bytes({30, 20, 10, 60, 50, 40, 90, 80, 70, 120, 110, 100});
  // Of the attributes set above, the author and the gamma belong in the extension area. The other
  // fields must be zero, and 2.2 is stored as 11 over 5.
  Extension e;
  e.author = "me";
  e.gammaNumerator = 11;
  e.gammaDenominator = 5;
  EXPECT_EQ(file, withExtension(t.build(), e));

  // With RLE, a map and a gray image.
  const unsigned char indices[4] = {0, 0, 0, 1};
  std::string mapped = tempPath("m.tga");
  ASSERT_EQ(writeImage(mapped, "TGA", 4, 1, PIC_MAP, PIC_BYTE, indices, "RLE",
                       [](PicFile *f) {
                         int pal[2] = {picColorEncode(1, 2, 3), picColorEncode(4, 5, 6)};
                         picFileSetPalette(f, pal, 2);
                       }),
            PIC_OK);
  Tga m;
  m.mapType = 1;
  // Type 9 is the run-length form of a colour-mapped image.
  m.type = 9;
  m.mapLength = 2;
  m.entrySize = 24;
  m.width = 4;
  m.depth = 8;
  m.map = bytes({3, 2, 1, 6, 5, 4});
  // Three pixels of index 0 form the run 0x82, 0, and the last pixel follows as a literal packet
  // of one. The map entries above are stored blue first, like true-colour pixels.
  m.pixels = bytes({0x82, 0, 0x00, 1});
  // An extension area is expected although no attribute was set, with its text, date and gamma
  // fields at zero.
  EXPECT_EQ(readWhole(mapped), withExtension(m.build(), Extension()));
}

TEST(PicTgaFormat, WritesLongTextsAndBinaryImages) {
  // All three texts exceed a limit of the format. The title meets the 255 bytes a one-byte length
  // can express, the description is longer than one comment line, and the author does not fit a
  // field of 41 bytes.
  std::string title(299, 't'), description(100, 'd'), author(50, 'a');
  const unsigned char bits[3] = {0, 1, 1};
  std::string path = tempPath("t.tga");
  ASSERT_EQ(writeImage(path, "TGA", 3, 1, PIC_BINARY, PIC_BYTE, bits, "NONE",
                       [&](PicFile *f) {
                         setText(f, "Title", title); // 300 bytes with its terminator
                         setText(f, "Description", description);
                         setText(f, "Author", author);
                         setText(f, "JobName", "job");
                         setText(f, "Software", "tarn");
                       }),
            PIC_OK);
  Bytes file = readWhole(path);
  ASSERT_GT(file.size(), 18u + 255 + 3);
  EXPECT_EQ(file[0], 255);
  EXPECT_EQ(file[2], 3); // a gray image
  EXPECT_EQ(file[16], 8);
  // The title takes the whole 255 bytes, 254 characters and the zero, so it is cut to leave room
  // for the terminator.
  EXPECT_EQ(Bytes(file.begin() + 18, file.begin() + 18 + 255), [] {
    Bytes b(254, 't');
    b.push_back(0);
    return b;
  }());
  // The pixels follow at 18 + 255 = 273. Binary values are stored as gray levels, so 1 becomes
  // 255.
  EXPECT_EQ(Bytes(file.begin() + 18 + 255, file.begin() + 18 + 255 + 3), bytes({0, 255, 255}));
  // The comments: 80 characters and a zero, then the other 20.
  size_t comments = 18 + 255 + 3 + 2 + 41;
  // The extension area starts behind the three pixels, at 276. Its size field of 2 bytes and the
  // author of 41 put the first comment line at 319.
  EXPECT_EQ(Bytes(file.begin() + comments, file.begin() + comments + 81), [] {
    Bytes b(80, 'd');
    b.push_back(0);
    return b;
  }());
  EXPECT_EQ(std::string(file.begin() + comments + 81, file.begin() + comments + 102),
            std::string(20, 'd') + '\0');

  // The shortened texts come back as they were cut: 254 characters of the title and 40 of the
  // author. The description returns complete, because the reader joins the comment lines.
  EXPECT_EQ(attributeOrAbsent(path, "Title"), std::string(254, 't'));
  EXPECT_EQ(attributeOrAbsent(path, "Description"), description);
  EXPECT_EQ(attributeOrAbsent(path, "Author"), std::string(40, 'a'));
  EXPECT_EQ(attributeOrAbsent(path, "JobName"), "job");
  EXPECT_EQ(attributeOrAbsent(path, "Software"), "tarn");
  EXPECT_EQ(attributeOrAbsent(path, "DateTimeModified"), "<absent>");
  EXPECT_EQ(attributeOrAbsent(path, "SoftwareVersion"), "<absent>");
  // Starts as true so that the check below proves gammaOf has cleared it.
  bool present = true;
  gammaOf(path, &present);
  EXPECT_FALSE(present);
  ReadImage r = readImage(path);
  ASSERT_EQ(r.error, PIC_OK);
  EXPECT_EQ(r.mode & PIC_SPACE_MASK, PIC_GRAY);
  EXPECT_EQ(r.rgb, bytes({0, 0, 0, 255, 255, 255, 255, 255, 255}));
}

TEST(PicTgaFormat, ReadsEveryPixelDepth) {
  struct Case {
    const char *name;
    Tga tga;
    int error;
    int mode;
    Bytes rgb; // packed, top line first; RGBA with alpha
  };
  // Fills in the fields that differ between most cases. Those that need a colour map or a
  // descriptor set these on the result afterwards.
  auto tga = [](int type, int depth, int w, int h, Bytes pixels) {
    Tga t;
    t.type = type;
    t.depth = depth;
    t.width = w;
    t.height = h;
    t.pixels = std::move(pixels);
    return t;
  };
  Tga topDown = tga(2, 24, 1, 2, bytes({3, 2, 1, 6, 5, 4}));
  // Bit 0x20 of the descriptor says that the top line is stored first. The same pixels without it
  // must come out with their lines exchanged.
  topDown.descriptor = 0x20;
  Tga mapped16 = tga(1, 8, 2, 1, bytes({1, 0}));
  mapped16.mapType = 1;
  mapped16.mapLength = 2;
  mapped16.entrySize = 16;
  // The two entries are 0x7C00 and 0x001F, stored low byte first. They hold full red and full blue
  // in five bits each, and 31 becomes 248 when shifted up to eight bits. The pixels use entry 1
  // first, so blue comes before red.
  mapped16.map = bytes({0x00, 0x7C, 0x1F, 0x00});
  // The reader must step over all 300 entries to find the pixels, although an index of one byte
  // reaches no further than 255. Entry 255 is stored as 3, 255, 50 and shows as red 50, green 255,
  // blue 3.
  Tga longMap = tga(1, 8, 2, 1, bytes({255, 0}));
  longMap.mapType = 1;
  longMap.mapLength = 300;
  longMap.entrySize = 24;
  for (int i = 0; i < 300; i++)
    append(longMap.map, bytes({i % 7, i % 256, 50}));
  // The values are 0x7FFF and 0x8000. The top bit is no part of a colour, so the second pixel is
  // black.
  Tga bad15 = tga(2, 15, 2, 1, bytes({0xFF, 0x7F, 0x00, 0x80}));
  Tga gray = tga(3, 8, 3, 1, bytes({0, 128, 255}));
  Tga mapDeep = tga(1, 16, 1, 1, bytes({0, 0}));
  mapDeep.mapType = 1;
  mapDeep.mapLength = 1;
  mapDeep.entrySize = 24;
  mapDeep.map = bytes({0, 0, 0});
  // Copied after the map was filled in, so the entry size is the one difference from a case that
  // reads correctly.
  Tga badEntry = mapped16;
  badEntry.entrySize = 8;
  // In the run case 0x89 announces ten pixels on a line of three: the other seven are dropped, and
  // the next packet starts the second line. In the raw case 0x02 announces three pixels on a line
  // of two. The third is not consumed, so the byte after the second pixel, 0x01, is read as the
  // next packet. Both files are stored bottom line first, hence the second line leads in the
  // expected colours.
  Case cases[] = {
      {"24-bit bottom line first", tga(2, 24, 1, 2, bytes({3, 2, 1, 6, 5, 4})), PIC_OK,
       PIC_RGB | PIC_PACKED, bytes({4, 5, 6, 1, 2, 3})},
      {"24-bit top line first", topDown, PIC_OK, PIC_RGB | PIC_PACKED | PIC_TOPDOWN,
       bytes({1, 2, 3, 4, 5, 6})},
      {"16-bit", tga(2, 16, 2, 1, bytes({0xFF, 0x7F, 0x00, 0x80})), PIC_OK, PIC_RGB | PIC_PACKED,
       bytes({248, 248, 248, 0, 0, 0})},
      {"15-bit like 16", bad15, PIC_OK, PIC_RGB | PIC_PACKED, bytes({248, 248, 248, 0, 0, 0})},
      {"32-bit with alpha", tga(2, 32, 1, 1, bytes({3, 2, 1, 9})), PIC_OK,
       PIC_RGB | PIC_PACKED | PIC_ALPHA, bytes({1, 2, 3, 9})},
      {"map of 16-bit entries", mapped16, PIC_OK, PIC_MAP, bytes({0, 0, 248, 248, 0, 0})},
      {"map longer than 256 entries", longMap, PIC_OK, PIC_MAP,
       bytes({50, 255, 255 % 7, 50, 0, 0})},
      {"gray", gray, PIC_OK, PIC_GRAY, bytes({0, 0, 0, 128, 128, 128, 255, 255, 255})},
      {"run packets stop at the line's end",
       tga(10, 24, 3, 2, bytes({0x89, 1, 2, 3, 0x81, 4, 5, 6, 0x00, 7, 8, 9})), PIC_OK,
       PIC_RGB | PIC_PACKED, bytes({6, 5, 4, 6, 5, 4, 9, 8, 7, 3, 2, 1, 3, 2, 1, 3, 2, 1})},
      {"raw pixels past the line's end are not read",
       tga(11, 8, 2, 2, bytes({0x02, 1, 2, 0x01, 3, 4})), PIC_OK, PIC_GRAY,
       bytes({3, 3, 3, 4, 4, 4, 1, 1, 1, 2, 2, 2})},
      {"true colour of 8 bits", tga(2, 8, 1, 1, bytes({1})), PIC_E_DATA, 0, {}},
      {"map of 16-bit indices", mapDeep, PIC_E_DATA, 0, {}},
      {"map entries of 8 bits", badEntry, PIC_E_DATA, 0, {}},
      {"depth 12", tga(2, 12, 1, 1, bytes({1, 2})), PIC_E_DATA, 0, {}},
      {"pixels cut short", tga(2, 24, 2, 1, bytes({1, 2, 3})), PIC_E_ACCESS, 0, {}},
      {"run cut short", tga(10, 24, 2, 1, bytes({0x81, 1})), PIC_E_ACCESS, 0, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = tgaFile(c.tga.build());
    ReadImage r = readImage(path);
    EXPECT_EQ(r.error, c.error);
    // When reading is meant to fail, the mode and the colours of the case are placeholders and
    // must not be compared.
    if (c.error != PIC_OK)
      continue;
    // The exact mode is not compared for mapped images. Their colours, compared below, show that
    // the map was applied.
    if ((c.mode & PIC_SPACE_MASK) != PIC_MAP) {
      EXPECT_EQ(r.mode, c.mode);
    }
    EXPECT_EQ(r.rgb, c.rgb);
  }
  // Read without alpha, the alpha bytes are dropped.
  ReadImage noAlpha =
      readImage(tgaFile(tga(2, 32, 2, 1, bytes({3, 2, 1, 9, 6, 5, 4, 8})).build()), 0, PIC_PACKED);
  ASSERT_EQ(noAlpha.error, PIC_OK);
  EXPECT_EQ(noAlpha.data, bytes({1, 2, 3, 4, 5, 6}));
}

// Checks which pairs of map type and image type are recognised on opening. An image of type 1
// needs a colour map, while a true-colour image may carry one without using it. Other map types
// and image types are refused as a foreign format.
TEST(PicTgaFormat, OpeningChecksTypes) {
  struct Case {
    int mapType, type, error;
  } cases[] = {{0, 2, PIC_OK},       {1, 2, PIC_OK},       {0, 1, PIC_E_FORMAT},
               {2, 2, PIC_E_FORMAT}, {0, 4, PIC_E_FORMAT}, {0, 0, PIC_E_FORMAT},
               {1, 9, PIC_OK},       {0, 32, PIC_E_FORMAT}};
  for (const Case &c : cases) {
    Tga t;
    t.mapType = c.mapType;
    t.type = c.type;
    // A file that announces a map also gets one entry of three bytes, so that the header and the
    // data behind it agree.
    if (c.mapType == 1) {
      t.mapLength = 1;
      t.entrySize = 24;
      t.map = bytes({0, 0, 0});
      t.depth = c.type == 9 ? 8 : 24;
    }
    t.pixels = bytes({0, 0, 0, 0});
    std::string path = tgaFile(t.build());
    int error = -1;
    PicFile *f = picFileOpen(path.c_str(), &error);
    EXPECT_EQ(error, c.error) << c.mapType << " " << c.type;
    picFileClose(f);
  }
  // A TGA file with a ten-byte title starts with the PCX maker's byte; without a name to go
  // by, it is still read as TGA.
  Tga titled;
  // Ten bytes make the first byte of the file 10, the value with which PCX files begin.
  titled.id = bytesOf("0123456789");
  titled.pixels = bytes({3, 2, 1});
  Bytes file = titled.build();
  // The selected module decides how picFileOpen takes its argument, and it stays selected for
  // later calls, so the previous one is kept and put back at the end.
  int previous = picBinSelectModule(PIC_MODULE_MEMORY);
  // The descriptor points into the file's own bytes, so these have to stay alive and unchanged
  // until the file is closed.
  PicMemoryFileDesc desc{file.data(), static_cast<long long>(file.size()), 0};
  int error = -1;
  // With the memory module the argument is the address of the descriptor and not a path, which is
  // why the cast is needed.
  PicFile *f = picFileOpen(reinterpret_cast<const char *>(&desc), &error);
  ASSERT_NE(f, nullptr);
  char name[PIC_TEXT_SIZE];
  picFileGetInfo(f, name, nullptr, nullptr);
  EXPECT_STREQ(name, "TGA");
  picFileClose(f);
  picBinSelectModule(previous);
}

TEST(PicTgaFormat, ReadsAttributesAndTheExtensionArea) {
  // The date expected below is written as text, so the time zone has to be fixed for the whole
  // test.
  PinnedZone utc;
  Tga base;
  base.pixels = bytes({3, 2, 1});
  Tga origin = base;
  origin.x = 7;
  origin.y = 5;
  // An origin counts as a screen position when x and y are both nonzero. This one has x = 0, so
  // neither attribute may appear.
  Tga halfOrigin = base;
  halfOrigin.y = 5;
  Tga titled = base;
  titled.id = bytes({'h', 'i', 0});

  Extension full;
  full.author = "Ann";
  // The blank at the end is part of the text. The comment lines are joined without a separator, so
  // it is what divides the two words.
  full.comments[0] = "first ";
  full.comments[1] = "second";
  // The order is month, day, year, hour, minute, second, so these six values mean 2 January 2003
  // at 10:20:30.
  full.date[0] = 1;
  full.date[1] = 2;
  full.date[2] = 2003;
  full.date[3] = 10;
  full.date[4] = 20;
  full.date[5] = 30;
  full.job = "job";
  full.software = "soft";
  // The version is stored in hundredths, with a letter behind it: 150 and b are reported as
  // 1.500000b.
  full.version = 150;
  full.letter = 'b';
  full.gammaNumerator = 11;
  full.gammaDenominator = 5;
  Extension noDenominator;
  // A denominator of zero means that no gamma is given, so 3 over 0 must not produce an attribute
  // or a division.
  noDenominator.gammaNumerator = 3;
  Extension noVersion; // the gamma lies behind the version letter also without a version
  noVersion.gammaNumerator = 1;
  noVersion.gammaDenominator = 2;

  // This file does contain an extension area, but the footer's offset of zero says there is none,
  // and the offset decides.
  Bytes zeroOffset = base.build();
  append(zeroOffset, Extension().build());
  append(zeroOffset, footer(0));
  Bytes outside = base.build();
  // The offset points far behind the end of this small file. The reader has to ignore the area and
  // still deliver the image.
  append(outside, footer(5000));

  struct Case {
    const char *name;
    Bytes file;
    std::vector<std::pair<const char *, std::string>> texts;
    int x, y;
    bool gamma;
    float gammaValue;
  } cases[] = {
      {"origin", origin.build(), {{"Title", "<absent>"}}, 7, 5, false, 0},
      {"half an origin", halfOrigin.build(), {}, -1, -1, false, 0},
      {"title ending in its zero byte", titled.build(), {{"Title", "hi"}}, -1, -1, false, 0},
      {"full extension area",
       withExtension(titled.build(), full),
       {{"Author", "Ann"},
        {"Description", "first second"},
        {"DateTimeModified", "Thu Jan  2 10:20:30 2003"},
        {"JobName", "job"},
        {"Software", "soft"},
        {"SoftwareVersion", "1.500000b"},
        {"Title", "hi"}},
       -1,
       -1,
       true,
       2.2f},
      {"gamma without denominator",
       withExtension(base.build(), noDenominator),
       {{"Author", "<absent>"}, {"DateTimeModified", "<absent>"}, {"SoftwareVersion", "<absent>"}},
       -1,
       -1,
       false,
       0},
      {"gamma without version", withExtension(base.build(), noVersion), {}, -1, -1, true, 0.5f},
      {"footer without area", zeroOffset, {{"Author", "<absent>"}}, -1, -1, false, 0},
      {"area outside the file", outside, {{"Author", "<absent>"}}, -1, -1, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = tgaFile(c.file);
    ReadImage r = readImage(path);
    ASSERT_EQ(r.error, PIC_OK);
    // The pixel must be readable in all cases, since the footer and its area add information but
    // are not needed for the image.
    EXPECT_EQ(r.rgb, bytes({1, 2, 3}));
    for (const auto &t : c.texts)
      EXPECT_EQ(attributeOrAbsent(path, t.first), t.second) << t.first;
    EXPECT_EQ(ushortAttribute(path, "XScreen"), c.x);
    EXPECT_EQ(ushortAttribute(path, "YScreen"), c.y);
    bool present = false;
    float g = gammaOf(path, &present);
    EXPECT_EQ(present, c.gamma);
    if (c.gamma) {
      EXPECT_FLOAT_EQ(g, c.gammaValue);
    }
  }
  int count = 0;
  textAttribute(tgaFile(titled.build()), "Title", &count);
  // The two characters of the title and the zero stored with them.
  EXPECT_EQ(count, 3);
}

// The attribute acts as a request: its text is not stored, and the time of writing is put into the
// extension area instead.
TEST(PicTgaFormat, WritesTheDateWhenAsked) {
  PinnedZone utc;
  const unsigned char gray[1] = {5};
  std::string path = tempPath("d.tga");
  time_t before = time(nullptr);
  ASSERT_EQ(writeImage(path, "TGA", 1, 1, PIC_GRAY, PIC_BYTE, gray, "NONE",
                       [](PicFile *f) { setText(f, "DateTimeModified", "any"); }),
            PIC_OK);
  std::string when = attributeOrAbsent(path, "DateTimeModified");
  char expected[64];
  struct tm local;
  localtime_r(&before, &local);
  std::strftime(expected, sizeof expected, "%Y", &local);
  // The date has the fixed layout of ctime without the line end, for example Thu Jan  2 10:20:30
  // 2003, which is 24 characters long.
  EXPECT_EQ(when.size(), 24u) << when;
  EXPECT_NE(when.find(expected), std::string::npos) << when;
}

TEST(PicTgaFormat, WriteReadWriteIsByteIdentical) {
  // The 60 bytes are what RGB needs. The mapped and gray images use the first 20 of them. Equal
  // values come in groups of four, which gives the run-length coder runs in those two modes.
  Bytes pixels(5 * 4 * 3);
  for (size_t i = 0; i < pixels.size(); i++)
    pixels[i] = static_cast<unsigned char>((i / 4) * 29);
  struct Case {
    int mode;
  } cases[] = {{PIC_RGB | PIC_PACKED}, {PIC_MAP}, {PIC_GRAY}};
  for (const Case &c : cases) {
    for (const char *compression : {"NONE", "RLE"}) {
      SCOPED_TRACE(std::to_string(c.mode) + compression);
      std::string path = tempPath("rt.tga");
      ASSERT_EQ(writeImage(path, "TGA", 5, 4, c.mode, PIC_BYTE, pixels.data(), compression,
                           [](PicFile *f) {
                             // The palette and all attributes are set in each mode. They must
                             // survive reading, or the second file would differ from the first.
                             int pal[256];
                             for (int i = 0; i < 256; i++)
                               pal[i] = picColorEncode(i, 255 - i, i / 2);
                             picFileSetPalette(f, pal, 256);
                             setText(f, "Title", "title");
                             setText(f, "Author", "author");
                             setText(f, "Description", std::string(150, 'x'));
                             setText(f, "JobName", "job");
                             setText(f, "Software", "software");
                             setScreen(f, 1, 2);
                             float g = 1.8f;
                             picFileSetAttribute(f, "Gamma", PIC_FLOAT, 1, &g);
                           }),
                PIC_OK);
      // Comparing whole files also covers values that are converted on the way. A gamma of 1.8,
      // for instance, is stored as 9 over 5, is read as a float and has to turn into 9 over 5
      // again.
      EXPECT_EQ(rewritten(path, "TGA", compression), readWhole(path));
    }
  }
}

TEST(PicTgaFormat, WritableModesAndCompressions) {
  // The compressions are NONE and RLE, and null is accepted as well. Samples must be bytes, so
  // 16-bit gray gives PIC_E_DATA, as does CMYK.
  expectWritable("TGA", {
                            {"RLE", PIC_RGB, PIC_BYTE, PIC_OK},
                            {"NONE", PIC_MAP, PIC_BYTE, PIC_OK},
                            {nullptr, PIC_BINARY, PIC_BYTE, PIC_OK},
                            {"", PIC_GRAY | PIC_TOPDOWN, PIC_BYTE, PIC_OK},
                            {"LZW", PIC_RGB, PIC_BYTE, PIC_E_COMPRESSION},
                            {"NONE", PIC_CMYK, PIC_BYTE, PIC_E_DATA},
                            {"NONE", PIC_GRAY, PIC_USHORT, PIC_E_DATA},
                        });
}

TEST(PicTgaFormat, NetpbmAndImageMagickReadWhatWeWrite) {
  const int w = 6, h = 4;
  Bytes pixels(w * h * 3);
  for (int i = 0; i < w * h * 3; i++)
    pixels[i] = static_cast<unsigned char>((i / 5) * 23 + (i % 3) * 60);
  for (int mode : {PIC_RGB | PIC_PACKED, PIC_MAP, PIC_GRAY}) {
    for (const char *compression : {"NONE", "RLE"}) {
      SCOPED_TRACE(std::to_string(mode) + compression);
      std::string path = tempPath("peer.tga");
      int pal[256];
      for (int i = 0; i < 256; i++)
        pal[i] = picColorEncode(i, (i * 3) & 255, 255 - i);
      // The data is handed over with the top line first, so the comparison with the peers also
      // shows that the line order is recorded correctly in the file.
      ASSERT_EQ(writeImage(path, "TGA", w, h, mode | PIC_TOPDOWN, PIC_BYTE, pixels.data(),
                           compression,
                           [&](PicFile *f) {
                             picFileSetPalette(f, pal, 256);
                             setText(f, "Title", "peer");
                             setText(f, "Author", "tests");
                           }),
                PIC_OK);
      ReadImage ours = readImage(path);
      ASSERT_EQ(ours.error, PIC_OK);
      // The expected colours are computed from the source data and the palette, without the file.
      // The library's own reader and both peers are then held against the same bytes, so an error
      // shared by writer and reader would still show.
      Bytes meant = rgbOf(pixels.data(), w, h, mode & PIC_SPACE_MASK, pal);
      EXPECT_EQ(ours.rgb, meant);
      EXPECT_EQ(peerImage("tgatoppm '" + path + "'").rgb(), meant);
      // ImageMagick shows a TGA file's lines in their stored order unless asked to orient it.
      EXPECT_EQ(peerImage("/usr/bin/convert '" + path + "' -auto-orient -depth 8 ppm:-").rgb(),
                meant);
    }
  }
}

TEST(PicTgaFormat, AnImageWithAlphaIsWrittenWithItsAlpha) {
  const int w = 5, h = 3;
  Bytes rgba(w * h * 4);
  for (int i = 0; i < w * h * 4; i++)
    rgba[i] = static_cast<unsigned char>(i % 4 == 3 ? (i / 4) * 17 : (i / 3) * 29 + i % 4 * 70);
  for (const char *compression : {"NONE", "RLE"}) {
    SCOPED_TRACE(compression);
    std::string path = tempPath("alpha.tga");
    ASSERT_EQ(writeImage(path, "TGA", w, h, PIC_RGB | PIC_PACKED | PIC_ALPHA | PIC_TOPDOWN, PIC_BYTE, rgba.data(),
                         compression),
              PIC_OK);
    Bytes file = readWhole(path);
    ASSERT_GT(file.size(), 18u);
    // Byte 16 is the pixel depth and byte 17 the descriptor, whose low four bits count the alpha
    // bits. Both have to announce the alpha for a reader to accept it.
    EXPECT_EQ(file[16], 32) << "bits per pixel";
    EXPECT_EQ(file[17] & 0x0F, 8) << "alpha bits in the image descriptor";
    ReadImage ours = readImage(path);
    ASSERT_EQ(ours.error, PIC_OK);
    ASSERT_TRUE(ours.alpha);
    // When alpha is set, the rgb field holds four bytes per pixel, so it can be compared directly
    // with the source.
    EXPECT_EQ(ours.rgb, rgba);
    // ImageMagick sees the same colours and the same alpha.
    Bytes colours, alpha;
    // Separates the colours from the alpha, because ImageMagick is asked for them in two runs:
    // once with alpha switched off, and once with alpha extracted as a gray image.
    for (size_t i = 0; i < rgba.size(); i += 4) {
      colours.insert(colours.end(), rgba.begin() + i, rgba.begin() + i + 3);
      alpha.push_back(rgba[i + 3]);
    }
    EXPECT_EQ(peerImage("/usr/bin/convert '" + path + "' -auto-orient -alpha off -depth 8 ppm:-").rgb(), colours);
    PlainImage a = peerImage("/usr/bin/convert '" + path + "' -auto-orient -alpha extract -depth 8 pgm:-");
    Bytes peerAlpha;
    for (int v : a.samples)
      peerAlpha.push_back(static_cast<unsigned char>(v));
    EXPECT_EQ(peerAlpha, alpha);
  }
}

TEST(PicTgaFormat, ReadsNetpbmAndImageMagickFiles) {
  std::string source = tempPath("source.ppm");
  int status = -1;
  runCommand("/usr/bin/convert -size 9x5 gradient:yellow-navy -depth 8 ppm:'" + source + "'",
             &status);
  // The other sources are derived from this image, so the test ends here if it could not be made.
  ASSERT_EQ(status, 0);
  std::string gray = tempPath("source.pgm");
  runCommand("ppmtopgm '" + source + "' > '" + gray + "'", &status);
  std::string few = tempPath("few.ppm");
  // Sixteen colours are few enough for a colour map, which the -cmap cases below need.
  runCommand("pnmquant 16 '" + source + "' > '" + few + "' 2>/dev/null", &status);
  std::string alpha = tempPath("alpha.png");
  // The expression makes alpha grow with the column: 0, a quarter, a half and three quarters over
  // the four columns. Errors in the order of pixels therefore show in the alpha as well.
  runCommand("/usr/bin/convert -size 4x3 gradient:red-blue -alpha set -channel A -fx 'i/4' "
             "+channel png:'" +
                 alpha + "'",
             &status);
  struct Case {
    const char *name;
    std::string command;   // writes the TGA file on its output
    std::string reference; // a command that shows the picture as a Netpbm image, or empty:
                           // ImageMagick's own view of the file it wrote
    bool hasAlpha;
  } cases[] = {
      {"pamtotga -rgb", "pamtotga -rgb '" + source + "'", "cat '" + source + "'", false},
      {"pamtotga -rgb -norle", "pamtotga -rgb -norle '" + source + "'", "cat '" + source + "'",
       false},
      {"pamtotga -cmap", "pamtotga -cmap '" + few + "'", "cat '" + few + "'", false},
      {"pamtotga -cmap -norle", "pamtotga -cmap -norle '" + few + "'", "cat '" + few + "'", false},
      {"pamtotga -mono", "pamtotga -mono '" + gray + "'", "cat '" + gray + "'", false},
      // ImageMagick stores the lines top first but marks them bottom first: the file shows the
      // picture upside down, to netpbm as to ImageMagick itself once it orients the file.
      {"convert", "/usr/bin/convert '" + source + "' tga:-", "", false},
      {"convert -compress RLE", "/usr/bin/convert '" + source + "' -compress RLE tga:-", "", false},
      {"convert 32-bit with alpha", "/usr/bin/convert '" + alpha + "' tga:-", "", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = tempPath("peer.tga");
    // The file is taken from the command's output, while its messages are discarded so that they
    // cannot end up in the image.
    runCommand(c.command + " > '" + path + "' 2>/dev/null", &status);
    ASSERT_EQ(status, 0);
    ReadImage r = readImage(path);
    ASSERT_EQ(r.error, PIC_OK);
    Bytes rgb = r.rgb;
    // The reader's result has four bytes per pixel in this case. It is split here so that the
    // colours alone can be compared with the three-byte images of the peers below.
    if (c.hasAlpha) {
      ASSERT_TRUE(r.alpha);
      Bytes alphaValues, colours;
      for (size_t i = 0; i < rgb.size(); i += 4) {
        colours.insert(colours.end(), rgb.begin() + i, rgb.begin() + i + 3);
        alphaValues.push_back(rgb[i + 3]);
      }
      rgb = colours;
      PlainImage a =
          peerImage("/usr/bin/convert '" + path + "' -auto-orient -alpha extract -depth 8 pgm:-");
      Bytes expectedAlpha;
      for (int v : a.samples)
        expectedAlpha.push_back(static_cast<unsigned char>(v));
      EXPECT_EQ(alphaValues, expectedAlpha);
    }
    // Where no reference is given, ImageMagick's reading of the file just written serves as one.
    // It is asked to orient the image, so that it follows the line order marked in the file as the
    // library does.
    std::string reference = c.reference.empty() ? "/usr/bin/convert '" + path +
                                                      "' -auto-orient -alpha off -depth 8 ppm:-"
                                                : c.reference;
    EXPECT_EQ(rgb, peerImage(reference).rgb());
    // And netpbm's own reader agrees.
    EXPECT_EQ(rgb, peerImage("tgatoppm '" + path + "'").rgb());
  }
}

TEST(PicTgaFormat, ReadsTheDensestRuns) {
  // 128 pixels of 16 bits, read as 384 bytes, from every three bytes: the size check lets the
  // file through.
  Tga t;
  t.type = 10;
  t.depth = 16;
  t.width = 128;
  t.height = 400;
  // One packet fills a whole line: 0xFF means a run of 128, and 0xFF, 0x7F is the 16-bit pixel
  // with all colour bits set. The 400 lines take 1200 bytes and expand to 153600.
  for (int y = 0; y < t.height; y++)
    append(t.pixels, bytes({0xFF, 0xFF, 0x7F}));
  ReadImage r = readImage(tgaFile(t.build()));
  ASSERT_EQ(r.error, PIC_OK);
  // All three colours of each pixel are 31 in five bits, which reads as 248.
  EXPECT_EQ(r.rgb, Bytes(static_cast<size_t>(128) * 400 * 3, 248));
}
