// The OpenGL canvas: a toolkit canvas ("glcanvas") with an OpenGL rendering context of its own.
//
// Its visual is chosen from attributes read when the canvas is mapped: "BUFFER" "DOUBLE",
// "STEREO" "YES", "COLOR" "INDEX", "BUFFER_SIZE" (index mode only), "RED_SIZE", "GREEN_SIZE",
// "BLUE_SIZE", "ALPHA_SIZE", "DEPTH_SIZE" (16 when unset), "STENCIL_SIZE" and the four
// "ACCUM_..._SIZE". Words are compared exactly; only numbers above zero count, and each size
// keeps its low eight bits. When no context can be made, "ERROR" tells why ("No appropriate
// pixel format.", "Could not create a rendering context.", or "Stereo not available.", in
// which case the canvas still draws, in mono, and nothing is printed), the other two lines go to
// standard error, and the element stays a plain canvas.
//
// Several canvases share the GUI thread: make a canvas current before every series of
// OpenGL calls.
#pragma once

struct KelElement;

// The pixel format the attributes ask for, as the fields of a pixel-format descriptor.
struct KelGLPixelFormat
{
  unsigned flags;            // 0x1 double buffer, 0x2 stereo, 0x4 draw to window, 0x20 OpenGL
  unsigned char pixelType;   // 0 RGBA, 1 colour index
  unsigned char colorBits;   // 24 in RGBA, 8 (or "BUFFER_SIZE") in index mode
  unsigned char redBits, redShift, greenBits, greenShift, blueBits, blueShift, alphaBits, alphaShift;
  unsigned char accumBits, accumRedBits, accumGreenBits, accumBlueBits, accumAlphaBits;
  unsigned char depthBits, stencilBits;
};

enum
{
  KEL_GL_DOUBLEBUFFER = 0x1,
  KEL_GL_STEREO = 0x2,
  KEL_GL_DRAW_TO_WINDOW = 0x4,
  KEL_GL_SUPPORT_OPENGL = 0x20
};

// The canvas's private record, kept in its attribute "_KEL_GL_INT_DATA" from creation to
// destruction. The handles are null until the canvas is mapped and again once it is unmapped.
struct KelGLCanvasData
{
  void* display;      // the X display (Display*) while mapped
  void* context;      // the rendering context (GLXContext), when one was made
  void* palette;      // a colour-index palette; index mode has no visual here, so always null
  void* visual;       // the chosen visual (XVisualInfo*), owned
  KelGLPixelFormat format; // what the attributes asked for at the last mapping
};

// Registers the class "glcanvas" (creation format "n"); a second call changes nothing.
void KelGLCanvasOpen(void);
// A GL canvas whose paint callback is named action (may be null); null when the class is not
// registered.
KelElement* KelGLCanvas(const char* action);
// Makes the canvas's context current on its window; before it is mapped, leaves no context
// current. Elements that are no GL canvas are left alone.
void KelGLMakeCurrent(KelElement* e);
// Shows what was drawn in the back buffer of a double-buffered canvas.
void KelGLSwapBuffers(KelElement* e);
// Sets entry index of a colour-index canvas's palette (components 0 to 1); nothing otherwise.
void KelGLPalette(KelElement* e, int index, float red, float green, float blue);

// Called with a canvas's rendering context (a GLXContext) just before the canvas destroys it
// (when unmapped), that the program may forget what it kept for that context. One hook for
// every canvas; null for none. Answers the hook it replaces.
typedef void (*KelGLContextEndHook)(void* context);
KelGLContextEndHook KelGLSetContextEndHook(KelGLContextEndHook hook);

// The record of a GL canvas, or null for any other element.
KelGLCanvasData* kelGLCanvasData(KelElement* e);
// The pixel format the element's attributes ask for.
KelGLPixelFormat kelGLPixelFormatOf(KelElement* e);
// A palette entry from components 0 to 1: red, green, blue (each times 255, truncated), then
// the flags (0x4, no collapse).
void kelGLPaletteEntry(float red, float green, float blue, unsigned char entry[4]);
