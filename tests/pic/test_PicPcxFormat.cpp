// PCX files: the run-length coder, the header and palette written, hand-made files of every
// layout read, and netpbm's and ImageMagick's view of both sides.
#include "PicDriverTestSupport.h"
#include "PicPcxFormat.h"

#include <gtest/gtest.h>

namespace {

// A PCX file built by hand.
struct Pcx {
  // The defaults describe a one-pixel, uncompressed 8-bit file of version 5, so a test sets only
  // what it is about. Nothing ties the fields together, which lets the tests build headers that
  // contradict their data.
  int version = 5, encoding = 0, bits = 8, xmin = 0, ymin = 0, width = 1, height = 1;
  int xres = 0, yres = 0, planes = 1, bytesPerLine = 2;
  Bytes headerPalette = Bytes(48, 0);
  // Stored as it stands in the file, so with encoding 1 the caller supplies bytes that are already
  // run-length coded.
  Bytes data;
  Bytes trailer; // behind the data (the 12 and the 768 palette bytes)

  // Lays out the 128-byte header in file order: 4 single bytes, 6 words, 48 palette bytes, a zero,
  // the plane count at offset 65, the line length at 66 and 60 bytes of fill. The data therefore
  // starts at 128, an offset the tests below rely on.
  Bytes build() const {
    Bytes b = bytes({0x0A, version, encoding, bits});
    put16(b, xmin);
    put16(b, ymin);
    // The header holds the last column and row, not the size, so a width of 1 stores the same
    // number as xmin.
    put16(b, xmin + width - 1);
    put16(b, ymin + height - 1);
    put16(b, xres);
    put16(b, yres);
    append(b, headerPalette);
    b.push_back(0);
    b.push_back(static_cast<unsigned char>(planes));
    put16(b, bytesPerLine);
    append(b, Bytes(60, 0));
    append(b, data);
    append(b, trailer);
    return b;
  }
};

// Gives 769 bytes, the mark 12 and 256 colours. Entries not listed stay black; more than 768
// numbers would run past the buffer.
Bytes trailingPalette(std::initializer_list<int> rgb) {
  Bytes b = bytes({12});
  Bytes p(768, 0);
  size_t i = 0;
  for (int v : rgb)
    p[i++] = static_cast<unsigned char>(v);
  append(b, p);
  return b;
}

std::string pcxFile(const Bytes &bytes) {
  return storedFile("h.pcx", bytes);
}

// The failures stay apart: -2 means the file did not open, -1 that the info or the attribute was
// missing. Four bytes are copied without looking at the type, so it suits PIC_FLOAT attributes
// only.
float floatAttribute(const std::string &path, const char *name) {
  int error = 0;
  float value = -1;
  PicFile *f = picFileOpen(path.c_str(), &error);
  if (!f)
    return -2;
  if (picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr) == PIC_OK) {
    int type = -1, n = 0;
    if (void *v = picFileGetAttribute(f, name, &type, &n))
      std::memcpy(&value, v, 4);
  }
  picFileClose(f);
  return value;
}

// False also when the file cannot be opened or its info cannot be read, so a false answer proves
// absence only for a file known to be readable.
bool hasAttribute(const std::string &path, const char *name) {
  int error = 0;
  bool found = false;
  PicFile *f = picFileOpen(path.c_str(), &error);
  if (!f)
    return false;
  if (picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr) == PIC_OK)
    found = picFileGetAttribute(f, name, nullptr, nullptr) != nullptr;
  picFileClose(f);
  return found;
}

// ImageMagick shows a 1-bit PCX file as the negative of its colours (netpbm and ppmtopcx agree
// with us); its view of other files is ours.
Bytes imageMagickView(Bytes rgb, bool oneBit) {
  if (oneBit)
    for (unsigned char &v : rgb)
      v = static_cast<unsigned char>(255 - v);
  return rgb;
}

} // namespace

TEST(PicPcxFormat, RunLengthCoder) {
  // A byte with both top bits set is a count, so a run holds at most 63 and 64 equal bytes need a
  // second code. Values from 0xC0 up need a count even when single, or they would be taken for
  // one. The expected bytes show the coder doing so from 0x40 up: 0x3F stands alone, 0x40 becomes
  // C1 40.
  Bytes sixtyFour(64, 0x20), high(64, 0x90);
  struct Case {
    const char *name;
    Bytes line, expected;
  } cases[] = {
      {"10 50 50 D0", bytes({0x10, 0x50, 0x50, 0xD0}), bytes({0x10, 0xC2, 0x50, 0xC1, 0xD0})},
      {"64 equal low bytes", sixtyFour, bytes({0xFF, 0x20, 0x20})},
      {"64 equal high bytes", high, bytes({0xFF, 0x90, 0xC1, 0x90})},
      {"single 3F and 40", bytes({0x3F, 0x40}), bytes({0x3F, 0xC1, 0x40})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The worst line has no repeats and only high bytes, where every byte costs a count as well.
    Bytes out(2 * c.line.size());
    out.resize(static_cast<size_t>(
        PicPcxFormat::encodeLine(c.line.data(), static_cast<int>(c.line.size()), out.data())));
    EXPECT_EQ(out, c.expected);
  }
}

TEST(PicPcxFormat, WritesHeaderLinesAndPalette) {
  const unsigned char gray[6] = {1, 2, 3, 4, 5, 6};
  std::string path = tempPath("g.pcx");
  ASSERT_EQ(writeImage(path, "PCX", 3, 2, PIC_GRAY | PIC_TOPDOWN, PIC_BYTE, gray, "NONE"), PIC_OK);
  Pcx p;
  p.width = 3;
  p.height = 2;
  // Lines have an even length, so three pixels take four bytes.
  p.bytesPerLine = 4;
  p.headerPalette =
      bytes({0, 0,   0,   0,   0,  255, 0,   255, 0,  0,   255, 255, 255, 0,   0,   255,
             0, 255, 255, 255, 0,  255, 255, 255, 85, 85,  255, 85,  85,  85,  0,   170,
             0, 170, 0,   0,   85, 255, 255, 255, 85, 255, 255, 255, 85,  255, 255, 255});
  p.data = bytes({1, 2, 3, 0, 4, 5, 6, 0}); // pad bytes are zeros
  Bytes ramp = bytes({12});
  // Gray has no file type of its own here: it is written as 8-bit indices with a palette in which
  // entry i is the gray i.
  for (int i = 0; i < 256; i++)
    append(ramp, bytes({i, i, i}));
  p.trailer = ramp;
  Bytes file = readWhole(path);
  // 128 header bytes, two lines of 4, and 769 for the palette with its mark.
  EXPECT_EQ(file.size(), 905u);
  EXPECT_EQ(file, p.build());

  // No compression named: RLE. A palette of two entries leaves the others zero.
  std::string mapped = tempPath("m.pcx");
  const unsigned char indices[4] = {1, 1, 1, 0};
  ASSERT_EQ(writeImage(mapped, "PCX", 4, 1, PIC_MAP | PIC_TOPDOWN, PIC_BYTE, indices, nullptr,
                       [](PicFile *f) {
                         int pal[2] = {picColorEncode(9, 8, 7), picColorEncode(200, 100, 50)};
                         picFileSetPalette(f, pal, 2);
                       }),
            PIC_OK);
  Bytes m = readWhole(mapped);
  // The three data bytes are the run C3 01 for the three ones and a bare 0.
  ASSERT_EQ(m.size(), 128u + 3 + 769);
  // Offset 2 is the encoding, 1 for run-length.
  EXPECT_EQ(m[2], 1);
  EXPECT_EQ(Bytes(m.begin() + 128, m.begin() + 131), bytes({0xC3, 1, 0}));
  Bytes palette(m.begin() + 131, m.end());
  EXPECT_EQ(palette, trailingPalette({9, 8, 7, 200, 100, 50}));

  // 24 bits: three planes of even length; 1 bit: packed, padded with zeros.
  const unsigned char rgb[3] = {10, 20, 30};
  std::string colour = tempPath("c.pcx");
  ASSERT_EQ(writeImage(colour, "PCX", 1, 1, PIC_RGB | PIC_PACKED, PIC_BYTE, rgb, "NONE"), PIC_OK);
  Bytes c = readWhole(colour);
  EXPECT_EQ(c[3], 8);
  EXPECT_EQ(c[65], 3);
  // One pixel per plane is a single byte, padded to 2, so each colour below is followed by a zero.
  EXPECT_EQ(get16(c, 66), 2);
  EXPECT_EQ(Bytes(c.begin() + 128, c.end()), bytes({10, 0, 20, 0, 30, 0}));
  const unsigned char bits[10] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 1};
  std::string mono = tempPath("b.pcx");
  ASSERT_EQ(writeImage(mono, "PCX", 10, 1, PIC_BINARY, PIC_BYTE, bits, "NONE"), PIC_OK);
  Bytes b = readWhole(mono);
  EXPECT_EQ(b[3], 1);
  // The first eight pixels alternate and give 0xAA; the last two are ones at the top of the next
  // byte, 0xC0.
  EXPECT_EQ(Bytes(b.begin() + 128, b.end()), bytes({0xAA, 0xC0}));
}

TEST(PicPcxFormat, WritesResolutionAndScreenPosition) {
  // The header counts dots per inch, so 100 per centimetre is stored as 254. With a unit other
  // than DPI or DPC, or none, the meaning is unknown and zeros are written.
  struct Case {
    const char *unit;
    float x, y;
    int xres, yres;
  } cases[] = {{"DPI", 300, 150, 300, 150},
               {"DPC", 100, 100, 254, 254},
               {"INCH", 300, 300, 0, 0},
               {nullptr, 300, 300, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.unit ? c.unit : "no unit");
    std::string path = tempPath("r.pcx");
    const unsigned char pixel[1] = {0};
    ASSERT_EQ(writeImage(path, "PCX", 1, 1, PIC_GRAY, PIC_BYTE, pixel, "NONE",
                         [&](PicFile *f) {
                           picFileSetAttribute(f, "XResolution", PIC_FLOAT, 1, &c.x);
                           picFileSetAttribute(f, "YResolution", PIC_FLOAT, 1, &c.y);
                           if (c.unit)
                             setText(f, "ResolutionUnit", c.unit);
                           setScreen(f, 10, 20);
                         }),
              PIC_OK);
    Bytes file = readWhole(path);
    EXPECT_EQ(get16(file, 12), c.xres);
    EXPECT_EQ(get16(file, 14), c.yres);
    EXPECT_EQ(get16(file, 4), 10);
    EXPECT_EQ(get16(file, 6), 20);
    // For a single pixel the last column and row equal the first, here 10 and 20.
    EXPECT_EQ(get16(file, 8), 10);
    EXPECT_EQ(get16(file, 10), 20);
    ReadImage r = readImage(path);
    ASSERT_EQ(r.error, PIC_OK);
    EXPECT_EQ(r.width, 1);
    EXPECT_EQ(r.height, 1);
    // Zeros in the header read back as no resolution at all, not as a resolution of zero.
    EXPECT_EQ(hasAttribute(path, "XResolution"), c.xres != 0);
    if (c.xres) {
      EXPECT_EQ(floatAttribute(path, "XResolution"), static_cast<float>(c.xres));
      // Whatever unit was given to the writer, the reader reports DPI, the only one the header can
      // express.
      EXPECT_EQ(textAttribute(path, "ResolutionUnit"), "DPI");
    }
  }
  // A screen position outside the header's 16 bits is refused.
  std::string far = tempPath("far.pcx");
  // Two pixels wide on purpose: the first column, 65535, still fits in 16 bits, but the last one
  // would be 65536.
  const unsigned char wide[2] = {0, 0};
  EXPECT_EQ(writeImage(far, "PCX", 2, 1, PIC_GRAY, PIC_BYTE, wide, "NONE",
                       [](PicFile *f) { setScreen(f, 65535, 1); }),
            PIC_E_DATA);
}

TEST(PicPcxFormat, ReadsEveryLayout) {
  // Fills the header palette with a distinct colour for each entry, 16i, 7 and 255 - i, so a wrong
  // index shows in the result.
  auto pcx = [](int version, int bits, int planes, int width, int height, int bpl, Bytes data) {
    Pcx p;
    p.version = version;
    p.bits = bits;
    p.planes = planes;
    p.width = width;
    p.height = height;
    p.bytesPerLine = bpl;
    p.data = std::move(data);
    for (int i = 0; i < 16; i++) {
      p.headerPalette[3 * i] = static_cast<unsigned char>(i * 16);
      p.headerPalette[3 * i + 1] = 7;
      p.headerPalette[3 * i + 2] = static_cast<unsigned char>(255 - i);
    }
    return p;
  };
  // Must follow the same formula as the palette filled in above.
  auto headerColour = [](int i) { return bytes({i * 16, 7, 255 - i}); };
  // Four planes, 16 pixels: indices 0..15.
  Bytes planes16;
  // Plane p holds bit p of every index, leftmost pixel in the top bit. Pixel 5, binary 101, is
  // thus set in planes 0 and 2 and clear in the others, and reads as index 5.
  for (int p = 0; p < 4; p++) {
    int a = 0, b = 0;
    for (int x = 0; x < 16; x++)
      if ((x >> p) & 1)
        (x < 8 ? a : b) |= 0x80 >> (x % 8);
    append(planes16, bytes({a, b}));
  }
  Bytes sixteen;
  for (int i = 0; i < 16; i++)
    append(sixteen, headerColour(i));
  // Width 13 at 4 bits: the first 13 of them.
  Bytes thirteen(sixteen.begin(), sixteen.begin() + 39);
  // Three pixels in a line of four bytes: the last byte is padding and must not appear as a pixel.
  Pcx eight = pcx(5, 8, 1, 3, 1, 4, bytes({0, 1, 2, 0}));
  eight.trailer = trailingPalette({1, 2, 3, 4, 5, 6, 7, 8, 9});
  Pcx noMark = eight;
  // The byte in front of the colours must be 12; any other value means there is no palette to use.
  noMark.trailer[0] = 11;
  // A scan line is all three planes together, and a run may cross from one to the next: C5 40
  // fills red, green and the first blue of the second row, and C1 50 gives the last blue. Its
  // pixels are 40, 40, 40 and 40, 40, 50.
  Pcx rle = pcx(5, 8, 3, 2, 2, 2, bytes({0xC2, 10, 0xC2, 20, 0xC2, 30, 0xC5, 40, 0xC1, 50}));
  rle.encoding = 1;
  // The first run asks for three bytes where the line has two. The surplus is dropped instead of
  // spilling into row 2, which starts at the next code.
  Pcx runPast = pcx(5, 8, 1, 2, 2, 2, bytes({0xC3, 1, 0xC2, 2}));
  runPast.encoding = 1;
  runPast.trailer = trailingPalette({0, 0, 0, 1, 2, 3, 4, 5, 6});
  // Index 1 finds the header's second colour, while 200 lies beyond its 16 entries.
  Pcx old8 = pcx(2, 8, 1, 2, 1, 2, bytes({1, 200}));
  // A layout the reader does not support, or a line length too short for the width, gives
  // PIC_E_DATA. A missing palette mark or data that ends early gives PIC_E_ACCESS. The pixels are
  // compared only for files that should load.
  struct Case {
    const char *name;
    Pcx file;
    int error;
    Bytes rgb;
  } cases[] = {
      {"four planes, width 16", pcx(2, 1, 4, 16, 1, 2, planes16), PIC_OK, sixteen},
      {"four planes, width 13", pcx(2, 1, 4, 13, 1, 2, planes16), PIC_OK, thirteen},
      {"version 3 uses the built-in colours", pcx(3, 1, 4, 3, 1, 2, planes16), PIC_OK,
       bytes({0, 0, 0, 0, 0, 255, 0, 255, 0})},
      {"version 5, 8 bits: palette at the end", eight, PIC_OK, bytes({1, 2, 3, 4, 5, 6, 7, 8, 9})},
      {"version 5, 1 bit: black and white", pcx(5, 1, 1, 10, 1, 2, bytes({0xAA, 0x40})), PIC_OK,
       bytes({255, 255, 255, 0,   0,   0,   255, 255, 255, 0, 0, 0, 255, 255, 255,
              0,   0,   0,   255, 255, 255, 0,   0,   0,   0, 0, 0, 255, 255, 255})},
      {"24 bits in three planes, RLE", rle, PIC_OK,
       bytes({10, 20, 30, 10, 20, 30, 40, 40, 40, 40, 40, 50})},
      {"a run is cut at the scan line's end", runPast, PIC_OK,
       bytes({1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6})},
      {"8 bits before version 5: entries 16 to 255 black", old8, PIC_OK,
       bytes({16, 7, 254, 0, 0, 0})},
      {"no palette mark", noMark, PIC_E_ACCESS, {}},
      {"bytes per line too few", pcx(5, 8, 1, 3, 1, 2, bytes({0, 0, 0, 0})), PIC_E_DATA, {}},
      {"four bits in one plane", pcx(5, 4, 1, 2, 1, 2, bytes({0, 0})), PIC_E_DATA, {}},
      {"24 bits in one plane", pcx(5, 24, 1, 1, 1, 4, bytes({0, 0, 0, 0})), PIC_E_DATA, {}},
      {"two 8-bit planes", pcx(5, 8, 2, 1, 1, 2, bytes({0, 0, 0, 0})), PIC_E_DATA, {}},
      {"scan line cut short", pcx(2, 8, 1, 2, 2, 2, bytes({1, 2, 3})), PIC_E_ACCESS, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ReadImage r = readImage(pcxFile(c.file.build()));
    EXPECT_EQ(r.error, c.error);
    if (c.error == PIC_OK) {
      EXPECT_EQ(r.rgb, c.rgb);
    }
  }
  // Every palette entry of an old 8-bit file past the header's 16 is black.
  int error = -1;
  PicFile *f = picFileOpen(pcxFile(old8.build()).c_str(), &error);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr), PIC_OK);
  int pal[256], count = 0;
  picFileGetPalette(f, pal, &count);
  // The full 256 entries are reported although the file supplies 16, so every 8-bit index has a
  // colour.
  EXPECT_EQ(count, 256);
  for (int i = 16; i < 256; i++)
    EXPECT_EQ(pal[i], 0) << i;
  picFileClose(f);
}

TEST(PicPcxFormat, ReadsScreenPositionAndResolution) {
  // Each pair counts only if both of its numbers are nonzero. Position 10, 0 therefore gives no
  // screen attributes, and resolution 0, 72 gives none either.
  struct Case {
    int xmin, ymin, xres, yres;
    bool screen, resolution;
  } cases[] = {
      {10, 0, 300, 300, false, true}, {10, 4, 0, 72, true, false}, {3, 4, 72, 96, true, true}};
  for (const Case &c : cases) {
    // One pixel of one bit needs no palette behind the data, which keeps the file down to its
    // header and two bytes.
    Pcx p;
    p.xmin = c.xmin;
    p.ymin = c.ymin;
    p.xres = c.xres;
    p.yres = c.yres;
    p.bits = 1;
    p.data = bytes({0, 0});
    std::string path = pcxFile(p.build());
    SCOPED_TRACE(c.xmin);
    EXPECT_EQ(hasAttribute(path, "XScreen"), c.screen);
    EXPECT_EQ(hasAttribute(path, "YScreen"), c.screen);
    EXPECT_EQ(hasAttribute(path, "XResolution"), c.resolution);
    EXPECT_EQ(hasAttribute(path, "ResolutionUnit"), c.resolution);
    if (c.resolution) {
      EXPECT_EQ(floatAttribute(path, "YResolution"), static_cast<float>(c.yres));
    }
  }
}

TEST(PicPcxFormat, OpeningChecksTheSignature) {
  // Versions 0 to 5 but 1, encodings 0 and 1; other files are left to the other formats (the
  // ones starting 0A 01 01 are TGA files with a 10-byte title).
  struct Case {
    Bytes start;
    bool pcx;
  } cases[] = {{bytes({0x0A, 5, 1}), true},  {bytes({0x0A, 0, 0}), true},
               {bytes({0x0B, 5, 1}), false}, {bytes({0x0A, 1, 1}), false},
               {bytes({0x0A, 6, 1}), false}, {bytes({0x0A, 5, 2}), false}};
  for (const Case &c : cases) {
    Bytes file = Pcx().build();
    // Only the first three bytes change, so the rest of the file cannot be what decides.
    std::copy(c.start.begin(), c.start.end(), file.begin());
    int error = -1;
    PicFile *f = picFileOpen(pcxFile(file).c_str(), &error);
    // Stays empty if nothing opens the file, so a refusal and a file claimed by another format
    // both count as not PCX.
    char name[PIC_TEXT_SIZE] = "";
    if (f)
      picFileGetInfo(f, name, nullptr, nullptr);
    EXPECT_EQ(std::string(name) == "PCX", c.pcx)
        << int(c.start[0]) << " " << int(c.start[1]) << " " << int(c.start[2]);
    picFileClose(f);
  }
}

TEST(PicPcxFormat, WriteReadWriteIsByteIdentical) {
  Bytes pixels(7 * 3 * 3);
  // Runs of four equal bytes, starting at 200, give the coder both repeats and values above 0xC0,
  // which need a count. The RGB mode uses all 63 bytes, the indexed and gray modes the first 21.
  for (size_t i = 0; i < pixels.size(); i++)
    pixels[i] = static_cast<unsigned char>((i / 4) * 41 + 200);
  Bytes bits(7 * 3);
  for (size_t i = 0; i < bits.size(); i++)
    bits[i] = (i % 4) != 1;
  for (int mode : {PIC_RGB | PIC_PACKED, PIC_MAP, PIC_GRAY, PIC_BINARY}) {
    for (const char *compression : {"NONE", "RLE"}) {
      SCOPED_TRACE(std::to_string(mode) + compression);
      std::string path = tempPath("rt.pcx");
      ASSERT_EQ(writeImage(path, "PCX", 7, 3, mode | PIC_TOPDOWN, PIC_BYTE,
                           mode == PIC_BINARY ? bits.data() : pixels.data(), compression,
                           [](PicFile *f) {
                             int pal[256];
                             for (int i = 0; i < 256; i++)
                               pal[i] = picColorEncode(i, 255 - i, 3 * i);
                             picFileSetPalette(f, pal, 256);
                             float res = 200;
                             picFileSetAttribute(f, "XResolution", PIC_FLOAT, 1, &res);
                             picFileSetAttribute(f, "YResolution", PIC_FLOAT, 1, &res);
                             setText(f, "ResolutionUnit", "DPI");
                             // Both coordinates are nonzero because the reader ignores a position
                             // with a zero in it, and the second file would then differ in its
                             // header.
                             setScreen(f, 5, 6);
                           }),
                PIC_OK);
      // Reads the file and writes it again with the same compression. Equality covers the header,
      // palette and padding too, not just the pixels.
      EXPECT_EQ(rewritten(path, "PCX", compression), readWhole(path));
    }
  }
}

TEST(PicPcxFormat, WritableModesAndCompressions) {
  // An unknown compression has its own error, while an unsupported colour space or sample type is
  // PIC_E_DATA. A null name is accepted and leaves the choice to the writer.
  expectWritable("PCX", {
                            {"RLE", PIC_RGB, PIC_BYTE, PIC_OK},
                            {"NONE", PIC_MAP, PIC_BYTE, PIC_OK},
                            {nullptr, PIC_BINARY, PIC_BYTE, PIC_OK},
                            {"", PIC_GRAY, PIC_BYTE, PIC_OK},
                            {"ZIP", PIC_RGB, PIC_BYTE, PIC_E_COMPRESSION},
                            {"NONE", PIC_YCBCR, PIC_BYTE, PIC_E_DATA},
                            {"NONE", PIC_GRAY, PIC_USHORT, PIC_E_DATA},
                        });
}

TEST(PicPcxFormat, NetpbmAndImageMagickReadWhatWeWrite) {
  const int w = 7, h = 3; // an odd width: scan lines carry a pad byte
  Bytes pixels(w * h * 3);
  // Groups of five bytes share a base, and the colours of a pixel differ by 70, so exchanged
  // planes cannot go unnoticed.
  for (int i = 0; i < w * h * 3; i++)
    pixels[i] = static_cast<unsigned char>((i / 5) * 37 + (i % 3) * 70);
  Bytes bits(w * h);
  for (int i = 0; i < w * h; i++)
    bits[i] = (i % 3) == 0;
  int pal[256];
  // The mask keeps green within a byte: entry 60 would be 300 and becomes 44.
  for (int i = 0; i < 256; i++)
    pal[i] = picColorEncode(i, (i * 5) & 255, 255 - i);
  for (int mode : {PIC_RGB | PIC_PACKED, PIC_MAP, PIC_GRAY, PIC_BINARY}) {
    for (const char *compression : {"NONE", "RLE"}) {
      SCOPED_TRACE(std::to_string(mode) + compression);
      std::string path = tempPath("peer.pcx");
      const unsigned char *data = mode == PIC_BINARY ? bits.data() : pixels.data();
      ASSERT_EQ(writeImage(path, "PCX", w, h, mode | PIC_TOPDOWN, PIC_BYTE, data, compression,
                           [&](PicFile *f) {
                             if (mode == PIC_MAP)
                               picFileSetPalette(f, pal, 256);
                           }),
                PIC_OK);
      // The mask strips the packing flag and leaves the colour space, which decides how the data
      // turn into RGB.
      Bytes meant = rgbOf(data, w, h, mode & PIC_SPACE_MASK, pal);
      // Our own reader comes first: if it agrees and another program does not, the fault is more
      // likely in something both of our sides share.
      EXPECT_EQ(readImage(path).rgb, meant);
      // netpbm reads run-length coded files only.
      if (std::string(compression) == "RLE") {
        EXPECT_EQ(peerImage("pcxtoppm '" + path + "'").rgb(), meant);
      } else {
        // The order of the redirections matters: the error text goes to the pipe first, and only
        // then is the normal output thrown away.
        EXPECT_NE(runCommand("pcxtoppm '" + path + "' 2>&1 >/dev/null").find("unknown encoding"),
                  std::string::npos);
      }
      EXPECT_EQ(peerImage("/usr/bin/convert '" + path + "' -depth 8 ppm:-").rgb(),
                imageMagickView(meant, mode == PIC_BINARY));
    }
  }
}

TEST(PicPcxFormat, ReadsNetpbmAndImageMagickFiles) {
  std::string source = tempPath("source.ppm");
  int status = -1;
  runCommand("/usr/bin/convert -size 11x5 gradient:orange-teal -depth 8 ppm:'" + source + "'",
             &status);
  ASSERT_EQ(status, 0);
  std::string few = tempPath("few.ppm");
  // The planar and packed 4-bit layouts hold 16 colours at most, so the gradient is reduced for
  // them.
  runCommand("pnmquant 16 '" + source + "' > '" + few + "' 2>/dev/null", &status);
  std::string mono = tempPath("mono.pbm");
  runCommand("ppmtopgm '" + source + "' | pgmtopbm -threshold > '" + mono + "'", &status);
  struct Case {
    const char *name;
    std::string command; // writes the PCX file on its output
  } cases[] = {
      {"ppmtopcx -24bit", "ppmtopcx -24bit '" + source + "'"},
      {"ppmtopcx -8bit", "ppmtopcx -8bit '" + few + "'"},
      {"ppmtopcx -planes 4", "ppmtopcx -planes 4 '" + few + "'"},
      {"ppmtopcx -packed", "ppmtopcx -packed '" + few + "'"},
      {"ppmtopcx of a bitmap", "ppmtopcx '" + mono + "'"},
      {"convert", "/usr/bin/convert '" + source + "' pcx:-"},
      {"convert palette", "/usr/bin/convert '" + few + "' -type Palette pcx:-"},
      {"convert bitmap", "/usr/bin/convert '" + mono + "' pcx:-"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = tempPath("peer.pcx");
    runCommand(c.command + " > '" + path + "' 2>/dev/null", &status);
    ASSERT_EQ(status, 0);
    ReadImage r = readImage(path);
    if (std::string(c.name) == "ppmtopcx -packed") {
      // Four bits in one plane: a layout this library refuses rather than misreads.
      EXPECT_EQ(r.error, PIC_E_DATA);
      continue;
    }
    ASSERT_EQ(r.error, PIC_OK);
    // The file is judged by another reader and not by the source picture, so whatever the writing
    // program did to the colours does not matter.
    EXPECT_EQ(r.rgb, peerImage("pcxtoppm '" + path + "'").rgb());
    Bytes file = readWhole(path);
    // Offsets 3 and 65 are bits per pixel and planes; only when both are 1 is the negative view
    // expected. The size is tested first, so a short output is not read past its end.
    bool oneBit = file.size() > 65 && file[3] == 1 && file[65] == 1;
    EXPECT_EQ(imageMagickView(r.rgb, oneBit),
              peerImage("/usr/bin/convert '" + path + "' -depth 8 ppm:-").rgb());
  }
}

TEST(PicPcxFormat, ReadsTheDensestRuns) {
  // 504 one-bit pixels from every two bytes: the size check lets the file through.
  const int w = 504, h = 300;
  // A line of 504 bits is 63 bytes, exactly the longest run, so FF FF codes it whole: a count of
  // 63 and the value 0xFF. The 300 lines take 600 bytes and unpack to 151200 pixels, so a size
  // check that assumed less compression would refuse a valid file.
  Pcx p;
  p.bits = 1;
  p.encoding = 1;
  p.width = w;
  p.height = h;
  p.bytesPerLine = 63;
  for (int y = 0; y < h; y++)
    append(p.data, bytes({0xFF, 0xFF}));
  ReadImage r = readImage(pcxFile(p.build()));
  ASSERT_EQ(r.error, PIC_OK);
  // Every bit is set, which is white in a 1-bit file of version 5.
  EXPECT_EQ(r.rgb, Bytes(static_cast<size_t>(w) * h * 3, 255));
}
