// JPEG files: colour spaces, JFIF density, comments, progressive files, EXIF tags, damaged
// files, and files checked with exiftool and convert.
#include "PicCodecTestSupport.h"
#include "PicJpegFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The directory for files made by other tools. The static is initialised on the first call, so the
// directory is made once per run and later calls return the same path.
std::string peerDir() {
  static std::string dir = [] {
    std::string d = tempPath("jpeg-peer");
    mkdir(d.c_str(), 0777);
    return d;
  }();
  return dir;
}

// Smooth samples that JPEG keeps well.
PicImage *smoothImage(int w, int h, int mode) {
  // The samples are written in packed order, (y * w + x) * planes + k, so a mode with several
  // planes must come with PIC_PACKED. Gray and Binary have one plane, where both layouts are the
  // same.
  PicImage *image = picImageCreate(w, h, mode | PIC_TOPDOWN, PIC_BYTE);
  int planes = image->planeCount;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      for (int k = 0; k < planes; k++) {
        // Binary squares are 8 pixels wide, the size of a JPEG block, so each block is flat and
        // survives compression almost unchanged. Other modes get a gentle slope; at 24 by 16 with
        // four planes it peaks at 69 + 30 + 150 = 249, below the wrap at 256 that would make a
        // hard edge.
        int v = (mode & PIC_SPACE_MASK) == PIC_BINARY ? ((x / 8 + y / 8) & 1)
                                                      : (x * 3 + y * 2 + k * 50) % 256;
        image->planes[0][(y * w + x) * planes + k] = static_cast<unsigned char>(v);
      }
  return image;
}

// The largest difference between two samples at the same place. Lists of different length give
// 100000, far above the tolerances used here, so a wrong size fails the check instead of being
// compared in part. The casts to int come before the subtraction because an unsigned difference
// would wrap.
int maxDifference(const std::vector<unsigned> &a, const std::vector<unsigned> &b) {
  if (a.size() != b.size()) return 100000;
  int worst = 0;
  for (size_t i = 0; i < a.size(); i++) worst = std::max(worst, std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i])));
  return worst;
}

// Widens the whole sample block to the element type that the Netpbm reader uses, so the two can be
// compared directly. It reads size as a number of samples, which holds for byte images.
std::vector<unsigned> samples(const PicImage *image) {
  return std::vector<unsigned>(image->planes[0], image->planes[0] + image->size);
}

// Writes a one-image file and returns its path. The image still belongs to the caller, who has to
// destroy it. A failed write is reported, but the test goes on.
std::string save(PicImage *image, const char *name) {
  std::string path = tempPath(name);
  EXPECT_EQ(saveImages(path, "JPEG", {image}), PIC_OK);
  return path;
}

// A JPEG written by libjpeg itself from CMYK samples, stored as YCCK.
std::string ycckFile(const std::vector<unsigned char> &cmyk, int w, int h) {
  std::string path = peerDir() + "/ycck.jpg";
  std::FILE *out = std::fopen(path.c_str(), "wb");
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The error handler must be in place before the compressor is created, because creation can
  // already report errors through it. It also has to live as long as the compressor.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, out);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  // This has to follow jpeg_set_defaults, which picks a file colour space from the input and would
  // leave CMYK untransformed. Quality 100 keeps the loss within the small tolerance of the
  // comparison.
  jpeg_set_colorspace(&c, JCS_YCCK);
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < h; y++) {
    // libjpeg takes rows through non-const pointers but only reads them when compressing. A row is
    // w * 4 bytes, so cmyk must hold w * h * 4.
    JSAMPROW row = const_cast<unsigned char *>(cmyk.data()) + y * w * 4;
    jpeg_write_scanlines(&c, &row, 1);
  }
  // Finishing writes the rest of the data and the end marker to the stream, so the stream may be
  // closed only after it.
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(out);
  return path;
}

} // namespace

TEST(PicJpegTest, OpeningChecksTheStartOfImage) {
  PicImage *image = smoothImage(16, 16, PIC_GRAY);
  std::string good = save(image, "open.jpg");
  picImageDestroy(image);
  struct Case {
    const char *what;
    std::vector<unsigned char> bytes;
    // The status expected from opening and then from reading the image info; -1 marks cases that
    // do not get that far. Opening looks at the start of the file: FF D9 is the end marker and is
    // refused, while a bare FF D8 opens and fails once the info is read, because the headers are
    // missing.
    int open, info;
  } cases[] = {{"a JPEG", readWhole(good), PIC_OK, PIC_OK},
               {"empty", {}, PIC_E_ACCESS, -1},
               {"no start marker", {0xFF, 0xD9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, PIC_E_FORMAT, -1},
               {"only the start marker", {0xFF, 0xD8}, PIC_OK, PIC_E_ACCESS}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = tempPath("open.jpg");
    writeWhole(path, c.bytes);
    int error = -1;
    PicFile *f = picFileOpen(path.c_str(), &error);
    EXPECT_EQ(error, c.open);
    // A failed open gives null, so there is nothing to query or to close.
    if (!f) continue;
    char name[PIC_TEXT_SIZE], compression[PIC_TEXT_SIZE];
    int count = 0;
    picFileGetInfo(f, name, compression, &count);
    EXPECT_STREQ(name, "JPEG");
    EXPECT_STREQ(compression, "JPEG");
    // Format name, compression and image count are known from opening alone: they are right even
    // for the file that consists of two bytes.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(picFileReadInfo(f, 0, nullptr, nullptr, nullptr, nullptr), c.info);
    picFileClose(f);
  }
}

TEST(PicJpegTest, AFileCutInItsScanFillsWhatItCanAndReportsData) {
  PicImage *image = smoothImage(64, 64, PIC_GRAY);
  std::string path = save(image, "cut.jpg");
  picImageDestroy(image);
  int status = -1;
  // The undamaged file is decoded first and serves as the reference. JPEG is lossy, so the
  // original samples would not match exactly even without the cut.
  PicImage *whole = readPacked(path, 0, &status);
  ASSERT_NE(whole, nullptr);
  ASSERT_EQ(status, PIC_OK);
  std::vector<unsigned char> bytes = readWhole(path);
  // Keeping the first 60 percent leaves the headers whole and ends the file inside the compressed
  // samples.
  bytes.resize(bytes.size() * 6 / 10);
  writeWhole(path, bytes);
  PicImage *cut = readPacked(path, 0, &status);
  ASSERT_NE(cut, nullptr);
  // The image comes back together with an error status. Callers have to check the status even when
  // they get an image, and still have to destroy it.
  EXPECT_EQ(status, PIC_E_DATA);
  // The first rows were decoded before the data ran out.
  EXPECT_EQ(std::vector<unsigned char>(cut->planes[0], cut->planes[0] + 64 * 16),
            std::vector<unsigned char>(whole->planes[0], whole->planes[0] + 64 * 16));
  picImageDestroy(cut);
  picImageDestroy(whole);
}

TEST(PicJpegTest, ColourSpacesReadAsTheFileHoldsThem) {
  std::vector<unsigned> rgb;
  // Red grows by 16 with each column and green by 16 with each row, while blue stays at 128. The
  // first pixel is therefore (0, 0, 128), the one checked by value below.
  for (int i = 0; i < 16 * 16; i++) rgb.insert(rgb.end(), {static_cast<unsigned>(i % 16 * 16), static_cast<unsigned>(i / 16 * 16), 128u});
  std::string ppm = peerDir() + "/colours.ppm";
  std::string text = "P6\n16 16\n255\n";
  // Samples are appended one char at a time and the file is made from iterators, because the data
  // contains zero bytes that would end a C string.
  for (unsigned v : rgb) text += static_cast<char>(v);
  writeWhole(ppm, std::vector<unsigned char>(text.begin(), text.end()));
  std::string ycc = peerDir() + "/ycc.jpg", gray = peerDir() + "/gray.jpg";
  runCommand("/usr/bin/convert " + ppm + " -quality 95 " + ycc);
  runCommand("/usr/bin/convert " + ppm + " -colorspace Gray -quality 95 " + gray);

  // Y'CbCr arrives as its samples; as a bitmap it becomes RGB close to what convert decodes.
  int status = -1;
  PicImage *raw = readPacked(ycc, 0, &status);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(status, PIC_OK);
  EXPECT_EQ(raw->colorMode & PIC_SPACE_MASK, PIC_YCBCR);
  // The first pixel, (0, 0, 128): Y' 15, Cb 192, Cr 118.
  EXPECT_NEAR(raw->planes[0][0], 15, 3);
  // Worked out from blue alone: Y' is 0.114 * 128, about 15; Cb is 128 + 0.5 * 128 = 192; Cr is
  // 128 - 0.081 * 128, about 118. The margin of 3 covers the compression loss.
  EXPECT_NEAR(raw->planes[0][1], 192, 3);
  EXPECT_NEAR(raw->planes[0][2], 118, 3);
  PicImage *bitmap = readPacked(ycc, 0, &status, true);
  ASSERT_NE(bitmap, nullptr);
  // Both sides decode the same JPEG, so compression loss cancels out and the tolerance is left for
  // differences in the decoding and conversion to RGB.
  EXPECT_LE(maxDifference(samples(bitmap), peerPnm("/usr/bin/convert " + ycc + " ppm:-").samples), 4);
  picImageDestroy(raw);
  picImageDestroy(bitmap);

  PicImage *g = readPacked(gray, 0, &status);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->colorMode & PIC_SPACE_MASK, PIC_GRAY);
  // Gray needs no colour conversion, so the samples have to agree exactly.
  EXPECT_EQ(samples(g), peerPnm("/usr/bin/convert " + gray + " pgm:-").samples);
  picImageDestroy(g);

  // YCCK comes back as CMYK with its bytes inverted.
  std::vector<unsigned char> cmyk(8 * 8 * 4);
  // Every pixel has the same four values, 10, 70, 130 and 190, so the image is flat and hardly
  // suffers from compression. Read back inverted, they are expected near 245, 185, 125 and 65.
  for (size_t i = 0; i < cmyk.size(); i++) cmyk[i] = static_cast<unsigned char>(i % 4 * 60 + 10);
  PicImage *k = readPacked(ycckFile(cmyk, 8, 8), 0, &status);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(status, PIC_OK);
  EXPECT_EQ(k->colorMode & PIC_SPACE_MASK, PIC_CMYK);
  std::vector<unsigned> inverted;
  for (unsigned char v : cmyk) inverted.push_back(255u - v);
  EXPECT_LE(maxDifference(samples(k), inverted), 2);
  picImageDestroy(k);

  // convert stores CMYK as Adobe's YCCK: we read the CMYK values convert reports.
  std::string cmykFile = peerDir() + "/cmyk.jpg";
  runCommand("/usr/bin/convert " + ppm + " -colorspace CMYK -quality 100 " + cmykFile);
  // A transform value of 2 in the Adobe marker means YCCK. The test stops if convert wrote
  // something else, since the comparison below would then not cover this colour space.
  ASSERT_EQ(exifTool(cmykFile, "ColorTransform"), "2");
  PicImage *c = readPacked(cmykFile, 0, &status);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->colorMode & PIC_SPACE_MASK, PIC_CMYK);
  // PAM is used because PPM and PGM have no room for four channels.
  NetpbmImage peer = peerPnm("/usr/bin/convert " + cmykFile + " pam:-");
  EXPECT_EQ(peer.depth, 4);
  EXPECT_LE(maxDifference(samples(c), peer.samples), 2);
  picImageDestroy(c);
}

TEST(PicJpegTest, RoundTripsKeepSizeModeAndAttributes) {
  struct Case {
    const char *what;
    // readMode is the colour space the file holds. It differs from the written one for RGB alone,
    // which JPEG stores as Y'CbCr; that extra conversion is also why its tolerance is 6 and not 3.
    int mode, readMode, tolerance;
  } cases[] = {{"gray", PIC_GRAY, PIC_GRAY, 3},
               {"ycbcr", PIC_YCBCR | PIC_PACKED, PIC_YCBCR, 3},
               {"cmyk", PIC_CMYK | PIC_PACKED, PIC_CMYK, 3},
               {"rgb", PIC_RGB | PIC_PACKED, PIC_YCBCR, 6}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PicImage *image = smoothImage(24, 16, c.mode);
    int quality = 95, interlaced = 1;
    float density = 300;
    picImageSetAttribute(image, "JPEGQuality", PIC_INT, 1, &quality);
    picImageSetAttribute(image, "Interlaced", PIC_INT, 1, &interlaced);
    // The count includes the terminator: 11 characters make 12, and "DPI" makes 4.
    picImageSetAttribute(image, "Description", PIC_BYTE, 12, "round trip!");
    picImageSetAttribute(image, "ResolutionUnit", PIC_BYTE, 4, "DPI");
    picImageSetAttribute(image, "XResolution", PIC_FLOAT, 1, &density);
    picImageSetAttribute(image, "YResolution", PIC_FLOAT, 1, &density);
    std::string path = save(image, "round.jpg");
    int status = -1;
    PicImage *back = readPacked(path, 0, &status);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(status, PIC_OK);
    EXPECT_EQ(back->width, 24);
    EXPECT_EQ(back->height, 16);
    EXPECT_EQ(back->colorMode & PIC_SPACE_MASK, c.readMode);
    EXPECT_EQ(numberAttribute(back, "Interlaced"), 1);
    EXPECT_EQ(textAttribute(back, "Description"), "round trip!");
    EXPECT_EQ(textAttribute(back, "ResolutionUnit"), "DPI");
    EXPECT_EQ(numberAttribute(back, "XResolution"), 300);
    EXPECT_EQ(numberAttribute(back, "YResolution"), 300);
    // Samples can be compared directly if the colour space survived. An RGB image comes back as
    // Y'CbCr, so the file is read a second time as a bitmap to get RGB again.
    if (c.readMode == (c.mode & PIC_SPACE_MASK)) {
      EXPECT_LE(maxDifference(samples(back), samples(image)), c.tolerance);
    } else {
      PicImage *bitmap = readPacked(path, 0, &status, true);
      ASSERT_NE(bitmap, nullptr);
      EXPECT_LE(maxDifference(samples(bitmap), samples(image)), c.tolerance);
      // convert decodes our file to the same colours, but for rounding in the conversion.
      EXPECT_LE(maxDifference(samples(bitmap), peerPnm("/usr/bin/convert " + shellQuoted(path) + " ppm:-").samples), 3);
      picImageDestroy(bitmap);
    }
    // convert decodes the same pixels.
    if (c.readMode == PIC_GRAY) {
      // Exact equality is possible here because both programs decode the same gray file without a
      // colour conversion.
      EXPECT_EQ(samples(back), peerPnm("/usr/bin/convert " + shellQuoted(path) + " pgm:-").samples);
    }
    picImageDestroy(back);
    picImageDestroy(image);
  }
}

// Binary samples are 0 and 1, which would both look black as gray levels. Writing has to stretch
// them to 0 and 255, and the file has a single component.
TEST(PicJpegTest, BinaryImagesWriteGrayZeroAndFull) {
  PicImage *image = smoothImage(16, 16, PIC_BINARY);
  std::string path = save(image, "binary.jpg");
  EXPECT_EQ(exifTool(path, "ColorComponents"), "1");
  NetpbmImage peer = peerPnm("/usr/bin/convert " + shellQuoted(path) + " pgm:-");
  std::vector<unsigned> expected;
  for (int i = 0; i < 256; i++) expected.push_back(image->planes[0][i] ? 255u : 0u);
  EXPECT_LE(maxDifference(peer.samples, expected), 2);
  picImageDestroy(image);
}

TEST(PicJpegTest, ProgressiveFilesAndDensity) {
  struct Case {
    const char *unit;
    float x, y;
    int interlaced;
    // What the file itself must say. Process 2 is progressive and 0 is baseline; the JFIF units
    // are 0 for none, 1 for inch and 2 for centimetre. JFIF densities are whole numbers, so 28.35
    // is stored as 28, while reading gives 28.35 from the EXIF data.
    const char *process, *fileUnit, *fileX;
    const char *readUnit;
    double readX;
  } cases[] = {{"DPI", 72, 72, 1, "2", "1", "72", "DPI", 72},
               // The resolution also goes into the EXIF data, whose value reading prefers.
               {"DPC", 28.35f, 28.35f, 0, "0", "2", "28", "DPC", 28.35f},
               {nullptr, 0, 0, 0, "0", "0", "1", "<none>", -12345}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.unit ? c.unit : "none");
    PicImage *image = smoothImage(16, 16, PIC_GRAY);
    if (c.unit) {
      picImageSetAttribute(image, "ResolutionUnit", PIC_BYTE, 4, c.unit);
      picImageSetAttribute(image, "XResolution", PIC_FLOAT, 1, &c.x);
      picImageSetAttribute(image, "YResolution", PIC_FLOAT, 1, &c.y);
    }
    if (c.interlaced) picImageSetAttribute(image, "Interlaced", PIC_INT, 1, &c.interlaced);
    std::string path = save(image, "density.jpg");
    picImageDestroy(image);
    EXPECT_EQ(exifTool(path, "EncodingProcess"), c.process);
    EXPECT_EQ(exifTool(path, "JFIF:ResolutionUnit"), c.fileUnit);
    EXPECT_EQ(exifTool(path, "JFIF:XResolution"), c.fileX);
    PicImage *back = readPacked(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(textAttribute(back, "ResolutionUnit"), c.readUnit);
    EXPECT_FLOAT_EQ(numberAttribute(back, "XResolution"), c.readX);
    EXPECT_EQ(numberAttribute(back, "Interlaced"), c.interlaced ? 1 : -12345);
    picImageDestroy(back);
  }
  // Files from convert.
  PicImage *image = smoothImage(16, 16, PIC_GRAY);
  std::string source = save(image, "source.jpg");
  picImageDestroy(image);
  std::string progressive = peerDir() + "/progressive.jpg", dense = peerDir() + "/dense.jpg";
  runCommand("/usr/bin/convert " + source + " -interlace JPEG " + progressive);
  // These two files test reading without our own writer's markers having a say: the density here
  // is set by convert.
  runCommand("/usr/bin/convert " + source + " -density 72 -units PixelsPerInch " + dense);
  PicImage *p = readPacked(progressive);
  PicImage *d = readPacked(dense);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(numberAttribute(p, "Interlaced"), 1);
  EXPECT_EQ(textAttribute(d, "ResolutionUnit"), "DPI");
  EXPECT_EQ(numberAttribute(d, "XResolution"), 72);
  picImageDestroy(p);
  picImageDestroy(d);
}

TEST(PicJpegTest, CommentsOneMarkerWrittenTheLastOneRead) {
  for (std::string text : {std::string("abc"), std::string("ab"), std::string(999, 'q')}) {
    SCOPED_TRACE(text.size());
    PicImage *image = smoothImage(8, 8, PIC_GRAY);
    // The text goes in with its terminator, and the attribute read back has the same count. The
    // comment that exiftool finds in the file is the bare text.
    picImageSetAttribute(image, "Description", PIC_BYTE, static_cast<int>(text.size()) + 1, text.c_str());
    std::string path = save(image, "comment.jpg");
    picImageDestroy(image);
    EXPECT_EQ(exifTool(path, "Comment"), text);
    PicImage *back = readPacked(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(textAttribute(back, "Description"), text);
    EXPECT_EQ(attributeCount(back, "Description"), static_cast<int>(text.size()) + 1);
    picImageDestroy(back);

    // A second comment marker right after the start of image: the later one (ours) wins.
    std::vector<unsigned char> bytes = readWhole(path);
    // FF FE starts a comment. Its length field counts its own two bytes but not the marker, so 2 +
    // 5 letters give 7.
    const unsigned char first[] = {0xFF, 0xFE, 0, 7, 'f', 'i', 'r', 's', 't'};
    // Offset 2 is right behind the two-byte start marker, which has to stay first in the file.
    bytes.insert(bytes.begin() + 2, first, first + sizeof first);
    writeWhole(path, bytes);
    back = readPacked(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(textAttribute(back, "Description"), text);
    picImageDestroy(back);
  }
  // convert's comment.
  PicImage *image = smoothImage(8, 8, PIC_GRAY);
  std::string source = save(image, "plain.jpg");
  picImageDestroy(image);
  std::string commented = peerDir() + "/commented.jpg";
  runCommand("/usr/bin/convert " + source + " -set comment 'from convert' " + commented);
  PicImage *back = readPacked(commented);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(textAttribute(back, "Description"), "from convert");
  picImageDestroy(back);
}

TEST(PicJpegTest, ExifTagsAreWrittenAndRead) {
  PicImage *image = smoothImage(16, 8, PIC_RGB | PIC_PACKED);
  // The bias is negative to exercise the signed rational type; exposure time and f-number are
  // stored as unsigned ones.
  float exposure = 0.5f, bias = -0.5f, fnumber = 2.5f;
  float black[2] = {1, 2}; // ReferenceBlackWhite holds six: the rest stay as libexif made them
  uint16_t iso = 400;
  float gamma = 2.2f; // a tag libexif cannot make: left out
  float jfif = 72;
  // With its terminator this takes 25 bytes. A value of more than 4 bytes does not fit into its
  // EXIF entry and is stored elsewhere through an offset.
  std::string make = "A maker with a long name";
  picImageSetAttribute(image, "ExposureTime", PIC_FLOAT, 1, &exposure);
  picImageSetAttribute(image, "ExposureBiasValue", PIC_FLOAT, 1, &bias);
  picImageSetAttribute(image, "FNumber", PIC_FLOAT, 1, &fnumber);
  picImageSetAttribute(image, "ISOSpeedRatings", PIC_USHORT, 1, &iso);
  picImageSetAttribute(image, "ReferenceBlackWhite", PIC_FLOAT, 2, black);
  picImageSetAttribute(image, "Gamma", PIC_FLOAT, 1, &gamma);
  picImageSetAttribute(image, "Make", PIC_BYTE, static_cast<int>(make.size()) + 1, make.c_str());
  picImageSetAttribute(image, "ResolutionUnit", PIC_BYTE, 4, "DPI");
  picImageSetAttribute(image, "XResolution", PIC_FLOAT, 1, &jfif);
  picImageSetAttribute(image, "YResolution", PIC_FLOAT, 1, &jfif);
  std::string path = save(image, "exif.jpg");
  picImageDestroy(image);

  EXPECT_EQ(exifTool(path, "ExposureTime"), "0.5");
  // exiftool has its own names for some tags: ExposureBiasValue appears as ExposureCompensation
  // and ISOSpeedRatings as ISO.
  EXPECT_EQ(exifTool(path, "ExposureCompensation"), "-0.5");
  EXPECT_EQ(exifTool(path, "FNumber"), "2.5");
  EXPECT_EQ(exifTool(path, "ISO"), "400");
  EXPECT_EQ(exifTool(path, "Make"), make);
  EXPECT_EQ(exifTool(path, "IFD0:XResolution"), "72");
  // EXIF numbers its units differently from JFIF: inches are 2 here and 1 there. Mixing up the two
  // would turn inches into centimetres.
  EXPECT_EQ(exifTool(path, "IFD0:ResolutionUnit"), "2");
  EXPECT_EQ(exifTool(path, "Gamma"), "");
  std::string blackWhite = exifTool(path, "ReferenceBlackWhite");
  EXPECT_EQ(blackWhite.substr(0, 4), "1 2 ") << blackWhite;

  int status = -1;
  PicImage *back = readPacked(path, 0, &status);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(status, PIC_OK);
  EXPECT_FLOAT_EQ(numberAttribute(back, "ExposureTime"), 0.5);
  EXPECT_FLOAT_EQ(numberAttribute(back, "ExposureBiasValue"), -0.5);
  EXPECT_EQ(numberAttribute(back, "FNumber"), 2.5);
  EXPECT_EQ(numberAttribute(back, "ISOSpeedRatings"), 400);
  EXPECT_EQ(textAttribute(back, "Make"), make);
  // Two values were set, but the tag has a fixed length of six, so six come back.
  EXPECT_EQ(attributeCount(back, "ReferenceBlackWhite"), 6);
  EXPECT_EQ(textAttribute(back, "ResolutionUnit"), "DPI");
  // Gamma was left out on writing without making the save fail, so the attribute is simply
  // missing; -1 is the helper's answer for that.
  EXPECT_EQ(attributeCount(back, "Gamma"), -1);
  picImageDestroy(back);

  // EXIF values replace the JFIF ones; exiftool's own EXIF reads as it reports it.
  std::string source = peerDir() + "/exif-source.jpg";
  std::string ppm = peerDir() + "/exif.ppm";
  writeWhole(ppm, std::vector<unsigned char>({'P', '6', '\n', '2', ' ', '2', '\n', '2', '5', '5', '\n',
                                              1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  runCommand("/usr/bin/convert " + ppm + " -density 72 -units PixelsPerInch " + source);
  // The file now has 72 in its JFIF header and 300 as the EXIF XResolution. The read gives 300 for
  // X, so EXIF wins, and YResolution, which was not changed, stays at 72.
  runCommand("exiftool -q -overwrite_original -ExposureTime=1/250 -IFD0:XResolution=300 -IFD0:ResolutionUnit=inches " + source);
  PicImage *tool = readPacked(source);
  ASSERT_NE(tool, nullptr);
  EXPECT_NEAR(numberAttribute(tool, "ExposureTime"), std::atof(exifTool(source, "ExposureTime").c_str()), 1e-7);
  EXPECT_EQ(numberAttribute(tool, "XResolution"), 300);
  EXPECT_EQ(numberAttribute(tool, "YResolution"), 72);
  picImageDestroy(tool);
}

TEST(PicJpegTest, ExifFloatAndDoubleEntriesReadAsZeros) {
  PicImage *image = smoothImage(8, 8, PIC_GRAY);
  std::string path = save(image, "floats.jpg");
  picImageDestroy(image);
  // IFD 0 with ImageDescription as one FLOAT (1.5) and Software as one DOUBLE (2.5).
  const unsigned char exif[] = {
      'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2A, 0, 8, 0, 0, 0,                       //
      2, 0,                                                                           //
      0x0E, 0x01, 11, 0, 1, 0, 0, 0, 0x00, 0x00, 0xC0, 0x3F,                          //
      0x31, 0x01, 12, 0, 1, 0, 0, 0, 38, 0, 0, 0,                                     //
      0, 0, 0, 0,                                                                     //
      0, 0, 0, 0, 0, 0, 0x04, 0x40};
  std::vector<unsigned char> bytes = readWhole(path);
  // The marker length counts itself: 52 bytes of data plus 2 give 54, which fits the low byte, so
  // the high byte is 0. The offset 38 in the Software entry counts from the "II" header, 6 bytes
  // into the data, and so points at byte 44, where the double begins.
  std::vector<unsigned char> marker = {0xFF, 0xE1, 0, static_cast<unsigned char>(sizeof exif + 2)};
  marker.insert(marker.end(), exif, exif + sizeof exif);
  bytes.insert(bytes.begin() + 2, marker.begin(), marker.end());
  writeWhole(path, bytes);
  // exiftool finding 2.5 proves that the block is well formed. The zeros checked below then come
  // from how the reader treats these two types and not from a broken block.
  ASSERT_EQ(exifTool(path, "Software"), "2.5");
  PicImage *back = readPacked(path);
  ASSERT_NE(back, nullptr);
  for (const char *name : {"ImageDescription", "Software"}) {
    int type = -1, count = 0;
    const unsigned char *data = static_cast<const unsigned char *>(picImageGetAttribute(back, name, &type, &count));
    ASSERT_NE(data, nullptr) << name;
    EXPECT_EQ(type, PIC_BYTE);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(data[0], 0);
  }
  picImageDestroy(back);
}

TEST(PicJpegTest, FloatsBecomeRationals) {
  struct Case {
    double value;
    // 1 asks for an unsigned rational and -1 for a signed one. A negative signed value can carry
    // its sign in the denominator, as -0.5 does with 1 / -2, so code that uses the result must not
    // assume a positive denominator.
    int sign;
    // Wide enough for both 32-bit ranges, 4294967295 unsigned and -2147483648 signed. Values such
    // as 0.3 have no exact binary fraction and get a large power of two below the line: 322122547
    // / 2^30 differs from 0.3 by less than 1e-9.
    long long numerator, denominator;
  } cases[] = {
      {0.5, 1, 1, 2},
      {-0.5, -1, 1, -2},
      {-0.3, -1, -322122547, 1073741824},
      {300, 1, 300, 1},
      {2.8, 1, 375809638, 134217728},
      {-2, 1, 0, 1},                      // unsigned: negative gives 0
      {1e12, 1, 4294967295LL, 1},         // clamped to the unsigned range
      {-1e12, -1, -2147483648LL, 1},      // clamped to the signed range
      {1e-12, 1, 1, 4294967295LL},
  };
  for (const Case &c : cases) {
    long long n = 0, d = 0;
    picFloatToRational(c.value, &n, &d, c.sign);
    EXPECT_EQ(n, c.numerator) << c.value;
    EXPECT_EQ(d, c.denominator) << c.value;
  }
}

TEST(PicJpegTest, WritableModesAndCompressions) {
  // Each row gives compression, colour mode, data type and expected status. An unfit mode or type
  // is PIC_E_DATA, an unknown compression PIC_E_COMPRESSION. RGB is refused as ushort because of
  // its type alone, and LZW is paired with RGB bytes so that the compression is the sole reason
  // for the refusal.
  expectWritable("JPEG", {
                     {"JPEG", PIC_GRAY, PIC_BYTE, PIC_OK},
                     {nullptr, PIC_MAP, PIC_BYTE, PIC_E_DATA},
                     {"JPEG", PIC_RGB, PIC_USHORT, PIC_E_DATA},
                     {"LZW", PIC_RGB, PIC_BYTE, PIC_E_COMPRESSION},
                     {"", PIC_CMYK, PIC_BYTE, PIC_OK},
                     {nullptr, PIC_LAB, PIC_BYTE, PIC_E_DATA},
                 });
}

TEST(PicJpegTest, TheProgressCallbackStopsReadingAndWriting) {
  PicImage *image = smoothImage(16, 16, PIC_GRAY);
  std::string path = tempPath("stop.jpg");
  // The image is lent to the helper for its writing and reading, and is destroyed here afterwards.
  expectStopsWhenAsked(image, "JPEG", path);
  picImageDestroy(image);
}

TEST(PicJpegTest, HighlyCompressedFilesAreNotRefused) {
  // 16 million pixels of one colour shrink to a tiny file. A check that took a large ratio of
  // pixels to file bytes for damage would refuse this valid image.
  expectHighlyCompressedFileReads("black.jpg", "-size 4000x4000 xc:black");
}

TEST(PicJpegTest, AnImageDescribedAgainReadsAgain) {
  // Both kinds are tried because they decode differently: a progressive file spreads the data of
  // each block over several scans, so the decoder has more state to start over with on the second
  // read.
  for (int interlaced : {0, 1}) {
    PicImage *image = smoothImage(24, 16, PIC_RGB | PIC_PACKED);
    picImageSetAttribute(image, "Interlaced", PIC_INT, 1, &interlaced);
    std::string path = save(image, "again.jpg");
    picImageDestroy(image);
    expectReadsTwice(path);
  }
}
