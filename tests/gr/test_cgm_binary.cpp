// The metafile writer in the binary encoding: element bytes at each precision, long elements in
// partitions, nested elements, colour lists and long strings.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CgmElement.h"
#include "CgmFiles.h"
#include "cgm/cgm.h"

namespace {

using BinaryWriting = std::function<void(CgmWriter *)>;

// What a writer puts between BEGIN METAFILE "d" (00 22 01 64) and END METAFILE (00 40).
Bytes binaryOf(const BinaryWriting &write, const std::string &name = "binary.cgm") {
  const std::string path = cgmTestPath(name);
  CgmWriter *w = cgmOpen(path.c_str(), CGM_BINARY, "d");
  // EXPECT_NE lets the function go on, so a null writer is turned away by hand on the next line. A
  // value-returning helper cannot use the ASSERT macros.
  EXPECT_NE(w, nullptr);
  if (!w) return {};
  write(w);
  // The file is read back only after the close, which also supplies the END METAFILE that the
  // check below looks for.
  cgmClose(w);
  const Bytes b = readFileBytes(path);
  EXPECT_GE(b.size(), 6u);
  // Four bytes of BEGIN METAFILE and two of END METAFILE make six. With fewer, the iterator
  // arithmetic below would leave the buffer.
  if (b.size() < 6) return {};
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), hexBytes("0022 0164"));
  EXPECT_EQ(Bytes(b.end() - 2, b.end()), hexBytes("0040"));
  return Bytes(b.begin() + 4, b.end() - 2);
}

// One row of the table: a label for failure messages, the calls to make on a fresh writer, and the
// bytes they must leave between the metafile delimiters.
struct ElementCase {
  const char *what;
  BinaryWriting write;
  // Spaces only group the digits by field. Pad bytes are spelled out, though the length in the
  // element header leaves them out.
  const char *hex;
};

// The colour index comes first, then red, green and blue from 0 to 1. The half shows that
// components are cut, not rounded: 0.5 * 255 = 127.5 gives 7F, and at 16 bits 7FFF.
const CgmColour RED_HALF_BLUE{0, 1.0, 0.0, 0.5};

// A header word holds the class in 4 bits, the element id in 7 and the data length in 5. So 20C8
// is class 2, id 6, 8 bytes: four 16-bit coordinates. A length field of 31, as in 117F, means that
// the real length follows in a word of its own.
TEST(CgmBinary, ElementBytesAtTheDeclaredPrecisions) {
  // Some lambdas in the table capture these arrays by reference, so they have to stay in scope
  // until the loop below has run every case.
  const double black[3] = {0, 0, 0}, white[3] = {1, 1, 1};
  const int drawingPlus[2] = {-1, 1};
  // Coordinates are clamped to the range of the current precision and cut towards zero: at 16 bits
  // 40000 becomes 7FFF, 2.9 becomes 2 and -2.9 becomes FFFE, which is -2. Fixed-point reals store
  // the whole part rounded down and then a positive fraction: -1.25 is -2 + 0.75, hence FFFE C000.
  // An odd data length is followed by a zero byte, as in 52E1 0700, where one byte of index is
  // counted.
  const ElementCase cases[] = {
      {"BEGIN PICTURE", [](CgmWriter *w) { cgmBeginPicture(w, "Picture x"); },
       "006A 09 50696374757265 2078"},
      {"picture body and end", [](CgmWriter *w) { cgmBeginPictureBody(w); cgmEndPicture(w); },
       "0080 00A0"},
      {"VDC EXTENT", [](CgmWriter *w) { cgmVdcExtent(w, 0, 0, 400, 200); },
       "20C8 0000 0000 0190 00C8"},
      {"16-bit VDC clamps", [](CgmWriter *w) { cgmVdcExtent(w, 40000, -40000, 2.9, -2.9); },
       "20C8 7FFF 8000 0002 FFFE"},
      {"8-bit VDC clamps",
       [](CgmWriter *w) { cgmVdcIntegerPrecision(w, 8); cgmVdcExtent(w, 200, -200, 5, -1); },
       "3022 0008 20C4 7F80 05FF"},
      {"24-bit VDC clamps",
       [](CgmWriter *w) { cgmVdcIntegerPrecision(w, 24); cgmVdcExtent(w, 1e7, -1e7, 1, -1); },
       "3022 0018 20CC 7FFFFF 800000 000001 FFFFFF"},
      {"32-bit VDC clamps",
       [](CgmWriter *w) { cgmVdcIntegerPrecision(w, 32); cgmVdcExtent(w, 3e9, -3e9, 1, -1); },
       "3022 0020 20D0 7FFFFFFF 80000000 00000001 FFFFFFFF"},
      {"fixed 16.16 real", [](CgmWriter *w) { cgmCharacterSpacing(w, -1.25); }, "51A4 FFFE C000"},
      {"fixed 32.32 real",
       [](CgmWriter *w) { cgmRealPrecision(w, 3); cgmCharacterSpacing(w, -1.25); },
       "10A6 0001 0020 0020 51A8 FFFFFFFE C0000000"},
      {"32-bit floating real",
       [](CgmWriter *w) { cgmRealPrecision(w, 0); cgmCharacterExpansionFactor(w, 1.5); },
       "10A6 0000 0009 0017 5184 3FC00000"},
      {"64-bit floating real",
       [](CgmWriter *w) { cgmRealPrecision(w, 1); cgmCharacterExpansionFactor(w, -2); },
       "10A6 0000 000C 0034 5188 C000000000000000"},
      {"COLOUR VALUE EXTENT", [&](CgmWriter *w) { cgmColourValueExtent(w, black, white); },
       "1146 000000 FFFFFF"},
      {"16-bit colour components",
       [&](CgmWriter *w) { cgmColourPrecision(w, 16); cgmColourValueExtent(w, black, white); },
       "10E2 0010 114C 000000000000 FFFFFFFFFFFF"},
      {"METAFILE ELEMENT LIST", [&](CgmWriter *w) { cgmMetafileElementList(w, 1, drawingPlus); },
       "117F 0006 0001 FFFF 0001"},
      {"indexed colour", [](CgmWriter *w) { cgmFillColour(w, CgmColour{7, 0, 0, 0}); }, "52E1 0700"},
      {"direct colour",
       [](CgmWriter *w) { cgmColourSelectionMode(w, 1); cgmFillColour(w, RED_HALF_BLUE); },
       "2042 0001 52E3 FF007F00"},
      {"scaled and absolute marker size",
       [](CgmWriter *w) { cgmMarkerSize(w, 10); cgmMarkerSizeMode(w, 0); cgmMarkerSize(w, 10.7); },
       "50E4 000A0000 2082 0000 50E2 000A"},
      {"SCALING MODE", [](CgmWriter *w) { cgmScalingMode(w, 1, 1.0); }, "2026 0001 3F800000"},
      {"TEXT", [](CgmWriter *w) { cgmText(w, 1, 2, 1, "abc"); }, "408A 0001 0002 0001 03616263"},
      {"ELLIPTICAL ARC CLOSE",
       [](CgmWriter *w) {
         // Six point coordinates, four vector components and the closing type make 11 words, the
         // 22 bytes in header 4276. The 0.5 is cut to 0000 like any other coordinate.
         const double p[6] = {1, 2, 3, 4, 5, 6}, v[4] = {-1, 0.5, 7, 8};
         cgmEllipticalArcClose(w, p, v, 0);
       },
       "4276 0001 0002 0003 0004 0005 0006 FFFF 0000 0007 0008 0000"},
      {"TEXT ALIGNMENT",
       [](CgmWriter *w) { cgmTextAlignment(w, 1, 4, 0.0, 0.0); }, "524C 0001 0004 00000000 00000000"},
      {"defaults replacement holds its elements",
       [](CgmWriter *w) {
         // The three inner elements take 4 bytes each, which gives the length word 000C. The VDC
         // precision set inside still holds after the end call, so the extent that follows is
         // written with 32-bit coordinates and has length 16.
         cgmBeginMetafileDefaults(w);
         cgmVdcIntegerPrecision(w, 32);
         cgmInteriorStyle(w, 1);
         cgmEdgeVisibility(w, 0);
         cgmEndMetafileDefaults(w);
         cgmVdcExtent(w, 0, 0, 1, 2);
       },
       "119F 000C 3022 0020 52C2 0001 53C2 0000 20D0 00000000 00000000 00000001 00000002"},
      {"MAXIMUM COLOUR INDEX and COLOUR TABLE",
       [](CgmWriter *w) {
         // Two colours of three components, stored from index 4 on. The start index takes two
         // bytes here, so the length is 2 + 6 = 8, while the maximum colour index before it takes
         // one byte and a pad.
         const double c[6] = {1, 0, 0, 0, 1, 1};
         cgmMaximumColourIndex(w, 255);
         cgmColourTable(w, 4, 2, c);
       },
       "1121 FF00 5448 0004 FF0000 00FFFF"},
      {"ASPECT SOURCE FLAGS",
       [](CgmWriter *w) {
         // Two pairs of flag number and value: flag 0 set to 1 and flag 23 (hex 17) set to 0. The
         // count passed to the call is of pairs, not of integers.
         const int pairs[4] = {0, 1, 23, 0};
         cgmAspectSourceFlags(w, 2, pairs);
       },
       "5468 0000 0001 0017 0000"},
      {"cell array at its own colour precision",
       [](CgmWriter *w) {
         // The length 001A is 26: 12 bytes for three corners, 8 for the two cell counts, the
         // colour precision and the representation mode, and 6 for one cell. The precision of 16
         // passed to the call applies to these cells alone; no colour precision element is
         // written.
         const float p[2] = {0, 1}, q[2] = {1, 0}, r[2] = {1, 1};
         cgmColourSelectionMode(w, 1);
         cgmCellArray(w, p, q, r, 1, 1, 16, &RED_HALF_BLUE);
       },
       "2042 0001 413F 001A 0000 0001 0001 0000 0001 0001 0001 0001 0010 0001 FFFF 0000 7FFF"},
      {"APPLICATION DATA", [](CgmWriter *w) { cgmApplicationData(w, 1, "xy"); }, "7045 0001 027879 00"},
  };
  // Each case opens its own metafile, so a precision or mode set by one cannot reach the next.
  // EXPECT keeps the loop going, and the label tells which row failed.
  for (const ElementCase &c : cases) {
    EXPECT_EQ(binaryOf(c.write), hexBytes(c.hex)) << c.what;
  }
}

TEST(CgmBinary, BeginMetafileWithALongDescriptionTakesTheLongForm) {
  const std::string path = cgmTestPath("begin.cgm");
  const char *description = "GR - GraphRender, Morvath/QUENBY";
  CgmWriter *w = cgmOpen(path.c_str(), CGM_BINARY, description);
  ASSERT_NE(w, nullptr);
  cgmClose(w);
  // The description has 32 characters, and its count byte (20) brings the data to 33 bytes, hex
  // 21. That is more than the short form can hold, so the header is 003F with a length word.
  Bytes expected = hexBytes("003F 0021 20");
  expected.insert(expected.end(), description, description + 32);
  // The odd length of 33 calls for one pad byte, and END METAFILE comes after it.
  for (uint8_t b : hexBytes("00 0040")) expected.push_back(b);
  EXPECT_EQ(readFileBytes(path), expected);
}

TEST(CgmBinary, OpenFailsWhereTheFileCannotBeCreated) {
  EXPECT_EQ(cgmOpen("/nonexistent-folder/x.cgm", CGM_BINARY, "d"), nullptr);
  // The path here can be written, so the null must come from the unknown encoding value 7.
  EXPECT_EQ(cgmOpen(cgmTestPath("bad-encoding.cgm").c_str(), 7, "d"), nullptr);
}

// A long element is cut into partitions of 32766 bytes, each announced by a length word whose
// top bit says that another follows.
TEST(CgmBinary, LongPolylineIsWrittenInPartitions) {
  std::vector<float> points;
  // All values are whole and fit in 16 bits, so neither clamping nor cutting alters them and the
  // bytes can be compared exactly later. 20000 points of two 2-byte coordinates make 80000 bytes.
  for (int i = 0; i < 20000; i++) {
    points.push_back(static_cast<float>(i - 10000));
    points.push_back(static_cast<float>(3 * i % 1000));
  }
  const Bytes b = binaryOf([&](CgmWriter *w) { cgmPolyline(w, 20000, points.data()); });
  ASSERT_GE(b.size(), 4u);
  // FFFE is the partition length 32766 (7FFE) with the continuation bit 8000 set.
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), hexBytes("403F FFFE"));
  ASSERT_GE(b.size(), 2u + 2 + 32766 + 2);
  EXPECT_EQ(Bytes(b.begin() + 4 + 32766, b.begin() + 6 + 32766), hexBytes("FFFE"));
  // The last partition holds 80000 - 2 * 32766 = 14468 bytes, hex 3884, with the top bit clear
  // because nothing follows.
  EXPECT_EQ(Bytes(b.begin() + 6 + 2 * 32766, b.begin() + 8 + 2 * 32766), hexBytes("3884"));
  // The 8 extra bytes are the header word and three length words.
  EXPECT_EQ(b.size(), 8u + 80000u);

  std::string error;
  const std::vector<CgmElement> e = cgmElements(b, &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].partitions, (std::vector<int>{32766, 32766, 14468}));
  // The reader joins the partitions into one run of data, so a length word left among the points
  // would show up as a wrong coordinate. Each read moves on two bytes, x before y.
  CgmData d(e[0].data);
  for (int i = 0; i < 20000; i++) {
    ASSERT_EQ(d.signedOf(2), i - 10000) << i;
    ASSERT_EQ(d.signedOf(2), 3 * i % 1000) << i;
  }
}

// An element nested in the defaults replacement is partitioned two bytes shorter, and the outer
// element counts the inner one's header, length words and pad.
TEST(CgmBinary, NestedLongElementsPartitionAtEachLevel) {
  std::vector<float> points;
  for (int i = 0; i < 10001; i++) {
    points.push_back(static_cast<float>(i));
    points.push_back(static_cast<float>(-i));
  }
  // The font list has no count argument; the null pointer ends it.
  const char *names[] = {"ODD", nullptr};
  const Bytes b = binaryOf([&](CgmWriter *w) {
    cgmBeginMetafileDefaults(w);
    cgmPolygon(w, 10001, points.data());
    cgmFontList(w, names);
    cgmEndMetafileDefaults(w);
    cgmEndPicture(w);
  });
  std::string error;
  const std::vector<CgmElement> outer = cgmElements(b, &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(outer.size(), 2u);
  EXPECT_EQ(outer[0].elementClass, 1);
  // Class 1, id 12 is the defaults replacement, which carries the polygon and the font list as its
  // data.
  EXPECT_EQ(outer[0].id, 12);
  // Inner: header 2, words 2 + 2, 40004 bytes of points; font list 2 + 2 + 4.
  EXPECT_EQ(outer[0].data.size(), 2u + 2 + 2 + 40004 + 2 + 2 + 4);
  // The outer cut at 32766 takes no notice of where inner elements begin or end; it falls in the
  // middle of the polygon's points.
  EXPECT_EQ(outer[0].partitions, (std::vector<int>{32766, 40018 - 32766}));
  // The joined data of the outer element is itself a sequence of elements, so the same reader can
  // take it apart once more.
  const std::vector<CgmElement> inner = cgmElements(outer[0].data, &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_EQ(inner[0].id, 7);
  // The inner partitions are 32764 and 7240 bytes, which add up to the 40004 bytes of 10001
  // points.
  EXPECT_EQ(inner[0].partitions, (std::vector<int>{32764, 40004 - 32764}));
  CgmData d(inner[0].data);
  for (int i = 0; i < 10001; i++) {
    ASSERT_EQ(d.signedOf(2), i);
    ASSERT_EQ(d.signedOf(2), -i);
  }
  EXPECT_EQ(inner[1].id, 13);
  CgmData f(inner[1].data);
  EXPECT_EQ(f.string(), "ODD");
  // END PICTURE comes after the replacement was closed, so it must stand at the outer level,
  // without data.
  EXPECT_EQ(outer[1].raw, hexBytes("00A0"));
}

TEST(CgmBinary, ElementsBeyondFiveLevelsAreLeftOut) {
  const Bytes b = binaryOf([](CgmWriter *w) {
    // Five of the six openings can be held. The sixth and the edge visibility within it leave no
    // bytes, but its end call still has to be matched, or the levels would close one too early.
    for (int i = 0; i < 6; i++) cgmBeginMetafileDefaults(w);
    cgmEdgeVisibility(w, 1);
    for (int i = 0; i < 6; i++) cgmEndMetafileDefaults(w);
    cgmEdgeVisibility(w, 0);
  });
  std::string error;
  std::vector<CgmElement> level = cgmElements(b, &error);
  for (int depth = 0; depth < 5; depth++) {
    ASSERT_EQ(error, "") << depth;
    ASSERT_FALSE(level.empty()) << depth;
    EXPECT_EQ(level[0].id, 12) << depth;
    // The outermost level also holds the edge visibility written after the last end call, which
    // shows that six ends brought the writer back to the top.
    if (depth == 0) {
      ASSERT_EQ(level.size(), 2u);
      EXPECT_EQ(level[1].raw, hexBytes("53C2 0000"));
    }
    // Goes one level down: the data of the replacement becomes the element list checked in the
    // next round.
    level = cgmElements(Bytes(level[0].data), &error);
  }
  // After five steps down, the innermost replacement must be empty, since whatever was written in
  // the sixth level was dropped.
  EXPECT_TRUE(level.empty());
}

// Each cell-array row but the last starts an even number of bytes after the first.
TEST(CgmBinary, CellArrayRowsArePadded) {
  CgmColour cells[6];
  // Dividing by 255 makes each component come out as a known byte: cell 1 is 01 0B 15.
  for (int i = 0; i < 6; i++) cells[i] = CgmColour{0, i / 255.0, (10 + i) / 255.0, (20 + i) / 255.0};
  const float p[2] = {0, 2}, q[2] = {3, 0}, r[2] = {3, 2};
  const Bytes b = binaryOf([&](CgmWriter *w) {
    cgmColourSelectionMode(w, 1);
    cgmCellArray(w, p, q, r, 3, 2, 8, cells);
  });
  // The length 0027 is 39: 20 bytes of parameters, 9 for the first row, its pad, and 9 for the
  // second row. The final 00 pads the whole element and is not counted.
  EXPECT_EQ(b, hexBytes("2042 0001 413F 0027 0000 0002 0003 0000 0003 0002 0003 0002 0008 0001"
                        " 000A14 010B15 020C16 00 030D17 040E18 050F19 00"));
  // Pattern tables carry no row pads.
  const Bytes t = binaryOf([&](CgmWriter *w) {
    cgmColourSelectionMode(w, 1);
    cgmPatternTable(w, 2, 3, 2, 8, cells);
  });
  // Here the length 001A is 26: four parameter words and 18 bytes of colours with nothing between
  // the rows.
  EXPECT_EQ(t, hexBytes("2042 0001 541F 001A 0002 0003 0002 0008"
                        " 000A14 010B15 020C16 030D17 040E18 050F19"));
}

// Strings up to 254 bytes take a count byte; longer ones 255 and a count word; beyond 32763 bytes
// the string goes on in pieces whose words carry the continuation bit.
TEST(CgmBinary, StringsOfEveryLength) {
  // The sizes sit on both sides of each change of form: 254 and 255 for the count byte, 32763 and
  // 32764 for the continuation. 70000 needs more than two pieces.
  for (size_t n : {size_t(0), size_t(254), size_t(255), size_t(32763), size_t(32764), size_t(70000)}) {
    std::string s;
    // The repeating alphabet makes a lost, doubled or stray byte at a join visible in the
    // comparison.
    for (size_t i = 0; i < n; i++) s += static_cast<char>('a' + i % 26);
    const Bytes b = binaryOf([&](CgmWriter *w) { cgmApplicationData(w, 0, s.c_str()); });
    std::string error;
    const std::vector<CgmElement> e = cgmElements(b, &error);
    ASSERT_EQ(error, "") << n;
    ASSERT_EQ(e.size(), 1u) << n;
    CgmData d(e[0].data);
    EXPECT_EQ(d.signedOf(2), 0) << n;
    // Bytes 0 and 1 are the identifier, so the count byte of the string is at index 2.
    EXPECT_EQ(d.d[2], n < 255 ? n : 255u) << n;
    if (n >= 255) {
      // Index 3 is the high byte of the count word, where 0x80 is the continuation bit.
      EXPECT_EQ(d.d[3] & 0x80, n > 32763 ? 0x80 : 0) << n;
    }
    EXPECT_EQ(d.string(), s) << n;
    // The read position must end exactly at the end of the data, so it is checked after the string
    // has been read.
    EXPECT_EQ(d.at, e[0].data.size()) << n;
  }
}

// Every element operation declares the length it writes: a file of all of them reads back
// element by element, in order.
TEST(CgmBinary, EveryElementReadsBackInOrder) {
  const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1}, p6[6] = {1, 2, 3, 4, 5, 6}, v4[4] = {1, 2, 3, 4};
  const int list[2] = {-1, 1}, asf[2] = {3, 1};
  const char *fonts[] = {"A", "BB", nullptr};
  const float pts[6] = {1, 2, 3, 4, 5, 6}, corners[4] = {0, 0, 9, 9};
  const CgmColour c{3, 0.2, 0.4, 0.6};
  const CgmColour cells[4] = {c, c, c, c};
  const double table[3] = {0.1, 0.2, 0.3};
  std::vector<std::pair<int, int>> expected;
  // Writes the whole sequence at one precision and colour mode. The expected list is built beside
  // the calls and cleared first, so it describes the latest run only.
  auto run = [&](int precision, int mode) {
    expected.clear();
    return binaryOf([&](CgmWriter *w) {
      // Records the class and id that the call just before it should have produced.
      auto at = [&](int cls, int id) { expected.emplace_back(cls, id); };
      cgmMetafileVersion(w, 1), at(1, 1);
      cgmMetafileDescription(w, "x"), at(1, 2);
      cgmVdcType(w, 0), at(1, 3);
      cgmIntegerPrecision(w, precision), at(1, 4);
      cgmRealPrecision(w, 3), at(1, 5);
      cgmIndexPrecision(w, precision), at(1, 6);
      cgmColourPrecision(w, precision), at(1, 7);
      cgmColourIndexPrecision(w, precision), at(1, 8);
      cgmMaximumColourIndex(w, 9), at(1, 9);
      cgmColourValueExtent(w, lo, hi), at(1, 10);
      cgmMetafileElementList(w, 1, list), at(1, 11);
      // Only the replacement is recorded: the reader returns elements of the outer level, and the
      // edge visibility stays inside its data.
      cgmBeginMetafileDefaults(w), cgmEdgeVisibility(w, 1), cgmEndMetafileDefaults(w), at(1, 12);
      cgmFontList(w, fonts), at(1, 13);
      cgmBeginPicture(w, "p"), at(0, 3);
      cgmScalingMode(w, 0, 2.5), at(2, 1);
      cgmColourSelectionMode(w, mode), at(2, 2);
      cgmLineWidthMode(w, 0), at(2, 3);
      cgmMarkerSizeMode(w, 1), at(2, 4);
      cgmEdgeWidthMode(w, 0), at(2, 5);
      cgmVdcExtent(w, 0, 0, 5, 5), at(2, 6);
      cgmBackgroundColour(w, 1, 1, 1), at(2, 7);
      cgmBeginPictureBody(w), at(0, 4);
      cgmVdcIntegerPrecision(w, precision), at(3, 1);
      cgmVdcRealPrecision(w, 1), at(3, 2);
      cgmAuxiliaryColour(w, c), at(3, 3);
      cgmTransparency(w, 1), at(3, 4);
      cgmClipRectangle(w, 0, 0, 5, 5), at(3, 5);
      cgmClipIndicator(w, 1), at(3, 6);
      cgmPolyline(w, 3, pts), at(4, 1);
      cgmPolymarker(w, 1, pts), at(4, 3);
      cgmText(w, 1, 1, 1, "hello"), at(4, 4);
      cgmPolygon(w, 3, pts), at(4, 7);
      // The two counts of 2 match the four cells. The colour mode set earlier decides whether
      // indexes or direct components are written, so both sizes of cell are covered.
      cgmCellArray(w, pts, pts + 2, pts + 4, 2, 2, 0, cells), at(4, 9);
      cgmRectangle(w, corners), at(4, 11);
      cgmEllipticalArc(w, p6, v4), at(4, 18);
      cgmEllipticalArcClose(w, p6, v4, 1), at(4, 19);
      cgmLineBundleIndex(w, 1), at(5, 1);
      cgmLineType(w, 2), at(5, 2);
      cgmLineWidth(w, 3), at(5, 3);
      cgmLineColour(w, c), at(5, 4);
      cgmMarkerBundleIndex(w, 1), at(5, 5);
      cgmMarkerType(w, 3), at(5, 6);
      cgmMarkerSize(w, 2.5), at(5, 7);
      cgmMarkerColour(w, c), at(5, 8);
      cgmTextBundleIndex(w, 1), at(5, 9);
      cgmTextFontIndex(w, 4), at(5, 10);
      cgmTextPrecision(w, 2), at(5, 11);
      cgmCharacterExpansionFactor(w, 1.5), at(5, 12);
      cgmCharacterSpacing(w, 0.5), at(5, 13);
      cgmTextColour(w, c), at(5, 14);
      cgmCharacterHeight(w, 12), at(5, 15);
      cgmCharacterOrientation(w, 0, 1, 1, 0), at(5, 16);
      cgmTextPath(w, 3), at(5, 17);
      cgmTextAlignment(w, 2, 3, 0.5, 0.5), at(5, 18);
      cgmFillBundleIndex(w, 1), at(5, 21);
      cgmInteriorStyle(w, 4), at(5, 22);
      cgmFillColour(w, c), at(5, 23);
      cgmHatchIndex(w, 6), at(5, 24);
      cgmPatternIndex(w, 2), at(5, 25);
      cgmEdgeWidth(w, 1), at(5, 28);
      cgmEdgeColour(w, c), at(5, 29);
      cgmEdgeVisibility(w, 0), at(5, 30);
      cgmFillReferencePoint(w, 1, 1), at(5, 31);
      cgmPatternTable(w, 1, 2, 2, 0, cells), at(5, 32);
      cgmPatternSize(w, 0, 8, 8, 0), at(5, 33);
      cgmColourTable(w, 0, 1, table), at(5, 34);
      cgmAspectSourceFlags(w, 1, asf), at(5, 35);
      cgmApplicationData(w, 1, "data"), at(7, 2);
      cgmEndPicture(w), at(0, 5);
    });
  };
  // Eight runs, since the declared lengths depend on the width of integers, indexes, colours and
  // coordinates and on the colour mode. A wrong length would make the reader look for the next
  // header in the wrong place, giving an error or a different list.
  for (int precision : {8, 16, 24, 32}) {
    for (int mode : {0, 1}) {
      // This call also fills the expected list, so it has to come before the comparison below.
      const Bytes b = run(precision, mode);
      std::string error;
      const std::vector<CgmElement> e = cgmElements(b, &error);
      EXPECT_EQ(error, "") << precision << " " << mode;
      std::vector<std::pair<int, int>> got;
      for (const CgmElement &x : e) got.emplace_back(x.elementClass, x.id);
      EXPECT_EQ(got, expected) << precision << " " << mode;
    }
  }
}

}  // namespace
