// The gauge control: its class methods, canvas callbacks and drawing.
#include "kelgauge.h"

#include "KelCtlImage.h"
#include "gr.h"
#include "gtk/kelgtkint.h"
#include "kelcore.h"
#include "kelctrl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Shows a value between a minimum and a maximum as a solid bar with text or as a row of blocks.
// The callbacks share one record per element, holding a window canvas and an off-screen image with
// a canvas of its own. Mapping or the first resize makes the window canvas, each resize rebuilds
// the image, and painting draws into the image and copies it to the window. Attribute changes go
// into the record, are clamped and repaint at once if the window canvas exists. The callbacks and
// the destructor give the active canvas back to whoever had it.
const char kClassName[] = "gauge";
const char kDataName[] = "GAUGE_DATA";
const char kResize[] = "kelgaugeresize";
const char kMap[] = "kelgaugemap";
const char kRedraw[] = "kelgaugeredraw";

char* copyOf(const char* text)
{
  if (!text)
    return nullptr;
  const size_t n = std::strlen(text) + 1;
  char* c = static_cast<char*>(std::malloc(n));
  if (c)
    std::memcpy(c, text, n);
  return c;
}

// The copy is made before the old text is freed, so the new text may be the field's own string, as
// returned for "TEXT". A null text, or a failed allocation, leaves the field null.
void replace(char** field, const char* text)
{
  char* c = copyOf(text);
  std::free(*field);
  *field = c;
}

// Runs after every attribute the gauge handles, so the order of setting matters: with the default
// range of 0 to 1, a value of 50 set before a maximum of 100 has already been cut to 1.
void clamp(KelGaugeData* d)
{
  if (d->value > d->max)
    d->value = d->max;
  else if (d->value < d->min)
    d->value = d->min;
}

// Runs f with the canvas active, then gives the activity back to the canvas that had it.
template <typename F>
void withCanvas(GrCanvas* c, F f)
{
  // If no canvas was active before, c remains the active one.
  GrCanvas* previous = grGetActiveCanvas();
  grActivateCanvas(c);
  f();
  if (previous && previous != c)
    grActivateCanvas(previous);
}

// Declared ahead because map and resize call each other. The recursion ends because map calls
// resize only once the window canvas exists, and resize calls map only while it does not.
int map(KelElement* e);

// The driver may report a canvas's first size only after its tree has been mapped: the window
// canvas is then made at the first resize.
int resize(KelElement* e, int, int)
{
  KelGaugeData* d = kelGaugeData(e);
  if (!d)
    return KEL_RESULT_DEFAULT;
  if (!d->windowCanvas)
    return map(e);
  withCanvas(d->windowCanvas, [&] {
    // The size is asked of the active canvas; the sizes passed to the callback are not used.
    grGetCanvasSize(&d->width, &d->height, nullptr, nullptr);
    // The canvas draws into the image, so it goes first. Both pointers are then replaced, which
    // leaves them null for an empty area or a failed creation.
    if (d->imageCanvas)
      grDestroyCanvas(d->imageCanvas);
    if (d->image)
      grDestroyServerImage(d->image);
    d->imageCanvas = nullptr;
    d->image = d->width > 0 && d->height > 0 ? grCreateServerImage(d->width, d->height) : nullptr;
    if (d->image)
      d->imageCanvas = grCreateCanvas(grDriverServerImage(), d->image);
    // Destroying the image canvas may have left no canvas active.
    grActivateCanvas(d->windowCanvas);
  });
  return KEL_RESULT_DEFAULT;
}

int map(KelElement* e)
{
  KelGaugeData* d = kelGaugeData(e);
  // A second mapping finds the window canvas and changes nothing.
  if (!d || d->windowCanvas)
    return KEL_RESULT_DEFAULT;
  GrCanvas* previous = grGetActiveCanvas();
  d->windowCanvas = grCreateCanvas(grDriverKelCanvas(), e);
  if (d->windowCanvas)
  {
    grActivateCanvas(d->windowCanvas);
    grGetCanvasSize(&d->width, &d->height, nullptr, nullptr);
    resize(e, d->width, d->height);
  }
  if (previous)
    grActivateCanvas(previous);
  return KEL_RESULT_DEFAULT;
}

// The text, split where the bar ends: over the bar in the background colour, beside it in the
// foreground colour.
void drawText(const KelGaugeData* d, int barEnd)
{
  // The percentage is used only when no text is set: a value of 50 between 0 and 200 gives
  // "25.0%", and an empty range gives "0.0%".
  static char percent[64];
  const char* text = d->text;
  if (!text)
  {
    const double range = d->max - d->min;
    std::snprintf(percent, sizeof percent, "%.1f%%", range != 0.0 ? (d->value - d->min) * 100.0 / range : 0.0);
    text = percent;
  }
  if (d->font)
    grSetNativeFont(d->font);
  grSetTextAlignment(8);
  grSetBackOpacity(1); // transparent
  const int x = static_cast<int>(d->width * 0.5), y = static_cast<int>(d->height * 0.5);
  int xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  // The bounds decide between three cases: the bar ends before the text, after it, or within it.
  grGetTextBounds(x, y, text, &xmin, &xmax, &ymin, &ymax);
  if (barEnd < xmin)
  {
    grSetForeground(d->fgColor);
    grDrawText(x, y, text);
  }
  else if (barEnd > xmax)
  {
    grSetForeground(d->bgColor);
    grDrawText(x, y, text);
  }
  else
  {
    // The same text is drawn twice at the same place, each time clipped to one side of the bar's
    // end. For a text from 70 to 110 and a bar ending at 90, columns 70 to 90 take the background
    // colour and the rest the foreground colour.
    grSetClipArea(xmin, barEnd, ymin, ymax);
    grSetClipMode(1);
    grSetForeground(d->bgColor);
    grDrawText(x, y, text);
    grSetClipArea(barEnd, xmax, ymin, ymax);
    grSetForeground(d->fgColor);
    grDrawText(x, y, text);
    // Clipping belongs to the image canvas, which is used again, so leaving it on would confine
    // the next painting to this strip.
    grSetClipMode(0);
  }
}

void draw(const KelGaugeData* d)
{
  // The frame takes two pixels on each side and the margin comes inside it. A gauge of 180 by 20
  // with margin 1 has a border of 3 and an inner width of 174.
  const int border = d->margin + 2;
  const int top = d->height - 1 - border;
  const int inner = d->width - 2 * border;
  kelCtlDrawSunkenFrame(0, 0, d->width - 1, d->height - 1, d->light, d->mid, d->shadow);
  grSetForeground(d->fgColor);
  const double range = d->max - d->min;
  const double fraction = range != 0.0 ? (d->value - d->min) / range : 0.0;
  if (!d->dashed)
  {
    // The half rounds to the nearest pixel: at half the range, 174 * 0.5 + 0.5 = 87.5 becomes 87,
    // and the bar ends at 90.
    const int x = border + static_cast<int>(std::trunc(inner * fraction + 0.5));
    // A box includes both of its end columns, so even an empty bar would paint one column without
    // this test.
    if (d->value != d->min && range != 0.0)
      grFillBox(border, x, border, top);
    if (d->showText)
      drawText(d, x);
    return;
  }
  // Blocks of a twentieth of the inner width less a 3-pixel gap, each drawn only when the value
  // covers the whole of it. Without room inside the frame there is no block to draw.
  if (d->value == d->min || range == 0.0 || inner <= 0)
    return;
  const float step = static_cast<float>(inner) / 20.0f;
  const float block = step - 3.0f;
  // Both sides of the comparison are whole hundredths of a pixel, which keeps small float errors
  // from dropping a block. With an inner width of 174 at half the range the limit is 8700: block 9
  // ends at 8400 and is drawn, block 10 would end at 9270 and stops the loop.
  const int limit = static_cast<int>(100.0f * static_cast<float>(inner) * static_cast<float>(fraction));
  for (int i = 0; i <= 20; ++i)
  {
    const float pos = step * static_cast<float>(i);
    if (static_cast<int>((pos + block) * 100.0f + 0.5f) > limit)
      break;
    grFillBox(border + static_cast<int>(pos + 0.5f), border + static_cast<int>(pos + block + 0.5f) - 1, border, top);
  }
}

int paint(KelElement* e)
{
  KelGaugeData* d = kelGaugeData(e);
  if (!d || !d->windowCanvas)
    return KEL_RESULT_DEFAULT;
  // An earlier resize may have found no area or failed to make the image, so it is tried again
  // before giving up.
  if (!d->image)
    resize(e, d->width, d->height);
  if (!d->imageCanvas)
    return KEL_RESULT_DEFAULT;
  GrCanvas* previous = grGetActiveCanvas();
  // The colours are looked up at every painting, because the background may be inherited from an
  // ancestor and change without this element being told.
  d->bgColor = kelCtlStringToColor(kelCtlBgColor(e));
  kelCtlShadeColors(d->bgColor, &d->light, &d->mid, &d->shadow);
  d->fgColor = kelCtlStringToColor(KelGetAttribute(e, "FGCOLOR"));
  grActivateCanvas(d->imageCanvas);
  grSetBackground(d->bgColor);
  grClear();
  draw(d);
  // The finished image is copied in one step, so the window does not show the stages of the
  // drawing.
  grActivateCanvas(d->windowCanvas);
  grPutServerImage(d->image, 0, 0);
  if (previous && previous != d->windowCanvas)
    grActivateCanvas(previous);
  return KEL_RESULT_DEFAULT;
}

KelElement* create(KelClass*, void**)
{
  KelElement* e = KelCanvas("");
  if (!e)
    return nullptr;
  // The zeroed record has no canvases, no font and no text, so a new gauge shows its percentage.
  // If the allocation fails, the canvas element made above is destroyed again.
  KelGaugeData* d = static_cast<KelGaugeData*>(std::calloc(1, sizeof(KelGaugeData)));
  if (!d)
  {
    KelDestroy(e);
    return nullptr;
  }
  d->bgColor = 0xC0C0C0;
  d->fgColor = 0x4060C0;
  d->light = 0xFFFFFF;
  d->mid = 0xC0C0C0;
  d->shadow = 0x808080;
  d->max = 1.0;
  d->showText = 1;
  d->margin = 1;
  kelSetOwnAttribute(e, kDataName, reinterpret_cast<const char*>(d));
  kelSetOwnAttribute(e, "RESIZE_CB", kResize);
  kelSetOwnAttribute(e, "MAP_CB", kMap);
  kelSetOwnAttribute(e, "ACTION", kRedraw);
  kelSetOwnAttribute(e, "EXPAND", "NO");
  kelSetOwnAttribute(e, "BORDER", "NO");
  kelSetOwnAttribute(e, "SCROLLBAR", "NO");
  kelSetOwnAttribute(e, "FGCOLOR", "64 96 192");
  kelSetOwnAttribute(e, "SIZE", "180x20");
  // The attributes above hold only names; these calls tie the names to the functions, and all
  // gauges share them.
  KelSetFunction(kResize, KelToCallback(resize));
  KelSetFunction(kMap, KelToCallback(map));
  KelSetFunction(kRedraw, KelToCallback(paint));
  return e;
}

void destroy(KelElement* e)
{
  KelGaugeData* d = kelGaugeData(e);
  if (d)
  {
    GrCanvas* previous = grGetActiveCanvas();
    // The image canvas goes before its image. The previous canvas is activated again only if it is
    // neither of the gauge's own, since those are being destroyed.
    if (d->imageCanvas)
      grDestroyCanvas(d->imageCanvas);
    if (d->image)
      grDestroyServerImage(d->image);
    if (previous && previous != d->imageCanvas && previous != d->windowCanvas)
      grActivateCanvas(previous);
    if (d->windowCanvas)
      grDestroyCanvas(d->windowCanvas);
    std::free(d->text);
    std::free(d->font);
    std::free(d);
    // Clears the link to the freed record before the default destruction, so that a callback
    // arriving during it finds no record and returns.
    kelSetOwnAttribute(e, kDataName, nullptr);
  }
  kelClassDefaultDestroy(e);
}

// A missing value gives the stated default, while text that is no number gives 0 through atof.
double number(const char* value, double none)
{
  return value ? std::atof(value) : none;
}

void setAttr(KelElement* e, const char* name, const char* value)
{
  KelGaugeData* d = kelGaugeData(e);
  if (!d || !name)
  {
    kelClassDefaultSetAttribute(e, name, value);
    return;
  }
  // Names handled here are kept in the record and not passed to the class default; any other name
  // goes there and returns without clamping or repainting.
  if (!std::strcmp(name, "VALUE"))
    d->value = number(value, 0.0);
  else if (!std::strcmp(name, "MIN"))
    d->min = number(value, 0.0);
  else if (!std::strcmp(name, "MAX"))
    d->max = number(value, 1.0);
  else if (!std::strcmp(name, "SHOW_TEXT") || !std::strcmp(name, "DASHED"))
  {
    // Only two names reach this branch and their first letters differ. A value other than "YES" or
    // "NO" leaves the flag unchanged.
    int& flag = name[0] == 'S' ? d->showText : d->dashed;
    if (kelCtlIsWord(value, "YES"))
      flag = 1;
    else if (kelCtlIsWord(value, "NO"))
      flag = 0;
  }
  else if (!std::strcmp(name, "MARGIN"))
    d->margin = value ? std::atoi(value) : 1;
  else if (!std::strcmp(name, "TEXT"))
    replace(&d->text, value);
  else if (!std::strcmp(name, "FONT"))
  {
    const char* native = kelgtkMapFontName(value);
    // A font name that cannot be mapped keeps the present font and skips the repaint.
    if (!native)
      return;
    replace(&d->font, native);
  }
  else if (!std::strcmp(name, "WIN_FONT"))
    replace(&d->font, value);
  else
  {
    kelClassDefaultSetAttribute(e, name, value);
    return;
  }
  clamp(d);
  // Before mapping there is nothing to draw on; the stored values appear at the first painting.
  if (d->windowCanvas)
    paint(e);
}

char* getAttr(KelElement* e, const char* name)
{
  // Shared by all gauges and by both numeric attributes, so a returned number lasts only until the
  // next such query.
  static char buffer[64];
  KelGaugeData* d = kelGaugeData(e);
  if (!d || !name)
    return kelClassDefaultGetAttribute(e, name);
  if (!std::strcmp(name, "VALUE"))
  {
    // This format keeps six significant digits: 0.123456789 reads back as 0.123457.
    std::snprintf(buffer, sizeof buffer, "%g", d->value);
    return buffer;
  }
  // Hands out the record's own string, which is valid until "TEXT" is set again or the gauge is
  // destroyed, and null while the percentage is shown.
  if (!std::strcmp(name, "TEXT"))
    return d->text;
  if (!std::strcmp(name, "SHOW_TEXT"))
    return const_cast<char*>(d->showText ? "YES" : "NO");
  if (!std::strcmp(name, "DASHED"))
    return const_cast<char*>(d->dashed ? "YES" : "NO");
  if (!std::strcmp(name, "MARGIN"))
  {
    std::snprintf(buffer, sizeof buffer, "%d", d->margin);
    return buffer;
  }
  return kelClassDefaultGetAttribute(e, name);
}

} // namespace

KelGaugeData* kelGaugeData(KelElement* e)
{
  return static_cast<KelGaugeData*>(kelCtlRecord(e, kClassName, kDataName));
}

int KelGaugeOpen(void)
{
  // A class that is already registered is left alone, so repeated calls are harmless. A failed
  // registration also returns 0.
  if (kelClassFind(kClassName))
    return 0;
  KelClass* c = kelClassRegister(kClassName, nullptr);
  if (!c)
    return 0;
  kelClassSetMethod(c, "CREATE", reinterpret_cast<KelMethod>(create));
  kelClassSetMethod(c, "DESTROY", reinterpret_cast<KelMethod>(destroy));
  kelClassSetMethod(c, "SETATTR", reinterpret_cast<KelMethod>(setAttr));
  kelClassSetMethod(c, "GETATTR", reinterpret_cast<KelMethod>(getAttr));
  return 0;
}

// The class must have been registered by KelGaugeOpen before this can create anything.
KelElement* KelGauge(void)
{
  return KelCreate(kClassName);
}
