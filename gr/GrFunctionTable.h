#pragma once
// The table of driver operations through which every drawing call of a canvas passes.
//
// One entry per operation, in a fixed slot order (the slot number is given before each entry).
// Entries take the operation's own arguments only, never the canvas: a driver keeps its active
// driver canvas in a static of its own, set by its activate entry (slot 65).
//
// All coordinates arriving here are device coordinates: the canvas core has already added the
// origin and, on a canvas whose y-inversion flag is set, turned y into height - y - 1.
// Colours are 0xRRGGBB integers. Entries marked "optional" may be null; the core tests them.

struct GrVectorTextState;

struct GrFunctionTable {
  /*  0 */ int (*flush)();
  /*  1 */ void (*clear)();
  /*  2 */ void (*pixel)(int x, int y, int colour);
  /*  3 */ void (*mark)(int x, int y);
  /*  4 */ void (*line)(int x1, int y1, int x2, int y2);
  // The point array always has room for one more point than `count`: a driver may close the
  // polygon in place by appending its first point.
  /*  5 */ void (*polygon)(int mode, int *points, int count);
  /*  6 */ void (*rect)(int xmin, int xmax, int ymin, int ymax);
  /*  7 */ void (*box)(int xmin, int xmax, int ymin, int ymax);
  /*  8 */ void (*arc)(int xc, int yc, int width, int height, double angle1, double angle2);
  /*  9 */ void (*sector)(int xc, int yc, int width, int height, double angle1, double angle2);
  /* 10 */ void (*text)(int x, int y, const char *s);
  // Outputs may be null.
  /* 11 */ void (*fontDim)(int *maxWidth, int *height, int *ascent, int *descent);
  /* 12 */ void (*textSize)(const char *s, int *width, int *height);
  /* 13 */ void (*imageRGB)(int imageWidth, int imageHeight, const unsigned char *r,
                            const unsigned char *g, const unsigned char *b, int x, int y, int w,
                            int h, int xmin, int xmax, int ymin, int ymax);
  /* 14 */ void (*imageMap)(int imageWidth, int imageHeight, const unsigned char *indices,
                            const int *colours, int x, int y, int w, int h, int xmin, int xmax,
                            int ymin, int ymax);
  /* 15 */ void (*scroll)(int xmin, int xmax, int ymin, int ymax, int dx, int dy);
  // Stroke text (optional).
  /* 16 */ void (*vectorText)(int x, int y, const char *s);
  /* 17 */ void (*multiLineVectorText)(int x, int y, const char *s);
  // World slots (optional): doubles in world units, with no origin and no y inversion applied.
  /* 18 */ void (*worldMark)(double x, double y);
  /* 19 */ void (*worldLine)(double x1, double y1, double x2, double y2);
  /* 20 */ void (*worldPolygon)(int mode, double *points, int count);
  /* 21 */ void (*worldRect)(double xmin, double xmax, double ymin, double ymax);
  /* 22 */ void (*worldBox)(double xmin, double xmax, double ymin, double ymax);
  /* 23 */ void (*worldArc)(double xc, double yc, double width, double height, double angle1,
                            double angle2);
  /* 24 */ void (*worldSector)(double xc, double yc, double width, double height, double angle1,
                               double angle2);
  /* 25 */ void (*worldText)(double x, double y, const char *s);
  /* 26 */ void (*worldVectorText)(double x, double y, const char *s);
  /* 27 */ void (*worldMultiLineVectorText)(double x, double y, const char *s);
  // Attribute entries return the value the core is to store (a driver may substitute one).
  /* 28 */ int (*clipMode)(int mode);
  /* 29 */ void (*clipArea)(int *xmin, int *xmax, int *ymin, int *ymax);
  /* 30 */ int (*backOpacity)(int value);
  /* 31 */ int (*writeMode)(int value);
  /* 32 */ int (*markType)(int value);
  /* 33 */ int (*markSize)(int value);
  /* 34 */ int (*lineStyle)(int value);
  /* 35 */ int (*lineWidth)(int value);
  /* 36 */ int (*interiorStyle)(int value);
  /* 37 */ int (*hatch)(int value);
  /* 38 */ void (*stipple)(int width, int height, const unsigned char *cells);
  /* 39 */ void (*pattern)(int width, int height, const int *colours);
  /* 40 */ void (*font)(int *typeface, int *style, int *size);
  /* 41 */ void (*nativeFont)(const char *description);
  /* 42 */ int (*textAlignment)(int value);
  /* 43 */ double (*textOrientation)(double degrees);
  /* 44 */ void (*palette)(int count, const int *colours, int mode);
  /* 45 */ int (*background)(int colour);
  /* 46 */ int (*foreground)(int colour);
  // Optional: without it RGBA images are blended in software (with slot 48) or drawn as RGB.
  /* 47 */ void (*imageRGBA)(int imageWidth, int imageHeight, const unsigned char *r,
                             const unsigned char *g, const unsigned char *b,
                             const unsigned char *a, int x, int y, int w, int h, int xmin,
                             int xmax, int ymin, int ymax);
  /* 48 */ void (*readRGB)(unsigned char *r, unsigned char *g, unsigned char *b, int x, int y,
                           int w, int h);
  // Server images: the driver image is opaque to the core.
  /* 49 */ void *(*createServerImage)(int width, int height);
  /* 50 */ void (*readServerImage)(void *image, int x, int y);
  /* 51 */ int (*drawServerImage)(void *image, int x, int y, int xmin, int xmax, int ymin,
                                  int ymax);
  /* 52 */ void (*destroyServerImage)(void *image);
  /* 53 */ void (*worldWindow)(double xmin, double xmax, double ymin, double ymax);
  /* 54 */ void (*viewport)(int xmin, int xmax, int ymin, int ymax);
  /* 55 */ void (*worldClipArea)(double *xmin, double *xmax, double *ymin, double *ymax);
  // Stroke-text entries (optional).
  /* 56 */ GrVectorTextState *(*vectorFont)(const char *fileName);
  /* 57 */ void (*vectorTextDirection)(int x1, int y1, int x2, int y2);
  /* 58 */ void (*vectorTextTransform)(const double *matrix);
  /* 59 */ void (*vectorTextBoxSize)(int width, int height, const char *s);
  /* 60 */ void (*vectorCharSize)(int size);
  /* 61 */ void (*worldVectorTextDirection)(double x1, double y1, double x2, double y2);
  /* 62 */ void (*worldVectorTextBoxSize)(double width, double height, const char *s);
  /* 63 */ void (*worldVectorCharSize)(double size);
  // Life cycle: every driver fills 64, 65 and 67.
  /* 64 */ void (*kill)(void *driverCanvas);
  /* 65 */ int (*activate)(void *driverCanvas);  // 0, or -1 when the device is unusable
  /* 66 */ int (*reactivate)();                  // 0 or -1
  /* 67 */ void (*deactivate)();
  // 0: canvas coordinates follow, 1: world coordinates follow, -1: world transform changed.
  /* 68 */ void (*worldModeNotice)(int mode);
};

// Number of slots of the table.
constexpr int GR_SLOT_COUNT = 69;
static_assert(sizeof(GrFunctionTable) == GR_SLOT_COUNT * sizeof(void (*)()),
              "one function pointer per slot");
