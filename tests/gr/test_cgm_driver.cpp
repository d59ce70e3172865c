// The metafile driver: canvases created from data strings, the metafile and picture headers,
// every canvas operation as the elements it writes, the pictures' extents patched at flush and
// at the end, and a drawing of every operation kept in both encodings.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CgmElement.h"
#include "CgmFiles.h"
#include "gr.h"

namespace {

// Two upper-case digits for each byte, the high half first, so 0x0A gives 0A and no bytes give an
// empty string. The expected strings in this file depend on that exact form.
std::string hexOf(const Bytes &b) {
  static const char *digits = "0123456789ABCDEF";
  std::string s;
  for (uint8_t x : b) {
    s += digits[x >> 4];
    s += digits[x & 15];
  }
  return s;
}

// Lets expected data be put together from readable names: "Hi" gives 4869.
std::string hexOf(const std::string &text) { return hexOf(Bytes(text.begin(), text.end())); }

// An element as "class.id data", the data in hex.
std::string describe(const CgmElement &e) {
  // The blank after the id stays even without data, so an empty element such as BEGIN PICTURE BODY
  // reads "0.4 " with a blank at its end.
  return std::to_string(e.elementClass) + "." + std::to_string(e.id) + " " + hexOf(e.data);
}

// Elements before from are left out. A from at or past the end gives an empty list.
std::vector<std::string> describeAll(const std::vector<CgmElement> &elements, size_t from = 0) {
  std::vector<std::string> out;
  for (size_t i = from; i < elements.size(); i++) out.push_back(describe(elements[i]));
  return out;
}

// Expected data may be grouped with blanks for reading. They are taken out here before it is
// compared with hexOf's output.
std::string noBlanks(std::string s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

// Holds one canvas at a time. open() replaces canvas_ without destroying the old one, so a test
// that opens several must end each first, through finish() or by hand. canvas_ is null whenever
// there is nothing left to destroy.
class CgmDriverTest : public ::testing::Test {
 protected:
  // A canvas on a file of the test output, made active.
  GrCanvas *open(const std::string &name, const std::string &options = "") {
    // The data string starts with the file name; the options follow after a blank.
    path_ = cgmTestPath(name);
    canvas_ = grCreateCanvas(grDriverCGM(), (path_ + " " + options).c_str());
    if (canvas_) grActivateCanvas(canvas_);
    return canvas_;
  }
  // The elements in the file so far: leaving the canvas flushes its file.
  std::vector<CgmElement> soFar() {
    // The metafile has not been ended here, so the elements are read without an END METAFILE and
    // the error must still be empty. The canvas is made active again so that the caller can go on
    // drawing.
    grActivateCanvas(nullptr);
    std::string error;
    std::vector<CgmElement> e = cgmElements(readFileBytes(path_), &error);
    EXPECT_EQ(error, "");
    grActivateCanvas(canvas_);
    return e;
  }
  // Ends the metafile and reads it back.
  std::vector<CgmElement> finish() {
    // Destroying the canvas writes END PICTURE and END METAFILE, so the file must be read after
    // it. Clearing canvas_ keeps TearDown from destroying it a second time.
    grActivateCanvas(nullptr);
    grDestroyCanvas(canvas_);
    canvas_ = nullptr;
    std::string error;
    std::vector<CgmElement> e = cgmElements(readFileBytes(path_), &error);
    EXPECT_EQ(error, "");
    return e;
  }
  // The elements that `draw` writes on a fresh canvas.
  std::vector<std::string> elementsOf(const std::function<void()> &draw, const std::string &options = "") {
    // The failure comes back as a list that matches no expected one, so the caller's comparison
    // fails and prints the reason.
    if (!open("operation.cgm", options)) return {"no canvas"};
    // Counts the headers and defaults written at creation. They are then skipped, and only what
    // draw added is described.
    const size_t before = soFar().size();
    draw();
    std::vector<CgmElement> e = finish();
    // Checked before the resize, so that taking off the last two elements cannot reach into those
    // written before draw ran.
    if (e.size() < before + 2) return {"too few elements"};
    e.resize(e.size() - 2);  // END PICTURE, END METAFILE
    return describeAll(e, before);
  }
  // The VDC EXTENT of each picture, in file order.
  static std::vector<std::string> extents(const std::vector<CgmElement> &elements) {
    // Each string holds the corners as x0, y0, x1, y1. At 16 bits that is four digits a value:
    // 00000000019000C8 is 0, 0, 400, 200.
    std::vector<std::string> out;
    for (const CgmElement &e : elements)
      if (e.elementClass == 2 && e.id == 6) out.push_back(hexOf(e.data));
    return out;
  }
  // Runs also after a failed ASSERT has left a test early, with its canvas still open.
  void TearDown() override {
    if (canvas_) {
      grActivateCanvas(nullptr);
      grDestroyCanvas(canvas_);
    }
  }

  std::string path_;
  GrCanvas *canvas_ = nullptr;
};

// Four faces in each of four styles. The font index counts from 1, as style * 4 + face + 1: face 2
// in style 1 is 7, TIMES_ROMAN_BOLD. The order of this table must therefore stay as it is.
const char *const FONTS[] = {
    "SYSTEM",           "COURIER",           "TIMES_ROMAN",           "HELVETICA",
    "SYSTEM_BOLD",      "COURIER_BOLD",      "TIMES_ROMAN_BOLD",      "HELVETICA_BOLD",
    "SYSTEM_ITALIC",    "COURIER_ITALIC",    "TIMES_ROMAN_ITALIC",    "HELVETICA_ITALIC",
    "SYSTEM_BOLDITALIC", "COURIER_BOLDITALIC", "TIMES_ROMAN_BOLDITALIC", "HELVETICA_BOLDITALIC"};

TEST_F(CgmDriverTest, MetafileOfAnEmptyCanvas) {
  ASSERT_NE(open("empty.cgm", "100x50 4"), nullptr);
  std::string fontList;
  // In binary each name is led by one byte with its length, so SYSTEM becomes 06 and then its six
  // characters.
  for (const char *f : FONTS) fontList += hexOf(std::string(1, static_cast<char>(strlen(f))) + f);
  // The complete file in order, so an element added, lost or moved at creation fails here. The
  // data of 1.12 is itself a row of elements, each led by a 16-bit header of class, id and length:
  // 3022 is class 3, id 1, two bytes, followed by the value 0010.
  const std::vector<std::string> expected = {
      "0.1 20" + hexOf("GR - GraphRender, Morvath/QUENBY"),
      "1.1 0001",
      "1.2 0C" + hexOf("GR generated"),
      "1.3 0000",
      "1.4 0010",
      "1.5 000100200020",
      "1.6 0010",
      "1.7 0008",
      "1.8 0008",
      "1.9 FF",
      "1.10 000000FFFFFF",
      "1.11 0001FFFF0001",
      "1.12 30220010" "52C20001" "53C20000",
      "1.13 " + fontList,
      "0.3 09" + hexOf("Picture x"),
      "2.1 00013F800000",
      "2.2 0001",
      "2.3 0000",
      "2.4 0000",
      "2.6 00000000019000C8",
      "3.5 00000000019000C8",
      "3.6 0000",
      "0.4 ",
      "3.1 0010",
      "3.2 000100100010",
      "3.3 FFFFFF",
      // The library's defaults, passed through the operations.
      "2.7 FFFFFF",
      "5.8 000000",
      "5.14 000000",
      "5.23 000000",
      "5.4 000000",
      "3.4 0001",
      "5.2 0001",
      "5.3 0001",
      "5.24 0001",
      "5.22 0003",
      "5.22 0001",
      "5.15 0010",
      "5.10 0001",
      "5.18 00010004" + std::string(32, '0'),
      "5.6 0003",
      "5.7 000A",
      "0.5 ",
      "0.2 ",
  };
  // The canvas is 100 mm by 50 mm at 4 points per mm, which gives 400 by 200. It is asked for its
  // size before finish() destroys it.
  int width = 0, height = 0;
  double widthMM = 0, heightMM = 0;
  grGetCanvasSize(&width, &height, &widthMM, &heightMM);
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 200);
  EXPECT_EQ(widthMM, 100);
  EXPECT_EQ(heightMM, 50);
  EXPECT_EQ(grGetColorDepth(), 24);
  EXPECT_EQ(describeAll(finish()), expected);
}

// Options and the canvas they should give. For clear text only the start of the file is checked,
// and precision is not looked at.
struct DataCase {
  const char *options;
  int width, height;
  bool clearText;
  const char *precision;  // the VDC INTEGER PRECISION written, in hex
};

// Without a size the canvas spans the largest VDC integer times the resolution: -p24 2 gives
// 8388607 * 2 = 16777214, and a resolution of 3 at 16 bits gives 98301. A -p without a number or
// with 12 keeps 16 bits. Size and resolution may come in either order, and "1 2 3 4 5" gives the
// canvas of resolution 4.
TEST_F(CgmDriverTest, DataStrings) {
  const DataCase cases[] = {
      {"", 32767, 32767, false, "0010"},
      {"100x50 4", 400, 200, false, "0010"},
      {"4 100x50", 400, 200, false, "0010"},
      {"-t", 32767, 32767, true, ""},
      {"-p32", 2147483647, 2147483647, false, "0020"},
      {"-p8", 127, 127, false, "0008"},
      {"-p24 2", 16777214, 16777214, false, "0018"},
      {"-p", 32767, 32767, false, "0010"},
      {"-p12", 32767, 32767, false, "0010"},
      {"-q5 nonsense 3", 98301, 98301, false, "0010"},
      {"1 2 3 4 5", 131068, 131068, false, "0010"},
      {"-p32 10x20", 10, 20, false, "0020"},
      // Sizes and resolutions that are not positive are ignored; huge ones stop at the int range.
      {"0x50 -2 4", 131068, 131068, false, "0010"},
      {"1e12x1", 2147483647, 1, false, "0010"},
  };
  for (const DataCase &c : cases) {
    ASSERT_NE(open("data.cgm", c.options), nullptr) << c.options;
    int width = 0, height = 0;
    grGetCanvasSize(&width, &height, nullptr, nullptr);
    EXPECT_EQ(width, c.width) << c.options;
    EXPECT_EQ(height, c.height) << c.options;
    // The canvas is ended before its file is read, and canvas_ is cleared before the continue
    // below can start the next case.
    grActivateCanvas(nullptr);
    grDestroyCanvas(canvas_);
    canvas_ = nullptr;
    const Bytes b = readFileBytes(path_);
    const std::string text(b.begin(), b.end());
    if (c.clearText) {
      EXPECT_EQ(text.substr(0, 6), "BEGMF\"") << c.options;
      // What follows reads binary elements, which a clear text file does not have.
      continue;
    }
    std::string error;
    const std::vector<CgmElement> e = cgmElements(b, &error);
    EXPECT_EQ(error, "") << c.options;
    // The precision inside the defaults replacement and again after BEGIN PICTURE BODY.
    std::vector<std::string> precisions;
    // The data of the defaults replacement is parsed as a list of elements of its own, whose first
    // is expected to be the precision. The second copy is expected directly after BEGIN PICTURE
    // BODY.
    for (size_t i = 0; i < e.size(); i++) {
      if (e[i].elementClass == 1 && e[i].id == 12) {
        const std::vector<CgmElement> inner = cgmElements(e[i].data, &error);
        ASSERT_FALSE(inner.empty());
        precisions.push_back(describe(inner[0]));
      }
      if (e[i].elementClass == 0 && e[i].id == 4) precisions.push_back(describe(e[i + 1]));
    }
    EXPECT_EQ(precisions, (std::vector<std::string>{std::string("3.1 ") + c.precision,
                                                    std::string("3.1 ") + c.precision}))
        << c.options;
    // The placeholder extent spans the canvas, each corner clamped to the VDC range.
    const long vdcMax = (1L << (std::string(c.precision) == "0020" ? 31 : std::string(c.precision) == "0018" ? 23
                                : std::string(c.precision) == "0008" ? 7 : 15)) - 1;
    // Bytes taken by one coordinate at the declared precision: 0020 is 32 bits, so 4 bytes, and
    // the largest value above is 2147483647.
    const int bytes = std::string(c.precision) == "0020" ? 4 : std::string(c.precision) == "0018" ? 3
                      : std::string(c.precision) == "0008" ? 1 : 2;
    // Nothing is flushed, so the file holds a single picture.
    std::vector<std::string> got = extents(e);
    ASSERT_EQ(got.size(), 1u) << c.options;
    const Bytes ext = hexBytes(got[0]);
    // Each read moves on through the data, so the four checks below must stay in the order x0, y0,
    // x1, y1.
    CgmData d(ext);
    EXPECT_EQ(d.signedOf(bytes), 0);
    EXPECT_EQ(d.signedOf(bytes), 0);
    // The canvas may be larger than the VDC range: at 16 bits and resolution 4 it is 131068 wide,
    // while the extent stops at 32767.
    EXPECT_EQ(d.signedOf(bytes), std::min<long>(c.width, vdcMax)) << c.options;
    EXPECT_EQ(d.signedOf(bytes), std::min<long>(c.height, vdcMax)) << c.options;
  }
}

TEST_F(CgmDriverTest, CreationIsRefused) {
  const std::string tooLong = cgmTestPath(std::string(200, 'n')) + std::string(256, 'n');
  // The folder part alone. It is filled up with letters to 255 characters below, and as that
  // subtraction is unsigned, the folder's path has to be no longer than 255.
  const std::string longest = cgmTestPath("");
  // Refused are an empty string, one of blanks only, a name over the length limit and a file in a
  // folder that does not exist.
  for (const std::string &data : {std::string(""), std::string("  \t "), tooLong,
                                  std::string("/nonexistent-folder/x.cgm 100x50")}) {
    EXPECT_EQ(grCreateCanvas(grDriverCGM(), data.c_str()), nullptr) << data;
  }
  EXPECT_EQ(grCreateCanvas(grDriverCGM(), nullptr), nullptr);
  // A name of 255 characters is kept whole.
  const std::string name = longest + std::string(255 - longest.size(), 'm');
  GrCanvas *c = grCreateCanvas(grDriverCGM(), name.c_str());
  ASSERT_NE(c, nullptr);
  grDestroyCanvas(c);
  // Reading by the full name shows that the file was created under all of its characters and not a
  // shortened name.
  EXPECT_GT(readFileBytes(name).size(), 0u);
  unlink(name.c_str());
}

// Playing metafiles is the player's; until it comes the driver offers neither play nor callbacks.
TEST_F(CgmDriverTest, DescriptorOffersPlayAndCallbacks) {
  EXPECT_EQ(grGetDriverCaps(grDriverCGM()), 0xF0F6CADDu);
  // The descriptor has a play entry. Callback number 0 is accepted even with a null function,
  // while number 7 is answered with -1.
  EXPECT_NE(grDriverCGM()->play, nullptr);
  EXPECT_EQ(grPlay(grDriverCGM(), 0, 10, 0, 10, "x.cgm"), -1);
  EXPECT_EQ(grRegisterCallback(grDriverCGM(), 0, nullptr), 0);
  EXPECT_EQ(grRegisterCallback(grDriverCGM(), 7, nullptr), -1);
}

// Three pictures. The first takes the line's box, 10, 20 to 110, 220. In the second the line runs
// far outside the clip area, and the extent is the area itself, 0 to 50 both ways. The third draws
// nothing, yet joins the area still in force with the new one, x 100 to 150 and y 0 to 10, which
// gives 0, 0 to 150, 50.
TEST_F(CgmDriverTest, ExtentFollowsTheDrawingThenTheClipAreas) {
  ASSERT_NE(open("extent.cgm"), nullptr);
  grDrawLine(10, 20, 110, 220);
  grFlush();
  grSetClipArea(0, 50, 0, 50);
  grDrawLine(-500, -500, 900, 900);
  grFlush();
  grSetClipArea(100, 150, 0, 10);
  EXPECT_EQ(extents(finish()), (std::vector<std::string>{"000A0014006E00DC",
                                                         "0000000000320032", "0000000000960032"}));
}

TEST_F(CgmDriverTest, ExtentWithoutAnythingDrawnSpansTheCanvas) {
  ASSERT_NE(open("nothing.cgm"), nullptr);
  // The flush ends one picture and begins another, so two extents are expected, both of the whole
  // 32767 by 32767 canvas.
  grFlush();
  EXPECT_EQ(extents(finish()), (std::vector<std::string>{"000000007FFF7FFF", "000000007FFF7FFF"}));
  // A given size holds whatever is drawn.
  ASSERT_NE(open("sized.cgm", "100x50 4"), nullptr);
  // Neither a line leaving the canvas nor a clip area changes the extent when a size was given: it
  // stays 400 by 200.
  grDrawLine(-1000, 5, 3000, 4000);
  grSetClipArea(1, 2, 3, 4);
  EXPECT_EQ(extents(finish()), (std::vector<std::string>{"00000000019000C8"}));
}

// A flush starts a new picture even when nothing was drawn since the last one, so two flushes and
// the end of the metafile give three.
TEST_F(CgmDriverTest, TwoFlushesGiveThreePictures) {
  ASSERT_NE(open("pictures.cgm", "100x50 4"), nullptr);
  grDrawLine(1, 1, 2, 2);
  grFlush();
  grFlush();
  const std::vector<CgmElement> e = finish();
  std::vector<std::vector<std::string>> headers;
  for (size_t i = 0; i < e.size(); i++) {
    if (e[i].elementClass != 0 || e[i].id != 3) continue;
    EXPECT_EQ(describe(e[i]), "0.3 09" + hexOf("Picture x"));
    std::vector<std::string> h;
    // Collects the ids between BEGIN PICTURE and BEGIN PICTURE BODY, which are the picture's
    // header.
    for (size_t j = i + 1; j < e.size() && !(e[j].elementClass == 0 && e[j].id == 4); j++) {
      h.push_back(std::to_string(e[j].elementClass) + "." + std::to_string(e[j].id));
    }
    headers.push_back(h);
  }
  const std::vector<std::string> later = {"2.1", "2.2", "2.3", "2.4", "2.6"};
  std::vector<std::string> first = later;
  // Only the first picture's header also carries the clip rectangle and the clip indicator.
  first.insert(first.end(), {"3.5", "3.6"});
  EXPECT_EQ(headers, (std::vector<std::vector<std::string>>{first, later, later}));
}

// The elements are compared as a complete list, so an extra element fails as a missing one does.
// Their data may contain blanks.
struct OperationCase {
  const char *what;
  std::function<void()> draw;
  std::vector<std::string> elements;
};

TEST_F(CgmDriverTest, OperationsAsElements) {
  // These arrays are static so that the lambdas below can use them without capturing them.
  static const unsigned char stipple[2] = {1, 0};
  static const int pattern[2] = {0xFF0000, 0x00FF00};
  static const unsigned char indices[4] = {0, 1, 2, 3};
  // Looked up through the indices. The first row given is the bottom one, so the cells are written
  // as 070809 0A0B0C and then 010203 040506. The image at 10, 20 with size 30 by 40 has its
  // corners at 10, 60, then 40, 20, then 40, 60.
  static const int colours[4] = {0x010203, 0x040506, 0x070809, 0x0A0B0C};
  // The region 1, 1, 0, 0 takes only the second pixel: red 20, green 40 and blue 60 are written as
  // 14283C.
  static const unsigned char red[2] = {10, 20}, green[2] = {30, 40}, blue[2] = {50, 60};
  // A pixel sets marker colour, type and size, draws, and puts back whichever it changed. Arcs are
  // written as a centre, two axis ends and two direction vectors. The arc of 40 by 20 at 100, 100
  // has its axis ends at 120, 100 and 100, 110; its second vector is 0, 9, cut from just under 10.
  // The sector's odd width of 41 is halved to 20.
  const OperationCase cases[] = {
      {"pixel as a dot of its colour", [] { grDrawPixel(5, 6, 0xFF0000); },
       {"5.8 FF0000", "5.6 0001", "5.7 0001", "4.3 00050006", "5.7 000A", "5.6 0003", "5.8 000000"}},
      {"pixel with a box marker",
       [] {
         // Marker type 4 is already written as 1, the type a pixel needs, so no type is set or put
         // back around the point.
         grSetMarkType(4);
         grDrawPixel(5, 6, 0x00FF00);
       },
       {"5.6 0001", "5.8 00FF00", "5.7 0001", "4.3 00050006", "5.7 000A", "5.8 000000"}},
      {"mark of size 1 is a pixel",
       [] {
         // At size 1 the mark takes the pixel's path in the foreground colour. The size already
         // fits and is left alone; the type changes from 2 to 1 and back.
         grSetMarkSize(1);
         grSetMarkType(0);
         grDrawMark(7, 8);
       },
       {"5.7 0001", "5.6 0002", "5.8 000000", "5.6 0001", "4.3 00070008", "5.6 0002", "5.8 000000"}},
      {"mark", [] { grDrawMark(7, 8); }, {"4.3 00070008"}},
      {"line", [] { grDrawLine(1, 2, 3, 4); }, {"4.1 0001000200030004"}},
      {"filled polygon",
       [] {
         grBeginPolygon(0);
         grPolygonVertex(0, 0);
         grPolygonVertex(9, 0);
         grPolygonVertex(9, 9);
         grEndPolygon();
       },
       {"4.7 000000000009000000090009"}},
      {"open and closed polylines",
       [] {
         // Mode 1 writes the vertices as given. Mode 2 repeats the first one at the end, which
         // closes the line.
         for (int mode : {1, 2}) {
           grBeginPolygon(mode);
           grPolygonVertex(0, 0);
           grPolygonVertex(9, 0);
           grPolygonVertex(9, 9);
           grEndPolygon();
         }
       },
       {"4.1 000000000009000000090009", "4.1 00000000000900000009000900000000"}},
      {"clip polygon and clip mode 2 write nothing",
       [] {
         // Clip mode 2 is not taken on: the set returns 0, and asking with -1 still gives 0.
         grBeginPolygon(3);
         grPolygonVertex(0, 0);
         grPolygonVertex(9, 0);
         grPolygonVertex(9, 9);
         grEndPolygon();
         EXPECT_EQ(grSetClipMode(2), 0);
         EXPECT_EQ(grSetClipMode(-1), 0);
       },
       {}},
      {"clip rectangle",
       [] {
         // An area set while clipping is off is held back and written after the indicator when
         // clipping is turned on. A change while it is on is written at once.
         grSetClipArea(1, 5, 2, 6);
         grSetClipMode(1);
         grSetClipArea(0, 9, 0, 9);
         grSetClipMode(0);
       },
       {"3.6 0001", "3.5 0001000200050006", "3.5 0000000000090009", "3.6 0000"}},
      {"hollow rectangle restores the hatch interior",
       [] {
         // The outline needs a hollow interior, so grDrawRect writes style 0, the rectangle and
         // then style 3 again. The fill after it therefore needs no style of its own. The
         // arguments come as x0, x1, y0, y1, but the element holds corners 1, 2 and 5, 6.
         EXPECT_EQ(grSetInteriorStyle(1), 0);
         EXPECT_EQ(grSetInteriorStyle(-1), 1);
         grDrawRect(1, 5, 2, 6);
         grFillBox(1, 5, 2, 6);
       },
       {"5.22 0003", "5.22 0000", "4.11 0001000200050006", "5.22 0003", "4.11 0001000200050006"}},
      {"hatches", [] { grSetHatch(2); grSetHatch(9); },
       {"5.24 0004", "5.22 0003", "5.24 0001", "5.22 0003"}},
      {"stipples and patterns become new table entries",
       [] {
         // The foreground goes to marker, text, fill and line colour. The same stipple set three
         // times takes entries 1, 2 and 3, as no entry is used again, and the pattern follows as
         // 4. Set stipple cells take the foreground, the others the background.
         grSetForeground(0x112233);
         for (int i = 0; i < 3; i++) grSetStipple(2, 1, stipple);
         grSetPattern(2, 1, pattern);
       },
       {"5.8 112233", "5.14 112233", "5.23 112233", "5.4 112233",
        "5.32 0001000200010008112233FFFFFF", "5.25 0001", "5.22 0002",
        "5.32 0002000200010008112233FFFFFF", "5.25 0002", "5.22 0002",
        "5.32 0003000200010008112233FFFFFF", "5.25 0003", "5.22 0002",
        "5.32 0004000200010008FF000000FF00", "5.25 0004", "5.22 0002"}},
      // With pi taken as 3.141593 the sine of 90 degrees falls just short of 1, and the vector
      // is truncated toward zero.
      {"arc", [] { grDrawArc(100, 100, 40, 20, 0, 90); },
       {"4.18 00640064007800640064006E0014000000000009"}},
      {"sector", [] { grFillSector(100, 100, 41, 20, 180, 270); },
       {"4.19 00640064007800640064006EFFEC00000000FFF70000"}},
      {"text", [] { grDrawText(3, 4, "Hi"); }, {"4.4 00030004000102" + hexOf("Hi") }},
      {"image map, top row first",
       [] { grPutImageRectMap(2, 2, indices, colours, 10, 20, 30, 40, 0, 0, 0, 0); },
       {"4.9 000A003C00280014002800 3C 0002000200080001070809 0A0B0C 010203 040506"}},
      {"image RGB region",
       [] { grPutImageRectRGB(2, 1, red, green, blue, 0, 0, 4, 2, 1, 1, 0, 0); },
       {"4.9 000000020004000000040002 0001000100080001 14283C"}},
      {"attributes",
       [] {
         // Library numbers are not the metafile's: line style 3 is written as 4 and mark type 6 as
         // 4. The interior is already solid, so the last call writes nothing.
         grSetBackOpacity(0);
         grSetLineStyle(3);
         grSetLineWidth(5);
         grSetMarkType(6);
         grSetMarkSize(7);
         grSetBackground(0x405060);
         grSetTextAlignment(8);
         grSetTextAlignment(15);
         grSetInteriorStyle(0);
       },
       {"3.4 0000", "5.2 0004", "5.3 0005", "5.6 0004", "5.7 0007", "2.7 405060",
        "5.18 00020003" + std::string(32, '0'), "5.18 00010004" + std::string(32, '0')}},
  };
  for (const OperationCase &c : cases) {
    std::vector<std::string> expected;
    for (const std::string &e : c.elements) {
      // Only the first blank, between id and data, is kept; the ones that group the data are
      // dropped.
      expected.push_back(e.substr(0, e.find(' ')) + " " + noBlanks(e.substr(e.find(' ') + 1)));
    }
    std::vector<std::string> got = elementsOf(c.draw);
    EXPECT_EQ(got, expected) << c.what;
  }
}

// A positive size is in points: 28 * 25.4 / 72 is 9.88 mm, written as 10 at one point per mm and
// as 40 at four. A negative size is the height itself, so -20 gives 0014. Typeface 7 is written
// with the SYSTEM names and style 9 as plain.
struct FontCase {
  int typeface, style, size;
  const char *options;
  const char *height, *index;
  int typefaceAfter;
};

TEST_F(CgmDriverTest, FontsAsHeightAndIndex) {
  const FontCase cases[] = {
      {2, 1, 28, "", "000A", "0007", 2},
      {2, 1, 28, "4", "0028", "0007", 2},
      {0, 2, 12, "", "0004", "0009", 1},
      {7, 2, 12, "", "0004", "0009", 7},
      {1, 9, 12, "", "0004", "0002", 1},
      {3, 3, -20, "", "0014", "0010", 3},
  };
  for (const FontCase &c : cases) {
    // Starts at a value that no case expects. It is filled inside the drawing, while the canvas
    // still exists.
    int typeface = -1;
    const std::vector<std::string> got = elementsOf(
        [&] {
          grSetFont(c.typeface, c.style, c.size);
          grGetFont(&typeface, nullptr, nullptr);
        },
        c.options);
    EXPECT_EQ(got, (std::vector<std::string>{std::string("5.15 ") + c.height, std::string("5.10 ") + c.index}))
        << c.typeface << " " << c.style << " " << c.size;
    EXPECT_EQ(typeface, c.typefaceAfter);
  }
}

// With no size given, the extent is the box of the single text. Alignment 0 centres it below the
// point, so it runs from half a width left to half a width right and one height down.
TEST_F(CgmDriverTest, TextBoxEntersTheExtent) {
  struct Case {
    int alignment;
    double x0, y0, x1, y1;  // corners as fractions of the text's width and height
  } cases[] = {{9, 0, 0, 1, 1}, {0, -0.5, -1, 0.5, 0}, {2, -1, -0.5, 0, 0.5}, {11, -1, 0, 0, 1}};
  for (const Case &c : cases) {
    ASSERT_NE(open("text.cgm"), nullptr);
    grSetTextAlignment(c.alignment);
    int w = 0, h = 0;
    // The box is computed from the measured size, so the test depends on no particular font. A
    // zero size would make the alignments look alike, hence the two ASSERTs.
    grGetTextSize("Metafile", &w, &h);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    grDrawText(1000, 2000, "Metafile");
    const std::vector<std::string> got = extents(finish());
    // Writes a coordinate as four hex digits of its 16-bit form, cut toward zero first: 997.5
    // becomes 03E5.
    auto v = [](double a) {
      char s[8];
      snprintf(s, sizeof s, "%04X", static_cast<unsigned>(static_cast<int>(a)) & 0xFFFF);
      return std::string(s);
    };
    EXPECT_EQ(got, (std::vector<std::string>{v(1000 + c.x0 * w) + v(2000 + c.y0 * h) +
                                             v(1000 + c.x1 * w) + v(2000 + c.y1 * h)}))
        << c.alignment;
  }
}

TEST_F(CgmDriverTest, ClearTextMetafile) {
  ASSERT_NE(open("cleartext.txt", "-t 100x50 4"), nullptr);
  grDrawLine(10, 20, 30, 40);
  // Ended by hand, because finish() would read the file as binary elements.
  grActivateCanvas(nullptr);
  grDestroyCanvas(canvas_);
  canvas_ = nullptr;
  const std::string t = readFileText(path_);
  const std::string head =
      "BEGMF\"GR - GraphRender, Morvath/QUENBY\";\nMF_VERSION 1;\nMF_DESC\"GR generated\";\n"
      "VDC_TYPE integer;\nINTEGER_PREC -32768 , 32767;\n";
  EXPECT_EQ(t.substr(0, head.size()), head);
  const std::string picture = "BEG_PIC\"Picture x\";\nSCALE_MODE metric 1;\nCOLR_MODE direct;\n"
                              "LINE_WIDTH_MODE abstract;\nMARKER_SIZE_MODE abstract;\n";
  const std::string extent = "VDC_EXT 0 0 400 200;\n";
  // The extent is followed by blanks that fill its line to 80 characters, and then by a line of 80
  // blanks. An extent with longer numbers can so be written over it without moving what follows.
  // Here 21 characters of extent, 59 blanks and a line end make 81.
  const std::string room = std::string(81 - extent.size(), ' ').substr(1) + "\n" + std::string(80, ' ') + "\n";
  const std::string after = "CLIP_RECT 0 0 400 200;\nCLIP OFF;\nBEG_PIC_BODY;\n";
  EXPECT_NE(t.find(picture + extent + room + after), std::string::npos) << t;
  EXPECT_NE(t.find("BACK_COLR 255 255 255;\n"), std::string::npos);
  EXPECT_NE(t.find("LINE\n        ( 10 , 20 )\n        ( 30 , 40 );\nEND_PIC;\nENDMF;\n"), std::string::npos);
}

// Every canvas operation in both encodings, kept for the player's tests and for people to read.
void drawEveryOperation() {
  static const unsigned char stipple[4] = {1, 0, 0, 1};
  static const int pattern[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  // Six pixels, a row of red, green and blue and a row of yellow, magenta and cyan, so that
  // swapped rows or channels can be seen.
  static const unsigned char r[6] = {255, 0, 0, 255, 255, 0}, g[6] = {0, 255, 0, 255, 0, 255},
                             b[6] = {0, 0, 255, 0, 255, 255};
  static const unsigned char indices[4] = {0, 1, 2, 3};
  static const int map[4] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF};
  grSetBackground(0xF0F0E0);
  grSetForeground(0x203040);
  grSetBackOpacity(0);
  grSetLineStyle(1);
  grSetLineWidth(3);
  grDrawLine(10, 10, 390, 10);
  grSetLineStyle(0);
  grSetLineWidth(1);
  grSetMarkType(2);
  grSetMarkSize(6);
  grDrawMark(20, 30);
  grDrawPixel(30, 30, 0xFF0000);
  grSetInteriorStyle(0);
  grBeginPolygon(0);
  grPolygonVertex(40, 40);
  grPolygonVertex(80, 40);
  grPolygonVertex(60, 70);
  grEndPolygon();
  grBeginPolygon(2);
  grPolygonVertex(90, 40);
  grPolygonVertex(130, 40);
  grPolygonVertex(110, 70);
  grEndPolygon();
  // Setting a hatch, stipple or pattern also switches the interior to it, so each fill must
  // directly follow its own setting.
  grSetHatch(4);
  grFillBox(140, 180, 40, 70);
  grDrawRect(190, 230, 40, 70);
  grSetStipple(2, 2, stipple);
  grFillBox(240, 280, 40, 70);
  grSetPattern(2, 2, pattern);
  grFillBox(290, 330, 40, 70);
  // Back to solid, or the sector below would be filled with the pattern.
  grSetInteriorStyle(0);
  grDrawArc(60, 120, 60, 40, 30, 300);
  grFillSector(140, 120, 60, 40, 0, 135);
  grSetFont(3, 1, 14);
  grSetTextAlignment(8);
  // The quotes in the text are there to be doubled in clear text.
  grDrawText(250, 120, "Tarn \"CGM\"");
  // Clipping covers the whole 400 by 200 canvas and is on for the two images only.
  grSetClipArea(0, 399, 0, 199);
  grSetClipMode(1);
  grPutImageRectRGB(3, 2, r, g, b, 20, 150, 60, 40, 0, 0, 0, 0);
  grPutImageRectMap(2, 2, indices, map, 100, 150, 40, 40, 0, 0, 0, 0);
  grSetClipMode(0);
  // The line after the flush falls into a second picture, which is why two extents are expected.
  grFlush();
  grDrawLine(0, 0, 399, 199);
}

TEST_F(CgmDriverTest, EveryOperationInBothEncodings) {
  ASSERT_NE(open("every_operation.cgm", "100x50 4"), nullptr);
  drawEveryOperation();
  const std::vector<CgmElement> e = finish();
  std::vector<std::string> kinds;
  for (const CgmElement &x : e) kinds.push_back(std::to_string(x.elementClass) + "." + std::to_string(x.id));
  // Checks only that each kind of element occurs somewhere; their data is checked in
  // OperationsAsElements.
  for (const char *k : {"4.1", "4.3", "4.4", "4.7", "4.9", "4.11", "4.18", "4.19", "5.32", "3.5", "5.24"}) {
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end()) << k;
  }
  EXPECT_EQ(extents(e).size(), 2u);
  ASSERT_NE(open("every_operation.txt", "-t 100x50 4"), nullptr);
  drawEveryOperation();
  grActivateCanvas(nullptr);
  grDestroyCanvas(canvas_);
  canvas_ = nullptr;
  const std::string t = readFileText(path_);
  EXPECT_NE(t.find("TEXT ( 250 , 120 )\n             FINAL\"Tarn \"\"CGM\"\"\";\n"), std::string::npos);
  // The image at 20, 150 with size 60 by 40 has its top edge at y 190, and the corners are written
  // top left, bottom right, top right.
  EXPECT_NE(t.find("CELL_ARRAY ( 20 , 190 ) ( 80 , 150 ) ( 80 , 190 )\n 3 2 256\n"), std::string::npos);
  // The two closing lines are 9 and 7 characters long with their line ends, 16 together.
  EXPECT_EQ(t.substr(t.size() - 16), "END_PIC;\nENDMF;\n");
}

}  // namespace
