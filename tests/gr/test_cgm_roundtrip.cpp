// Whole metafiles played: drawings recorded by our own metafile canvas in both encodings come
// back as they were drawn, and the files GNU plotutils' graph writes play to their end and land
// where graph's own PNG drawing puts its ink. Pictures of the plays are saved as PNG.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "CgmElement.h"
#include "CgmPlayFixture.h"

namespace {

class RoundTripTest : public CgmPlayTest {
 protected:
  // Plays the file onto a new white 400 x 400 RGB canvas, as a whole.
  GrCanvas *playOnto(const std::string &path) {
    GrCanvas *b = rgb(400, 400);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(grPlay(grDriverCGM(), 0, 400, 0, 400, path.c_str()), 0) << path;
    return b;
  }
  // Records the drawing on a metafile canvas of 100 x 100 mm at 4 pixels per millimetre.
  static std::string record(const std::string &name, bool clearText,
                            const std::function<void()> &draw) {
    const std::string path = cgmTestPath(name);
    GrCanvas *was = grGetActiveCanvas();
    GrCanvas *c = grCreateCanvasFormatted(grDriverCGM(), "%s 100x100 4%s", path.c_str(),
                                          clearText ? " -t" : "");
    EXPECT_NE(c, nullptr);
    if (!c) return path;
    grActivateCanvas(c);
    draw();
    grFlush();
    grActivateCanvas(nullptr);
    grDestroyCanvas(c);
    if (was) grActivateCanvas(was);
    return path;
  }
  // The largest distance, in pixels, from an ink pixel of one canvas to the nearest one of the
  // other, both ways; 0 when they hold the same ink, 99 when one has ink the other lacks.
  static int inkDistance(GrCanvas *a, GrCanvas *b, const std::function<bool(int)> &ink) {
    auto dark = [&ink](GrCanvas *c, int x, int y) {
      const int v = at(c, x, y);
      return v >= 0 && ink(v);
    };
    int worst = 0;
    for (GrCanvas *from : {a, b}) {
      GrCanvas *to = from == a ? b : a;
      for (int y = 0; y < from->height; y++)
        for (int x = 0; x < from->width; x++) {
          if (!dark(from, x, y)) continue;
          int d = 0;
          while (d < 99) {
            bool found = false;
            for (int j = -d; j <= d && !found; j++)
              for (int i = -d; i <= d && !found; i++)
                found = (std::abs(i) == d || std::abs(j) == d) && dark(to, x + i, y + j);
            if (found) break;
            d++;
          }
          worst = std::max(worst, d);
        }
    }
    return worst;
  }
  static bool notWhite(int v) { return v != 0xFFFFFF; }
};

void lines() {
  grSetForeground(0x203040);
  grDrawLine(10, 10, 390, 30);
  grDrawLine(20, 380, 200, 100);
  grSetLineWidth(3);
  grDrawLine(50, 200, 350, 260);
  grSetLineWidth(1);
}

void polylines() {
  grSetForeground(0x800000);
  grBeginPolygon(1);
  for (int i = 0; i < 12; i++) grPolygonVertex(20 + 30 * i, 100 + (i % 2 ? 60 : 0) + 5 * i);
  grEndPolygon();
  grBeginPolygon(2);
  grPolygonVertex(50, 250);
  grPolygonVertex(150, 260);
  grPolygonVertex(100, 350);
  grEndPolygon();
}

void polygons() {
  grSetForeground(0x008040);
  grSetInteriorStyle(0);
  grBeginPolygon(0);
  grPolygonVertex(40, 40);
  grPolygonVertex(200, 60);
  grPolygonVertex(120, 190);
  grEndPolygon();
  grBeginPolygon(0);
  grPolygonVertex(220, 220);
  grPolygonVertex(380, 230);
  grPolygonVertex(370, 380);
  grPolygonVertex(300, 300);
  grPolygonVertex(230, 370);
  grEndPolygon();
}

void markers() {
  grSetForeground(0x0000A0);
  // The canvas's plus, asterisk, circle and cross: the marker types a metafile has for them.
  for (int type = 0; type < 4; type++) {
    grSetMarkType(type);
    grSetMarkSize(4 + 2 * type);
    grDrawMark(40 + 70 * type, 60);
    grDrawMark(40 + 70 * type, 300);
  }
}

void boxes() {
  grSetForeground(0x604020);
  grSetInteriorStyle(0);
  grFillBox(20, 120, 30, 90);
  grDrawRect(150, 300, 40, 200);
  grFillBox(200, 380, 250, 390);
}

void arcs() {
  grSetForeground(0x4000C0);
  grDrawArc(100, 100, 120, 80, 30, 300);
  grFillSector(280, 120, 100, 100, 0, 135);
  grDrawArc(200, 300, 150, 150, 0, 360);
}

void images() {
  static const unsigned char r[6] = {255, 0, 0, 255, 255, 0}, g[6] = {0, 255, 0, 255, 0, 255},
                             b[6] = {0, 0, 255, 0, 255, 255};
  grPutImageRectRGB(3, 2, r, g, b, 20, 150, 60, 40, 0, 0, 0, 0);
  grPutImageRectRGB(3, 2, r, g, b, 200, 200, 150, 100, 0, 0, 0, 0);
}

TEST_F(RoundTripTest, DrawingsComeBackFromBothEncodings) {
  struct Case {
    const char *name;
    void (*draw)();
    int tolerance;
  };
  const Case cases[] = {
      {"lines", lines, 0},   {"polylines", polylines, 0}, {"polygons", polygons, 0},
      {"markers", markers, 0}, {"boxes", boxes, 1},       {"arcs", arcs, 1},
      {"images", images, 1},
  };
  for (const Case &c : cases) {
    GrCanvas *a = rgb(400, 400);
    c.draw();
    for (const bool clearText : {false, true}) {
      const std::string base = std::string("roundtrip_") + c.name + (clearText ? "_text" : "");
      const std::string path = record(base + ".cgm", clearText, c.draw);
      GrCanvas *b = playOnto(path);
      EXPECT_TRUE(savePng(b, cgmTestPath(base + ".png")));
      const int d = inkDistance(a, b, notWhite);
      EXPECT_LE(d, c.tolerance) << base;
      if (c.tolerance == 0) {
        int differ = 0;
        for (int y = 0; y < 400; y++)
          for (int x = 0; x < 400; x++) differ += at(a, x, y) != at(b, x, y);
        EXPECT_EQ(differ, 0) << base;
      } else {
        // Inks of the same colour: the image's, or the drawing's.
        for (int y = 0; y < 400; y += 7)
          for (int x = 0; x < 400; x += 7)
            if (at(a, x, y) != 0xFFFFFF && at(b, x, y) != 0xFFFFFF &&
                at(a, x, y) != at(b, x, y)) {
              const int same = inkDistance(a, b, [&](int v) { return v == at(a, x, y); });
              EXPECT_LE(same, c.tolerance) << base << " at " << x << "," << y;
            }
      }
    }
    TearDown();
  }
}

TEST_F(RoundTripTest, LongClearTextTextPlaysWhole) {
  std::string text;
  for (int i = 0; i < 120; i++) text += static_cast<char>('a' + i % 26);
  const std::string path = record("long_text.cgm", true, [&text] {
    grSetFont(3, 0, 12);
    grDrawText(20, 200, text.c_str());
  });
  // The writer splits it into pieces; the player draws it as one text.
  ASSERT_NE(readFileText(path).find("APND_TEXT"), std::string::npos);
  startRecording(400, 400.0);
  cgmFinishPlay();
  EXPECT_EQ(grPlay(grDriverCGM(), 0, 400, 0, 400, path.c_str()), 0);
  const std::vector<std::string> texts = logOf("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "A text 20 200 " + text);
}

// ---- GNU plotutils ------------------------------------------------------------------------------

double lastProgress = -1.0;
int onProgress(GrDriver *, double percent) {
  lastProgress = percent;
  return 0;
}

// The plot's data, in a file of the test's own: the tests may run side by side.
std::string plotutilsData() {
  const std::string data = cgmTestPath(
      std::string("plotutils_data_") +
      ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
  FILE *f = fopen(data.c_str(), "w");
  if (f) {
    fputs("0 0\n1 1\n2 0.5\n3 2\n4 1.5\n", f);
    fclose(f);
  }
  return data;
}

std::string graphCommand(const std::string &environment, const std::string &options,
                         const std::string &out) {
  return environment + " graph " + options + " '" + plotutilsData() + "' > '" + out +
         "' 2>/dev/null";
}

TEST_F(RoundTripTest, PlotutilsMetafilesPlayToTheirEnd) {
  cgmRegisterCallback(CGM_CALLBACK_PROGRESS, reinterpret_cast<GrCallbackFunction>(onProgress));
  for (const char *encoding : {"binary", "clear_text"})
    for (int version = 1; version <= 4; version++)
      for (const char *options :
           {"-m 1", "-m 2 -S 3", "-m 1 -S 4 -L 'Tarn label'", "-m 0 -S 2 -g 0"}) {
        const std::string name = std::string("plotutils_") + encoding + "_" +
                                 std::to_string(version) + ".cgm";
        const std::string out = cgmTestPath(name);
        const std::string environment = std::string("CGM_ENCODING=") + encoding +
                                        " CGM_MAX_VERSION=" + std::to_string(version);
        const std::string command =
            graphCommand(environment, std::string("-T cgm ") + options, out);
        ASSERT_EQ(system(command.c_str()), 0);
        rgb(400, 400);
        lastProgress = -1.0;
        EXPECT_EQ(grPlay(grDriverCGM(), 0, 400, 0, 400, out.c_str()), 0);
        const std::string what = name + " " + options;
        // The last element ends the file, but for the clear-text line end after it.
        const std::string bytes = readFileText(out);
        const size_t end = bytes.find_last_not_of(" \r\n");
        ASSERT_NE(end, std::string::npos);
        EXPECT_DOUBLE_EQ(lastProgress, 100.0 * static_cast<double>(end + 1) / bytes.size())
            << what;
        EXPECT_EQ(cgmState().failedElements, 0) << what;
        TearDown();
      }
  cgmRegisterCallback(CGM_CALLBACK_PROGRESS, nullptr);
}

TEST_F(RoundTripTest, PlotutilsPlaysLandOnItsOwnDrawing) {
  // graph's own drawing of the same plot, without axes or labels.
  const std::string png = cgmTestPath("plotutils_peer.png");
  const std::string command =
      graphCommand("", "-T png --bitmap-size 400x400 -g 0 -m 1 -S 3", png);
  ASSERT_EQ(system(command.c_str()), 0);
  cairo_surface_t *peer = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(peer), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(peer), 400);
  cairo_surface_flush(peer);
  GrCanvas *reference = rgb(400, 400);
  {
    const unsigned char *data = cairo_image_surface_get_data(peer);
    const int stride = cairo_image_surface_get_stride(peer);
    for (int j = 0; j < 400; j++) {
      const uint32_t *row = reinterpret_cast<const uint32_t *>(data + j * stride);
      for (int i = 0; i < 400; i++) grDrawPixel(i, 399 - j, static_cast<int>(row[i] & 0xFFFFFF));
    }
  }
  cairo_surface_destroy(peer);
  auto dark = [](int v) { return ((v >> 16 & 0xFF) + (v >> 8 & 0xFF) + (v & 0xFF)) < 3 * 128; };
  std::vector<GrCanvas *> played;
  for (const char *encoding : {"binary", "clear_text"}) {
    const std::string out = cgmTestPath(std::string("plotutils_page_") + encoding + ".cgm");
    ASSERT_EQ(system(graphCommand(std::string("CGM_ENCODING=") + encoding,
                                  "-T cgm -g 0 -m 1 -S 3", out).c_str()),
              0);
    GrCanvas *b = playOnto(out);
    EXPECT_TRUE(savePng(b, cgmTestPath(std::string("plotutils_page_") + encoding + ".png")));
    EXPECT_LE(inkDistance(reference, b, dark), 2) << encoding;
    played.push_back(b);
  }
  // Both encodings of one plot give the same pixels.
  for (int y = 0; y < 400; y++)
    for (int x = 0; x < 400; x++)
      ASSERT_EQ(at(played[0], x, y), at(played[1], x, y)) << x << "," << y;
}

}  // namespace
