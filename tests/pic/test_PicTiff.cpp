// The TIFF driver: round trips of every mode and compression it writes, files made by libtiff's
// own tools, netpbm and ImageMagick, the attributes with their tags, and the screen capture's
// call through the older interface.
#include "PicPeerSupport.h"
#include "PicTestSupport.h"
#include "PicTiffFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <tiffio.h>
#include <vector>

namespace {

// Tag number -> the values tiffdump lists for it.
std::map<int, std::string> dumpTags(const std::string &path) {
  // Gathers tags by running tiffdump and matching its output. The result is keyed by number, so if
  // a file has several directories, a tag in a later one replaces the value from an earlier one.
  // Values stay as the text between the angle brackets, such as "8 8 8".
  std::map<int, std::string> tags;
  // Standard error is merged into the text. Lines that don't have the shape of a tag entry match
  // nothing below and drop out, so a failed run gives a map without entries.
  std::string out = runCommand("tiffdump '" + path + "' 2>&1");
  // Known tags show as "Name (256) SHORT (3) 1<3>", others as "33550 (0x830e) DOUBLE (12) 3<...>".
  std::regex line(R"((?:\w+ \((\d+)\)|(\d+) \(0x[0-9a-f]+\)) \w+ \(\d+\) \d+<([^>]*)>)");
  // One of the two number groups takes part in a match: group 1 for a tag tiffdump knows by name,
  // group 2 for one it shows by number. Group 3 is the value in both cases.
  for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
    tags[std::stoi((*it)[1].matched ? (*it)[1].str() : (*it)[2].str())] = (*it)[3];
  return tags;
}

// Repeatable test bytes: the same n and seed give the same data. In every 21 bytes the first 7 are
// equal and the other 14 come from a generator. With seed 1, bytes 0 to 6 are 1, bytes 7 to 20 are
// mixed, and bytes 21 to 27 are 2.
std::vector<unsigned char> pattern(size_t n, unsigned seed) {
  std::vector<unsigned char> v(n);
  unsigned s = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; i++) {
    // Unsigned arithmetic wraps, so the sequence is well defined. The byte is taken from bit 16
    // upwards because the low bits of such a generator repeat after a short cycle.
    s = s * 1103515245u + 12345u;
    // Runs of equal bytes now and then, so that every coder meets both kinds of data.
    v[i] = (i / 7) % 3 == 0 ? static_cast<unsigned char>(seed + i / 21) : static_cast<unsigned char>(s >> 16);
  }
  return v;
}

// Image data of a mode and type that every writer keeps exactly.
std::vector<unsigned char> imageData(int w, int h, int mode, int type, unsigned seed) {
  // The size comes from the library, so the buffer covers all planes and the full width of the
  // sample type, including both parts of a complex value.
  size_t bytes = static_cast<size_t>(picImageDataSize(w, h, mode, type));
  std::vector<unsigned char> data = pattern(bytes, seed);
  // The raw pattern is cut down to values the mode can hold: 0 or 1 for binary, and 0 to 4 for a
  // map, because colourPalette has five entries and the tests index it with these bytes.
  int space = mode & PIC_SPACE_MASK;
  if (space == PIC_BINARY)
    for (auto &b : data) b &= 1;
  if (space == PIC_MAP)
    for (auto &b : data) b %= 5;
  if (type == PIC_FLOAT || type == PIC_CFLOAT) {
    // The floats are written over the pattern in place. Element i is computed from byte 4 * i,
    // which belongs to that same element and has not been overwritten yet.
    auto *f = reinterpret_cast<float *>(data.data());
    // Values run from -3 to 21.875 in steps of 1/8, so a float holds them exactly and none is a
    // NaN or an infinity. A byte of 100 gives 100 / 8 - 3 = 9.5. Complex data is filled the same
    // way, as pairs of floats.
    for (size_t i = 0; i < bytes / 4; i++) f[i] = static_cast<float>(data[i * 4] % 200) / 8.0f - 3.0f;
  }
  return data;
}

// Colours are 0xRRGGBB. The number of entries has to match the modulus used for map data in
// imageData: with fewer, the lookups by pixel index would run past the end.
const std::vector<int> colourPalette = {0x102030, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF80};

using Read = PicRead;

// Flags choose the layout of the returned pixels. With 0 they come plane by plane, bottom line
// first, as imageData is written; PIC_PACKED | PIC_TOPDOWN gives interleaved samples, top line
// first, which is the order of a PNM file.
Read readImage(const std::string &path, int flags, int asBitmap = 0, int index = 0) {
  return readPicture(path, flags, asBitmap, index);
}

class PicTiffTest : public ::testing::Test {
protected:
  void SetUp() override {
    registerTestFormat();
    // The selected module is shared state that the memory buffer test changes. Choosing the system
    // module before each test keeps file names from being taken for memory descriptors after a
    // test that returned early.
    picBinSelectModule(PIC_MODULE_SYSTEM);
  }
};

// ---- the screen capture ---------------------------------------------------------------------

TEST_F(PicTiffTest, ScreenCaptureWritesTwoRowsOfNineBytesTopRowFirst) {
  // Three separately allocated planes, bottom line first.
  std::vector<unsigned char> *planes[3] = {new std::vector<unsigned char>{10, 11, 12, 20, 21, 22},
                                           new std::vector<unsigned char>{30, 31, 32, 40, 41, 42},
                                           new std::vector<unsigned char>{50, 51, 52, 60, 61, 62}};
  // The planes hold the bottom line in their first three values, so a correct file has to start
  // with 20, 40, 60 and not with 10, 30, 50.
  std::string path = tempPath("capture001.tif");
  ASSERT_EQ(picSaveImageRGB(3, 2, 3, planes[0]->data(), planes[1]->data(), planes[2]->data(),
                            path.c_str()),
            PIC_OK);
  // The planes are released before the file is examined, so the checks below rest on what was
  // written to disk.
  for (auto *p : planes) delete p;

  std::map<int, std::string> tags = dumpTags(path);
  // Tags with one value per sample, bits (258) and sample format (339), must list three values.
  // Compression 1 is none, photometric 2 is RGB, orientation 1 puts the top line first, and planar
  // configuration 1 interleaves the samples.
  const std::map<int, std::string> expected = {{256, "3"}, {257, "2"}, {258, "8 8 8"}, {259, "1"},
                                               {262, "2"}, {274, "1"}, {277, "3"},    {284, "1"},
                                               {339, "1 1 1"}};
  // Indexing the map adds an empty entry for a missing tag, which then fails the comparison. The
  // tags tested with count() below are not among the expected ones, so this loop can't make them
  // appear.
  for (const auto &e : expected) EXPECT_EQ(tags[e.first], e.second) << "tag " << e.first;
  // Strip offset, rows per strip and strip byte count must exist, but their values are left open
  // here; offset and length are used below to find the pixels.
  EXPECT_TRUE(tags.count(273) && tags.count(278) && tags.count(279));
  // The caller gave no resolution, so neither the two resolution values nor their unit may show up
  // in the file.
  for (int absent : {282, 283, 296}) EXPECT_FALSE(tags.count(absent)) << "tag " << absent;

  // The one strip: the top row (the planes' second line) first, R, G, B interleaved.
  std::vector<unsigned char> bytes = readWhole(path);
  size_t offset = std::stoul(tags[273]);
  // Two rows of three pixels with three bytes each make 18. std::stoul stops at the first blank,
  // so a file split into two strips would give 9 here and fail.
  ASSERT_EQ(std::stoul(tags[279]), 18u);
  ASSERT_LE(offset + 18, bytes.size());
  const std::vector<unsigned char> strip = {20, 40, 60, 21, 41, 61, 22, 42, 62,
                                            10, 30, 50, 11, 31, 51, 12, 32, 52};
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + offset, bytes.begin() + offset + 18), strip);

  for (const std::string tool : {"tifftopnm", "convert"}) {
    std::string command = tool == "convert" ? "convert '" + path + "' ppm:-" : "tifftopnm '" + path + "'";
    // PNM output is interleaved with the top line first, the same order as the strip, so the
    // samples can be compared with it directly.
    NetpbmImage pnm = peerPnm(command);
    ASSERT_TRUE(pnm.valid()) << tool;
    EXPECT_EQ(std::vector<int>(pnm.samples.begin(), pnm.samples.end()),
              std::vector<int>(strip.begin(), strip.end()))
        << tool;
  }
}

// ---- round trips ----------------------------------------------------------------------------

struct Mode {
  // The label goes into the failure trace and into the name of the temporary file.
  const char *label;
  int mode;
  int type;
  // The names are passed to the writer as they stand and are expected back unchanged from the
  // reader.
  std::vector<const char *> compressions;
};

// The pairs listed here must give back the same bytes. JPEG and the SGILOG codecs are missing
// because they change the samples; they are tested against a tolerance in
// LossyCompressionsStayCloseToThePixels.
const std::vector<Mode> losslessModes = {
    {"rgb", PIC_RGB, PIC_BYTE, {"NONE", "LZW", "RLE", "DEFLATE", "ADOBEDEFLATE"}},
    {"rgba16", PIC_RGB | PIC_ALPHA, PIC_USHORT, {"NONE", "LZW", "DEFLATE"}},
    {"gray", PIC_GRAY, PIC_BYTE, {"NONE", "LZW", "RLE", "ADOBEDEFLATE"}},
    {"gray16", PIC_GRAY, PIC_USHORT, {"NONE", "LZW", "DEFLATE"}},
    {"grayInt", PIC_GRAY, PIC_INT, {"NONE", "LZW"}},
    {"grayFloat", PIC_GRAY, PIC_FLOAT, {"NONE", "LZW", "DEFLATE"}},
    {"rgbFloat", PIC_RGB, PIC_FLOAT, {"NONE"}},
    {"complex", PIC_GRAY, PIC_CFLOAT, {"NONE", "DEFLATE"}},
    {"map", PIC_MAP, PIC_BYTE, {"NONE", "RLE", "LZW"}},
    {"binary", PIC_BINARY, PIC_BYTE,
     {"NONE", "CCITTRLE", "CCITTFAX3", "CCITTFAX4", "LZW", "RLE"}},
    {"cmyk", PIC_CMYK, PIC_BYTE, {"NONE", "LZW"}},
    {"cmyk16", PIC_CMYK, PIC_USHORT, {"DEFLATE"}},
    {"ycbcr", PIC_YCBCR, PIC_BYTE, {"NONE", "LZW"}},
    {"lab", PIC_LAB, PIC_BYTE, {"NONE", "LZW"}},
    {"lab16", PIC_LAB, PIC_USHORT, {"NONE"}},
    {"xyzInt", PIC_RGB, PIC_INT, {"LZW"}},
};

TEST_F(PicTiffTest, EveryLosslessModeAndCompressionKeepsItsPixels) {
  // 37 is not a multiple of 8, so a row stored at one bit per pixel ends inside its fifth byte.
  // That brings the padding at the end of a row into the test.
  const int w = 37, h = 11;
  unsigned seed = 1;
  for (const Mode &m : losslessModes) {
    for (const char *compression : m.compressions) {
      SCOPED_TRACE(std::string(m.label) + " " + compression);
      // The seed moves on with each combination, so a file left over from the previous one would
      // not match the new data.
      std::vector<unsigned char> data = imageData(w, h, m.mode, m.type, seed++);
      std::string path = tempPath(std::string(m.label) + ".tif");
      // A palette is handed over for map images; the other modes get an empty one.
      std::vector<int> palette = (m.mode & PIC_SPACE_MASK) == PIC_MAP ? colourPalette : std::vector<int>{};
      ASSERT_EQ(writeImageFile(path, "TIFF", compression, w, h, m.mode, m.type, data.data(), palette),
                PIC_OK);
      int status = 0;
      // The order of the redirections matters: standard error goes to the captured output first,
      // then standard output is thrown away. What remains is libtiff's warnings and errors. With
      // -D tiffinfo also decodes the pixel data, so a damaged strip is reported too.
      std::string complaints = runCommand("tiffinfo -D '" + path + "' 2>&1 >/dev/null", &status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(complaints, "");

      // Reading with the flags of the written mode asks for the same layout, so the two buffers
      // can be compared byte for byte.
      Read r = readImage(path, m.mode & PIC_FLAG_MASK);
      ASSERT_EQ(r.error, PIC_OK);
      EXPECT_EQ(r.mode & PIC_SPACE_MASK, m.mode & PIC_SPACE_MASK);
      EXPECT_EQ(r.type, m.type);
      // DEFLATE and ADOBEDEFLATE have different numbers in the file, and each has to come back
      // under its own name.
      EXPECT_EQ(r.compression, compression);
      // Comparing inside EXPECT_TRUE keeps a failure from listing the contents of both buffers.
      EXPECT_TRUE(r.data == data);
    }
  }
}

TEST_F(PicTiffTest, PeersSeeOurBytePixels) {
  const int w = 29, h = 9;
  struct Case {
    int mode;
    const char *compression;
  };
  const Case cases[] = {{PIC_RGB, "NONE"},        {PIC_RGB, "LZW"},          {PIC_RGB, "RLE"},
                        {PIC_RGB, "ADOBEDEFLATE"}, {PIC_GRAY, "DEFLATE"},     {PIC_MAP, "RLE"},
                        {PIC_BINARY, "CCITTFAX4"}, {PIC_BINARY, "CCITTRLE"}, {PIC_BINARY, "CCITTFAX3"}};
  unsigned seed = 40;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + c.compression);
    // The data is given top line first, because that is the order in which the other tools print
    // their samples.
    int mode = c.mode | PIC_TOPDOWN;
    std::vector<unsigned char> data = imageData(w, h, mode, PIC_BYTE, seed++);
    std::string path = tempPath("peer.tif");
    ASSERT_EQ(writeImageFile(path, "TIFF", c.compression, w, h, mode, PIC_BYTE, data.data(),
                             c.mode == PIC_MAP ? colourPalette : std::vector<int>{}),
              PIC_OK);
    // What every pixel should look like to a peer: samples, palette colours or black/white.
    std::vector<int> expected;
    // The data is planar, so sample k of pixel i lies k * w * h further on. With 29 x 9 = 261
    // pixels, the green of pixel 5 is at 266. The expected list is interleaved, as in a PPM.
    for (int i = 0; i < w * h; i++) {
      if (c.mode == PIC_RGB) {
        for (int k = 0; k < 3; k++) expected.push_back(data[static_cast<size_t>(k) * w * h + i]);
      } else if (c.mode == PIC_MAP) {
        // An index is replaced by its colour: 4 stands for 0xFFFF80 and gives 255, 255, 128. Index
        // values stay below the palette's size because imageData reduces them.
        int colour = colourPalette[data[i]];
        for (int shift : {16, 8, 0}) expected.push_back((colour >> shift) & 255);
      } else {
        // A binary 1 is white, so it becomes 255 on the scale of a gray image, and 0 stays black.
        expected.push_back(c.mode == PIC_BINARY ? (data[i] ? 255 : 0) : data[i]);
      }
    }
    bool colour = c.mode == PIC_RGB || c.mode == PIC_MAP;
    for (const std::string tool : {"tifftopnm", "convert"}) {
      std::string command = tool == "convert"
                                ? "convert '" + path + "' " + (colour ? "ppm:-" : "pgm:-")
                                : "tifftopnm '" + path + "'" + (colour ? "" : " | pnmtopnm -plain 2>/dev/null | pgmtopgm");
      if (tool == "tifftopnm" && !colour) command = "tifftopnm '" + path + "' | pamdepth 255 | pamtopnm";
      NetpbmImage pnm = peerPnm(command);
      ASSERT_TRUE(pnm.valid()) << tool;
      // Width and height are checked before the samples, so a wrong size is reported as such and
      // not as a long list of differing values.
      ASSERT_EQ(pnm.width, w);
      ASSERT_EQ(pnm.height, h);
      std::vector<int> seen(pnm.samples.begin(), pnm.samples.end());
      // A bilevel picture may arrive with a maximum of 1; its 0 and 1 are stretched to the 0 and
      // 255 of the expected list.
      if (pnm.maxval == 1)
        for (int &v : seen) v *= 255;
      EXPECT_EQ(seen, expected) << tool;
    }
  }
}

TEST_F(PicTiffTest, LossyCompressionsStayCloseToThePixels) {
  const int w = 32, h = 16;
  struct Case {
    int mode;
    int type;
    const char *compression;
    // The largest difference allowed for one sample, in units of the sample type: steps out of 255
    // for bytes, plain value for floats.
    double tolerance;
  };
  const Case cases[] = {{PIC_RGB, PIC_BYTE, "JPEG", 24},
                        {PIC_YCBCR, PIC_BYTE, "JPEG", 24},
                        {PIC_GRAY, PIC_BYTE, "JPEG", 24},
                        {PIC_CMYK, PIC_BYTE, "JPEG", 24},
                        {PIC_XYZ, PIC_FLOAT, "SGILOG", 0.02},
                        {PIC_XYZ, PIC_FLOAT, "SGILOG24", 0.05}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.compression + std::string(" ") + std::to_string(c.mode));
    // A smooth picture, as lossy coders expect.
    int planes = picPlaneCount(c.mode);
    // n counts samples over all planes, while the buffer below is measured in bytes; for float
    // samples the two differ by a factor of four.
    size_t n = static_cast<size_t>(w) * h * planes;
    std::vector<double> values(n);
    for (size_t i = 0; i < n; i++) {
      // i is split into the pixel p within its plane and the plane k, since the samples of one
      // plane lie together.
      size_t p = i % (static_cast<size_t>(w) * h), k = i / (static_cast<size_t>(w) * h);
      // A ramp that rises along the line, from line to line and from plane to plane, and stays
      // from 0.2 to below 0.8. For RGB the divisor is 32 + 32 + 15 = 79: the first sample is 0.2
      // (byte 51), the last 0.2 + 0.6 * 71 / 79, about 0.739 (byte 188).
      values[i] = 0.2 + 0.6 * ((p % w) + 2.0 * (p / w) + 5.0 * k) / (w + 2.0 * h + 5.0 * planes);
    }
    std::vector<unsigned char> data(static_cast<size_t>(picImageDataSize(w, h, c.mode, c.type)));
    for (size_t i = 0; i < n; i++) {
      if (c.type == PIC_BYTE) data[i] = static_cast<unsigned char>(values[i] * 255);
      if (c.type == PIC_USHORT) reinterpret_cast<uint16_t *>(data.data())[i] = static_cast<uint16_t>(values[i] * 65535);
      if (c.type == PIC_FLOAT) reinterpret_cast<float *>(data.data())[i] = static_cast<float>(values[i]);
    }
    std::string path = tempPath("lossy.tif");
    ASSERT_EQ(writeImageFile(path, "TIFF", c.compression, w, h, c.mode, c.type, data.data()), PIC_OK);
    // Flags of 0 give planes with the bottom line first, the layout the data was written in, so
    // equal positions in both buffers belong to the same sample.
    Read r = readImage(path, 0);
    ASSERT_EQ(r.error, PIC_OK);
    EXPECT_EQ(r.mode & PIC_SPACE_MASK, c.mode);
    EXPECT_EQ(r.type, c.type);
    // The loop below walks both buffers with one index, so a shorter result has to stop the test
    // here.
    ASSERT_EQ(r.data.size(), data.size());
    double worst = 0;
    for (size_t i = 0; i < n; i++) {
      double a = 0, b = 0;
      if (c.type == PIC_BYTE) a = data[i], b = r.data[i];
      if (c.type == PIC_USHORT)
        a = reinterpret_cast<uint16_t *>(data.data())[i], b = reinterpret_cast<uint16_t *>(r.data.data())[i];
      if (c.type == PIC_FLOAT)
        a = reinterpret_cast<float *>(data.data())[i], b = reinterpret_cast<float *>(r.data.data())[i];
      // The largest error over the whole picture is kept, so one badly wrong sample is enough to
      // fail and can't hide in an average.
      worst = std::max(worst, std::fabs(a - b));
    }
    EXPECT_LE(worst, c.tolerance);
    int status = 0;
    // The command has to run before status is looked at, because the call fills it in.
    EXPECT_EQ(runCommand("tiffinfo -D '" + path + "' 2>&1 >/dev/null", &status), "");
    EXPECT_EQ(status, 0);
    // Byte RGB and gray as ImageMagick sees them: near our samples, top line first.
    if (c.type == PIC_BYTE && (c.mode == PIC_RGB || c.mode == PIC_GRAY)) {
      // The other modes are left out because PPM and PGM output would first convert them to RGB or
      // gray, and those samples could not be compared with ours.
      NetpbmImage pnm = peerPnm("convert '" + path + "' " + (c.mode == PIC_RGB ? "ppm:-" : "pgm:-"));
      ASSERT_TRUE(pnm.valid());
      int peerWorst = 0;
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
          for (int k = 0; k < planes; k++) {
            int ours = data[static_cast<size_t>(k) * w * h + static_cast<size_t>(h - 1 - y) * w + x];
            peerWorst = std::max(peerWorst, std::abs(static_cast<int>(pnm.at(x, y, k)) - ours));
          }
      EXPECT_LE(peerWorst, c.tolerance);
    }
  }
}

// ---- compressions ---------------------------------------------------------------------------

TEST_F(PicTiffTest, AnEmptyCompressionNameWritesTheDefaultOfTheModeAndReadsItBack) {
  struct Case {
    int mode, type;
    // The name the reader should report after a write with an empty compression name.
    const char *expected;
  };
  // The default depends on the colour mode and on the sample type: gray gets LZW for ushort and
  // int samples but NONE for float and complex ones.
  const Case cases[] = {{PIC_BINARY, PIC_BYTE, "CCITTRLE"}, {PIC_MAP, PIC_BYTE, "RLE"},
                        {PIC_YCBCR, PIC_BYTE, "JPEG"},      {PIC_XYZ, PIC_FLOAT, "SGILOG"},
                        {PIC_RGB, PIC_BYTE, "LZW"},         {PIC_GRAY, PIC_USHORT, "LZW"},
                        {PIC_GRAY, PIC_INT, "LZW"},         {PIC_GRAY, PIC_FLOAT, "NONE"},
                        {PIC_GRAY, PIC_CFLOAT, "NONE"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    std::vector<unsigned char> data = imageData(16, 8, c.mode, c.type, 3);
    std::string path = tempPath("default.tif");
    ASSERT_EQ(writeImageFile(path, "TIFF", "", 16, 8, c.mode, c.type, data.data(),
                             c.mode == PIC_MAP ? colourPalette : std::vector<int>{}),
              PIC_OK);
    // Pixels are not compared, since two of the defaults, JPEG and SGILOG, do not keep them
    // exactly.
    EXPECT_EQ(readImage(path, 0).compression, c.expected);
  }
  EXPECT_EQ(picTiffCompressionByName("ADOBEDEFLATE"), 8);
  // Names are matched with their case, and 0xFFFF is the answer for a name that is not known. The
  // number returned for a known name is the one stored in tag 259.
  EXPECT_EQ(picTiffCompressionByName("lzw"), 0xFFFF);
  // This lookup goes from the number in a file to a position in the driver's list, with -1 for a
  // number that has no entry.
  EXPECT_EQ(picTiffCompressionIndex(32946), 11);
  EXPECT_EQ(picTiffCompressionIndex(6), -1);
}

TEST_F(PicTiffTest, CheckWritableAcceptsWhatTheCodecsCanWrite) {
  struct Case {
    const char *compression;
    int mode, type, expected;
  };
  // A null name leaves the compression open, while an empty one stands for the mode's default.
  // That is why XYZ bytes pass with null but fail with "". PIC_E_COMPRESSION reports a name that
  // is unknown or does not suit the data; LUV with NONE gives PIC_E_DATA.
  const Case cases[] = {
      {nullptr, PIC_LUV, PIC_FLOAT, PIC_OK},
      {nullptr, PIC_XYZ, PIC_BYTE, PIC_OK},
      {"NONE", PIC_LUV, PIC_FLOAT, PIC_E_DATA},
      {"lzw", PIC_RGB, PIC_BYTE, PIC_E_COMPRESSION},
      {"", PIC_XYZ, PIC_BYTE, PIC_E_COMPRESSION},
      {"JPEG", PIC_GRAY, PIC_USHORT, PIC_E_COMPRESSION},
      {"JPEG", PIC_MAP, PIC_BYTE, PIC_E_COMPRESSION},
      {"JPEG", PIC_BINARY, PIC_BYTE, PIC_E_COMPRESSION},
      {"JPEG", PIC_GRAY, PIC_BYTE, PIC_OK},
      {"CCITTFAX4", PIC_GRAY, PIC_BYTE, PIC_E_COMPRESSION},
      {"CCITTRLEW", PIC_BINARY, PIC_BYTE, PIC_E_COMPRESSION},
      {"NEXT", PIC_GRAY, PIC_BYTE, PIC_E_COMPRESSION},
      {"THUNDERSCAN", PIC_GRAY, PIC_BYTE, PIC_E_COMPRESSION},
      {"PIXARLOG", PIC_GRAY, PIC_INT, PIC_E_COMPRESSION},
      {"PIXARLOG", PIC_GRAY, PIC_BYTE, PIC_E_COMPRESSION},
      {"PIXARLOG", PIC_GRAY, PIC_USHORT, PIC_E_COMPRESSION},
      {"PIXARLOG", PIC_GRAY, PIC_FLOAT, PIC_E_COMPRESSION},
      {"SGILOG24", PIC_XYZ, PIC_FLOAT, PIC_OK},
      {"SGILOG", PIC_GRAY, PIC_FLOAT, PIC_E_COMPRESSION},
      {"ADOBEDEFLATE", PIC_CMYK, PIC_USHORT, PIC_OK},
  };
  // A null name is replaced by the word "null" in the message, because a null pointer must not be
  // streamed as text.
  for (const Case &c : cases)
    EXPECT_EQ(picFormatCanWrite("TIFF", c.compression, c.mode, c.type), c.expected)
        << (c.compression ? c.compression : "null") << " " << c.mode << " " << c.type;

  // The writer refuses the same way.
  std::vector<unsigned char> data(64);
  // The check and the actual write have to agree, so a caller that skips the check gets the same
  // error code. The 64 bytes are exactly one 8 x 8 gray image.
  EXPECT_EQ(writeImageFile(tempPath("lower.tif"), "TIFF", "lzw", 8, 8, PIC_GRAY, PIC_BYTE, data.data()),
            PIC_E_COMPRESSION);
}

TEST_F(PicTiffTest, ZipQualityIsHonouredByAdobeDeflate) {
  std::vector<unsigned char> data(static_cast<size_t>(128 * 64));
  // The squares give data that compresses, but not so easily that the fastest and the strongest
  // setting reach the same size.
  for (size_t i = 0; i < data.size(); i++) data[i] = static_cast<unsigned char>((i * i) >> 5);
  long sizes[2];
  int qualities[2] = {1, 9};
  for (int k = 0; k < 2; k++) {
    std::string path = tempPath("zip.tif");
    int q = qualities[k];
    static int quality;
    // The lambda below captures nothing and can still use a static variable. The value is assigned
    // on each pass, because an initialiser on the static would take effect on the first pass
    // alone.
    quality = q;
    ASSERT_EQ(writeImageFile(path, "TIFF", "ADOBEDEFLATE", 128, 64, PIC_GRAY, PIC_BYTE, data.data(), {},
                             [](PicFile *f) { picFileSetAttribute(f, "ZIPQuality", PIC_INT, 1, &quality); }),
              PIC_OK);
    EXPECT_EQ(dumpTags(path)[259], "8");
    sizes[k] = static_cast<long>(readWhole(path).size());
    EXPECT_EQ(readImage(path, 0).data, data);
  }
  // Pixels, size and compression are the same in both files, so a smaller file at 9 than at 1
  // shows that the attribute reached the coder. Decoded pixels are compared above for both.
  EXPECT_LT(sizes[1], sizes[0]);
}

// ---- files made by others -------------------------------------------------------------------

// A PPM (or PGM) of a pattern, and its samples top line first.
std::string writePnm(int w, int h, int channels, int maxval, std::vector<int> *samples, unsigned seed) {
  // The samples are not scaled to maxval, so callers have to pass 255 or 65535; the header would
  // not fit the data otherwise.
  std::string path = tempPath(channels == 3 ? "src.ppm" : "src.pgm");
  std::string text = (channels == 3 ? "P6\n" : "P5\n") + std::to_string(w) + " " + std::to_string(h) +
                     "\n" + std::to_string(maxval) + "\n";
  std::vector<unsigned char> bytes(text.begin(), text.end());
  // Twice as many bytes as samples are made, enough for two bytes per sample; with 8-bit samples
  // the second half stays unused.
  std::vector<unsigned char> p = pattern(static_cast<size_t>(w) * h * channels * 2, seed);
  samples->clear();
  for (size_t i = 0; i < static_cast<size_t>(w) * h * channels; i++) {
    // A 16-bit sample joins two pattern bytes, high byte first: 0x12 and 0x34 give 0x1234 = 4660.
    // It is also written high byte first, as PNM requires.
    int v = maxval > 255 ? (p[2 * i] << 8 | p[2 * i + 1]) : p[i];
    samples->push_back(v);
    if (maxval > 255) bytes.push_back(static_cast<unsigned char>(v >> 8));
    bytes.push_back(static_cast<unsigned char>(v));
  }
  writeWhole(path, bytes);
  return path;
}

// Our pixels of a packed, top-down read as ints.
std::vector<int> asInts(const Read &r) {
  // Ushort data is taken in pairs of bytes, other data one byte at a time. The result is therefore
  // made of samples for PIC_USHORT and PIC_BYTE, and not for wider types.
  std::vector<int> v;
  if (r.type == PIC_USHORT) {
    for (size_t i = 0; i < r.data.size() / 2; i++) v.push_back(reinterpret_cast<const uint16_t *>(r.data.data())[i]);
  } else {
    v.assign(r.data.begin(), r.data.end());
  }
  return v;
}

TEST_F(PicTiffTest, FilesFromTiffcpReadAsTheirSource) {
  // The size does not divide evenly into the tiles used below. With tiles of 256 x 128, the
  // right-hand column holds 44 real pixels and the lower row 72 real lines, so the reader has to
  // leave out the padding.
  const int w = 300, h = 200;
  std::vector<int> samples;
  std::string ppm = writePnm(w, h, 3, 255, &samples, 9);
  std::string base = tempPath("base.tif");
  // With -truecolor the base file is stored as RGB and not as a palette or gray file. The variants
  // below are made from it by tiffcp.
  ASSERT_EQ(std::system(("pnmtotiff -truecolor '" + ppm + "' > '" + base + "' 2>/dev/null").c_str()), 0);
  // Strips and tiles, interleaved and separate planes, with and without compression: the way the
  // samples are stored changes, the picture does not.
  const std::vector<std::string> options = {"-c none", "-c lzw", "-c zip", "-c packbits",
                                            "-t -w 256 -l 128", "-t -w 256 -l 128 -p separate",
                                            "-c lzw -p separate", "-t -w 64 -l 16 -c zip"};
  for (const std::string &o : options) {
    SCOPED_TRACE(o);
    std::string path = tempPath("tiffcp.tif");
    ASSERT_EQ(std::system(("tiffcp " + o + " '" + base + "' '" + path + "'").c_str()), 0);
    // However the file is laid out, the reader is asked for interleaved samples from the top line
    // down, which is the order of the source PPM.
    Read r = readImage(path, PIC_PACKED | PIC_TOPDOWN);
    ASSERT_EQ(r.error, PIC_OK);
    EXPECT_EQ(r.mode & PIC_SPACE_MASK, PIC_RGB);
    EXPECT_TRUE(asInts(r) == samples);
  }
  // JPEG: tiffcp stores Y'CbCr with subsampled chroma; it reads as RGB within the codec's loss.
  std::string jpeg = tempPath("tiffcp_jpeg.tif");
  std::vector<int> smooth;
  std::string smoothPpm = tempPath("smooth.ppm");
  {
    std::string text = "P6\n64 32\n255\n";
    std::vector<unsigned char> bytes(text.begin(), text.end());
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 64; x++)
        for (int k = 0; k < 3; k++) {
          // The values run from 40 to 40 + 63 + 62 + 40 = 205, so they fit a byte and stay clear
          // of both ends, where the codec's error would be clipped.
          int v = 40 + x + 2 * y + 20 * k;
          smooth.push_back(v);
          bytes.push_back(static_cast<unsigned char>(v));
        }
    writeWhole(smoothPpm, bytes);
  }
  std::string smoothTif = tempPath("smooth.tif");
  ASSERT_EQ(std::system(("pnmtotiff -truecolor '" + smoothPpm + "' > '" + smoothTif + "' 2>/dev/null && tiffcp -c jpeg '" +
                         smoothTif + "' '" + jpeg + "'").c_str()),
            0);
  // Photometric 6 shows that the file really holds YCbCr. Without this check the RGB result below
  // would say nothing about the conversion.
  EXPECT_EQ(dumpTags(jpeg)[262], "6");
  Read r = readImage(jpeg, PIC_PACKED | PIC_TOPDOWN);
  ASSERT_EQ(r.error, PIC_OK);
  EXPECT_EQ(r.mode & PIC_SPACE_MASK, PIC_RGB);
  EXPECT_EQ(r.compression, "JPEG");
  std::vector<int> got = asInts(r);
  ASSERT_EQ(got.size(), smooth.size());
  int worst = 0;
  // Sizes were compared above, so one index is valid in both lists. The largest difference of a
  // single sample counts.
  for (size_t i = 0; i < got.size(); i++) worst = std::max(worst, std::abs(got[i] - smooth[i]));
  EXPECT_LE(worst, 12);
}

TEST_F(PicTiffTest, MinIsWhiteFilesReadWithZeroAsBlackAndWriteBackTheSame) {
  const int w = 21, h = 5;
  // A PBM: 1 is black.
  std::string pbm = tempPath("ink.pbm");
  std::string text = "P1\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
  std::vector<int> white; // ours: 1 white
  for (int i = 0; i < w * h; i++) {
    // An irregular pattern, so that shifted, mirrored or inverted lines show up. Pixels 0 and 1
    // are black and pixel 2 is white.
    int black = (i % 3 == 0 || i % 7 == 1) ? 1 : 0;
    text += black ? "1 " : "0 ";
    // The library counts the other way round from PBM: 1 is white, so the expected value is the
    // complement.
    white.push_back(1 - black);
  }
  writeWhole(pbm, std::vector<unsigned char>(text.begin(), text.end()));
  std::string path = tempPath("miniswhite.tif");
  ASSERT_EQ(std::system(("pamtotiff -miniswhite '" + pbm + "' > '" + path + "' 2>/dev/null").c_str()), 0);
  // Photometric 0 means that zero is white. This confirms that the file really is of the kind
  // under test before it is read.
  ASSERT_EQ(dumpTags(path)[262], "0");

  int error = 0;
  PicImage *image = picLoadImage(path.c_str(), 0, &error);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(error, PIC_OK);
  EXPECT_EQ(image->colorMode & PIC_SPACE_MASK, PIC_BINARY);
  // Bottom line first in the image.
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      EXPECT_EQ(image->planes[0][(h - 1 - y) * w + x] ? 1 : 0, white[static_cast<size_t>(y) * w + x]);

  std::string again = tempPath("miniswhite_again.tif");
  PicFile *f = picFileCreate(again.c_str(), "TIFF", &error);
  ASSERT_NE(f, nullptr);
  picFileSetCompression(f, "NONE");
  ASSERT_EQ(picFileSaveImage(f, image), PIC_OK);
  picFileClose(f);
  // The copy is again a file where zero is white, although the image in between held 1 for white.
  // Tag and samples have to be turned together; the reload and the tifftopnm output below would
  // show a tag that does not fit its samples.
  EXPECT_EQ(dumpTags(again)[262], "0");
  PicImage *back = picLoadImage(again.c_str(), 0, &error);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::memcmp(back->planes[0], image->planes[0], static_cast<size_t>(w) * h), 0);
  NetpbmImage pnm = peerPnm("tifftopnm '" + again + "'");
  ASSERT_TRUE(pnm.valid());
  EXPECT_EQ(std::vector<int>(pnm.samples.begin(), pnm.samples.end()), white);
  // Both images were allocated by the loader and are released by the caller.
  picImageDestroy(back);
  picImageDestroy(image);
}

TEST_F(PicTiffTest, FilesFromImageMagickReadAsItShowsThem) {
  const int w = 20, h = 6;
  std::vector<int> samples;
  std::string ppm = writePnm(w, h, 3, 65535, &samples, 21);
  struct Case {
    const char *label;
    std::string options;
    int space, type;
  };
  const Case cases[] = {
      {"16-bit", "-depth 16 -compress none", PIC_RGB, PIC_USHORT},
      {"float", "-depth 32 -define quantum:format=floating-point -compress zip", PIC_RGB, PIC_FLOAT},
      {"cmyk", "-depth 8 -colorspace CMYK -compress none", PIC_CMYK, PIC_BYTE},
      {"alpha", "-depth 8 -alpha set -channel A -fx 'i/w' +channel -compress none", PIC_RGB, PIC_BYTE},
      {"palette", "-depth 8 -colors 7 -type Palette -compress none", PIC_MAP, PIC_BYTE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = tempPath("magick.tif");
    ASSERT_EQ(std::system(("convert '" + ppm + "' " + c.options + " '" + path + "' 2>/dev/null").c_str()), 0);
    // This read keeps the type and colour space of the file. The second read, below, asks for a
    // bitmap, so 16-bit and float samples come as bytes and CMYK comes as RGB.
    Read raw = readImage(path, PIC_PACKED | PIC_TOPDOWN);
    ASSERT_EQ(raw.error, PIC_OK);
    EXPECT_EQ(raw.type, c.type);
    EXPECT_EQ(raw.mode & PIC_SPACE_MASK, c.space);
    bool alpha = std::string(c.label) == "alpha";
    EXPECT_EQ((raw.mode & PIC_ALPHA) != 0, alpha);
    // Byte RGB(A) as ImageMagick gives it, against our bitmap read.
    std::string map = alpha ? "rgba" : "rgb";
    std::string out = runCommand("convert '" + path + "' -depth 8 " + map + ":- 2>/dev/null");
    // Alpha is requested for the alpha case alone, so that the number of samples per pixel matches
    // the rgba or rgb output of convert.
    Read bitmap = readImage(path, PIC_PACKED | PIC_TOPDOWN | (alpha ? PIC_ALPHA : 0), 1);
    ASSERT_EQ(bitmap.error, PIC_OK);
    if (c.space == PIC_MAP) {
      // Indices: through the file's palette.
      int error = 0, palette[256], count = 0;
      PicFile *f = picFileOpen(path.c_str(), &error);
      ASSERT_NE(f, nullptr);
      // The information of the image has to be read before its palette is asked for.
      ASSERT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr), PIC_OK);
      picFileGetPalette(f, palette, &count);
      picFileClose(f);
      // A bitmap read of a palette file still returns indices, one byte per pixel, while convert
      // prints three. Each index is expanded to red, green and blue so that sizes and values can
      // be compared.
      std::vector<unsigned char> rgb;
      for (unsigned char index : bitmap.data)
        for (int shift : {16, 8, 0}) rgb.push_back(static_cast<unsigned char>(palette[index] >> shift));
      bitmap.data = rgb;
    }
    ASSERT_EQ(bitmap.data.size(), out.size());
    int worst = 0;
    // The output is held as char, which may be signed; without the cast a byte of 255 could count
    // as -1.
    for (size_t i = 0; i < out.size(); i++)
      worst = std::max(worst, std::abs(bitmap.data[i] - static_cast<unsigned char>(out[i])));
    EXPECT_LE(worst, 1);
  }
  // Several pages.
  std::string pages = tempPath("pages.tif");
  // The doubled backslashes leave one for the shell, which would otherwise take the parentheses
  // for itself. The second page is the negative of the first.
  ASSERT_EQ(std::system(("convert '" + ppm + "' \\( '" + ppm + "' -negate \\) -depth 8 -compress lzw '" + pages + "' 2>/dev/null").c_str()), 0);
  int error = 0, count = 0;
  PicFile *f = picFileOpen(pages.c_str(), &error);
  ASSERT_NE(f, nullptr);
  picFileGetInfo(f, nullptr, nullptr, &count);
  picFileClose(f);
  EXPECT_EQ(count, 2);
  Read first = readImage(pages, PIC_PACKED | PIC_TOPDOWN, 1, 0);
  Read second = readImage(pages, PIC_PACKED | PIC_TOPDOWN, 1, 1);
  ASSERT_EQ(first.error, PIC_OK);
  ASSERT_EQ(second.error, PIC_OK);
  // The negation is made on 16-bit samples: within one step of 8-bit rounding.
  for (size_t i = 0; i < first.data.size(); i++) ASSERT_LE(std::abs(first.data[i] + second.data[i] - 255), 1);
  // Images are counted from 0, so with two pages index 2 is the first one past the end and is an
  // error.
  EXPECT_EQ(readImage(pages, 0, 1, 2).error, PIC_E_DATA);
}

// ---- files made with libtiff directly -------------------------------------------------------

// A stripped one-image file: the setup sets the tags, rows are written as given.
std::string craft(const std::function<void(TIFF *)> &setup, const std::vector<std::vector<unsigned char>> &rows) {
  std::string path = tempPath("crafted.tif");
  TIFF *t = TIFFOpen(path.c_str(), "w");
  if (!t) return path;
  // The tags have to be set before the first line is written, because libtiff works out the line
  // size and the strip layout from them.
  setup(t);
  // Lines go to sample plane 0, so this helper suits interleaved files. Each row must hold a full
  // scan line: for two 12-bit samples, for example, that is 3 bytes.
  for (size_t y = 0; y < rows.size(); y++)
    TIFFWriteScanline(t, const_cast<unsigned char *>(rows[y].data()), static_cast<uint32_t>(y), 0);
  TIFFClose(t);
  return path;
}

// The compression is left at libtiff's default, which is none, so the rows end up in the file as
// given. The format of 1 stands for unsigned samples. Callers may set a tag again afterwards, as
// the separate-plane case does.
void basicTags(TIFF *t, int w, int h, int photometric, int bits, int samples, int format = 1) {
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, format);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
}

TEST_F(PicTiffTest, OrientationDecidesWhichLineComesFirst) {
  const std::vector<std::vector<unsigned char>> rows = {{1, 2}, {3, 4}};
  struct Case {
    int orientation;
    bool topDown;
  };
  // Orientations 1 and 6 count as top-down, 4 and 3 as bottom-up. Just the order of the lines is
  // taken from the tag: for 3, whose columns run from the right, the expected samples within a
  // line still keep the order of the file.
  for (Case c : {Case{1, true}, Case{4, false}, Case{6, true}, Case{3, false}}) {
    std::string path = craft([&](TIFF *t) {
      basicTags(t, 2, 2, PHOTOMETRIC_MINISBLACK, 8, 1);
      TIFFSetField(t, TIFFTAG_ORIENTATION, c.orientation);
    }, rows);
    // With -1 no particular line order is requested, and the returned mode tells which one the
    // file has.
    Read r = readImage(path, -1);
    ASSERT_EQ(r.error, PIC_OK);
    EXPECT_EQ((r.mode & PIC_TOPDOWN) != 0, c.topDown) << c.orientation;
    // Asked for bottom line first, the file's first row lands last when the file is top-down.
    Read bottomUp = readImage(path, 0);
    std::vector<unsigned char> expected = c.topDown ? std::vector<unsigned char>{3, 4, 1, 2}
                                                    : std::vector<unsigned char>{1, 2, 3, 4};
    EXPECT_EQ(bottomUp.data, expected) << c.orientation;
  }
}

TEST_F(PicTiffTest, SampleFormatsBecomeTheLibrarysDataTypes) {
  // Signed 16-bit samples read as ushort, offset by 32768.
  std::vector<unsigned char> row(4);
  // The smallest value shows the lower end of the shift: -32768 + 32768 = 0, and 1000 becomes
  // 33768.
  int16_t s[2] = {-32768, 1000};
  // The samples are copied in the byte order of the machine, which is also the order libtiff uses
  // for a file opened with plain "w".
  std::memcpy(row.data(), s, 4);
  std::string path = craft([](TIFF *t) { basicTags(t, 2, 1, PHOTOMETRIC_MINISBLACK, 16, 1, SAMPLEFORMAT_INT); }, {row});
  Read r = readImage(path, 0);
  ASSERT_EQ(r.error, PIC_OK);
  EXPECT_EQ(r.type, PIC_USHORT);
  EXPECT_EQ(asInts(r), (std::vector<int>{0, 33768}));

  // 64-bit floats read as floats.
  double d[2] = {-1.5, 1e10};
  std::vector<unsigned char> drow(16);
  std::memcpy(drow.data(), d, 16);
  path = craft([](TIFF *t) { basicTags(t, 2, 1, PHOTOMETRIC_MINISBLACK, 64, 1, SAMPLEFORMAT_IEEEFP); }, {drow});
  r = readImage(path, 0);
  ASSERT_EQ(r.error, PIC_OK);
  EXPECT_EQ(r.type, PIC_FLOAT);
  ASSERT_EQ(r.data.size(), 8u);
  const float *f = reinterpret_cast<const float *>(r.data.data());
  EXPECT_EQ(f[0], -1.5f);
  EXPECT_EQ(f[1], 1e10f);

  // Complex integers of two 16-bit parts read as complex floats.
  int16_t ci[4] = {3, -4, -7, 8};
  std::vector<unsigned char> crow(8);
  std::memcpy(crow.data(), ci, 8);
  // The 32 bits per sample cover the real and the imaginary part, 16 bits each. The result has two
  // 4-byte floats per sample, so two samples take 16 bytes.
  path = craft([](TIFF *t) { basicTags(t, 2, 1, PHOTOMETRIC_MINISBLACK, 32, 1, SAMPLEFORMAT_COMPLEXINT); }, {crow});
  r = readImage(path, 0);
  ASSERT_EQ(r.error, PIC_OK);
  EXPECT_EQ(r.type, PIC_CFLOAT);
  ASSERT_EQ(r.data.size(), 16u);
  f = reinterpret_cast<const float *>(r.data.data());
  EXPECT_EQ(std::vector<float>(f, f + 4), (std::vector<float>{3, -4, -7, 8}));

  // Depths the library cannot hold.
  path = craft([](TIFF *t) { basicTags(t, 2, 1, PHOTOMETRIC_MINISBLACK, 12, 1); }, {std::vector<unsigned char>(3)});
  EXPECT_EQ(readImage(path, 0).error, PIC_E_DATA);
  path = craft([](TIFF *t) {
    basicTags(t, 2, 1, PHOTOMETRIC_PALETTE, 16, 1);
    // A 16-bit palette needs 65536 entries per colour, passed as three tables one after the other.
    // libtiff copies a colour map when it is set, so the vector may end with the lambda.
    std::vector<uint16_t> map(3 * 65536, 0);
    TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + 65536, map.data() + 131072);
  }, {std::vector<unsigned char>(4)});
  EXPECT_EQ(readImage(path, 0).error, PIC_E_DATA);
}

TEST_F(PicTiffTest, YCbCrReadsWholeOrThroughTheJpegCodec) {
  // Full chroma reads as it is; subsampled chroma outside JPEG cannot be read a line at a time.
  std::string whole = craft([](TIFF *t) {
    basicTags(t, 2, 1, PHOTOMETRIC_YCBCR, 8, 3);
    TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 1, 1);
  }, {{10, 20, 30, 40, 50, 60}});
  Read r = readImage(whole, PIC_PACKED);
  ASSERT_EQ(r.error, PIC_OK);
  EXPECT_EQ(r.mode & PIC_SPACE_MASK, PIC_YCBCR);
  EXPECT_EQ(r.data, (std::vector<unsigned char>{10, 20, 30, 40, 50, 60}));
  std::string path = tempPath("subsampled.tif");
  TIFF *t = TIFFOpen(path.c_str(), "w");
  basicTags(t, 2, 2, PHOTOMETRIC_YCBCR, 8, 3);
  TIFFSetField(t, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
  // With 2 x 2 subsampling, four luma values share one Cb and one Cr, so the whole 2 x 2 picture
  // is this single block of 6 bytes. It is written as a raw strip because it has no separate scan
  // lines.
  unsigned char block[6] = {1, 2, 3, 4, 128, 128};
  TIFFWriteRawStrip(t, 0, block, 6);
  TIFFClose(t);
  EXPECT_EQ(readImage(path, PIC_PACKED).error, PIC_E_DATA);
}

TEST_F(PicTiffTest, PaletteFilesReadTheHighBytesOfTheirColourMap) {
  std::string path = craft([](TIFF *t) {
    basicTags(t, 3, 1, PHOTOMETRIC_PALETTE, 8, 1);
    std::vector<uint16_t> map(3 * 256, 0);
    for (int i = 0; i < 256; i++) {
      // Red repeats the index in both bytes: 7 * 257 = 0x0707, whose high byte is 7. Green starts
      // at 0x1234, so entry 7 is 0x123B and entry 255 is 0x1333. Reading low bytes or swapping the
      // colours would give other results.
      map[i] = static_cast<uint16_t>(i * 257);
      map[256 + i] = static_cast<uint16_t>(0x1234 + i);
      map[512 + i] = 0xFFFF;
    }
    TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
  }, {{0, 7, 255}});
  int error = 0;
  PicFile *f = picFileOpen(path.c_str(), &error);
  ASSERT_NE(f, nullptr);
  int mode = 0;
  ASSERT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, &mode, nullptr), PIC_OK);
  EXPECT_EQ(mode & PIC_SPACE_MASK, PIC_MAP);
  int palette[256], count = 0;
  picFileGetPalette(f, palette, &count);
  EXPECT_EQ(count, 256);
  EXPECT_EQ(palette[7], picColorEncode(7, 0x12, 255));
  EXPECT_EQ(palette[255], picColorEncode(255, 0x13, 255));
  picFileClose(f);
}

TEST_F(PicTiffTest, APaletteFileCutInsideItsColourMapIsAnError) {
  std::string path = craft([](TIFF *t) {
    basicTags(t, 3, 1, PHOTOMETRIC_PALETTE, 8, 1);
    std::vector<uint16_t> map(3 * 256, 0x8000);
    TIFFSetField(t, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
  }, {{0, 7, 255}});
  std::vector<unsigned char> whole = readWhole(path);
  // Where the colour map's 1536 bytes lie: the value of tag 320 in the (little-endian) directory.
  ASSERT_GT(whole.size(), 8u);
  // The two helpers below put the low byte first, so they can read this file only if it is
  // little-endian, which the letter 'I' at its start states.
  ASSERT_EQ(whole[0], 'I');
  // Access through at() throws if a damaged offset leads outside the file. The bytes are widened
  // to 32 bits first, so the shift by 16 in u32 cannot overflow.
  auto u16 = [&](size_t at) { return static_cast<uint32_t>(whole.at(at)) | static_cast<uint32_t>(whole.at(at + 1)) << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  // Bytes 4 to 7 of the header hold the position of the first directory. It starts with a 2-byte
  // count, followed by entries of 12 bytes: the tag at 0 and, for data too long for the entry, its
  // position at 8.
  uint32_t directory = u32(4), mapAt = 0;
  for (uint32_t i = 0; i < u16(directory); i++)
    if (u16(directory + 2 + 12 * i) == TIFFTAG_COLORMAP) mapAt = u32(directory + 2 + 12 * i + 8);
  ASSERT_GT(mapAt, 0u);
  ASSERT_LE(mapAt + 1536, whole.size());
  // The cuts fall before the map, after its first byte, at the end of red (512 bytes), one byte
  // before the end of green, and one byte before the end of the map.
  for (uint32_t cut : {0u, 1u, 512u, 1023u, 1535u}) {
    std::string cutPath = tempPath("cutmap.tif");
    writeWhole(cutPath, std::vector<unsigned char>(whole.begin(), whole.begin() + mapAt + cut));
    Read r = readImage(cutPath, 0);
    EXPECT_NE(r.error, PIC_OK) << "cut " << cut << " bytes into the colour map";
    // libtiff's own reader does not take the colour map either.
    EXPECT_NE(runCommand("tiffinfo '" + cutPath + "' 2>&1").find("ColorMap"), std::string::npos) << cut;
  }
}

TEST_F(PicTiffTest, ExtraSamplesBecomeAlphaOrAreDropped) {
  // One extra sample of value 0 (unspecified): alpha, and "ExtraSampleInfo" 0.
  std::string path = craft([](TIFF *t) {
    basicTags(t, 2, 1, PHOTOMETRIC_RGB, 8, 4);
    // The meaning of the extra sample is left unspecified, and still the reader has to offer it as
    // alpha and remember the 0.
    uint16_t extra = EXTRASAMPLE_UNSPECIFIED;
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }, {{1, 2, 3, 4, 5, 6, 7, 8}});
  Read r = readImage(path, PIC_PACKED | PIC_ALPHA);
  ASSERT_EQ(r.error, PIC_OK);
  EXPECT_EQ(r.mode & (PIC_SPACE_MASK | PIC_ALPHA), PIC_RGB | PIC_ALPHA);
  EXPECT_EQ(r.data, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8}));
  int error = 0;
  PicFile *f = picFileOpen(path.c_str(), &error);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr), PIC_OK);
  int type = 0, count = 0;
  const void *info = picFileGetAttribute(f, "ExtraSampleInfo", &type, &count);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(type, PIC_USHORT);
  // The value is copied out before the file is closed, so nothing below depends on the returned
  // pointer.
  uint16_t value = *static_cast<const uint16_t *>(info);
  EXPECT_EQ(value, 0);
  picFileClose(f);
  // Written back, the entry is 0 again.
  std::string again = tempPath("extra_again.tif");
  // It is static so that the lambda below can reach it without a capture.
  static uint16_t infoValue;
  infoValue = value;
  ASSERT_EQ(writeImageFile(again, "TIFF", "NONE", 2, 1, PIC_RGB | PIC_ALPHA | PIC_PACKED, PIC_BYTE, r.data.data(), {},
                           [](PicFile *w) { picFileSetAttribute(w, "ExtraSampleInfo", PIC_USHORT, 1, &infoValue); }),
            PIC_OK);
  EXPECT_EQ(dumpTags(again)[338], "0");
  EXPECT_EQ(readImage(again, PIC_PACKED | PIC_ALPHA).data, r.data);

  // Two extra samples, interleaved or in planes of their own: the colour samples are kept.
  for (int planar : {PLANARCONFIG_CONTIG, PLANARCONFIG_SEPARATE}) {
    std::string p = tempPath("extra2.tif");
    TIFF *t = TIFFOpen(p.c_str(), "w");
    basicTags(t, 2, 1, PHOTOMETRIC_RGB, 8, 5);
    // This replaces the interleaved setting made by basicTags and has to come before the first
    // line is written.
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, planar);
    uint16_t extra[2] = {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNSPECIFIED};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 2, extra);
    if (planar == PLANARCONFIG_CONTIG) {
      // The values from 90 upwards are the extra samples. Any of them in the result would mean
      // that the reader took a wrong step from pixel to pixel.
      unsigned char row[10] = {1, 2, 3, 90, 91, 4, 5, 6, 92, 93};
      TIFFWriteScanline(t, row, 0, 0);
    } else {
      // The same picture stored plane by plane: one line per sample, and the last argument of the
      // write call chooses the plane. Both layouts must give 1 to 6 in the same order.
      unsigned char planes[5][2] = {{1, 4}, {2, 5}, {3, 6}, {90, 92}, {91, 93}};
      for (uint16_t k = 0; k < 5; k++) TIFFWriteScanline(t, planes[k], 0, k);
    }
    TIFFClose(t);
    Read r = readImage(p, PIC_PACKED);
    ASSERT_EQ(r.error, PIC_OK) << planar;
    EXPECT_EQ(r.mode & (PIC_SPACE_MASK | PIC_ALPHA), PIC_RGB);
    EXPECT_EQ(r.data, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6})) << planar;
  }
}

// ---- attributes -----------------------------------------------------------------------------

void setEveryAttribute(PicFile *f) {
  auto text = [&](const char *name, const char *value) {
    // The count includes the terminating zero, which is why tiffdump later shows "survey" followed
    // by \0.
    picFileSetAttribute(f, name, PIC_BYTE, static_cast<int>(std::strlen(value)) + 1, value);
  };
  auto floats = [&](const char *name, std::vector<float> v) {
    picFileSetAttribute(f, name, PIC_FLOAT, static_cast<int>(v.size()), v.data());
  };
  auto shorts = [&](const char *name, std::vector<uint16_t> v) {
    picFileSetAttribute(f, name, PIC_USHORT, static_cast<int>(v.size()), v.data());
  };
  text("ResolutionUnit", "DPC");
  floats("XResolution", {118.5f});
  floats("YResolution", {59.25f});
  floats("ReferenceBlackWhite", {0, 255, 128, 255, 128, 255});
  floats("WhitePoint", {0.25f, 0.5f});
  floats("PrimaryChromaticities", {0.5f, 0.25f, 0.25f, 0.5f, 0.125f, 0.0625f});
  floats("YCbCrCoefficients", {0.25f, 0.5f, 0.125f});
  shorts("YCbCrPositioning", {2});
  text("DocumentName", "survey");
  shorts("PageNumber", {1, 3});
  text("PageName", "inline 1200");
  floats("XPosition", {1.5f});
  floats("YPosition", {2.25f});
  shorts("InkSet", {1});
  text("TargetPrinter", "plotter");
  shorts("DotRange", {4, 250});
  floats("StoNits", {80.5f});
  floats("SMinSampleValue", {3});
  floats("SMaxSampleValue", {250});
  shorts("HalftoneHints", {10, 240});
  int32_t subfile = 0;
  picFileSetAttribute(f, "SubfileType", PIC_INT, 1, &subfile);
  text("Description", "amplitude slice");
  text("Author", "qc");
  text("Copyright", "none");
  text("Make", "maker");
  text("Model", "model");
  text("Software", "tarn");
  text("HostComputer", "host");
  floats("GeoTiePoints", {0, 0, 0, 500000.5f, 7000000.25f, 0});
  floats("GeoTransMatrix", {1, 0, 0, 2, 0, 1, 0, 3, 0, 0, 1, 0, 0, 0, 0, 1});
  floats("IntergraphMatrix", {2, 0, 0, 1, 0, 2, 0, 1, 0, 0, 2, 0, 0, 0, 0, 1});
  floats("GeoPixelScale", {12.5f, 25, 0});
  floats("GeoDoubleParams", {6378137, 298.25f});
  // The count of 8 is the seven characters and the terminating zero.
  picFileSetAttribute(f, "GeoASCIIParams", PIC_BYTE, 8, "WGS 84|");
  // A transfer table has one entry for each value of a sample, so 8-bit data needs 256.
  std::vector<uint16_t> transfer(256);
  for (int k = 0; k < 3; k++) {
    // The table number k sits in the low byte, so the three tables differ in every entry and a
    // mix-up between them would be noticed.
    for (int i = 0; i < 256; i++) transfer[i] = static_cast<uint16_t>(i * 256 + k);
    const char *names[] = {"TransferFunction0", "TransferFunction1", "TransferFunction2"};
    shorts(names[k], transfer);
  }
  const unsigned char icc[] = {0, 0, 0, 24, 'a', 'p', 'p', 'l', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  picFileSetAttribute(f, "ICCProfile", PIC_BYTE, sizeof icc, icc);
}

std::map<std::string, AttributeValue> attributesOf(PicImage *image) {
  std::map<std::string, AttributeValue> all;
  // There is room for 256 names, so an image with more attributes would need a larger array here.
  const char *names[256];
  int count = 0;
  picImageListAttributes(image, names, &count);
  for (int i = 0; i < count; i++) {
    int type = 0, n = 0;
    const auto *data = static_cast<const unsigned char *>(picImageGetAttribute(image, names[i], &type, &n));
    // n counts elements, not bytes, so it is multiplied by the element size. The data is copied,
    // and the map stays valid after the image is destroyed.
    size_t bytes = static_cast<size_t>(n) * picDataTypeSize(type);
    all[names[i]] = AttributeValue{type, n, std::vector<unsigned char>(data, data + bytes)};
  }
  return all;
}

TEST_F(PicTiffTest, AttributesGoToTheirTagsAndARewriteIsByteIdentical) {
  std::vector<unsigned char> data = imageData(13, 7, PIC_RGB, PIC_BYTE, 77);
  std::string first = tempPath("attrs.tif");
  ASSERT_EQ(writeImageFile(first, "TIFF", "LZW", 13, 7, PIC_RGB, PIC_BYTE, data.data(), {}, setEveryAttribute),
            PIC_OK);
  std::map<int, std::string> tags = dumpTags(first);
  // The text "DPC" becomes the number 3, the TIFF unit for centimetres.
  EXPECT_EQ(tags[296], "3");
  EXPECT_EQ(tags[269], "survey\\0");
  EXPECT_EQ(tags[297], "1 3");
  EXPECT_EQ(tags[321], "10 240");
  EXPECT_EQ(tags[336], "4 250");
  EXPECT_EQ(tags[33550], "12.5 25 0");
  EXPECT_EQ(tags[34737], "WGS 84|\\0");
  // For these tags it is enough that they exist; their contents are compared below, through the
  // attributes read back.
  for (int tag : {301, 34675, 33922, 34264, 33920, 34736, 318, 319, 529, 532, 37439})
    EXPECT_TRUE(tags.count(tag)) << tag;

  int error = 0;
  PicImage *image = picLoadImage(first.c_str(), 0, &error);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(error, PIC_OK);
  std::map<std::string, AttributeValue> read = attributesOf(image);
  // What was set comes back unchanged (the photometric is added).
  PicFile *probe = picFileCreate(tempPath("probe.tst").c_str(), "TST", &error);
  ASSERT_NE(probe, nullptr);
  // The same setter fills a second file object, which serves as the list of expected names, types,
  // counts and bytes. A new attribute in setEveryAttribute is therefore checked here without
  // further changes.
  setEveryAttribute(probe);
  const char *names[256];
  int count = 0;
  picFileListAttributes(probe, names, &count);
  for (int i = 0; i < count; i++) {
    int type = 0, n = 0;
    const auto *v = static_cast<const unsigned char *>(picFileGetAttribute(probe, names[i], &type, &n));
    AttributeValue expected{type, n, std::vector<unsigned char>(v, v + static_cast<size_t>(n) * picDataTypeSize(type))};
    ASSERT_TRUE(read.count(names[i])) << names[i];
    EXPECT_TRUE(read[names[i]] == expected) << names[i];
  }
  picFileClose(probe);
  // The exact number also rules out additions: besides the attributes that were set, the reader
  // may add the photometric and nothing else.
  EXPECT_EQ(static_cast<int>(read.size()), count + 1);
  EXPECT_TRUE(read.count("Photometric"));

  std::string second = tempPath("attrs_again.tif");
  PicFile *f = picFileCreate(second.c_str(), "TIFF", &error);
  ASSERT_NE(f, nullptr);
  // The compression is chosen again for the second file and has to be the same as for the first,
  // or the files could not match byte for byte.
  picFileSetCompression(f, "LZW");
  ASSERT_EQ(picFileSaveImage(f, image), PIC_OK);
  picFileClose(f);
  picImageDestroy(image);
  // Equal bytes mean that the image carried everything the writer used: pixels, attribute values
  // and the order of the tags.
  EXPECT_EQ(readWhole(first), readWhole(second));
}

TEST_F(PicTiffTest, InkNamesAndShortTransferTables) {
  std::vector<unsigned char> data = imageData(4, 2, PIC_CMYK, PIC_BYTE, 5);
  std::string path = tempPath("inks.tif");
  ASSERT_EQ(writeImageFile(path, "TIFF", "NONE", 4, 2, PIC_CMYK, PIC_BYTE, data.data(), {}, [](PicFile *f) {
              // sizeof counts the zeros between the names and the one at the end: 5 + 8 + 7 + 6 =
              // 26 bytes.
              static const char inks[] = "Cyan\0Magenta\0Yellow\0Black";
              picFileSetAttribute(f, "InkNames", PIC_BYTE, sizeof inks, inks);
              std::vector<uint16_t> shortTable(16, 7);
              picFileSetAttribute(f, "TransferFunction0", PIC_USHORT, 16, shortTable.data());
            }),
            PIC_OK);
  std::map<int, std::string> tags = dumpTags(path);
  EXPECT_FALSE(tags.count(301)); // too short for 8-bit samples: not written
  int error = 0;
  PicImage *image = picLoadImage(path.c_str(), 0, &error);
  ASSERT_NE(image, nullptr);
  int type = 0, count = 0;
  const char *inks = static_cast<const char *>(picImageGetAttribute(image, "InkNames", &type, &count));
  ASSERT_NE(inks, nullptr);
  // Both strings are built with an explicit length, because a plain C string would end at the zero
  // after "Cyan".
  EXPECT_EQ(std::string(inks, static_cast<size_t>(count)), std::string("Cyan\0Magenta\0Yellow\0Black\0", 26));
  picImageDestroy(image);
}

TEST_F(PicTiffTest, FilesLiveInMemoryBuffersToo) {
  const int w = 40, h = 30;
  int mode = PIC_RGB | PIC_ALPHA;
  std::vector<unsigned char> data = imageData(w, h, mode, PIC_BYTE, 8);
  picBinSelectModule(PIC_MODULE_MEMORY);
  // With the memory module selected, the file name argument is really the address of this
  // descriptor. It starts without a buffer and with a size of 64; the 4800 bytes of pixels are
  // mostly irregular, so even compressed they need far more and the buffer has to grow.
  PicMemoryFileDesc out{nullptr, 64, 1.0f};
  int error = 0;
  PicFile *f = picFileCreate(reinterpret_cast<const char *>(&out), "TIFF", &error);
  ASSERT_NE(f, nullptr);
  picFileSetCompression(f, "DEFLATE");
  // The compression is set before the image information is written, and the pixels follow last.
  EXPECT_EQ(picFileWriteInfo(f, w, h, mode, PIC_BYTE), PIC_OK);
  EXPECT_EQ(picFileWritePixels(f, data.data()), PIC_OK);
  picFileClose(f);

  // Buffer and size are taken from the descriptor after the file has been closed, when the output
  // is complete.
  PicMemoryFileDesc in{out.buffer, out.size, 0};
  PicImage *image = picLoadImage(reinterpret_cast<const char *>(&in), 0, &error);
  // The system module is restored before the first assertion that could leave the test, so a
  // failure does not leave the memory module selected.
  picBinSelectModule(PIC_MODULE_SYSTEM);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(error, PIC_OK);
  // The whole-image loader keeps the colour planes and the alpha plane.
  EXPECT_EQ(image->colorMode, mode);
  ASSERT_EQ(image->size, w * h * 4);
  // The four planes lie one after the other in memory, so the pointer to the first one reaches all
  // 4800 bytes.
  EXPECT_EQ(std::vector<unsigned char>(image->planes[0], image->planes[0] + image->size), data);
  picImageDestroy(image);
  // What no one takes is refused without a trace of libtiff on the way.
  unsigned char junk[40] = {'I', 'I', 42, 0, 200, 0, 0, 0};
  PicMemoryFileDesc bad{junk, sizeof junk, 0};
  picBinSelectModule(PIC_MODULE_MEMORY);
  EXPECT_EQ(picLoadImage(reinterpret_cast<const char *>(&bad), 0, &error), nullptr);
  picBinSelectModule(PIC_MODULE_SYSTEM);
  EXPECT_NE(error, PIC_OK);
  // The caller owns the buffer that the write produced. It is freed with std::free, after the read
  // that used the same memory.
  std::free(out.buffer);
}

} // namespace
