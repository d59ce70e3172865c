#pragma once
// The metafile player: plays a Computer Graphics Metafile, binary or clear text, onto the active
// canvas of the 2D library inside a pixel rectangle. Callers reach it through grPlay and
// grRegisterCallback with grDriverCGM; the element readers and decoders call the rest. The
// player's state is module-wide and not re-entrant: one play at a time, and a callback must not
// start another.

#include <climits>
#include <string>

#include "CgmKeyword.h"
#include "CgmPattern.h"
#include "CgmPlayerState.h"
#include "CgmPoint.h"
#include "CgmTraceParameters.h"
#include "GrDriver.h"

// ---- Play callbacks -------------------------------------------------------------------------
// Each receives the metafile driver's handle first. Answering 1 (but from the progress
// callback) ends play; the values written through the pointers are used from then on.
enum {
  CGM_CALLBACK_PICTURE_SIZE = 0,
  CGM_CALLBACK_PROGRESS = 1,
  CGM_CALLBACK_SCALING_MODE = 2,
  CGM_CALLBACK_VDC_EXTENT = 3,
  CGM_CALLBACK_BEGIN_PICTURE = 4,
  CGM_CALLBACK_BEGIN_PICTURE_BODY = 5,
  CGM_CALLBACK_BEGIN_METAFILE = 6,
};
// Picture size: width and height, in millimetres when the scaling is metric (else 0.0).
typedef int (*CgmPictureSizeCallback)(GrDriver *, int width, int height, double widthMM,
                                      double heightMM);
typedef int (*CgmProgressCallback)(GrDriver *, double percent);
typedef int (*CgmScalingModeCallback)(GrDriver *, int mode, int16_t *metricMapping,
                                      double *factor);
typedef int (*CgmVdcExtentCallback)(GrDriver *, int vdcType, double *x1, double *y1, double *x2,
                                    double *y2);
typedef int (*CgmBeginPictureCallback)(GrDriver *, const char *name);
// 1.0, 1.0, x and y scale, pixels per millimetre times the metric factor in x and y, the metric
// mapping flag and the VDC window x1, y1, x2, y2.
typedef int (*CgmBeginPictureBodyCallback)(GrDriver *, double, double, double xScale,
                                           double yScale, double xPixelsPerMM,
                                           double yPixelsPerMM, int metricMapping, double x1,
                                           double y1, double x2, double y2);
typedef int (*CgmBeginMetafileCallback)(GrDriver *, int *xmin, int *ymin, int *xmax, int *ymax);

// Plays the file; -1 when no canvas is active or the file cannot be opened, else 0 (also when
// play stopped early).
int cgmPlay(const char *name, int xmin, int xmax, int ymin, int ymax);
// 1 when the file starts with a binary BEGIN METAFILE element, else 0.
int cgmIsBinary(const char *name);
// Stores the callback for a code 0..6 (null empties the slot): 0; -1 for another code. Slots
// stay from one play to the next.
int cgmRegisterCallback(int code, GrCallbackFunction function);

// ---- State, colours and mapping --------------------------------------------------------------
// A value computed in doubles (a pixel, a size) held in the int range; NaN gives 0.
inline int cgmToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}
CgmPlayerState &cgmState();
// Packed 0xRRGGBB colour of a colour attribute: direct components, or the colour table's entry
// (entry 1 for an index outside the table), scaled by the COLOUR VALUE EXTENT maximum.
int cgmColour(long c1, long c2, long c3);
// The packed colour of direct components, and of a colour table entry (entry 1 outside it).
int cgmDirectColour(long r, long g, long b);
int cgmTableColour(long index);
// Resizes the colour table to maximum + 1 entries (a maximum below 1 counts as 1, one above
// 65535 as 65535), keeping its entries, new ones black, and sets entry 0 white and entry 1
// black; 1 when memory runs out (nothing changes).
int cgmSetMaximumColourIndex(long maximum);
int cgmMapX(double x);
int cgmMapY(double y);
int cgmMapLength(double d);
double cgmUnmapX(int px);
double cgmUnmapY(int py);

// ---- Boundary steps, run by the decoders after they read an element's parameters -------------
// Each answers -1 when a callback answered 1 (play ends), else 0.
int cgmBeginMetafileStep();
// The canvas part of BEGIN PICTURE (flush from the second picture, clipping on), before the
// picture's name is read; then the name step calls the begin-picture callback.
void cgmBeginPictureStep();
int cgmPictureNameStep(const char *name);
int cgmBeginPictureBodyStep();
// The VDC extent callback; the decoder then calls cgmActionVdcExtent with the state's corners.
int cgmVdcExtentStep();
// After the mode and the factor are stored: abstract scaling uses the factor 1.0; the callback
// may turn metric mapping on; the visible bounds follow.
int cgmScalingModeStep();

// ---- Clear-text reader: 0 read, 1 failed -----------------------------------------------------
// The run of separators skipped (blank, CR, LF, tabs, form feed, comma).
std::string cgmSkipSeparators();
void cgmSkipComments();
void cgmSkipParentheses();
int cgmReadTerminator();
int cgmReadInteger(int *value);
int cgmReadReal(double *value);
int cgmReadVdc(double *value);
int cgmReadPoint(double *x, double *y);
int cgmReadColour(long *c1, long *c2, long *c3);
// The word's position in the null-terminated list, compared as normalised words.
int cgmReadEnum(int16_t *value, const char *const *words);
// A quoted text in a new buffer (malloc) that the caller frees.
int cgmReadString(char **text);
// Reads and plays one element: the handler's answer, 0 for an element without one, 1 at the
// end of the file.
int cgmReadElementText();
// Keywords and enumeration words as the reader compares them: "_" and "$" dropped (but from a
// leading run), lower case.
std::string cgmNormaliseWord(const std::string &word);
// strtod in the "C" locale, whatever the program's.
double cgmStrtod(const char *text, char **end);
// The clear-text keyword table, in lookup order, ended by a null name.
extern CgmKeyword cgmTextKeywords[];
// The progress callback's answer (0 without one).
int cgmReportProgress();
// Reads and plays one binary element: 0 go on, 1 stop.
int cgmReadElementBinary();

// ---- Effects shared by the binary decoders and the clear-text handlers ----------------------
// Adds a point to the point buffer at position n (the buffer doubles when full); 1 when memory
// runs out.
int cgmPutPoint(int n, CgmPoint p);
// Two corners of VDC EXTENT or CLIP RECTANGLE stored as x1, y1, x2, y2.
void cgmStoreCorners(CgmPoint p, CgmPoint q, double *x1, double *y1, double *x2, double *y2);
// TEXT FONT INDEX: the font list's name at the index ("SYSTEM" when there is none), its
// typeface and style words matched whatever their case, then the canvas font.
int cgmSelectFont(int index);
// The font list, created at its first use; the list takes the name (from malloc).
void cgmAddFontName(char *name);
// HATCH INDEX as the canvas numbers its hatches: 3 and 4 trade places.
int cgmHatchIndex(int index);
// Puts the pattern (from new) into the pattern table, replacing the one of the same index.
void cgmPutPattern(CgmPattern *pattern);
// One colour table entry; entries outside the table are left alone.
void cgmSetColourTableEntry(long index, const long *rgb);
// Cells of a cell array or pattern: at least one each way and at most CGM_MAX_CELLS in all.
constexpr long CGM_MAX_CELLS = 16L * 1024 * 1024;
int cgmCellCountValid(long nx, long ny);
// Room for nx x ny cells of three values, all 0; 1 when the count is refused or memory runs out.
int cgmCellGrid(std::vector<long> *cells, long nx, long ny);
// The action of CELL ARRAY, indexed cells replaced by their colour table entries (entry 1 for
// an index outside the table).
int cgmPlayCellArray(CgmPoint p, CgmPoint q, CgmPoint r, int nx, int ny, int precision,
                     long *cells);
// TEXT and RESTRICTED TEXT pieces. A piece not final is held, and APPEND TEXT pieces are added
// to it; the whole text is drawn at the final piece, or by cgmFlushText before any element that
// is not APPEND TEXT and at the end of play.
int cgmTextPiece(CgmPoint at, int restricted, int final, const char *text);
int cgmAppendTextPiece(int final, const char *text);
int cgmFlushText();
void cgmDropText();

// ---- Element actions ------------------------------------------------------------------------
enum { CGM_FORM_OPEN = 0, CGM_FORM_PIE = 1, CGM_FORM_CHORD = 2 };
// The full turn of angles, circles and ellipses.
constexpr double CGM_TURN = 6.2831862;

void cgmSetLineType(int type);
void cgmSetLineWidth(double width, int mode);
void cgmSetMarkerType(int type);
void cgmSetMarkerSize(double size);
int cgmFillMode(int style);
void cgmSetFont(int typeface, int style, double height);
void cgmBounds(const CgmPoint *points, int n, double *xmin, double *xmax, double *ymin,
               double *ymax);
void cgmIncrementalBounds(const CgmPoint *points, int n, double *xmin, double *xmax,
                          double *ymin, double *ymax);
double cgmAngle(CgmPoint p, CgmPoint q);
// 1 when the points lie on one line (no centre).
int cgmCircumcentre(CgmPoint p1, CgmPoint p2, CgmPoint p3, CgmPoint *centre);
void cgmArcPolygon(CgmPoint centre, double radius, double a1, double a2, int form);
void cgmArcLines(CgmPoint centre, double radius, double a1, double a2, int form);
double cgmEllipseAngle(double a, double semiA, double semiB);
void cgmDrawEllipse(CgmPoint centre, double width, double height, double rotation, double a1,
                    double a2, int steps, int form);

int cgmActionPolyline(int n, const CgmPoint *points);
int cgmActionIncrementalPolyline(int n, const CgmPoint *points);
int cgmActionDisjointPolyline(int n, const CgmPoint *points);
int cgmActionIncrementalDisjointPolyline(int n, const CgmPoint *points);
int cgmActionPolymarker(int n, const CgmPoint *points);
int cgmActionIncrementalPolymarker(int n, const CgmPoint *points);
int cgmActionText(CgmPoint at, int restricted, const char *text);
int cgmActionPolygon(int n, const CgmPoint *points);
int cgmActionIncrementalPolygon(int n, const CgmPoint *points);
// Edge flags: 0 invisible, 1 visible, 2 close invisible, 3 close visible; absolute 0 makes the
// points increments but for the first of each subpolygon.
int cgmActionPolygonSet(int absolute, int n, const CgmPoint *points, const int16_t *flags);
// nx x ny cells of r, g, b (3 values each), row after row.
int cgmActionCellArray(CgmPoint p, CgmPoint q, CgmPoint r, int nx, int ny, int precision,
                       const long *cells);
int cgmActionGdp(int identifier, int n, const CgmPoint *points, const char *data);
int cgmActionRectangle(CgmPoint p1, CgmPoint p2);
int cgmActionCircle(CgmPoint centre, double radius);
int cgmActionArc3Point(CgmPoint p1, CgmPoint p2, CgmPoint p3);
int cgmActionArc3PointClose(CgmPoint p1, CgmPoint p2, CgmPoint p3, int closeType);
int cgmActionArcCentre(CgmPoint centre, double sx, double sy, double ex, double ey,
                       double radius);
int cgmActionArcCentreClose(CgmPoint centre, double sx, double sy, double ex, double ey,
                            double radius, int closeType);
int cgmActionEllipse(CgmPoint centre, CgmPoint d1, CgmPoint d2);
int cgmActionEllipticalArc(CgmPoint centre, CgmPoint d1, CgmPoint d2, double sx, double sy,
                           double ex, double ey);
int cgmActionEllipticalArcClose(CgmPoint centre, CgmPoint d1, CgmPoint d2, double sx, double sy,
                                double ex, double ey, int closeType);
int cgmActionVdcExtent(double x1, double y1, double x2, double y2);
int cgmActionBackgroundColour(long r, long g, long b);
int cgmActionTransparency(int flag);
int cgmActionClipRectangle(double x1, double y1, double x2, double y2);
int cgmActionClipIndicator(int flag);
int cgmActionTextAlignment(int horizontal, int vertical);
int cgmActionCharacterHeight(double height);

// ---- Trace plot -----------------------------------------------------------------------------
CgmTraceParameters &cgmTraceParameters();
void cgmTraceDraw(const char *data);
double cgmTraceCrossing(double level, double a0, double a1, double y0, double y1);

// ---- Play without a file --------------------------------------------------------------------
// What a play does around its elements: the play area, buffers, every default, the canvas line
// width and the colour table (-1 when memory runs out); and the release at its end.
int cgmStartPlay(int xmin, int xmax, int ymin, int ymax);
void cgmFinishPlay();
