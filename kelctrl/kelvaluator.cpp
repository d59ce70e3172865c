// The valuator: class methods, canvas callbacks, drawing and input.
#include "kelvaluator.h"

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

const char kClassNameValuator[] = "val";
const char kDataNameValuator[] = "VALUATOR_DATA";

enum
{
  KEY_HOME = 327,
  KEY_UP_VALUATOR = 328,
  KEY_PAGE_UP = 329,
  KEY_LEFT_VALUATOR = 331,
  KEY_RIGHT_VALUATOR = 333,
  KEY_END = 335,
  KEY_DOWN_VALUATOR = 336,
  KEY_PAGE_DOWN = 337
};

// Zero when "MIN" equals "MAX", which is why fraction() tests it before dividing.
double range(const KelValuatorData* d)
{
  return d->maximum - d->minimum;
}

// Run after each change that could leave the limits. A NaN fails both comparisons and passes
// through unchanged, so fraction() has to cope with it.
void clampValuator(KelValuatorData* d)
{
  if (d->value > d->maximum)
    d->value = d->maximum;
  else if (d->value < d->minimum)
    d->value = d->minimum;
}

// Where the value lies along the range, from 0 to 1; the start when the range is empty.
double fraction(const KelValuatorData* d)
{
  const double t = range(d) != 0.0 ? (d->value - d->minimum) / range(d) : 0.0;
  return std::isfinite(t) ? t : 0.0; // a value that is no number sits at the start
}

// The position of tick i of n along a span, from 13 (integer arithmetic, free of overflow).
int tickAt(int i, int n, int span)
{
  // Tick 1 of 5 over a span of 98 lies at 1 * 98 / 4 + 13 = 37. n must be at least 2, or the
  // division is by zero; tickCount() gives 3 or more whenever ticks is above 2.
  return static_cast<int>(static_cast<long long>(i) * span / (n - 1)) + 13;
}

// More ticks than pixels along the span would only draw the same grooves again.
int tickCount(const KelValuatorData* d, int span)
{
  // A span of 98 allows at most 99 ticks. The floor of 2 under the span keeps the result at 3 or
  // more for a tiny or negative span, which tickAt() relies on.
  return std::min(d->ticks, std::max(span, 2) + 1);
}

// Painted back to front: the channel, the ticks on both sides, then the handle over them. Every
// position comes from the picture's size and the value, so nothing has to be remembered between
// draws.
void drawVerticalValuator(KelValuatorData* d)
{
  const int w = d->picture.width, h = d->picture.height;
  const int light = d->light, mid = d->mid, shadow = d->shadow;
  const int gx = (w - 4) / 2;
  kelCtlDrawSunkenFrame(gx, 12, gx + 3, h - 12, light, mid, shadow);
  if (d->ticks > 2)
  {
    auto tick = [&](int y) {
      kelCtlDrawHorizontalGroove(1, 4, y, light, shadow);
      kelCtlDrawHorizontalGroove(w - 5, w - 2, y, light, shadow);
    };
    const int n = tickCount(d, h - 26);
    for (int i = 0; i <= n - 2; ++i)
      tick(tickAt(i, n, h - 26));
    // The last tick goes straight to the far end of the handle's travel, the same place tickAt()
    // would give for i = n - 1: 98 + 13 = 111 for a height of 124.
    tick(h - 13);
  }
  const int hx = (w - 16) / 2;
  // The centre of the handle runs from 13 to h - 13, which leaves room for its 12 pixels on the
  // lower side. With h = 124 and the value halfway, 98 * 0.5 + 13 = 62, and the frame covers 50 to
  // 73.
  const int hy = static_cast<int>(std::trunc((h - 26) * fraction(d) + 12 + 1));
  kelCtlDrawRaisedFrame(hx, hy - 12, hx + 15, hy + 11, light, mid, shadow);
  grSetForeground(d->background);
  // Covers the channel inside the frame, so it has to come before the centre mark. Both x bounds
  // are passed first, then both y bounds, unlike the frame calls, which take corner by corner.
  grFillBox(hx + 1, hx + 13, hy - 10, hy + 10);
  kelCtlDrawHorizontalGroove(hx + 2, hx + 12, hy, light, shadow);
}

void drawHorizontalValuator(KelValuatorData* d)
{
  const int w = d->picture.width, h = d->picture.height;
  const int light = d->light, mid = d->mid, shadow = d->shadow;
  const int gy = (h - 4) / 2;
  kelCtlDrawSunkenFrame(12, gy, w - 12, gy + 3, light, mid, shadow);
  if (d->ticks > 2)
  {
    auto tick = [&](int x) {
      kelCtlDrawVerticalGroove(x, 1, 4, light, shadow);
      kelCtlDrawVerticalGroove(x, h - 5, h - 2, light, shadow);
    };
    const int n = tickCount(d, w - 26);
    for (int i = 0; i <= n - 2; ++i)
      tick(tickAt(i, n, w - 26));
    tick(w - 13);
  }
  // With w = 124 and the value a quarter of the way, 98 * 0.25 + 13 = 37.5, cut to 37. The minimum
  // gives 13, the maximum w - 13.
  const int hx = static_cast<int>(std::trunc((w - 26) * fraction(d) + 12 + 1));
  const int hy = (h - 16) / 2;
  kelCtlDrawRaisedFrame(hx - 12, hy, hx + 11, hy + 15, light, mid, shadow);
  grSetForeground(d->background);
  grFillBox(hx - 11, hx + 9, hy + 1, hy + 13);
  kelCtlDrawVerticalGroove(hx, hy + 3, hy + 13, light, shadow);
}

// The pointer is mapped over the span from 12 to size - 12; with no span, or no range, to the
// minimum.
double along(const KelValuatorData* d, int offset, int size)
{
  // For a size of 124 the span is 100, so offset 62 gives (62 - 12) / 100, half the range. Offsets
  // outside the span give values beyond the limits, which fromPointer() clamps.
  const int span = size - 24;
  if (span <= 0)
    return d->minimum;
  return d->minimum + range(d) * (offset - 12) / span;
}

// Turns y round, so that a larger pointer y gives a smaller value: with a height of 124, y = 111
// becomes offset 12, the minimum, and y = 11 becomes offset 112, the maximum.
double positionVertical(KelValuatorData* d, int, int y)
{
  return along(d, d->picture.height - y - 1, d->picture.height);
}

double positionHorizontal(KelValuatorData* d, int x, int)
{
  return along(d, x, d->picture.width);
}

void fromPointer(KelElement* e, KelValuatorData* d, int x, int y)
{
  // position is null from calloc until setTypeValuator() has run; the value then stays as it is.
  if (d->position)
    d->value = d->position(d, x, y);
  clampValuator(d);
  kelCtlRedraw(e, d);
}

// Repeated steps down end exactly at the minimum.
void snapValuator(KelValuatorData* d)
{
  // Ten steps of 0.1 down from 1 can leave a tiny remainder instead of 0, and this removes it. The
  // comparison is strict, so one step up from 0 to 0.01 in a range of 1 survives.
  if (std::fabs(d->value - d->minimum) < range(d) * d->step)
    d->value = d->minimum;
}

int resizeCbValuator(KelElement* e, int, int)
{
  if (KelValuatorData* d = kelValuatorData(e))
    kelCtlImageResize(&d->picture, e);
  return KEL_RESULT_DEFAULT;
}

// A press moves the value to the pointer and starts a drag; the release moves nothing and reports
// the value last reached. A release without a drag under way is not reported.
int buttonCbValuator(KelElement* e, int button, int pressed, int x, int y, char*)
{
  KelValuatorData* d = kelValuatorData(e);
  if (!d || button != '1' || !d->active)
    return KEL_RESULT_DEFAULT;
  if (pressed)
  {
    fromPointer(e, d, x, y);
    d->dragging = 1;
    kelCtlCallValue(e, "BUTTON_PRESS_CB", d->value);
  }
  else if (d->dragging)
  {
    kelCtlRedraw(e, d);
    d->dragging = 0;
    kelCtlCallValue(e, "BUTTON_RELEASE_CB", d->value);
  }
  return KEL_RESULT_DEFAULT;
}

int motionCbValuator(KelElement* e, int x, int y, char* status)
{
  KelValuatorData* d = kelValuatorData(e);
  // The length is tested before status[2] is read. The dragging test drops motion with button 1
  // held when no press was accepted here first.
  if (!d || !status || std::strlen(status) < 3 || status[2] != '1' || !d->dragging || !d->active)
    return KEL_RESULT_DEFAULT;
  fromPointer(e, d, x, y);
  kelCtlCallValue(e, "MOUSEMOVE_CB", d->value);
  return KEL_RESULT_DEFAULT;
}

// Gives keys the same three reports as the mouse, with dragging telling a first press from its
// repeats. Holding Right from 0 with a step of 0.01 reports a press at 0.01, a move at 0.02, and
// on letting go a release at 0.02.
int keyCbValuator(KelElement* e, int code, int pressed)
{
  KelValuatorData* d = kelValuatorData(e);
  if (!d || !d->active)
    return KEL_RESULT_DEFAULT;
  const double r = range(d);
  double change = 0.0;
  switch (code)
  {
  // These jump to an end, set below, and need no change; they are listed only to stay out of the
  // default case.
  case KEY_HOME:
  case KEY_END:
    break;
  case KEY_UP_VALUATOR:
  case KEY_RIGHT_VALUATOR:
    // Steps are fractions of the range: a step of 0.01 over 0 to 200 moves the value by 2.
    change = r * d->step;
    break;
  case KEY_LEFT_VALUATOR:
  case KEY_DOWN_VALUATOR:
    change = -r * d->step;
    break;
  case KEY_PAGE_UP:
    change = r * d->pageStep;
    break;
  case KEY_PAGE_DOWN:
    change = -r * d->pageStep;
    break;
  // Other keys leave before dragging is touched, so they cannot end or begin a change.
  default:
    return KEL_RESULT_DEFAULT;
  }
  const char* callback;
  if (pressed)
  {
    if (code == KEY_HOME)
      d->value = d->maximum;
    else if (code == KEY_END)
      d->value = d->minimum;
    else
    {
      d->value += change;
      clampValuator(d);
    }
    snapValuator(d);
    // Chosen before dragging is set on the next line; the other way round, the first press would
    // be reported as a move.
    callback = d->dragging ? "MOUSEMOVE_CB" : "BUTTON_PRESS_CB";
    d->dragging = 1;
  }
  else
  {
    d->dragging = 0;
    callback = "BUTTON_RELEASE_CB";
  }
  kelCtlRedraw(e, d);
  kelCtlCallValue(e, callback, d->value);
  return KEL_RESULT_DEFAULT;
}

// A turn has no held state, so it is reported as a press followed at once by a release, and
// dragging is left alone. A turn of 2 with a step of 0.01 over 0 to 200 adds 4.
int wheelCbValuator(KelElement* e, float turn)
{
  KelValuatorData* d = kelValuatorData(e);
  if (!d || !d->active)
    return KEL_RESULT_DEFAULT;
  d->value += static_cast<double>(turn) * d->step * range(d);
  clampValuator(d);
  snapValuator(d);
  kelCtlRedraw(e, d);
  kelCtlCallValue(e, "BUTTON_PRESS_CB", d->value);
  kelCtlCallValue(e, "BUTTON_RELEASE_CB", d->value);
  return KEL_RESULT_DEFAULT;
}

// draw and position are switched together, since both must work along the same axis. Text other
// than "VERTICAL" is stored as "HORIZONTAL", and the raster size is reset to suit the direction.
void setTypeValuator(KelElement* e, KelValuatorData* d, const char* value)
{
  const bool vertical = kelCtlIsWord(value, "VERTICAL");
  kelSetOwnAttribute(e, "TYPE", vertical ? "VERTICAL" : "HORIZONTAL");
  kelSetOwnAttribute(e, "RASTERSIZE", vertical ? "28x124" : "124x28");
  d->draw = vertical ? drawVerticalValuator : drawHorizontalValuator;
  d->position = vertical ? positionVertical : positionHorizontal;
}

// The fallback is for null only: text that is no number gives 0 from atof, even where none is 1.
double numberValuator(const char* value, double none)
{
  return value ? std::atof(value) : none;
}

// The limits clamp the value as soon as they change, so order matters: from the defaults, "VALUE"
// 50 before "MAX" 100 leaves 1, while "MAX" first keeps 50.
void setAttrValuator(KelElement* e, const char* name, const char* value)
{
  KelValuatorData* d = kelValuatorData(e);
  if (!d || !name)
  {
    kelClassDefaultSetAttribute(e, name, value);
    return;
  }
  bool handled = true;
  if (!std::strcmp(name, "VALUE"))
  {
    d->value = numberValuator(value, 0.0);
    clampValuator(d);
  }
  else if (!std::strcmp(name, "MIN"))
  {
    d->minimum = numberValuator(value, 0.0);
    clampValuator(d);
  }
  else if (!std::strcmp(name, "MAX"))
  {
    d->maximum = numberValuator(value, 1.0);
    clampValuator(d);
  }
  else if (!std::strcmp(name, "STEP"))
    d->step = numberValuator(value, 0.01);
  else if (!std::strcmp(name, "PAGESTEP"))
    d->pageStep = numberValuator(value, 0.1);
  else if (!std::strcmp(name, "SHOWTICKS"))
    d->ticks = value ? std::atoi(value) : 0;
  else if (!std::strcmp(name, "ACTIVE"))
    d->active = kelCtlActive(value);
  else if (!std::strcmp(name, "TYPE"))
    setTypeValuator(e, d, value);
  else
    handled = false;
  kelCtlAttributeSet(e, name, value, handled, d);
}

KelElement* createValuator(KelClass*, void** args)
{
  // Zeroed memory supplies the remaining defaults: value and minimum 0, no ticks, no drag, and no
  // draw or position function yet.
  KelValuatorData* d = static_cast<KelValuatorData*>(std::calloc(1, sizeof(KelValuatorData)));
  if (!d)
    return nullptr;
  d->active = 1;
  d->step = 0.01;
  d->pageStep = 0.1;
  d->maximum = 1.0;
  static const KelCtlCallbackName callbacks[] = {
    {"RESIZE_CB", "kelvaluator_resize", KelToCallback(resizeCbValuator)},
    {"ACTION", "kelvaluator_repaint", KelToCallback(kelCtlRepaintCb<KelValuatorData, kelValuatorData>)},
    {"BUTTON_CB", "kelvaluator_button", KelToCallback(buttonCbValuator)},
    {"MOTION_CB", "kelvaluator_motion", KelToCallback(motionCbValuator)},
    {"GETFOCUS_CB", "kelvaluator_getfocus", KelToCallback(kelCtlFocusCb<KelValuatorData, kelValuatorData, true>)},
    {"KILLFOCUS_CB", "kelvaluator_killfocus", KelToCallback(kelCtlFocusCb<KelValuatorData, kelValuatorData, false>)},
    {"WHEEL_CB", "kelvaluator_wheel", KelToCallback(wheelCbValuator)},
    {"KEYPRESS_CB", "kelvaluator_keypress", KelToCallback(keyCbValuator)},
  };
  KelElement* e = kelCtlCanvasFor(kDataNameValuator, d, callbacks);
  if (!e)
    return nullptr;
  // Needs the element, since it sets attributes on it, so it follows kelCtlCanvasFor().
  if (args && args[0])
    setTypeValuator(e, d, static_cast<const char*>(args[0]));
  return e;
}

int mapValuator(KelElement* e, KelElement* parent)
{
  const int r = kelClassDefaultMap(e, parent);
  if (KelValuatorData* d = kelValuatorData(e))
  {
    // Both limits are read before the value, so that a single clamp works against the final pair.
    // A missing attribute falls back to the same default as in setAttrValuator().
    const char* v = kelGetInheritedAttribute(e, "MIN");
    d->minimum = v ? std::atof(v) : 0.0;
    v = kelGetInheritedAttribute(e, "MAX");
    d->maximum = v ? std::atof(v) : 1.0;
    v = kelGetInheritedAttribute(e, "VALUE");
    d->value = v ? std::atof(v) : 0.0;
    clampValuator(d);
  }
  return r;
}

} // namespace

// Also handed as a template argument to the shared repaint, focus, destroy and get helpers, which
// reach this record through it.
KelValuatorData* kelValuatorData(KelElement* e)
{
  return static_cast<KelValuatorData*>(kelCtlRecord(e, kClassNameValuator, kDataNameValuator));
}

int KelValOpen(void)
{
  if (kelClassFind(kClassNameValuator))
    return 0;
  kelCtlRegister(kClassNameValuator, "s", createValuator, kelCtlDestroyMethod<KelValuatorData, kelValuatorData, kDataNameValuator>,
                        setAttrValuator, kelCtlGetAttr<KelValuatorData, kelValuatorData>);
  // kelCtlRegister() is given no map method, so it is added here, once the class can be found by
  // name.
  kelClassSetMethod(kelClassFind(kClassNameValuator), "MAP", reinterpret_cast<KelMethod>(mapValuator));
  return 0;
}

KelElement* KelVal(const char* orientation)
{
  // The const is dropped only for the call; createValuator() reads the text back as const char*.
  return KelCreateWithArgs(kClassNameValuator, const_cast<char*>(orientation), nullptr);
}
