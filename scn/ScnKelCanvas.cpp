/*
 * Binds a toolkit canvas element to the general canvas. The constructor stores this object's
 * address on the element and registers the callbacks, and each callback finds its canvas again
 * through of. Size queries prefer the size of the last resize and ask the element only before one
 * has arrived. The destructor removes the address, after which the callbacks do nothing.
 */
#include "ScnKelCanvas.h"

#include "ScnKelView.h"
#include "kel.h"
#include "kelgl.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

namespace {

const char kCanvasAttribute[] = "_scnCanvas_";

int scn_redraw_cb(KelElement* e)
{
  if (ScnKelCanvas* c = ScnKelCanvas::of(e))
    c->redraw();
  return KEL_RESULT_DEFAULT;
}

int scn_resize_cb(KelElement* e, int width, int height)
{
  if (ScnKelCanvas* c = ScnKelCanvas::of(e))
    c->resized(width, height);
  return KEL_RESULT_DEFAULT;
}

int scn_killfocus_cb(KelElement* e)
{
  // A key released while another element has the focus may not be reported here, so the keys are
  // cleared or they could seem to be held for good.
  ScnKelCanvas* c = ScnKelCanvas::of(e);
  if (c && c->getView())
    c->getView()->clearKeys();
  return KEL_RESULT_DEFAULT;
}

bool isExactly(const char* value, const char* word)
{
  return value && std::strcmp(value, word) == 0;
}

} // namespace

ScnKelCanvas::ScnKelCanvas(KelElement* e, ScnCamera* c)
  : ScnCanvas(c, new ScnKelView(e)), element(e), cachedWidth(0), cachedHeight(0), hasCursor(false),
    cursorPosition{}
{
  // A copy: the toolkit frees the stored text when "NONE" replaces it.
  if (const char* cur = KelGetAttribute(e, "CURSOR")) {
    hasCursor = true;
    cursor = cur;
  }
  // The attribute carries the object's address rather than text, and of casts it back. It must not
  // be read as a string.
  KelSetAttribute(e, kCanvasAttribute, reinterpret_cast<const char*>(this));
  KelSetAttribute(e, "ACTION", "scn_redraw_cb");
  KelSetAttribute(e, "RESIZE_CB", "scn_resize_cb");
  KelSetAttribute(e, "KILLFOCUS_CB", "scn_killfocus_cb");
  KelSetAttribute(e, "BORDER", "NO");
  KelSetFunction("scn_redraw_cb", KelToCallback(scn_redraw_cb));
  KelSetFunction("scn_resize_cb", KelToCallback(scn_resize_cb));
  KelSetFunction("scn_killfocus_cb", KelToCallback(scn_killfocus_cb));
}

ScnKelCanvas::~ScnKelCanvas()
{
  // The view goes first, while the element still leads to this canvas. The pointer is then cleared
  // so that the rest of the destruction does not meet a deleted view.
  delete view;
  view = nullptr;
  KelSetAttribute(element, kCanvasAttribute, nullptr);
}

ScnKelCanvas* ScnKelCanvas::of(KelElement* e)
{
  return e ? reinterpret_cast<ScnKelCanvas*>(KelGetAttribute(e, kCanvasAttribute)) : nullptr;
}

KelElement* ScnKelCanvas::getElement() const
{
  return element;
}

void ScnKelCanvas::resized(int width, int height)
{
  // Stored before the routine runs, so that getWidth and getHeight already answer the new size
  // inside it.
  cachedWidth = width;
  cachedHeight = height;
  resizeRoutine(this, width, height);
}

void ScnKelCanvas::showCursor(bool show)
{
  // Showing the pointer restores the value found at construction, or passes null if the element
  // had none then.
  KelSetAttribute(element, "CURSOR", show ? (hasCursor ? cursor.c_str() : nullptr) : "NONE");
}

int ScnKelCanvas::swapBuffers()
{
  if (isExactly(KelGetAttribute(element, "BUFFER"), "DOUBLE"))
    KelGLSwapBuffers(element);
  else
    glFlush();
  return 0;
}

void ScnKelCanvas::makeCurrent()
{
  KelGLMakeCurrent(element);
  glFlush();
}

int ScnKelCanvas::getWidth()
{
  // Zero means that no size is known yet. The text "640x480" then gives 640: the starred field is
  // read but not stored or counted, so one match is success.
  if (cachedWidth != 0)
    return cachedWidth;
  int w = 0;
  const char* size = KelGetAttribute(element, "RASTERSIZE");
  return size && std::sscanf(size, "%dx%*d", &w) == 1 ? w : 0;
}

int ScnKelCanvas::getHeight()
{
  if (cachedHeight != 0)
    return cachedHeight;
  int h = 0;
  const char* size = KelGetAttribute(element, "RASTERSIZE");
  return size && std::sscanf(size, "%*dx%d", &h) == 1 ? h : 0;
}

bool ScnKelCanvas::isStereo()
{
  return isExactly(KelGetAttribute(element, "STEREO"), "YES") && !KelGetAttribute(element, "ERROR");
}

void ScnKelCanvas::warpPointerToCentre()
{
  const char* xs = KelGetAttribute(element, "X");
  if (!xs)
    return;
  // Converted before "Y" is asked for, so the result does not depend on the first text outlasting
  // the second query.
  const int x = std::atoi(xs);
  const char* ys = KelGetAttribute(element, "Y");
  if (!ys)
    return;
  const int y = std::atoi(ys);
  // With the element at X 100 and 640 pixels wide, the pointer goes to 100 + 320 = 420.
  std::snprintf(cursorPosition, sizeof cursorPosition, "%dx%d", x + getWidth() / 2, y + getHeight() / 2);
  KelSetGlobal("CURSORPOS", cursorPosition);
}
