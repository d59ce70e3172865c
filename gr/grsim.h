#pragma once
// The software rasteriser and its clipping routines, as the canvas core calls them.
//
// The core installs these in the function table (the library defaults of slots 3, 6, 11 and
// 12, and the replacements of the simulate flags) and calls the clipping routines when a canvas
// simulates clipping. Everything here works in device coordinates on the active canvas, and
// must not be called while no canvas is active.

struct GrCanvas;
struct GrSimulationState;

// Per-canvas state, created with the canvas and destroyed with it.
GrSimulationState *grSimCreateState(GrCanvas *canvas);
void grSimDestroyState(GrSimulationState *state);
void grSimSetActiveCanvas(GrCanvas *canvas);  // null: no canvas active
void grSimEnsureGlyphCache(GrSimulationState *state);
void grSimTakeLineFunction();

// Operations that can occupy function-table slots (the slot's own arguments).
void grSimMark(int x, int y);                                    // slot 3
void grSimLine(int x1, int y1, int x2, int y2);                  // slot 4
void grSimPolygon(int mode, int *points, int count);             // slot 5
void grSimRect(int xmin, int xmax, int ymin, int ymax);          // slot 6
void grSimBox(int xmin, int xmax, int ymin, int ymax);           // slot 7
void grSimArc(int xc, int yc, int w, int h, double a1, double a2);     // slot 8
void grSimSector(int xc, int yc, int w, int h, double a1, double a2);  // slot 9
void grSimText(int x, int y, const char *s);                     // slot 10
void grSimFontDim(int *maxWidth, int *height, int *ascent, int *descent);  // slot 11
void grSimTextSize(const char *s, int *width, int *height);               // slot 12
void grSimFont(int *typeface, int *style, int *size);                     // slot 40
void grSimNativeFont(const char *description);                            // slot 41
void grSimEstimateFontDim(int *maxWidth, int *height, int *ascent, int *descent);  // default 11
void grSimEstimateTextSize(const char *s, int *width, int *height);               // default 12

// Clipping against the active canvas's clip rectangle or the rasteriser's clip polygon.
int grClipPointRect(int x, int y);
int grClipPointPolygon(int x, int y);
int grClipLineRect(int *x1, int *y1, int *x2, int *y2);
int grClipBoxRect(int *xmin, int *xmax, int *ymin, int *ymax);
void grClipLinePolygon(int x1, int y1, int x2, int y2);
int grClipText(int x, int y, const char *s);

// Runs of one row with the canvas's interior style, and the three span functions a state starts
// with. grSimFillSpanStyled takes a run already clipped, with no negative rows or columns.
void grSimFillSpanStyled(int x1, int y, int x2, int y2);
void grSimPatternSpan(int x1, int x2, int y, int width, const int *row);
void grSimStippleSpan(int x1, int x2, int y, int width, const unsigned char *row);
void grSimHatchSpan(int x1, int x2, int y, int rowByte);

// Scan-line fill of a polygon of n points (even-odd), and one row run clipped by the canvas's
// clipping mode; both fill with the interior style.
void grSimFillPolygon(int n, const int *x, const int *y);
void grSimFillSpan(int xa, int y, int xb);

// The state of the active canvas (null when none is active).
GrSimulationState *grSimActiveState();

// Lower-left device point of a text box of width w placed at (x, y) by the canvas's text
// alignment (the glyph cache's line height and ascent); outputs unchanged for an unknown one.
void grSimTextOrigin(int *x0, int *y0, int x, int y, int w);

// Writes the active canvas's foreground, combined by its write mode, into three planes of
// planeWidth x planeHeight bytes at every non-zero byte of a glyph bitmap (rows bottom first)
// placed with its first byte at (x, y); what falls outside the planes is left out.
void grBlitGlyphRGB(int glyphWidth, int glyphRows, const unsigned char *glyph, int x, int y,
                    int planeWidth, int planeHeight, unsigned char *r, unsigned char *g,
                    unsigned char *b);
