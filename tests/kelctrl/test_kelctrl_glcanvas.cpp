// The OpenGL canvas under Xvfb with Mesa: the visual its attributes choose, read back from GL;
// contexts made current per canvas; the three failure texts; a legacy context (display lists,
// selection-mode picking); the default resize; the hook told of a context's end.
#include "KelGuiFixture.h"
#include "kelcore.h"
#include "kelgl.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <gdk/gdkx.h>
// Xlib's macros collide with GoogleTest's names.
#undef None
#undef Bool

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <string>
#include <vector>

// Mesa's driver, loaded at run time, keeps a few blocks to the end of the process; in sanitizer
// builds they would fail this program.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

// Allocation of a canvas record fails while this is set (the other allocations go on).
static bool failCanvasRecord = false;

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  if (failCanvasRecord && size == sizeof(KelGLCanvasData))
    return nullptr;
  try
  {
    return ::operator new(size); // so that the plain delete matches
  }
  catch (...)
  {
    return nullptr;
  }
}

// GLX failing on demand. The canvas's calls reach these first; they hand the call on to GLX,
// or, while a failure is asked for, make GLX (or the X server) answer with an X error.
enum
{
  kFailCreate = 1,    // a visual GLX does not know
  kFailMakeCurrent = 2 // a drawable the server does not know
};
static int glxFailure = 0;
static int glxErrors = 0;

extern "C" GLXContext glXCreateContext(Display* dpy, XVisualInfo* vis, GLXContext share, int direct)
{
  using Fn = GLXContext (*)(Display*, XVisualInfo*, GLXContext, int);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glXCreateContext"));
  if (glxFailure != kFailCreate || !vis)
    return real(dpy, vis, share, direct);
  XVisualInfo unknown = *vis;
  unknown.visualid = 0x7FFFFFF0;
  ++glxErrors;
  return real(dpy, &unknown, share, direct);
}

extern "C" int glXMakeCurrent(Display* dpy, GLXDrawable drawable, GLXContext ctx)
{
  using Fn = int (*)(Display*, GLXDrawable, GLXContext);
  static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "glXMakeCurrent"));
  if (glxFailure != kFailMakeCurrent || !ctx)
    return real(dpy, drawable, ctx);
  ::Window root;
  int x, y;
  unsigned w, h, border, depth;
  ++glxErrors;
  XGetGeometry(dpy, 0x7FFFFFF0, &root, &x, &y, &w, &h, &border, &depth); // BadDrawable
  return 0;
}

namespace
{

typedef int (*ResizeCallback)(KelElement*, int, int);

struct Rgb
{
  int r, g, b;
};

class GLCanvasTest : public KelGuiFixture
{
protected:
  void SetUp() override
  {
    KelGuiFixture::SetUp();
    KelGLCanvasOpen();
  }

  void TearDown() override
  {
    releaseCurrent();
    KelGuiFixture::TearDown();
  }

  // A GL canvas of the given size with the attributes, alone in a dialog (kept for the test).
  KelElement* canvasIn(const char* attributes, KelElement** dialogOut = nullptr, int w = 120, int h = 90)
  {
    KelElement* c = KelGLCanvas(nullptr);
    EXPECT_NE(c, nullptr);
    if (attributes && *attributes)
      KelSetAttributes(c, attributes);
    KelSetAttributeFormatted(c, "RASTERSIZE", "%dx%d", w, h);
    KelSetAttribute(c, "BORDER", "NO");
    KelElement* d = keep(KelDialog(c));
    if (dialogOut)
      *dialogOut = d;
    return c;
  }

  static GLXContext current() { return glXGetCurrentContext(); }
  static void releaseCurrent() { glXMakeCurrent(GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), 0, nullptr); }

  static int glInt(GLenum what)
  {
    GLint v = -1;
    glGetIntegerv(what, &v);
    return v;
  }

  static bool glBool(GLenum what)
  {
    GLboolean v = GL_FALSE;
    glGetBooleanv(what, &v);
    return v == GL_TRUE;
  }

  // The colour of pixel (x, y) of the buffer, read with glReadPixels.
  static Rgb readGL(GLenum buffer, int x, int y)
  {
    unsigned char px[4] = {0, 0, 0, 0};
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return {px[0], px[1], px[2]};
  }

  static void clearTo(Rgb c)
  {
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  static GtkWidget* area(KelElement* c) { return kelgtkWidget(c); }
};

void expectColour(Rgb got, Rgb want, const std::string& where)
{
  EXPECT_EQ(got.r, want.r) << where;
  EXPECT_EQ(got.g, want.g) << where;
  EXPECT_EQ(got.b, want.b) << where;
}

TEST_F(GLCanvasTest, ClassRegistersOnceAndCreatesCanvasesWithTheirRecord)
{
  KelClose();
  ASSERT_EQ(KelOpen(), 0);
  EXPECT_EQ(KelGLCanvas("x_act"), nullptr) << "class not registered yet";
  KelGLCanvasOpen();
  KelClass* c = kelClassFind("glcanvas");
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(kelClassGetFormat(c), "n");
  KelGLCanvasOpen();
  EXPECT_EQ(kelClassFind("glcanvas"), c);

  KelElement* e = keep(KelGLCanvas("pinta_act"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->className, KEL_CLASS_CANVAS);
  EXPECT_EQ(e->controlClass, c);
  EXPECT_EQ(str(KelGetAttribute(e, "ACTION")), "pinta_act");
  EXPECT_EQ(str(KelGetAttribute(e, "RESIZE_CB")), "_KELGL_defresize");
  EXPECT_NE(KelGetFunction("_KELGL_defresize"), nullptr);
  KelGLCanvasData* d = kelGLCanvasData(e);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d, static_cast<void*>(KelGetAttribute(e, "_KEL_GL_INT_DATA")));
  EXPECT_EQ(d->context, nullptr);
  EXPECT_EQ(d->display, nullptr);

  KelElement* plain = keep(KelCanvas(nullptr));
  EXPECT_EQ(kelGLCanvasData(plain), nullptr);
  // Through the class name as the description language would create it, without an action.
  KelElement* byName = keep(KelCreate("glcanvas"));
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(KelGetAttribute(byName, "ACTION"), nullptr);
}

TEST_F(GLCanvasTest, CreationWithoutMemoryForTheRecordGivesNoElement)
{
  failCanvasRecord = true;
  KelElement* e = KelGLCanvas(nullptr);
  failCanvasRecord = false;
  EXPECT_EQ(e, nullptr);
  KelElement* again = keep(KelGLCanvas(nullptr));
  EXPECT_NE(kelGLCanvasData(again), nullptr);
}

// One dialog, two canvases: the main view's double-buffered stereo request with a stencil, and
// a single-buffered one. Each is cleared to its colour; GL and the screen both show it. The
// stereo refusal is in "ERROR" and nothing is printed.
TEST_F(GLCanvasTest, TwoCanvasesDrawTheirOwnColoursAndStereoFallsBackToMono)
{
  KelElement* stereo = KelGLCanvas(nullptr);
  KelSetAttributes(stereo, "BUFFER=DOUBLE, STEREO=YES, STENCIL_SIZE=1, RASTERSIZE=140x100, BORDER=NO");
  KelElement* single = KelGLCanvas(nullptr);
  KelSetAttributes(single, "RASTERSIZE=140x100, BORDER=NO");
  KelElement* dialog = keep(KelDialog(KelHbox(stereo, single, nullptr)));

  testing::internal::CaptureStderr();
  showAndWait(dialog);
  const std::string err = testing::internal::GetCapturedStderr();
  // The refusal is noted on the canvas, not printed: the application says it when stereo is
  // asked for.
  EXPECT_EQ(err.find("Stereo not available."), std::string::npos) << err;
  EXPECT_EQ(str(KelGetAttribute(stereo, "ERROR")), "Stereo not available.");
  EXPECT_EQ(str(KelGetAttribute(stereo, "STEREO")), "YES");
  EXPECT_EQ(KelGetAttribute(single, "ERROR"), nullptr);

  const Rgb colours[2] = {{200, 40, 10}, {20, 90, 230}};
  KelElement* canvases[2] = {stereo, single};
  for (int i = 0; i < 2; ++i)
  {
    KelGLMakeCurrent(canvases[i]);
    ASSERT_NE(current(), nullptr) << i;
    EXPECT_EQ(current(), static_cast<GLXContext>(kelGLCanvasData(canvases[i])->context));
    clearTo(colours[i]);
    glFinish();
    expectColour(readGL(i == 0 ? GL_BACK : GL_FRONT, 70, 50), colours[i], "GL, canvas " + std::to_string(i));
    KelGLSwapBuffers(canvases[i]);
  }
  KelGLMakeCurrent(stereo);
  EXPECT_TRUE(glBool(GL_DOUBLEBUFFER));
  EXPECT_FALSE(glBool(GL_STEREO));
  EXPECT_GE(glInt(GL_STENCIL_BITS), 1);
  KelGLMakeCurrent(single);
  EXPECT_FALSE(glBool(GL_DOUBLEBUFFER));

  // What the X server shows, GL content included.
  gdk_display_sync(gdk_display_get_default());
  GtkWidget* top = kelgtkWidget(dialog);
  GdkWindow* win = gtk_widget_get_window(top);
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(win, 0, 0, gdk_window_get_width(win), gdk_window_get_height(win));
  ASSERT_NE(shot, nullptr);
  savePicture(shot, "kelctrl_glcanvas_two.png");
  for (int i = 0; i < 2; ++i)
  {
    const GdkRectangle r = rectInWindow(area(canvases[i]));
    const unsigned p = pixel(shot, r.x + r.width / 2, r.y + r.height / 2);
    expectColour({static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>((p >> 16) & 0xFF)},
                 colours[i], "screenshot of canvas " + std::to_string(i));
  }
  g_object_unref(shot);
}

// A canvas added to a dialog already on screen gets its visual before its window is made.
TEST_F(GLCanvasTest, CanvasAddedToADialogOnScreenDraws)
{
  KelElement* label = KelLabel("rótulo");
  KelElement* box = KelVbox(label, nullptr);
  KelElement* dialog = keep(KelDialog(box));
  KelSetAttribute(dialog, "RASTERSIZE", "200x160");
  showAndWait(dialog);

  KelElement* e = KelGLCanvas(nullptr);
  KelSetAttributes(e, "BUFFER=DOUBLE, DEPTH_SIZE=24, BORDER=NO");
  KelAppend(box, e);
  ASSERT_EQ(KelMap(e), 0);
  kelgtkLayoutDialog(dialog);
  settle();
  EXPECT_EQ(KelGetAttribute(e, "ERROR"), nullptr);
  KelGLMakeCurrent(e);
  ASSERT_NE(current(), nullptr);
  EXPECT_TRUE(glBool(GL_DOUBLEBUFFER));
  EXPECT_GE(glInt(GL_DEPTH_BITS), 24);
  clearTo({10, 200, 90});
  glFinish();
  expectColour(readGL(GL_BACK, 5, 5), {10, 200, 90}, "added canvas");
}

// Attributes read back from the context their visual gave.
TEST_F(GLCanvasTest, AttributesChooseTheVisual)
{
  struct Case
  {
    const char* attributes;
    bool doubleBuffer;
    int askedDepth;    // what the pixel format asks for
    int minDepth;      // what GL must give at least
    int minStencil;
  };
  const Case cases[] = {
    {"", false, 16, 16, 0},
    {"BUFFER=DOUBLE", true, 16, 16, 0},
    {"BUFFER=double", false, 16, 16, 0},
    {"BUFFER=Double", false, 16, 16, 0},
    {"DEPTH_SIZE=264", false, 8, 8, 0},
    {"DEPTH_SIZE=24", false, 24, 24, 0},
    {"DEPTH_SIZE=0", false, 16, 16, 0},
    {"DEPTH_SIZE=-3", false, 16, 16, 0},
    {"DEPTH_SIZE=abc", false, 16, 16, 0},
    {"STENCIL_SIZE=8, BUFFER=DOUBLE", true, 16, 16, 8},
    {"BUFFER_SIZE=4", false, 16, 16, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.attributes);
    KelElement* dialog = nullptr;
    KelElement* e = canvasIn(c.attributes, &dialog);
    ASSERT_EQ(KelMap(dialog), 0);
    EXPECT_EQ(KelGetAttribute(e, "ERROR"), nullptr);
    KelGLCanvasData* d = kelGLCanvasData(e);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->format.depthBits, c.askedDepth);
    EXPECT_EQ(d->format.colorBits, 24);
    EXPECT_EQ(d->format.pixelType, 0);
    KelGLMakeCurrent(e);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(glBool(GL_DOUBLEBUFFER), c.doubleBuffer);
    EXPECT_GE(glInt(GL_DEPTH_BITS), c.minDepth);
    EXPECT_GE(glInt(GL_STENCIL_BITS), c.minStencil);
    EXPECT_EQ(glInt(GL_RED_BITS), 8);
    EXPECT_EQ(glInt(GL_GREEN_BITS), 8);
    EXPECT_EQ(glInt(GL_BLUE_BITS), 8);
  }
  // Depth 0 was not taken: a canvas asking for nothing has a depth buffer.
  KelElement* e = canvasIn("DEPTH_SIZE=0");
  KelMap(KelGetDialog(e));
  KelGLMakeCurrent(e);
  EXPECT_GE(glInt(GL_DEPTH_BITS), 16);
}

TEST_F(GLCanvasTest, PixelFormatFieldsFollowTheAttributes)
{
  KelElement* e = keep(KelGLCanvas(nullptr));
  KelSetAttributes(e, "RED_SIZE=5, GREEN_SIZE=6, BLUE_SIZE=5, ALPHA_SIZE=257, ACCUM_RED_SIZE=16, "
                      "ACCUM_GREEN_SIZE=16, ACCUM_BLUE_SIZE=16, ACCUM_ALPHA_SIZE=-1, BUFFER_SIZE=4");
  KelGLPixelFormat f = kelGLPixelFormatOf(e);
  EXPECT_EQ(f.flags, 0x24u);
  EXPECT_EQ(f.pixelType, 0);
  EXPECT_EQ(f.colorBits, 24) << "BUFFER_SIZE counts only in index mode";
  // Component bits and shifts one after the other from bit 0; sizes by their low eight bits;
  // the accumulation total is the sum of its components.
  const std::vector<int> got = {f.redBits,  f.greenBits, f.blueBits,  f.alphaBits,      f.redShift,  f.greenShift,
                                f.blueShift, f.alphaShift, f.accumBits, f.accumAlphaBits, f.depthBits, f.stencilBits};
  const std::vector<int> want = {5, 6, 5, 1, 0, 5, 11, 16, 48, 0, 16, 0};
  EXPECT_EQ(got, want);

  KelSetAttributes(e, "COLOR=INDEX, BUFFER=DOUBLE, STEREO=YES");
  f = kelGLPixelFormatOf(e);
  EXPECT_EQ(f.flags, 0x27u);
  EXPECT_EQ(f.pixelType, 1);
  EXPECT_EQ(f.colorBits, 4);
  KelSetAttributes(e, "BUFFER_SIZE=0, STEREO=yes, COLOR=index");
  f = kelGLPixelFormatOf(e);
  EXPECT_EQ(f.flags, 0x25u);
  EXPECT_EQ(f.pixelType, 0);
  KelSetAttributes(e, "COLOR=INDEX");
  EXPECT_EQ(kelGLPixelFormatOf(e).colorBits, 8);

  // Attributes count through the toolkit's inheritance too.
  KelElement* box = keep(KelVbox(KelGLCanvas(nullptr), nullptr));
  KelSetAttribute(box, "BUFFER", "DOUBLE");
  EXPECT_EQ(kelGLPixelFormatOf(box->firstChild).flags & KEL_GL_DOUBLEBUFFER, 1u);
}

TEST_F(GLCanvasTest, IndexModeFindsNoPixelFormatAndTheProgramGoesOn)
{
  KelElement* ok = canvasIn("");
  KelElement* dialog = nullptr;
  KelElement* e = canvasIn("COLOR=INDEX", &dialog);
  KelMap(KelGetDialog(ok));
  testing::internal::CaptureStderr();
  ASSERT_EQ(KelMap(dialog), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("No appropriate pixel format.\n"), std::string::npos) << err;
  EXPECT_EQ(str(KelGetAttribute(e, "ERROR")), "No appropriate pixel format.");
  KelGLCanvasData* d = kelGLCanvasData(e);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->context, nullptr);
  EXPECT_NE(d->display, nullptr);

  KelGLMakeCurrent(ok);
  ASSERT_NE(current(), nullptr);
  KelGLMakeCurrent(e);
  EXPECT_EQ(current(), nullptr);
  KelGLSwapBuffers(e);
  KelGLPalette(e, 3, 1.0f, 0.5f, 0.0f);
  // The failed canvas still is a canvas on screen.
  showAndWait(dialog);
  EXPECT_TRUE(gtk_widget_get_mapped(area(e)));
}

TEST_F(GLCanvasTest, MakeCurrentBeforeMappingAndOnOtherElements)
{
  KelElement* mapped = canvasIn("BUFFER=DOUBLE");
  KelElement* unmapped = canvasIn("");
  KelElement* plain = keep(KelCanvas(nullptr));
  KelElement* label = keep(KelLabel("x"));
  ASSERT_EQ(KelMap(KelGetDialog(mapped)), 0);

  KelGLMakeCurrent(mapped);
  GLXContext ctx = current();
  ASSERT_NE(ctx, nullptr);
  for (KelElement* other : {plain, label, static_cast<KelElement*>(nullptr)})
  {
    KelGLMakeCurrent(other);
    KelGLSwapBuffers(other);
    KelGLPalette(other, 0, 1, 1, 1);
    EXPECT_EQ(current(), ctx) << "an element that is no GL canvas changes nothing";
  }
  KelGLPalette(mapped, 0, 1, 1, 1); // RGBA: nothing
  KelGLMakeCurrent(unmapped);
  EXPECT_EQ(current(), nullptr);
  KelGLSwapBuffers(unmapped);

  // Made current again after being unmapped and mapped anew.
  KelDestroy(unmapped); // an unmapped canvas lets go of its record too
  KelElement* again = canvasIn("");
  ASSERT_EQ(KelMap(KelGetDialog(again)), 0);
  KelGLMakeCurrent(again);
  EXPECT_NE(current(), nullptr);
  EXPECT_NE(current(), ctx);
}

// X errors from GLX: a context that cannot be made, a window it cannot be made current on.
TEST_F(GLCanvasTest, AnXErrorFromGLXNeverEndsTheProgram)
{
  KelElement* dialog = nullptr;
  KelElement* e = canvasIn("BUFFER=DOUBLE", &dialog);
  glxFailure = kFailCreate;
  testing::internal::CaptureStderr();
  ASSERT_EQ(KelMap(dialog), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  glxFailure = 0;
  EXPECT_EQ(glxErrors, 1) << "the X error came";
  EXPECT_NE(err.find("Could not create a rendering context.\n"), std::string::npos) << err;
  EXPECT_EQ(str(KelGetAttribute(e, "ERROR")), "Could not create a rendering context.");
  EXPECT_EQ(kelGLCanvasData(e)->context, nullptr);
  KelGLMakeCurrent(e);
  EXPECT_EQ(current(), nullptr);
  showAndWait(dialog);
  EXPECT_TRUE(gtk_widget_get_mapped(area(e))) << "a plain canvas on screen";

  KelElement* good = canvasIn("");
  KelMap(KelGetDialog(good));
  KelGLMakeCurrent(good);
  ASSERT_NE(current(), nullptr);
  glxErrors = 0;
  glxFailure = kFailMakeCurrent;
  KelGLMakeCurrent(good);
  glxFailure = 0;
  EXPECT_EQ(glxErrors, 1);
  EXPECT_EQ(current(), nullptr);
  KelGLMakeCurrent(good);
  EXPECT_EQ(current(), static_cast<GLXContext>(kelGLCanvasData(good)->context));
}

// A display list compiled before the dialog was first shown draws afterwards; selection-mode
// picking finds the name drawn under the pick point.
TEST_F(GLCanvasTest, LegacyContextKeepsDisplayListsAndPicks)
{
  KelElement* dialog = nullptr;
  KelElement* e = canvasIn("BUFFER=DOUBLE", &dialog, 160, 100);
  ASSERT_EQ(KelMap(dialog), 0);
  KelGLMakeCurrent(e);
  ASSERT_NE(current(), nullptr);
  // Two quads: the left half named 7 in red, the right half named 9 in green.
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glLoadName(7);
  glColor3ub(255, 0, 0);
  glRectf(-1.0f, -1.0f, 0.0f, 1.0f);
  glLoadName(9);
  glColor3ub(0, 255, 0);
  glRectf(0.0f, -1.0f, 1.0f, 1.0f);
  glEndList();
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  showAndWait(dialog);
  KelGLMakeCurrent(e);
  ASSERT_TRUE(glIsList(list));
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[2], 160);
  EXPECT_EQ(vp[3], 100);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  clearTo({0, 0, 0});
  glInitNames();
  glPushName(0);
  glCallList(list);
  expectColour(readGL(GL_BACK, 40, 50), {255, 0, 0}, "left");
  expectColour(readGL(GL_BACK, 120, 50), {0, 255, 0}, "right");
  KelGLSwapBuffers(e);

  struct Pick
  {
    int x, y; // window pixels, y from the bottom
    GLuint name;
  };
  for (const Pick& p : {Pick{120, 50, 9}, Pick{30, 20, 7}})
  {
    GLuint hits[64];
    glSelectBuffer(64, hits);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPickMatrix(p.x, p.y, 3, 3, vp);
    glMatrixMode(GL_MODELVIEW);
    glCallList(list);
    const GLint n = glRenderMode(GL_RENDER);
    ASSERT_EQ(n, 1) << p.x;
    EXPECT_EQ(hits[0], 1u);
    EXPECT_EQ(hits[3], p.name);
  }
}

TEST_F(GLCanvasTest, DefaultResizeSetsTheViewportToTheClientSize)
{
  KelElement* dialog = nullptr;
  KelElement* e = canvasIn("", &dialog, 150, 110);
  showAndWait(dialog);
  KelGLMakeCurrent(e);
  GLint vp[4] = {-1, -1, -1, -1};
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[0], 0);
  EXPECT_EQ(vp[1], 0);
  EXPECT_EQ(vp[2], gtk_widget_get_allocated_width(area(e)));
  EXPECT_EQ(vp[3], gtk_widget_get_allocated_height(area(e)));
  EXPECT_EQ(vp[2], 150);

  // The window grows: the new client size reaches the viewport.
  KelSetAttribute(dialog, "RASTERSIZE", "260x170");
  KelSetAttribute(e, "RASTERSIZE", nullptr);
  kelgtkLayoutDialog(dialog);
  kelgtkResizeDialog(dialog);
  settle();
  KelGLMakeCurrent(e);
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[2], gtk_widget_get_allocated_width(area(e)));
  EXPECT_EQ(vp[3], gtk_widget_get_allocated_height(area(e)));
  EXPECT_GT(vp[2], 150);

  // Called directly, with another canvas current: it makes its own canvas current first.
  KelElement* other = canvasIn("");
  KelMap(KelGetDialog(other));
  KelGLMakeCurrent(other);
  ResizeCallback fn = KelCallbackAs<ResizeCallback>(KelGetFunction(KelGetAttribute(e, "RESIZE_CB")));
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(fn(e, 57, 33), KEL_RESULT_DEFAULT);
  EXPECT_EQ(current(), static_cast<GLXContext>(kelGLCanvasData(e)->context));
  glGetIntegerv(GL_VIEWPORT, vp);
  EXPECT_EQ(vp[2], 57);
  EXPECT_EQ(vp[3], 33);
}

// What the program keeps per context is let go through the hook: told once per context, when
// its canvas goes, before the context is destroyed.
std::vector<void*> endedContexts;

TEST_F(GLCanvasTest, ContextEndHookIsToldOfEachContextThatGoes)
{
  endedContexts.clear();
  const KelGLContextEndHook hook = +[](void* context) { endedContexts.push_back(context); };
  const KelGLContextEndHook previous = KelGLSetContextEndHook(hook);
  KelElement* canvases[2] = {KelGLCanvas(nullptr), KelGLCanvas(nullptr)};
  for (KelElement* c : canvases)
    KelSetAttributes(c, "RASTERSIZE=60x40, BORDER=NO");
  KelElement* dialog = KelDialog(KelHbox(canvases[0], canvases[1], nullptr));
  showAndWait(dialog);
  std::vector<void*> contexts;
  for (KelElement* c : canvases)
  {
    contexts.push_back(kelGLCanvasData(c)->context);
    ASSERT_NE(contexts.back(), nullptr);
  }
  EXPECT_TRUE(endedContexts.empty());
  KelDestroy(dialog);
  std::sort(contexts.begin(), contexts.end());
  std::sort(endedContexts.begin(), endedContexts.end());
  EXPECT_EQ(endedContexts, contexts);
  EXPECT_EQ(KelGLSetContextEndHook(previous), hook);
}

TEST(GLPaletteEntry, ComponentsTimes255TruncatedWithNoCollapseFlag)
{
  struct Case
  {
    float r, g, b;
    unsigned char want[4];
  };
  const Case cases[] = {
    {0.0f, 0.5f, 1.0f, {0, 127, 255, 4}},
    {0.2f, 0.999f, 0.004f, {51, 254, 1, 4}},
    {-0.5f, 1.5f, 0.0f, {0, 255, 0, 4}},
  };
  for (const Case& c : cases)
  {
    unsigned char entry[4] = {9, 9, 9, 9};
    kelGLPaletteEntry(c.r, c.g, c.b, entry);
    EXPECT_EQ(0, std::memcmp(entry, c.want, 4)) << c.r << " " << c.g << " " << c.b << ": " << int(entry[0]) << " "
                                                << int(entry[1]) << " " << int(entry[2]) << " " << int(entry[3]);
  }
}

} // namespace
