// The older code-based interface: format codes, whole-image loads and saves of byte planes and
// indices, and the four callbacks, through the TIFF and BMP drivers.
#include "PicPeerSupport.h"
#include "PicTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

namespace {

// Saves small generated pictures through the code-based calls, loads them back, and compares
// bytes, palettes and settings with what went in. The callbacks get no context pointer, so they
// talk to the tests through the variables here: the given values go to the library, and the seen
// ones keep what it passed in. A callback must be registered before the save or load that should
// call it. The fixture clears the progress log before each test and unregisters the callbacks
// after it, but the given and seen values survive from one step to the next.
struct ProgressCall {
  std::string name;
  int percent, flag;
};
std::vector<ProgressCall> progressCalls;
// Minus one matches no reported percentage, so recording alone does not stop a save or load.
int stopAtPercent = -1;

// Stops only on an exact match: with stopAtPercent at 30 the calls for 10 and 20 return 0 and the
// one for 30 returns 1. A null name is stored as an empty string, because building a std::string
// from a null pointer is undefined.
int recordProgress(const char *name, int percent, int flag) {
  progressCalls.push_back({name ? name : "", percent, flag});
  return percent == stopAtPercent ? 1 : 0;
}

double givenX = 0, givenY = 0;
int givenUnit = 0;
// Starts at -1 rather than 0, since zeros are what a file without resolution is expected to give.
double seenX = -1, seenY = -1;
int seenUnit = -1;
// Serves both directions: the incoming values are copied out before the given ones replace them.
// With the two halves swapped, a load check would only see the test's own numbers.
void resolution(const char *, double *x, double *y, int *unit) {
  seenX = *x;
  seenY = *y;
  seenUnit = *unit;
  *x = givenX;
  *y = givenY;
  *unit = givenUnit;
}

std::string givenText;
std::string seenText;
// Rewritten by each call, so it describes the latest one only.
bool sawNull = false;
// Saving, the buffer holds PIC_LEGACY_TEXT_SIZE bytes: a longer text fills it whole, without
// a terminator, and the library ends it at the last byte.
void description(const char *, char *text) {
  // A null text leaves seenText as the previous call left it, so a test must check sawNull before
  // trusting the string.
  sawNull = text == nullptr;
  if (text) {
    // Reads up to a terminator, so the buffer has to be terminated on entry, also when saving.
    seenText = text;
    // The extra one copies the terminator of a text that fits. For 60 characters the minimum is
    // PIC_LEGACY_TEXT_SIZE, so no terminator is copied.
    std::memcpy(text, givenText.c_str(), std::min(givenText.size() + 1, size_t{PIC_LEGACY_TEXT_SIZE}));
  }
}

// No unsigned char can be -1, so an index of 0 proves that the callback ran.
int seenIndex = -1;
void transparency(const char *, unsigned char *index) { seenIndex = *index; }

// The callbacks have different signatures but share one registration call, so the type is erased
// here. The compiler can no longer check the match: the numbers registered with a function must be
// those for its real signature.
PicLegacyCallback cb(void *f) { return reinterpret_cast<PicLegacyCallback>(f); }

// Counts the directory's own dot entries and the descriptor that opendir uses as well, so the
// result is meaningful only as a difference between two calls. It is 0 if the directory cannot be
// opened.
int openFiles() {
  int n = 0;
  if (DIR *d = opendir("/proc/self/fd")) {
    while (readdir(d)) n++;
    closedir(d);
  }
  return n;
}

class PicLegacyTest : public ::testing::Test {
protected:
  // The stop value is shared by the tests; one left at 30 would abort the next test that records
  // progress.
  void SetUp() override {
    registerTestFormat();
    picBinSelectModule(PIC_MODULE_SYSTEM);
    progressCalls.clear();
    stopAtPercent = -1;
  }
  void TearDown() override {
    // The pairs are the two numbers given at registration: progress is 0 and -1, resolution 1 and
    // -1, transparency 0 and 2, description 0 and 3.
    for (auto which : {std::pair<int, int>{0, -1}, {1, -1}, {0, 2}, {0, 3}})
      picRegisterCallback(nullptr, which.first, which.second);
  }
  // A w x h picture as three planes in one block.
  static std::vector<unsigned char> planes(int w, int h) {
    std::vector<unsigned char> p(static_cast<size_t>(3 * w * h));
    // The cast keeps the low eight bits: byte 7 is 203 + 1 = 204, and byte 9 is 261 + 1 = 262,
    // which wraps to 6. Neighbouring bytes differ, so shifted or swapped planes show up.
    for (size_t i = 0; i < p.size(); i++) p[i] = static_cast<unsigned char>(i * 29 + i / 7);
    return p;
  }
};

TEST_F(PicLegacyTest, FormatCodesNameTheFormatAndWhetherItIsCompressed) {
  // The low byte is the format and 0x100 marks compression, so TIFF is 3 plain and 0x103 with LZW.
  // An unknown name gives -1, and names are case-sensitive.
  EXPECT_EQ(picFormatCode("TIFF", "NONE"), 3);
  EXPECT_EQ(picFormatCode("TIFF", "LZW"), 0x103);
  EXPECT_EQ(picFormatCode("BMP", "NONE"), 0);
  EXPECT_EQ(picFormatCode("TGA", ""), 0x108);
  EXPECT_EQ(picFormatCode("PNG", "NONE"), -1);
  EXPECT_EQ(picFormatCode("tiff", "NONE"), -1);

  const int w = 5, h = 3;
  std::vector<unsigned char> p = planes(w, h);
  struct Case {
    const char *file;
    int saveCode, readCode;
    const char *compression;
  };
  const Case cases[] = {{"plain.tif", 3, 3, "NONE"}, {"packed.tif", 0x103, 0x103, "LZW"},
                        {"plain.bmp", 0, 0, "NONE"}};
  for (const Case &c : cases) {
    std::string path = tempPath(c.file);
    // The planes follow each other, so with 5 x 3 pixels green starts at byte 15 and blue at byte
    // 30.
    ASSERT_EQ(picSaveImageRGB(w, h, c.saveCode, p.data(), p.data() + w * h, p.data() + 2 * w * h, path.c_str()),
              PIC_OK);
    int code = 0;
    EXPECT_EQ(picFileFormatCode(path.c_str(), &code), PIC_OK);
    EXPECT_EQ(code, c.readCode) << c.file;
    int error = 0;
    PicFile *f = picFileOpen(path.c_str(), &error);
    ASSERT_NE(f, nullptr);
    char compression[PIC_TEXT_SIZE];
    picFileGetInfo(f, nullptr, compression, nullptr);
    EXPECT_STREQ(compression, c.compression);
    picFileClose(f);
  }
  // Formats without a code: a PNG file (whether or not a driver takes it) and a file of the
  // tests' own format.
  std::string png = tempPath("x.png");
  ASSERT_EQ(std::system(("convert -size 2x2 xc:red '" + png + "' 2>/dev/null").c_str()), 0);
  std::string tst = tempPath("x.tst");
  ASSERT_EQ(writeImageFile(tst, "TST", "NONE", w, h, PIC_RGB, PIC_BYTE, p.data()), PIC_OK);
  for (const std::string &path : {png, tst}) {
    // Starts at 0, which is a real code (BMP), so the check for -1 proves that the failing call
    // stores its answer.
    int code = 0;
    EXPECT_EQ(picFileFormatCode(path.c_str(), &code), PIC_E_FORMAT);
    EXPECT_EQ(code, -1);
  }
  // Codes beyond the table.
  EXPECT_EQ(picSaveImageRGB(w, h, 9, p.data(), p.data() + w * h, p.data() + 2 * w * h, tempPath("x").c_str()),
            PIC_E_FORMAT);
  // The compression bit does not hide a format number outside the table.
  EXPECT_EQ(picSaveImageRGB(w, h, 0x1FF, p.data(), p.data() + w * h, p.data() + 2 * w * h, tempPath("x").c_str()),
            PIC_E_FORMAT);
}

TEST_F(PicLegacyTest, PlanesLoadAndSaveWhetherOrNotTheyFormOneBlock) {
  const int w = 7, h = 4;
  size_t n = static_cast<size_t>(w) * h;
  std::vector<unsigned char> block = planes(w, h);
  // Three separate allocations, so the plane pointers are not n bytes apart as they are in the
  // block.
  std::vector<unsigned char> r(block.begin(), block.begin() + n), g(block.begin() + n, block.begin() + 2 * n),
      b(block.begin() + 2 * n, block.end());
  std::string joined = tempPath("joined.tif"), apart = tempPath("apart.tif");
  ASSERT_EQ(picSaveImageRGB(w, h, 3, block.data(), block.data() + n, block.data() + 2 * n, joined.c_str()), PIC_OK);
  ASSERT_EQ(picSaveImageRGB(w, h, 3, r.data(), g.data(), b.data(), apart.c_str()), PIC_OK);
  // How the caller's memory is arranged must leave no trace in the file.
  EXPECT_EQ(readWhole(joined), readWhole(apart));

  for (const std::string &format : {std::string("tif"), std::string("bmp")}) {
    std::string path = tempPath("load." + format);
    ASSERT_EQ(picSaveImageRGB(w, h, format == "tif" ? 3 : 0, r.data(), g.data(), b.data(), path.c_str()), PIC_OK);
    // Both kinds of destination are tried on the same file: one block, which must equal the source
    // block, and three unrelated buffers.
    std::vector<unsigned char> inPlace(3 * n, 0), r2(n), g2(n), b2(n);
    ASSERT_EQ(picLoadImageRGB(path.c_str(), inPlace.data(), inPlace.data() + n, inPlace.data() + 2 * n), PIC_OK);
    EXPECT_EQ(inPlace, block) << format;
    ASSERT_EQ(picLoadImageRGB(path.c_str(), r2.data(), g2.data(), b2.data()), PIC_OK);
    EXPECT_EQ(r2, r);
    EXPECT_EQ(g2, g);
    EXPECT_EQ(b2, b);
  }
}

TEST_F(PicLegacyTest, IndexImagesExpandThroughTheirPalette) {
  const int w = 6, h = 2;
  // Twelve indices for 6 x 2 pixels, each below the palette count of 4 passed to the save.
  std::vector<unsigned char> indices = {0, 1, 2, 3, 2, 1, 1, 1, 0, 0, 3, 3};
  std::vector<int> palette(256, 0);
  palette[0] = 0x102030;
  palette[1] = 0xFF8000;
  palette[2] = 0x00FF7F;
  palette[3] = 0x8080FF;
  std::string path = tempPath("map.bmp");
  ASSERT_EQ(picSaveImageMap(w, h, 0x100, indices.data(), 4, palette.data(), path.c_str()), PIC_OK);
  int code = 0;
  EXPECT_EQ(picFileFormatCode(path.c_str(), &code), PIC_OK);
  EXPECT_EQ(code, 0); // BMP's default compression is none

  int width = 0, height = 0, indexFlag = 0, count = 0;
  ASSERT_EQ(picFileImageInfo(path.c_str(), &width, &height, &indexFlag, &count), PIC_OK);
  EXPECT_EQ(width, w);
  EXPECT_EQ(height, h);
  EXPECT_EQ(indexFlag, 1);
  EXPECT_EQ(count, 4);

  std::vector<unsigned char> r(w * h), g(w * h), b(w * h);
  ASSERT_EQ(picLoadImageRGB(path.c_str(), r.data(), g.data(), b.data()), PIC_OK);
  for (int i = 0; i < w * h; i++) {
    // Colours are packed as 0xRRGGBB: entry 0, 0x102030, expands to red 0x10, green 0x20 and blue
    // 0x30.
    EXPECT_EQ(picEncodeColor(r[i], g[i], b[i]), palette[indices[i]]) << i;
  }
  std::vector<unsigned char> back(w * h);
  std::vector<int> backPalette(256, -1);
  ASSERT_EQ(picLoadImageMap(path.c_str(), back.data(), backPalette.data()), PIC_OK);
  EXPECT_EQ(back, indices);
  EXPECT_EQ(std::vector<int>(backPalette.begin(), backPalette.begin() + 4),
            std::vector<int>(palette.begin(), palette.begin() + 4));

  // A colour file holds no indices; nothing stays open.
  std::string rgb = tempPath("rgb.tif");
  std::vector<unsigned char> p = planes(w, h);
  ASSERT_EQ(picSaveImageRGB(w, h, 3, p.data(), p.data() + w * h, p.data() + 2 * w * h, rgb.c_str()), PIC_OK);
  // Taken after the save and right before the failing load, so a file left open on the error path
  // raises the second count.
  int before = openFiles();
  EXPECT_EQ(picLoadImageMap(rgb.c_str(), back.data(), backPalette.data()), PIC_E_DATA);
  EXPECT_EQ(openFiles(), before);
  ASSERT_EQ(picFileImageInfo(rgb.c_str(), &width, &height, &indexFlag, &count), PIC_OK);
  EXPECT_EQ(indexFlag, 0);

  // Indices beyond the palette are black; the indices may lie in red.
  std::vector<unsigned char> red = {0, 1, 5, 200};
  std::vector<unsigned char> green(4), blue(4);
  // The count of 2 decides, not the vector's 256 entries, so 5 and 200 turn black. Red is source
  // and destination at once, so each index has to be read before its red value overwrites it.
  picIndexToRGB(red.data(), red.data(), green.data(), blue.data(), 4, palette.data(), 2);
  EXPECT_EQ(red, (std::vector<unsigned char>{0x10, 0xFF, 0, 0}));
  EXPECT_EQ(green, (std::vector<unsigned char>{0x20, 0x80, 0, 0}));
  EXPECT_EQ(blue, (std::vector<unsigned char>{0x30, 0x00, 0, 0}));
}

TEST_F(PicLegacyTest, CallbacksRegisterOnlyForTheirCombinations) {
  struct Case {
    int which, code, expected;
  };
  // Answers are 1 for accepted and 0 for refused. One function is used for every pair because only
  // registration is tested; TearDown removes it again before another test could call it through
  // the wrong signature.
  const Case cases[] = {{0, -1, 1}, {1, -1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 0}, {1, 3, 0}, {2, -1, 0}, {1, 2, 0}};
  for (const Case &c : cases)
    EXPECT_EQ(picRegisterCallback(cb(reinterpret_cast<void *>(&transparency)), c.which, c.code), c.expected)
        << c.which << " " << c.code;
}

TEST_F(PicLegacyTest, ProgressSeesEachPassAndMayStopIt) {
  ASSERT_EQ(picRegisterCallback(cb(reinterpret_cast<void *>(&recordProgress)), 0, -1), 1);
  const int w = 4, h = 10;
  std::vector<unsigned char> p = planes(w, h);
  std::string path = tempPath("progress.tif");
  ASSERT_EQ(picSaveImageRGB(w, h, 3, p.data(), p.data() + w * h, p.data() + 2 * w * h, path.c_str()), PIC_OK);
  std::vector<int> percents;
  for (const ProgressCall &c : progressCalls) {
    percents.push_back(c.percent);
    // The flag is 1 while saving and 0 while loading.
    EXPECT_EQ(c.flag, 1);
    EXPECT_EQ(c.name, path);
  }
  EXPECT_EQ(percents, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));

  progressCalls.clear();
  std::vector<unsigned char> back(3 * w * h);
  ASSERT_EQ(picLoadImageRGB(path.c_str(), back.data(), back.data() + w * h, back.data() + 2 * w * h), PIC_OK);
  ASSERT_EQ(progressCalls.size(), 10u);
  for (const ProgressCall &c : progressCalls) EXPECT_EQ(c.flag, 0);

  // Answering nonzero stops the save.
  progressCalls.clear();
  stopAtPercent = 30;
  for (int code : {3, 0}) {
    // Without this the second format would count the first one's calls too, six instead of three.
    progressCalls.clear();
    std::string stopped = tempPath(code == 3 ? "stopped.tif" : "stopped.bmp");
    EXPECT_EQ(picSaveImageRGB(w, h, code, p.data(), p.data() + w * h, p.data() + 2 * w * h, stopped.c_str()),
              PIC_E_ABORTED);
    // The calls for 10, 20 and 30; none may follow the one that answered nonzero.
    EXPECT_EQ(progressCalls.size(), 3u);
  }
}

TEST_F(PicLegacyTest, ResolutionDescriptionAndTransparencyCallbacks) {
  ASSERT_EQ(picRegisterCallback(cb(reinterpret_cast<void *>(&resolution)), 1, -1), 1);
  ASSERT_EQ(picRegisterCallback(cb(reinterpret_cast<void *>(&description)), 0, 3), 1);
  ASSERT_EQ(picRegisterCallback(cb(reinterpret_cast<void *>(&transparency)), 0, 2), 1);
  const int w = 3, h = 2;
  std::vector<unsigned char> p = planes(w, h);
  std::vector<unsigned char> back(3 * w * h);

  // TIFF: inches, and the description cut to the buffer.
  givenX = 300;
  givenY = 150;
  givenUnit = 2;
  givenText = std::string(60, 'd');
  std::string tif = tempPath("callbacks.tif");
  ASSERT_EQ(picSaveImageRGB(w, h, 3, p.data(), p.data() + w * h, p.data() + 2 * w * h, tif.c_str()), PIC_OK);
  std::string dump = runCommand("tiffdump '" + tif + "'");
  EXPECT_NE(dump.find("ResolutionUnit (296) SHORT (3) 1<2>"), std::string::npos);
  EXPECT_NE(dump.find("XResolution (282) RATIONAL (5) 1<300>"), std::string::npos);
  // Changed between save and load, so the unit and text checked below can only come from the file.
  givenUnit = 0;
  givenText = "unused";
  ASSERT_EQ(picLoadImageRGB(tif.c_str(), back.data(), back.data() + w * h, back.data() + 2 * w * h), PIC_OK);
  EXPECT_EQ(seenX, 300);
  EXPECT_EQ(seenY, 150);
  EXPECT_EQ(seenUnit, 2);
  // The buffer was filled with 60 characters' worth of text, and its last byte became the
  // terminator, so 51 remain.
  EXPECT_EQ(seenText, std::string(51, 'd'));
  EXPECT_FALSE(sawNull);
  EXPECT_EQ(seenIndex, 0); // no transparency index in the file

  // BMP: centimetres; the file keeps no description.
  givenX = 40;
  givenY = 20;
  givenUnit = 3;
  std::string bmp = tempPath("callbacks.bmp");
  ASSERT_EQ(picSaveImageRGB(w, h, 0, p.data(), p.data() + w * h, p.data() + 2 * w * h, bmp.c_str()), PIC_OK);
  ASSERT_EQ(picLoadImageRGB(bmp.c_str(), back.data(), back.data() + w * h, back.data() + 2 * w * h), PIC_OK);
  // BMP stores pixels per metre, so 40 per centimetre is 4000 there and returns exactly.
  EXPECT_EQ(seenX, 40);
  EXPECT_EQ(seenY, 20);
  EXPECT_EQ(seenUnit, 3);
  EXPECT_TRUE(sawNull);

  // A file without resolution gives zeros.
  picRegisterCallback(nullptr, 1, -1);
  std::string bare = tempPath("bare.tif");
  ASSERT_EQ(picSaveImageRGB(w, h, 3, p.data(), p.data() + w * h, p.data() + 2 * w * h, bare.c_str()), PIC_OK);
  // Has to be registered again before the load, or the seen values would still be 40, 20 and 3
  // from the BMP file.
  picRegisterCallback(cb(reinterpret_cast<void *>(&resolution)), 1, -1);
  ASSERT_EQ(picLoadImageRGB(bare.c_str(), back.data(), back.data() + w * h, back.data() + 2 * w * h), PIC_OK);
  EXPECT_EQ(seenX, 0);
  EXPECT_EQ(seenY, 0);
  EXPECT_EQ(seenUnit, 0);
}

} // namespace
