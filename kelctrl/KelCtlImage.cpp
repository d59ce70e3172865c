// The off-screen picture of the canvas controls, and the small helpers they share.
#include "KelCtlImage.h"

#include "kelnumbertext.h"

#include "gr.h"
#include "kelcore.h"
#include "kelctrl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Draws canvas controls off screen and copies the finished picture to the window, and also looks
// after their records and classes. A redraw runs kelCtlImageBegin, the control's own drawing, then
// kelCtlImageEnd; a missing canvas is made on the way by kelCtlImageResize. The 2D library has one
// active canvas, which these steps switch, so the previous one is noted first. The record hangs on
// the element as an attribute from kelCtlCanvas until kelCtlDestroy.
bool kelCtlImageResize(KelCtlImage* m, KelElement* e)
{
  if (!m || !e)
    return false;
  GrCanvas* previous = grGetActiveCanvas();
  bool made = false;
  if (!m->windowCanvas)
  {
    m->windowCanvas = grCreateCanvas(grDriverKelCanvas(), e);
    made = m->windowCanvas != nullptr;
  }
  if (!m->windowCanvas)
    return false;
  // The size query reads the active canvas, so the window canvas must be active first.
  grActivateCanvas(m->windowCanvas);
  grGetCanvasSize(&m->width, &m->height, nullptr, nullptr);
  // The canvas goes before the image it draws into.
  if (m->imageCanvas)
    grDestroyCanvas(m->imageCanvas);
  if (m->image)
    grDestroyServerImage(m->image);
  m->imageCanvas = nullptr;
  // An empty window, such as 0 x 20, gets no image and so no image canvas; kelCtlImageBegin then
  // reports not ready.
  m->image = m->width > 0 && m->height > 0 ? grCreateServerImage(m->width, m->height) : nullptr;
  if (m->image)
    m->imageCanvas = grCreateCanvas(grDriverServerImage(), m->image);
  if (previous && previous != m->imageCanvas)
    grActivateCanvas(previous);
  else
    grActivateCanvas(m->windowCanvas);
  return made;
}

GrCanvas* kelCtlImageBegin(KelCtlImage* m, KelElement* e, bool active, int* background, int* light, int* mid,
                           int* shadow, bool* ready)
{
  *background = kelCtlStringToColor(kelCtlBgColor(e));
  kelCtlShadeColors(*background, light, mid, shadow);
  if (!active)
    *light = *mid;
  // Noted before the resize and the activation below, both of which switch canvases.
  GrCanvas* previous = grGetActiveCanvas();
  if (!m->windowCanvas || !m->imageCanvas)
    kelCtlImageResize(m, e);
  *ready = m->windowCanvas && m->imageCanvas && grActivateCanvas(m->imageCanvas) == 0;
  if (*ready)
  {
    grSetBackground(*background);
    grClear();
  }
  return previous;
}

void kelCtlImageEnd(KelCtlImage* m, KelElement* e, bool focused, GrCanvas* previous)
{
  if (m->windowCanvas && grActivateCanvas(m->windowCanvas) == 0)
  {
    // Goes to the active canvas, hence the activation of the window canvas just before.
    grPutServerImage(m->image, 0, 0);
    // Drawn on the window only, so the image never holds the focus mark. The last pixel is size -
    // 1: a width of 100 spans 0 to 99.
    if (focused)
      kelCtlDrawFocusRect(e, 0, 0, m->width - 1, m->height - 1);
  }
  if (previous && previous != m->windowCanvas)
    grActivateCanvas(previous);
}

void kelCtlImageRelease(KelCtlImage* m)
{
  if (!m)
    return;
  GrCanvas* previous = grGetActiveCanvas();
  if (m->imageCanvas)
    grDestroyCanvas(m->imageCanvas);
  if (m->image)
    grDestroyServerImage(m->image);
  // A canvas released here must not become active again.
  if (previous && previous != m->imageCanvas && previous != m->windowCanvas)
    grActivateCanvas(previous);
  if (m->windowCanvas)
    grDestroyCanvas(m->windowCanvas);
  // With the pointers null, a second release does nothing and kelCtlImageReady answers false.
  m->image = nullptr;
  m->imageCanvas = m->windowCanvas = nullptr;
}

bool kelCtlImageReady(const KelCtlImage* m, KelElement* e)
{
  return m && m->windowCanvas && m->imageCanvas && e && e->nativeHandle;
}

void kelCtlCallValue(KelElement* e, const char* attribute, double value)
{
  const char* name = KelGetAttribute(e, attribute);
  // An unregistered name still gives the function kept under "kel-default", if there is one, and
  // that is called with the value.
  KelCallback fn = name ? KelGetFunction(name) : nullptr;
  if (fn)
    KelCallbackAs<int (*)(KelElement*, double)>(fn)(e, value);
}

int kelCtlActive(const char* value)
{
  return !value || !std::strcmp(value, "YES") ? 1 : 0;
}

char* kelCtlValueText(double value)
{
  // "%f" where it holds the value whole; a value it would round or that needs a long text
  // (1e308) in the shortest form that reads back exactly.
  static char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, "%f", value);
  // 0.5 gives "0.500000", which reads back equal and stays; 0.1234567 gives "0.123457", which does
  // not, so the exact text replaces it.
  if (n < 0 || n >= static_cast<int>(sizeof buffer) || std::strtod(buffer, nullptr) != value)
    std::snprintf(buffer, sizeof buffer, "%s", kelCtlExactText(value, false).c_str());
  return buffer;
}

KelElement* kelCtlCanvas(const char* dataName, void* record, const KelCtlCallbackName* callbacks, size_t count)
{
  KelElement* e = KelCanvas("");
  if (!e)
    return nullptr;
  // The record is stored as a bare pointer, not text; kelCtlRecord reads it back from the
  // attribute table.
  kelSetOwnAttribute(e, dataName, static_cast<const char*>(record));
  kelSetOwnAttribute(e, "EXPAND", "NO");
  kelSetOwnAttribute(e, "BORDER", "NO");
  kelSetOwnAttribute(e, "SCROLLBAR", "NO");
  for (size_t i = 0; i < count; ++i)
  {
    // Without an attribute the function is still registered under its name, ready to be attached
    // later.
    if (callbacks[i].attribute)
      kelSetOwnAttribute(e, callbacks[i].attribute, callbacks[i].name);
    KelSetFunction(callbacks[i].name, callbacks[i].fn);
  }
  return e;
}

void* kelCtlRecord(KelElement* e, const char* className, const char* dataName)
{
  // The class is checked first because the caller casts the result to its own record type.
  if (!e || !e->controlClass || std::strcmp(kelClassGetName(e->controlClass), className) != 0)
    return nullptr;
  return kelTableGet(e->attributes, dataName);
}

void kelCtlDestroy(KelElement* e, const char* dataName, KelCtlImage* picture, void* record)
{
  // The picture may lie inside the record, so it is released before the record is freed, and the
  // attribute is cleared so that no lookup finds freed memory. Without a record only the element
  // is destroyed.
  if (record)
  {
    kelCtlImageRelease(picture);
    kelSetOwnAttribute(e, dataName, nullptr);
    std::free(record);
  }
  kelClassDefaultDestroy(e);
}

int kelCtlRegister(const char* className, const char* format, KelCreateMethod create, KelDestroyMethod destroy,
                   KelSetAttrMethod setAttr, KelGetAttrMethod getAttr)
{
  // A repeated call keeps the methods of the first registration.
  if (kelClassFind(className))
    return 0;
  KelClass* c = kelClassRegister(className, format);
  kelClassSetMethod(c, "CREATE", reinterpret_cast<KelMethod>(create));
  kelClassSetMethod(c, "DESTROY", reinterpret_cast<KelMethod>(destroy));
  kelClassSetMethod(c, "SETATTR", reinterpret_cast<KelMethod>(setAttr));
  kelClassSetMethod(c, "GETATTR", reinterpret_cast<KelMethod>(getAttr));
  return 0;
}

bool kelCtlRedrawnBy(const char* name)
{
  for (const char* n : {"BGCOLOR", "BUTTON_PRESS_CB", "MOUSEMOVE_CB", "BUTTON_RELEASE_CB"})
  {
    if (!std::strcmp(name, n))
      return true;
  }
  return false;
}
