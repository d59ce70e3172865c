// KelCtlImage: the off-screen picture of a control drawn on a toolkit canvas. The control draws
// into a server image of the 2D library the size of its canvas, which is copied to the window
// at every paint, so that redrawing at every mouse motion does not flicker. The valuator and
// the dial keep one at the start of their records; the rest of this file is what those canvas
// controls share besides: their record, registration, attributes, focus and redraw.
#pragma once

#include "KelClass.h"
#include "kel.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

struct GrCanvas;
struct GrServerImage;

struct KelCtlImage
{
  int width, height;          // the canvas size as last measured
  GrServerImage* image;       // null until the first resize
  GrCanvas* imageCanvas;      // the 2D canvas drawing into the image
  GrCanvas* windowCanvas;     // the 2D canvas on the toolkit canvas element
};

// Creates the window canvas when there is none (answering whether it was made now), measures
// the canvas and replaces the image and its canvas by new ones of that size; the 2D canvas
// that was active stays active.
bool kelCtlImageResize(KelCtlImage* m, KelElement* e);
// Starts a drawing: takes the base colour from "BGCOLOR" (kelCtlBgColor) and the light, mid and
// shadow colours from it (light = mid when inactive, so that the edges flatten), resizes first
// when a canvas is missing, activates the image canvas and clears it to the background.
// Returns the canvas that was active, for kelCtlImageEnd; false in *ready when there is nothing
// to draw on.
GrCanvas* kelCtlImageBegin(KelCtlImage* m, KelElement* e, bool active, int* background, int* light, int* mid,
                           int* shadow, bool* ready);
// Copies the image to the window, draws the focus rectangle round it when focused, and makes
// the canvas that was active before kelCtlImageBegin active again.
void kelCtlImageEnd(KelCtlImage* m, KelElement* e, bool focused, GrCanvas* previous);
// Releases the image, its canvas and the window canvas.
void kelCtlImageRelease(KelCtlImage* m);
// Whether the element has a native window and both canvases exist, so that it can redraw now.
bool kelCtlImageReady(const KelCtlImage* m, KelElement* e);

// The application's callback named by the attribute, called with the element and a value;
// nothing happens when the name gives no function.
void kelCtlCallValue(KelElement* e, const char* attribute, double value);
// "ACTIVE" as the canvas controls read it: none or exactly "YES" is active.
int kelCtlActive(const char* value);

// The "VALUE" text of a canvas control: "%f", in one buffer shared by all of them.
char* kelCtlValueText(double value);

// A canvas control's named canvas callback: the attribute that names it (null: named later),
// the name and the function.
struct KelCtlCallbackName
{
  const char* attribute;
  const char* name;
  KelCallback fn;
};

// The canvas of a new canvas control: its record under dataName, "EXPAND", "BORDER" and
// "SCROLLBAR" "NO", and its callbacks named and registered. Null when no canvas can be made.
KelElement* kelCtlCanvas(const char* dataName, void* record, const KelCtlCallbackName* callbacks, size_t count);
// The record of an element of the class, or null (for every control that keeps its record under
// an attribute, canvas or not).
void* kelCtlRecord(KelElement* e, const char* className, const char* dataName);
// Releases a canvas control's picture and record, then destroys the element as the toolkit does.
void kelCtlDestroy(KelElement* e, const char* dataName, KelCtlImage* picture, void* record);
// Registers a control class with its four methods, unless it exists; returns 0.
int kelCtlRegister(const char* className, const char* format, KelCreateMethod create, KelDestroyMethod destroy,
                   KelSetAttrMethod setAttr, KelGetAttrMethod getAttr);

// The drawing, focus and blur of a record with the fields picture, active, focused, background,
// light, mid, shadow and draw (the valuator's and the dial's).
template <typename Record>
void kelCtlRedraw(KelElement* e, Record* d)
{
  bool ready = false;
  GrCanvas* previous =
    kelCtlImageBegin(&d->picture, e, d->active != 0, &d->background, &d->light, &d->mid, &d->shadow, &ready);
  if (!ready)
    return;
  if (d->draw)
    d->draw(d);
  kelCtlImageEnd(&d->picture, e, d->focused != 0, previous);
}

// An inactive control refuses the focus.
template <typename Record>
int kelCtlFocus(KelElement* e, Record* d, bool gained)
{
  if (!d)
    return KEL_RESULT_DEFAULT;
  if (gained && !d->active)
    return KEL_RESULT_IGNORE;
  d->focused = gained ? 1 : 0;
  kelCtlRedraw(e, d);
  return KEL_RESULT_DEFAULT;
}

// The end of a canvas control's SETATTR: every attribute also goes to the toolkit's default
// setter; one the control handles (or "BGCOLOR" and the three value callbacks) redraws it when
// it can.
bool kelCtlRedrawnBy(const char* name);
template <typename Record>
void kelCtlAttributeSet(KelElement* e, const char* name, const char* value, bool handled, Record* d)
{
  kelClassDefaultSetAttribute(e, name, value);
  if ((handled || kelCtlRedrawnBy(name)) && kelCtlImageReady(&d->picture, e))
    kelCtlRedraw(e, d);
}

// A canvas control's GETATTR: "VALUE" from the record, anything else the toolkit's default.
template <typename Record>
char* kelCtlAttributeGet(KelElement* e, const char* name, Record* d)
{
  if (d && name && !std::strcmp(name, "VALUE"))
    return kelCtlValueText(d->value);
  return kelClassDefaultGetAttribute(e, name);
}

// The canvas of a new canvas control (kelCtlCanvas); when none can be made the record, taken
// from calloc, is freed and the answer is null.
template <typename Record, size_t N>
KelElement* kelCtlCanvasFor(const char* dataName, Record* d, const KelCtlCallbackName (&callbacks)[N])
{
  KelElement* e = kelCtlCanvas(dataName, d, callbacks, N);
  if (!e)
    std::free(d);
  return e;
}

// The callbacks and methods every canvas control has alike, over the record Data finds: the
// repaint, the focus gained or lost, GETATTR and DESTROY.
template <typename Record, Record* (*Data)(KelElement*)>
int kelCtlRepaintCb(KelElement* e)
{
  if (Record* d = Data(e))
    kelCtlRedraw(e, d);
  return KEL_RESULT_DEFAULT;
}

template <typename Record, Record* (*Data)(KelElement*), bool Gained>
int kelCtlFocusCb(KelElement* e)
{
  return kelCtlFocus(e, Data(e), Gained);
}

template <typename Record, Record* (*Data)(KelElement*)>
char* kelCtlGetAttr(KelElement* e, const char* name)
{
  return kelCtlAttributeGet(e, name, Data(e));
}

template <typename Record, Record* (*Data)(KelElement*), const char* DataName>
void kelCtlDestroyMethod(KelElement* e)
{
  Record* d = Data(e);
  kelCtlDestroy(e, DataName, d ? &d->picture : nullptr, d);
}
