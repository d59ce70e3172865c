// The dial: class methods, canvas callbacks, the three drawings and input.
#include "keldial.h"

#include "gr.h"
#include "kelcore.h"
#include "kelctrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Keeps one angle in radians per dial and turns it by mouse drag, arrow keys or wheel, then
// repaints and reports it. The type setter picks the axis, the drawing function and the motion
// callback together, so these must change as one. A resize or a new type recounts the marks and
// the radius, which the drag arithmetic divides by. Mouse points are stored with y upwards, as on
// the canvas, while the callbacks receive y downwards. A press must come before a drag, because it
// records the point from which the first movement is measured.
const char kClassNameDial[] = "dial";
const char kDataNameDial[] = "DIAL_DATA";

// The dial's angles are these decimal values, not the exact multiples of pi.
const double kQuarter = 1.5708;
const double kHalf = 3.1416;
const double kWhole = 6.2832;
// Ten of these steps make kHalf and twenty make kWhole.
const double kKeyStep = 0.31416;
// Slightly less than one step, so that a single step away from zero survives snap() while anything
// smaller falls back to zero.
const double kSnap = 0.31104950495049505; // kKeyStep / 1.01
const double kDegrees = 57.296;

enum
{
  KIND_VERTICAL = 1,
  KIND_HORIZONTAL = 2,
  KIND_CIRCULAR = 3
};

enum
{
  KEY_UP = 328,
  KEY_LEFT = 331,
  KEY_RIGHT = 333,
  KEY_DOWN = 336
};

// Fills the ramp from the foreground towards the target in ten equal integer steps. With a
// foreground of 64 and an active dial the step is (255 - 64) / 10 = 19, so entry 10 is 254; an
// inactive dial steps by 12 and ends at 184. It must run again whenever the foreground or the
// active flag changes.
void shadeRamp(KelDialData* d)
{
  const int target = d->active ? 255 : 192;
  const int fg[3] = {d->fgRed, d->fgGreen, d->fgBlue};
  for (int i = 0; i <= 10; ++i)
  {
    int c[3];
    for (int k = 0; k < 3; ++k)
      c[k] = (fg[k] + i * ((target - fg[k]) / 10)) & 0xFF;
    d->ramp[i] = (c[0] << 16) | (c[1] << 8) | c[2];
  }
}

// The length the marks are spread over, by kind.
int length(const KelDialData* d)
{
  const int w = d->picture.width, h = d->picture.height;
  return d->kind == KIND_VERTICAL ? h : d->kind == KIND_CIRCULAR ? std::min(w, h) : w;
}

// Derives the mark count and radius from the picture size, the kind and the density. A horizontal
// dial 80 pixels long with density 0.2 has 72 * 0.2 = 14.4, hence 14 marks, and a radius of 36. A
// changed density has no effect on the count until this runs again.
void measureDial(KelDialData* d)
{
  const int w = d->picture.width, h = d->picture.height;
  // Held to a count every paint can afford (and an integer can hold), whatever the density.
  const double wanted = std::trunc((length(d) - 8) * d->density);
  // The comparison is false for a density that is not a number, which therefore gives no marks
  // instead of an undefined conversion to int.
  const int marks = wanted >= 1 ? static_cast<int>(std::min(wanted, 100000.0)) : 0;
  d->marks = marks > 0 && length(d) > 8 ? marks : 0;
  if (d->kind == KIND_VERTICAL)
    d->radius = (h - 8) / 2.0;
  else if (d->kind == KIND_CIRCULAR)
    d->radius = std::min(w, h) / 2 - 6;
  else
    d->radius = (w - 8) / 2.0;
}

// The first mark's angle: within [0, step) for a negative angle, within (0, step] otherwise.
double firstMark(double value, double step)
{
  // The angle is reduced to the first mark on the visible side; fmod keeps the sign of its first
  // argument, hence the two cases. With 14 marks the step is 0.4488: a value of 1.0 gives 0.1024,
  // and -1.0 gives -0.1024 + 0.4488 = 0.3464.
  const double r = std::fmod(value, step);
  if (value < 0)
    return r < 0 ? r + step : 0.0;
  return r > 0 ? r : step;
}

int rampColour(const KelDialData* d, double g)
{
  // The middle of the cylinder, at a quarter turn, gets entry 10 and both edges get entry 0; an
  // angle of 0.7854 lies halfway and gets entry 5. The clamp below absorbs rounding at the ends.
  int i = 10 - static_cast<int>(std::trunc(std::fabs(g - kQuarter) / kQuarter * 10));
  return d->ramp[std::max(0, std::min(10, i))];
}

// The cylinder seen from the side, along one axis; box draws a band between two positions
// along it, groove a mark at one position, frame the raised frame between the two ends.
template <typename Band, typename Frame, typename Groove>
void drawCylinder(KelDialData* d, int size, Band band, Frame frame, Groove groove)
{
  const double m = size / 2.0;
  d->radius = (size - 8) / 2.0;
  const double r = d->radius;
  const double step = d->marks > 0 ? kWhole / d->marks : 0.0;
  const double dg = kQuarter / 10;
  int low = size / 2, high = size / 2;
  // The visible half turn is painted in two runs of about ten bands, from the low edge to the
  // middle and from there to the high edge. Equal angles give narrow bands near the edges and wide
  // ones in the middle, which makes the surface look round. Each band starts where the previous
  // one ended, so no gap shows.
  for (double g = 0; g < kQuarter; g += dg)
  {
    const int y1 = static_cast<int>(std::trunc(m - std::cos(g) * r));
    const int y2 = static_cast<int>(std::trunc(m - std::cos(g + dg) * r));
    low = std::min(low, y1);
    grSetForeground(rampColour(d, g));
    // Below 8 pixels the radius is negative and the two positions swap, so they are put in order
    // here.
    band(std::min(y1, y2), std::max(y1, y2));
  }
  for (double g = kQuarter; g < kHalf; g += dg)
  {
    const int y1 = static_cast<int>(std::trunc(m + std::fabs(std::cos(g)) * r));
    const int y2 = static_cast<int>(std::trunc(m + std::fabs(std::cos(g + dg)) * r));
    high = std::max(high, y2);
    grSetForeground(rampColour(d, g));
    band(std::min(y1, y2), std::max(y1, y2));
  }
  // The frame follows the bands because it is drawn over their outer pixels, and it uses the
  // extent they really reached after truncation.
  frame(low, high);
  if (d->marks <= 0)
    return;
  // Marks beyond kHalf are on the hidden back. A growing value moves every mark towards the high
  // end, since the position is m - cos(a) * r.
  for (double a = firstMark(d->value, step); a < kHalf; a += step)
  {
    const int y = static_cast<int>(std::trunc(m - std::cos(a) * r));
    // A groove is two pixels thick, so marks close to either end are left out to keep the frame
    // intact.
    if (y - low >= 3 && high - y >= 3)
      groove(y);
  }
}

void drawVertical(KelDialData* d)
{
  const int w = d->picture.width;
  drawCylinder(
    d, d->picture.height, [&](int y1, int y2) { grFillBox(4, w - 6, y1, y2); },
    [&](int low, int high) { kelCtlDrawRaisedFrame(3, low, w - 4, high, d->light, d->mid, d->shadow); },
    [&](int y) { kelCtlDrawHorizontalGroove(4, w - 6, y, d->light, d->shadow); });
}

void drawHorizontal(KelDialData* d)
{
  const int h = d->picture.height;
  drawCylinder(
    d, d->picture.width, [&](int x1, int x2) { grFillBox(x1, x2, 5, h - 5); },
    [&](int low, int high) { kelCtlDrawRaisedFrame(low, 3, high, h - 4, d->light, d->mid, d->shadow); },
    [&](int x) { kelCtlDrawVerticalGroove(x, 5, h - 5, d->light, d->shadow); });
}

// A knob of 5 by 5 pixels with its lower-left corner at x, y.
void knob(const KelDialData* d, int x, int y)
{
  grSetForeground(d->background);
  grFillBox(x, x + 4, y, y + 4);
  kelCtlDrawLine(d->light, x, y + 1, x, y + 3);
  kelCtlDrawLine(d->light, x + 1, y + 4, x + 3, y + 4);
  kelCtlDrawLine(d->mid, x + 1, y, x + 4, y);
  kelCtlDrawLine(d->mid, x + 4, y, x + 4, y + 3);
  // The shadow lines replace the middle of the mid-coloured edges just drawn, so they have to come
  // after them.
  kelCtlDrawLine(d->shadow, x + 2, y, x + 3, y);
  kelCtlDrawLine(d->shadow, x + 4, y + 1, x + 4, y + 2);
}

void drawCircular(KelDialData* d)
{
  const int w = d->picture.width, h = d->picture.height;
  const int cx = w / 2, cy = h / 2;
  d->radius = std::min(w, h) / 2 - 6;
  // The arc and sector calls take full widths and heights, so this is the diameter: a 40 by 35
  // dial has a radius of 17 - 6 = 11 and a diameter of 22.
  const int e = static_cast<int>(std::trunc(2 * d->radius));
  grSetForeground(d->mid);
  grSetLineWidth(2);
  grDrawArc(cx, cy, e - 1, e - 1, -135, 45);
  grSetLineWidth(1);
  grSetForeground(d->background);
  grFillSector(cx, cy, e - 2, e - 2, 0, 360);
  grSetForeground(d->light);
  grDrawArc(cx, cy, e, e, 45, 225);
  grSetForeground(d->shadow);
  grDrawArc(cx, cy, e, e, -135, 45);
  // An infinite or undefined angle would give coordinates that cannot be converted to int.
  if (d->marks > 0 && std::isfinite(d->value))
  {
    const double step = kWhole / d->marks;
    for (int i = 0; i < d->marks; ++i)
    {
      // Mark 0 stands at the value itself, so an angle of 0 points right and a quarter turn points
      // up. The pointer line is drawn before its knob, and the centre knob comes last, so both of
      // its ends are covered.
      const double a = d->value + i * step;
      const int x = static_cast<int>(std::trunc(cx + std::cos(a) * (d->radius - 6)));
      const int y = static_cast<int>(std::trunc(cy + std::sin(a) * (d->radius - 6)));
      if (i == 0)
        kelCtlDrawLine(0x000000, cx, cy, x, y);
      knob(d, x - 2, y - 2);
    }
  }
  knob(d, cx - 2, cy - 2);
}

// The record stays in radians and only the reported number is scaled: 1.5708 is reported in
// degrees as about 90.
void report(KelElement* e, const KelDialData* d, const char* callback)
{
  kelCtlCallValue(e, callback, d->value * d->unit);
}

int resizeCb(KelElement* e, int, int)
{
  KelDialData* d = kelDialData(e);
  if (!d)
    return KEL_RESULT_DEFAULT;
  if (kelCtlImageResize(&d->picture, e))
    shadeRamp(d);
  // Runs after the picture has been resized, because it reads the new width and height.
  measureDial(d);
  return KEL_RESULT_DEFAULT;
}

int buttonCb(KelElement* e, int button, int pressed, int x, int y, char*)
{
  KelDialData* d = kelDialData(e);
  if (!d || button != '1' || !d->active)
    return KEL_RESULT_DEFAULT;
  if (pressed)
  {
    d->lastX = x;
    // Turns the callback's downward y into an upward one: in a picture 80 high, y 0 becomes 79.
    d->lastY = d->picture.height - y - 1;
    // A cylinder reports the turn since this press, whereas a circular dial goes on from the angle
    // it shows.
    if (d->kind != KIND_CIRCULAR)
      d->value = 0.0;
    report(e, d, "BUTTON_PRESS_CB");
  }
  else
  {
    kelCtlRedraw(e, d);
    report(e, d, "BUTTON_RELEASE_CB");
  }
  return KEL_RESULT_DEFAULT;
}

bool dragging(const KelDialData* d, const char* status)
{
  // A dial 8 pixels long or less has no radius to turn by.
  return d && status && std::strlen(status) >= 3 && status[2] == '1' && d->active && length(d) > 8;
}

int motionV(KelElement* e, int, int y, char* status)
{
  KelDialData* d = kelDialData(e);
  if (!dragging(d, status) || d->radius <= 0)
    return KEL_RESULT_DEFAULT;
  const int yUp = d->picture.height - y - 1;
  // Dividing pixels by the radius gives radians, so the middle of the surface keeps pace with the
  // pointer: with a radius of 36, a drag of 36 pixels upwards adds 1.
  d->value += (yUp - d->lastY) / d->radius;
  d->lastY = yUp;
  kelCtlRedraw(e, d);
  report(e, d, "MOUSEMOVE_CB");
  return KEL_RESULT_DEFAULT;
}

int motionH(KelElement* e, int x, int, char* status)
{
  KelDialData* d = kelDialData(e);
  if (!dragging(d, status) || d->radius <= 0)
    return KEL_RESULT_DEFAULT;
  d->value += (x - d->lastX) / d->radius;
  d->lastX = x;
  kelCtlRedraw(e, d);
  report(e, d, "MOUSEMOVE_CB");
  return KEL_RESULT_DEFAULT;
}

int motionC(KelElement* e, int x, int y, char* status)
{
  KelDialData* d = kelDialData(e);
  if (!dragging(d, status))
    return KEL_RESULT_DEFAULT;
  const int cx = d->picture.width / 2, cy = d->picture.height / 2;
  const int yUp = d->picture.height - y - 1;
  const double px = d->lastX - cx, py = d->lastY - cy;
  const double qx = x - cx, qy = yUp - cy;
  const double lp = std::hypot(px, py), lq = std::hypot(qx, qy);
  // A point exactly on the centre has no direction, and its zero length would be a divisor below.
  if (lp == 0 || lq == 0)
    return KEL_RESULT_DEFAULT;
  // The cosine of the angle between the last and the current point, both seen from the centre.
  // Going from (10, 0) to (0, 10) gives 0, and acos makes that a quarter turn.
  const double k = (px * qx + py * qy) / (lp * lq);
  // Rounding can push the cosine just past 1, where acos is undefined. The last point is left as
  // it was, so this small movement is counted with the next one.
  if (k < -1 || k > 1)
    return KEL_RESULT_DEFAULT;
  // Counter-clockwise turns add.
  d->value += px * qy - qx * py > 0 ? std::acos(k) : -std::acos(k);
  kelCtlRedraw(e, d);
  d->lastX = x;
  d->lastY = yUp;
  report(e, d, "MOUSEMOVE_CB");
  return KEL_RESULT_DEFAULT;
}

// Removes the remainder that repeated additions leave near zero, so that stepping back reaches
// exactly 0. A step down from 0.5 gives 0.18584, which also becomes 0.
void snap(KelDialData* d)
{
  if (std::fabs(d->value) < kSnap)
    d->value = 0.0;
}

// Maps a held arrow key onto the three mouse callbacks: the first press reports a press, each
// repeated press while keyHeld is set turns by one step and reports a move, and the release
// reports the final angle. The four keys share one flag.
int keyCb(KelElement* e, int code, int pressed)
{
  KelDialData* d = kelDialData(e);
  if (!d || !d->active || (code != KEY_UP && code != KEY_LEFT && code != KEY_RIGHT && code != KEY_DOWN))
    return KEL_RESULT_DEFAULT;
  const char* callback;
  if (!pressed)
  {
    d->keyHeld = 0;
    callback = "BUTTON_RELEASE_CB";
  }
  else if (d->keyHeld)
  {
    d->value += code == KEY_UP || code == KEY_RIGHT ? kKeyStep : -kKeyStep;
    snap(d);
    callback = "MOUSEMOVE_CB";
  }
  else
  {
    // The first press turns nothing; a circular dial keeps its angle, as at a mouse press.
    d->keyHeld = 1;
    if (d->kind != KIND_CIRCULAR)
      d->value = 0.0;
    callback = "BUTTON_PRESS_CB";
  }
  kelCtlRedraw(e, d);
  report(e, d, callback);
  return KEL_RESULT_DEFAULT;
}

int wheelCb(KelElement* e, float turn)
{
  KelDialData* d = kelDialData(e);
  if (!d || !d->active)
    return KEL_RESULT_DEFAULT;
  // The turn may be fractional or negative; 2 adds 0.62832. The wheel adds to the current angle
  // for every kind and reports a move without a press or release.
  d->value += static_cast<double>(turn) * kKeyStep;
  snap(d);
  kelCtlRedraw(e, d);
  report(e, d, "MOUSEMOVE_CB");
  return KEL_RESULT_DEFAULT;
}

// Any text other than the two tested words, and a missing one, gives a horizontal dial. Each
// branch also sets a default size for the new shape.
void setTypeDial(KelElement* e, KelDialData* d, const char* value)
{
  if (kelCtlIsWord(value, "VERTICAL"))
  {
    kelSetOwnAttribute(e, "MOTION_CB", "kelctldialmotionv");
    kelSetOwnAttribute(e, "SIZE", "16x80");
    kelSetOwnAttribute(e, "TYPE", "VERTICAL");
    d->kind = KIND_VERTICAL;
    d->draw = drawVertical;
  }
  else if (kelCtlIsWord(value, "CIRCULAR"))
  {
    kelSetOwnAttribute(e, "MOTION_CB", "kelctldialmotionc");
    kelSetOwnAttribute(e, "SIZE", "40x35");
    kelSetOwnAttribute(e, "TYPE", "CIRCULAR");
    d->kind = KIND_CIRCULAR;
    d->draw = drawCircular;
  }
  else
  {
    kelSetOwnAttribute(e, "MOTION_CB", "kelctldialmotionh");
    kelSetOwnAttribute(e, "SIZE", "80x16");
    kelSetOwnAttribute(e, "TYPE", "HORIZONTAL");
    d->kind = KIND_HORIZONTAL;
    d->draw = drawHorizontal;
  }
  // Has to follow the new kind, which decides the side that counts as the length.
  measureDial(d);
}

void setAttrDial(KelElement* e, const char* name, const char* value)
{
  KelDialData* d = kelDialData(e);
  if (!d || !name)
  {
    kelClassDefaultSetAttribute(e, name, value);
    return;
  }
  bool handled = true;
  // Taken in radians whatever the unit is.
  if (!std::strcmp(name, "VALUE"))
    d->value = value ? std::atof(value) : 0.0;
  else if (!std::strcmp(name, "UNIT"))
    d->unit = kelCtlIsWord(value, "DEGREES") ? kDegrees : 1.0;
  else if (!std::strcmp(name, "DENSITY"))
    d->density = value ? std::atof(value) : 0.2;
  else if (!std::strcmp(name, "ACTIVE"))
  {
    d->active = kelCtlActive(value);
    shadeRamp(d);
  }
  else if (!std::strcmp(name, "FGCOLOR"))
  {
    unsigned r = d->fgRed, g = d->fgGreen, b = d->fgBlue;
    // A text that names no colour leaves the present foreground in place.
    if (value && kelParseRGB(value, &r, &g, &b))
    {
      d->fgRed = static_cast<unsigned char>(r);
      d->fgGreen = static_cast<unsigned char>(g);
      d->fgBlue = static_cast<unsigned char>(b);
    }
    shadeRamp(d);
  }
  else if (!std::strcmp(name, "TYPE"))
    setTypeDial(e, d, value);
  else
    handled = false;
  kelCtlAttributeSet(e, name, value, handled, d);
}

KelElement* createDial(KelClass*, void** args)
{
  KelDialData* d = static_cast<KelDialData*>(std::calloc(1, sizeof(KelDialData)));
  if (!d)
    return nullptr;
  // The zeroed record already means no key held, angle 0 and no kind; only fields with another
  // default are set, and the colours must precede the first ramp.
  d->active = 1;
  d->unit = 1.0;
  d->density = 0.2;
  d->fgRed = d->fgGreen = d->fgBlue = 64;
  shadeRamp(d);
  // The three motion functions are registered for every dial but bound to no attribute here, since
  // setTypeDial selects one by its name.
  static const KelCtlCallbackName callbacks[] = {
    {"RESIZE_CB", "kelctldialresize", KelToCallback(resizeCb)},
    {"ACTION", "kelctldialredraw", KelToCallback(kelCtlRepaintCb<KelDialData, kelDialData>)},
    {"BUTTON_CB", "kelctldialbutton", KelToCallback(buttonCb)},
    {"GETFOCUS_CB", "kelctldialgetfocus", KelToCallback(kelCtlFocusCb<KelDialData, kelDialData, true>)},
    {"KILLFOCUS_CB", "kelctldialkillfocus", KelToCallback(kelCtlFocusCb<KelDialData, kelDialData, false>)},
    {"WHEEL_CB", "kelctldialwheel", KelToCallback(wheelCb)},
    {"KEYPRESS_CB", "kelctldialkeypress", KelToCallback(keyCb)},
    {nullptr, "kelctldialmotionv", KelToCallback(motionV)}, // "MOTION_CB", by "TYPE"
    {nullptr, "kelctldialmotionh", KelToCallback(motionH)},
    {nullptr, "kelctldialmotionc", KelToCallback(motionC)},
  };
  KelElement* e = kelCtlCanvasFor(kDataNameDial, d, callbacks);
  if (!e)
    return nullptr;
  kelSetOwnAttribute(e, "UNIT", "RADIANS");
  kelSetOwnAttribute(e, "FGCOLOR", "64 64 64");
  kelSetOwnAttribute(e, "DENSITY", "0.2");
  // Without a type argument the dial keeps kind 0 and no drawing function until "TYPE" is set.
  if (args && args[0])
    setTypeDial(e, d, static_cast<const char*>(args[0]));
  return e;
}

} // namespace

KelDialData* kelDialData(KelElement* e)
{
  return static_cast<KelDialData*>(kelCtlRecord(e, kClassNameDial, kDataNameDial));
}

int KelDialOpen(void)
{
  return kelCtlRegister(kClassNameDial, "s", createDial, kelCtlDestroyMethod<KelDialData, kelDialData, kDataNameDial>,
                        setAttrDial, kelCtlGetAttr<KelDialData, kelDialData>);
}

KelElement* KelDial(const char* kind)
{
  return KelCreateWithArgs(kClassNameDial, const_cast<char*>(kind), nullptr);
}
