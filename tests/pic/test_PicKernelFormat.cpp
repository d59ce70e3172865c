// The kernel text format: the exact text written, hand-made files read, the limits of its
// tokens, and numbers in the "C" locale whatever the program's locale.
#include "PicDriverTestSupport.h"
#include "PicKernelFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace {

std::string writeKernel(int w, int h, int type, const void *data, const char *description,
                        int count = -1) {
  std::string path = tempPath("k.krn");
  int status =
      writeImage(path, "KRN", w, h, PIC_GRAY | PIC_TOPDOWN, type, data, nullptr, [&](PicFile *f) {
        if (description)
          picFileSetAttribute(f, "Description", PIC_BYTE,
                              count >= 0 ? count : static_cast<int>(std::strlen(description)) + 1,
                              description);
      });
  EXPECT_EQ(status, PIC_OK);
  return path;
}

std::string fileText(const std::string &path) {
  Bytes b = readWhole(path);
  return std::string(b.begin(), b.end());
}

std::string kernelFile(const std::string &text) {
  return storedFile("h.krn", bytesOf(text));
}

std::vector<int> ints(const Bytes &data) {
  std::vector<int> v(data.size() / 4);
  std::memcpy(v.data(), data.data(), v.size() * 4);
  return v;
}

std::vector<float> floats(const Bytes &data) {
  std::vector<float> v(data.size() / 4);
  std::memcpy(v.data(), data.data(), v.size() * 4);
  return v;
}

} // namespace

TEST(PicKernelFormat, WritesTheExactText) {
  const int ramp[6] = {1, 2, 3, 4, 5, 6};
  const float reals[2] = {0.25f, -1.5f};
  struct Case {
    const char *name;
    int w, h, type;
    const void *data;
    const char *description;
    int count;
    std::string expected;
  } cases[] = {
      {"integers", 3, 2, PIC_INT, ramp, "hello", -1, "PXKERNEL\nhello\n3\n2\n0\n1 2 3 \n4 5 6 \n"},
      {"reals", 2, 1, PIC_FLOAT, reals, nullptr, -1, "PXKERNEL\n\n2\n1\n1\n0.250000 -1.500000 \n"},
      {"line feed in the description", 1, 1, PIC_INT, ramp, "one\ntwo", -1,
       "PXKERNEL\none\n1\n1\n0\n1 \n"},
      {"carriage return in it", 1, 1, PIC_INT, ramp, "one\rtwo", -1,
       "PXKERNEL\none\n1\n1\n0\n1 \n"},
      {"count shorter than the text", 1, 1, PIC_INT, ramp, "abcdef", 4,
       "PXKERNEL\nabc\n1\n1\n0\n1 \n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = writeKernel(c.w, c.h, c.type, c.data, c.description, c.count);
    EXPECT_EQ(fileText(path), c.expected);
  }
}

TEST(PicKernelFormat, ReadsBackValuesAndDescription) {
  const int values[6] = {1, 2, 3, 4, 5, 6};
  std::string path = writeKernel(3, 2, PIC_INT, values, "hello");
  ReadImage r = readImage(path);
  ASSERT_EQ(r.error, PIC_OK);
  EXPECT_EQ(r.width, 3);
  EXPECT_EQ(r.height, 2);
  EXPECT_EQ(r.mode, PIC_GRAY | PIC_TOPDOWN);
  EXPECT_EQ(r.type, PIC_INT);
  EXPECT_EQ(ints(r.data), std::vector<int>({1, 2, 3, 4, 5, 6}));
  int count = 0;
  EXPECT_EQ(textAttribute(path, "Description", &count), "hello");
  EXPECT_EQ(count, 6);

  // Bottom line first, the caller's default, flips the lines.
  ReadImage flipped = readImage(path, 0, 0);
  EXPECT_EQ(ints(flipped.data), std::vector<int>({4, 5, 6, 1, 2, 3}));

  // Without a description the line is empty and no attribute is set.
  std::string bare = writeKernel(3, 2, PIC_INT, values, nullptr);
  EXPECT_EQ(textAttribute(bare, "Description"), "<absent>");
}

TEST(PicKernelFormat, ReadsHandMadeFiles) {
  std::string longLine(600, 'x');
  struct Case {
    const char *name;
    std::string text;
    int error, type;
    std::vector<double> values;
    std::string description;
  } cases[] = {
      {"carriage returns",
       "PXKERNEL\r\nkernel\r\n2\r\n1\r\n0\r\n7 -8 \r\n",
       PIC_OK,
       PIC_INT,
       {7, -8},
       "kernel"},
      {"tabs and blank lines separate", "PXKERNEL\n\n\t2\n\n1 0\v5\f6", PIC_OK, PIC_INT, {5, 6}, "<absent>"},
      // A number not read whole is an error, never a number and something skipped.
      {"a letter in a number", "PXKERNEL\n\n2x1y0z5 6\n", PIC_E_ACCESS, PIC_INT, {}, ""},
      {"minus inside a number", "PXKERNEL\n\n1\n1\n0\n3-4\n", PIC_E_ACCESS, PIC_INT, {}, ""},
      {"an exponent", "PXKERNEL\n\n2\n2\n1\n1.5e-7 2 3 4\n", PIC_E_ACCESS, PIC_FLOAT, {}, ""},
      {"a real of two points", "PXKERNEL\n\n1\n1\n1\n1.5.2\n", PIC_E_ACCESS, PIC_FLOAT, {}, ""},
      {"an integer beyond int", "PXKERNEL\n\n1\n1\n0\n2147483648\n", PIC_E_ACCESS, PIC_INT, {}, ""},
      {"a width beyond int", "PXKERNEL\n\n9999999999\n1\n0\n1\n", PIC_E_ACCESS, PIC_INT, {}, ""},
      {"the longest integers",
       "PXKERNEL\n\n2\n1\n0\n-2147483648 2147483647 \n",
       PIC_OK,
       PIC_INT,
       {-2147483648.0, 2147483647.0},
       "<absent>"},
      {"the longest reals",
       "PXKERNEL\n\n1\n1\n1\n-340282346638528859811704183484516925440.000000 \n",
       PIC_OK,
       PIC_FLOAT,
       {-FLT_MAX},
       "<absent>"},
      {"no newline at the end",
       "PXKERNEL\n\n2\n1\n1\n0.5 0.25",
       PIC_OK,
       PIC_FLOAT,
       {0.5, 0.25},
       "<absent>"},
      {"a long description is cut",
       "PXKERNEL\n" + longLine + "\n1\n1\n0\n9\n",
       PIC_OK,
       PIC_INT,
       {9},
       std::string(511, 'x')},
      {"integer token too long",
       "PXKERNEL\n\n1\n1\n0\n123456789012\n",
       PIC_E_ACCESS,
       PIC_INT,
       {},
       ""},
      {"file ends before a value", "PXKERNEL\n\n2\n1\n0\n1 ", PIC_E_ACCESS, PIC_INT, {}, ""},
      {"file ends in the header", "PXKERNEL\ndesc", PIC_E_ACCESS, PIC_INT, {}, ""},
      {"a minus is no last value", "PXKERNEL\n\n1\n1\n0\n-", PIC_E_ACCESS, PIC_INT, {}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = kernelFile(c.text);
    ReadImage r = readImage(path);
    EXPECT_EQ(r.error, c.error);
    if (c.error != PIC_OK)
      continue;
    EXPECT_EQ(r.type, c.type);
    std::vector<double> got;
    if (c.type == PIC_INT)
      for (int v : ints(r.data))
        got.push_back(v);
    else
      for (float v : floats(r.data))
        got.push_back(v);
    EXPECT_EQ(got, c.values);
    EXPECT_EQ(textAttribute(path, "Description"), c.description);
  }
}

TEST(PicKernelFormat, OpeningChecksTheMagic) {
  struct Case {
    const char *text;
    int error;
  } cases[] = {{"PXKERNEL\n\n1\n1\n0\n1\n", PIC_OK},
               {"PXKERNAL\n\n1\n1\n0\n1\n", PIC_E_FORMAT},
               {"PXKER", PIC_E_ACCESS}}; // too short to hold the magic
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    std::string path = kernelFile(c.text);
    int error = -1;
    PicFile *f = picFileOpen(path.c_str(), &error);
    EXPECT_EQ(error, c.error);
    if (f) {
      char name[PIC_TEXT_SIZE], compression[PIC_TEXT_SIZE];
      int count = 0;
      picFileGetInfo(f, name, compression, &count);
      EXPECT_STREQ(name, "KRN");
      EXPECT_STREQ(compression, "NONE");
      EXPECT_EQ(count, 1);
      picFileClose(f);
    }
  }
}

TEST(PicKernelFormat, WriteReadWriteIsByteIdentical) {
  const int values[4] = {INT_MIN, INT_MAX, 0, -7};
  const float reals[4] = {-FLT_MAX, FLT_MAX, 0.125f, -3.5f};
  for (int type : {PIC_INT, PIC_FLOAT}) {
    SCOPED_TRACE(type);
    std::string path = writeKernel(
        2, 2, type, type == PIC_INT ? static_cast<const void *>(values) : reals, "round trip");
    ReadImage r = readImage(path);
    ASSERT_EQ(r.error, PIC_OK);
    EXPECT_EQ(
        std::memcmp(r.data.data(), type == PIC_INT ? static_cast<const void *>(values) : reals, 16),
        0);
    EXPECT_EQ(rewritten(path, "KRN", nullptr), readWhole(path));
  }
}

TEST(PicKernelFormat, WritableModesAndCompressions) {
  expectWritable("KRN", {
                            {"NONE", PIC_GRAY | PIC_TOPDOWN, PIC_FLOAT, PIC_OK},
                            {"", PIC_GRAY, PIC_INT, PIC_OK},
                            {nullptr, PIC_GRAY, PIC_INT, PIC_OK},
                            {"RLE", PIC_GRAY, PIC_INT, PIC_E_COMPRESSION},
                            {"NONE", PIC_GRAY, PIC_BYTE, PIC_E_DATA},
                            {"NONE", PIC_RGB, PIC_INT, PIC_E_DATA},
                            {"RLE", PIC_GRAY, PIC_USHORT, PIC_E_DATA},
                        });
}

TEST(PicKernelFormat, NumbersKeepTheirPointUnderADecimalCommaLocale) {
  std::string folder = std::string(TARN_TEST_OUTPUT) + "/locale_XXXXXX";
  bool ready =
      mkdtemp(folder.data()) != nullptr &&
      std::system(
          ("localedef -i pt_BR -f UTF-8 " + folder + "/pt_BR.UTF-8 >/dev/null 2>&1").c_str()) ==
          0 &&
      setenv("LOCPATH", folder.c_str(), 1) == 0 &&
      std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") != nullptr &&
      std::localeconv()->decimal_point[0] == ',';
  struct Restore {
    std::string folder;
    ~Restore() {
      std::setlocale(LC_NUMERIC, "C");
      std::error_code e;
      std::filesystem::remove_all(folder, e);
    }
  } restore{folder};
  if (!ready)
    GTEST_SKIP() << "no locale with a decimal comma can be built here";

  const float reals[2] = {0.25f, 1.5f};
  std::string path = writeKernel(2, 1, PIC_FLOAT, reals, nullptr);
  EXPECT_EQ(fileText(path), "PXKERNEL\n\n2\n1\n1\n0.250000 1.500000 \n");
  ReadImage r = readImage(path);
  ASSERT_EQ(r.error, PIC_OK);
  EXPECT_EQ(floats(r.data), std::vector<float>({0.25f, 1.5f}));
}
