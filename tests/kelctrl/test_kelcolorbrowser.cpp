// The colour browser on a real canvas under Xvfb: its markers read back as the inverted
// pixels they are, "RGB" set and read, real presses, drags and releases on the ring and in the
// triangle with their callbacks, the arrow keys, and the ring's pixels against Python's
// colorsys; a picture of a dialog holding a browser is saved.
#include "ColorsysPeer.h"
#include "KelCtlCanvasFixture.h"
#include "KelCtlLeakSuppressions.h"
#include "kelcolor.h"
#include "kelcolorbrowser.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{

class KelColorBrowserTest : public KelCtlCanvasFixture
{
protected:
  void SetUp() override
  {
    KelCtlCanvasFixture::SetUp();
    KelColorBrowserOpen();
    heard().clear();
    KelSetFunction("c_change", KelToCallback(+[](KelElement*, unsigned char r, unsigned char g, unsigned char b) {
                     return record("change", r, g, b);
                   }));
    KelSetFunction("c_drag", KelToCallback(+[](KelElement*, unsigned char r, unsigned char g, unsigned char b) {
                     return record("drag", r, g, b);
                   }));
    int* extras = nullptr;
    kelColorPaletteExtras(&extras, nullptr);
    background = static_cast<unsigned>(extras[0]);
    light = static_cast<unsigned>(extras[1]);
    dark = static_cast<unsigned>(extras[2]);
  }

  KelElement* showBrowser()
  {
    browser = KelColorBrowser();
    KelSetAttributes(browser, "CHANGE_CB=c_change, DRAG_CB=c_drag");
    show(browser);
    return browser;
  }

  static std::vector<std::string>& heard()
  {
    static std::vector<std::string> h;
    return h;
  }

  // The pixel at x, y of the browser in its own coordinates (y upwards), as 0xRRGGBB.
  unsigned px(int x, int y) { return at(browser, x, KEL_HLS_SIZE - 1 - y); }

  GtkWidget* area() { return kelgtkWidget(browser); }
  // Mouse events at canvas points (y upwards).
  void press(int x, int y) { keltest::button(area(), GDK_BUTTON_PRESS, 1, x, KEL_HLS_SIZE - 1 - y); }
  void drag(int x, int y) { keltest::motion(area(), x, KEL_HLS_SIZE - 1 - y, GDK_BUTTON1_MASK); }
  void release(int x, int y)
  {
    keltest::button(area(), GDK_BUTTON_RELEASE, 1, x, KEL_HLS_SIZE - 1 - y, GDK_BUTTON1_MASK);
  }

  KelColorBrowserData* data() { return kelColorBrowserData(browser); }

  static unsigned inverse(unsigned c) { return ~c & 0xFFFFFF; }

  KelElement* browser = nullptr;
  unsigned background = 0, light = 0, dark = 0;

private:
  static int record(const char* what, unsigned char r, unsigned char g, unsigned char b)
  {
    char text[64];
    std::snprintf(text, sizeof text, "%s %d %d %d", what, r, g, b);
    heard().push_back(text);
    return KEL_RESULT_DEFAULT;
  }
};

using Heard = std::vector<std::string>;

TEST_F(KelColorBrowserTest, StartsRedWithItsMarkersInvertingWhatLiesUnder)
{
  showBrowser();
  KelColorBrowserData* d = data();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->tag, 1771);
  EXPECT_STREQ(KelGetAttribute(browser, "RGB"), "255 0 0");
  EXPECT_FLOAT_EQ(d->hue, 0.0f);
  EXPECT_FLOAT_EQ(d->lightness, 0.5f);
  EXPECT_FLOAT_EQ(d->saturation, 1.0f);
  EXPECT_EQ(d->hueX, 171);
  EXPECT_EQ(d->hueY, 90);
  EXPECT_EQ(d->triangleX, 158);
  EXPECT_EQ(d->triangleY, 90);
  // The hue marker inverts the ring's red; a little further in the ring is red again.
  EXPECT_EQ(px(171, 90), inverse(0xFF0000));
  EXPECT_EQ(px(166, 90), 0xFF0000u);
  // The triangle marker sits on the triangle's tip, past its image, over the background.
  EXPECT_EQ(px(158, 90), inverse(background));
  EXPECT_EQ(px(160, 96), background);
  // The triangle's left edge is dark.
  EXPECT_EQ(px(50, 100), dark);
  // Ticks every 60 degrees on the outer edge: dark at 180 degrees, light at 0.
  EXPECT_EQ(px(2, 90), dark);
  EXPECT_NE(px(2, 92), dark);
  EXPECT_EQ(px(178, 90), light);
  GdkPixbuf* p = grab(dialog);
  savePicture(p, "kelcolorbrowser.png");
  g_object_unref(p);
}

TEST_F(KelColorBrowserTest, RgbTextsSetTheColourWithoutCallingBack)
{
  showBrowser();
  struct Case
  {
    const char* text;
    const char* rgb;
    int hueX, hueY, triX, triY;
  };
  const Case cases[] = {
    {"128 128 128", "128 128 128", 171, 90, 50, 90}, // grey: hue 0, on the left edge
    {"1 2", "128 128 128", 171, 90, 50, 90},         // two numbers change nothing
    {"abc", "128 128 128", 171, 90, 50, 90},
    {"1 2 3 4", "128 128 128", 171, 90, 50, 90},
    {"300 -5 20", "255 0 20", 170, 83, 158, 90}, // clamped; hue 355.3
    {"0 0 255", "0 0 255", 49, 19, 158, 90},     // hue 240
    {"  0   0 255 ", "0 0 255", 49, 19, 158, 90},
  };
  for (const Case& c : cases)
  {
    KelSetAttribute(browser, "RGB", c.text);
    EXPECT_STREQ(KelGetAttribute(browser, "RGB"), c.rgb) << c.text;
    EXPECT_EQ(data()->hueX, c.hueX) << c.text;
    EXPECT_EQ(data()->hueY, c.hueY) << c.text;
    EXPECT_EQ(data()->triangleX, c.triX) << c.text;
    EXPECT_EQ(data()->triangleY, c.triY) << c.text;
  }
  EXPECT_TRUE(heard().empty());

  // The markers leave no trace where they were: blue's markers, grey's left-edge marker gone.
  KelSetAttribute(browser, "RGB", "128 128 128");
  EXPECT_EQ(px(50, 90), inverse(dark));
  EXPECT_EQ(px(49, 19), 0x0000FFu); // the ring at 240 degrees, uninverted
  EXPECT_EQ(px(158, 90), background);
  EXPECT_EQ(px(171, 90), inverse(0xFF0000));
  // The grey's triangle is of the red hue: reddish greys inside.
  const unsigned inside = px(104, 100);
  EXPECT_GT(inside >> 16, (inside >> 8) & 0xFF);
  EXPECT_EQ((inside >> 8) & 0xFF, inside & 0xFF);
}

TEST_F(KelColorBrowserTest, ARingPressChangesNothingAndTheReleaseReportsOnce)
{
  showBrowser();
  press(90, 171); // on the ring, at 90 degrees
  EXPECT_TRUE(heard().empty());
  EXPECT_STREQ(KelGetAttribute(browser, "RGB"), "255 0 0");
  EXPECT_EQ(data()->hueDrag, 1);
  release(90, 171);
  EXPECT_EQ(heard(), Heard{"change 127 255 0"});
  EXPECT_EQ(data()->hueDrag, 0);
  EXPECT_FLOAT_EQ(data()->hue, 90.0f);
  EXPECT_EQ(px(90, 171), inverse(px(90, 176)));
  EXPECT_EQ(px(171, 90), 0xFF0000u); // the old marker is gone

  // A drag reports every motion; a pass through the exact centre keeps the hue.
  heard().clear();
  press(90, 171);
  drag(9, 90);    // 180 degrees
  drag(90, 90);   // the centre: no direction
  drag(171, 90);  // 0 degrees
  release(90, 9); // 270 degrees
  // (The degrees-per-radian constant puts the left of the ring a hair past 180 degrees.)
  EXPECT_EQ(heard(), (Heard{"drag 0 254 255", "drag 0 254 255", "drag 255 0 0", "change 127 0 255"}));
  EXPECT_STREQ(KelGetAttribute(browser, "RGB"), "127 0 255");
  EXPECT_EQ(data()->hueX, 90);
  EXPECT_EQ(data()->hueY, 9);

  // Another button, or a press off the ring and the triangle, starts nothing.
  heard().clear();
  keltest::button(area(), GDK_BUTTON_PRESS, 3, 90, 9);
  keltest::button(area(), GDK_BUTTON_RELEASE, 3, 90, 9, GDK_BUTTON3_MASK);
  press(2, 2);
  drag(90, 171);
  release(90, 171);
  EXPECT_TRUE(heard().empty());
}

TEST_F(KelColorBrowserTest, ATriangleDragStaysInsideTheTriangle)
{
  showBrowser();
  press(100, 90);
  EXPECT_TRUE(heard().empty());
  EXPECT_EQ(data()->triangleDrag, 1);
  drag(175, 90); // far right: the tip
  EXPECT_EQ(data()->triangleX, 158);
  EXPECT_EQ(data()->triangleY, 90);
  drag(100, 178); // far up: onto the upper edge
  EXPECT_EQ(data()->triangleX, 100);
  EXPECT_EQ(data()->triangleY, 119);
  EXPECT_FLOAT_EQ(data()->saturation, 1.0f);
  EXPECT_FLOAT_EQ(data()->lightness, 83.0f / 108);
  drag(20, 5); // far left and down: the bottom-left corner
  release(20, 5);
  EXPECT_EQ(data()->triangleX, 50);
  EXPECT_EQ(data()->triangleY, 36);
  ASSERT_EQ(heard().size(), 4u);
  EXPECT_EQ(heard()[0], "drag 255 0 0");
  EXPECT_EQ(heard()[1], "drag 255 136 136"); // L 0.7685, S 1
  EXPECT_EQ(heard()[3], "change 0 0 0");
  EXPECT_STREQ(KelGetAttribute(browser, "RGB"), "0 0 0"); // the bytes last reported
  // The marker moved: it inverts its new place, its old places are plain again.
  EXPECT_EQ(px(50, 36), inverse(dark));
  EXPECT_EQ(px(158, 90), background);
  EXPECT_EQ(px(100, 119), dark); // on the upper edge
}

TEST_F(KelColorBrowserTest, ArrowKeysMoveTheTriangleMarkerAPixelAtATime)
{
  showBrowser();
  gtk_widget_grab_focus(area());
  drain();
  keltest::key(window(), GDK_KEY_Up); // at the tip the clamp holds
  keltest::key(window(), GDK_KEY_Right);
  EXPECT_EQ(data()->triangleX, 158);
  EXPECT_EQ(data()->triangleY, 90);
  keltest::key(window(), GDK_KEY_Left);
  keltest::key(window(), GDK_KEY_Left);
  keltest::key(window(), GDK_KEY_Up);
  EXPECT_EQ(data()->triangleX, 156);
  EXPECT_EQ(data()->triangleY, 91);
  keltest::key(window(), GDK_KEY_Down);
  keltest::key(window(), GDK_KEY_Home); // not the browser's
  EXPECT_EQ(data()->triangleY, 90);
  EXPECT_EQ(heard().size(), 6u); // one change per arrow
  EXPECT_EQ(heard().front(), "change 255 0 0");
  // The marker inverts the triangle's own pixel there (column 106, row 54 of its image).
  const unsigned char(*t)[KEL_HLS_TRIANGLE * KEL_HLS_TRIANGLE] = data()->triangle;
  const size_t under = 54 * KEL_HLS_TRIANGLE + 106;
  EXPECT_EQ(px(156, 90), inverse((t[0][under] << 16) | (t[1][under] << 8) | t[2][under]));
}

// Pixels read back against colorsys.hls_to_rgb (each component times 255, truncated), within
// one step per channel.
void expectLikeColorsys(const std::vector<std::string>& hls, const std::vector<unsigned>& pixels, const char* name)
{
  const std::vector<std::string> expected = colorsyspeer::run(
    "    h, l, s = (float(v) for v in line.split())\n"
    "    print(' '.join(str(int(c * 255)) for c in colorsys.hls_to_rgb(h / 360.0 % 1.0, l, s)))\n",
    hls, name);
  ASSERT_EQ(expected.size(), pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i)
  {
    std::istringstream in(expected[i]);
    int r, g, b;
    ASSERT_TRUE(in >> r >> g >> b) << expected[i];
    const unsigned c = pixels[i];
    EXPECT_NEAR(static_cast<int>(c >> 16), r, 1) << hls[i];
    EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), g, 1) << hls[i];
    EXPECT_NEAR(static_cast<int>(c & 0xFF), b, 1) << hls[i];
  }
}

std::string hlsText(double h, double l, double s)
{
  char text[96];
  std::snprintf(text, sizeof text, "%.9f %.9f %.9f", h, l, s);
  return text;
}

TEST_F(KelColorBrowserTest, RingAndTrianglePixelsAgreeWithColorsys)
{
  showBrowser();
  // The ring at radius 81, every 3 degrees, at each pixel's own angle.
  std::vector<std::string> hls;
  std::vector<unsigned> pixels;
  for (int a = 0; a < 360; a += 3)
  {
    const int x = 90 + static_cast<int>(std::lround(81 * std::cos(a * M_PI / 180)));
    const int y = 90 + static_cast<int>(std::lround(81 * std::sin(a * M_PI / 180)));
    if (std::abs(x - 171) <= 4 && std::abs(y - 90) <= 4)
      continue; // under the hue marker
    pixels.push_back(px(x, y));
    hls.push_back(hlsText(std::atan2(y - 90, x - 90) * 180 / M_PI, 0.5, 1.0));
  }
  expectLikeColorsys(hls, pixels, "kelcolorbrowser_ring");

  // The triangle of three hues: lightness row / 107 upwards, saturation column / (108 - |2 row -
  // 108|) to the right; two pixels clear of its edges and of the marker at its tip.
  for (const char* rgb : {"255 0 0", "0 255 255", "0 0 255"})
  {
    KelSetAttribute(browser, "RGB", rgb);
    hls.clear();
    pixels.clear();
    for (int q = 3; q < KEL_HLS_TRIANGLE; q += 5)
    {
      const int e = std::abs(2 * q - KEL_HLS_TRIANGLE);
      for (int k = 2; k + 2 + e < KEL_HLS_TRIANGLE && k < 100; k += 5)
      {
        pixels.push_back(px(50 + k, 36 + q));
        hls.push_back(hlsText(data()->hue, q / 107.0, static_cast<double>(k) / (KEL_HLS_TRIANGLE - e)));
      }
    }
    ASSERT_GT(pixels.size(), 200u);
    expectLikeColorsys(hls, pixels, "kelcolorbrowser_triangle");
  }
}

} // namespace
