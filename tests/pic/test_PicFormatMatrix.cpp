// Every registered format writes each kind of image its checkWritable accepts, under each of
// its compressions, and reads it back with the same pixels.
#include "PicDriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Formats whose compression loses detail: their samples come back within this distance.
// JPEG files, and JPEG-compressed pages of other formats, lose detail: on this noise pattern
// their pixels are not comparable one by one (their drivers' own tests compare them with peers).
bool lossy(const std::string &format, const std::string &compression) {
  return format == "JPEG" || compression == "JPEG";
}

// Both values become int before the subtraction, because an unsigned difference would wrap:
// near(3, 5, 2) works out -2, takes 2 and answers true.
bool near(unsigned a, unsigned b, int tol) { return std::abs(static_cast<int>(a) - static_cast<int>(b)) <= tol; }

// Splits two packed 0xRRGGBB colours into their bytes and compares them channel by channel, so a
// difference in one channel cannot carry into the next. Bits above the lowest 24 are ignored.
bool coloursNear(int a, int b, int tol) {
  return near(static_cast<unsigned>(a >> 16) & 255, static_cast<unsigned>(b >> 16) & 255, tol) &&
         near(static_cast<unsigned>(a >> 8) & 255, static_cast<unsigned>(b >> 8) & 255, tol) &&
         near(static_cast<unsigned>(a) & 255, static_cast<unsigned>(b) & 255, tol);
}

TEST(PicFormatMatrix, EveryFormatReadsBackWhatItWrites) {
  const char *names[PIC_FORMAT_SLOTS];
  int formatCount = 0;
  picFormatList(names, &formatCount);
  std::vector<std::string> formats(names, names + formatCount);
  ASSERT_FALSE(formats.empty());
  struct Kind {
    int mode, type, paletteCount;
  };
  const Kind kinds[] = {
      {PIC_RGB, PIC_BYTE, 0},   {PIC_RGB | PIC_ALPHA, PIC_BYTE, 0}, {PIC_MAP, PIC_BYTE, 12},
      {PIC_GRAY, PIC_BYTE, 0},  {PIC_BINARY, PIC_BYTE, 0},          {PIC_RGB, PIC_USHORT, 0},
      {PIC_GRAY, PIC_USHORT, 0}, {PIC_RGB | PIC_ALPHA, PIC_USHORT, 0},
  };
  int written = 0;
  for (const std::string &format : formats) {
    const char *compressionNames[PIC_FORMAT_SLOTS];
    int compressionCount = 0;
    ASSERT_EQ(picFormatCompressions(format.c_str(), compressionNames, &compressionCount, -1, -1), PIC_OK);
    std::vector<std::string> compressions(compressionNames, compressionNames + compressionCount);
    // A format that lists no compressions still gets one pass, under the empty name.
    if (compressions.empty()) compressions.push_back("");
    char extensions[PIC_TEXT_SIZE] = {};
    picFormatInfo(format.c_str(), nullptr, extensions, nullptr);
    // Takes the first pattern of the list without its star: in "*.tst;" the semicolon is at 5, so
    // substr(1, 4) gives ".tst".
    std::string ext = std::string(extensions).substr(1, std::string(extensions).find(';') - 1);
    for (const std::string &compression : compressions)
      for (const Kind &k : kinds) {
        // Combinations the driver refuses are skipped, not failed. The count in written is what
        // catches a run in which everything was refused.
        if (picFormatCanWrite(format.c_str(), compression.c_str(), k.mode, k.type) != PIC_OK) continue;
        SCOPED_TRACE(format + " " + compression + " mode " + std::to_string(k.mode) + " type " +
                     std::to_string(k.type));
        // Seven pixels fill neither a whole byte at one bit each nor a multiple of four bytes at
        // one byte each, so row padding comes into play.
        const int w = 7, h = 4;
        PicImage *img = patternImage(w, h, k.mode, k.type, k.paletteCount);
        std::string path = tempPath("matrix" + ext);
        ASSERT_EQ(saveImage(path, format.c_str(), compression.c_str(), img), PIC_OK);
        int error = -1;
        PicImage *back = loadWhole(path, &error);
        ASSERT_EQ(error, PIC_OK);
        ASSERT_EQ(back->width, w);
        ASSERT_EQ(back->height, h);
        const int tol = 0;
        bool alphaBack = (back->colorMode & PIC_ALPHA) && (k.mode & PIC_ALPHA);
        // Lossy combinations skip the pixel loop, but their status and size have been checked
        // above.
        for (int y = 0; y < h && !lossy(format, compression); y++)
          for (int x = 0; x < w; x++) {
            // Byte images are compared by the colour they show, so a driver may return another
            // colour mode than it was given. 16-bit images must keep their type and match plane by
            // plane.
            if (k.type == PIC_BYTE) {
              ASSERT_TRUE(coloursNear(shownColour(back, x, y), shownColour(img, x, y), tol)) << x << "," << y;
            } else {
              ASSERT_EQ(back->dataType, k.type);
              // The mask drops the alpha flag, so only colour planes are counted here. Alpha is
              // compared below, and only if both images have it.
              for (int p = 0; p < picPlaneCount(k.mode & PIC_SPACE_MASK); p++)
                ASSERT_TRUE(near(sampleAt(back, x, y, p), sampleAt(img, x, y, p), tol * 257)) << x << "," << y;
            }
            if (alphaBack) {
              // Alpha is the last plane of each image, so each side uses its own plane count.
              ASSERT_EQ(sampleAt(back, x, y, back->planeCount - 1), sampleAt(img, x, y, img->planeCount - 1));
            }
          }
        written++;
        picImageDestroy(back);
        picImageDestroy(img);
      }
  }
  EXPECT_GT(written, 0);
}

} // namespace

namespace {

// Answers 1 only for a negative permille. The test below expects that answer to come out of the
// drivers as PIC_E_ABORTED.
int stopAtOnce(int, void *, const char *, int permille) { return permille < 0 ? 1 : 0; }

TEST(PicFormatMatrix, DriversStopWhenTheProgressCallbackSaysSo) {
  struct Case {
    const char *format, *compression;
    int mode;
  };
  const Case cases[] = {{"SGI", "RLE", PIC_RGB}, {"SGI", "NONE", PIC_GRAY}, {"RAS", "RLE", PIC_RGB},
                        {"RAS", "NONE", PIC_BINARY}, {"ICO", "NONE", PIC_RGB | PIC_ALPHA},
                        {"KOV", "NONE", PIC_MAP}};
  for (const Case &t : cases) {
    SCOPED_TRACE(std::string(t.format) + " " + t.compression);
    PicImage *img = patternImage(4, 3, t.mode, PIC_BYTE, 3);
    std::string path = tempPath(std::string("stop.") + t.format);
    // This save must come before the callback is set, because the reading half needs a complete
    // file.
    ASSERT_EQ(saveImage(path, t.format, t.compression, img), PIC_OK);
    PicCounterCallback previous = picCounterSetCallback(nullptr, stopAtOnce);
    // From here to the restoring call the checks are EXPECT, not ASSERT: an early return would
    // leave the stopping callback in place for later tests.
    EXPECT_EQ(saveImage(tempPath("stopped"), t.format, t.compression, img), PIC_E_ABORTED);
    ReadBack r = readBack(path, PIC_ALPHA);
    EXPECT_EQ(r.status, PIC_E_ABORTED);
    picCounterSetCallback(nullptr, previous);
    picImageDestroy(img);
  }
}

} // namespace
