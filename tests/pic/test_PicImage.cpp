// Colour modes, data types, the attribute table and the image record.
#include "PicTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

// Each row is looked up with flags added to the mode, so the tables must go by the colour space
// alone. Packing changes neither the name nor the plane count, while alpha adds exactly one plane:
// CMYK has 4, and 5 with alpha and packing.
TEST(PicBase, ColourModeTables) {
  struct Row {
    int mode;
    const char *name;
    int planes;
    int bitmapSpace;
  } rows[] = {
      {PIC_RGB, "RGB", 3, PIC_RGB},          {PIC_MAP, "Map", 1, PIC_MAP},
      {PIC_GRAY, "Gray", 1, PIC_GRAY},       {PIC_BINARY, "Binary", 1, PIC_BINARY},
      {PIC_CMYK, "CMYK", 4, PIC_RGB},        {PIC_YCBCR, "Y'CbCr", 3, PIC_RGB},
      {PIC_LAB, "CIE L*a*b*", 3, PIC_RGB},   {PIC_LUV, "CIE L*u*v*", 3, PIC_RGB},
      {PIC_XYZ, "CIE XYZ", 3, PIC_RGB},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_STREQ(picColorSpaceName(r.mode | PIC_PACKED), r.name);
    EXPECT_EQ(picPlaneCount(r.mode), r.planes);
    EXPECT_EQ(picPlaneCount(r.mode | PIC_ALPHA | PIC_PACKED), r.planes + 1);
    EXPECT_EQ(picBitmapSpace(r.mode | PIC_TOPDOWN), r.bitmapSpace);
  }
  EXPECT_EQ(picColorSpaceName(42), nullptr);
  // An unknown mode has no name, yet its plane count is 3 and not 0, so a plausible plane count is
  // no sign that the mode is known.
  EXPECT_EQ(picPlaneCount(42), 3);

  const char *names[] = {"byte", "ushort", "int", "float", "cfloat"};
  const int sizes[] = {1, 2, 4, 4, 8};
  // The loop counter itself is passed as the data type, which pins the codes 0 to 4 to this order;
  // a new type put in the middle would fail here. A cfloat is a pair of floats, hence 8 bytes.
  for (int t = 0; t < 5; t++) {
    EXPECT_STREQ(picDataTypeName(t), names[t]);
    EXPECT_EQ(picDataTypeSize(t), sizes[t]);
  }
  EXPECT_EQ(picDataTypeSize(5), 0);
  EXPECT_EQ(picDataTypeName(-1), nullptr);
}

TEST(PicBase, ModeValidityAndBitmapModes) {
  // Mode and type are judged together: Map refuses int and Binary refuses ushort, though both
  // types are valid elsewhere. The three flags do not count against a mode, as the RGB line with
  // all of them set shows.
  EXPECT_EQ(picModeValid(PIC_MAP, PIC_INT), 0);
  EXPECT_EQ(picModeValid(PIC_BINARY, PIC_USHORT), 0);
  EXPECT_EQ(picModeValid(PIC_GRAY, PIC_FLOAT), 1);
  EXPECT_EQ(picModeValid(PIC_RGB | PIC_ALPHA | PIC_PACKED | PIC_TOPDOWN, PIC_CFLOAT), 1);
  // Types outside the table and bits beyond the three flags would index past the tables.
  EXPECT_EQ(picModeValid(PIC_RGB, 5), 0);
  EXPECT_EQ(picModeValid(PIC_RGB, -1), 0);
  EXPECT_EQ(picModeValid(PIC_RGB | 0x800, PIC_BYTE), 0);

  // A bitmap needs both a fitting colour space and byte samples. Gray passes as bytes and fails as
  // ushort, and CMYK fails even as bytes.
  EXPECT_EQ(picIsBitmapMode(PIC_MAP, PIC_BYTE), 1);
  EXPECT_EQ(picIsBitmapMode(PIC_BINARY, PIC_BYTE), 1);
  EXPECT_EQ(picIsBitmapMode(PIC_GRAY, PIC_BYTE), 1);
  EXPECT_EQ(picIsBitmapMode(PIC_GRAY, PIC_USHORT), 0);
  EXPECT_EQ(picIsBitmapMode(PIC_RGB | PIC_PACKED, PIC_BYTE), 1);
  EXPECT_EQ(picIsBitmapMode(PIC_CMYK, PIC_BYTE), 0);
}

TEST(PicBase, SizesColoursAndStrings) {
  EXPECT_EQ(picSampleIndex(1, 4, 3, 3, 1, 2, 1), 28);
  EXPECT_EQ(picSampleIndex(0, 4, 3, 3, 1, 2, 1), 21);
  // A packed line holds all planes, 10 * 3 * 2 = 60 bytes, while an unpacked line belongs to one
  // plane and has 10 * 2 = 20. Code that steps through lines must therefore know which layout it
  // has.
  EXPECT_EQ(picLineSize(10, PIC_RGB | PIC_PACKED, PIC_USHORT), 60);
  EXPECT_EQ(picLineSize(10, PIC_RGB, PIC_USHORT), 20);
  EXPECT_EQ(picLineSamples(10, PIC_RGB | PIC_ALPHA | PIC_PACKED), 40);
  EXPECT_EQ(picImageDataSize(4, 3, PIC_CMYK | PIC_ALPHA, PIC_FLOAT), 4 * 3 * 5 * 4);
  // 65536 * 65536 is 2^32 bytes, more than an int holds and 0 if it wrapped at 32 bits. The answer
  // is -1, so callers can tell "too large" from a real size.
  EXPECT_EQ(picImageDataSize(65536, 65536, PIC_GRAY, PIC_BYTE), -1);

  // Each component keeps its low byte, so 0x112 becomes 0x12 instead of spilling into the bits
  // above red. Decoding takes null for a component that is not wanted, here green.
  EXPECT_EQ(picColorEncode(0x112, 0x34, 0x56), 0x123456);
  unsigned char r = 0, b = 0;
  picColorDecode(0xABCDEF, &r, nullptr, &b);
  EXPECT_EQ(r, 0xAB);
  EXPECT_EQ(b, 0xEF);

  EXPECT_EQ(picStrEqual("TIFF", "TIFF"), 1);
  EXPECT_EQ(picStrEqual("tiff", "TIFF"), 0);
  EXPECT_EQ(picStrLengthMax("abcdef", 4), 4);
  EXPECT_EQ(picStrLengthMax("ab", 4), 2);
  // This field has no terminator in its four bytes, so it does not fit as a string. "ab\0d" does,
  // because its zero is at index 2; what follows the zero does not matter.
  const char field[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(picStrFitsField(field, 4), 0);
  EXPECT_EQ(picStrFitsField("ab\0d", 4), 1);
}

namespace {
// Collects what a walk over an attribute table reports, in the order of the calls. A negative
// stopAfter lets the walk run to its end.
struct Visit {
  std::vector<std::string> names;
  std::vector<int> indices;
  int stopAfter = -1;
};
// The return value steers the walk: nonzero goes on, zero stops. The entry is stored before the
// test, so stopAfter = 1 records one name and then stops, since 1 < 1 is false. The user pointer
// has to be a Visit.
int record(void *user, int index, const char *name, int, int, const void *) {
  auto *v = static_cast<Visit *>(user);
  v->names.push_back(name);
  v->indices.push_back(index);
  return v->stopAfter < 0 || static_cast<int>(v->names.size()) < v->stopAfter;
}
} // namespace

TEST(PicAttributeTable, ReplacingKeepsTheOthersAndTheCount) {
  PicAttributeTable t(1); // one bucket: every name shares the chain
  int a = 1, b = 2, c = 3;
  t.set("A", PIC_INT, 1, &a);
  t.set("B", PIC_INT, 1, &b);
  t.set("C", PIC_INT, 1, &c);
  float f = 2.5f;
  // B lies between C and A in the chain, so replacing it has to keep the links on both sides. The
  // type changes from int to float as well, which shows that the whole entry is replaced and not
  // just its bytes.
  t.set("B", PIC_FLOAT, 1, &f);
  EXPECT_EQ(t.count(), 3);
  int type = -1, count = -1;
  ASSERT_NE(t.get("B", &type, &count), nullptr);
  EXPECT_EQ(type, PIC_FLOAT);
  EXPECT_FLOAT_EQ(*static_cast<float *>(t.get("B", nullptr, nullptr)), 2.5f);
  EXPECT_EQ(*static_cast<int *>(t.get("A", nullptr, nullptr)), 1);
  EXPECT_EQ(*static_cast<int *>(t.get("C", nullptr, nullptr)), 3);
  // The replaced entry kept its place; the latest insertion comes first.
  Visit v;
  t.forEach(&v, record);
  EXPECT_EQ(v.names, (std::vector<std::string>{"C", "B", "A"}));
  // The index is a running number over the walk and not a bucket number: all three names share
  // bucket 0, yet they get 0, 1 and 2.
  EXPECT_EQ(v.indices, (std::vector<int>{0, 1, 2}));

  t.unset("B");
  t.unset("nothing");
  EXPECT_EQ(t.count(), 2);
  EXPECT_EQ(t.get("B", nullptr, nullptr), nullptr);
}

TEST(PicAttributeTable, HashOrderNullDataAndWalkStops) {
  PicAttributeTable t(599);
  Visit empty;
  t.forEach(&empty, record);
  EXPECT_TRUE(empty.names.empty());
  EXPECT_EQ(t.get("a", nullptr, nullptr), nullptr);

  // Buckets of "ab" (97*31+98 = 3105 -> 110), "b" (98) and "a" (97): walked in bucket order.
  t.set("ab", PIC_BYTE, 3, nullptr);
  t.set("b", PIC_BYTE, 1, "x");
  t.set("a", PIC_BYTE, 1, "y");
  Visit v;
  t.forEach(&v, record);
  EXPECT_EQ(v.names, (std::vector<std::string>{"a", "b", "ab"}));

  int count = 0;
  // Null data with a positive count stores that many zeroed elements. The name exists afterwards,
  // unlike one set with a count of 0, which is how an image attribute is removed.
  auto *zeros = static_cast<unsigned char *>(t.get("ab", nullptr, &count));
  ASSERT_NE(zeros, nullptr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(zeros[0] | zeros[1] | zeros[2], 0);

  Visit once;
  once.stopAfter = 1;
  t.forEach(&once, record);
  EXPECT_EQ(once.names.size(), 1u);

  // Counts that cannot be allocated are refused and leave the table as it was.
  EXPECT_EQ(t.set("huge", PIC_CFLOAT, INT_MAX / 4, nullptr), 0);
  // Type codes end at 4, so 9 is refused with 0. The count below still covers the three names set
  // earlier.
  EXPECT_EQ(t.set("bad", 9, 1, nullptr), 0);
  EXPECT_EQ(t.count(), 3);

  // The target has its own "a" of type int before the copy. Afterwards it holds the source's three
  // names and "a" is a byte entry, so the source wins where names clash.
  PicAttributeTable copy;
  copy.set("a", PIC_INT, 1, nullptr);
  picAttributesCopy(&t, &copy);
  EXPECT_EQ(copy.count(), 3);
  int type = -1;
  copy.get("a", &type, nullptr);
  EXPECT_EQ(type, PIC_BYTE);

  t.clear();
  EXPECT_EQ(t.count(), 0);
  t.set("again", PIC_INT, 1, nullptr);
  EXPECT_EQ(t.count(), 1);
}

// Here the table is a fixed row of slots reached by index. Its count is the number of slots, 3
// even while they are empty, and an empty slot reads as null. Index 3 is one past the end: writing
// there is ignored, and reading beyond the end gives null.
TEST(PicAttributeTable, ArrayForm) {
  PicAttributeTable *t = PicAttributeTable::createArray(3);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->count(), 3);
  EXPECT_EQ(t->getAt(1, nullptr, nullptr, nullptr), nullptr);
  int v = 7;
  t->setAt(1, "seven", PIC_INT, 1, &v);
  t->setAt(3, "ignored", PIC_INT, 1, &v);
  const char *name = nullptr;
  int type = -1, count = -1;
  void *data = t->getAt(1, &name, &type, &count);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ(name, "seven");
  EXPECT_EQ(*static_cast<int *>(data), 7);
  EXPECT_EQ(t->getAt(5, nullptr, nullptr, nullptr), nullptr);

  PicAttributeTable source(101);
  source.set("only", PIC_BYTE, 2, "z");
  // The source is hashed by name and the target is indexed, so its entry lands in slot 0 and
  // brings its name along.
  t->copyAtFrom(source);
  EXPECT_NE(t->getAt(0, &name, nullptr, nullptr), nullptr);
  EXPECT_STREQ(name, "only");
  delete t;
}

TEST(PicImage, CreationPalettesAndFill) {
  EXPECT_EQ(picImageCreate(4, 4, PIC_MAP, PIC_INT), nullptr);
  EXPECT_EQ(picImageCreate(65536, 65536, PIC_RGB, PIC_BYTE), nullptr);
  EXPECT_EQ(picImageCreate(-1, 4, PIC_RGB, PIC_BYTE), nullptr);

  PicImage *gray = picImageCreate(5, 3, PIC_GRAY, PIC_FLOAT);
  ASSERT_NE(gray, nullptr);
  EXPECT_EQ(gray->paletteCount, 256);
  EXPECT_EQ(gray->palette[200], picColorEncode(200, 200, 200));
  // The sizes build on each other in bytes: 5 floats make a line of 20, 3 lines a plane of 60, and
  // one plane the whole 60. The count is in pixels, 5 * 3 = 15.
  EXPECT_EQ(gray->lineSize, 20);
  EXPECT_EQ(gray->planeSize, 60);
  EXPECT_EQ(gray->size, 60);
  EXPECT_EQ(gray->count, 15);
  picImageDestroy(gray);

  PicImage *bin = picImageCreate(8, 2, PIC_BINARY, PIC_BYTE);
  EXPECT_EQ(bin->paletteCount, 2);
  EXPECT_EQ(bin->palette[1], 0xFFFFFF);
  picImageDestroy(bin);
  // The top-down flag alone turns the palette count from 2 into 256, so code has to read
  // paletteCount and not derive it from the colour space.
  PicImage *binTop = picImageCreate(8, 2, PIC_BINARY | PIC_TOPDOWN, PIC_BYTE);
  EXPECT_EQ(binTop->paletteCount, 256);
  picImageDestroy(binTop);

  PicImage *rgb = picImageCreate(2, 2, PIC_RGB, PIC_BYTE);
  EXPECT_EQ(rgb->palette, nullptr);
  EXPECT_EQ(rgb->paletteCount, 0);
  EXPECT_EQ(rgb->planes[2] - rgb->planes[0], 8);
  picImageDestroy(rgb);

  PicImage *ycc = picImageCreate(3, 2, PIC_YCBCR, PIC_BYTE);
  for (int i = 0; i < 6; i++) EXPECT_EQ(ycc->planes[0][i], 0);
  // Chroma has its neutral value at 128, so a new image is black and not tinted. The planes are
  // contiguous: 12 bytes from planes[1] cover both chroma planes of 6. For ushort samples the
  // middle is 0x8000.
  for (int i = 0; i < 12; i++) EXPECT_EQ(ycc->planes[1][i], 128);
  picImageDestroy(ycc);
  PicImage *lab16 = picImageCreate(3, 2, PIC_LAB, PIC_USHORT);
  auto *chroma = reinterpret_cast<unsigned short *>(lab16->planes[1]);
  for (int i = 0; i < 12; i++) EXPECT_EQ(chroma[i], 0x8000);
  picImageDestroy(lab16);
  // With an alpha plane the neutral chroma is not filled in: the whole block of 6 * 4 = 24 bytes
  // is zero.
  PicImage *yccAlpha = picImageCreate(3, 2, PIC_YCBCR | PIC_ALPHA, PIC_BYTE);
  for (int i = 0; i < yccAlpha->size; i++) ASSERT_EQ(yccAlpha->planes[0][i], 0);
  picImageDestroy(yccAlpha);
}

TEST(PicImage, ResizeCopiesAndComparisons) {
  PicImage *a = picImageCreate(4, 4, PIC_GRAY, PIC_BYTE);
  // The nines make leftovers visible. A resize clears the samples, whether the image shrinks or
  // grows, so anything worth keeping must be copied out first.
  std::memset(a->planes[0], 9, a->size);
  ASSERT_EQ(picImageResize(a, 2, 2), 1);
  EXPECT_EQ(a->size, 4);
  EXPECT_EQ(a->count, 4);
  EXPECT_EQ(a->planes[0][3], 0);
  ASSERT_EQ(picImageResize(a, 10, 10), 1);
  EXPECT_EQ(a->size, 100);
  EXPECT_EQ(a->planes[0][99], 0);
  EXPECT_EQ(picImageResize(a, 65536, 65536), 0); // too large: nothing changes
  EXPECT_EQ(a->width, 10);

  a->planes[0][5] = 77;
  // A count of -1 measures the string and includes its terminator: "hello" gives 6.
  picImageSetAttribute(a, "Description", PIC_BYTE, -1, "hello");
  int count = 0;
  picImageGetAttribute(a, "Description", nullptr, &count);
  EXPECT_EQ(count, 6);
  a->palette[3] = 0x010203;
  a->paletteCount = 4;

  PicImage *dup = picImageDuplicate(a);
  ASSERT_NE(dup, nullptr);
  EXPECT_EQ(dup->planes[0][5], 77);
  EXPECT_EQ(dup->paletteCount, 4);
  EXPECT_EQ(dup->palette[3], 0x010203);
  EXPECT_STREQ(static_cast<char *>(picImageGetAttribute(dup, "Description", nullptr, nullptr)),
               "hello");
  EXPECT_EQ(picImageMatchAll(a, dup), 1);

  PicImage *blank = picImageCloneBlank(a);
  EXPECT_EQ(blank->planes[0][5], 0);
  EXPECT_NE(picImageGetAttribute(blank, "Description", nullptr, nullptr), nullptr);

  // Palettes travel only between images of exactly the same colour mode.
  PicImage *top = picImageCreate(10, 10, PIC_GRAY | PIC_TOPDOWN, PIC_BYTE);
  picImageCopyExtras(a, top);
  EXPECT_EQ(top->paletteCount, 256);
  // The two images differ in the top-down flag and nothing else these checks look at. That is
  // enough for the mode and the space checks to fail, so flags count there, while type and size
  // still match.
  EXPECT_EQ(picImageMatchSpaceSize(a, top), 0);
  EXPECT_EQ(picImageMatchTypeSize(a, top), 1);
  EXPECT_EQ(picImageMatchMode(a, top), 0);
  EXPECT_EQ(picImageMatchSize(a, top), 1);

  const char *names[4] = {};
  int n = 0;
  picImageListAttributes(dup, names, &n);
  EXPECT_EQ(n, 1);
  EXPECT_STREQ(names[0], "Description");
  // A count of 0 with null data removes the attribute. The listing also accepts null for the
  // names, which allows counting first and then providing an array that is large enough.
  picImageSetAttribute(dup, "Description", PIC_BYTE, 0, nullptr);
  picImageListAttributes(dup, nullptr, &n);
  EXPECT_EQ(n, 0);

  picImageDestroy(a);
  picImageDestroy(dup);
  picImageDestroy(blank);
  picImageDestroy(top);
}

TEST(PicImage, BinaryAndGrayHelpers) {
  PicImage *g = picImageCreate(4, 1, PIC_GRAY, PIC_BYTE);
  // Samples of 0, 1 and 255 pass as binary, and a single 2 is enough to fail. After the two
  // conversion calls below, the sample 255 has become 1.
  unsigned char onlyBW[] = {0, 255, 1, 0};
  std::memcpy(g->planes[0], onlyBW, 4);
  EXPECT_EQ(picImageLooksBinary(g), 1);
  g->planes[0][2] = 2;
  EXPECT_EQ(picImageLooksBinary(g), 0);
  g->planes[0][2] = 255;
  picImageMakeBinary(g);
  picImageBinaryData(g);
  EXPECT_EQ(g->colorMode, PIC_BINARY);
  EXPECT_EQ(g->paletteCount, 2);
  EXPECT_EQ(g->planes[0][1], 1);
  picImageDestroy(g);

  PicImage *m = picImageCreate(2, 1, PIC_MAP, PIC_BYTE);
  m->palette[0] = picColorEncode(10, 10, 10);
  m->palette[1] = picColorEncode(20, 20, 20);
  m->paletteCount = 2;
  m->planes[0][0] = 0;
  m->planes[0][1] = 1;
  EXPECT_EQ(picImageLooksBinary(m), 1);
  // Each index is replaced by the gray level of its palette entry, 0 by 10 and 1 by 20, and the
  // palette becomes the full one of 256 entries. This needs entries with equal red, green and
  // blue; the coloured palette further down leaves its image as Map.
  picImageGrayFromMap(m);
  EXPECT_EQ(m->colorMode, PIC_GRAY);
  EXPECT_EQ(m->planes[0][0], 10);
  EXPECT_EQ(m->planes[0][1], 20);
  EXPECT_EQ(m->paletteCount, 256);
  picImageDestroy(m);

  PicImage *coloured = picImageCreate(2, 1, PIC_MAP, PIC_BYTE);
  coloured->palette[1] = picColorEncode(10, 20, 30);
  coloured->paletteCount = 3;
  picImageGrayFromMap(coloured);
  EXPECT_EQ(coloured->colorMode, PIC_MAP);
  picImageDestroy(coloured);
}

TEST(PicImage, WrapTakesOverTheBlocks) {
  // The image releases these blocks itself, so they must come from malloc and must not be freed
  // here. The palette block has room for 256 entries although 7 are in use.
  auto *data = static_cast<unsigned char *>(std::malloc(6));
  auto *pal = static_cast<int *>(std::malloc(256 * sizeof(int)));
  PicImage *img = picImageWrap(3, 2, PIC_MAP, PIC_BYTE, data, pal, 7);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->planes[0], data);
  EXPECT_EQ(img->palette, pal);
  EXPECT_EQ(img->paletteCount, 7);
  auto *other = static_cast<int *>(std::malloc(256 * sizeof(int)));
  // Setting a palette hands over the new block and releases the old one, so pal must not be used
  // from here on.
  picImageSetPalette(img, other, 9);
  EXPECT_EQ(img->palette, other);
  picImageDestroy(img); // frees data and the second palette; ASAN would see a leak or a fault

  EXPECT_EQ(picImageWrap(3, 2, PIC_BINARY, PIC_FLOAT, nullptr, nullptr, 0), nullptr);
}

TEST(PicImage, CopiesOfDataPaletteAndAttributes) {
  // Builds a fresh source for each case, with samples, a palette entry and an attribute that
  // differ from those of a new target, so each part shows on its own whether it was copied.
  auto source = [] {
    PicImage *s = picImageCreate(3, 2, PIC_MAP, PIC_BYTE);
    for (int i = 0; i < 6; i++) s->planes[0][i] = static_cast<unsigned char>(10 + i);
    s->palette[1] = 0x123456;
    s->paletteCount = 2;
    picImageSetAttribute(s, "Description", PIC_BYTE, -1, "origem");
    return s;
  };
  struct Case {
    const char *what;
    void (*copy)(const PicImage *, PicImage *);
    int targetMode;
    bool data, palette, attributes; // what reaches the target
  } cases[] = {
      {"whole copy", picImageCopy, PIC_MAP, true, true, true},
      {"data only", picImageCopyData, PIC_MAP, true, false, false},
      {"extras only", picImageCopyExtras, PIC_MAP, false, true, true},
      // The palette goes only to an image of the same colour mode; the attributes go anyway.
      {"whole copy to a gray image", picImageCopy, PIC_GRAY, true, false, true},
      {"extras to a gray image", picImageCopyExtras, PIC_GRAY, false, false, true},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    PicImage *s = source();
    PicImage *t = picImageCreate(3, 2, k.targetMode, PIC_BYTE);
    ASSERT_TRUE(s && t);
    // The target's own values are noted before the copy, since a case without a palette expects
    // exactly these to survive.
    const int paletteBefore = t->paletteCount, entryBefore = t->palette[1];
    k.copy(s, t);
    EXPECT_EQ(std::memcmp(s->planes[0], t->planes[0], 6) == 0, k.data);
    EXPECT_EQ(t->paletteCount, k.palette ? 2 : paletteBefore);
    EXPECT_EQ(t->palette[1], k.palette ? 0x123456 : entryBefore);
    const char *d = static_cast<char *>(picImageGetAttribute(t, "Description", nullptr, nullptr));
    EXPECT_EQ(d ? std::string(d) : "(none)", k.attributes ? "origem" : "(none)");
    // The source is left as it was.
    EXPECT_EQ(s->planes[0][5], 15);
    EXPECT_STREQ(static_cast<char *>(picImageGetAttribute(s, "Description", nullptr, nullptr)), "origem");

    // A missing image on either side, or an image copied onto itself, changes nothing.
    k.copy(nullptr, t);
    k.copy(s, nullptr);
    k.copy(s, s);
    EXPECT_EQ(s->planes[0][5], 15);
    EXPECT_EQ(s->paletteCount, 2);
    picImageDestroy(s);
    picImageDestroy(t);
  }

  // Data between blocks of different sizes: only the smaller block's bytes are copied.
  PicImage *small = picImageCreate(2, 1, PIC_GRAY, PIC_BYTE);
  PicImage *big = picImageCreate(3, 2, PIC_GRAY, PIC_BYTE);
  std::memset(big->planes[0], 9, 6);
  small->planes[0][0] = 1;
  small->planes[0][1] = 2;
  picImageCopyData(small, big);
  EXPECT_EQ(std::vector<unsigned char>(big->planes[0], big->planes[0] + 6),
            (std::vector<unsigned char>{1, 2, 9, 9, 9, 9}));
  // In the other direction the target is the smaller one: 2 of the 6 bytes are copied and nothing
  // is written past its end.
  std::memset(big->planes[0], 7, 6);
  picImageCopyData(big, small);
  EXPECT_EQ(std::vector<unsigned char>(small->planes[0], small->planes[0] + 2), (std::vector<unsigned char>{7, 7}));
  picImageDestroy(small);
  picImageDestroy(big);
}
