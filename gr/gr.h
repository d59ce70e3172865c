#pragma once
// The 2D drawing library: plain functions acting on the one active canvas.
//
// Coordinates are integer canvas pixels with the origin at the bottom left and y growing
// upwards; colours are 0xRRGGBB integers (an alpha may ride in the top byte, stored inverted).
// Setters return the previous value and take -1 to only query. Failures are null handles or -1;
// the library throws nothing and prints nothing. Drawing, attribute and query operations must
// not be called while no canvas is active.

#include "GrBitmap.h"
#include "GrCanvas.h"
#include "GrDriver.h"
#include "GrDriverAttribute.h"
#include "GrServerImage.h"
#include "GrVectorTextState.h"

// ---- Canvases and drivers -----------------------------------------------------------------
const char *grVersion();
const char *grVersionDate();
int grVersionNumber();

GrCanvas *grCreateCanvas(GrDriver *driver, const void *data);
GrCanvas *grCreateCanvasFormatted(GrDriver *driver, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
void grDestroyCanvas(GrCanvas *canvas);
int grActivateCanvas(GrCanvas *canvas);
GrCanvas *grGetActiveCanvas();
GrDriver *grGetCanvasDriver(GrCanvas *canvas);
unsigned int grGetDriverCaps(GrDriver *driver);
int grSetSimulate(int flags);
GrSavedState *grSaveState();
void grRestoreState(GrSavedState *saved);
void grFlush();
void grClear();
void grRegisterDriverAttribute(GrCanvas *canvas, GrDriverAttribute *attribute);
void grSetDriverAttribute(const char *name, const void *data);
void grSetDriverAttributeFormatted(const char *name, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
void *grGetDriverAttribute(const char *name);
int grPlay(GrDriver *driver, int xmin, int xmax, int ymin, int ymax, const void *data);
int grRegisterCallback(GrDriver *driver, int id, GrCallbackFunction function);
void grGetCanvasSize(int *width, int *height, double *widthMM, double *heightMM);
void grMillimetresToPixels(double dxMM, double dyMM, int *dx, int *dy);
void grPixelsToMillimetres(int dx, int dy, double *dxMM, double *dyMM);
void grSetOrigin(int x, int y);
void grFlipY(int *y);
void grCanvasFlipY(GrCanvas *canvas, int *y);
int grCheckBox(int xmin, int xmax, int ymin, int ymax);

// Drivers built into the library.
// The RGB image driver draws into three byte planes (row 0 at the bottom). Data given to
// grCreateCanvas: "<width>x<height>", optionally followed by the addresses of caller-owned red,
// green and blue planes ("%dx%d %p %p %p"), and anywhere by "-r <pixels per millimetre>"
// (3.78 by default). Its driver attributes "REDIMAGE", "GREENIMAGE" and "BLUEIMAGE" give the
// planes of its current canvas.
GrDriver *grDriverImageRGB();
// A plane of an RGB image canvas (null for another driver's canvas); the canvas becomes the
// driver's current one.
unsigned char *grRedImage(GrCanvas *canvas);
unsigned char *grGreenImage(GrCanvas *canvas);
unsigned char *grBlueImage(GrCanvas *canvas);
// The metafile driver: a canvas that records its drawing as a Computer Graphics Metafile, one
// picture per flush, finished when the canvas is destroyed. Data given to grCreateCanvas: the
// file name, then in any order "<width>x<height>" in millimetres, "<pixels per millimetre>",
// "-t" for clear text instead of binary, "-p<bits>" for the precision of coordinates (8, 16,
// 24 or 32).
GrDriver *grDriverCGM();
// The native canvases (drawn with Cairo). Data given to grCreateCanvas: the toolkit canvas
// element (KelElement *) for the toolkit-canvas driver, a server image made by a native canvas
// for the server-image driver, the target canvas for the double buffer.
GrDriver *grDriverKelCanvas();
GrDriver *grDriverServerImage();
GrDriver *grDriverDoubleBuffer();
// Driver replacement: while the switch is on, the three getters above answer entry 7, 1 and 2
// of the replacement table when it is set. The switch is off and the table empty unless set.
int grUseDriverReplacement(int flag);  // previous switch; -1 only queries
void grSetReplacementDrivers(GrDriver *const drivers[8]);  // stores the non-null entries
GrDriver *grGetReplacementDriver(int index);  // null outside 0..7

// ---- Attributes and clipping --------------------------------------------------------------
int grSetBackOpacity(int value);
int grSetWriteMode(int value);
int grSetLineStyle(int value);
int grSetLineWidth(int value);
int grSetMarkType(int value);
int grSetMarkSize(int value);
int grSetTextAlignment(int value);
int grSetBackground(int colour);
int grSetForeground(int colour);
int grSetInteriorStyle(int style);
int grSetHatch(int style);
void grSetStipple(int width, int height, const unsigned char *cells);
const unsigned char *grGetStipple(int *width, int *height);
void grSetPattern(int width, int height, const int *colours);
const int *grGetPattern(int *width, int *height);
void grSetFont(int typeface, int style, int size);
void grGetFont(int *typeface, int *style, int *size);
const char *grSetNativeFont(const char *description);
double grSetTextOrientation(double degrees);
int grSetClipMode(int mode);
void grSetClipArea(int xmin, int xmax, int ymin, int ymax);
int grGetClipArea(int *xmin, int *xmax, int *ymin, int *ymax);
const int *grGetClipPolygon(int *count);
int grGetColorDepth();
void grSetPalette(int count, const int *colours, int mode);

int grEncodeColor(int r, int g, int b);
void grDecodeColor(int colour, unsigned char *r, unsigned char *g, unsigned char *b);
int grEncodeAlpha(int colour, int alpha);
int grDecodeAlpha(int colour);

// ---- Primitives and text metrics ----------------------------------------------------------
void grDrawPixel(int x, int y, int colour);
void grDrawMark(int x, int y);
void grDrawLine(int x1, int y1, int x2, int y2);
void grBeginPolygon(int mode);  // 0 filled, 1 open polyline, 2 closed polyline, 3 clip polygon
void grPolygonVertex(int x, int y);
void grEndPolygon();
void grDrawRect(int xmin, int xmax, int ymin, int ymax);
void grFillBox(int xmin, int xmax, int ymin, int ymax);
void grDrawArc(int xc, int yc, int width, int height, double angle1, double angle2);
void grFillSector(int xc, int yc, int width, int height, double angle1, double angle2);
void grDrawText(int x, int y, const char *s);
void grScrollArea(int xmin, int xmax, int ymin, int ymax, int dx, int dy);
void grScrollImage(int xmin, int xmax, int ymin, int ymax, int dx, int dy);
void grGetFontDim(int *maxWidth, int *height, int *ascent, int *descent);
void grGetTextSize(const char *s, int *width, int *height);
void grGetTextBounds(int x, int y, const char *s, int *xmin, int *xmax, int *ymin, int *ymax);

// ---- Images -------------------------------------------------------------------------------
// Planes are one byte per pixel, row-major, row 0 at the bottom. A width or height of 0 takes
// the image's, an xmax or ymax of 0 the image's last column or row.
void grGetImageRGB(unsigned char *r, unsigned char *g, unsigned char *b, int x, int y, int w,
                   int h);
void grPutImageRectRGB(int imageWidth, int imageHeight, const unsigned char *r,
                       const unsigned char *g, const unsigned char *b, int x, int y, int w, int h,
                       int xmin, int xmax, int ymin, int ymax);
void grPutImageRGB(int imageWidth, int imageHeight, const unsigned char *r,
                   const unsigned char *g, const unsigned char *b, int x, int y, int w, int h);
void grPutImageRectRGBA(int imageWidth, int imageHeight, const unsigned char *r,
                        const unsigned char *g, const unsigned char *b, const unsigned char *a,
                        int x, int y, int w, int h, int xmin, int xmax, int ymin, int ymax);
void grPutImageRGBA(int imageWidth, int imageHeight, const unsigned char *r,
                    const unsigned char *g, const unsigned char *b, const unsigned char *a, int x,
                    int y, int w, int h);
void grPutImageRectMap(int imageWidth, int imageHeight, const unsigned char *indices,
                       const int *colours, int x, int y, int w, int h, int xmin, int xmax,
                       int ymin, int ymax);
void grPutImageMap(int imageWidth, int imageHeight, const unsigned char *indices,
                   const int *colours, int x, int y, int w, int h);

GrServerImage *grCreateServerImage(int width, int height);
void grGetServerImage(GrServerImage *image, int x, int y);
void grPutServerImageRect(GrServerImage *image, int x, int y, int xmin, int xmax, int ymin,
                          int ymax);
void grPutServerImage(GrServerImage *image, int x, int y);
void grDestroyServerImage(GrServerImage *image);

GrBitmap *grCreateBitmap(int width, int height, int type);
GrBitmap *grInitBitmap(int width, int height, int type, void *plane1, void *plane2, void *plane3,
                       void *plane4);
void grDestroyBitmap(GrBitmap *bitmap);
void grGetBitmap(GrBitmap *bitmap, int x, int y);
void grPutBitmap(GrBitmap *bitmap, int x, int y, int w, int h);
void grBitmapSetRect(GrBitmap *bitmap, int xmin, int xmax, int ymin, int ymax);
void *grBitmapGetData(GrBitmap *bitmap, int which);
void grBitmapRGBToMap(GrBitmap *rgb, GrBitmap *indexed);

// Shared with the drivers that stretch images.
void grZoomIndexTable(int n, int m, int *table);
int grFitImageSpan(int extent, int position, int size, int *newPosition, int *newSize,
                   int sourceStart, int sourceSize, int *newSourceStart, int *newSourceSize,
                   int fromStart);

// Reduces an RGB image to at most n colours (n <= 0 or n > 256: 256): writes width x height
// indices and n table entries (those beyond the colours used are 0). Returns the number of
// colours used, 0 when nothing was written.
int grRGBToMap(int width, int height, const unsigned char *r, const unsigned char *g,
               const unsigned char *b, unsigned char *indices, int n, int *colours);

// ---- World coordinates --------------------------------------------------------------------
void grSetWorldMode(int mode);
void grResetWorld(GrCanvas *canvas);
void grSetWindow(double xmin, double xmax, double ymin, double ymax);
void grGetWindow(double *xmin, double *xmax, double *ymin, double *ymax);
void grSetViewport(int xmin, int xmax, int ymin, int ymax);
void grGetViewport(int *xmin, int *xmax, int *ymin, int *ymax);
void grWorldToCanvas(double x, double y, int *cx, int *cy);
void grCanvasToWorld(int cx, int cy, double *x, double *y);
int grWorldActivate(GrCanvas *canvas);
void grSetWorldClipArea(double xmin, double xmax, double ymin, double ymax);
int grGetWorldClipArea(double *xmin, double *xmax, double *ymin, double *ymax);
const double *grGetWorldClipPolygon(int *count);

void grDrawWorldPixel(double x, double y, int colour);
void grDrawWorldMark(double x, double y);
void grDrawWorldLine(double x1, double y1, double x2, double y2);
void grWorldPolygonVertex(double x, double y);
void grDrawWorldRect(double xmin, double xmax, double ymin, double ymax);
void grFillWorldBox(double xmin, double xmax, double ymin, double ymax);
void grDrawWorldArc(double xc, double yc, double width, double height, double angle1,
                    double angle2);
void grFillWorldSector(double xc, double yc, double width, double height, double angle1,
                       double angle2);
void grDrawWorldText(double x, double y, const char *s);

void grPutWorldImageRectRGB(int imageWidth, int imageHeight, const unsigned char *r,
                            const unsigned char *g, const unsigned char *b, double x, double y,
                            double w, double h, int xmin, int xmax, int ymin, int ymax);
void grPutWorldImageRectRGBA(int imageWidth, int imageHeight, const unsigned char *r,
                             const unsigned char *g, const unsigned char *b,
                             const unsigned char *a, double x, double y, double w, double h,
                             int xmin, int xmax, int ymin, int ymax);
void grPutWorldImageRectMap(int imageWidth, int imageHeight, const unsigned char *indices,
                            const int *colours, double x, double y, double w, double h, int xmin,
                            int xmax, int ymin, int ymax);
void grPutWorldServerImageRect(GrServerImage *image, double x, double y, int xmin, int xmax,
                               int ymin, int ymax);
void grPutWorldBitmap(GrBitmap *bitmap, double x, double y, double w, double h);

double grSetWorldLineWidth(double mm);
double grSetWorldMarkSize(double mm);
void grSetWorldFont(int typeface, int style, double sizeMM);
void grGetWorldFont(int *typeface, int *style, double *sizeMM);
void grSetWorldPattern(int width, int height, const int *colours, double widthMM,
                       double heightMM);
void grSetWorldStipple(int width, int height, const unsigned char *cells, double widthMM,
                       double heightMM);

void grGetWorldFontDim(double *maxWidth, double *height, double *ascent, double *descent);
void grGetWorldTextSize(const char *s, double *width, double *height);
void grGetWorldTextBounds(double x, double y, const char *s, double *xmin, double *xmax,
                          double *ymin, double *ymax);

// ---- Stroke text --------------------------------------------------------------------------
// Text drawn as polylines of a stroke font ("Simplex II" built in; other fonts read from files
// found as named or in the directory GRDIR names), scaled, turned and transformed freely. The
// integer calls work in canvas pixels, the world calls in world units.
GrVectorTextState *grSetVectorFont(const char *fileName);  // null: the built-in font
void grSetVectorTextDirection(int x1, int y1, int x2, int y2);
const double *grSetVectorTextTransform(const double *matrix);  // six values, or null for none
void grSetVectorTextSize(int width, int height, const char *s);
int grSetVectorCharSize(int size);  // -1 only queries
void grGetVectorTextSize(const char *s, int *width, int *height);
void grGetVectorTextBounds(const char *s, int x, int y, int corners[8]);
void grDrawVectorText(int x, int y, const char *s);
void grDrawMultiLineVectorText(int x, int y, const char *s);

GrVectorTextState *grSetWorldVectorFont(const char *fileName);
void grSetWorldVectorTextDirection(double x1, double y1, double x2, double y2);
const double *grSetWorldVectorTextTransform(const double *matrix);
void grSetWorldVectorTextSize(double width, double height, const char *s);
double grSetWorldVectorCharSize(double size);
void grGetWorldVectorTextSize(const char *s, double *width, double *height);
void grGetWorldVectorTextBounds(const char *s, double x, double y, double corners[8]);
void grDrawWorldVectorText(double x, double y, const char *s);
void grDrawWorldMultiLineVectorText(double x, double y, const char *s);
