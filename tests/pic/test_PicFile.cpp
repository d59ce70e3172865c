// The image file interface through the tests' format: descriptions, pixels, whole images,
// progress counters and the size check every reader passes.
#include "PicTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One call of the progress callback. The values 0 to 1000 are steps; -1 marks the begin of a
// counter and 1001 its end.
struct CounterEvent {
  int id;
  std::string text; // "<null>" when none
  int permille;
};
std::vector<CounterEvent> events;
int stopAtStep = -1; // answer 0 on this step (1-based), -1 never

// Steps are recounted from the recorded events, the current one included, so clearing the events
// also restarts the count that stopAtStep refers to. Begin and end events do not count. Only the
// one matching step is answered with 0; a later one would get 1 again.
int recordCounter(int id, void *, const char *text, int permille) {
  events.push_back({id, text ? text : "<null>", permille});
  int steps = 0;
  for (const CounterEvent &e : events)
    if (e.permille >= 0 && e.permille <= 1000) steps++;
  return (stopAtStep > 0 && permille >= 0 && permille <= 1000 && steps == stopAtStep) ? 0 : 1;
}

// Each test starts without a callback and with an empty event list; the callback that was
// installed before is put back afterwards, since it is shared by the whole library.
class PicFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    registerTestFormat();
    saved = picCounterSetCallback(nullptr, nullptr);
    events.clear();
    stopAtStep = -1;
  }
  void TearDown() override { picCounterSetCallback(nullptr, saved); }

  // Writes one image through the library into a TST file and returns the path.
  std::string writeImage(int w, int h, int mode, int type, const void *data,
                         const char *compression = nullptr, int order = PIC_BIG_ENDIAN) {
    std::string path = tempPath("img.tst");
    // A static member of the format, so it affects later files as well and is set back to
    // big-endian after the close.
    PicTestFormat::writeOrder = order;
    int error = -1;
    PicFile *f = picFileCreate(path.c_str(), "TST", &error);
    EXPECT_NE(f, nullptr);
    if (!f) return path;
    picFileSetCompression(f, compression);
    // The description has to come before the pixels: picFileWritePixels refuses a file that has
    // none.
    EXPECT_EQ(picFileWriteInfo(f, w, h, mode, type), PIC_OK);
    EXPECT_EQ(picFileWritePixels(f, data), PIC_OK);
    picFileClose(f);
    PicTestFormat::writeOrder = PIC_BIG_ENDIAN;
    return path;
  }

  // Saves a whole image through the library into a TST file and returns the path.
  std::string saveImage(const PicImage *img, const char *name) {
    // Unlike writeImage, this passes a whole PicImage, so its palette and attributes are written
    // along with the pixels.
    std::string path = tempPath(name);
    int error = -1;
    PicFile *f = picFileCreate(path.c_str(), "TST", &error);
    EXPECT_NE(f, nullptr);
    if (!f) return path;
    EXPECT_EQ(picFileSaveImage(f, img), PIC_OK);
    picFileClose(f);
    return path;
  }

  PicCounterCallback saved = nullptr;
};

// The check here does not stop the test, so a caller still has to test the pointer before using
// it.
PicFile *openOk(const std::string &path) {
  int error = -1;
  PicFile *f = picFileOpen(path.c_str(), &error);
  EXPECT_EQ(error, PIC_OK);
  return f;
}

} // namespace

// The files are compared as raw bytes, never as numbers, so arbitrary bit patterns are fine even
// for the float types, where a NaN would not equal itself.
TEST_F(PicFileTest, RoundTripEveryDataTypeBothOrdersBothCompressions) {
  const int w = 5, h = 3;
  for (int type : {PIC_BYTE, PIC_USHORT, PIC_INT, PIC_FLOAT, PIC_CFLOAT}) {
    for (int order : {PIC_LITTLE_ENDIAN, PIC_BIG_ENDIAN}) {
      for (const char *comp : {"NONE", "RLE"}) {
        SCOPED_TRACE(std::string(picDataTypeName(type)) + " order " + std::to_string(order) + " " + comp);
        int mode = PIC_RGB | PIC_PACKED;
        int size = picImageDataSize(w, h, mode, type);
        std::vector<unsigned char> data(size);
        // Neighbouring bytes always differ, the first ones being 1, 8 and 15, so a missing or
        // doubled byte swap within a sample cannot go unnoticed.
        for (int i = 0; i < size; i++) data[i] = static_cast<unsigned char>(i * 7 + 1);
        // Writing in the foreign byte order needs swapped samples; this copy shows whether the
        // swap was done in the caller's buffer.
        std::vector<unsigned char> copy = data;
        std::string path = writeImage(w, h, mode, type, data.data(), comp, order);
        EXPECT_EQ(data, copy); // the caller's data is never swapped in place

        PicFile *f = openOk(path);
        ASSERT_NE(f, nullptr);
        char compression[PIC_TEXT_SIZE];
        int count = 0;
        // Outputs that are not wanted may be null, here the first one.
        picFileGetInfo(f, nullptr, compression, &count);
        EXPECT_STREQ(compression, comp);
        EXPECT_EQ(count, 1);
        int rw, rh, rmode, rtype;
        ASSERT_EQ(picFileReadInfo(f, 0, &rw, &rh, &rmode, &rtype), PIC_OK);
        EXPECT_EQ(rw, w);
        EXPECT_EQ(rh, h);
        EXPECT_EQ(rmode, mode);
        EXPECT_EQ(rtype, type);
        std::vector<unsigned char> back(size, 0);
        // The 0 asks for the file's own data type rather than bytes, and the -1 for its own
        // layout, so the result must equal what was written.
        ASSERT_EQ(picFileReadPixels(f, back.data(), 0, -1), PIC_OK);
        EXPECT_EQ(back, data);
        picFileClose(f);
      }
    }
  }
}

TEST_F(PicFileTest, ReadInfoChecksTheIndexAndReportsPalettes) {
  // Three images: a gray palette, a black-and-white palette, a coloured palette.
  TstBuilder b(PIC_LITTLE_ENDIAN, 0, 3);
  // The leading 2 matches the two index bytes appended after the description, one for each pixel
  // of a 2 x 1 image.
  b.image(2, 2, 1, PIC_MAP, PIC_BYTE, 0, 0, {0x000000, 0x808080, 0xFFFFFF});
  b.u8(2);
  b.u8(0);
  b.image(2, 2, 1, PIC_MAP | PIC_TOPDOWN, PIC_BYTE, 0, 0, {0x000000, 0xFFFFFF});
  b.u8(1);
  b.u8(0);
  b.image(2, 2, 1, PIC_MAP, PIC_BYTE, 0, 0, {0x000000, 0x102030});
  b.u8(1);
  b.u8(7);
  std::string path = tempPath("maps.tst");
  writeWhole(path, b.bytes);

  PicFile *f = openOk(path);
  ASSERT_NE(f, nullptr);
  int mode = -1;
  // Indices run from 0 to 2 here; the first one past the end and a negative one are both refused.
  EXPECT_EQ(picFileReadInfo(f, 3, nullptr, nullptr, &mode, nullptr), PIC_E_DATA);
  EXPECT_EQ(picFileReadInfo(f, -1, nullptr, nullptr, &mode, nullptr), PIC_E_DATA);

  ASSERT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, &mode, nullptr), PIC_OK);
  // All entries have equal red, green and blue, so the image is presented as gray although the
  // file says PIC_MAP.
  EXPECT_EQ(mode, PIC_GRAY);
  unsigned char px[2];
  ASSERT_EQ(picFileReadPixels(f, px, 1, 0), PIC_OK);
  EXPECT_EQ(px[0], 255); // index 2 of the gray palette
  EXPECT_EQ(px[1], 0);

  ASSERT_EQ(picFileReadInfo(f, 1, nullptr, nullptr, &mode, nullptr), PIC_OK);
  // Black and white alone make the image binary. Only the colour space is replaced: the line order
  // flag survives.
  EXPECT_EQ(mode, PIC_BINARY | PIC_TOPDOWN);
  int palette[256], count = 0;
  picFileGetPalette(f, palette, &count);
  // The palette can still be asked for after the mode has become binary.
  EXPECT_EQ(count, 2);
  ASSERT_EQ(picFileReadPixels(f, px, 1, 0), PIC_OK);
  // Binary samples are 0 and 1, so index 1 stays 1 and does not become 255.
  EXPECT_EQ(px[0], 1);

  ASSERT_EQ(picFileReadInfo(f, 2, nullptr, nullptr, &mode, nullptr), PIC_OK);
  // 0x102030 has unequal channels; one such entry is enough to keep the image a palette image.
  EXPECT_EQ(mode, PIC_MAP);
  ASSERT_EQ(picFileReadPixels(f, px, 1, 0), PIC_OK);
  EXPECT_EQ(px[1], 7); // indices stay indices
  picFileClose(f);
}

TEST_F(PicFileTest, ConversionRules) {
  // The rule looks only at the description, so a bare PicFile with these five fields set is enough
  // and no file is opened.
  PicFile f;
  struct Case {
    int writing, fileMode, fileType, userMode, userType, allowed;
  } cases[] = {
      {0, PIC_RGB, PIC_BYTE, PIC_RGB, PIC_BYTE, 1},
      {0, PIC_RGB | PIC_PACKED, PIC_USHORT, PIC_RGB, PIC_BYTE, 1},
      {0, PIC_RGB, PIC_USHORT, PIC_RGB, PIC_INT, 0},          // only to bytes or the file's type
      {0, PIC_CMYK, PIC_BYTE, PIC_RGB, PIC_BYTE, 0},          // planar, several components
      {0, PIC_CMYK | PIC_PACKED, PIC_BYTE, PIC_RGB, PIC_BYTE, 1},
      {0, PIC_YCBCR | PIC_PACKED, PIC_USHORT, PIC_RGB, PIC_USHORT, 0}, // colour to non-bytes
      {0, PIC_RGB | PIC_ALPHA, PIC_FLOAT, PIC_RGB | PIC_PACKED, PIC_FLOAT, 1},
      {1, PIC_RGB, PIC_BYTE, PIC_RGB | PIC_PACKED, PIC_BYTE, 1},
      {1, PIC_RGB, PIC_BYTE, PIC_RGB, PIC_USHORT, 0},
      {1, PIC_GRAY, PIC_BYTE, PIC_RGB, PIC_BYTE, 0},
      {1, PIC_RGB | PIC_PACKED, PIC_BYTE, PIC_YCBCR | PIC_PACKED, PIC_BYTE, 0},
  };
  // In the writing cases a different layout is accepted, but a different data type or colour space
  // is not. Reading is wider: packed CMYK bytes may become RGB, and ushort samples may become
  // bytes.
  for (const Case &c : cases) {
    f.writing = c.writing;
    f.fileMode = c.fileMode;
    f.fileType = c.fileType;
    f.userMode = c.userMode;
    f.userType = c.userType;
    EXPECT_EQ(picFileConversionAllowed(&f), c.allowed)
        << c.writing << " " << c.fileMode << "/" << c.fileType << " -> " << c.userMode << "/" << c.userType;
  }
}

TEST_F(PicFileTest, WriteInfoRefusesBeforeTheDriverIsAsked) {
  int error = -1;
  PicFile *f = picFileCreate(tempPath("w.tst").c_str(), "TST", &error);
  ASSERT_NE(f, nullptr);
  // Palette indices have to be bytes.
  EXPECT_EQ(picFileWriteInfo(f, 4, 4, PIC_MAP, PIC_INT), PIC_E_DATA);
  EXPECT_EQ(picFileWriteInfo(f, 0, 4, PIC_GRAY, PIC_BYTE), PIC_E_DATA);
  // 65536 * 65536 is 2 to the power 32, which would wrap to 0 in 32 bits and then look like a tiny
  // image.
  EXPECT_EQ(picFileWriteInfo(f, 65536, 65536, PIC_GRAY, PIC_BYTE), PIC_E_DATA);
  picFileSetCompression(f, "LZW");
  EXPECT_EQ(picFileWriteInfo(f, 4, 4, PIC_GRAY, PIC_BYTE), PIC_E_COMPRESSION);
  unsigned char px[16] = {};
  // The refused calls above must not leave a description behind, or these pixels would be written
  // with it.
  EXPECT_EQ(picFileWritePixels(f, px), PIC_E_DATA); // nothing described
  picFileSetCompression(f, "A-NAME-LONGER-THAN-THE-FIELD");
  char comp[PIC_TEXT_SIZE];
  picFileGetInfo(f, nullptr, comp, nullptr);
  // A name that is too long is cut so that its terminating zero still fits.
  EXPECT_EQ(std::strlen(comp), static_cast<size_t>(PIC_COMPRESSION_SIZE - 1));
  picFileClose(f);
}

TEST_F(PicFileTest, AttributesAndPalettesTravelWithWholeImages) {
  PicImage *img = picImageCreate(3, 2, PIC_MAP, PIC_BYTE);
  // Indices repeat 0, 1, 2 and so use each of the three palette entries.
  for (int i = 0; i < 6; i++) img->planes[0][i] = static_cast<unsigned char>(i % 3);
  img->palette[0] = 0xFF0000;
  img->palette[1] = 0x00FF00;
  img->palette[2] = 0x0000FF;
  img->paletteCount = 3;
  // With -1 no length is given; the text still comes back whole and terminated.
  picImageSetAttribute(img, "Description", PIC_BYTE, -1, "three colours");
  std::string path = saveImage(img, "whole.tst");
  int error = -1;
  PicImage *back = picLoadImage(path.c_str(), 0, &error);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(error, PIC_OK);
  EXPECT_EQ(picImageMatchAll(img, back), 1);
  EXPECT_EQ(std::memcmp(img->planes[0], back->planes[0], 6), 0);
  EXPECT_EQ(back->paletteCount, 3);
  EXPECT_EQ(back->palette[2], 0x0000FF);
  EXPECT_STREQ(static_cast<char *>(picImageGetAttribute(back, "Description", nullptr, nullptr)),
               "three colours");
  picImageDestroy(back);
  // The file holds one image, so index 1 does not exist: the result is null and the error is set.
  EXPECT_EQ(picLoadImage(path.c_str(), 1, &error), nullptr);
  EXPECT_EQ(error, PIC_E_DATA);
  picImageDestroy(img);

  // A gray image holding only 0 and 255 comes back as a binary image of 0 and 1.
  unsigned char bw[4] = {0, 255, 255, 0};
  path = writeImage(2, 2, PIC_GRAY, PIC_BYTE, bw);
  back = picLoadImage(path.c_str(), 0, &error);
  ASSERT_NE(back, nullptr);
  // The file itself is gray; the change to binary is made when the whole image is loaded, and its
  // 255 becomes 1.
  EXPECT_EQ(back->colorMode, PIC_BINARY);
  EXPECT_EQ(back->planes[0][1], 1);
  picImageDestroy(back);

  // A ushort RGB image loaded as a bitmap is bytes.
  uint16_t rgb16[3 * 2] = {0, 65535, 32768, 0, 65535, 0};
  path = writeImage(2, 1, PIC_RGB, PIC_USHORT, rgb16);
  back = picLoadBitmap(path.c_str(), 0, &error);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->dataType, PIC_BYTE);
  EXPECT_EQ(back->colorMode, PIC_RGB);
  // 65535 maps to 255 and 32768 to 128.
  unsigned char expected[6] = {0, 255, 128, 0, 255, 0};
  EXPECT_EQ(std::memcmp(back->planes[0], expected, 6), 0);
  picImageDestroy(back);

  EXPECT_EQ(picLoadImage(tempPath("absent.tst").c_str(), 0, &error), nullptr);
  EXPECT_EQ(error, PIC_E_OPEN);
}

TEST_F(PicFileTest, ProgressCountersReportPassesAndStops) {
  // Without a callback nothing is counted and every step goes on.
  EXPECT_EQ(picCounterBegin("x"), -1);
  // Stepping the id -1 answers 1, so code that counts needs no special case for a missing
  // callback.
  EXPECT_EQ(picCounterStep(-1), 1);

  picCounterSetCallback(nullptr, recordCounter);
  int id = picCounterBegin("job");
  ASSERT_GE(id, 0);
  picCounterSetTotal(id, 3, "Reading TST...");
  // One step more than the total. The fourth starts a second pass: it is reported as 333 again and
  // carries the text again.
  for (int i = 0; i < 4; i++) picCounterStep(id);
  picCounterEnd(id);
  std::vector<int> permille;
  std::vector<std::string> texts;
  for (const CounterEvent &e : events) {
    permille.push_back(e.permille);
    texts.push_back(e.text);
  }
  // Six events come from one begin, four steps and one end; setting the total reports nothing by
  // itself.
  EXPECT_EQ(permille, (std::vector<int>{-1, 333, 666, 1000, 333, 1001}));
  EXPECT_EQ(texts, (std::vector<std::string>{"job", "Reading TST...", "<null>", "<null>",
                                             "Reading TST...", "<null>"}));

  // Through a file: the file name starts, one step per line, the end closes the counter.
  events.clear();
  unsigned char px[4 * 3] = {};
  std::string path = writeImage(4, 3, PIC_GRAY, PIC_BYTE, px);
  // Writing the file has reported events of its own; only those of reading are examined below.
  events.clear();
  PicFile *f = openOk(path);
  ASSERT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr), PIC_OK);
  ASSERT_EQ(picFileReadPixels(f, px, 0, -1), PIC_OK);
  picFileClose(f);
  // The begin, three lines and the end.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].text, path);
  EXPECT_EQ(events[1].text, "Reading TST...");
  EXPECT_EQ(events[3].permille, 1000);
  EXPECT_EQ(events[4].permille, 1001);

  // A callback that says stop makes the driver return PIC_E_ABORTED.
  events.clear();
  stopAtStep = 2;
  f = openOk(path);
  ASSERT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr), PIC_OK);
  EXPECT_EQ(picFileReadPixels(f, px, 0, -1), PIC_E_ABORTED);
  // An aborted read does not close the file; that stays with the caller.
  picFileClose(f);
}

// The check works in two stages: sizes whose products do not fit are refused, then sizes the file
// could not plausibly hold. 30000 * 30000 pixels still fit in an int, but times 4 components of 8
// bytes they do not. The second stage is coarse: 40 * 40 = 1600 bytes pass with a body of 400,
// while 3000 * 3000 = 9000000 do not.
TEST_F(PicFileTest, SizesTheFileCannotHoldAreRefused) {
  struct Case {
    const char *what;
    int w, h, mode, type, rle;
    int expected;
  } cases[] = {
      {"zero width", 0, 5, PIC_GRAY, PIC_BYTE, 0, PIC_E_DATA},
      {"negative height", 4, -3, PIC_GRAY, PIC_BYTE, 0, PIC_E_DATA},
      {"pixel count overflows", 65536, 65536, PIC_GRAY, PIC_BYTE, 0, PIC_E_DATA},
      {"bytes overflow", 30000, 30000, PIC_RGB | PIC_ALPHA, PIC_CFLOAT, 0, PIC_E_DATA},
      {"line overflows", 0x7FFFFFFF, 1, PIC_GRAY, PIC_BYTE, 0, PIC_E_DATA},
      {"more than a small file holds", 3000, 3000, PIC_GRAY, PIC_BYTE, 0, PIC_E_DATA},
      {"invalid type", 4, 4, PIC_GRAY, 9, 0, PIC_E_DATA},
      {"invalid mode bits", 4, 4, PIC_GRAY | 0x1000, PIC_BYTE, 0, PIC_E_DATA},
      {"fits raw", 40, 40, PIC_GRAY, PIC_BYTE, 0, PIC_OK},
      {"fits with run-length coding", 400, 400, PIC_GRAY, PIC_BYTE, 1, PIC_OK},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TstBuilder b(PIC_BIG_ENDIAN, c.rle, 1);
    b.image(0, c.w, c.h, c.mode, c.type);
    b.bytes.resize(b.bytes.size() + 400, 0); // a 400-byte body
    std::string path = tempPath("size.tst");
    writeWhole(path, b.bytes);
    PicFile *f = openOk(path);
    ASSERT_NE(f, nullptr);
    int w = -1;
    // Only the width is asked for; the other outputs may be null.
    EXPECT_EQ(picFileReadInfo(f, 0, &w, nullptr, nullptr, nullptr), c.expected);
    if (c.expected != PIC_OK) {
      // Nothing described: reading pixels is refused rather than trusting half-read sizes.
      unsigned char px[16];
      EXPECT_EQ(picFileReadPixels(f, px, 1, 0), PIC_E_DATA);
      int error = -1;
      // Loading reads the description itself, so it must fail with the same code and give no
      // image.
      EXPECT_EQ(picFileLoadImage(f, 0, &error), nullptr);
      EXPECT_EQ(error, c.expected);
    }
    picFileClose(f);
  }

  // A palette count beyond 256 is refused before it reaches the palette.
  TstBuilder p(PIC_LITTLE_ENDIAN);
  p.u32(0);
  p.u32(2);
  p.u32(2);
  p.u32(PIC_MAP);
  p.u32(PIC_BYTE);
  p.u8(0);
  p.u8(0);
  p.u16(300);
  // Room for 300 entries of up to four bytes and the four pixels, 1204 in all, so the refusal
  // cannot come from the file being too short.
  p.bytes.resize(p.bytes.size() + 1300, 0);
  std::string path = tempPath("pal.tst");
  writeWhole(path, p.bytes);
  PicFile *f = openOk(path);
  EXPECT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr), PIC_E_DATA);
  picFileClose(f);
}

// The six bytes fill one line of four and half of the next, and the third line is absent
// altogether.
TEST_F(PicFileTest, TruncatedPixelsGiveAnAccessErrorAndAPartialImage) {
  TstBuilder b(PIC_LITTLE_ENDIAN);
  b.image(6, 4, 3, PIC_GRAY | PIC_TOPDOWN, PIC_BYTE);
  for (int i = 0; i < 6; i++) b.u8(10 + i); // two of three lines
  std::string path = tempPath("short.tst");
  writeWhole(path, b.bytes);
  PicFile *f = openOk(path);
  int error = -1;
  PicImage *img = picFileLoadImage(f, 0, &error);
  picFileClose(f);
  // An image and an error can come together: callers have to look at both, and still own the
  // image.
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(error, PIC_E_ACCESS);
  // Top line first in the file, bottom line first in the image; the cut line is not delivered.
  unsigned char expected[12] = {0, 0, 0, 0, 0, 0, 0, 0, 10, 11, 12, 13};
  EXPECT_EQ(std::memcmp(img->planes[0], expected, 12), 0);
  picImageDestroy(img);
}

TEST_F(PicFileTest, FilesInMemory) {
  uint16_t px[2 * 2] = {1, 2, 3, 4};
  std::string path = writeImage(2, 2, PIC_GRAY, PIC_USHORT, px);
  std::vector<unsigned char> bytes = readWhole(path);
  // The descriptor only points at the vector's bytes, so the vector has to stay alive and
  // unchanged while the file is read.
  PicMemoryFileDesc d{bytes.data(), static_cast<long long>(bytes.size()), 0};
  // With the memory module the name argument is the address of a descriptor. The choice holds for
  // the whole library, so the previous module is put back after the call.
  int saved = picBinSelectModule(PIC_MODULE_MEMORY);
  int error = -1;
  PicImage *img = picLoadImage(reinterpret_cast<const char *>(&d), 0, &error);
  picBinSelectModule(saved);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(error, PIC_OK);
  // The file is big-endian; a sample that reads as 4 here has been brought into the machine's own
  // order.
  EXPECT_EQ(reinterpret_cast<uint16_t *>(img->planes[0])[3], 4);
  picImageDestroy(img);

  // Written into memory, the descriptor names the file's bytes and no more once it is closed.
  PicMemoryFileDesc out{nullptr, 16, 1.0f};
  saved = picBinSelectModule(PIC_MODULE_MEMORY);
  PicFile *f = picFileCreate(reinterpret_cast<const char *>(&out), "TST", &error);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(picFileWriteInfo(f, 2, 2, PIC_GRAY, PIC_USHORT), PIC_OK);
  EXPECT_EQ(picFileWritePixels(f, px), PIC_OK);
  // The close comes before the module is changed back and before the descriptor is looked at,
  // since only then does it describe the finished file.
  picFileClose(f);
  picBinSelectModule(saved);
  ASSERT_NE(out.buffer, nullptr);
  // The same image written to disk and to memory must give the same bytes.
  EXPECT_EQ(std::vector<unsigned char>(static_cast<unsigned char *>(out.buffer),
                                       static_cast<unsigned char *>(out.buffer) + out.size),
            bytes);
  // The buffer belongs to the caller once the file is closed.
  std::free(out.buffer);
}

TEST_F(PicFileTest, FileAttributesAreSetListedRemovedAndWritten) {
  std::string path = tempPath("attributes.tst");
  int error = -1;
  PicFile *f = picFileCreate(path.c_str(), "TST", &error);
  ASSERT_NE(f, nullptr);
  const float resolution[2] = {72.0f, 96.0f};
  // For text the count includes the terminating zero: five letters and one.
  picFileSetAttribute(f, "Description", PIC_BYTE, 6, "first");
  picFileSetAttribute(f, "Description", PIC_BYTE, 7, "second"); // replaces the first
  picFileSetAttribute(f, "XResolution", PIC_FLOAT, 2, resolution);
  picFileSetAttribute(f, "Artist", PIC_BYTE, 3, "me");
  picFileSetAttribute(f, "Artist", PIC_BYTE, 0, nullptr); // null data removes it
  picFileSetAttribute(f, "Absent", PIC_BYTE, 0, nullptr);  // removing what is not there does nothing

  struct Row {
    const char *name;
    int type, count; // the expected type and count; count 0: absent
  } rows[] = {{"Description", PIC_BYTE, 7}, {"XResolution", PIC_FLOAT, 2}, {"Artist", 0, 0}, {"Absent", 0, 0}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    // Values no attribute has, so an output that is left alone can be told from one that is set.
    int type = -1, count = -1;
    void *data = picFileGetAttribute(f, r.name, &type, &count);
    if (r.count == 0) {
      EXPECT_EQ(data, nullptr);
      EXPECT_EQ(count, -1); // outputs untouched
      continue;
    }
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(type, r.type);
    EXPECT_EQ(count, r.count);
    EXPECT_NE(picFileGetAttribute(f, r.name, nullptr, nullptr), nullptr); // both outputs optional
  }
  EXPECT_STREQ(static_cast<char *>(picFileGetAttribute(f, "Description", nullptr, nullptr)), "second");
  EXPECT_EQ(static_cast<float *>(picFileGetAttribute(f, "XResolution", nullptr, nullptr))[1], 96.0f);
  // A null name is answered like an unknown one.
  EXPECT_EQ(picFileGetAttribute(f, nullptr, nullptr, nullptr), nullptr);

  // The count is asked for first, without an array; a second call then fills an array that must
  // have room for that many names.
  int n = -1;
  picFileListAttributes(f, nullptr, &n);
  EXPECT_EQ(n, 2);
  const char *names[2] = {};
  picFileListAttributes(f, names, nullptr);
  std::vector<std::string> listed(names, names + 2);
  // Sorted because the order in which names are listed is not part of what is tested.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"Description", "XResolution"}));

  // The format writes the description it finds among the file's attributes.
  unsigned char px[4] = {1, 2, 3, 4};
  // The attributes are already in place when the image is described and written, so the format can
  // find them.
  EXPECT_EQ(picFileWriteInfo(f, 2, 2, PIC_GRAY, PIC_BYTE), PIC_OK);
  EXPECT_EQ(picFileWritePixels(f, px), PIC_OK);
  picFileClose(f);
  f = openOk(path);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr), PIC_OK);
  EXPECT_STREQ(static_cast<char *>(picFileGetAttribute(f, "Description", nullptr, nullptr)), "second");
  // This format does not store the resolution, so it was an attribute of the first PicFile only
  // and is gone after reopening.
  EXPECT_EQ(picFileGetAttribute(f, "XResolution", nullptr, nullptr), nullptr);
  picFileClose(f);
}

TEST_F(PicFileTest, AMapImageKeepsItsPaletteWhateverItsFlags) {
  const int palette[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  for (int flags : {0, PIC_TOPDOWN, PIC_PACKED, PIC_TOPDOWN | PIC_PACKED}) {
    SCOPED_TRACE("flags " + std::to_string(flags));
    PicImage *img = picImageCreate(3, 2, PIC_MAP | flags, PIC_BYTE);
    ASSERT_NE(img, nullptr);
    for (int i = 0; i < 6; i++) img->planes[0][i] = static_cast<unsigned char>(i % 3);
    // Copies three ints; paletteCount has to be set as well, because it says how many entries are
    // valid.
    std::memcpy(img->palette, palette, sizeof palette);
    img->paletteCount = 3;
    std::string path = saveImage(img, "map_flags.tst");
    picImageDestroy(img);

    int error = -1;
    PicImage *back = picLoadImage(path.c_str(), 0, &error);
    ASSERT_NE(back, nullptr);
    // The flags are gone: a loaded image has separate planes and the bottom line first, however
    // the saved one was laid out.
    EXPECT_EQ(back->colorMode, PIC_MAP);
    EXPECT_EQ(back->paletteCount, 3);
    EXPECT_EQ(std::vector<int>(back->palette, back->palette + 3),
              std::vector<int>(palette, palette + 3));
    picImageDestroy(back);
  }
}

TEST_F(PicFileTest, WholeImagesKeepTheAlphaTheFileHas) {
  // Every file below holds 2 x 1 pixels; the image comes back as separate planes, bottom line
  // first, whatever layout the file has, with the alpha plane last.
  struct Case {
    int fileMode, fileType;
    std::vector<unsigned char> fileData;
    int imageMode;
    std::vector<unsigned char> imageData;
  };
  // In the second case the packed pixels 1 2 3 4 and 5 6 7 8 are regrouped by component: red 1 5,
  // green 2 6, blue 3 7, alpha 4 8. The ushort case lists raw bytes, which are written and read in
  // the machine's order and so come back equal on any machine.
  const Case cases[] = {
      {PIC_RGB | PIC_ALPHA, PIC_BYTE, {1, 2, 3, 4, 5, 6, 7, 8}, PIC_RGB | PIC_ALPHA,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {PIC_RGB | PIC_ALPHA | PIC_PACKED | PIC_TOPDOWN, PIC_BYTE, {1, 2, 3, 4, 5, 6, 7, 8},
       PIC_RGB | PIC_ALPHA, {1, 5, 2, 6, 3, 7, 4, 8}},
      {PIC_GRAY | PIC_ALPHA, PIC_USHORT, {0, 1, 0, 2, 0, 3, 0, 4}, PIC_GRAY | PIC_ALPHA,
       {0, 1, 0, 2, 0, 3, 0, 4}},
      // Gray and alpha of only 0 and 255 stay gray: the alpha is not a binary image's.
      {PIC_GRAY | PIC_ALPHA, PIC_BYTE, {0, 255, 255, 0}, PIC_GRAY | PIC_ALPHA, {0, 255, 255, 0}},
      {PIC_RGB, PIC_BYTE, {1, 2, 3, 4, 5, 6}, PIC_RGB, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("file mode " + std::to_string(c.fileMode));
    std::vector<unsigned char> data = c.fileData;
    std::string path = writeImage(2, 1, c.fileMode, c.fileType, data.data());
    int error = -1;
    PicImage *img = picLoadImage(path.c_str(), 0, &error);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(error, PIC_OK);
    EXPECT_EQ(img->colorMode, c.imageMode);
    EXPECT_EQ(img->dataType, c.fileType);
    // The planes lie one after the other in a single block, so size bytes from the first plane
    // cover them all, alpha included.
    EXPECT_EQ(std::vector<unsigned char>(img->planes[0], img->planes[0] + img->size), c.imageData);
    picImageDestroy(img);
  }
}

TEST_F(PicFileTest, AGrayPaletteImageReadsTheSameEveryTime) {
  // Levels 10, 20, 30 behind indices 0, 1, 2: every read gives levels, not indices.
  TstBuilder b(PIC_LITTLE_ENDIAN);
  b.image(3, 3, 1, PIC_MAP | PIC_TOPDOWN, PIC_BYTE, 0, 0, {0x0A0A0A, 0x141414, 0x1E1E1E});
  // One index per pixel, in an order different from the palette's, so that indices and levels
  // cannot be confused.
  for (unsigned v : {2, 0, 1}) b.u8(v);
  std::string path = tempPath("graymap.tst");
  writeWhole(path, b.bytes);
  PicFile *f = openOk(path);
  ASSERT_NE(f, nullptr);
  int mode = -1;
  ASSERT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, &mode, nullptr), PIC_OK);
  EXPECT_EQ(mode, PIC_GRAY | PIC_TOPDOWN);
  const std::vector<unsigned char> levels = {30, 10, 20};
  // All three reads follow a single picFileReadInfo. Translating the palette must not change what
  // the file object remembers, or a later read would return indices or translate twice.
  for (int asBitmap : {0, 1, 0}) {
    SCOPED_TRACE("bitmap " + std::to_string(asBitmap));
    // 0xEE is neither an index nor a level used here, so a pixel that is not delivered shows up.
    std::vector<unsigned char> px(3, 0xEE);
    ASSERT_EQ(picFileReadPixels(f, px.data(), asBitmap, -1), PIC_OK);
    EXPECT_EQ(px, levels);
  }
  picFileClose(f);
}
