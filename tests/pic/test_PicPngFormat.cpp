// PNG files: colour types and bit depths, Adam7, the ancillary chunks as attributes, and
// files checked with pngcheck, pngtopam, exiftool, pnmtopng and convert.
#include "PicCodecTestSupport.h"
#include "PicPngFormat.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The directory is made on the first call only, because a function-local static is initialised
// once; later calls hand back the same path. The result of mkdir is ignored, so a directory that
// already exists does no harm.
std::string peerDir() {
  static std::string dir = [] {
    std::string d = tempPath("png-peer");
    mkdir(d.c_str(), 0777);
    return d;
  }();
  return dir;
}

// The characters go out byte for byte, zero bytes included, because the vector is built from the
// string's whole range and not from a C string. pnmFile depends on this for its binary samples.
void writeText(const std::string &path, const std::string &text) {
  writeWhole(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// A PGM (depth 1) or PPM (depth 3) of the given samples.
std::string pnmFile(const std::string &name, int w, int h, int depth, int maxval,
                    const std::vector<unsigned> &samples) {
  // The raw Netpbm header is the magic number, width and height, then the maxval, followed by
  // exactly one line feed. The sample bytes start right behind it, so extra white space here would
  // be read as pixels.
  std::string text = std::string(depth == 1 ? "P5" : "P6") + "\n" + std::to_string(w) + " " +
                     std::to_string(h) + "\n" + std::to_string(maxval) + "\n";
  // Above a maxval of 255 each sample takes two bytes, the high one first, as the raw Netpbm
  // formats want: 0x1234 becomes 0x12 0x34. Otherwise only the low byte is written. For depth 3
  // the samples are expected in the order red, green, blue, pixel by pixel.
  for (unsigned s : samples) {
    if (maxval > 255) text += static_cast<char>(s >> 8);
    text += static_cast<char>(s & 255);
  }
  std::string path = peerDir() + "/" + name;
  writeText(path, text);
  return path;
}

// With -v pngcheck lists each chunk and its values, so the tests search this one text both for the
// verdict and for single chunks such as pHYs or tRNS.
std::string pngcheck(const std::string &path) { return runCommand("pngcheck -v " + shellQuoted(path)); }

// The verdict is taken from the printed text, as runCommand hands back the output and not an exit
// status.
bool passesPngcheck(const std::string &path) {
  return pngcheck(path).find("No errors detected") != std::string::npos;
}

// A small ICC profile that libpng accepts for RGB images: a monitor profile in XYZ with one
// copyright text. The text is long and varied enough that the compressed chunk is not below
// what libpng reads back.
std::vector<unsigned char> iccProfile() {
  // The layout is 128 header bytes, a 4-byte tag count and one 12-byte tag entry, which ends at
  // 144, then 4 zero bytes. The tag data starts at 148 with 8 bytes of type and reserved space,
  // then the 120 text bytes: 276 in all.
  const int textSize = 120, size = 148 + 8 + textSize;
  std::vector<unsigned char> p(size, 0);
  // ICC numbers are stored big-endian whatever the host is, so they are laid down byte by byte:
  // the shift runs 24, 16, 8, 0.
  auto be32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) p[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
  };
  auto tag = [&](size_t at, const char *s) { std::memcpy(&p[at], s, 4); };
  // The header repeats the profile's whole size. It has to equal the real length, or a reader that
  // checks the two against each other rejects the profile.
  be32(0, size);
  be32(8, 0x02100000); // version 2.1
  tag(12, "mntr");
  tag(16, "RGB ");
  tag(20, "XYZ ");
  tag(36, "acsp");
  // The three illuminant values are fixed-point numbers with 16 fraction bits: 0xF6D6 / 65536 is
  // about 0.9642, 0x10000 is 1.0 and 0xD32D / 65536 is about 0.8249.
  be32(68, 0x0000F6D6); // D50 illuminant
  be32(72, 0x00010000);
  be32(76, 0x0000D32D);
  be32(128, 1); // one tag
  tag(132, "cprt");
  // The tag entry gives the offset and size of its data. 148 + 128 is 276, so the data ends
  // exactly where the profile does.
  be32(136, 148);
  be32(140, 8 + textSize);
  tag(148, "text");
  // The fixed seed gives the same text on every run. The characters lie between 'A' and 'z', and
  // the loop stops one short of textSize so that the last byte, at 275, stays zero and ends the
  // text.
  std::mt19937 random(1);
  for (int i = 0; i < textSize - 1; i++) p[156 + i] = static_cast<unsigned char>('A' + random() % 58);
  return p;
}

// The same seed gives the same pixels on every run. Only planes[0] is filled, so modes with
// several channels must be asked for with PIC_PACKED. The caller owns the image and has to destroy
// it.
PicImage *imageWith(int w, int h, int mode, int type, unsigned seed) {
  PicImage *image = picImageCreate(w, h, mode | PIC_TOPDOWN, type);
  std::mt19937 random(seed);
  for (int i = 0; i < image->size; i++) image->planes[0][i] = static_cast<unsigned char>(random());
  // Random bytes are no valid pixels for these two modes, so they are cut down to the allowed
  // range: 0 or 1 for binary, and an index below 5 for a map, matching the five palette entries
  // set below.
  if ((mode & PIC_SPACE_MASK) == PIC_BINARY)
    for (int i = 0; i < image->size; i++) image->planes[0][i] &= 1;
  if ((mode & PIC_SPACE_MASK) == PIC_MAP) {
    for (int i = 0; i < image->size; i++) image->planes[0][i] %= 5;
    // The five colours all differ, so a shifted or swapped palette shows up. Entry 4, for example,
    // is red 160, green 135, blue 28.
    for (int i = 0; i < 5; i++) image->palette[i] = picColorEncode(40 * i, 255 - 30 * i, 7 * i);
    image->paletteCount = 5;
  }
  return image;
}

// Samples of an image as pngtopam would print them (16-bit values whole, palette entries as
// their colours, binary as 0/1).
std::vector<unsigned> samplesOf(const PicImage *image) {
  std::vector<unsigned> out;
  int space = image->colorMode & PIC_SPACE_MASK;
  // A map image has one index per pixel, which is expanded to three values below, while other
  // modes have planeCount samples per pixel. All of them are read in one run from planes[0], so
  // the image must be packed: 13 x 11 RGBA gives 143 * 4 = 572 samples.
  for (int i = 0; i < image->count * (space == PIC_MAP ? 1 : image->planeCount); i++) {
    if (space == PIC_MAP) {
      unsigned char c[3];
      picColorDecode(image->palette[image->planes[0][i]], &c[0], &c[1], &c[2]);
      out.insert(out.end(), {c[0], c[1], c[2]});
    } else if (image->dataType == PIC_USHORT) {
      // The index counts samples and not bytes, hence the cast before indexing. The values come
      // out in host order, ready to compare with the numbers a peer prints.
      out.push_back(reinterpret_cast<const uint16_t *>(image->planes[0])[i]);
    } else {
      out.push_back(image->planes[0][i]);
    }
  }
  return out;
}

// One kind of image: the name serves for the trace and the file name, so it must be unique and fit
// for a path; mode and type go to imageWith unchanged.
struct Mode {
  const char *name;
  int mode, type;
};
// Gray, gray with alpha, RGB and RGBA come in 8 and 16 bits, map and binary in bytes only. The
// modes with several channels carry PIC_PACKED because imageWith and samplesOf walk planes[0]
// alone.
const Mode modes[] = {
    {"gray8", PIC_GRAY, PIC_BYTE},
    {"gray16", PIC_GRAY, PIC_USHORT},
    {"grayalpha8", PIC_GRAY | PIC_ALPHA | PIC_PACKED, PIC_BYTE},
    {"grayalpha16", PIC_GRAY | PIC_ALPHA | PIC_PACKED, PIC_USHORT},
    {"rgb8", PIC_RGB | PIC_PACKED, PIC_BYTE},
    {"rgb16", PIC_RGB | PIC_PACKED, PIC_USHORT},
    {"rgba8", PIC_RGB | PIC_ALPHA | PIC_PACKED, PIC_BYTE},
    {"rgba16", PIC_RGB | PIC_ALPHA | PIC_PACKED, PIC_USHORT},
    {"map", PIC_MAP, PIC_BYTE},
    {"binary", PIC_BINARY, PIC_BYTE},
};

} // namespace

TEST(PicPngTest, EveryWritableModeRoundTripsAndPeersAgree) {
  for (const Mode &m : modes) {
    for (int interlaced : {0, 1}) {
      SCOPED_TRACE(std::string(m.name) + (interlaced ? " interlaced" : ""));
      // Neither side is a multiple of 8. A 1-bit row of 13 pixels ends in a partly used byte, and
      // the Adam7 passes end in incomplete 8 x 8 blocks, which is where row lengths are easily
      // miscounted.
      PicImage *image = imageWith(13, 11, m.mode, m.type, 7);
      // The attribute is left off altogether for the plain file, so that the reader can be seen
      // not to invent it: numberAttribute is expected to answer -12345 further down.
      if (interlaced) {
        int one = 1;
        picImageSetAttribute(image, "Interlaced", PIC_INT, 1, &one);
      }
      std::string path = tempPath(std::string(m.name) + ".png");
      ASSERT_EQ(saveImages(path, "PNG", {image}), PIC_OK);
      EXPECT_TRUE(passesPngcheck(path)) << pngcheck(path);
      // The comma matters: "interlaced" alone would also be found inside "non-interlaced", and the
      // check would pass for both kinds of file.
      EXPECT_NE(pngcheck(path).find(interlaced ? ", interlaced" : "non-interlaced"), std::string::npos);
      // Without -alphapam pngtopam leaves the alpha channel out, and the sample counts would not
      // match for the modes that have one.
      NetpbmImage peer = peerPnm(std::string("pngtopam ") + (m.mode & PIC_ALPHA ? "-alphapam " : "") +
                         shellQuoted(path) + " ");
      EXPECT_EQ(peer.samples, samplesOf(image));

      int status = -1;
      PicImage *back = readPacked(path, 0, &status);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(status, PIC_OK);
      // PIC_TOPDOWN is masked off on both sides, so this line compares colour space, alpha and
      // packing but not the row order.
      EXPECT_EQ(back->colorMode & ~PIC_TOPDOWN, image->colorMode & ~PIC_TOPDOWN);
      EXPECT_EQ(back->dataType, m.type);
      EXPECT_EQ(imageBytes(back), imageBytes(image));
      if ((m.mode & PIC_SPACE_MASK) == PIC_MAP) {
        EXPECT_EQ(back->paletteCount, 5);
        // The last entry is the one that goes wrong first if the palette is cut short or shifted.
        EXPECT_EQ(back->palette[4], image->palette[4]);
      }
      EXPECT_EQ(numberAttribute(back, "Interlaced"), interlaced ? 1 : -12345);
      picImageDestroy(back);

      // As a bitmap, wide samples arrive as their high bytes, the interlaced file included.
      PicImage *bitmap = readPacked(path, 0, &status, true);
      // The second read passes true as the last argument to get the bitmap form. It is a separate
      // read of the same file, so the first image has been destroyed already and does not
      // influence it.
      ASSERT_NE(bitmap, nullptr);
      EXPECT_EQ(status, PIC_OK);
      if (m.type == PIC_USHORT) {
        const uint16_t *wide = reinterpret_cast<const uint16_t *>(image->planes[0]);
        int n = image->count * image->planeCount, mismatches = 0;
        for (int i = 0; i < n; i++) {
          int expected = wide[i] >> 8, got = bitmap->planes[0][i];
          // A difference of one is allowed, so the reduction to 8 bits may either cut or round:
          // 0x12FF may arrive as 0x12 or as 0x13. Mismatches are counted and checked once, so a
          // broken file gives one failure and not hundreds.
          if (std::abs(expected - got) > 1) mismatches++;
        }
        EXPECT_EQ(mismatches, 0);
      }
      picImageDestroy(bitmap);
      picImageDestroy(image);
    }
  }
}

TEST(PicPngTest, LowDepthGrayFilesReadAsSpreadLevels) {
  // pnmtopng writes the smallest depth that holds the maxval.
  struct Case {
    // Each level is the sample times 255 / maxval, which is a whole number for both depths: 17 for
    // maxval 15 and 85 for maxval 3. Sample 9 of 15 must read as 153, and sample 2 of 3 as 170, so
    // that the largest sample reaches 255.
    int maxval;
    const char *option;
    std::vector<unsigned> samples;
    std::vector<unsigned> levels;
  } cases[] = {
      {15, "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}},
      {15, "-interlace", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}},
      {3, "", {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 3, 3, 1, 1, 2, 2},
       {0, 85, 170, 255, 255, 170, 85, 0, 0, 0, 255, 255, 85, 85, 170, 170}},
      {3, "-interlace", {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 3, 3, 1, 1, 2, 2},
       {0, 85, 170, 255, 255, 170, 85, 0, 0, 0, 255, 255, 85, 85, 170, 170}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.maxval) + " " + c.option);
    // 4 x 4 so that the interlaced file has rows in several passes, its last row included.
    std::string pgm = pnmFile("low.pgm", 4, 4, 1, c.maxval, c.samples);
    std::string png = peerDir() + "/low.png";
    // pnmtopng writes the PNG to its standard output, so the shell redirects it into the file. The
    // same low.png is replaced in each round.
    runCommand(std::string("pnmtopng ") + c.option + " " + pgm + " > " + png + " ");
    int status = -1;
    PicImage *image = readPacked(png, 0, &status);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(status, PIC_OK);
    EXPECT_EQ(image->colorMode & PIC_SPACE_MASK, PIC_GRAY);
    // Gray images have one byte per pixel here, so the 4 x 4 picture is the first 16 bytes of the
    // plane.
    EXPECT_EQ(std::vector<unsigned>(image->planes[0], image->planes[0] + 16), c.levels);
    picImageDestroy(image);
  }
}

TEST(PicPngTest, ConvertDepthsReadAsPngtopamShowsThem) {
  std::vector<unsigned> ramp;
  // The ramp climbs in steps of 6553 and wraps after ten of them: sample 10 is 65530 and sample 11
  // is 72083 - 65536 = 6547. The 40 pixels therefore cross the whole 16-bit range several times,
  // and all levels of the low depths are in reach.
  for (int i = 0; i < 8 * 5; i++) ramp.push_back(static_cast<unsigned>(i * 6553 % 65536));
  std::string source = pnmFile("ramp.pgm", 8, 5, 1, 65535, ramp);
  struct Case {
    int depth;
    const char *extra;
  } cases[] = {{1, ""}, {2, ""}, {4, ""}, {8, ""}, {16, ""}, {2, "-interlace PNG"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.depth) + " " + c.extra);
    std::string png = peerDir() + "/depth.png";
    // The bit depth and colour type are forced through the png: defines, because convert otherwise
    // picks a form of its own, such as a palette, for an image with few levels.
    runCommand("/usr/bin/convert " + source + " " + c.extra + " -depth " + std::to_string(c.depth) +
               " -define png:bit-depth=" + std::to_string(c.depth) + " -define png:color-type=0 " + png);
    // This is an assertion, not an expectation: if the peer wrote another depth, the comparisons
    // below would test something else than the case says.
    ASSERT_NE(pngcheck(png).find(std::to_string(c.depth) + "-bit grayscale"), std::string::npos) << pngcheck(png);
    NetpbmImage peer = peerPnm("pngtopam " + png + " ");
    int status = -1;
    PicImage *image = readPacked(png, 0, &status);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(status, PIC_OK);
    std::vector<unsigned> expected;
    // The expected values come from pngtopam's reading of the same file, so convert's own rounding
    // does not matter. At depth 2 a sample of 2 with maxval 3 gives 2 * 255 / 3 = 170; at depth 8
    // the maxval is 255 and the value stays as it is.
    for (unsigned s : peer.samples) {
      if (c.depth == 1) expected.push_back(s);                 // Binary: 0 and 1
      else if (c.depth == 16) expected.push_back(s);           // exact
      else expected.push_back(s * 255 / peer.maxval);          // spread over 0..255
    }
    EXPECT_EQ(samplesOf(image), expected);
    // Only a depth of 1 reads as a binary image; 2 and 4 bits are widened to ordinary gray.
    EXPECT_EQ(image->colorMode & PIC_SPACE_MASK, c.depth == 1 ? PIC_BINARY : PIC_GRAY);
    picImageDestroy(image);
  }
}

// A writer and a reader that both swapped the bytes would still pass a round trip. So each
// direction is held against a peer: pngtopam reads what was written here, and pnmtopng writes what
// is read here.
TEST(PicPngTest, SixteenBitSamplesAreStoredMostSignificantByteFirst) {
  std::string path = tempPath("wide.png");
  PicImage *image = picImageCreate(2, 1, PIC_GRAY | PIC_TOPDOWN, PIC_USHORT);
  reinterpret_cast<uint16_t *>(image->planes[0])[0] = 0x1234;
  reinterpret_cast<uint16_t *>(image->planes[0])[1] = 0xFEDC;
  ASSERT_EQ(saveImages(path, "PNG", {image}), PIC_OK);
  picImageDestroy(image);
  // The output is a raw PGM, whose last four bytes are the two samples, high byte first. Comparing
  // only the tail spares parsing the header.
  std::string raw = runCommand("pngtopam " + shellQuoted(path));
  ASSERT_GE(raw.size(), 4u);
  EXPECT_EQ(raw.substr(raw.size() - 4), std::string("\x12\x34\xFE\xDC", 4));
  // A file made by a peer from those bytes reads as the values.
  std::string pgm = pnmFile("wide.pgm", 2, 1, 1, 65535, {0x1234, 0xFEDC});
  std::string png = peerDir() + "/wide.png";
  runCommand("pnmtopng " + pgm + " > " + png + " ");
  PicImage *back = readPacked(png);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->dataType, PIC_USHORT);
  // The values are compared as host integers, so the reader has to turn the file's big-endian
  // bytes into the order of the machine.
  EXPECT_EQ(reinterpret_cast<uint16_t *>(back->planes[0])[0], 0x1234);
  EXPECT_EQ(reinterpret_cast<uint16_t *>(back->planes[0])[1], 0xFEDC);
  picImageDestroy(back);
}

TEST(PicPngTest, AttributesRoundTripAndPeersReadThem) {
  PicImage *image = imageWith(6, 4, PIC_RGB | PIC_PACKED, PIC_BYTE, 3);
  // Resolutions are per centimetre and positions in centimetres, because the unit is DPC. The file
  // holds them per metre and in micrometres: 28.35 * 100 = 2835 and 1.5 * 10000 = 15000, the
  // numbers searched for in pngcheck's listing.
  float gamma = 0.5f, res[2] = {28.35f, 30.0f}, pos[2] = {1.5f, 2.25f}, scale[2] = {0.5f, 0.25f};
  float white[2] = {0.3127f, 0.329f}, primaries[6] = {0.64f, 0.33f, 0.3f, 0.6f, 0.15f, 0.06f};
  int32_t limits[2] = {0, 1000}, zip = 9;
  unsigned char equation = 1, transparent[3] = {10, 20, 30}; // exponential: three parameters
  std::string longText(999, 'z');
  std::vector<unsigned char> profile = iccProfile();
  picImageSetAttribute(image, "Gamma", PIC_FLOAT, 1, &gamma);
  picImageSetAttribute(image, "ResolutionUnit", PIC_BYTE, 4, "DPC");
  picImageSetAttribute(image, "XResolution", PIC_FLOAT, 1, &res[0]);
  picImageSetAttribute(image, "YResolution", PIC_FLOAT, 1, &res[1]);
  picImageSetAttribute(image, "XPosition", PIC_FLOAT, 1, &pos[0]);
  picImageSetAttribute(image, "YPosition", PIC_FLOAT, 1, &pos[1]);
  picImageSetAttribute(image, "WhitePoint", PIC_FLOAT, 2, white);
  picImageSetAttribute(image, "PrimaryChromaticities", PIC_FLOAT, 6, primaries);
  // The counts of these texts include the closing zero byte: "depth" is 6 bytes. The reader is
  // expected to count the same way, which the attributeCount checks below rely on.
  picImageSetAttribute(image, "CalibrationName", PIC_BYTE, 6, "depth");
  picImageSetAttribute(image, "CalibrationLimits", PIC_INT, 2, limits);
  picImageSetAttribute(image, "CalibrationUnits", PIC_BYTE, 2, "m");
  picImageSetAttribute(image, "CalibrationEquation", PIC_BYTE, 1, &equation);
  // Each parameter is ended by a line feed. The three lines take 10 bytes and the closing zero
  // makes 11.
  picImageSetAttribute(image, "CalibrationParam", PIC_BYTE, 11, "0.5\n1e3\n2\n");
  picImageSetAttribute(image, "TransparentColor", PIC_BYTE, 3, transparent);
  picImageSetAttribute(image, "Comment", PIC_BYTE, 4, "abc");
  // Two characters and the closing zero are too short for a text chunk: this one is expected
  // neither in the file nor after reading, while the three characters of Comment are kept.
  picImageSetAttribute(image, "Short", PIC_BYTE, 3, "ab");
  // The long text is expected as a compressed zTXt chunk, the short Comment as a plain tEXt chunk.
  picImageSetAttribute(image, "Title", PIC_BYTE, 1000, longText.c_str());
  picImageSetAttribute(image, "ICCProfile", PIC_BYTE, static_cast<int>(profile.size()), profile.data());
  picImageSetAttribute(image, "XScale", PIC_FLOAT, 1, &scale[0]);
  picImageSetAttribute(image, "YScale", PIC_FLOAT, 1, &scale[1]);
  picImageSetAttribute(image, "ScaleUnit", PIC_BYTE, 7, "meters");
  // The value given is only a trigger. The file gets the time of writing in a tIME chunk, so "x"
  // must not come back.
  picImageSetAttribute(image, "DateTimeModified", PIC_BYTE, 2, "x");
  picImageSetAttribute(image, "ZIPQuality", PIC_INT, 1, &zip);
  std::string path = tempPath("attributes.png");
  ASSERT_EQ(saveImages(path, "PNG", {image}), PIC_OK);

  std::string check = pngcheck(path);
  EXPECT_TRUE(passesPngcheck(path)) << check;
  for (const char *part : {"gAMA", "2835x3000 pixels/meter", "15000x22500 micrometers", "cHRM",
                           "pCAL", "tRNS", "tEXt", "keyword: Comment", "zTXt", "keyword: Title",
                           "iCCP", "sCAL", "tIME", "maximum compression"})
    EXPECT_NE(check.find(part), std::string::npos) << part << "\n" << check;
  EXPECT_EQ(check.find("keyword: Short"), std::string::npos);
  // exiftool shows the reciprocal of the stored gamma, so 0.5 appears as 2.
  EXPECT_EQ(exifTool(path, "Gamma"), "2");
  EXPECT_EQ(exifTool(path, "PixelsPerUnitX"), "2835");
  EXPECT_EQ(exifTool(path, "PixelUnits"), "1");
  EXPECT_EQ(exifTool(path, "Comment"), "abc");
  EXPECT_EQ(exifTool(path, "Title"), longText);
  EXPECT_EQ(exifTool(path, "SubjectUnits"), "1");
  EXPECT_EQ(std::atof(exifTool(path, "SubjectPixelWidth").c_str()), 0.5);
  EXPECT_EQ(exifTool(path, "ImageOffset"), "15000, 22500 (microns)");
  EXPECT_NE(exifTool(path, "ModifyDate"), "");

  int status = -1;
  PicImage *back = readPacked(path, 0, &status);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(status, PIC_OK);
  EXPECT_EQ(imageBytes(back), imageBytes(image));
  EXPECT_FLOAT_EQ(numberAttribute(back, "Gamma"), 0.5);
  EXPECT_EQ(textAttribute(back, "ResolutionUnit"), "DPC");
  EXPECT_FLOAT_EQ(numberAttribute(back, "XResolution"), 28.35);
  EXPECT_FLOAT_EQ(numberAttribute(back, "YResolution"), 30);
  EXPECT_FLOAT_EQ(numberAttribute(back, "XPosition"), 1.5);
  EXPECT_FLOAT_EQ(numberAttribute(back, "YPosition"), 2.25);
  // cHRM stores each coordinate as an integer number of 1/100000, so the floats come back only to
  // about that step.
  for (int i = 0; i < 2; i++) EXPECT_NEAR(numberAttribute(back, "WhitePoint", i), white[i], 1e-5);
  for (int i = 0; i < 6; i++)
    EXPECT_NEAR(numberAttribute(back, "PrimaryChromaticities", i), primaries[i], 1e-5);
  EXPECT_EQ(textAttribute(back, "CalibrationName"), "depth");
  EXPECT_EQ(numberAttribute(back, "CalibrationLimits", 1), 1000);
  EXPECT_EQ(textAttribute(back, "CalibrationUnits"), "m");
  EXPECT_EQ(numberAttribute(back, "CalibrationEquation"), 1);
  EXPECT_EQ(textAttribute(back, "CalibrationParam"), "0.5\n1e3\n2\n");
  EXPECT_EQ(attributeCount(back, "CalibrationParam"), 11);
  for (int i = 0; i < 3; i++) EXPECT_EQ(numberAttribute(back, "TransparentColor", i), transparent[i]);
  EXPECT_EQ(textAttribute(back, "Comment"), "abc");
  EXPECT_EQ(attributeCount(back, "Comment"), 4);
  EXPECT_EQ(textAttribute(back, "Short"), "<none>");
  EXPECT_EQ(textAttribute(back, "Title"), longText);
  EXPECT_EQ(attributeCount(back, "ICCProfile"), static_cast<int>(profile.size()));
  EXPECT_FLOAT_EQ(numberAttribute(back, "XScale"), 0.5);
  EXPECT_FLOAT_EQ(numberAttribute(back, "YScale"), 0.25);
  EXPECT_EQ(textAttribute(back, "ScaleUnit"), "meters");
  EXPECT_EQ(attributeCount(back, "ScaleUnit"), 7);
  // "12 Dec 2026 07:48:39 +0000": the time of writing.
  std::string modified = textAttribute(back, "DateTimeModified");
  // The length depends on the day of the month: 26 characters with two digits, 25 with one, as the
  // day has no leading zero.
  EXPECT_TRUE(modified.size() == 25u || modified.size() == 26u) << modified;
  EXPECT_EQ(modified.substr(modified.size() - 6), " +0000");
  picImageDestroy(back);
  picImageDestroy(image);
}

TEST(PicPngTest, ResolutionAndOffsetUnits) {
  // Each case gives the values to set, the pieces of pngcheck's listing they must lead to, and the
  // values read back in centimetres, or in pixels when no unit is set. A null pHYs means that the
  // chunk is not checked.
  struct Case {
    const char *unit;
    float resolution, position;
    const char *pHYs, *oFFs;
    double readResolution, readPosition;
  } cases[] = {
      {"DPI", 72, 1.5f, "2834x2834 pixels/meter", "38100x38100 micrometers", 28.34, 3.81},
      {"DPC", 28.35f, 1.5f, "2835x2835 pixels/meter", "15000x15000 micrometers", 28.35, 1.5},
      {nullptr, 0, 3, nullptr, "3x3 pixels", 0, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.unit ? c.unit : "pixels");
    PicImage *image = imageWith(3, 3, PIC_GRAY, PIC_BYTE, 1);
    // Without a unit the offset counts pixels: 3 is stored as 3 and read as 3, with no conversion
    // in between.
    if (c.unit) {
      picImageSetAttribute(image, "ResolutionUnit", PIC_BYTE, 4, c.unit);
      picImageSetAttribute(image, "XResolution", PIC_FLOAT, 1, &c.resolution);
      picImageSetAttribute(image, "YResolution", PIC_FLOAT, 1, &c.resolution);
    }
    picImageSetAttribute(image, "XPosition", PIC_FLOAT, 1, &c.position);
    picImageSetAttribute(image, "YPosition", PIC_FLOAT, 1, &c.position);
    std::string path = tempPath("units.png");
    ASSERT_EQ(saveImages(path, "PNG", {image}), PIC_OK);
    picImageDestroy(image);
    std::string check = pngcheck(path);
    if (c.pHYs) {
      EXPECT_NE(check.find(c.pHYs), std::string::npos) << check;
    }
    EXPECT_NE(check.find(c.oFFs), std::string::npos) << check;
    PicImage *back = readPacked(path);
    ASSERT_NE(back, nullptr);
    if (c.unit) {
      // The unit given is not preserved: a file written from DPI also reads as DPC, with the
      // numbers converted to match.
      EXPECT_EQ(textAttribute(back, "ResolutionUnit"), "DPC");
      EXPECT_FLOAT_EQ(numberAttribute(back, "XResolution"), c.readResolution);
    }
    EXPECT_NEAR(numberAttribute(back, "XPosition"), c.readPosition, 1e-5);
    picImageDestroy(back);
  }
}

TEST(PicPngTest, TransparencyByColourType) {
  // The attribute is given as bytes in every case. For a map a single value is the index of the
  // transparent entry: 2 becomes the alphas 255, 255, 0. Two or more values are the alphas
  // themselves. For 16-bit samples the byte goes into the high half: 77 is 0x4d and is stored as
  // 0x4d00, and it reads back as 77.
  struct Case {
    const char *what;
    int mode, type;
    std::vector<unsigned char> given;
    const char *name;
    const char *pngcheckText;
    std::vector<double> read;
  } cases[] = {
      {"palette index", PIC_MAP, PIC_BYTE, {2}, "TransparencyIndex", "3 transparency entries", {255, 255, 0}},
      {"palette alphas", PIC_MAP, PIC_BYTE, {10, 20, 30, 40}, "TransparencyIndex", "4 transparency entries", {10, 20, 30, 40}},
      {"one alpha", PIC_MAP, PIC_BYTE, {255, 255}, "TransparencyIndex", "2 transparency entries", {255, 255}},
      {"gray 8", PIC_GRAY, PIC_BYTE, {77}, "TransparencyIndex", "gray = 0x004d", {77}},
      {"gray 16", PIC_GRAY, PIC_USHORT, {77}, "TransparencyIndex", "gray = 0x4d00", {77}},
      {"rgb 8", PIC_RGB | PIC_PACKED, PIC_BYTE, {1, 2, 3}, "TransparentColor", "red = 0x0001, green = 0x0002, blue = 0x0003", {1, 2, 3}},
      {"rgb 16", PIC_RGB | PIC_PACKED, PIC_USHORT, {1, 2, 3}, "TransparentColor", "red = 0x0100, green = 0x0200, blue = 0x0300", {1, 2, 3}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PicImage *image = imageWith(4, 2, c.mode, c.type, 5);
    picImageSetAttribute(image, c.name, PIC_BYTE, static_cast<int>(c.given.size()), c.given.data());
    std::string path = tempPath("trns.png");
    ASSERT_EQ(saveImages(path, "PNG", {image}), PIC_OK);
    picImageDestroy(image);
    std::string check = pngcheck(path);
    EXPECT_NE(check.find(c.pngcheckText), std::string::npos) << check;
    PicImage *back = readPacked(path);
    ASSERT_NE(back, nullptr);
    // The count is checked as well as the values, because it tells the two meanings apart for a
    // map: the single index 2 comes back as three alphas.
    EXPECT_EQ(attributeCount(back, c.name), static_cast<int>(c.read.size()));
    for (size_t i = 0; i < c.read.size(); i++) EXPECT_EQ(numberAttribute(back, c.name, static_cast<int>(i)), c.read[i]);
    picImageDestroy(back);
  }
  // One tRNS entry of a palette file reads as that alpha and an opaque second entry, so that it
  // is not taken for an index; a 4-bit gray value is spread like the samples.
  std::string ppm = pnmFile("two.ppm", 2, 1, 3, 255, {255, 0, 0, 0, 0, 255});
  std::string png = peerDir() + "/one-alpha.png";
  runCommand("pnmtopng -transparent=rgb:ff/00/00 " + ppm + " > " + png + " ");
  PicImage *peer = readPacked(png);
  ASSERT_NE(peer, nullptr);
  ASSERT_NE(pngcheck(png).find("1 transparency entry"), std::string::npos) << pngcheck(png);
  // The first pixel is the red one named as transparent. Its index has to be 0, or the single
  // alpha in the file would belong to another colour and the checks below would prove nothing.
  int index = peer->planes[0][0];
  EXPECT_EQ(index, 0);
  EXPECT_EQ(attributeCount(peer, "TransparencyIndex"), 2);
  EXPECT_EQ(numberAttribute(peer, "TransparencyIndex", 0), 0);
  EXPECT_EQ(numberAttribute(peer, "TransparencyIndex", 1), 255);
  picImageDestroy(peer);
  std::string pgm = pnmFile("gray4.pgm", 2, 1, 1, 15, {3, 9});
  std::string gray = peerDir() + "/gray4.png";
  runCommand("pnmtopng -transparent=gray9 " + pgm + " > " + gray + " ");
  PicImage *g = readPacked(gray);
  ASSERT_NE(g, nullptr);
  std::string exif = exifTool(gray, "Transparency");
  // The expected level is taken from the stored value that exiftool reports and not from the
  // colour name. Multiplying by 17 spreads 4 bits over 0..255: a stored 3 would have to read as
  // 51.
  EXPECT_EQ(numberAttribute(g, "TransparencyIndex"), std::atoi(exif.c_str()) * 17) << exif;
  picImageDestroy(g);
}

TEST(PicPngTest, PeerFilesReadAsExiftoolShowsThem) {
  std::string ppm = pnmFile("peer.ppm", 3, 2, 3, 255, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
  std::string texts = peerDir() + "/texts.txt";
  // The second keyword is in quotes because it contains a space; pnmtopng would otherwise take
  // "Time" as the start of the text.
  writeText(texts, "Author Someone\n\"Creation Time\" yesterday\n");
  std::string png = peerDir() + "/peer.png";
  // The third number of -size is the unit, 1 for metres, so 3780 per metre has to read as 37.8 per
  // centimetre. The file is interlaced too, which sends the foreign chunks and the Adam7 passes
  // through one read.
  runCommand("pnmtopng -gamma=0.45 -text=" + texts + " -size='3780 3780 1' -modtime='2021-03-04 05:06:07' -interlace " +
             ppm + " > " + png + " ");
  std::string zpng = peerDir() + "/peer-z.png";
  runCommand("pnmtopng -ztxt=" + texts + " " + ppm + " > " + zpng + " ");
  int status = -1;
  PicImage *image = readPacked(png, 0, &status);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(status, PIC_OK);
  EXPECT_EQ(samplesOf(image), peerPnm("pngtopam " + png).samples);
  // The attribute holds the stored gamma while exiftool shows its reciprocal, hence the division.
  // The tolerance leaves room for the rounding of the printed number.
  EXPECT_NEAR(numberAttribute(image, "Gamma"), 1 / std::atof(exifTool(png, "Gamma").c_str()), 1e-4);
  EXPECT_FLOAT_EQ(numberAttribute(image, "XResolution"), std::atof(exifTool(png, "PixelsPerUnitX").c_str()) / 100);
  EXPECT_EQ(textAttribute(image, "Author"), exifTool(png, "Author"));
  // The keyword "Creation Time" arrives under the attribute name DateTime, whereas Author keeps
  // its own name. The text is handed over as it stands, without being parsed as a date.
  EXPECT_EQ(textAttribute(image, "DateTime"), "yesterday");
  EXPECT_EQ(textAttribute(image, "DateTimeModified"), "4 Mar 2021 05:06:07 +0000");
  EXPECT_EQ(numberAttribute(image, "Interlaced"), 1);
  picImageDestroy(image);
  PicImage *z = readPacked(zpng);
  ASSERT_NE(z, nullptr);
  ASSERT_NE(pngcheck(zpng).find("zTXt"), std::string::npos);
  // A compressed text must read like a plain one, so the caller cannot tell from the attribute
  // which chunk it came from.
  EXPECT_EQ(textAttribute(z, "Author"), "Someone");
  picImageDestroy(z);

  // convert's files: an RGB image with its chromaticities and gamma.
  std::string cpng = peerDir() + "/convert.png";
  runCommand("/usr/bin/convert " + ppm + " -density 72 -units PixelsPerInch " + cpng);
  PicImage *c = readPacked(cpng);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(samplesOf(c), peerPnm("pngtopam " + cpng).samples);
  EXPECT_FLOAT_EQ(numberAttribute(c, "XResolution"), std::atof(exifTool(cpng, "PixelsPerUnitX").c_str()) / 100);
  EXPECT_NEAR(numberAttribute(c, "WhitePoint"), std::atof(exifTool(cpng, "WhitePointX").c_str()), 1e-4);
  picImageDestroy(c);
}

TEST(PicPngTest, OneBitPaletteKeepsItsColours) {
  // Both pictures have two colours and become 1-bit palette files. The coloured one has to stay a
  // map so that red and blue survive; the one in black and white may be described as binary,
  // although the file has a palette.
  struct Case {
    std::vector<unsigned> rgb;
    int mode;
  } cases[] = {{{200, 10, 10, 10, 10, 200, 200, 10, 10}, PIC_MAP},
               {{0, 0, 0, 255, 255, 255, 0, 0, 0}, PIC_BINARY}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    std::string ppm = pnmFile("twocolours.ppm", 3, 1, 3, 255, c.rgb);
    std::string png = peerDir() + "/twocolours.png";
    runCommand("pnmtopng " + ppm + " > " + png + " ");
    std::string check = pngcheck(png);
    ASSERT_NE(check.find("1-bit palette"), std::string::npos) << check;
    int mode = -1;
    PicFile *f = picFileOpen(png.c_str(), nullptr);
    ASSERT_NE(f, nullptr);
    // The mode is asked for through the file interface without reading pixels, so the choice
    // between map and binary has to be made from the header and the palette alone.
    EXPECT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, &mode, nullptr), PIC_OK);
    picFileClose(f);
    EXPECT_EQ(mode & PIC_SPACE_MASK, c.mode);
    PicImage *image = readPacked(png, 0, nullptr, true);
    ASSERT_NE(image, nullptr);
    // For the binary picture samplesOf gives one value per pixel, 3 in all, while c.rgb holds 9,
    // so only the map can be compared this way.
    if (c.mode == PIC_MAP) {
      EXPECT_EQ(samplesOf(image), c.rgb);
    }
    picImageDestroy(image);
  }
}

// The pCAL chunk of a file: its parameters.
std::vector<std::string> calibrationParams(const std::vector<unsigned char> &png) {
  std::vector<std::string> params;
  // The walk starts behind the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the
  // data and a 4-byte checksum, so 12 bytes must remain for one to fit, and each step is length +
  // 12.
  for (size_t at = 8; at + 12 <= png.size();) {
    size_t length = (static_cast<size_t>(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    if (std::memcmp(&png[at + 4], "pCAL", 4) == 0) {
      const char *data = reinterpret_cast<const char *>(&png[at + 8]);
      // The zero-ended name, two 4-byte limits and the equation type come first. The next byte is
      // the number of parameters, then follows the zero-ended unit.
      size_t p = std::strlen(data) + 1 + 8 + 1; // purpose, X0, X1, equation type
      size_t count = static_cast<unsigned char>(data[p++]);
      p += std::strlen(data + p) + 1; // units
      for (size_t i = 0; i < count && p <= length; i++) {
        // Zero bytes stand between the parameters, but the last one ends with the chunk's data and
        // has none. Without the test against length the scan would run on into the checksum.
        size_t end = p;
        while (end < length && data[end]) end++;
        params.emplace_back(data + p, end - p);
        p = end + 1;
      }
      return params;
    }
    at += length + 12;
  }
  return params;
}

TEST(PicPngTest, CalibrationAndTextLimits) {
  PicImage *image = imageWith(2, 2, PIC_GRAY, PIC_BYTE, 9);
  int32_t limits[2] = {0, 10};
  unsigned char equation = 3;
  std::string params;
  // With the long one inserted in front there are 301 complete parameters, each ended by a line
  // feed, and an unfinished "5" behind them.
  for (int i = 0; i < 300; i++) params += std::to_string(i + 1) + "\n";
  params.insert(0, std::string(149, '2') + "\n"); // a parameter of 149 digits
  params += "5"; // after the last line feed: not a parameter
  picImageSetAttribute(image, "CalibrationName", PIC_BYTE, 4, "cal");
  picImageSetAttribute(image, "CalibrationLimits", PIC_INT, 2, limits);
  picImageSetAttribute(image, "CalibrationUnits", PIC_BYTE, 1, "");
  picImageSetAttribute(image, "CalibrationEquation", PIC_BYTE, 1, &equation);
  picImageSetAttribute(image, "CalibrationParam", PIC_BYTE, static_cast<int>(params.size()) + 1, params.c_str());
  std::string path = tempPath("limits.png");
  ASSERT_EQ(saveImages(path, "PNG", {image}), PIC_OK);
  picImageDestroy(image);
  std::vector<std::string> written = calibrationParams(readWhole(path));
  // The chunk keeps the number of parameters in one byte, so 255 is the most it can hold. The long
  // parameter is the first of them, cut from 149 to 99 digits, and the numbers 1 to 254 fill the
  // rest.
  ASSERT_EQ(written.size(), 255u);
  EXPECT_EQ(written[0], std::string(99, '2'));
  EXPECT_EQ(written[1], "1");
  EXPECT_EQ(written[254], "254");

  // The name alone makes no calibration chunk.
  PicImage *alone = imageWith(2, 2, PIC_GRAY, PIC_BYTE, 9);
  picImageSetAttribute(alone, "CalibrationName", PIC_BYTE, 4, "cal");
  ASSERT_EQ(saveImages(path, "PNG", {alone}), PIC_OK);
  picImageDestroy(alone);
  EXPECT_EQ(pngcheck(path).find("pCAL"), std::string::npos);

  // At most 512 texts are written.
  PicImage *texts = imageWith(2, 2, PIC_GRAY, PIC_BYTE, 9);
  for (int i = 0; i < 600; i++) {
    // Starting at 1000 gives 600 different names of equal length. The names must differ, as each
    // is to make an attribute of its own.
    std::string name = "Text" + std::to_string(1000 + i);
    picImageSetAttribute(texts, name.c_str(), PIC_BYTE, 4, "abc");
  }
  ASSERT_EQ(saveImages(path, "PNG", {texts}), PIC_OK);
  picImageDestroy(texts);
  std::string check = pngcheck(path);
  EXPECT_TRUE(passesPngcheck(path));
  size_t chunks = 0;
  // The chunks are counted in pngcheck's listing, going on one character behind each hit. The
  // prefix "chunk" keeps other mentions of tEXt out of the count.
  for (size_t at = check.find("chunk tEXt"); at != std::string::npos; at = check.find("chunk tEXt", at + 1)) chunks++;
  EXPECT_EQ(chunks, 512u);
}

TEST(PicPngTest, SrgbIntentZeroGivesNoAttribute) {
  for (int intent : {0, 1, 3}) {
    SCOPED_TRACE(intent);
    PicImage *image = imageWith(2, 2, PIC_RGB | PIC_PACKED, PIC_BYTE, 2);
    picImageSetAttribute(image, "sRGBIntent", PIC_INT, 1, &intent);
    std::string path = tempPath("srgb.png");
    ASSERT_EQ(saveImages(path, "PNG", {image}), PIC_OK);
    picImageDestroy(image);
    EXPECT_NE(pngcheck(path).find("sRGB"), std::string::npos);
    PicImage *back = readPacked(path);
    ASSERT_NE(back, nullptr);
    // The chunk is in the file for all three intents, as checked above, but an intent of 0 is not
    // reported by the reader: numberAttribute then answers -12345, its value for an attribute that
    // is not there.
    EXPECT_EQ(numberAttribute(back, "sRGBIntent"), intent ? intent : -12345);
    picImageDestroy(back);
  }
}

TEST(PicPngTest, DamagedFilesAndWrongSignatures) {
  PicImage *image = imageWith(40, 30, PIC_RGB | PIC_PACKED, PIC_BYTE, 4);
  std::string good = tempPath("good.png");
  ASSERT_EQ(saveImages(good, "PNG", {image}), PIC_OK);
  picImageDestroy(image);
  std::vector<unsigned char> bytes = readWhole(good);
  // Half of the file still holds the signature and the header chunks, so opening and describing
  // succeed and only the pixels run out.
  std::vector<unsigned char> truncated(bytes.begin(), bytes.begin() + bytes.size() / 2);
  std::vector<unsigned char> badCrc = bytes;
  // The signature takes 8 bytes and the IHDR chunk 25, so the next chunk starts at 33 and byte 40
  // is the last letter of its type. The checksum covers the type as well as the data, so it no
  // longer matches.
  badCrc[40] ^= 0xFF; // inside the header chunks
  std::vector<unsigned char> notPng = bytes;
  notPng[1] = 'Q';
  struct Case {
    const char *what;
    std::vector<unsigned char> bytes;
    // The results expected from the three calls, in the order in which they are made. Where
    // opening fails there is no file to go on with, and the -1 entries are never compared.
    int open, info, pixels;
  } cases[] = {{"good", bytes, PIC_OK, PIC_OK, PIC_OK},
               {"empty", {}, PIC_E_ACCESS, -1, -1},
               {"another signature", notPng, PIC_E_FORMAT, -1, -1},
               {"truncated", truncated, PIC_OK, PIC_OK, PIC_E_ACCESS}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = tempPath("damaged.png");
    writeWhole(path, c.bytes);
    int error = -1;
    PicFile *f = picFileOpen(path.c_str(), &error);
    EXPECT_EQ(error, c.open);
    if (!f) continue;
    EXPECT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr), c.info);
    // Room for the whole 40 x 30 RGB picture, 3600 bytes; the read below asks for all its rows.
    std::vector<unsigned char> pixels(40 * 30 * 3);
    EXPECT_EQ(picFileReadPixels(f, pixels.data(), 0, -1), c.pixels);
    picFileClose(f);
  }
  // A text chunk that claims 800 MB in a file of a few hundred bytes: libpng is not let set
  // that memory aside, and the file fails to be described instead.
  std::vector<unsigned char> huge(bytes.begin(), bytes.begin() + 33);
  // The length 0x3000000D is 805306381 bytes, but only the keyword "K", its zero byte and one
  // letter follow. The chunk goes in after the first 33 bytes, the signature and IHDR, so the
  // reader meets it before the pixel data.
  const unsigned char claim[] = {0x30, 0x00, 0x00, 0x0D, 't', 'E', 'X', 't', 'K', 0, 'v'};
  huge.insert(huge.end(), claim, claim + sizeof claim);
  huge.insert(huge.end(), bytes.begin() + 33, bytes.end());
  std::string hugePath = tempPath("huge.png");
  writeWhole(hugePath, huge);
  PicFile *h = picFileOpen(hugePath.c_str(), nullptr);
  ASSERT_NE(h, nullptr);
  // Opening still succeeds, as it did for the truncated file; the failure belongs to the step that
  // reads the header chunks.
  EXPECT_EQ(picFileReadInfo(h, 0, nullptr, nullptr, nullptr, nullptr), PIC_E_ACCESS);
  picFileClose(h);

  // A header chunk with a wrong checksum fails the description.
  std::string path = tempPath("crc.png");
  writeWhole(path, badCrc);
  PicFile *f = picFileOpen(path.c_str(), nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr), PIC_E_ACCESS);
  picFileClose(f);
}

TEST(PicPngTest, WritableModesAndCompressions) {
  // Each row is a compression name, a mode, a data type and the result expected. A wrong
  // compression and an unsupported kind of image have different codes, so LZW with plain RGB bytes
  // must fail for the compression, and CMYK, Lab or float samples for the data.
  expectWritable("PNG", {
                     {"LZW", PIC_RGB, PIC_BYTE, PIC_E_COMPRESSION},
                     {nullptr, PIC_CMYK, PIC_BYTE, PIC_E_DATA},
                     {"DEFLATE", PIC_GRAY | PIC_ALPHA, PIC_USHORT, PIC_OK},
                     {"", PIC_MAP, PIC_BYTE, PIC_OK},
                     {nullptr, PIC_RGB, PIC_FLOAT, PIC_E_DATA},
                     {nullptr, PIC_LAB, PIC_BYTE, PIC_E_DATA},
                 });
  // Palette and 1-bit images have no alpha channel.
  for (int mode : {PIC_MAP | PIC_ALPHA | PIC_PACKED, PIC_BINARY | PIC_ALPHA | PIC_PACKED}) {
    PicFile *f = picFileCreate(tempPath("alpha.png").c_str(), "PNG", nullptr);
    ASSERT_NE(f, nullptr);
    // Creating the file succeeds, since the mode is not known yet; the refusal comes when the
    // image is described. The file has to be closed even then.
    EXPECT_EQ(picFileWriteInfo(f, 2, 2, mode, PIC_BYTE), PIC_E_DATA);
    picFileClose(f);
  }
}

TEST(PicPngTest, TheProgressCallbackStopsReadingAndWriting) {
  for (int interlaced : {0, 1}) {
    SCOPED_TRACE(interlaced);
    PicImage *image = imageWith(8, 8, PIC_GRAY, PIC_BYTE, 6);
    // The attribute is set to 0 for the plain file instead of being left out, so an explicit zero
    // also has to mean no interlacing.
    picImageSetAttribute(image, "Interlaced", PIC_INT, 1, &interlaced);
    std::string path = tempPath("stop.png");
    expectStopsWhenAsked(image, "PNG", path);
    picImageDestroy(image);
  }
}

TEST(PicPngTest, AdamSevenRowsTakePartInTheirPasses) {
  // The outer index is the row within an 8-row block, the inner one the pass less one, as passes
  // count from 1. Row 0 takes part in passes 1, 2, 4 and 6; row 4 in 3, 4 and 6; rows 2 and 6 in 5
  // and 6; the odd rows in 7 alone.
  const int expected[8][7] = {
      {1, 1, 0, 1, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 0, 1},
      {0, 0, 1, 1, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 0, 1}};
  for (int row = 0; row < 8; row++)
    for (int pass = 1; pass <= 7; pass++)
      EXPECT_EQ(picPngRowInPass(row, pass), expected[row][pass - 1]) << row << " " << pass;
}

TEST(PicPngTest, HighlyCompressedFilesAreNotRefused) {
  // An all-black picture of 3000 x 3000 is 9,000,000 bytes at 8 bits and 1,125,000 at 1 bit, yet
  // packs into a tiny file. A limit on memory, such as the one the false 800 MB text chunk runs
  // into, must not be tied to the file size so tightly that these are refused.
  expectHighlyCompressedFileReads("black8.png", "-size 3000x3000 xc:black -depth 8 -define png:color-type=0");
  expectHighlyCompressedFileReads("black1.png", "-size 3000x3000 xc:black -depth 1");
}

TEST(PicPngTest, AnImageDescribedAgainReadsAgain) {
  for (int interlaced : {0, 1}) {
    // 9 x 7 leaves incomplete Adam7 blocks on both sides, and the 16-bit samples have their bytes
    // reordered on reading. State left over from the first read, such as the current pass or row,
    // would show up in the second.
    PicImage *image = imageWith(9, 7, PIC_RGB | PIC_PACKED, PIC_USHORT, 8);
    picImageSetAttribute(image, "Interlaced", PIC_INT, 1, &interlaced);
    std::string path = tempPath("again.png");
    ASSERT_EQ(saveImages(path, "PNG", {image}), PIC_OK);
    picImageDestroy(image);
    expectReadsTwice(path);
  }
}
