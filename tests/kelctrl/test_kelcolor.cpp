// The colour services without a display: HLS and RGB against Python's colorsys over whole
// grids, hues outside 0..360, the palette and its theme, error diffusion into the palette and
// in place, and the strips.
#include "ColorsysPeer.h"
#include "kelcolor.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{

double hueDistance(double a, double b) // in turns
{
  const double d = std::fabs(a - b);
  return std::min(d, 1.0 - d);
}

TEST(KelColor, HlsAndRgbAgreeWithColorsysOverGrids)
{
  // Hue every degree, lightness and saturation every 0.05. colorsys answers the RGB of each
  // point, and the HLS of that RGB back, with a flag for colours too grey to have a hue.
  std::vector<std::string> input;
  std::vector<float> h, l, s;
  for (int hue = 0; hue < 360; ++hue)
    for (int li = 0; li <= 20; ++li)
      for (int si = 0; si <= 20; ++si)
      {
        h.push_back(static_cast<float>(hue));
        l.push_back(li * 0.05f);
        s.push_back(si * 0.05f);
        char text[64];
        std::snprintf(text, sizeof text, "%d %.9g %.9g", hue, li * 0.05f, si * 0.05f);
        input.push_back(text);
      }
  const std::vector<std::string> out = colorsyspeer::run(
    "    h, l, s = (float(v) for v in line.split())\n"
    "    r, g, b = colorsys.hls_to_rgb(h / 360.0, l, s)\n"
    "    grey = 1 if max(r, g, b) - min(r, g, b) < 1e-6 else 0\n"
    "    try:\n"
    "        h2, l2, s2 = colorsys.rgb_to_hls(r, g, b)\n"
    "    except ZeroDivisionError:\n"
    "        h2, l2, s2, grey = 0.0, (max(r, g, b) + min(r, g, b)) / 2, 0.0, 1\n"
    "    print('%.9f %.9f %.9f %.9f %.9f %.9f %d' % (r, g, b, h2, l2, s2, grey))\n",
    input, "kelcolor_grid");
  ASSERT_EQ(out.size(), input.size());
  int compared = 0;
  for (size_t i = 0; i < out.size(); ++i)
  {
    std::istringstream in(out[i]);
    double r, g, b, h2, l2, s2;
    int grey;
    ASSERT_TRUE(in >> r >> g >> b >> h2 >> l2 >> s2 >> grey) << out[i];
    float fr, fg, fb;
    kelHlsToRgb(h[i], l[i], s[i], &fr, &fg, &fb);
    ASSERT_NEAR(fr, r, 1e-5) << input[i];
    ASSERT_NEAR(fg, g, 1e-5) << input[i];
    ASSERT_NEAR(fb, b, 1e-5) << input[i];
    float oh, ol, os;
    kelRgbToHls(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), &oh, &ol, &os);
    ASSERT_NEAR(ol, l2, 1e-5) << input[i];
    if (grey)
      continue; // no hue to speak of
    ASSERT_NEAR(os, s2, 1e-5) << input[i];
    ASSERT_LT(hueDistance(oh / 360.0, h2), 1e-5) << input[i];
    ASSERT_GE(oh, 0.0f);
    ASSERT_LT(oh, 360.0f);
    ++compared;
  }
  EXPECT_GT(compared, 100000);
}

TEST(KelColor, HuesOutsideOneTurnWrap)
{
  struct Case
  {
    float hue, same;
  };
  for (const Case& c : {Case{-120, 240}, Case{720, 0}, Case{365, 5}, Case{-1e-6f, 0}, Case{-0.0f, 0}})
  {
    float a[3], b[3];
    kelHlsToRgb(c.hue, 0.5f, 1.0f, &a[0], &a[1], &a[2]);
    kelHlsToRgb(c.same, 0.5f, 1.0f, &b[0], &b[1], &b[2]);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(a[k], b[k], 1e-4) << c.hue;
  }
  // Greys have hue and saturation 0.
  float h = -1, l = -1, s = -1;
  kelRgbToHls(0.5f, 0.5f, 0.5f, &h, &l, &s);
  EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(l, 0.5f);
  // Bytes: times 255, clamped, truncated.
  EXPECT_EQ(kelColorByte(0.5f), 127);
  EXPECT_EQ(kelColorByte(1.5f), 255);
  EXPECT_EQ(kelColorByte(-0.5f), 0);
  EXPECT_EQ(kelColorByte(std::nanf("")), 0);
}

TEST(KelColor, PaletteIsTheCubeThenTheThemeThenBlack)
{
  int* palette = nullptr;
  int count = 0;
  kelColorPalette(&palette, &count);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(count, 129);
  struct Case
  {
    int index;
    int colour;
  };
  for (const Case& c : {Case{0, 0x000000}, Case{1, 0x400000}, Case{2, 0x7F0000}, Case{5, 0x004000},
                        Case{25, 0x000040}, Case{62, 0x7F7F7F}, Case{86, 0x407FC0}, Case{124, 0xFFFFFF}})
    EXPECT_EQ(palette[c.index], c.colour) << c.index;

  int light = 0, dark = 0;
  kelColorThemeOf(0xC0C0C0, &light, &dark);
  EXPECT_EQ(light, 0xDFDFDF);
  EXPECT_EQ(dark, 0x808080);
  kelColorThemeOf(0xFF001E, &light, &dark);
  EXPECT_EQ(light, 0xFF7F8E);
  EXPECT_EQ(dark, 0xAA0014);
  kelColorSetTheme(0xC0C0C0, 0xDFDFDF, 0x808080);
  int* extras = nullptr;
  kelColorPaletteExtras(&extras, &count);
  EXPECT_EQ(extras, palette + 125);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(extras[0], 0xC0C0C0);
  EXPECT_EQ(extras[1], 0xDFDFDF);
  EXPECT_EQ(extras[2], 0x808080);
  EXPECT_EQ(palette[128], 0x000000);
}

// A w x h image of one colour, then the indexes of its dithering.
std::vector<int> dither(int w, int h, int colour, const std::vector<int>& overrides = {})
{
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<unsigned char> r(n, static_cast<unsigned char>(colour >> 16)),
    g(n, static_cast<unsigned char>(colour >> 8)), b(n, static_cast<unsigned char>(colour));
  for (size_t i = 0; i + 1 < overrides.size(); i += 2)
  {
    const size_t at = static_cast<size_t>(overrides[i]);
    r[at] = static_cast<unsigned char>(overrides[i + 1] >> 16);
    g[at] = static_cast<unsigned char>(overrides[i + 1] >> 8);
    b[at] = static_cast<unsigned char>(overrides[i + 1]);
  }
  std::vector<unsigned char> x(n, 99);
  kelColorDither(w, h, r.data(), g.data(), b.data(), x.data());
  return std::vector<int>(x.begin(), x.end());
}

TEST(KelColor, DitheringSpreadsTheErrorAndKeepsThemeColoursExact)
{
  kelColorSetTheme(0xC0C0C0, 0xDFDFDF, 0x808080);
  struct Case
  {
    const char* what;
    int w, h, colour;
    std::vector<int> overrides; // pixel, colour
    std::vector<int> expected;  // rows from the bottom
  };
  const Case cases[] = {
    // 100 lies between the levels 64 and 127: its error moves along and down the rows.
    {"red 100", 3, 2, 0x640000, {}, {2, 2, 1, 1, 1, 2}},
    // Exact levels carry no error: red 64, green 127, blue 192 everywhere.
    {"levels", 4, 3, 0x407FC0, {}, std::vector<int>(12, 1 + 5 * 2 + 25 * 3)},
    // One column: each value alone, counted once.
    {"one column", 1, 3, 0x640000, {}, {2, 2, 2}},
    {"one row", 3, 1, 0x640000, {}, {2, 2, 2}},
    // The theme's background, light and dark keep their own entries; black stays black.
    {"theme", 4, 1, 0x000000, {1, 0xC0C0C0, 2, 0xDFDFDF, 3, 0x808080}, {0, 125, 126, 127}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dither(c.w, c.h, c.colour, c.overrides), c.expected) << c.what;
  EXPECT_TRUE(dither(0, 3, 0x640000).empty());

  // Over a large area the levels average out to the grey they stand for.
  for (int grey : {20, 100, 150, 210, 240})
  {
    const std::vector<int> x = dither(64, 64, (grey << 16) | (grey << 8) | grey);
    static const int levels[5] = {0, 64, 127, 192, 255};
    double sum = 0;
    int n = 0;
    for (int j = 1; j < 63; ++j)
      for (int i = 1; i < 63; ++i)
      {
        const int index = x[static_cast<size_t>(j * 64 + i)];
        ASSERT_LT(index, 125);
        ASSERT_EQ(index % 5, (index / 5) % 5); // grey in, grey out
        sum += levels[index % 5];
        ++n;
      }
    EXPECT_NEAR(sum / n, grey, 2.0) << grey;
  }
}

TEST(KelColor, DitheringInPlaceLeavesEachPlaneOnTheLevels)
{
  std::vector<unsigned char> r(6, 100), g(6, 0), b(6, 255);
  kelColorDitherInPlace(3, 2, r.data(), g.data(), b.data());
  EXPECT_EQ(r, (std::vector<unsigned char>{127, 127, 64, 64, 64, 127}));
  EXPECT_EQ(g, std::vector<unsigned char>(6, 0));
  EXPECT_EQ(b, std::vector<unsigned char>(6, 255));
}

TEST(KelColor, StripsStepThroughLightnessOrSaturationInsideTheirFrame)
{
  const int light = 0xDFDFDF, dark = 0x808080;
  kelColorSetTheme(0xC0C0C0, light, dark);
  auto colour = [](const std::vector<unsigned char>& r, const std::vector<unsigned char>& g,
                   const std::vector<unsigned char>& b, int w, int x, int y) {
    const size_t at = static_cast<size_t>(y * w + x);
    return (r[at] << 16) | (g[at] << 8) | b[at];
  };
  std::vector<unsigned char> r(40), g(40), b(40);
  kelColorLightnessStrip(10, 4, 0, 1, r.data(), g.data(), b.data());
  EXPECT_EQ(colour(r, g, b, 10, 5, 1), 0xFF0000); // L 0.5
  EXPECT_EQ(colour(r, g, b, 10, 1, 2), 0x330000); // L 0.1
  EXPECT_EQ(colour(r, g, b, 10, 8, 2), 0xFF9999); // L 0.8
  // The frame: the bottom row and the right column light, the top row and the left column dark.
  EXPECT_EQ(colour(r, g, b, 10, 4, 0), light);
  EXPECT_EQ(colour(r, g, b, 10, 9, 2), light);
  EXPECT_EQ(colour(r, g, b, 10, 4, 3), dark);
  EXPECT_EQ(colour(r, g, b, 10, 0, 2), dark);

  kelColorSaturationStrip(4, 10, 120, 0.5f, r.data(), g.data(), b.data());
  EXPECT_EQ(colour(r, g, b, 4, 1, 5), 0x3FBF3F); // S 0.5
  EXPECT_EQ(colour(r, g, b, 4, 2, 1), 0x728C72); // S 0.1
  EXPECT_EQ(colour(r, g, b, 4, 2, 0), light);
}

} // namespace
