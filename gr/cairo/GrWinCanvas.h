#pragma once
// The native canvas driver base: the per-canvas record that the toolkit-canvas, double-buffer
// and server-image drivers share, and the base's operations.
//
// Every native canvas draws with Cairo into an image surface (CAIRO_FORMAT_RGB24, pixels
// 0x00RRGGBB, y counting down): a toolkit canvas into the backing image that its widget paints,
// a double buffer and a server image into an image of their own. The surface plays the part of
// the device context: the attributes of the canvas are kept here and applied by each primitive
// as it draws (Cairo has no pen or brush objects to select). The exclusive-or write modes are
// done on the surface's pixels (see GrWinPaint).

#include <cairo.h>
#include <gtk/gtk.h>

#include "../gr.h"

struct KelElement;

// Pen styles (the canvas's line styles 0 to 4) and brush styles.
enum { GR_WIN_PEN_SOLID, GR_WIN_PEN_DASH, GR_WIN_PEN_DOT, GR_WIN_PEN_DASHDOT, GR_WIN_PEN_DASHDOTDOT };
enum { GR_WIN_BRUSH_SOLID, GR_WIN_BRUSH_HATCHED, GR_WIN_BRUSH_STIPPLE, GR_WIN_BRUSH_PATTERN };

// Most dash lengths of a user line style.
constexpr int GR_WIN_MAX_DASHES = 30;

struct GrWinCanvas {
  GrCanvas *canvas;  // the record this belongs to (its driverCanvas points back here)
  // The toolkit canvas's drawing area (null for images). A weak pointer: it becomes null when
  // the widget is destroyed, after which the canvas draws on into its image unseen.
  GtkWidget *window;
  KelElement *element;     // the toolkit canvas element (valid while window is not null)
  cairo_surface_t *dc;     // the image surface drawn on (a reference is held)

  unsigned foreground, background;  // pixel values 0x00RRGGBB

  struct {
    int style, width;
    unsigned colour;
  } pen;
  struct {
    int style;
    unsigned colour;  // the foreground it was built for
    int hatch;        // 0-5
  } brush;
  cairo_surface_t *patternTile;  // colour pattern as the brush tiles it (RGB24), or null
  cairo_surface_t *stippleTile;  // stipple as a mask (A8: 255 foreground, 0 background), or null

  // Current font: a Cairo scaled font of the font's pixel size, or null before the first font
  // call; underline and strike-out are drawn by the text slot.
  cairo_scaled_font_t *font;
  int underline, strikeout;
  int orientation;  // tenths of a degree, counter-clockwise
  int maxCharWidth, lineHeight, ascent, descent;
  int textAlign;    // GR_WIN_TA_... bits
  char nativeFont[GR_NATIVE_FONT_SIZE];  // the native description in force ("" after a font call)

  int *clipPolygon;  // x, y pairs, device coordinates (owned)
  int clipPolygonCount;
  int clipRegion;    // what drawing is clipped to: 0 nothing, 1 clipRect, 2 the clip polygon
  int clipRect[4];   // left, top, right + 1, bottom + 1

  int dashCount;
  int dashes[GR_WIN_MAX_DASHES];

  int kind;      // 0 window, 1 image
  int blitRop;   // bitmap copies: 0 copy, 1 exclusive-or
  int mixMode;   // pens and brushes: 0 copy, 1 exclusive-or, 2 not-exclusive-or
  int backMode;  // 0 opaque, 1 transparent

  unsigned char *dibBuffer;  // work buffer of the image slots, kept and grown
  size_t dibSize;

  GrServerImage *offscreen;  // double buffer: its image
  GrCanvas *windowCanvas;    // double buffer: its target canvas

  unsigned char *imageMask;  // one byte per pixel, top row first, 1 = copy; or null
  int maskWidth, maskHeight;
  int imagePoints[6];
  int hasImagePoints;

  char simPenFillPoly[2], simPattern8x8[2], simXorText[2];
};

// Text alignment bits.
enum {
  GR_WIN_TA_LEFT = 0, GR_WIN_TA_CENTER = 1, GR_WIN_TA_RIGHT = 2,
  GR_WIN_TA_TOP = 0, GR_WIN_TA_BASELINE = 4, GR_WIN_TA_BOTTOM = 8,
};

// Allocates and initialises the record, stores it as the canvas's driver canvas, sets the
// canvas's y-inversion flag and registers the driver attributes. The caller fills the
// canvas's size, resolution and depth.
GrWinCanvas *grWinCreateCanvas(GrCanvas *canvas, GtkWidget *window, cairo_surface_t *dc, int kind);
// Installs the base's slots; the concrete drivers then override kill and what else they need.
void grWinInitTable(GrCanvas *canvas);
// Releases what the record holds, not the record itself.
void grWinKillCanvas(GrWinCanvas *w);
GrWinCanvas *grWinGetActiveCanvas();
void grWinSetActiveCanvas(GrWinCanvas *w);
// Slots 65 and 67 of the base.
int grWinActivate(void *driverCanvas);
void grWinDeactivate();
// 2, as the family whose facilities (wide pens, masked and parallelogram copies, brushes of
// any size) every native canvas has.
int grWinGetPlatform();
// 0xRRGGBB (an alpha byte above is ignored) to a pixel value.
unsigned grWinColor(int colour);
// Takes another image surface as the canvas's surface.
void grWinSetSurface(GrWinCanvas *w, cairo_surface_t *dc);
// The canvas's pixels changed: a toolkit canvas gets its widget repainted.
void grWinTouched(GrWinCanvas *w);
// Clips drawing on cr to the canvas's clip region.
void grWinApplyClip(GrWinCanvas *w, cairo_t *cr);
// A closed polygon of device points as the current path of cr, cut to the surface (width by
// height) and a margin when its points reach beyond what Cairo holds exactly.
void grWinPolygonPath(cairo_t *cr, const int *p, int n, int width, int height);

// Slots of the base, by group (grwinprimitives.cpp, grwinimages.cpp, grwintext.cpp).
void grWinInstallPrimitives(GrFunctionTable &t);
void grWinInstallImages(GrFunctionTable &t, int kind);
void grWinInstallText(GrFunctionTable &t);
void grWinReleaseText(GrWinCanvas *w);
void grWinSetFont(int *typeface, int *style, int *size);
int grWinInteriorStyle(int style);
// The server-image draw slot (the server-image driver checks that an image is its own).
int grWinDrawServerImage(void *image, int x, int y, int xmin, int xmax, int ymin, int ymax);

// The toolkit-canvas driver's backing images (GrKelBacking.cpp).
void grKelBackingTouched(GtkWidget *widget);
