// The format registry: lookup by extension, trial order and the codes that end a search.
#include "PicTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Probe formats: openFile answers what the test scripts and notes that it was asked. Their
// extensions are found in no real format's list, so built-in drivers never match them.
std::vector<std::string> calls;
std::map<std::string, int> answers;

class ProbeFormat : public PicFormat {
public:
  ProbeFormat(const char *n, const char *ext) : PicFormat(n, "probe", ext, nullptr, 0, 0) {}
  int openFile(const char *) override {
    calls.push_back(name);
    auto it = answers.find(name);
    int r = it == answers.end() ? PIC_E_FORMAT : it->second;
    if (r == PIC_OK) imageCount = 1;
    return r;
  }
  int createFile(const char *) override { return PIC_E_OPEN; }
  void closeFile() override {}
  void *nativeHandle() override { return nullptr; }
  int readInfo(int) override { return PIC_E_ACCESS; }
  int readPixels(void *) override { return PIC_E_ACCESS; }
  int writeInfo() override { return PIC_E_ACCESS; }
  int writePixels(const void *) override { return PIC_E_ACCESS; }
  int checkWritable(const char *, int, int) override { return PIC_OK; }
};

const char *const probeNames[] = {"PRA", "PRB", "PRC", "PRD"};
const char *const probeExtensions[] = {"*.azq;*.pra;", "*.prb;", "*.bzq;*.prc;", "*.prd;"};
template <int I> PicFormat *probeCreate() {
  return new ProbeFormat(probeNames[I], probeExtensions[I]);
}

class PicRegistry : public ::testing::Test {
protected:
  void SetUp() override {
    static bool registered = false;
    if (!registered) {
      registerTestFormat();
      picFormatRegister(probeCreate<0>);
      picFormatRegister(probeCreate<1>);
      picFormatRegister(probeCreate<2>);
      picFormatRegister(probeCreate<3>);
      registered = true;
    }
    calls.clear();
    answers.clear();
    // A file that no format takes: long enough for every header, matching no signature.
    garbageDir = tempPath("dir.zq");
    std::string mk = garbageDir;
    mkdir(mk.c_str(), 0777);
  }

  // Opens name (created with garbage) and answers the error.
  int open(const std::string &leaf, std::string *taken = nullptr) {
    std::string path = garbageDir + "/" + leaf;
    writeWhole(path, std::vector<unsigned char>(2048, 'G'));
    int error = -1;
    PicFile *f = picFileOpen(path.c_str(), &error);
    if (f) {
      char name[PIC_TEXT_SIZE];
      picFileGetInfo(f, name, nullptr, nullptr);
      if (taken) *taken = name;
      picFileClose(f);
    }
    return error;
  }

  std::string garbageDir;
};

using Calls = std::vector<std::string>;

} // namespace

TEST(PicFileExtension, Cases) {
  struct Case {
    const char *name;
    const char *ext; // null: none
  } cases[] = {
      {"C:\\FOTOS\\PHOTO.JPG", "jpg"}, {"a/b/image.Tiff", "tiff"}, {"data.old/readme", nullptr},
      {"data.old\\readme", nullptr},   {"noext", nullptr},         {"", nullptr},
      {".hidden", nullptr},            {"name.", ""},              {"x.tar.GZ", "gz"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    char *ext = picFileExtension(c.name);
    if (!c.ext) {
      EXPECT_EQ(ext, nullptr);
    } else {
      ASSERT_NE(ext, nullptr);
      EXPECT_STREQ(ext, c.ext);
    }
    std::free(ext);
  }
}

TEST_F(PicRegistry, ExtensionMatchesAreTriedFirstThenTheRestInOrder) {
  // "zq" occurs in the lists of PRA and PRC (a plain substring search).
  EXPECT_EQ(open("x.zq"), PIC_E_FORMAT);
  EXPECT_EQ(calls, (Calls{"PRA", "PRC", "PRB", "PRD"}));

  calls.clear();
  answers["PRC"] = PIC_OK;
  std::string taken;
  EXPECT_EQ(open("UPPER.ZQ", &taken), PIC_OK);
  EXPECT_EQ(taken, "PRC");
  EXPECT_EQ(calls, (Calls{"PRA", "PRC"}));

  calls.clear();
  answers.clear();
  answers["PRD"] = PIC_OK;
  EXPECT_EQ(open("y.prb", &taken), PIC_OK);
  EXPECT_EQ(taken, "PRD");
  EXPECT_EQ(calls, (Calls{"PRB", "PRA", "PRC", "PRD"}));
}

TEST_F(PicRegistry, WithoutExtensionEveryFormatIsTriedInOrder) {
  EXPECT_EQ(open("plain"), PIC_E_FORMAT);
  EXPECT_EQ(calls, (Calls{"PRA", "PRB", "PRC", "PRD"}));
  // The dot of the folder name (dir.zq) is no extension of the file.
  calls.clear();
  EXPECT_EQ(open("readme"), PIC_E_FORMAT);
  EXPECT_EQ(calls, (Calls{"PRA", "PRB", "PRC", "PRD"}));
}

TEST_F(PicRegistry, CodesThatEndTheSearch) {
  // Opening and access errors end the search in either phase.
  answers["PRA"] = PIC_E_OPEN;
  EXPECT_EQ(open("a.zq"), PIC_E_OPEN);
  EXPECT_EQ(calls, (Calls{"PRA"}));

  calls.clear();
  answers.clear();
  answers["PRC"] = PIC_E_ACCESS;
  EXPECT_EQ(open("a.prb"), PIC_E_ACCESS);
  EXPECT_EQ(calls, (Calls{"PRB", "PRA", "PRC"}));

  // A compression error ends the first phase only.
  calls.clear();
  answers.clear();
  answers["PRA"] = PIC_E_COMPRESSION;
  EXPECT_EQ(open("a.zq"), PIC_E_COMPRESSION);
  EXPECT_EQ(calls, (Calls{"PRA"}));

  calls.clear();
  EXPECT_EQ(open("a.prd"), PIC_E_FORMAT);
  EXPECT_EQ(calls, (Calls{"PRD", "PRA", "PRB", "PRC"}));

  // An empty extension is in every list: every format is in the first phase.
  calls.clear();
  answers.clear();
  answers["PRB"] = PIC_E_COMPRESSION;
  EXPECT_EQ(open("dotted."), PIC_E_COMPRESSION);
  EXPECT_EQ(calls, (Calls{"PRA", "PRB"}));
}

TEST_F(PicRegistry, MemoryNamesAreNotReadAsText) {
  // A memory descriptor has no extension: all formats are tried, in order.
  std::vector<unsigned char> bytes(64, 'G');
  PicMemoryFileDesc d{bytes.data(), static_cast<long long>(bytes.size()), 0};
  int saved = picBinSelectModule(PIC_MODULE_MEMORY);
  int error = -1;
  EXPECT_EQ(picFileOpen(reinterpret_cast<const char *>(&d), &error), nullptr);
  picBinSelectModule(saved);
  EXPECT_EQ(error, PIC_E_FORMAT);
  EXPECT_EQ(calls, (Calls{"PRA", "PRB", "PRC", "PRD"}));
}

TEST_F(PicRegistry, FindListAndQueries) {
  PicFormat *f = picFormatFind("PRB");
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->name, "PRB");
  delete f;
  EXPECT_EQ(picFormatFind("prb"), nullptr);
  EXPECT_EQ(picFormatFind("NOPE"), nullptr);

  const char *names[PIC_FORMAT_SLOTS];
  int count = 0;
  EXPECT_EQ(picFormatList(names, &count), count);
  std::vector<std::string> listed(names, names + count);
  auto at = [&](const char *n) { return std::find(listed.begin(), listed.end(), n) - listed.begin(); };
  EXPECT_LT(at("TST"), at("PRA"));
  EXPECT_LT(at("PRA"), at("PRB"));
  EXPECT_LT(at("PRC"), at("PRD"));
  EXPECT_LT(at("PRD"), count);

  char description[PIC_TEXT_SIZE], extensions[PIC_TEXT_SIZE];
  int many = -1;
  EXPECT_EQ(picFormatInfo("TST", description, extensions, &many), PIC_OK);
  EXPECT_STREQ(description, "Test image format");
  EXPECT_STREQ(extensions, "*.tst;");
  EXPECT_EQ(many, 1);
  EXPECT_EQ(picFormatInfo("tst", nullptr, nullptr, nullptr), PIC_E_FORMAT);

  const char *comp[60];
  EXPECT_EQ(picFormatCompressions("TST", comp, &count, -1, -1), PIC_OK);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(comp[0], "NONE");
  EXPECT_STREQ(comp[1], "RLE");
  EXPECT_EQ(picFormatCompressions("TST", comp, &count, 200, PIC_BYTE), PIC_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(picFormatCompressions("XX", comp, &count, -1, -1), PIC_E_FORMAT);

  EXPECT_EQ(picFormatCanWrite("TST", "LZW", PIC_RGB, PIC_BYTE), PIC_E_COMPRESSION);
  EXPECT_EQ(picFormatCanWrite("TST", "", PIC_RGB, PIC_BYTE), PIC_OK);
  EXPECT_EQ(picFormatCanWrite("XX", "", PIC_RGB, PIC_BYTE), PIC_E_FORMAT);

  int error = -1;
  EXPECT_EQ(picFileCreate(tempPath("c.tst").c_str(), "tst", &error), nullptr);
  EXPECT_EQ(error, PIC_E_FORMAT);
  PicFile *created = picFileCreate(tempPath("c.tst").c_str(), "TST", &error);
  ASSERT_NE(created, nullptr);
  picFileClose(created);
}

TEST_F(PicRegistry, BuiltinTableNamesEveryFormatInTrialOrder) {
  const char *expected[] = {"TIFF", "JPEG", "PNG", "GIF", "BMP", "RAS", "KOV",
                            "SGI",  "PCX",  "TGA", "PNM", "ICO", "KRN"};
  ASSERT_EQ(picFormatBuiltinCount(), 13);
  for (int i = 0; i < 13; i++) {
    SCOPED_TRACE(expected[i]);
    EXPECT_STREQ(picFormatBuiltinName(i), expected[i]);
    // A driver that is not built is simply not found; one that is, is found by its name.
    PicFormat *f = picFormatFind(expected[i]);
    EXPECT_EQ(f != nullptr, picFormatBuiltinPresent(i) == 1);
    if (f) {
      EXPECT_STREQ(f->name, expected[i]);
    }
    delete f;
    int error = -1;
    PicFile *file = picFileCreate(tempPath("b.out").c_str(), expected[i], &error);
    if (!picFormatBuiltinPresent(i)) {
      EXPECT_EQ(file, nullptr);
      EXPECT_EQ(error, PIC_E_FORMAT);
    }
    if (file) picFileClose(file);
  }
  EXPECT_EQ(picFormatBuiltinName(13), nullptr);
}
