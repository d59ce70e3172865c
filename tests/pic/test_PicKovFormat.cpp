// The toolkit's image text: the exact written layout, tolerant reading (entries in any order,
// any separators, low bytes of large numbers), refused texts, and the toolkit's own lexer
// reading what we write.
#include "PicDriverTestSupport.h"
#include "kelcore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string text(const std::vector<unsigned char> &b) { return std::string(b.begin(), b.end()); }

std::string kovFile(const std::string &content) {
  return storedFile("hand.kov", std::vector<unsigned char>(content.begin(), content.end()));
}

TEST(PicKov, WrittenTextIsLaidOutExactly) {
  const std::string twoByOne =
      "KOVImage = IMAGE[\n0 = \"0 0 0\",\n1 = \"255 255 255\"]\n(2, 1\n,0,1\n)";
  struct Case {
    const char *what;
    int mode;
    std::vector<int> palette;
    int w, h;
    std::vector<unsigned char> topDown; // samples, top line first
    std::string expected;
  };
  const Case cases[] = {
      {"black-and-white map", PIC_MAP | PIC_TOPDOWN, {0, 0xFFFFFF}, 2, 1, {0, 1}, twoByOne},
      {"binary", PIC_BINARY | PIC_TOPDOWN, {}, 2, 1, {0, 1}, twoByOne},
      {"binary samples other than 1", PIC_BINARY | PIC_TOPDOWN, {}, 2, 1, {0, 255}, twoByOne},
      {"three colours, bottom line first in memory", PIC_MAP, {0x010203, 0xFF8000, 0x00FF00}, 3, 2,
       {2, 1, 0, 0, 0, 2},
       "KOVImage = IMAGE[\n0 = \"1 2 3\",\n1 = \"255 128 0\",\n2 = \"0 255 0\"]\n(3, 2\n,2,1,0\n,0,0,2\n)"},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.what);
    PicImage *img = picImageCreate(t.w, t.h, t.mode, PIC_BYTE);
    for (int y = 0; y < t.h; y++) {
      int row = (t.mode & PIC_TOPDOWN) ? y : t.h - 1 - y;
      std::memcpy(img->planes[0] + row * t.w, &t.topDown[static_cast<size_t>(y * t.w)], static_cast<size_t>(t.w));
    }
    if (!t.palette.empty()) {
      std::memcpy(img->palette, t.palette.data(), sizeof(int) * t.palette.size());
      img->paletteCount = static_cast<int>(t.palette.size());
    }
    std::string path = tempPath("exact.kov");
    ASSERT_EQ(saveImage(path, "KOV", nullptr, img), PIC_OK);
    EXPECT_EQ(text(readWhole(path)), t.expected);
    picImageDestroy(img);
  }
}

TEST(PicKov, WrittenImagesReadBackAndRewriteIdentically) {
  struct Case {
    const char *what;
    int mode, paletteCount, readMode;
  };
  const Case cases[] = {
      {"palette of 20", PIC_MAP, 20, PIC_MAP},
      {"palette of 256, top line first", PIC_MAP | PIC_TOPDOWN, 256, PIC_MAP},
      {"gray", PIC_GRAY, 0, PIC_GRAY},
      {"binary", PIC_BINARY, 0, PIC_BINARY},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.what);
    PicImage *img = patternImage(17, 6, t.mode, PIC_BYTE, t.paletteCount);
    std::string first = tempPath("a.kov"), second = tempPath("b.kov");
    ASSERT_EQ(saveImage(first, "KOV", "NONE", img), PIC_OK);
    int error = -1;
    PicImage *back = loadWhole(first, &error);
    ASSERT_EQ(error, PIC_OK);
    EXPECT_EQ(back->colorMode, t.readMode | PIC_TOPDOWN);
    for (int y = 0; y < 6; y++)
      for (int x = 0; x < 17; x++) ASSERT_EQ(shownColour(back, x, y), shownColour(img, x, y)) << x << "," << y;
    ASSERT_EQ(saveImage(second, "KOV", "NONE", back), PIC_OK);
    EXPECT_EQ(readWhole(first), readWhole(second));
    picImageDestroy(back);
    picImageDestroy(img);
  }
}

TEST(PicKov, ReadingIsTolerant) {
  struct Case {
    const char *what;
    std::string content;
    int width, height;
    std::vector<int> palette;
    std::vector<unsigned char> pixels; // top line first
  };
  const Case cases[] = {
      {"entries out of order fill their own slots",
       "KOVImage = IMAGE[\n1 = \"9 8 7\",\n0 = \"1 2 3\"]\n(2, 1\n,0,1\n)", 2, 1,
       {0x010203, 0x090807}, {0, 1}},
      {"no blanks, other separators",
       "KOVImage=IMAGE[0=\"1 2 3\";1='4 5 6']\n(2,2;0;1 1\t0)", 2, 2, {0x010203, 0x040506}, {0, 1, 1, 0}},
      {"large numbers keep their low byte",
       "KOVImage = IMAGE[\n0 = \"256 257 12345\"]\n(3, 1\n,12345,256,0\n)", 3, 1, {0x000139},
       {57, 0, 0}},
      {"ten digits", "KOVImage = IMAGE[\n0 = \"1 1 1\"]\n(0000000002, 1\n,0,0000000000\n)", 2, 1,
       {0x010101}, {0, 0}},
  };
  for (const Case &t : cases) {
    SCOPED_TRACE(t.what);
    std::string path = kovFile(t.content);
    int error = -1, w = 0, h = 0, mode = 0, type = 0;
    PicFile *f = picFileOpen(path.c_str(), &error);
    ASSERT_NE(f, nullptr);
    char name[PIC_TEXT_SIZE];
    picFileGetInfo(f, name, nullptr, nullptr);
    EXPECT_STREQ(name, "KOV");
    ASSERT_EQ(picFileReadInfo(f, 0, &w, &h, &mode, &type), PIC_OK);
    EXPECT_EQ(w, t.width);
    EXPECT_EQ(h, t.height);
    std::vector<int> palette(256);
    int count = 0;
    picFileGetPalette(f, palette.data(), &count);
    ASSERT_EQ(count, static_cast<int>(t.palette.size()));
    palette.resize(static_cast<size_t>(count));
    EXPECT_EQ(palette, t.palette);
    std::vector<unsigned char> data(static_cast<size_t>(w * h));
    ASSERT_EQ(picFileReadPixels(f, data.data(), 0, PIC_TOPDOWN), PIC_OK);
    EXPECT_EQ(data, t.pixels);
    picFileClose(f);
  }
}

TEST(PicKov, RefusedTexts) {
  std::string many = "KOVImage = IMAGE[\n";
  for (int i = 0; i < 257; i++) many += std::to_string(i % 256) + " = \"1 1 1\",\n";
  many += "]\n(1, 1\n,0\n)";
  auto t = [](const char *what, const std::string &content, int open, int info, int pixels) {
    return FileCase{what, std::vector<unsigned char>(content.begin(), content.end()), open, info, pixels};
  };
  const FileCase cases[] = {
      t("no \"(\" at all", "KOVImage = IMAGE[\n0 = \"1 1 1\"]\n", PIC_E_ACCESS, 0, 0),
      t("shorter than the signature", "KO", PIC_E_ACCESS, 0, 0),
      t("not KOV: no format takes it", "KEVImage = IMAGE[]\n(1, 1\n,0\n)", PIC_E_FORMAT, 0, 0),
      t("no \"=\": a negative colour count", "KOV IMAGE (1, 1\n,0\n)", PIC_OK, PIC_E_ACCESS, 0),
      t("257 colour entries", many, PIC_OK, PIC_E_ACCESS, 0),
      t("an entry index above 255", "KOVImage = IMAGE[\n256 = \"1 1 1\"]\n(1, 1\n,0\n)", PIC_OK, PIC_E_ACCESS, 0),
      t("eleven digits in the size line", "KOVImage = IMAGE[]\n(00000000001, 1\n,0\n)", PIC_OK, PIC_E_ACCESS, 0),
      t("eleven digits in the colour block", "KOVImage = IMAGE[\n0 = \"1 1 12345678901\"]\n(1, 1\n,0\n)", PIC_OK, PIC_E_ACCESS, 0),
      t("the text ends in the colour block", "KOVImage = IMAGE[\n0 = \"1 1\"(", PIC_OK, PIC_E_ACCESS, 0),
      t("the text ends in the pixels", "KOVImage = IMAGE[]\n(2, 2\n,0,0\n,0", PIC_OK, PIC_OK, PIC_E_ACCESS),
      t("eleven digits in the pixels", "KOVImage = IMAGE[]\n(1, 1\n,12345678901\n)", PIC_OK, PIC_OK, PIC_E_ACCESS),
      t("the last number with nothing after it", "KOVImage = IMAGE[]\n(1, 1\n,7", PIC_OK, PIC_OK, PIC_E_ACCESS),
  };
  for (const FileCase &c : cases) {
    SCOPED_TRACE(c.what);
    expectReadCodes(c, "bad.kov");
  }
}

TEST(PicKov, WhatCanBeWritten) {
  expectWritable("KOV", {
      {nullptr, PIC_MAP, PIC_BYTE, PIC_OK},          {"NONE", PIC_GRAY, PIC_BYTE, PIC_OK},
      {"", PIC_BINARY, PIC_BYTE, PIC_OK},            {"NONE", PIC_RGB, PIC_BYTE, PIC_E_DATA},
      {"NONE", PIC_CMYK, PIC_BYTE, PIC_E_DATA},      {"NONE", PIC_GRAY, PIC_USHORT, PIC_E_DATA},
      {"RLE", PIC_MAP, PIC_BYTE, PIC_E_COMPRESSION},
  });
}

// ---- the toolkit's lexer -----------------------------------------------------------------------

struct Token {
  int code;
  std::string text;
  bool operator==(const Token &o) const { return code == o.code && text == o.text; }
};
std::ostream &operator<<(std::ostream &os, const Token &t) { return os << t.code << " '" << t.text << "'"; }

std::vector<Token> lex(FILE *stream) {
  std::vector<Token> tokens;
  kelKovOpenStream(stream, "image.kov");
  for (int i = 0; i < 10000 && !kelKovIs(KEL_KOV_EOF); i++) {
    tokens.push_back({kelKovToken(), kelKovText()});
    kelKovAdvance();
  }
  kelKovClose();
  return tokens;
}

TEST(PicKov, TheToolkitLexerReadsAnImageDefinition) {
  kelKovNamesOpen();
  std::vector<int> palette = {0x102030, 0xFFFFFF, 0x000000};
  PicImage *img = picImageCreate(3, 2, PIC_MAP | PIC_TOPDOWN, PIC_BYTE);
  const unsigned char pixels[6] = {0, 1, 2, 2, 1, 0};
  std::memcpy(img->planes[0], pixels, 6);
  std::memcpy(img->palette, palette.data(), sizeof(int) * 3);
  img->paletteCount = 3;
  std::string path = tempPath("lexed.kov");
  ASSERT_EQ(saveImage(path, "KOV", nullptr, img), PIC_OK);
  picImageDestroy(img);

  FILE *f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<Token> tokens = lex(f);
  std::fclose(f);
  const int id = KEL_KOV_IDENTIFIER, comma = KEL_KOV_COMMA;
  std::vector<Token> expected = {
      {id, "KOVImage"}, {KEL_KOV_EQUALS, ""}, {KEL_KOV_FUNCTION, "IMAGE"},
      {KEL_KOV_BRACKET, "\n0 = \"16 32 48\",\n1 = \"255 255 255\",\n2 = \"0 0 0\""},
      {KEL_KOV_OPEN, ""}, {id, "3"}, {comma, ""}, {id, "2"},
      {comma, ""}, {id, "0"}, {comma, ""}, {id, "1"}, {comma, ""}, {id, "2"},
      {comma, ""}, {id, "2"}, {comma, ""}, {id, "1"}, {comma, ""}, {id, "0"},
      {KEL_KOV_CLOSE, ""}};
  EXPECT_EQ(tokens, expected);
  ASSERT_GE(tokens.size(), 4u);

  // The colour block: numbered entries of quoted colours.
  std::string block = tokens[3].text;
  FILE *b = fmemopen(const_cast<char *>(block.data()), block.size(), "rb");
  ASSERT_NE(b, nullptr);
  std::vector<Token> entries = lex(b);
  std::fclose(b);
  std::vector<Token> expectedEntries = {
      {id, "0"}, {KEL_KOV_EQUALS, ""}, {KEL_KOV_STRING, "16 32 48"}, {comma, ""},
      {id, "1"}, {KEL_KOV_EQUALS, ""}, {KEL_KOV_STRING, "255 255 255"}, {comma, ""},
      {id, "2"}, {KEL_KOV_EQUALS, ""}, {KEL_KOV_STRING, "0 0 0"}};
  EXPECT_EQ(entries, expectedEntries);
}

} // namespace
