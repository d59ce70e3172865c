// Netpbm files: the exact text and bytes written, headers and rasters read as Netpbm defines
// them, several images in one file, and netpbm's and ImageMagick's view of both sides.
#include "PicDriverTestSupport.h"

#include <gtest/gtest.h>

namespace {

std::string pnmFile(const Bytes &bytes) {
  return storedFile("h.pnm", bytes);
}

std::string text(const std::string &path) {
  Bytes b = readWhole(path);
  return std::string(b.begin(), b.end());
}

// The raster goes in as a byte vector because it may hold zero bytes, which would end a string
// literal early; the header is plain text and can come as a string.
Bytes concat(const std::string &head, const Bytes &tail) {
  Bytes b = bytesOf(head);
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

// Pairs of bytes become numbers in the machine's own order, copied with memcpy since the buffer
// need not be aligned for 16-bit access. The bound i + 1 < size drops an odd byte at the end: five
// bytes give two values.
std::vector<int> ushorts(const Bytes &data) {
  std::vector<int> v;
  for (size_t i = 0; i + 1 < data.size(); i += 2) {
    uint16_t s;
    std::memcpy(&s, &data[i], 2);
    v.push_back(s);
  }
  return v;
}

const int TOP_PACKED = PIC_TOPDOWN | PIC_PACKED;

} // namespace

TEST(PicPnmFormat, WritesTheExactHeaderAndRaster) {
  const unsigned char rgb[6] = {255, 0, 0, 0, 255, 0};
  // In memory 1 is white, while in a Netpbm bitmap 1 is black, so the writer has to invert: 0, 1,
  // 0 becomes the text 1 0 1 and the packed bits 1010 0000, or 0xA0.
  const unsigned char bits[3] = {0, 1, 0}; // black, white, black
  // 0x1234 is 4660 in text. Its two halves differ, so a raster written low byte first would show
  // as 34 12.
  const uint16_t deep[2] = {0x1234, 0xFFFF};
  Bytes wide(21, 255);
  struct Case {
    const char *name;
    int w, h, mode, type;
    const void *data;
    // "ASCII" selects the text forms P1 to P3 and "NONE" the raw forms P4 to P6. A null
    // description means that no text is set and no # line may appear.
    const char *compression, *description;
    Bytes expected;
  } cases[] = {
      {"text pixel map", 2, 1, PIC_RGB | TOP_PACKED, PIC_BYTE, rgb, "ASCII", nullptr,
       bytesOf("P3\n2\n1\n255\n255 0 0 0 255 0 \n")},
      {"with a description", 2, 1, PIC_RGB | TOP_PACKED, PIC_BYTE, rgb, "ASCII", "abc",
       bytesOf("P3\n#abc\n2\n1\n255\n255 0 0 0 255 0 \n")},
      {"raw pixel map", 2, 1, PIC_RGB | TOP_PACKED, PIC_BYTE, rgb, "NONE", nullptr,
       concat("P6\n2\n1\n255\n", bytes({255, 0, 0, 0, 255, 0}))},
      {"text bitmap, 1 is black", 3, 1, PIC_BINARY | PIC_TOPDOWN, PIC_BYTE, bits, "ASCII", nullptr,
       bytesOf("P1\n3\n1\n1 0 1 \n")},
      {"raw bitmap, pad bits clear", 3, 1, PIC_BINARY | PIC_TOPDOWN, PIC_BYTE, bits, "NONE",
       nullptr, concat("P4\n3\n1\n", bytes({0xA0}))},
      {"16-bit gray, high byte first", 2, 1, PIC_GRAY | PIC_TOPDOWN, PIC_USHORT, deep, "NONE",
       nullptr, concat("P5\n2\n1\n65535\n", bytes({0x12, 0x34, 0xFF, 0xFF}))},
      {"16-bit text", 2, 1, PIC_GRAY | PIC_TOPDOWN, PIC_USHORT, deep, "ASCII", nullptr,
       bytesOf("P2\n2\n1\n65535\n4660 65535 \n")},
      {"line broken past 60 characters", 21, 1, PIC_GRAY | PIC_TOPDOWN, PIC_BYTE, wide.data(),
       "ASCII", nullptr,
       bytesOf("P2\n21\n1\n255\n" +
               [] {
                 std::string s;
                 // A sample takes four characters here. Fifteen make exactly 60, which is not yet
                 // past the limit; the sixteenth brings the line to 64 and the break follows it,
                 // leaving 21 - 16 = 5 for the next line.
                 for (int i = 0; i < 16; i++)
                   s += "255 ";
                 s += "\n";
                 for (int i = 0; i < 5; i++)
                   s += "255 ";
                 return s + "\n";
               }())},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = tempPath("w.pnm");
    ASSERT_EQ(writeImage(path, "PNM", c.w, c.h, c.mode, c.type, c.data, c.compression,
                         [&](PicFile *f) {
                           if (c.description)
                             setText(f, "Description", c.description);
                         }),
              PIC_OK);
    EXPECT_EQ(readWhole(path), c.expected);
    // And it reads back as written.
    ReadImage r = readImage(path, 0, c.mode & PIC_FLAG_MASK);
    ASSERT_EQ(r.error, PIC_OK);
    EXPECT_EQ(r.data, Bytes(static_cast<const unsigned char *>(c.data),
                            static_cast<const unsigned char *>(c.data) + r.data.size()));
  }
}

TEST(PicPnmFormat, ReadsHeadersAsNetpbmDefinesThem) {
  Bytes six = bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
  struct Case {
    const char *name;
    Bytes file;
    // PIC_E_ACCESS is expected where a number or the raster cannot be read in full: eleven digits,
    // or a file that ends early. PIC_E_DATA is expected where the number was read but is out of
    // range: a width of 0, a maximum of 0 or 65536. A maximum of 256 already needs two bytes per
    // sample, hence PIC_USHORT.
    int error, width, height, mode, type;
    // The first comment becomes the description and later ones are passed over, digits included:
    // the 9 in "#second 9" must not be taken for the height. The text starts right after the #, so
    // a leading space is part of it. "<absent>" is what textAttribute gives for a file without a
    // comment.
    std::string description;
  } cases[] = {
      {"comment after the magic", concat("P6\n# made here\n3 2\n255\n", six), PIC_OK, 3, 2,
       PIC_RGB | TOP_PACKED, PIC_BYTE, " made here"},
      {"everything on the magic's line", concat("P6 3 2 255\n", six), PIC_OK, 3, 2,
       PIC_RGB | TOP_PACKED, PIC_BYTE, "<absent>"},
      {"comments between the numbers",
       concat("P5 #first\n3#second 9\n2\n#third\n255 ", bytes({1, 2, 3, 4, 5, 6})), PIC_OK, 3, 2,
       PIC_GRAY | PIC_TOPDOWN, PIC_BYTE, "first"},
      {"carriage returns left out of the comment", concat("P5\r\n#a\rb\r\n1 1 255\n", bytes({7})),
       PIC_OK, 1, 1, PIC_GRAY | PIC_TOPDOWN, PIC_BYTE, "ab"},
      {"comment cut at its buffer",
       concat("P5\n#" + std::string(5000, 'c') + "\n1 1 255\n", bytes({7})), PIC_OK, 1, 1,
       PIC_GRAY | PIC_TOPDOWN, PIC_BYTE, std::string(4099, 'c')},
      {"maximum 65535 gives ushort", concat("P5\n1 1\n65535\n", bytes({1, 2})), PIC_OK, 1, 1,
       PIC_GRAY | PIC_TOPDOWN, PIC_USHORT, "<absent>"},
      {"maximum 256 gives ushort", concat("P5\n1 1\n256\n", bytes({1, 0})), PIC_OK, 1, 1,
       PIC_GRAY | PIC_TOPDOWN, PIC_USHORT, "<absent>"},
      {"eleven digits", bytesOf("P2\n12345678901 1\n255\n1\n"), PIC_E_ACCESS, 0, 0, 0, 0, ""},
      {"maximum 0", bytesOf("P2\n1 1\n0\n0\n"), PIC_E_DATA, 0, 0, 0, 0, ""},
      {"maximum above 65535", bytesOf("P2\n1 1\n65536\n0\n"), PIC_E_DATA, 0, 0, 0, 0, ""},
      {"width 0", bytesOf("P2\n0 1\n255\n"), PIC_E_DATA, 0, 0, 0, 0, ""},
      {"header cut short", bytesOf("P2\n1"), PIC_E_ACCESS, 0, 0, 0, 0, ""},
      {"raster cut short", concat("P5\n2 2\n255\n", bytes({1, 2, 3})), PIC_E_ACCESS, 2, 2, 0, 0,
       ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = pnmFile(c.file);
    ReadImage r = readImage(path);
    EXPECT_EQ(r.error, c.error);
    // For a refused file the error code is the whole expectation; there is no size, mode or
    // description to compare.
    if (c.error != PIC_OK)
      continue;
    EXPECT_EQ(r.width, c.width);
    EXPECT_EQ(r.height, c.height);
    EXPECT_EQ(r.mode, c.mode);
    EXPECT_EQ(r.type, c.type);
    int count = 0;
    EXPECT_EQ(textAttribute(path, "Description", &count), c.description);
    // The count is one more than the length, as for a C string with its closing zero: "ab" gives
    // 3, and the comment cut to 4099 characters gives 4100.
    if (c.description != "<absent>") {
      EXPECT_EQ(count, static_cast<int>(c.description.size()) + 1);
    }
  }
}

TEST(PicPnmFormat, ReadsRastersAsStored) {
  struct Case {
    const char *name;
    // Bitmap digits need no space between them: 010 and 11 0 make two lines of three, inverted to
    // 1 0 1 and 0 0 1. In raw form 0xF0 0x40 is 1111 0000 01, and the six bits left over are
    // padding. Gray samples keep their own scale, so 15 stays 15 under a maximum of 15, but 200
    // under a maximum of 100 becomes 100.
    Bytes file;
    Bytes expected; // byte samples, or the bytes of ushort samples in the machine's order
  } cases[] = {
      {"text bitmap 1 0 reads black, white", bytesOf("P1\n2 1\n1 0\n"), bytes({0, 1})},
      {"text bitmap digits without spaces", bytesOf("P1\n3 2\n010\n11 0"),
       bytes({1, 0, 1, 0, 0, 1})},
      {"raw bitmap 0x80 reads black", concat("P4\n1 1\n", bytes({0x80})), bytes({0})},
      {"raw bitmap of 10 pixels", concat("P4\n10 1\n", bytes({0xF0, 0x40})),
       bytes({0, 0, 0, 0, 1, 1, 1, 1, 1, 0})},
      {"maximum 15 is not scaled", concat("P5\n3 1\n15\n", bytes({0, 7, 15})), bytes({0, 7, 15})},
      {"text samples, comment inside, no final byte", bytesOf("P2\n3 1\n15\n1 #x 99\n 2 15"),
       bytes({1, 2, 15})},
      {"text samples above the maximum are kept to it", bytesOf("P2\n2 1\n100\n50 200\n"),
       bytes({50, 100})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ReadImage r = readImage(pnmFile(c.file), 0, PIC_TOPDOWN);
    ASSERT_EQ(r.error, PIC_OK);
    EXPECT_EQ(r.data, c.expected);
  }
  // The 16-bit case stands apart because its samples are compared as numbers: 0x12 0x34 in the
  // file must give 0x1234 whatever the byte order of the machine.
  ReadImage deep = readImage(pnmFile(concat("P5\n2 1\n65535\n", bytes({0x12, 0x34, 0xAB, 0xCD}))),
                             0, PIC_TOPDOWN);
  ASSERT_EQ(deep.error, PIC_OK);
  EXPECT_EQ(ushorts(deep.data), std::vector<int>({0x1234, 0xABCD}));
}

TEST(PicPnmFormat, ImagesFollowingOneAnother) {
  // Two raw images back to back: the second is found once the first one's pixels are read.
  std::string path =
      pnmFile(concat("P5\n2 1\n255\n", concat("\x01\x02P6\n1 1\n255\n", bytes({9, 8, 7}))));
  int error = -1;
  PicFile *f = picFileOpen(path.c_str(), &error);
  ASSERT_NE(f, nullptr);
  int count = 0, w, h, mode, type;
  // The next header follows the raw raster with nothing between, and the format has no table of
  // images, so the count stays at 1 until the first pixels have been read and the place after them
  // is known.
  picFileGetInfo(f, nullptr, nullptr, &count);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(picFileReadInfo(f, 0, &w, &h, &mode, &type), PIC_OK);
  unsigned char first[2];
  ASSERT_EQ(picFileReadPixels(f, first, 0, PIC_TOPDOWN), PIC_OK);
  picFileGetInfo(f, nullptr, nullptr, &count);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(picFileReadInfo(f, 1, &w, &h, &mode, &type), PIC_OK);
  EXPECT_EQ(mode, PIC_RGB | TOP_PACKED);
  unsigned char second[3];
  ASSERT_EQ(picFileReadPixels(f, second, 0, -1), PIC_OK);
  EXPECT_EQ(Bytes(second, second + 3), bytes({9, 8, 7}));
  // The first image may be read again.
  ASSERT_EQ(picFileReadInfo(f, 0, &w, &h, &mode, &type), PIC_OK);
  EXPECT_EQ(w, 2);
  ASSERT_EQ(picFileReadPixels(f, first, 0, PIC_TOPDOWN), PIC_OK);
  EXPECT_EQ(Bytes(first, first + 2), bytes({1, 2}));
  // Going back must neither forget the second image nor count the first one again.
  picFileGetInfo(f, nullptr, nullptr, &count);
  EXPECT_EQ(count, 2);
  picFileClose(f);

  // Text images written one after the other read back one by one.
  std::string written = tempPath("two.pgm");
  PicFile *out = picFileCreate(written.c_str(), "PNM", &error);
  ASSERT_NE(out, nullptr);
  picFileSetCompression(out, "ASCII");
  const unsigned char a[2] = {10, 20}, b[3] = {30, 40, 50};
  // An image is its info followed by its pixels; the second info begins a new header in the same
  // file. No row order is given, which makes no difference at a height of 1.
  EXPECT_EQ(picFileWriteInfo(out, 2, 1, PIC_GRAY, PIC_BYTE), PIC_OK);
  EXPECT_EQ(picFileWritePixels(out, a), PIC_OK);
  EXPECT_EQ(picFileWriteInfo(out, 3, 1, PIC_GRAY, PIC_BYTE), PIC_OK);
  EXPECT_EQ(picFileWritePixels(out, b), PIC_OK);
  picFileClose(out);
  EXPECT_EQ(text(written), "P2\n2\n1\n255\n10 20 \nP2\n3\n1\n255\n30 40 50 \n");
  ReadImage second2 = readImage(written, 1);
  ASSERT_EQ(second2.error, PIC_OK);
  EXPECT_EQ(second2.data, bytes({30, 40, 50}));
}

TEST(PicPnmFormat, WriteReadWriteIsByteIdentical) {
  // 4 x 3 pixels, three samples, two bytes: 72 bytes, enough for 16-bit RGB, the largest case. The
  // smaller cases use the start of the same buffer, and the 16-bit ones take its bytes as pairs in
  // the machine's order.
  Bytes pixels(4 * 3 * 3 * 2);
  // The cast keeps the value modulo 256; as 37 is odd, no byte repeats within the 72, so a swapped
  // or shifted sample shows.
  for (size_t i = 0; i < pixels.size(); i++)
    pixels[i] = static_cast<unsigned char>(i * 37 + 5);
  Bytes bits(4 * 3);
  // Gives 1 at 0, 3, 6 and 9 and 0 elsewhere. Lines are 4 wide, so the pattern moves from line to
  // line and mixed-up rows would differ.
  for (size_t i = 0; i < bits.size(); i++)
    bits[i] = (i * 7 % 3) == 0;
  struct Case {
    int mode, type;
    const unsigned char *data;
  } cases[] = {
      {PIC_RGB | TOP_PACKED, PIC_BYTE, pixels.data()},
      {PIC_RGB | TOP_PACKED, PIC_USHORT, pixels.data()},
      {PIC_GRAY | PIC_TOPDOWN, PIC_BYTE, pixels.data()},
      {PIC_GRAY | PIC_TOPDOWN, PIC_USHORT, pixels.data()},
      {PIC_BINARY | PIC_TOPDOWN, PIC_BYTE, bits.data()},
  };
  for (const Case &c : cases) {
    for (const char *compression : {"NONE", "ASCII"}) {
      SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.type) + " " + compression);
      std::string path = tempPath("rt.pnm");
      // The leading space of the description has to survive as well, since the text after the # is
      // kept unchanged.
      ASSERT_EQ(writeImage(path, "PNM", 4, 3, c.mode, c.type, c.data, compression,
                           [](PicFile *f) { setText(f, "Description", " kept"); }),
                PIC_OK);
      EXPECT_EQ(rewritten(path, "PNM", compression), readWhole(path));
    }
  }
}

TEST(PicPnmFormat, WritableModesAndCompressions) {
  // Rows give compression, mode, sample type and expected code. Names are matched by case, so
  // "ascii" is refused, while a null compression is accepted. An unknown compression gives
  // PIC_E_COMPRESSION, an unsuitable mode or type PIC_E_DATA.
  expectWritable("PNM", {
                            {"ASCII", PIC_RGB, PIC_USHORT, PIC_OK},
                            {"NONE", PIC_GRAY, PIC_BYTE, PIC_OK},
                            {nullptr, PIC_BINARY, PIC_BYTE, PIC_OK},
                            {"", PIC_RGB | PIC_ALPHA, PIC_BYTE, PIC_OK},
                            {"RLE", PIC_GRAY, PIC_BYTE, PIC_E_COMPRESSION},
                            {"ascii", PIC_GRAY, PIC_BYTE, PIC_E_COMPRESSION},
                            {"NONE", PIC_MAP, PIC_BYTE, PIC_E_DATA},
                            {"NONE", PIC_CMYK, PIC_BYTE, PIC_E_DATA},
                            {"NONE", PIC_GRAY, PIC_INT, PIC_E_DATA},
                            {"NONE", PIC_GRAY, PIC_FLOAT, PIC_E_DATA},
                        });
}

TEST(PicPnmFormat, NetpbmReadsWhatWeWrite) {
  Bytes pixels(5 * 3 * 3 * 2);
  for (size_t i = 0; i < pixels.size(); i++)
    pixels[i] = static_cast<unsigned char>(i * 53 + 11);
  Bytes bits(5 * 3);
  for (size_t i = 0; i < bits.size(); i++)
    bits[i] = (i % 3) == 1;
  struct Case {
    int mode, type;
    const unsigned char *data;
    const char *kind;
  } cases[] = {
      {PIC_RGB | TOP_PACKED, PIC_BYTE, pixels.data(), "PPM"},
      {PIC_RGB | TOP_PACKED, PIC_USHORT, pixels.data(), "PPM"},
      {PIC_GRAY | PIC_TOPDOWN, PIC_BYTE, pixels.data(), "PGM"},
      {PIC_GRAY | PIC_TOPDOWN, PIC_USHORT, pixels.data(), "PGM"},
      {PIC_BINARY | PIC_TOPDOWN, PIC_BYTE, bits.data(), "PBM"},
  };
  for (const Case &c : cases) {
    for (const char *compression : {"NONE", "ASCII"}) {
      SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.type) + " " + compression);
      std::string path = tempPath("peer.pnm");
      ASSERT_EQ(writeImage(path, "PNM", 5, 3, c.mode, c.type, c.data, compression,
                           [](PicFile *f) { setText(f, "Description", "peer"); }),
                PIC_OK);
      int status = -1;
      std::string info = runCommand("pamfile '" + path + "' 2>&1", &status);
      EXPECT_EQ(status, 0) << info;
      EXPECT_NE(info.find(c.kind), std::string::npos) << info;
      // A bitmap has no maximum value, so pamfile's line is checked for the size instead.
      EXPECT_NE(info.find(c.type == PIC_USHORT           ? "maxval 65535"
                          : c.kind == std::string("PBM") ? "5 by 3"
                                                         : "maxval 255"),
                std::string::npos)
          << info;
      PlainImage peer = peerImage("cat '" + path + "'");
      ASSERT_NE(peer.type, 0);
      std::vector<int> ours;
      int n = 5 * 3 * picPlaneCount(c.mode);
      for (int i = 0; i < n; i++) {
        if (c.type == PIC_USHORT) {
          uint16_t s;
          std::memcpy(&s, c.data + 2 * i, 2);
          ours.push_back(s);
        } else {
          // The peer gives bitmap samples as the file has them, 1 for black, so ours are turned
          // over before the comparison.
          ours.push_back(c.kind == std::string("PBM") ? (c.data[i] ? 0 : 1) : c.data[i]);
        }
      }
      EXPECT_EQ(peer.samples, ours);
    }
  }
}

TEST(PicPnmFormat, ReadsNetpbmAndImageMagickFiles) {
  // A picture made by ImageMagick, then put into each form by the tools.
  std::string source = tempPath("source.ppm");
  int status = -1;
  // A width of 7 is not a multiple of 8, so the lines of the raw bitmap made from this picture end
  // in a padding bit.
  runCommand("/usr/bin/convert -size 7x5 gradient:red-blue -depth 8 ppm:'" + source + "'", &status);
  ASSERT_EQ(status, 0);
  std::string gray = tempPath("source.pgm");
  runCommand("ppmtopgm '" + source + "' > '" + gray + "'", &status);
  std::string mono = tempPath("source.pbm");
  runCommand("pgmtopbm -threshold '" + gray + "' > '" + mono + "'", &status);
  struct Case {
    const char *name;
    std::string command; // writes the file under test on its output
    int type;
    // Null means that the tool writes no comment, and the description must then read as absent.
    const char *comment = nullptr;
  } cases[] = {
      {"raw pixel map", "cat '" + source + "'", PIC_BYTE},
      {"plain pixel map", "pnmtoplainpnm '" + source + "'", PIC_BYTE},
      {"plain gray map", "pnmtoplainpnm '" + gray + "'", PIC_BYTE},
      {"plain bitmap", "pnmtoplainpnm '" + mono + "'", PIC_BYTE},
      {"raw bitmap", "cat '" + mono + "'", PIC_BYTE},
      {"16-bit pixel map", "pamdepth 65535 '" + source + "'", PIC_USHORT},
      {"16-bit plain gray map", "pamdepth 65535 '" + gray + "' | pnmtoplainpnm", PIC_USHORT},
      {"ImageMagick text",
       "/usr/bin/convert '" + source + "' -set comment 'from magick' -compress none ppm:-",
       PIC_BYTE, "from magick"},
      {"ImageMagick 16-bit text", "/usr/bin/convert '" + gray + "' -depth 16 -compress none pgm:-",
       PIC_USHORT},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = tempPath("peer.pnm");
    runCommand(c.command + " > '" + path + "'", &status);
    ASSERT_EQ(status, 0);
    // The peer reads the very file under test, so both sides start from the same bytes and
    // rounding by the conversion tools plays no part.
    PlainImage peer = peerImage("cat '" + path + "'");
    ASSERT_NE(peer.type, 0);
    ReadImage r = readImage(path, 0, PIC_TOPDOWN | PIC_PACKED);
    ASSERT_EQ(r.error, PIC_OK);
    EXPECT_EQ(r.type, c.type);
    std::vector<int> ours;
    // Type '1' is the peer's mark for bitmaps, raw ones included; there 1 is black, so 1 - v
    // brings our samples to its sense. 16-bit samples are joined from byte pairs first.
    if (c.type == PIC_USHORT)
      ours = ushorts(r.data);
    else
      for (unsigned char v : r.data)
        ours.push_back(peer.type == '1' ? 1 - v : v);
    EXPECT_EQ(ours, peer.samples);
    EXPECT_EQ(textAttribute(path, "Description"), c.comment ? c.comment : "<absent>");
  }
}
