// The line stage: orientation, layouts, bit packing, sign switch, data types and colour spaces.
#include "PicTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// An open-file record set up as an entry point would leave it before a driver's line loop.
struct Stage {
  // The stage owns the line buffer hanging off this record, so a Stage must not be copied: both
  // copies would free the same buffer.
  PicFile f;
  // Both sides are described separately, and writing picks the direction: 0 converts file lines to
  // user memory, 1 the reverse. The packing code and the sign switch describe the file's side.
  Stage(int w, int h, int fileMode, int fileType, int userMode, int userType, int writing = 0,
        int packedBits = 0, int signShift = 0) {
    f.width = w;
    f.height = h;
    f.fileMode = fileMode;
    f.fileType = fileType;
    f.userMode = userMode;
    f.userType = userType;
    f.writing = writing;
    f.packedBits = packedBits;
    f.signShift = signShift;
    // EXPECT is used because ASSERT returns from the function, which googletest does not allow in
    // a constructor. A refused conversion is reported, but the test goes on.
    EXPECT_EQ(picFileConversionAllowed(&f), 1);
    // Comes after all fields are set, since the buffer's size depends on them; with the sign
    // switch on float samples, for example, it has to be larger.
    EXPECT_EQ(picFileLinePrepare(&f), PIC_OK);
  }
  ~Stage() { std::free(f.lineBuffer); }
  // Copies raw bytes without checking the length, so the vector must fit the prepared line and
  // hold the samples as the file would, such as packed bits or doubles.
  template <typename T> void line(const std::vector<T> &v) {
    std::memcpy(f.lineBuffer, v.data(), v.size() * sizeof(T));
  }
  // The count is in elements of T, not pixels: nine 1-bit pixels are read as two bytes.
  template <typename T> std::vector<T> lineAs(size_t n) const {
    std::vector<T> v(n);
    std::memcpy(v.data(), f.lineBuffer, n * sizeof(T));
    return v;
  }
};

using Bytes = std::vector<unsigned char>;

// Reads one packed pixel of the given file type and colour space into user RGB bytes.
template <typename T>
Bytes toRGB(int space, const std::vector<T> &components, int type, int extraFlags = 0) {
  Stage s(1, 1, space | PIC_PACKED | extraFlags, type, PIC_RGB | PIC_PACKED | extraFlags, PIC_BYTE);
  s.line(components);
  // The bit test binds tighter than the conditional, so this is four bytes with alpha and three
  // without.
  Bytes user(extraFlags & PIC_ALPHA ? 4 : 3, 0);
  picFileLineToUser(&s.f, user.data(), 0, 0);
  return user;
}

void expectNear(const Bytes &got, const Bytes &want, int tolerance) {
  // Ends only this helper, but keeps the loop from indexing past the shorter vector.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); i++)
    EXPECT_NEAR(got[i], want[i], tolerance) << "component " << i;
}

} // namespace

TEST(PicLineStage, OrientationFlipsTheLine) {
  Stage s(2, 3, PIC_GRAY | PIC_TOPDOWN, PIC_BYTE, PIC_GRAY, PIC_BYTE);
  Bytes user(6, 0);
  s.line(Bytes{7, 8});
  picFileLineToUser(&s.f, user.data(), 0, 0);
  EXPECT_EQ(user, (Bytes{0, 0, 0, 0, 7, 8}));
  // Out-of-range lines and planes touch nothing.
  picFileLineToUser(&s.f, user.data(), 3, 0);
  // Gray has a single plane, so plane 1 does not exist.
  picFileLineToUser(&s.f, user.data(), 0, 1);
  EXPECT_EQ(user, (Bytes{0, 0, 0, 0, 7, 8}));

  Stage w(2, 3, PIC_GRAY, PIC_BYTE, PIC_GRAY | PIC_TOPDOWN, PIC_BYTE, 1);
  Bytes data{1, 2, 3, 4, 5, 6};
  picUserLineToFile(&w.f, data.data(), 0, 0);
  EXPECT_EQ(w.lineAs<unsigned char>(2), (Bytes{5, 6}));
}

TEST(PicLineStage, BitExpansion) {
  // A positive code means packed samples, highest bits first; a negative one means one sample per
  // byte that still needs scaling. Gray of 2 bits is multiplied by 85 and of 4 bits by 17, so
  // 0x1B, which is 0, 1, 2, 3, becomes 0, 85, 170, 255. Palette indices and 1-bit samples keep
  // their values.
  struct Case {
    int mode, code, width;
    Bytes packed, expected;
  } cases[] = {
      {PIC_GRAY, 2, 4, {0x1B}, {0, 85, 170, 255}},
      {PIC_GRAY, 4, 3, {0x0F, 0x80}, {0, 255, 136}},
      {PIC_GRAY, -4, 3, {1, 15, 0}, {17, 255, 0}},
      {PIC_GRAY, -2, 2, {3, 1}, {255, 85}},
      {PIC_MAP, 4, 16, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {PIC_BINARY, 1, 10, {0xA0, 0x40}, {1, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
      {PIC_GRAY, 1, 3, {0xA0}, {1, 0, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    Stage s(c.width, 1, c.mode, PIC_BYTE, c.mode, PIC_BYTE, 0, c.code);
    s.line(c.packed);
    // The filler is not an expected value, so a pixel that is never written fails the comparison.
    Bytes user(c.width, 0xEE);
    picFileLineToUser(&s.f, user.data(), 0, 0);
    EXPECT_EQ(user, c.expected);
  }
  // Indices of a palette reported as gray are not scaled; the gray remap maps them.
  Stage s(4, 1, PIC_GRAY, PIC_BYTE, PIC_GRAY, PIC_BYTE, 0, 2);
  // Set after the constructor but before the conversion. The same byte 0x1B then stays 0, 1, 2, 3
  // instead of being spread to 255.
  s.f.grayFromMap = 1;
  s.line(Bytes{0x1B});
  Bytes user(4);
  picFileLineToUser(&s.f, user.data(), 0, 0);
  EXPECT_EQ(user, (Bytes{0, 1, 2, 3}));
}

TEST(PicLineStage, BitPackingOnWriting) {
  Stage s(9, 1, PIC_BINARY, PIC_BYTE, PIC_BINARY, PIC_BYTE, 1, 1);
  Bytes data{1, 0, 1, 1, 0, 0, 0, 0, 1};
  picUserLineToFile(&s.f, data.data(), 0, 0);
  // The first eight pixels are 10110000, or 0xB0. The ninth opens a second byte at its top bit,
  // and the unused bits are zero.
  EXPECT_EQ(s.lineAs<unsigned char>(2), (Bytes{0xB0, 0x80}));

  // Code -1 keeps one byte per pixel and turns 1 into 255.
  Stage b(3, 1, PIC_BINARY, PIC_BYTE, PIC_BINARY, PIC_BYTE, 1, -1);
  Bytes ones{0, 1, 0};
  picUserLineToFile(&b.f, ones.data(), 0, 0);
  EXPECT_EQ(b.lineAs<unsigned char>(3), (Bytes{0, 255, 0}));
  EXPECT_EQ(ones, (Bytes{0, 1, 0})); // the caller's data is left alone
}

TEST(PicLineStage, DataTypesToBytes) {
  {
    Stage s(5, 1, PIC_GRAY, PIC_USHORT, PIC_GRAY, PIC_BYTE);
    s.line(std::vector<uint16_t>{0, 32768, 65535, 1, 65534});
    Bytes user(5);
    picFileLineToUser(&s.f, user.data(), 0, 0);
    EXPECT_EQ(user, (Bytes{0, 128, 255, 0, 255}));
  }
  {
    Stage s(5, 1, PIC_GRAY, PIC_INT, PIC_GRAY, PIC_BYTE);
    // Full scale for int samples is 16777215, so half of it, 8388608, gives 128. Values above are
    // clamped to 255 and negative ones to 0.
    s.line(std::vector<int32_t>{16777215, 2000000000, -5, 8388608, 0});
    Bytes user(5);
    picFileLineToUser(&s.f, user.data(), 0, 0);
    EXPECT_EQ(user, (Bytes{255, 255, 0, 128, 0}));
  }
  {
    Stage s(5, 1, PIC_GRAY, PIC_FLOAT, PIC_GRAY, PIC_BYTE);
    // Floats run from 0 to 1 and are clamped outside. NaN needs its own answer, 0, because
    // converting it to an integer is undefined.
    s.line(std::vector<float>{0.5f, 1.0f, 2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()});
    Bytes user(5);
    picFileLineToUser(&s.f, user.data(), 0, 0);
    EXPECT_EQ(user, (Bytes{128, 255, 255, 0, 0}));
  }
  {
    Stage s(2, 1, PIC_GRAY, PIC_CFLOAT, PIC_GRAY, PIC_BYTE);
    // Each pixel is a real and an imaginary part, reduced to its magnitude: 3 and 4 give 5,
    // clamped to 255, while 0.3 and 0.4 give 0.5, so 128.
    s.line(std::vector<float>{3, 4, 0.3f, 0.4f});
    Bytes user(2);
    picFileLineToUser(&s.f, user.data(), 0, 0);
    EXPECT_EQ(user, (Bytes{255, 128}));
  }
}

TEST(PicLineStage, ColourSpacesToRGB) {
  EXPECT_EQ(toRGB<uint8_t>(PIC_YCBCR, {128, 128, 128}, PIC_BYTE), (Bytes{128, 128, 128}));
  EXPECT_EQ(toRGB<uint8_t>(PIC_YCBCR, {255, 128, 128}, PIC_BYTE), (Bytes{255, 255, 255}));
  // Y'CbCr of pure red (Y 76, Cb 85, Cr 255) comes back near (255, 0, 0), clamped.
  expectNear(toRGB<uint8_t>(PIC_YCBCR, {76, 85, 255}, PIC_BYTE), {254, 0, 0}, 1);
  EXPECT_EQ(toRGB<uint8_t>(PIC_CMYK, {0, 0, 0, 0}, PIC_BYTE), (Bytes{255, 255, 255}));
  // Full black wins whatever the other three inks are.
  EXPECT_EQ(toRGB<uint8_t>(PIC_CMYK, {10, 20, 30, 255}, PIC_BYTE), (Bytes{0, 0, 0}));
  // Without black each colour is the ink's complement: 255 - 100 = 155, 255 - 0 = 255, 255 - 255 =
  // 0.
  EXPECT_EQ(toRGB<uint8_t>(PIC_CMYK, {100, 0, 255, 0}, PIC_BYTE), (Bytes{155, 255, 0}));
  EXPECT_EQ(toRGB<uint16_t>(PIC_CMYK, {0, 0, 0, 0}, PIC_USHORT), (Bytes{255, 255, 255}));
  EXPECT_EQ(toRGB<int32_t>(PIC_CMYK, {0, 16777215, 0, 0}, PIC_INT), (Bytes{255, 0, 255}));
  EXPECT_EQ(toRGB<int32_t>(PIC_YCBCR, {8388608, 8388608, 8388608}, PIC_INT), (Bytes{128, 128, 128}));
  EXPECT_EQ(toRGB<float>(PIC_YCBCR, {0.5f, 0.5f, 0.5f}, PIC_FLOAT), (Bytes{128, 128, 128}));
  EXPECT_EQ(toRGB<float>(PIC_CMYK, {0.5f, 0, 1, 0}, PIC_FLOAT), (Bytes{128, 255, 0}));

  // The colorimetric spaces, at colours whose sRGB values are known.
  expectNear(toRGB<uint8_t>(PIC_LAB, {255, 128, 128}, PIC_BYTE), {255, 255, 255}, 2);
  expectNear(toRGB<uint8_t>(PIC_LAB, {0, 128, 128}, PIC_BYTE), {0, 0, 0}, 1);
  // L* 53.4 is middle gray (sRGB 128); L* 53.24, a* 80.09, b* 67.20 is pure red.
  expectNear(toRGB<uint8_t>(PIC_LAB, {136, 128, 128}, PIC_BYTE), {128, 128, 128}, 2);
  // Lightness is scaled by 2.55 and a* and b* by 1.275 around 128: 53.24 gives 136, 80.09 gives
  // 128 + 102 = 230, and 67.20 gives 128 + 86 = 214.
  expectNear(toRGB<uint8_t>(PIC_LAB, {136, 230, 214}, PIC_BYTE), {255, 0, 0}, 2);
  // The same colour on the 16-bit scale: 53.24 percent of 65535 is 34891, and a* is 32768 + 80.09
  // x 327.675 = 59012.
  expectNear(toRGB<uint16_t>(PIC_LAB, {34891, 59012, 54788}, PIC_USHORT), {255, 0, 0}, 2);
  expectNear(toRGB<float>(PIC_XYZ, {0.9505f, 1.0f, 1.089f}, PIC_FLOAT), {255, 255, 255}, 1);
  // sRGB (0, 0, 255) is XYZ (0.1805, 0.0722, 0.9505).
  expectNear(toRGB<float>(PIC_XYZ, {0.1805f, 0.0722f, 0.9505f}, PIC_FLOAT), {0, 0, 255}, 2);
  expectNear(toRGB<uint8_t>(PIC_LUV, {255, 128, 128}, PIC_BYTE), {255, 255, 255}, 2);
  expectNear(toRGB<uint8_t>(PIC_LUV, {136, 128, 128}, PIC_BYTE), {128, 128, 128}, 2);
  // The CIE formulas divide by L*, so zero lightness needs a case of its own and is black whatever
  // u* and v* say.
  EXPECT_EQ(toRGB<uint8_t>(PIC_LUV, {0, 200, 50}, PIC_BYTE), (Bytes{0, 0, 0}));
  // Complex samples convert through their real parts.
  EXPECT_EQ(toRGB<float>(PIC_YCBCR, {0.5f, 9, 0.5f, 9, 0.5f, 9}, PIC_CFLOAT), (Bytes{128, 128, 128}));

  // Alpha travels only when both modes have it; CMYK's alpha is its fifth component.
  EXPECT_EQ(toRGB<uint16_t>(PIC_CMYK, {0, 0, 0, 0, 32768}, PIC_USHORT, PIC_ALPHA),
            (Bytes{255, 255, 255, 128}));
}

TEST(PicLineStage, AlphaAndLayouts) {
  {
    // Packed RGBA into user RGB: the alpha is dropped.
    Stage s(2, 1, PIC_RGB | PIC_ALPHA | PIC_PACKED, PIC_BYTE, PIC_RGB, PIC_BYTE);
    s.line(Bytes{1, 2, 3, 4, 5, 6, 7, 8});
    Bytes user(6, 0);
    picFileLineToUser(&s.f, user.data(), 0, 0);
    // Planar user memory holds both reds, then both greens, then both blues.
    EXPECT_EQ(user, (Bytes{1, 5, 2, 6, 3, 7}));
  }
  {
    // Packed RGB into user RGBA: the user's alpha plane is left as it was.
    Stage s(2, 1, PIC_RGB | PIC_PACKED, PIC_BYTE, PIC_RGB | PIC_ALPHA, PIC_BYTE);
    s.line(Bytes{1, 2, 3, 4, 5, 6});
    // Filled with 99 so that any write to the alpha plane would be visible.
    Bytes user(8, 99);
    picFileLineToUser(&s.f, user.data(), 0, 0);
    EXPECT_EQ(user, (Bytes{1, 4, 2, 5, 3, 6, 99, 99}));
  }
  {
    // A planar ushort file's plane 1 into a packed user buffer of the same type.
    Stage s(2, 2, PIC_RGB, PIC_USHORT, PIC_RGB | PIC_PACKED, PIC_USHORT);
    s.line(std::vector<uint16_t>{500, 600});
    std::vector<uint16_t> user(12, 0);
    picFileLineToUser(&s.f, user.data(), 1, 1);
    EXPECT_EQ(user, (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 0, 500, 0, 0, 600, 0}));
  }
  {
    // Writing a planar caller's RGB into a packed RGBA file line: opaque alpha is added.
    Stage s(2, 1, PIC_RGB | PIC_ALPHA | PIC_PACKED, PIC_FLOAT, PIC_RGB, PIC_FLOAT, 1);
    std::vector<float> data{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    picUserLineToFile(&s.f, data.data(), 0, 0);
    EXPECT_EQ(s.lineAs<float>(8), (std::vector<float>{0.1f, 0.3f, 0.5f, 1.0f, 0.2f, 0.4f, 0.6f, 1.0f}));
  }
  {
    // Writing a planar file from a packed caller: one plane per line.
    Stage s(2, 1, PIC_RGB, PIC_BYTE, PIC_RGB | PIC_PACKED, PIC_BYTE, 1);
    Bytes data{1, 2, 3, 4, 5, 6};
    picUserLineToFile(&s.f, data.data(), 0, 2);
    // Plane 2 picks the third sample of each pixel.
    EXPECT_EQ(s.lineAs<unsigned char>(2), (Bytes{3, 6}));
  }
}

TEST(PicLineStage, SignSwitch) {
  {
    Stage s(3, 1, PIC_GRAY, PIC_BYTE, PIC_GRAY, PIC_BYTE, 0, 0, 1);
    s.line(Bytes{0x80, 0x00, 0x7F});
    Bytes user(3);
    picFileLineToUser(&s.f, user.data(), 0, 0);
    // The switch moves the range by half: 0x80 becomes 0, 0 becomes 128 and 0x7F becomes 255.
    EXPECT_EQ(user, (Bytes{0, 128, 255}));
  }
  {
    Stage s(2, 1, PIC_GRAY, PIC_USHORT, PIC_GRAY, PIC_USHORT, 1, 0, 1);
    std::vector<uint16_t> data{0, 40000};
    picUserLineToFile(&s.f, data.data(), 0, 0);
    // The shift wraps within 16 bits: 0 becomes 32768, and 40000 becomes 40000 - 32768 = 7232.
    EXPECT_EQ(s.lineAs<uint16_t>(2), (std::vector<uint16_t>{32768, 7232}));
  }
  {
    Stage s(2, 1, PIC_GRAY, PIC_INT, PIC_GRAY, PIC_INT, 0, 0, 1);
    s.line(std::vector<int32_t>{16777215, 0});
    std::vector<int32_t> user(2);
    picFileLineToUser(&s.f, user.data(), 0, 0);
    // Int samples move by 8388608, half of their 24-bit scale, and not by the top bit of the
    // 32-bit word.
    EXPECT_EQ(user, (std::vector<int32_t>{8388607, -8388608}));
  }
  {
    // Double-precision file samples: the buffer has room for them and shrinks them to floats.
    Stage s(3, 1, PIC_RGB | PIC_PACKED, PIC_FLOAT, PIC_RGB | PIC_PACKED, PIC_FLOAT, 0, 0, 1);
    // Nine floats take 36 bytes, but the nine doubles that arrive first take 72.
    EXPECT_GE(s.f.lineCapacity, 2 * s.f.lineSize);
    std::vector<double> doubles{0.25, -1.5, 3, 4, 5, 6, 7, 8, 1e-3};
    s.line(doubles);
    std::vector<float> user(9);
    picFileLineToUser(&s.f, user.data(), 0, 0);
    for (int i = 0; i < 9; i++) EXPECT_FLOAT_EQ(user[i], static_cast<float>(doubles[i]));
  }
  {
    Stage s(1, 1, PIC_GRAY, PIC_CFLOAT, PIC_GRAY, PIC_CFLOAT, 1, 0, 1);
    std::vector<float> data{0.1f, -2.0f};
    picUserLineToFile(&s.f, data.data(), 0, 0);
    // Widening keeps the float's rounding, so the expected value is the double made from 0.1f, not
    // the literal 0.1.
    EXPECT_EQ(s.lineAs<double>(2), (std::vector<double>{static_cast<double>(0.1f), -2.0}));
  }
}

TEST(PicLineStage, LineCountsAndAlignedSizes) {
  PicFile f;
  f.height = 10;
  // A planar file needs height times components lines, a packed one just the height. Alpha counts
  // only if both sides have it, so RGBA read as RGB takes 30 lines and not 40.
  struct Case {
    int fileMode, userMode, lines;
  } cases[] = {
      {PIC_RGB, PIC_RGB | PIC_ALPHA, 30},
      {PIC_RGB | PIC_ALPHA, PIC_RGB | PIC_ALPHA, 40},
      {PIC_RGB | PIC_ALPHA, PIC_RGB, 30},
      {PIC_RGB | PIC_PACKED, PIC_RGB, 10},
      {PIC_CMYK, PIC_CMYK, 40},
  };
  for (const Case &c : cases) {
    f.fileMode = c.fileMode;
    f.userMode = c.userMode;
    EXPECT_EQ(picFileLineCount(&f), c.lines) << c.fileMode << " " << c.userMode;
  }
  f.fileMode = PIC_RGB;
  int line = 9, plane = 0;
  picFileLineNext(&f, &line, &plane);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(plane, 1);
  f.fileMode = PIC_RGB | PIC_PACKED;
  line = 9;
  picFileLineNext(&f, &line, &plane);
  EXPECT_EQ(line, 10);

  // The arguments are width, bits per pixel and alignment in bytes. Bits are first rounded up to
  // bytes: 3 x 24 bits are 9 bytes, aligned to 12.
  EXPECT_EQ(picAlignedLineSize(1, 1, 4), 4);
  EXPECT_EQ(picAlignedLineSize(9, 1, 1), 2);
  EXPECT_EQ(picAlignedLineSize(3, 24, 4), 12);
  EXPECT_EQ(picAlignedLineSize(5, 8, 2), 6);
  EXPECT_EQ(picAlignedLineSize(0x7FFFFFFF, 64, 4), 0x7FFFFFFF); // never wraps

  EXPECT_EQ(picDataTypeMax(PIC_USHORT), 65535);
  EXPECT_EQ(picDataTypeMin(PIC_INT), -2147483647 - 1);
  // Floats have no integer range, so the answer is 0.
  EXPECT_EQ(picDataTypeMax(PIC_FLOAT), 0);
}

TEST(PicLineStage, ConversionsThroughTheEntryPoints) {
  registerTestFormat();
  // A planar CMYK file cannot be read as RGB; a packed one can, also bottom-up and planar.
  std::vector<unsigned char> cmyk{0, 0, 0, 0, 0, 0, 0, 255};
  std::string path = tempPath("cmyk.tst");
  {
    int error = -1;
    PicFile *w = picFileCreate(path.c_str(), "TST", &error);
    ASSERT_NE(w, nullptr);
    // Two pixels, the first without ink and the second with full black, so they read back as white
    // and black.
    ASSERT_EQ(picFileWriteInfo(w, 2, 1, PIC_CMYK | PIC_PACKED | PIC_TOPDOWN, PIC_BYTE), PIC_OK);
    ASSERT_EQ(picFileWritePixels(w, cmyk.data()), PIC_OK);
    picFileClose(w);
  }
  int error = -1;
  PicFile *r = picFileOpen(path.c_str(), &error);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(picFileReadInfo(r, 0, nullptr, nullptr, nullptr, nullptr), PIC_OK);
  Bytes rgb(6, 7);
  ASSERT_EQ(picFileReadPixels(r, rgb.data(), 1, 0), PIC_OK);
  EXPECT_EQ(rgb, (Bytes{255, 0, 255, 0, 255, 0}));
  Bytes same(8);
  // The info is read again before a second pass over the pixels, this time to get the file's own
  // layout unconverted.
  ASSERT_EQ(picFileReadInfo(r, 0, nullptr, nullptr, nullptr, nullptr), PIC_OK);
  EXPECT_EQ(picFileReadPixels(r, same.data(), 0, -1), PIC_OK);
  EXPECT_EQ(same, cmyk);
  picFileClose(r);
}
