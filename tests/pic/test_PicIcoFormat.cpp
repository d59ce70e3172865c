// Windows icon files: the directory, the bitmap headers and palettes, the transparency mask as
// the caller's alpha, several icons per file, and icons exchanged with netpbm and ImageMagick.
#include "PicDriverTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One icon's bitmap: header, palette of quads and the given colour and mask bytes.
std::vector<unsigned char> bitmap(unsigned w, unsigned storedHeight, unsigned bits, unsigned used,
                                  const std::vector<int> &palette,
                                  const std::vector<unsigned char> &pixels, unsigned imageSize = 0) {
  // The fields follow the 40-byte Windows bitmap header. The stored height must be twice the
  // visible height, because it covers the colour lines and the mask lines: 2 lines of icon are
  // passed as 4. The caller pads each line in pixels to 4 bytes itself.
  ByteWriter b(PIC_LITTLE_ENDIAN);
  b.u32(40).u32(w).u32(storedHeight).u16(1).u16(bits).u32(0).u32(imageSize).u32(0).u32(0);
  b.u32(used).u32(0);
  // A colour is an int with blue in the low byte, so 0x102030 is stored as 0x30, 0x20, 0x10, 0.
  // The number of quads written comes from the vector, not from used, which lets a test make the
  // two disagree.
  for (int c : palette) b.u8(c & 255).u8((c >> 8) & 255).u8((c >> 16) & 255).u8(0);
  b.raw(pixels);
  return b.bytes;
}

// A file of the given bitmaps, its directory listing count entries (the offsets of the bitmaps
// repeated when count is larger).
std::vector<unsigned char> iconFile(const std::vector<std::vector<unsigned char>> &bitmaps,
                                    unsigned count = 0) {
  // A count of 0 means one entry per bitmap. A larger count needs at least one bitmap, since the
  // offsets are picked modulo their number.
  if (count == 0) count = static_cast<unsigned>(bitmaps.size());
  ByteWriter b(PIC_LITTLE_ENDIAN);
  b.u16(0).u16(1).u16(count);
  std::vector<unsigned> offsets;
  // Bitmaps start after the 6-byte header and the 16-byte entries: at 22 for one entry, at 198 for
  // twelve.
  unsigned at = 6 + 16 * count;
  for (const auto &bm : bitmaps) {
    offsets.push_back(at);
    at += static_cast<unsigned>(bm.size());
  }
  // Width, height, colour count, bit depth and byte size stay 0 in each entry, and just planes and
  // offset are filled in. Tests that expect a real size from such a file therefore prove that it
  // comes from the bitmap header.
  for (unsigned i = 0; i < count; i++)
    b.u8(0).u8(0).u8(0).u8(0).u16(1).u16(0).u32(0).u32(offsets[i % offsets.size()]);
  for (const auto &bm : bitmaps) b.raw(bm);
  return b.bytes;
}

// The alpha the icon at path gives each pixel, top line first, read with an alpha component.
std::vector<unsigned> alphaOf(const std::string &path) {
  // The mode bits fix the layout the loop below relies on: samples of one pixel side by side, with
  // alpha last.
  ReadBack r = readBack(path, PIC_ALPHA | PIC_PACKED | PIC_TOPDOWN);
  std::vector<unsigned> alpha;
  // A failed read gives an empty vector, so callers assert the size before they index it.
  if (r.status != PIC_OK) return alpha;
  // The stride is the plane count including alpha. For an RGB icon it is 4, so the loop picks
  // bytes 3, 7, 11 and so on.
  size_t planes = static_cast<size_t>(picPlaneCount(r.mode | PIC_ALPHA));
  for (size_t i = planes - 1; i < r.data.size(); i += planes) alpha.push_back(r.data[i]);
  return alpha;
}

std::string icoFile(const std::vector<unsigned char> &bytes) { return storedFile("hand.ico", bytes); }

TEST(PicIco, SixteenSquareRgbIconIsLaidOutExactly) {
  PicImage *img = patternImage(16, 16, PIC_RGB | PIC_PACKED, PIC_BYTE);
  std::string path = tempPath("rgb.ico");
  ASSERT_EQ(saveImage(path, "ICO", nullptr, img), PIC_OK);
  std::vector<unsigned char> f = readWhole(path);
  // 958 is 6 for the header, 5 x 16 for the directory, 40 for the bitmap header, 16 x 48 = 768 for
  // the colour lines and 16 x 4 = 64 for the mask. The directory keeps room for five entries even
  // when one is used, which puts the first bitmap at 86.
  ASSERT_EQ(f.size(), 958u);
  EXPECT_EQ(slice(f, 0, 6), (std::vector<unsigned char>{0, 0, 1, 0, 1, 0}));
  // The entry reads: 16 x 16, no colour count, 1 plane, 24 bits, 0x368 = 872 bytes (40 + 768 + 64)
  // at offset 0x56 = 86.
  EXPECT_EQ(slice(f, 6, 16), (std::vector<unsigned char>{0x10, 0x10, 0, 0, 1, 0, 0x18, 0, 0x68, 3,
                                                         0, 0, 0x56, 0, 0, 0}));
  EXPECT_EQ(slice(f, 22, 64), std::vector<unsigned char>(64, 0)); // four unused entries
  // The image size in the bitmap header is 768, the colour lines alone, whereas the size in the
  // directory entry also takes in the header and the mask.
  EXPECT_EQ(slice(f, 86, 40), bitmap(16, 32, 24, 0, {}, {}, 48 * 16));
  // The bottom line first, blue, green, red; then a clear mask.
  EXPECT_EQ(f[126], sampleAt(img, 0, 15, 2));
  EXPECT_EQ(f[127], sampleAt(img, 0, 15, 1));
  EXPECT_EQ(f[128], sampleAt(img, 0, 15, 0));
  // The mask follows the 768 colour bytes, at 894. A line of 16 mask bits takes 2 bytes and is
  // padded to 4.
  EXPECT_EQ(slice(f, 126 + 768, 64), std::vector<unsigned char>(64, 0));
  picImageDestroy(img);

  // 256 palette entries: colour count 0 in the directory, colours used 256 in the header.
  img = patternImage(5, 3, PIC_MAP, PIC_BYTE, 256);
  ASSERT_EQ(saveImage(path, "ICO", "NONE", img), PIC_OK);
  f = readWhole(path);
  // Byte 8 is the colour count of the first entry, a single byte that can't hold 256; byte 12 is
  // its bit depth.
  EXPECT_EQ(f[8], 0);
  EXPECT_EQ(f[12], 8);
  // 1024 bytes of palette, three lines of 5 indices padded to 8, three mask lines of 4, and the
  // 40-byte header make 1100.
  EXPECT_EQ(le32At(f, 14), 1024 + (8 + 4) * 3 + 40u);
  EXPECT_EQ(le32At(f, 86 + 32), 256u);
  EXPECT_EQ(f.size(), 86 + 1024 + (8 + 4) * 3 + 40u);
  picImageDestroy(img);
}

// One kind of image to write, with the bit depth its directory entry must then show. Both the
// round trip and the peer test run through this table.
struct IcoKind {
  const char *what;
  int mode;
  int paletteCount;
  unsigned bits;
};
// A palette of 5 still goes out at 8 bits, although 4 would hold it; 1 bit is kept for the binary
// modes.
const IcoKind icoKinds[] = {
    {"RGB", PIC_RGB, 0, 24},
    {"RGB with alpha", PIC_RGB | PIC_ALPHA | PIC_PACKED | PIC_TOPDOWN, 0, 24},
    {"palette of 5", PIC_MAP, 5, 8},
    {"palette of 256", PIC_MAP | PIC_TOPDOWN, 256, 8},
    {"gray", PIC_GRAY, 0, 8},
    {"binary", PIC_BINARY, 0, 1},
    {"binary with alpha", PIC_BINARY | PIC_ALPHA, 0, 1},
};

TEST(PicIco, WrittenIconsReadBackAndRewriteIdentically) {
  for (const IcoKind &k : icoKinds) {
    SCOPED_TRACE(k.what);
    // An odd width exercises the padding at each depth: 13 pixels take 39 bytes padded to 40 at 24
    // bits, 13 padded to 16 at 8 bits, and 2 padded to 4 at 1 bit.
    const int w = 13, h = 7;
    PicImage *img = patternImage(w, h, k.mode, PIC_BYTE, k.paletteCount);
    std::string first = tempPath("a.ico"), second = tempPath("b.ico");
    ASSERT_EQ(saveImage(first, "ICO", "", img), PIC_OK);
    std::vector<unsigned char> f = readWhole(first);
    // The entry starts at 6 and its bit depth lies 6 bytes in; the low byte is enough for depths
    // up to 24.
    EXPECT_EQ(f[6 + 6], k.bits);

    int error = -1;
    bool alpha = (k.mode & PIC_ALPHA) != 0;
    PicImage *back = loadWhole(first, &error);
    ASSERT_EQ(error, PIC_OK);
    // Alpha 0 where the caller's alpha was 0, opaque elsewhere and without alpha.
    std::vector<unsigned> alphas = alphaOf(first);
    ASSERT_EQ(alphas.size(), static_cast<size_t>(w * h));
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        ASSERT_EQ(shownColour(back, x, y), shownColour(img, x, y)) << x << "," << y;
        // The mask has one bit per pixel, so partial alpha is lost: a caller's 128 comes back as
        // 255, and 0 alone stays 0.
        unsigned want = alpha && sampleAt(img, x, y, img->planeCount - 1) == 0 ? 0 : 255;
        ASSERT_EQ(alphas[static_cast<size_t>(y * w + x)], want) << x << "," << y;
      }
    if (alpha) {
      picImageDestroy(back);
      // The first load carried no alpha. Rewriting from it would lose the transparent pixels from
      // the mask, and the byte comparison below would fail.
      back = loadWhole(first, &error, 0, PIC_ALPHA);
      ASSERT_EQ(error, PIC_OK);
    }
    ASSERT_EQ(saveImage(second, "ICO", "NONE", back), PIC_OK);
    EXPECT_EQ(readWhole(first), readWhole(second));
    picImageDestroy(back);
    picImageDestroy(img);
  }
}

TEST(PicIco, SeveralIconsPerFile) {
  std::string path = tempPath("many.ico");
  int error = -1;
  PicFile *f = picFileCreate(path.c_str(), "ICO", &error);
  ASSERT_NE(f, nullptr);
  std::vector<PicImage *> images;
  for (int i = 0; i < 5; i++) {
    // Each icon has its own size, from 4 x 3 up to 8 x 11, and RGB alternates with gray, so a
    // mix-up of entries shows at once. The images are kept until the end for the comparison.
    images.push_back(patternImage(4 + i, 3 + 2 * i, i % 2 ? PIC_GRAY : PIC_RGB, PIC_BYTE));
    ASSERT_EQ(picFileSaveImage(f, images.back()), PIC_OK) << i;
  }
  // A sixth icon has no room in the directory.
  EXPECT_EQ(picFileWriteInfo(f, 4, 4, PIC_RGB, PIC_BYTE), PIC_E_DATA);
  picFileClose(f);
  std::vector<unsigned char> bytes = readWhole(path);
  // The count word in the file is 5, so the refused sixth icon left no trace in it.
  EXPECT_EQ(slice(bytes, 4, 2), (std::vector<unsigned char>{5, 0}));

  f = picFileOpen(path.c_str(), &error);
  ASSERT_NE(f, nullptr);
  int count = 0;
  picFileGetInfo(f, nullptr, nullptr, &count);
  EXPECT_EQ(count, 5);
  picFileClose(f);
  // Any icon in any order.
  for (int i : {3, 0, 4, 1}) {
    PicImage *back = loadWhole(path, &error, i);
    ASSERT_EQ(error, PIC_OK) << i;
    ASSERT_EQ(back->width, 4 + i);
    ASSERT_EQ(back->height, 3 + 2 * i);
    for (int y = 0; y < back->height; y++)
      for (int x = 0; x < back->width; x++)
        ASSERT_EQ(shownColour(back, x, y), shownColour(images[i], x, y)) << i;
    picImageDestroy(back);
  }
  for (PicImage *img : images) picImageDestroy(img);
}

TEST(PicIco, IconsMadeByHand) {
  // 4 x 2 icons of 4 bits: two lines of 4 bytes, a mask of two lines of 4 bytes.
  std::vector<unsigned char> nibbles = {0x01, 0x23, 0, 0, 0x40, 0x00, 0, 0, 0x80, 0, 0, 0, 0x10, 0, 0, 0};
  std::vector<int> sixteen = colourPalette(16);
  struct Case {
    const char *what;
    std::vector<unsigned char> bitmap;
    int mode, paletteCount;
  };
  // The palette size is the colours used field, with 0 or too large a value replaced by what the
  // depth allows, here 16. At 1 bit the palette also decides the mode: pure black and white gives
  // binary, two other grays give gray.
  const std::vector<Case> cases = {
      {"colours used 0: 16 entries", bitmap(4, 4, 4, 0, sixteen, nibbles), PIC_MAP, 16},
      {"colours used 5: five", bitmap(4, 4, 4, 5, colourPalette(5), nibbles), PIC_MAP, 5},
      {"colours used 20: still 16", bitmap(4, 4, 4, 20, sixteen, nibbles), PIC_MAP, 16},
      {"1 bit, black and white: binary",
       bitmap(4, 4, 1, 0, {0, 0xFFFFFF}, {0x50, 0, 0, 0, 0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
       PIC_BINARY, 2},
      {"1 bit, grays: gray",
       bitmap(4, 4, 1, 0, {0x101010, 0x808080}, {0x50, 0, 0, 0, 0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
       PIC_GRAY, 2},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.what);
    std::string path = icoFile(iconFile({t.bitmap}));
    int error = -1, w = 0, h = 0, mode = 0, type = 0;
    PicFile *f = picFileOpen(path.c_str(), &error);
    ASSERT_NE(f, nullptr);
    // The palette is asked for after the icon's info has been read, as it belongs to that icon and
    // not to the file.
    ASSERT_EQ(picFileReadInfo(f, 0, &w, &h, &mode, &type), PIC_OK);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2); // the stored height covers the mask too
    EXPECT_EQ(mode, t.mode);
    int count = 0;
    picFileGetPalette(f, nullptr, &count);
    EXPECT_EQ(count, t.paletteCount);
    picFileClose(f);
  }
  // The first one's pixels: the bottom line holds indices 0 1 2 3, the top line 4 0 0 0.
  int error = -1;
  PicImage *img = loadWhole(icoFile(iconFile({cases[0].bitmap})), &error);
  ASSERT_EQ(error, PIC_OK);
  const int top[4] = {4, 0, 0, 0}, bottom[4] = {0, 1, 2, 3};
  for (int x = 0; x < 4; x++) {
    EXPECT_EQ(shownColour(img, x, 0), sixteen[top[x]]);
    EXPECT_EQ(shownColour(img, x, 1), sixteen[bottom[x]]);
  }
  picImageDestroy(img);
}

TEST(PicIco, MaskIsReadOnlyForAnAlphaComponent) {
  // 2 x 2 at 24 bits: lines of 8 bytes; mask lines of 4 bytes, bottom line first. The bottom
  // left and the top right pixels are transparent.
  std::vector<unsigned char> pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  // The high bit is the leftmost pixel and a set bit means transparent: 0x80 marks the left pixel
  // of the bottom line, 0x40 the right pixel of the top one.
  std::vector<unsigned char> mask = {0x80, 0, 0, 0, 0x40, 0, 0, 0};
  std::vector<unsigned char> whole = pixels;
  whole.insert(whole.end(), mask.begin(), mask.end());
  std::string complete = icoFile(iconFile({bitmap(2, 4, 24, 0, {}, whole)}));
  std::string noMask = icoFile(iconFile({bitmap(2, 4, 24, 0, {}, pixels)}));

  ReadBack with = readBack(complete, PIC_PACKED | PIC_TOPDOWN | PIC_ALPHA);
  ASSERT_EQ(with.status, PIC_OK);
  EXPECT_EQ(with.data, (std::vector<unsigned char>{9, 8, 7, 255, 12, 11, 10, 0,  //
                                                   3, 2, 1, 0, 6, 5, 4, 255}));
  // Planar and bottom line first: alpha is the last plane.
  ReadBack planar = readBack(complete, PIC_ALPHA);
  ASSERT_EQ(planar.status, PIC_OK);
  // Three colour planes of 4 samples come first, so alpha starts at 12. Bottom line first, it
  // reads 0, 255, then 255, 0.
  EXPECT_EQ(slice(planar.data, 12, 4), (std::vector<unsigned char>{0, 255, 255, 0}));

  ReadBack without = readBack(noMask, PIC_PACKED | PIC_TOPDOWN);
  EXPECT_EQ(without.status, PIC_OK);
  EXPECT_EQ(without.data, (std::vector<unsigned char>{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));
  // The same file that reads well without alpha fails here, because the mask bytes are now needed
  // and the file ends before them.
  EXPECT_EQ(readBack(noMask, PIC_PACKED | PIC_ALPHA).status, PIC_E_ACCESS);
}

TEST(PicIco, DirectoriesAndDamagedIcons) {
  // A 1 x 1 icon with one palette entry: 40 + 4 bytes, then a colour line and a mask line of 4
  // bytes each. The cut positions in the table below count on this layout.
  std::vector<unsigned char> small = bitmap(1, 2, 8, 1, {0x102030}, {5, 0, 0, 0, 0, 0, 0, 0});
  // Twelve entries: ten are offered.
  std::string twelve = icoFile(iconFile({small}, 12));
  int error = -1;
  PicFile *f = picFileOpen(twelve.c_str(), &error);
  ASSERT_NE(f, nullptr);
  int count = 0;
  picFileGetInfo(f, nullptr, nullptr, &count);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(picFileReadInfo(f, 9, nullptr, nullptr, nullptr, nullptr), PIC_OK);
  // All twelve entries point at the same good bitmap, so the refusal of index 10 comes from the
  // limit of ten and not from damage.
  EXPECT_EQ(picFileReadInfo(f, 10, nullptr, nullptr, nullptr, nullptr), PIC_E_DATA);
  picFileClose(f);

  std::vector<unsigned char> badReserved = iconFile({small});
  badReserved[0] = 1;
  std::vector<unsigned char> cursor = iconFile({small});
  cursor[2] = 2;
  // The codes follow the stages of reading, and a stage that fails leaves 0 after it. Damage to a
  // bitmap doesn't stop the open: the offset of 5000 shows up when the info is read. Cutting at 22
  // + 40 + 2 ends inside the palette quad, while 22 + 44 + 2 leaves the palette whole and ends
  // inside the colour line.
  const std::vector<FileCase> cases = {
      {"reserved word not 0", badReserved, PIC_E_FORMAT, 0, 0},
      {"no icons listed", ByteWriter(PIC_LITTLE_ENDIAN).u16(0).u16(1).u16(0).zeros(16).bytes, PIC_E_FORMAT, 0, 0},
      {"directory beyond the file: no format takes it", slice(iconFile({small}), 0, 12), PIC_E_FORMAT, 0, 0},
      {"2 bits per pixel", iconFile({bitmap(1, 2, 2, 0, {0, 0, 0, 0}, std::vector<unsigned char>(8))}), PIC_OK, PIC_E_DATA, 0},
      {"32 bits per pixel", iconFile({bitmap(1, 2, 32, 0, {}, std::vector<unsigned char>(8))}), PIC_OK, PIC_E_DATA, 0},
      {"palette cut short", slice(iconFile({small}), 0, 22 + 40 + 2), PIC_OK, PIC_E_ACCESS, 0},
      {"height beyond the file", iconFile({bitmap(1, 0xFFFFFFFE, 8, 1, {0}, {})}), PIC_OK, PIC_E_DATA, 0},
      {"bitmap offset beyond the file", ByteWriter(PIC_LITTLE_ENDIAN).u16(0).u16(1).u16(1).zeros(12).u32(5000).bytes, PIC_OK, PIC_E_ACCESS, 0},
      {"colour lines cut short", slice(iconFile({small}), 0, 22 + 44 + 2), PIC_OK, PIC_OK, PIC_E_ACCESS},
      {"good", iconFile({small}), PIC_OK, PIC_OK, PIC_OK},
  };
  for (const FileCase &t : cases) {
    SCOPED_TRACE(t.what);
    expectReadCodes(t, "bad.ico");
  }
  // A cursor is not an icon. Its header is also a valid TGA true-colour header (TGA has no
  // signature), so the trial may go on to read it as TGA, never as an icon.
  error = -1;
  PicFile *c = picFileOpen(storedFile("cursor.ico", cursor).c_str(), &error);
  // Either outcome passes: no format takes the file, or one other than ICO does.
  if (c) {
    char format[PIC_TEXT_SIZE] = {};
    picFileGetInfo(c, format, nullptr, nullptr);
    EXPECT_STRNE(format, "ICO");
    picFileClose(c);
  }
}

TEST(PicIco, WhatCanBeWritten) {
  expectWritable("ICO", {
      {nullptr, PIC_RGB | PIC_ALPHA, PIC_BYTE, PIC_OK}, {"NONE", PIC_MAP, PIC_BYTE, PIC_OK},
      {"", PIC_BINARY, PIC_BYTE, PIC_OK},               {"NONE", PIC_LAB, PIC_BYTE, PIC_E_DATA},
      {"NONE", PIC_GRAY, PIC_USHORT, PIC_E_DATA},       {"RLE", PIC_RGB, PIC_BYTE, PIC_E_COMPRESSION},
  });
  int error = -1;
  PicFile *f = picFileCreate(tempPath("big.ico").c_str(), "ICO", &error);
  ASSERT_NE(f, nullptr);
  // A directory entry has one byte each for width and height, so 255 is the largest side accepted.
  // The two refusals don't spoil the file, as the third call on it succeeds.
  EXPECT_EQ(picFileWriteInfo(f, 256, 16, PIC_RGB, PIC_BYTE), PIC_E_DATA);
  EXPECT_EQ(picFileWriteInfo(f, 16, 256, PIC_RGB, PIC_BYTE), PIC_E_DATA);
  EXPECT_EQ(picFileWriteInfo(f, 255, 255, PIC_RGB, PIC_BYTE), PIC_OK);
  picFileClose(f);
}

// ---- peers ------------------------------------------------------------------------------------

bool icoPeers() {
  // Both peer tests need the full set, so one missing program skips them both.
  return toolPresent("/usr/bin/winicontopam") && toolPresent("/usr/bin/pamtowinicon") &&
         toolPresent("/usr/bin/convert");
}

TEST(PicIcoPeers, ToolsReadOurIcons) {
  if (!icoPeers()) GTEST_SKIP() << "netpbm or ImageMagick is not installed";
  for (const IcoKind &k : icoKinds) {
    SCOPED_TRACE(k.what);
    const int w = 11, h = 6;
    PicImage *img = patternImage(w, h, k.mode, PIC_BYTE, k.paletteCount);
    std::string path = tempPath("peer.ico");
    ASSERT_EQ(saveImage(path, "ICO", nullptr, img), PIC_OK);
    NetpbmImage ours = parseNetpbm(runTool("/usr/bin/winicontopam " + shellQuoted(path)));
    NetpbmImage im = convertRead(path);
    ASSERT_TRUE(ours.valid());
    ASSERT_TRUE(im.valid());
    bool alpha = (k.mode & PIC_ALPHA) != 0;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        unsigned want = alpha && sampleAt(img, x, y, img->planeCount - 1) == 0 ? 0 : 255;
        ASSERT_EQ(ours.colour(x, y), shownColour(img, x, y)) << x << "," << y;
        ASSERT_EQ(ours.alpha(x, y), want) << x << "," << y;
        // ImageMagick gives transparent pixels its own colour: only alpha counts there.
        if (want) {
          ASSERT_EQ(im.colour(x, y), shownColour(img, x, y)) << x << "," << y;
        }
        // When ImageMagick reports no alpha, the icon counts as opaque, and then no pixel may have
        // been expected transparent.
        if (im.hasAlpha()) {
          ASSERT_EQ(im.alpha(x, y), want) << x << "," << y;
        } else {
          ASSERT_EQ(want, 255u);
        }
      }
    picImageDestroy(img);
  }
}

TEST(PicIcoPeers, WeReadToolIcons) {
  if (!icoPeers()) GTEST_SKIP() << "netpbm or ImageMagick is not installed";
  struct Case {
    int colours;
    bool magick; // convert -type palette, else pamtowinicon
    unsigned bits;
  };
  // The depth expected is the smallest of 1, 4 and 8 that holds the colours: 2 fit in 1 bit, 12 in
  // 4, and more than 16 need 8.
  const Case cases[] = {{2, false, 1}, {12, false, 4}, {2, true, 1}, {12, true, 4}, {200, true, 8}};
  for (const Case &t : cases) {
    SCOPED_TRACE(std::to_string(t.colours) + (t.magick ? " convert" : " pamtowinicon"));
    const int w = 16, h = 9;
    // The size in this header is written out and must agree with w and h above.
    std::string head = "P6\n16 9\n255\n";
    std::vector<unsigned char> b(head.begin(), head.end());
    for (int i = 0; i < w * h; i++) {
      // The i / 16 term shifts each line against the one before. Without it, two colours would
      // give identical lines (16 x 7 = 112 is even), and a flipped image would pass unnoticed.
      int c = (i * 7 + i / 16) % t.colours;
      // Red wraps at a byte, for example c = 7 gives 290, stored as 34. Green holds c itself, so
      // different values of c remain different colours.
      b.push_back(static_cast<unsigned char>(c * 41 + 3));
      b.push_back(static_cast<unsigned char>(c));
      b.push_back(static_cast<unsigned char>(255 - c));
    }
    std::string source = tempPath("src.ppm"), path = tempPath("tool.ico");
    writeWhole(source, b);
    std::string cmd = t.magick ? "/usr/bin/convert " + shellQuoted(source) + " -type palette ico:-"
                               : "/usr/bin/pamtowinicon " + shellQuoted(source);
    std::vector<unsigned char> file = runTool(cmd);
    // Header and one entry take 22 bytes; a tool that failed and printed nothing stops here,
    // before the depth is indexed.
    ASSERT_GT(file.size(), 22u);
    writeWhole(path, file);
    EXPECT_EQ(file[6 + 6], t.bits);
    // Each icon is judged by the package that made it, so our reading is compared with the maker's
    // own view of the file.
    NetpbmImage shown = t.magick ? convertRead(path)
                                 : parseNetpbm(runTool("/usr/bin/winicontopam " + shellQuoted(path)));
    ASSERT_TRUE(shown.valid());
    int error = -1;
    PicImage *img = loadWhole(path, &error);
    ASSERT_EQ(error, PIC_OK);
    ASSERT_EQ(img->width, w);
    ASSERT_EQ(img->height, h);
    std::vector<unsigned> alphas = alphaOf(path);
    ASSERT_EQ(alphas.size(), static_cast<size_t>(w * h));
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        ASSERT_EQ(shownColour(img, x, y), shown.colour(x, y)) << x << "," << y;
        ASSERT_EQ(alphas[static_cast<size_t>(y * w + x)], shown.hasAlpha() ? shown.alpha(x, y) : 255u);
      }
    picImageDestroy(img);
  }
}

} // namespace
