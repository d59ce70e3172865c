// The colour browser: the shared ring and theme, the class methods, the triangle and the
// markers, and mouse and key input.
//
// Everything is drawn on the 2D library's canvas of the element (origin at the bottom left).
// Images go in replace mode; the two markers are discs drawn in not-exclusive-or mode, so that
// drawing one a second time at the same place takes it away again.
#include "kelcolorbrowser.h"

#include "KelCtlImage.h"
#include "gr.h"
#include "gtk/kelgtk.h"
#include "kelcolor.h"
#include "kelcore.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

const char kClassNameBrowser[] = "colorbrowser";
const char kDataNameBrowser[] = "_kel_colorbrowser_context_";

const int kSize = KEL_HLS_SIZE;
const int kCentre = 90;
// The ring's hit test compares squared distances from the centre with these two bounds, so it
// needs no square root.
const int kRingInner2 = 5184; // 72 squared
const int kRingOuter2 = 8100; // 90 squared
const int kRingWidth = 18;
// The hue marker travels on the middle of the ring: (72 + 90) / 2 = 81.
const int kMarkerRadius2 = 6561; // 81 squared
const int kMarkerRadius = 81;
const int kTri = KEL_HLS_TRIANGLE;
// Lower left corner of the triangle's image. Its row 54 falls on canvas row 36 + 54 = 90, the
// ring's centre, so lightness 0.5 lies level with it.
const int kTriX = 50, kTriY = 36;
const double kDegreesBrowser = 57.295784;

const int kReplace = 0, kNotXor = 2;

enum
{
  KEY_UP_BROWSER = 328,
  KEY_LEFT_BROWSER = 331,
  KEY_RIGHT_BROWSER = 333,
  KEY_DOWN_BROWSER = 336
};

// What every browser shares: the theme, the palette mode and the ring (drawn when the first
// browser is made, so that opening the controls costs nothing for a program that shows none).
struct Shared
{
  // First guessed from the screen depth in setupShared, then set again at every repaint from the
  // depth of the canvas itself.
  int paletteMode;
  int background, light, dark; // 0xRRGGBB
  bool ringDrawn;
  // The four planes lie one after the other, as putPlanes expects: it gets ring[0] and finds the
  // others by offset.
  unsigned char ring[4][kSize * kSize]; // red, green, blue, palette index
};

Shared shared;

char rgbText[48]; // "RGB" as read, valid until the next read

typedef int (*ColourCallbackBrowser)(KelElement*, unsigned char, unsigned char, unsigned char);

int clampByteBrowser(long v)
{
  return v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v);
}

// ---- Shared state ------------------------------------------------------------------------

// The toolkit's default "BGCOLOR" of a dialog, read from its defaults without making one.
int defaultDialogBackground()
{
  // A zeroed element that carries just a class name is enough for the lookup of the default. The
  // grey 192 192 192 is preset for the case that the parser stores nothing.
  KelElement probe{};
  probe.className = KEL_CLASS_DIALOG;
  unsigned r = 192, g = 192, b = 192;
  kelParseRGB(kelgtkGetDefault(&probe, "BGCOLOR"), &r, &g, &b);
  return (clampByteBrowser(r) << 16) | (clampByteBrowser(g) << 8) | clampByteBrowser(b);
}

// Fills the ring's planes pixel by pixel, then draws ticks and arcs over them through an image
// canvas made on the same three planes. The dithering comes last so that the index plane holds the
// ticks and arcs too. It reads the theme colours, so setupShared must have run.
void drawRing()
{
  unsigned char* r = shared.ring[0];
  unsigned char* g = shared.ring[1];
  unsigned char* b = shared.ring[2];
  const int half = kSize / 2;
  const int inner = half - kRingWidth;
  for (int i = 0; i < kSize; ++i)
  {
    for (int j = 0; j < kSize; ++j)
    {
      const int dx = half - j, dy = half - i;
      const int d2 = dx * dx + dy * dy;
      const size_t at = static_cast<size_t>(i) * kSize + static_cast<size_t>(j);
      int colour = shared.background;
      if (d2 < half * half && d2 > inner * inner)
      {
        // With row 0 at the bottom, hue 0 is to the right and hues grow counter-clockwise. The
        // pixel i = 90, j = 171 has d2 = 81 * 81 = 6561, inside the ring, and hue 0. Below the
        // centre atan2 gives negative angles.
        const double hue = std::atan2(i - half, j - half) * kDegreesBrowser;
        float fr, fg, fb;
        kelHlsToRgb(static_cast<float>(hue), 0.5f, 1.0f, &fr, &fg, &fb);
        colour = (kelColorByte(fr) << 16) | (kelColorByte(fg) << 8) | kelColorByte(fb);
      }
      kelColorPutPixel(r, g, b, at, colour);
    }
  }

  GrCanvas* previous = grGetActiveCanvas();
  GrCanvas* image = grCreateCanvasFormatted(grDriverImageRGB(), "%dx%d %p %p %p", kSize, kSize,
                                            static_cast<void*>(r), static_cast<void*>(g), static_cast<void*>(b));
  if (image && grActivateCanvas(image) == 0)
  {
    // Ticks on the outer edge every 60 degrees, from 180 degrees on, counter-clockwise.
    const int tickColours[6] = {shared.dark, shared.light, shared.dark, shared.light, shared.dark, shared.dark};
    float x1 = 0, y1 = 90.5f, x2 = 6, y2 = 90.5f;
    const float c = 90.5f, cosA = 0.5f, sinA = 0.8660254f;
    for (int t = 0; t < 6; ++t)
    {
      grSetForeground(tickColours[t]);
      grDrawLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2));
      // Turns both ends of the tick by 60 degrees round (90.5, 90.5). The outer end (0, 90.5) goes
      // to about (45.25, 12.1). The results wait in new variables because each formula needs the
      // old x as well as the old y.
      const float nx1 = c + (x1 - c) * cosA - (y1 - c) * sinA, ny1 = c + (x1 - c) * sinA + (y1 - c) * cosA;
      const float nx2 = c + (x2 - c) * cosA - (y2 - c) * sinA, ny2 = c + (x2 - c) * sinA + (y2 - c) * cosA;
      x1 = nx1;
      y1 = ny1;
      x2 = nx2;
      y2 = ny2;
    }
    // The ring looks sunk: shadow above its outer edge and below its inner one.
    const int inside = kSize - 2 * kRingWidth;
    grSetForeground(shared.dark);
    grDrawArc(kCentre, kCentre, kSize, kSize, 45, 225);
    grSetForeground(shared.light);
    grDrawArc(kCentre, kCentre, kSize, kSize, 225, 45);
    grDrawArc(kCentre, kCentre, inside, inside, 45, 225);
    grSetForeground(shared.dark);
    grDrawArc(kCentre, kCentre, inside, inside, 225, 45);
  }
  grDestroyCanvas(image);
  if (previous)
    grActivateCanvas(previous);
  kelColorDither(kSize, kSize, r, g, b, shared.ring[3]);
}

// The theme must be in the palette before anything is dithered, or background pixels would not get
// their own entry. Clearing ringDrawn makes the next browser created draw the ring anew with this
// theme. An unset SCREENDEPTH, 0 or a depth from 16 on means no palette mode.
void setupShared()
{
  shared.background = defaultDialogBackground();
  kelColorThemeOf(shared.background, &shared.light, &shared.dark);
  kelColorSetTheme(shared.background, shared.light, shared.dark);
  const char* depth = KelGetGlobal("SCREENDEPTH");
  shared.paletteMode = depth && std::atoi(depth) > 0 && std::atoi(depth) < 16 ? 1 : 0;
  shared.ringDrawn = false;
}

// ---- Drawing -----------------------------------------------------------------------------

// The browser's canvas is active from here to the end of the scope, and the one that was
// active before comes back.
class DrawingScope
{
public:
  explicit DrawingScope(KelColorBrowserData* d)
    : d_(d)
  {
    // The scope restores from its own previous_, not from the record. Scopes on one browser can
    // nest, for instance when an application callback sets "RGB", and the inner one overwrites
    // d->saved.
    d_->saved = grGetActiveCanvas();
    previous_ = d_->saved;
    if (d_->canvas)
      grActivateCanvas(d_->canvas);
  }
  ~DrawingScope()
  {
    // When no canvas was active before, the browser's canvas simply stays active.
    if (previous_ && previous_ != grGetActiveCanvas())
      grActivateCanvas(previous_);
  }
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;

private:
  KelColorBrowserData* d_;
  GrCanvas* previous_;
};

// Not-exclusive-or with black inverts the pixels beneath, so a second call at the same point
// restores them. The recorded marker positions must therefore match what is on the canvas: change
// them only between a call that erases and a call that draws.
void marker(int x, int y)
{
  grSetWriteMode(kNotXor);
  grSetForeground(0x000000);
  grFillSector(x, y, 6, 6, 0, 360);
}

// An image of the browser (three planes and an index plane one after the other) put in replace
// mode, through the palette in palette mode; the canvas is left in not-exclusive-or mode.
void putPlanes(int width, int height, const unsigned char* planes, int x, int y)
{
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
  grSetWriteMode(kReplace);
  if (shared.paletteMode)
  {
    int* colours = nullptr;
    kelColorPalette(&colours, nullptr);
    grPutImageRectMap(width, height, planes + 3 * size, colours, x, y, 0, 0, 0, 0, 0, 0);
  }
  else
    grPutImageRectRGB(width, height, planes, planes + size, planes + 2 * size, x, y, 0, 0, 0, 0, 0, 0);
  grSetWriteMode(kNotXor);
}

// Expects both markers to be on the canvas: the first two calls erase them, the last two draw them
// again on the new image. The hue marker takes part because the square image reaches over the ring
// at its right corners. Canvas point (157, 143) is 67 and 53 from the centre, and 67 * 67 + 53 *
// 53 = 7298 lies between 5184 and 8100.
void refreshTriangle(KelColorBrowserData* d)
{
  marker(d->triangleX, d->triangleY);
  marker(d->hueX, d->hueY);
  putPlanes(kTri, kTri, d->triangle[0], kTriX, kTriY);
  marker(d->hueX, d->hueY);
  marker(d->triangleX, d->triangleY);
}

// The triangle of the current hue into the record's planes; pixels outside it keep what they
// hold.
void drawTriangle(KelColorBrowserData* d)
{
  float pr, pg, pb;
  kelColorPureHue(d->hue, &pr, &pg, &pb);
  unsigned char* r = d->triangle[0];
  unsigned char* g = d->triangle[1];
  unsigned char* b = d->triangle[2];
  float l = 0;
  for (int q = 0; q < kTri; ++q, l += 1.0f / 107)
  {
    // Row q has 108 - |2q - 108| coloured columns, over which saturation runs from 0 towards 1.
    // Row 27 has e = 54 and span = 54, so columns 0 to 53 are shaded in steps of 1/54 at a
    // lightness of 27/107. Row 0 has span 0, hence the guard against dividing by it.
    const int e = std::abs(2 * q - kTri);
    const int span = kTri - e;
    const float step = span > 0 ? 1.0f / static_cast<float>(span) : 0.0f;
    float s = 0;
    for (int k = 0; k < kTri; ++k, s += step)
    {
      if (e >= kTri - k)
        continue;
      kelColorShadePixel(pr, pg, pb, l, s, r, g, b, static_cast<size_t>(q) * kTri + static_cast<size_t>(k));
    }
  }
  auto paint = [&](int q, int k, int colour) {
    kelColorPutPixel(r, g, b, static_cast<size_t>(q) * kTri + static_cast<size_t>(k), colour);
  };
  // The slanted edges go over the shading, two pixels per row because they move two columns per
  // row. Row 54 is left out: its edge would start at column 2 * 54 = 108, one past the image.
  for (int q = 0; q <= 53; ++q)
  {
    paint(q, 2 * q, shared.light);
    paint(q, 2 * q + 1, shared.light);
  }
  for (int q = 55; q < kTri; ++q)
  {
    paint(q, 2 * (kTri - q), shared.dark);
    paint(q, 2 * (kTri - q) - 1, shared.dark);
  }
  for (int q = 0; q < kTri; ++q)
    paint(q, 0, shared.dark);
  // Outside palette mode the index plane goes stale here; repaintCb fills it when it switches the
  // mode on.
  if (shared.paletteMode)
    kelColorDither(kTri, kTri, r, g, b, d->triangle[3]);
}

// Overwrites the positions needed to erase the markers, so they must be off the canvas, or not yet
// drawn, when this runs. For 255 0 0 (hue 0, lightness 0.5, saturation 1) the hue marker lands on
// (171, 90) and the other on (158, 90), the triangle's tip.
void placeMarkers(KelColorBrowserData* d)
{
  const double a = d->hue / kDegreesBrowser;
  d->hueX = static_cast<int>(std::cos(a) * kMarkerRadius + kCentre);
  d->hueY = static_cast<int>(std::sin(a) * kMarkerRadius + kCentre);
  d->triangleY = static_cast<int>(d->lightness * kTri + kTriY);
  // Uses the row just computed, since the triangle's width, and with it the column of a
  // saturation, depends on the row.
  d->triangleX = static_cast<int>((kTri - std::abs(2 * d->triangleY - 180)) * d->saturation + kTriX);
}

// ---- Values ------------------------------------------------------------------------------

void rgbFromHls(KelColorBrowserData* d)
{
  float r, g, b;
  kelHlsToRgb(d->hue, d->lightness, d->saturation, &r, &g, &b);
  d->r = kelColorByte(r);
  d->g = kelColorByte(g);
  d->b = kelColorByte(b);
}

void hlsFromRgbBrowser(KelColorBrowserData* d)
{
  kelRgbToHls(d->r / 255.0f, d->g / 255.0f, d->b / 255.0f, &d->hue, &d->lightness, &d->saturation);
}

// The point on the hue markers' circle in the direction of (x, y) and its hue; false at the
// ring's exact centre, which has no direction (the hue stays).
bool pointToHue(int* x, int* y, float* hue)
{
  int dx = *x - kCentre, dy = *y - kCentre;
  if (dx == 0 && dy == 0)
    return false;
  // Scales the offset to length 81. From (120, 130) the offset (30, 40) has length 50, f is 1.62,
  // and the point becomes (139, 155). The hue is then taken from the rounded point, about 52.99
  // degrees rather than 53.13, so it agrees with the marker shown.
  const float f = std::sqrt(static_cast<float>(kMarkerRadius2) / static_cast<float>(dx * dx + dy * dy));
  dx = static_cast<int>(std::lround(dx * f));
  dy = static_cast<int>(std::lround(dy * f));
  *x = dx + kCentre;
  *y = dy + kCentre;
  // atan2 gives -180 to 180 degrees; negative angles are moved up by 360, so straight down is 270
  // and not -90.
  double h = std::fmod(std::atan2(dy, dx) * kDegreesBrowser, 360.0);
  if (h < 0)
    h += 360.0;
  *hue = static_cast<float>(h);
  return true;
}

// The point held inside the triangle, and its lightness and saturation.
void pointToLS(int* x, int* y, float* lightness, float* saturation)
{
  *x = std::min(std::max(*x, kTriX), kTriX + kTri);
  *y = std::max(*y, *x / 2 + 11);
  *y = std::min(*y, 169 - *x / 2);
  // The row's width is 0 at the black and white corners (y = 36 and y = 144), where saturation is
  // taken as 1. Halving an odd x rounds down and can leave the point slightly outside: (53, 37)
  // gives 3 / 2, which the limits below bring back to 1.
  const int divisor = kTri - std::abs(2 * *y - 180);
  float s = divisor == 0 ? 1.0f : static_cast<float>(*x - kTriX) / static_cast<float>(divisor);
  float l = static_cast<float>(*y - kTriY) / kTri;
  *saturation = s < 0 ? 0 : s > 1 ? 1 : s;
  *lightness = l < 0 ? 0 : l > 1 ? 1 : l;
}

// The application's callback named by the attribute, with the colour; the browser's canvas is
// active again afterwards.
void tell(KelColorBrowserData* d, const char* attribute)
{
  const char* name = KelGetAttribute(d->element, attribute);
  KelCallback fn = name ? KelGetFunction(name) : nullptr;
  if (fn)
    KelCallbackAs<ColourCallbackBrowser>(fn)(d->element, d->r, d->g, d->b);
  if (d->canvas)
    grActivateCanvas(d->canvas);
}

// Moves the hue marker by erasing it, changing the record and drawing it again. The application
// hears the new colour before the triangle is repainted. At the exact centre the hue and marker
// stay, but the callback and the redraw still happen. The planes are redrawn even without a
// canvas, so that a later repaint shows the current hue.
void hueMotion(KelColorBrowserData* d, int x, int y, const char* callback)
{
  float hue = d->hue;
  if (pointToHue(&x, &y, &hue))
  {
    if (d->canvas)
      marker(d->hueX, d->hueY);
    d->hue = hue;
    d->hueX = x;
    d->hueY = y;
    if (d->canvas)
      marker(d->hueX, d->hueY);
  }
  rgbFromHls(d);
  tell(d, callback);
  drawTriangle(d);
  if (d->canvas)
    refreshTriangle(d);
}

// The hue does not change here, so the triangle's image stays valid and moving the marker is
// enough. The marker goes to the point as limited by pointToLS, wherever the mouse is.
void triangleMotion(KelColorBrowserData* d, int x, int y, const char* callback)
{
  pointToLS(&x, &y, &d->lightness, &d->saturation);
  if (d->canvas)
    marker(d->triangleX, d->triangleY);
  d->triangleX = x;
  d->triangleY = y;
  if (d->canvas)
    marker(d->triangleX, d->triangleY);
  rgbFromHls(d);
  tell(d, callback);
}

// Keeps the given bytes and derives hue, lightness and saturation from them, not the reverse, so
// "RGB" reads back exactly what was set. The application is not told. The triangle is refreshed
// with the markers at their old places; they are erased there before placeMarkers overwrites the
// positions, then drawn at the new ones.
void setColour(KelColorBrowserData* d, int r, int g, int b)
{
  d->r = static_cast<unsigned char>(r);
  d->g = static_cast<unsigned char>(g);
  d->b = static_cast<unsigned char>(b);
  hlsFromRgbBrowser(d);
  drawTriangle(d);
  if (d->canvas)
  {
    DrawingScope scope(d);
    refreshTriangle(d);
    marker(d->triangleX, d->triangleY);
    marker(d->hueX, d->hueY);
  }
  placeMarkers(d);
  if (d->canvas)
  {
    DrawingScope scope(d);
    marker(d->triangleX, d->triangleY);
    marker(d->hueX, d->hueY);
  }
}

// Exactly three integers, and nothing else but blanks.
bool parseRgb(const char* text, long values[3])
{
  if (!text)
    return false;
  const char* p = text;
  for (int i = 0; i < 3; ++i)
  {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older ERANGE must be
    // wiped before each number.
    errno = 0;
    values[i] = std::strtol(p, &end, 10);
    if (end == p)
      return false;
    // Any value outside 0 to 255 will do for an overflow, since the caller clamps: -1 becomes 0
    // and 256 becomes 255.
    if (errno == ERANGE)
      values[i] = values[i] < 0 ? -1 : 256;
    p = end;
  }
  while (*p == ' ' || *p == '\t')
    ++p;
  // "300 -5 20 " is accepted and later clamped to 255 0 20; "1,2,3" stops at the first comma and
  // "1 2 3 4" fails here.
  return *p == '\0';
}

// ---- Canvas callbacks --------------------------------------------------------------------

int repaintCb(KelElement* e)
{
  KelColorBrowserData* d = kelColorBrowserData(e);
  if (!d || !d->canvas)
    return KEL_RESULT_DEFAULT;
  DrawingScope scope(d);
  if (grGetColorDepth() > 15)
    shared.paletteMode = 0;
  else
  {
    int* colours = nullptr;
    int count = 0;
    kelColorPalette(&colours, &count);
    grSetPalette(count, colours, 1);
    // The triangle has not been dithered while palette mode was off, so its index plane is filled
    // before the mode changes. The ring's was made in drawRing.
    if (!shared.paletteMode)
      kelColorDither(kTri, kTri, d->triangle[0], d->triangle[1], d->triangle[2], d->triangle[3]);
    shared.paletteMode = 1;
  }
  grSetWriteMode(kReplace);
  grSetBackground(shared.background);
  grClear();
  putPlanes(kSize, kSize, shared.ring[0], 0, 0);
  // Clearing has removed the markers, but refreshTriangle begins by erasing them. They are drawn
  // here first so that its calls pair up and leave both visible.
  marker(d->hueX, d->hueY);
  marker(d->triangleX, d->triangleY);
  refreshTriangle(d);
  return KEL_RESULT_DEFAULT;
}

int mapCb(KelElement* e)
{
  KelColorBrowserData* d = kelColorBrowserData(e);
  // A repeated mapping keeps the canvas already made.
  if (d && !d->canvas)
    d->canvas = grCreateCanvas(grDriverKelCanvas(), e);
  return KEL_RESULT_DEFAULT;
}

// Mouse rows count from the top, the canvas's from the bottom. grFlipY works on the active canvas,
// so call this inside a DrawingScope. Without a canvas the height is taken as 181: row 0 becomes
// 180.
int toCanvasY(KelColorBrowserData* d, int y)
{
  if (d->canvas)
    grFlipY(&y);
  else
    y = kSize - 1 - y;
  return y;
}

// A press just starts a drag; the colour changes with the first motion or, for a plain click, at
// the release. The release applies its own position and reports "CHANGE_CB", and the drag flag is
// cleared after that callback returns.
int buttonCbBrowser(KelElement* e, int button, int pressed, int x, int y, char*)
{
  KelColorBrowserData* d = kelColorBrowserData(e);
  if (!d || button != '1')
    return KEL_RESULT_DEFAULT;
  DrawingScope scope(d);
  y = toCanvasY(d, y);
  if (pressed)
  {
    const int d2 = (x - kCentre) * (x - kCentre) + (y - kCentre) * (y - kCentre);
    if (!d->hueDrag && d2 > kRingInner2 && d2 < kRingOuter2)
    {
      if (d->canvas)
        grSetWriteMode(kNotXor);
      d->hueDrag = 1;
    }
    // The triangle widened by a few pixels, so that its edges are easy to catch. In row 90 the tip
    // is at column 158, while the test takes x up to 161 (342 - 180 = 162).
    if (!d->triangleDrag && x > 46 && x < 342 - 2 * y && x < 2 * y - 14)
    {
      if (d->canvas)
        grSetWriteMode(kNotXor);
      d->triangleDrag = 1;
    }
    return KEL_RESULT_DEFAULT;
  }
  if (d->hueDrag)
  {
    hueMotion(d, x, y, "CHANGE_CB");
    d->hueDrag = 0;
  }
  if (d->triangleDrag)
  {
    triangleMotion(d, x, y, "CHANGE_CB");
    d->triangleDrag = 0;
  }
  return KEL_RESULT_DEFAULT;
}

int motionCb(KelElement* e, int x, int y, char*)
{
  KelColorBrowserData* d = kelColorBrowserData(e);
  if (!d || (!d->hueDrag && !d->triangleDrag))
    return KEL_RESULT_DEFAULT;
  DrawingScope scope(d);
  y = toCanvasY(d, y);
  if (d->hueDrag)
    hueMotion(d, x, y, "DRAG_CB");
  else
    triangleMotion(d, x, y, "DRAG_CB");
  return KEL_RESULT_DEFAULT;
}

// An arrow key moves the triangle marker one pixel from where it was drawn, through the same path
// as a mouse release. At an edge pointToLS holds it back: up from the tip (158, 90) asks for row
// 91 and gets 169 - 79 = 90. "CHANGE_CB" is called even then.
int keyCbBrowser(KelElement* e, int code)
{
  KelColorBrowserData* d = kelColorBrowserData(e);
  if (!d || (code != KEY_UP_BROWSER && code != KEY_DOWN_BROWSER && code != KEY_LEFT_BROWSER && code != KEY_RIGHT_BROWSER))
    return KEL_RESULT_DEFAULT;
  DrawingScope scope(d);
  int x = d->triangleX, y = d->triangleY;
  if (code == KEY_UP_BROWSER)
    ++y;
  else if (code == KEY_DOWN_BROWSER)
    --y;
  else if (code == KEY_LEFT_BROWSER)
    --x;
  else
    ++x;
  triangleMotion(d, x, y, "CHANGE_CB");
  return KEL_RESULT_DEFAULT;
}

// ---- Class methods -----------------------------------------------------------------------

KelElement* createBrowser(KelClass*, void**)
{
  // Must come before the record is filled, because the triangle's planes are copied from the ring
  // further down.
  if (!shared.ringDrawn)
  {
    drawRing();
    shared.ringDrawn = true;
  }
  // The zeroed record supplies green and blue 0 and a null canvas, which the callbacks check until
  // the element is mapped. The element carries the record from kelSetOwnAttribute on, and
  // destroyBrowser frees it.
  KelColorBrowserData* d = static_cast<KelColorBrowserData*>(std::calloc(1, sizeof(KelColorBrowserData)));
  if (!d)
    return nullptr;
  d->tag = 1771;
  KelElement* e = KelCanvas("kel_hls_repaint_cb");
  if (!e)
  {
    std::free(d);
    return nullptr;
  }
  char attributes[256];
  std::snprintf(attributes, sizeof attributes,
                "RASTERSIZE=%dx%d, BORDER = NO, EXPAND = NO, BUTTON_CB = kel_hls_button_cb, "
                "MOTION_CB = kel_hls_motion_cb, MAP_CB = kel_hls_map_cb, K_ANY = kel_hls_k_any",
                kSize, kSize);
  KelSetAttributes(e, attributes);
  KelSetAttributeFormatted(e, "BGCOLOR", "%d %d %d", (shared.background >> 16) & 0xFF,
                           (shared.background >> 8) & 0xFF, shared.background & 0xFF);
  kelSetOwnAttribute(e, kDataNameBrowser, reinterpret_cast<const char*>(d));
  d->element = e;
  d->r = 255;
  hlsFromRgbBrowser(d);
  placeMarkers(d);
  // Outside the triangle its image shows what lies under it: the ring's background.
  for (int c = 0; c < 4; ++c)
    for (int q = 0; q < kTri; ++q)
      std::memcpy(d->triangle[c] + static_cast<size_t>(q) * kTri,
                  shared.ring[c] + static_cast<size_t>(q + kTriY) * kSize + kTriX, kTri);
  drawTriangle(d);
  d->hueDrag = d->triangleDrag = 0;
  return e;
}

// Text that is not three integers leaves the colour as it was, without any report.
void setAttrBrowser(KelElement* e, const char* name, const char* value)
{
  KelColorBrowserData* d = kelColorBrowserData(e);
  if (!d || !name || std::strcmp(name, "RGB") != 0)
  {
    kelClassDefaultSetAttribute(e, name, value);
    return;
  }
  long v[3];
  if (parseRgb(value, v))
    setColour(d, clampByteBrowser(v[0]), clampByteBrowser(v[1]), clampByteBrowser(v[2]));
}

char* getAttrBrowser(KelElement* e, const char* name)
{
  KelColorBrowserData* d = kelColorBrowserData(e);
  if (!d || !name || std::strcmp(name, "RGB") != 0)
    return kelClassDefaultGetAttribute(e, name);
  std::snprintf(rgbText, sizeof rgbText, "%d %d %d", d->r, d->g, d->b);
  return rgbText;
}

void destroyBrowser(KelElement* e)
{
  // The record may be null, in which case the class default alone runs. Otherwise the canvas goes
  // first, and the attribute is emptied before the record is freed, so that a lookup during the
  // default destruction finds no dangling pointer.
  KelColorBrowserData* d = kelColorBrowserData(e);
  if (d)
  {
    GrCanvas* previous = grGetActiveCanvas();
    if (d->canvas)
      grDestroyCanvas(d->canvas);
    // After its destruction d->canvas serves just for this comparison, which avoids activating a
    // canvas that no longer exists.
    if (previous && previous != d->canvas)
      grActivateCanvas(previous);
    kelSetOwnAttribute(e, kDataNameBrowser, nullptr);
    std::free(d);
  }
  kelClassDefaultDestroy(e);
}

} // namespace

KelColorBrowserData* kelColorBrowserData(KelElement* e)
{
  return static_cast<KelColorBrowserData*>(kelCtlRecord(e, kClassNameBrowser, kDataNameBrowser));
}

int KelColorBrowserOpen(void)
{
  // An existing class means everything below has been done; doing it again would reset the shared
  // theme and have the ring redrawn.
  if (kelClassFind(kClassNameBrowser))
    return 0;
  kelCtlRegister(kClassNameBrowser, "", createBrowser, destroyBrowser, setAttrBrowser, getAttrBrowser);
  setupShared();
  // These names must match the ones createBrowser writes into the canvas's attributes, since the
  // callbacks are bound by name.
  KelSetFunction("kel_hls_repaint_cb", KelToCallback(repaintCb));
  KelSetFunction("kel_hls_map_cb", KelToCallback(mapCb));
  KelSetFunction("kel_hls_button_cb", KelToCallback(buttonCbBrowser));
  KelSetFunction("kel_hls_motion_cb", KelToCallback(motionCb));
  KelSetFunction("kel_hls_k_any", KelToCallback(keyCbBrowser));
  return 0;
}

KelElement* KelColorBrowser(void)
{
  return KelCreate(kClassNameBrowser);
}
