// Colour services: HLS and RGB, the 129-colour palette and its dithering.
#include "kelcolor.h"

#include <cmath>
#include <utility>
#include <vector>

namespace
{

// The cube's levels and the thresholds between them: 0..31, 32..95, 96..159, 160..223, 224..255.
const int kLevels[5] = {0, 64, 127, 192, 255};

int levelOf(int v)
{
  return v < 32 ? 0 : v < 96 ? 1 : v < 160 ? 2 : v < 224 ? 3 : 4;
}

// An index is red level + 5 * green level + 25 * blue level, and an entry is 0xRRGGBB. For red
// 255, green 127 and blue 0 the levels are 4, 2 and 0, so the index is 14 and entries[14] is
// 0xFF7F00. The extras begin at KEL_COLOR_CUBE.
struct Palette
{
  int entries[KEL_COLOR_PALETTE_SIZE];
  unsigned char quantised[256];   // the level's value of each component value
  // The highest sum is 4 + 20 + 100 = 124, so the three parts can be added in one byte.
  unsigned char contribution[3][256]; // red, green, blue: what the value adds to the index
  bool themeSet = false;

  Palette()
  {
    for (int bi = 0; bi < 5; ++bi)
      for (int gi = 0; gi < 5; ++gi)
        for (int ri = 0; ri < 5; ++ri)
          entries[ri + 5 * gi + 25 * bi] = (kLevels[ri] << 16) | (kLevels[gi] << 8) | kLevels[bi];
    for (int i = KEL_COLOR_CUBE; i < KEL_COLOR_PALETTE_SIZE; ++i)
      entries[i] = 0;
    for (int v = 0; v < 256; ++v)
    {
      const int level = levelOf(v);
      quantised[v] = static_cast<unsigned char>(kLevels[level]);
      contribution[0][v] = static_cast<unsigned char>(level);
      contribution[1][v] = static_cast<unsigned char>(5 * level);
      contribution[2][v] = static_cast<unsigned char>(25 * level);
    }
  }
};

// Built on first use and shared by every function here; kelColorSetTheme changes it in place.
Palette& palette()
{
  static Palette p;
  return p;
}

int clampByte(int v)
{
  return v < 0 ? 0 : v > 255 ? 255 : v;
}

// The error diffusion of one plane: out(row, column, value clamped to 0..255) is told the value
// each pixel ends with, once per pixel, rows in order.
template <typename Out>
void diffuse(int w, int n, const unsigned char* plane, Out out)
{
  if (w <= 0 || n <= 0)
    return;
  std::vector<int> first(static_cast<size_t>(w)), second(static_cast<size_t>(w));
  int* current = first.data();
  int* next = second.data();
  // The first row goes into next because the loop begins by swapping the two buffers.
  for (int i = 0; i < w; ++i)
    next[i] = plane[i];
  const unsigned char* quantised = palette().quantised;
  for (int j = 0; j + 1 < n; ++j)
  {
    std::swap(current, next);
    // Row j + 1 is read before anything is output for row j, so an out that writes into the plane
    // never overwrites a row still to be read.
    const unsigned char* row = plane + static_cast<size_t>(j + 1) * static_cast<size_t>(w);
    for (int i = 0; i < w; ++i)
      next[i] = row[i];
    for (int i = 1; i <= w - 2; ++i)
    {
      const int v = clampByte(current[i]);
      const int q = quantised[v];
      out(j, i, v);
      // Taken from the unclamped value, so that an overshoot is passed on as well: 300 is output
      // as 255 and leaves an error of 45.
      const int err = current[i] - q;
      const int e16 = err >> 4, e8 = err >> 3;
      next[i + 1] += e16;
      next[i - 1] += e16 + e8;
      next[i] += e16 + 2 * e8;
      // The right neighbour gets what the three below left over, so rounding loses nothing. An
      // error of 50 gives e16 = 3 and e8 = 6: 3 below right, 9 below left, 15 below and 23 to the
      // right, 50 in all.
      current[i + 1] += err - 3 * e16 - 3 * e8;
    }
    // The two end columns pass no error on.
    out(j, w - 1, clampByte(current[w - 1]));
    // With a single column both ends are the same pixel, and kelColorDither would add its
    // contribution twice.
    if (w > 1)
      out(j, 0, clampByte(current[0]));
  }
  // The last row has taken the errors from above but has no row below, so it is output without
  // spreading its own. A plane of one row comes here directly.
  for (int i = 0; i < w; ++i)
    out(n - 1, i, clampByte(next[i]));
}

} // namespace

void kelColorPureHue(float h, float* r, float* g, float* b)
{
  double m = std::fmod(static_cast<double>(h), 360.0);
  // fmod keeps the sign of its argument, so a hue of -30 has to be moved to 330.
  if (m < 0)
    m += 360.0;
  float H = static_cast<float>(m);
  // A hue a hair below zero comes back as 360 once in single precision: that is red again, not
  // the black of a sector past the sixth.
  if (H >= 360.0f)
    H = 0.0f;
  // In each sector one component is 1, one is 0 and the third runs linearly between them. A hue of
  // 90 is in sector 1 and gives red (120 - 90) / 60 = 0.5, green 1 and blue 0.
  const int sector = static_cast<int>(static_cast<double>(H) / 60.0);
  float pr = 0, pg = 0, pb = 0;
  switch (sector)
  {
  case 0:
    pr = 1;
    pg = H / 60;
    break;
  case 1:
    pr = (120 - H) / 60;
    pg = 1;
    break;
  case 2:
    pg = 1;
    pb = (H - 120) / 60;
    break;
  case 3:
    pg = (240 - H) / 60;
    pb = 1;
    break;
  case 4:
    pr = (H - 240) / 60;
    pb = 1;
    break;
  case 5:
    pr = 1;
    pb = (360 - H) / 60;
    break;
  default:
    break;
  }
  *r = pr;
  *g = pg;
  *b = pb;
}

void kelColorShade(float pr, float pg, float pb, float l, float s, float* r, float* g, float* b)
{
  float c[3] = {pr, pg, pb};
  for (float& x : c)
  {
    x = x * s + (1 - s) * 0.5f;
    if (l > 0.5f)
    {
      const float t = (l - 0.5f) * 2;
      x = (1 - t) * x + t;
    }
    else
      x = x * (l * 2);
  }
  *r = c[0];
  *g = c[1];
  *b = c[2];
}

// The limits come before the cast, because converting a float outside the byte's range is
// undefined. Fractions are cut off: 0.5 gives 127.
unsigned char kelColorByte(float v)
{
  float x = v * 255;
  if (!(x > 0)) // NaN too
    x = 0;
  if (x > 255)
    x = 255;
  return static_cast<unsigned char>(x);
}

void kelColorShadePixel(float pr, float pg, float pb, float l, float s, unsigned char* red, unsigned char* green,
                        unsigned char* blue, size_t at)
{
  float r, g, b;
  kelColorShade(pr, pg, pb, l, s, &r, &g, &b);
  red[at] = kelColorByte(r);
  green[at] = kelColorByte(g);
  blue[at] = kelColorByte(b);
}

void kelColorPutPixel(unsigned char* red, unsigned char* green, unsigned char* blue, size_t at, int colour)
{
  red[at] = static_cast<unsigned char>((colour >> 16) & 0xFF);
  green[at] = static_cast<unsigned char>((colour >> 8) & 0xFF);
  blue[at] = static_cast<unsigned char>(colour & 0xFF);
}

void kelHlsToRgb(float h, float l, float s, float* r, float* g, float* b)
{
  float pr, pg, pb;
  kelColorPureHue(h, &pr, &pg, &pb);
  kelColorShade(pr, pg, pb, l, s, r, g, b);
}

void kelRgbToHls(float r, float g, float b, float* h, float* l, float* s)
{
  const float max = r > (g > b ? g : b) ? r : (g > b ? g : b);
  const float min = r < (g < b ? g : b) ? r : (g < b ? g : b);
  *l = (max + min) / 2;
  const float delta = max - min;
  // A grey has no hue, and the divisions by delta below would fail.
  if (delta == 0)
  {
    *s = 0;
    *h = 0;
    return;
  }
  *s = *l < 0.5f ? delta / (max + min) : delta / (2 - max - min);
  // The hue counted in sectors of 60 degrees from the strongest component. For (1, 0.5, 0) it is
  // 0.5, which gives 30 degrees.
  float sixths;
  if (max == r)
    sixths = (g - b) / delta;
  else if (max == g)
    sixths = (b - r) / delta + 2;
  else
    sixths = (r - g) / delta + 4;
  *h = sixths * 60;
  // Only the branch for red can go negative, when blue exceeds green: (1, 0, 0.5) gives -30, which
  // becomes 330.
  if (*h < 0)
    *h += 360;
}

// Hands out the shared table itself, not a copy: the caller must not free it, and a later
// kelColorSetTheme shows through the pointer.
void kelColorPalette(int** entries, int* count)
{
  if (entries)
    *entries = palette().entries;
  if (count)
    *count = KEL_COLOR_PALETTE_SIZE;
}

void kelColorPaletteExtras(int** extras, int* count)
{
  if (extras)
    *extras = palette().entries + KEL_COLOR_CUBE;
  if (count)
    *count = KEL_COLOR_EXTRAS;
}

void kelColorSetTheme(int background, int light, int dark)
{
  Palette& p = palette();
  // The mask leaves 24 bits, since kelColorDither compares these entries with colours built from
  // three bytes.
  p.entries[KEL_COLOR_CUBE] = background & 0xFFFFFF;
  p.entries[KEL_COLOR_CUBE + 1] = light & 0xFFFFFF;
  p.entries[KEL_COLOR_CUBE + 2] = dark & 0xFFFFFF;
  p.themeSet = true;
}

// Only computes the two shades, storing nothing in the palette. A component of 192 gives (192 +
// 255) / 2 = 223 for light and 64 * 2 = 128 for dark.
void kelColorThemeOf(int background, int* light, int* dark)
{
  int l = 0, d = 0;
  for (int shift = 16; shift >= 0; shift -= 8)
  {
    const int v = (background >> shift) & 0xFF;
    l |= ((v + 255) / 2) << shift;
    d |= ((v / 3) * 2) << shift;
  }
  *light = l;
  *dark = d;
}

void kelColorDither(int width, int height, const unsigned char* red, const unsigned char* green,
                    const unsigned char* blue, unsigned char* indexes)
{
  if (width <= 0 || height <= 0 || !red || !green || !blue || !indexes)
    return;
  const size_t w = static_cast<size_t>(width);
  const size_t size = w * static_cast<size_t>(height);
  // The passes below add to the indexes, so they must start from zero. The indexes must not share
  // memory with a plane, which would be wiped here.
  for (size_t i = 0; i < size; ++i)
    indexes[i] = 0;
  const Palette& p = palette();
  const unsigned char* planes[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c)
  {
    const unsigned char* add = p.contribution[c];
    diffuse(width, height, planes[c], [&](int j, int i, int v) {
      indexes[static_cast<size_t>(j) * w + static_cast<size_t>(i)] += add[v];
    });
  }
  // Before a theme is set the extras are all 0, and every black pixel would be taken for one of
  // them.
  if (!p.themeSet)
    return;
  for (size_t i = 0; i < size; ++i)
  {
    // The planes still hold the undithered colours, so a pixel exactly in a theme colour gets that
    // entry in place of its dithered index; the first equal entry wins.
    const int colour = (red[i] << 16) | (green[i] << 8) | blue[i];
    for (int k = 0; k < KEL_COLOR_EXTRAS; ++k)
    {
      if (colour == p.entries[KEL_COLOR_CUBE + k])
      {
        indexes[i] = static_cast<unsigned char>(KEL_COLOR_CUBE + k);
        break;
      }
    }
  }
}

void kelColorDitherInPlace(int width, int height, unsigned char* red, unsigned char* green, unsigned char* blue)
{
  if (width <= 0 || height <= 0 || !red || !green || !blue)
    return;
  const size_t w = static_cast<size_t>(width);
  const unsigned char* quantised = palette().quantised;
  for (unsigned char* plane : {red, green, blue})
  {
    // Each row is read ahead of being written, so the plane can take its own result.
    diffuse(width, height, plane, [&](int j, int i, int v) {
      plane[static_cast<size_t>(j) * w + static_cast<size_t>(i)] = quantised[v];
    });
  }
}

void kelColorFrame(int width, int height, unsigned char* red, unsigned char* green, unsigned char* blue)
{
  if (width <= 0 || height <= 0 || !red || !green || !blue)
    return;
  const int light = palette().entries[KEL_COLOR_CUBE + 1], dark = palette().entries[KEL_COLOR_CUBE + 2];
  const size_t w = static_cast<size_t>(width);
  const size_t top = static_cast<size_t>(height - 1) * w;
  for (size_t i = 0; i < w; ++i)
    kelColorPutPixel(red, green, blue, top + i, dark);
  // The order decides the corners: the right column covers the end of the bottom row, and the top
  // row, drawn last, covers the start of the left column. Only the bottom left corner stays dark.
  for (size_t j = 0; j < static_cast<size_t>(height); ++j)
  {
    kelColorPutPixel(red, green, blue, j * w, dark);
    kelColorPutPixel(red, green, blue, j * w + w - 1, light);
  }
  for (size_t i = 0; i < w; ++i)
    kelColorPutPixel(red, green, blue, i, light);
}

namespace
{

// A strip whose step runs along the columns (lightness) or the rows (saturation).
void strip(int width, int height, float hue, float fixed, bool lightness, unsigned char* red, unsigned char* green,
           unsigned char* blue)
{
  if (width <= 0 || height <= 0 || !red || !green || !blue)
    return;
  float pr, pg, pb;
  kelColorPureHue(hue, &pr, &pg, &pb);
  const size_t w = static_cast<size_t>(width);
  // The running value starts at 0 and stops one step short of 1: four columns give 0, 0.25, 0.5
  // and 0.75.
  const float step = lightness ? 1.0f / static_cast<float>(width) : 1.0f / static_cast<float>(height);
  float rowValue = 0;
  for (int j = 0; j < height; ++j, rowValue += step)
  {
    float columnValue = 0;
    for (int i = 0; i < width; ++i, columnValue += step)
    {
      kelColorShadePixel(pr, pg, pb, lightness ? columnValue : fixed, lightness ? fixed : rowValue, red, green, blue,
                         static_cast<size_t>(j) * w + static_cast<size_t>(i));
    }
  }
  kelColorFrame(width, height, red, green, blue);
}

} // namespace

void kelColorLightnessStrip(int width, int height, float hue, float saturation, unsigned char* red,
                            unsigned char* green, unsigned char* blue)
{
  strip(width, height, hue, saturation, true, red, green, blue);
}

void kelColorSaturationStrip(int width, int height, float hue, float lightness, unsigned char* red,
                             unsigned char* green, unsigned char* blue)
{
  strip(width, height, hue, lightness, false, red, green, blue);
}
