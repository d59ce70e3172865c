// The OpenGL canvas on GLX: a plain toolkit canvas whose drawing area gets, before GTK makes its
// X window, a visual chosen from the canvas's attributes, and a legacy (compatibility) context
// for that visual, so that display lists and selection-mode picking work.
//
// GLX reports failures as X errors, which GDK's default handler would turn into the end of the
// program: every GLX call that may fail runs inside a GDK error trap.
#include "kelgl.h"

#include "KelCtlImage.h"
#include "gtk/kelgtk.h"
#include "kelcore.h"
#include "kelctrl.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{

const char kClassNameGlCanvas[] = "glcanvas";
const char kDataNameGlCanvas[] = "_KEL_GL_INT_DATA";
const char kDefaultResize[] = "_KELGL_defresize";

const char kNoPixelFormat[] = "No appropriate pixel format.";
const char kNoContext[] = "Could not create a rendering context.";
const char kNoStereo[] = "Stereo not available.";

// A size attribute: numbers above zero count, by their low eight bits; anything else leaves
// the default.
unsigned char sizeOf(KelElement* e, const char* name, unsigned char fallback)
{
  const int v = KelGetInt(e, name);
  return v > 0 ? static_cast<unsigned char>(v & 0xFF) : fallback;
}

Display* xDisplay()
{
  GdkDisplay* d = gdk_display_get_default();
  return d && GDK_IS_X11_DISPLAY(d) ? GDK_DISPLAY_XDISPLAY(d) : nullptr;
}

// The canvas's X window. A canvas made current before its dialog was first shown gets it here:
// its dialog's window is made then (not yet shown), once the layout has given the dialog its
// size. Made earlier, while the dialog is being mapped, the window would take a size before the
// layout and the layout would follow it.
::Window xWindowOf(KelElement* e)
{
  GtkWidget* area = static_cast<GtkWidget*>(e->nativeHandle);
  if (!area || !GTK_IS_WIDGET(area))
    return 0;
  // Realizing a dialog's window that has no size yet allocates it first, which calls the
  // canvases' resize callbacks, which make them current: those calls find no window yet.
  static bool realizing = false;
  if (!gtk_widget_get_realized(area) && !realizing && !kelGetInheritedAttribute(e, "KELWIN_IS_MAPPING"))
  {
    realizing = true;
    gtk_widget_realize(area);
    realizing = false;
  }
  GdkWindow* w = gtk_widget_get_window(area);
  return w && GDK_IS_X11_WINDOW(w) ? gdk_x11_window_get_xid(w) : 0;
}

struct Trap
{
  GdkDisplay* display = gdk_display_get_default();
  Trap()
  {
    if (display)
      gdk_x11_display_error_trap_push(display);
  }
  int pop() // the X error code, 0 when none came
  {
    const int code = display ? gdk_x11_display_error_trap_pop(display) : 0;
    display = nullptr;
    return code;
  }
  ~Trap()
  {
    if (display)
      gdk_x11_display_error_trap_pop_ignored(display);
  }
  Trap(const Trap&) = delete;
  Trap& operator=(const Trap&) = delete;
};

void releaseCurrent(Display* dpy)
{
  Trap trap;
  glXMakeCurrent(dpy, 0, nullptr);
}

// The first frame-buffer configuration that matches the format and whose visual GDK can give a
// window; null when none does.
XVisualInfo* chooseVisual(Display* dpy, const KelGLPixelFormat& f, bool stereo)
{
  const int attributes[] = {GLX_X_RENDERABLE, True,
                            GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
                            GLX_RENDER_TYPE, GLX_RGBA_BIT,
                            GLX_DOUBLEBUFFER, (f.flags & KEL_GL_DOUBLEBUFFER) ? True : False,
                            GLX_STEREO, stereo ? True : False,
                            GLX_RED_SIZE, std::max<int>(8, f.redBits),
                            GLX_GREEN_SIZE, std::max<int>(8, f.greenBits),
                            GLX_BLUE_SIZE, std::max<int>(8, f.blueBits),
                            GLX_ALPHA_SIZE, f.alphaBits,
                            GLX_DEPTH_SIZE, f.depthBits,
                            GLX_STENCIL_SIZE, f.stencilBits,
                            GLX_ACCUM_RED_SIZE, f.accumRedBits,
                            GLX_ACCUM_GREEN_SIZE, f.accumGreenBits,
                            GLX_ACCUM_BLUE_SIZE, f.accumBlueBits,
                            GLX_ACCUM_ALPHA_SIZE, f.accumAlphaBits,
                            0};
  GdkScreen* screen = gdk_screen_get_default();
  Trap trap;
  int n = 0;
  GLXFBConfig* configs = glXChooseFBConfig(dpy, DefaultScreen(dpy), attributes, &n);
  XVisualInfo* chosen = nullptr;
  for (int i = 0; configs && i < n && !chosen; ++i)
  {
    XVisualInfo* vi = glXGetVisualFromFBConfig(dpy, configs[i]);
    if (vi && screen && gdk_x11_screen_lookup_visual(GDK_X11_SCREEN(screen), vi->visualid))
      chosen = vi;
    else if (vi)
      XFree(vi);
  }
  if (configs)
    XFree(configs);
  if (trap.pop() && chosen)
  {
    XFree(chosen);
    chosen = nullptr;
  }
  return chosen;
}

KelGLContextEndHook contextEndHook = nullptr;

// Mapping state: the canvas whose drawing area the driver is about to make.
KelElement* mapping = nullptr;

// Before GTK realizes the drawing area: its visual, and GTK's hands off its pixels.
void prepareArea(KelElement* e, void* drawingArea)
{
  KelGLCanvasData* d = kelGLCanvasData(e);
  GtkWidget* area = static_cast<GtkWidget*>(drawingArea);
  if (e != mapping || !d || !area)
    return;
  gtk_widget_set_app_paintable(area, TRUE);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_widget_set_double_buffered(area, FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  Display* dpy = xDisplay();
  // Colour-index visuals do not exist under GTK 3: index mode finds no visual.
  if (!dpy || d->format.pixelType != 0)
    return;
  const bool stereo = (d->format.flags & KEL_GL_STEREO) != 0;
  XVisualInfo* vi = chooseVisual(dpy, d->format, stereo);
  if (!vi && stereo)
    vi = chooseVisual(dpy, d->format, false); // mono then; the mapping reports it
  if (!vi)
    return;
  d->visual = vi;
  GdkVisual* visual = gdk_x11_screen_lookup_visual(GDK_X11_SCREEN(gdk_screen_get_default()), vi->visualid);
  gtk_widget_set_visual(area, visual);
}

int fail(KelElement* e, const char* message)
{
  KelSetAttribute(e, "ERROR", message);
  std::fprintf(stderr, "%s\n", message);
  return 0;
}

KelElement* glCreate(KelClass*, void** args)
{
  KelElement* e = KelCanvas(args && args[0] ? static_cast<const char*>(args[0]) : nullptr);
  if (!e)
    return nullptr;
  KelGLCanvasData* d = new (std::nothrow) KelGLCanvasData();
  if (!d)
  {
    KelDestroy(e);
    return nullptr;
  }
  kelSetOwnAttribute(e, kDataNameGlCanvas, reinterpret_cast<const char*>(d));
  KelSetAttribute(e, "RESIZE_CB", kDefaultResize);
  KelSetFunction(kDefaultResize, KelToCallback(+[](KelElement* c, int width, int height) {
    KelGLMakeCurrent(c);
    glViewport(0, 0, width, height);
    return static_cast<int>(KEL_RESULT_DEFAULT);
  }));
  return e;
}

void glDestroy(KelElement* e)
{
  delete kelGLCanvasData(e);
  kelSetOwnAttribute(e, kDataNameGlCanvas, nullptr);
  kelClassDefaultDestroy(e);
}

int glMap(KelElement* e, KelElement* parent)
{
  KelGLCanvasData* d = kelGLCanvasData(e);
  if (!d)
    return kelClassDefaultMap(e, parent);
  d->format = kelGLPixelFormatOf(e);
  KelElement* outer = mapping;
  mapping = e;
  const KelgtkCanvasHook previous = kelgtkSetCanvasHook(prepareArea);
  kelClassDefaultMap(e, parent);
  kelgtkSetCanvasHook(previous);
  mapping = outer;
  GtkWidget* area = static_cast<GtkWidget*>(e->nativeHandle);
  Display* dpy = xDisplay();
  if (!area || !dpy)
    return 0;
  // In a dialog already on screen the area's X window is made now. Otherwise it is made when
  // the canvas is first made current (see KelGLMakeCurrent).
  if (gtk_widget_get_realized(gtk_widget_get_toplevel(area)))
    gtk_widget_realize(area);
  d->display = dpy;
  XVisualInfo* vi = static_cast<XVisualInfo*>(d->visual);
  if (!vi)
    return fail(e, kNoPixelFormat);
  Trap trap;
  GLXContext context = glXCreateContext(dpy, vi, nullptr, True);
  if (trap.pop())
  {
    if (context)
    {
      Trap again;
      glXDestroyContext(dpy, context);
    }
    context = nullptr;
  }
  if (!context)
    return fail(e, kNoContext);
  d->context = context;
  int stereo = 0;
  // A canvas without stereo still draws: the refusal is only noted, and the application says it
  // when the user asks for stereo.
  if ((d->format.flags & KEL_GL_STEREO) && (glXGetConfig(dpy, vi, GLX_STEREO, &stereo) != 0 || !stereo))
  {
    KelSetAttribute(e, "ERROR", kNoStereo);
    return 0;
  }
  return 1;
}

void glUnmap(KelElement* e)
{
  KelGLCanvasData* d = kelGLCanvasData(e);
  if (d)
  {
    Display* dpy = static_cast<Display*>(d->display);
    if (d->context && dpy)
    {
      if (contextEndHook)
        contextEndHook(d->context);
      Trap trap;
      glXMakeCurrent(dpy, 0, nullptr);
      glXDestroyContext(dpy, static_cast<GLXContext>(d->context));
    }
    delete[] static_cast<unsigned char*>(d->palette);
    if (d->visual)
      XFree(d->visual);
    d->context = d->palette = d->visual = d->display = nullptr;
  }
  kelClassDefaultUnmap(e);
}

} // namespace

KelGLContextEndHook KelGLSetContextEndHook(KelGLContextEndHook hook)
{
  KelGLContextEndHook previous = contextEndHook;
  contextEndHook = hook;
  return previous;
}

KelGLCanvasData* kelGLCanvasData(KelElement* e)
{
  return static_cast<KelGLCanvasData*>(kelCtlRecord(e, kClassNameGlCanvas, kDataNameGlCanvas));
}

KelGLPixelFormat kelGLPixelFormatOf(KelElement* e)
{
  KelGLPixelFormat f = {};
  f.flags = KEL_GL_DRAW_TO_WINDOW | KEL_GL_SUPPORT_OPENGL;
  f.colorBits = 24;
  f.depthBits = 16;
  if (kelCtlIsWord(KelGetAttribute(e, "BUFFER"), "DOUBLE"))
    f.flags |= KEL_GL_DOUBLEBUFFER;
  if (kelCtlIsWord(KelGetAttribute(e, "STEREO"), "YES"))
    f.flags |= KEL_GL_STEREO;
  if (kelCtlIsWord(KelGetAttribute(e, "COLOR"), "INDEX"))
  {
    f.pixelType = 1;
    f.colorBits = sizeOf(e, "BUFFER_SIZE", 8);
  }
  f.redBits = sizeOf(e, "RED_SIZE", 0);
  f.greenBits = sizeOf(e, "GREEN_SIZE", 0);
  f.blueBits = sizeOf(e, "BLUE_SIZE", 0);
  f.alphaBits = sizeOf(e, "ALPHA_SIZE", 0);
  f.redShift = 0;
  f.greenShift = f.redBits;
  f.blueShift = static_cast<unsigned char>(f.redBits + f.greenBits);
  f.alphaShift = static_cast<unsigned char>(f.redBits + f.greenBits + f.blueBits);
  f.depthBits = sizeOf(e, "DEPTH_SIZE", 16);
  f.stencilBits = sizeOf(e, "STENCIL_SIZE", 0);
  f.accumRedBits = sizeOf(e, "ACCUM_RED_SIZE", 0);
  f.accumGreenBits = sizeOf(e, "ACCUM_GREEN_SIZE", 0);
  f.accumBlueBits = sizeOf(e, "ACCUM_BLUE_SIZE", 0);
  f.accumAlphaBits = sizeOf(e, "ACCUM_ALPHA_SIZE", 0);
  f.accumBits = static_cast<unsigned char>(f.accumRedBits + f.accumGreenBits + f.accumBlueBits + f.accumAlphaBits);
  return f;
}

void kelGLPaletteEntry(float red, float green, float blue, unsigned char entry[4])
{
  const float c[3] = {red, green, blue};
  for (int i = 0; i < 3; ++i)
  {
    const float v = c[i] * 255.0f;
    // Out of range (or not a number) is held to the ends rather than wrapped round.
    entry[i] = !(v > 0.0f) ? 0 : (v >= 255.0f ? 255 : static_cast<unsigned char>(v));
  }
  entry[3] = 0x4;
}

void KelGLCanvasOpen(void)
{
  if (kelClassFind(kClassNameGlCanvas))
    return;
  KelClass* c = kelClassRegister(kClassNameGlCanvas, "n");
  if (!c)
    return;
  kelClassSetMethod(c, "CREATE", reinterpret_cast<KelMethod>(glCreate));
  kelClassSetMethod(c, "DESTROY", reinterpret_cast<KelMethod>(glDestroy));
  kelClassSetMethod(c, "MAP", reinterpret_cast<KelMethod>(glMap));
  kelClassSetMethod(c, "UNMAP", reinterpret_cast<KelMethod>(glUnmap));
}

KelElement* KelGLCanvas(const char* action)
{
  void* args[2] = {const_cast<char*>(action), nullptr};
  return KelCreateFromArray(kClassNameGlCanvas, args);
}

void KelGLMakeCurrent(KelElement* e)
{
  KelGLCanvasData* d = kelGLCanvasData(e);
  Display* dpy = xDisplay();
  if (!d || !dpy)
    return;
  const ::Window w = d->context ? xWindowOf(e) : 0;
  if (!w)
  {
    releaseCurrent(dpy);
    return;
  }
  Trap trap;
  const Bool made = glXMakeCurrent(dpy, w, static_cast<GLXContext>(d->context));
  if (trap.pop() || !made)
    releaseCurrent(dpy);
}

void KelGLSwapBuffers(KelElement* e)
{
  KelGLCanvasData* d = kelGLCanvasData(e);
  Display* dpy = static_cast<Display*>(d ? d->display : nullptr);
  const ::Window w = d && d->context && dpy ? xWindowOf(e) : 0;
  if (!w)
    return;
  Trap trap;
  glXSwapBuffers(dpy, w);
}

void KelGLPalette(KelElement* e, int index, float red, float green, float blue)
{
  KelGLCanvasData* d = kelGLCanvasData(e);
  if (!d || !d->palette || index < 0 || index >= (1 << std::min<int>(d->format.colorBits, 16)))
    return;
  kelGLPaletteEntry(red, green, blue, static_cast<unsigned char*>(d->palette) + 4 * index);
}
