// The clear-text element handlers and their keyword table, in lookup order, grouped by element
// class 0 to 7. Each handler reads its element's parameters with the clear-text tokenizer, has
// the element's effect and ends with the terminator test (0 go on, 1 failed, -1 stop). A row
// without a handler matches nothing: its element is passed over like an unknown one.

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "cgmplayer.h"

namespace {

CgmPlayerState &st() { return cgmState(); }

// Peeks one character and puts it back, so the file position is kept; a player without a file
// counts as at its end.
bool atEnd() {
  FILE *f = st().file;
  if (!f) return true;
  const int c = getc(f);
  if (c == EOF) return true;
  ungetc(c, f);
  return false;
}

// Whether the rest of the file can hold n colours (a character each at least), so that a
// cell array or pattern whose counts its text cannot hold is refused before room is made for
// its cells: it would fail at the file's end anyway.
bool fileHolds(long n) {
  const CgmPlayerState &s = st();
  // An unknown size or position does not refuse anything. With 100 bytes left, 90 colours pass and
  // 120 are refused.
  if (!s.file || s.fileSize <= 0) return true;
  const off_t at = ftello(s.file);
  return at < 0 || n <= s.fileSize - at;
}

// After a list item: 0 the list ends (its terminator read), 1 another item follows, -1 the
// file ends first.
int listGoesOn() {
  if (cgmReadTerminator() == 0) return 0;
  return atEnd() ? -1 : 1;
}

// The answer of an action, then the terminator test.
int finish(int answer) { return answer == -1 ? -1 : cgmReadTerminator(); }

int readLong(long *v) {
  int i = 0;
  if (cgmReadInteger(&i)) return 1;
  *v = i;
  return 0;
}

int readColour(long *c) {
  // Cleared first so that the second and third numbers are defined even when only an index is read
  // into c[0].
  c[1] = c[2] = 0;
  return cgmReadColour(&c[0], &c[1], &c[2]);
}

// In these word lists a word's position is its code and the null ends the list: here off is 0 and
// on is 1.
const char *const onOff[] = {"off", "on", nullptr};
const char *const finalWords[] = {"notfinal", "final", nullptr};
const char *const closeWords[] = {"pie", "chord", nullptr};
// "abs" is the clear-text encoding's own short word for abstract.
const char *const widthModes[] = {"abstract", "scaled", "abs", nullptr};

int readEnum(int *v, const char *const *words) {
  // The reader fills an int16_t, so the code goes through one before it reaches the int; on
  // failure *v is untouched.
  int16_t e = 0;
  if (cgmReadEnum(&e, words)) return 1;
  *v = e;
  return 0;
}

// ---- Delimiters -----------------------------------------------------------------------------

int begmf() {
  char *name = nullptr;
  // The name has no use here, but reading it is what brings the file to the terminator.
  if (cgmReadString(&name)) return 1;
  free(name);
  return finish(cgmBeginMetafileStep());
}

int endmf() {
  // Only a whole END METAFILE tells that the file is whole.
  if (cgmReadTerminator() == 0) cgmState().metafileEnded = 1;
  // 1 in both cases, so that playing does not go on; metafileEnded alone tells a finished file
  // from a broken one.
  return 1;
}

int begpic() {
  cgmBeginPictureStep();
  char *name = nullptr;
  if (cgmReadString(&name)) return 1;
  const int answer = cgmPictureNameStep(name);
  free(name);
  return finish(answer);
}

int begpicbody() { return finish(cgmBeginPictureBodyStep()); }

int nothing() { return cgmReadTerminator(); }

// ---- Parameters read and dropped ------------------------------------------------------------

int dropInteger() {
  // Dropping still reads: a parameter that cannot be read or a missing terminator fails the
  // element, and a good one leaves the file at the start of the next.
  int v;
  return cgmReadInteger(&v) ? 1 : cgmReadTerminator();
}

// Takes the two bounds of a precision, the smallest and the largest integer, as
// integerPrecisionElement writes them in clear text.
int dropTwoIntegers() {
  int a, b;
  return cgmReadInteger(&a) || cgmReadInteger(&b) ? 1 : cgmReadTerminator();
}

int dropRealPrecision() {
  double a, b;
  int digits;
  return cgmReadReal(&a) || cgmReadReal(&b) || cgmReadInteger(&digits) ? 1
                                                                       : cgmReadTerminator();
}

int dropReal() {
  double v;
  return cgmReadReal(&v) ? 1 : cgmReadTerminator();
}

int dropString() {
  char *s = nullptr;
  if (cgmReadString(&s)) return 1;
  free(s);
  return cgmReadTerminator();
}

int dropIntegerString() {
  int v;
  if (cgmReadInteger(&v)) return 1;
  return dropString();
}

int dropColour() {
  long c[3];
  return readColour(c) ? 1 : cgmReadTerminator();
}

int dropFourVdc() {
  double v;
  for (int i = 0; i < 4; i++)
    if (cgmReadVdc(&v)) return 1;
  return cgmReadTerminator();
}

int dropPoint() {
  double x, y;
  return cgmReadPoint(&x, &y) ? 1 : cgmReadTerminator();
}

int dropEnum(const char *const *words) {
  int v;
  return readEnum(&v, words) ? 1 : cgmReadTerminator();
}

int charcoding() {
  static const char *const words[] = {"basic7bit", "basic8bit", "extd7bit", "extd8bit", nullptr};
  return dropEnum(words);
}

int textprec() {
  static const char *const words[] = {"string", "char", "stroke", nullptr};
  return dropEnum(words);
}

int textpath() {
  static const char *const words[] = {"right", "left", "up", "down", nullptr};
  return dropEnum(words);
}

int message() {
  static const char *const words[] = {"noaction", "action", nullptr};
  int v;
  if (readEnum(&v, words)) return 1;
  return dropString();
}

// ---- Metafile descriptor ------------------------------------------------------------------

int vdctype() {
  // The word goes straight into the state: integer is 0 and real 1, the same codes the writer
  // keeps in its vdcType.
  static const char *const words[] = {"integer", "real", nullptr};
  return readEnum(&st().vdcType, words) ? 1 : cgmReadTerminator();
}

int maxcolrindex() {
  long v;
  if (readLong(&v)) return 1;
  cgmSetMaximumColourIndex(v);
  return cgmReadTerminator();
}

int colrvalueext() {
  long minimum[3], maximum[3];
  for (long &v : minimum)
    if (readLong(&v)) return 1;
  for (long &v : maximum)
    if (readLong(&v)) return 1;
  // Stored only when all six numbers are read, so a broken element leaves the old extent whole.
  for (int c = 0; c < 3; c++) {
    st().colourExtentMinimum[c] = minimum[c];
    st().colourExtentMaximum[c] = maximum[c];
  }
  return cgmReadTerminator();
}

int fontlist() {
  CgmPlayerState &s = st();
  if (!s.fonts) s.fonts = cgmListNew();
  for (;;) {
    // The end is tested before each name, so an empty list is accepted. Names are added to those
    // already there, and cgmAddFontName takes over each string, which is why none is freed here.
    const int more = listGoesOn();
    if (more == 0) return 0;
    char *name = nullptr;
    if (more < 0 || cgmReadString(&name)) return 1;
    cgmAddFontName(name);
  }
}

int charsetlist() {
  static const char *const words[] = {"std94", "std96", "std94multibyte", "std96multibyte",
                                      "completecode", nullptr};
  // Read the other way round from fontlist: one entry is required, and the end is looked for after
  // it.
  for (;;) {
    int type;
    char *name = nullptr;
    if (readEnum(&type, words) || cgmReadString(&name)) return 1;
    free(name);
    const int more = listGoesOn();
    if (more <= 0) return more == 0 ? 0 : 1;
  }
}

// ---- Picture descriptor -------------------------------------------------------------------

int scalemode() {
  static const char *const words[] = {"abstract", "metric", nullptr};
  int mode;
  double factor;
  if (readEnum(&mode, words) || cgmReadReal(&factor)) return 1;
  st().scalingMode = mode;
  // Abstract scaling does not use the factor: the number must be present in the file but is
  // replaced by 1.0.
  st().metricFactor = mode == 0 ? 1.0 : factor;
  return finish(cgmScalingModeStep());
}

int colrmode() {
  static const char *const words[] = {"indexed", "direct", nullptr};
  return readEnum(&st().colourMode, words) ? 1 : cgmReadTerminator();
}

// Reads into a local so that the state sees only 0 or 1: abs is the third word, code 2, and means
// the same as abstract, 0.
int widthMode(int *mode) {
  int v;
  if (readEnum(&v, widthModes)) return 1;
  *mode = v == 2 ? 0 : v;
  return cgmReadTerminator();
}

int linewidthmode() { return widthMode(&st().lineWidthMode); }
int markersizemode() { return widthMode(&st().markerSizeMode); }
int edgewidthmode() { return widthMode(&st().edgeWidthMode); }

int vdcext() {
  CgmPlayerState &s = st();
  CgmPoint p, q;
  if (cgmReadPoint(&p.x, &p.y) || cgmReadPoint(&q.x, &q.y)) return 1;
  cgmStoreCorners(p, q, &s.vdcX1, &s.vdcY1, &s.vdcX2, &s.vdcY2);
  // The corners are in the state before the step runs; a step that answers -1 stops the player
  // before the action is called.
  if (cgmVdcExtentStep() == -1) return -1;
  return finish(cgmActionVdcExtent(s.vdcX1, s.vdcY1, s.vdcX2, s.vdcY2));
}

int backcolr() {
  long c[3];
  for (long &v : c)
    if (readLong(&v)) return 1;
  for (int i = 0; i < 3; i++) st().background[i] = c[i];
  return finish(cgmActionBackgroundColour(c[0], c[1], c[2]));
}

// ---- Control ------------------------------------------------------------------------------

int transparency() {
  if (readEnum(&st().transparency, onOff)) return 1;
  return finish(cgmActionTransparency(st().transparency));
}

int cliprect() {
  CgmPlayerState &s = st();
  CgmPoint p, q;
  if (cgmReadPoint(&p.x, &p.y) || cgmReadPoint(&q.x, &q.y)) return 1;
  // The corners are kept in the order read, not sorted into lower and upper.
  cgmStoreCorners(p, q, &s.clipX1, &s.clipY1, &s.clipX2, &s.clipY2);
  return finish(cgmActionClipRectangle(p.x, p.y, q.x, q.y));
}

int clip() {
  if (readEnum(&st().clipIndicator, onOff)) return 1;
  return finish(cgmActionClipIndicator(st().clipIndicator));
}

// ---- Graphical primitives -----------------------------------------------------------------

// At least one point, into the point buffer, up to the element's terminator; 1 on failure.
int pointList(int *n) {
  *n = 0;
  for (;;) {
    CgmPoint p{0.0, 0.0};
    // *n is both the count so far and the position of the next point, so the buffer fills without
    // gaps, as cgmPutPoint requires.
    if (cgmReadPoint(&p.x, &p.y) || cgmPutPoint(*n, p)) return 1;
    (*n)++;
    const int more = listGoesOn();
    if (more <= 0) return more == 0 ? 0 : 1;
  }
}

int points(int (*action)(int, const CgmPoint *)) {
  int n;
  if (pointList(&n)) return 1;
  // The buffer is taken only now, because cgmPutPoint may have moved it while growing. The list
  // has read its terminator already, so finish, which would look for another, is not used.
  return action(n, st().points) == -1 ? -1 : 0;
}

// These differ only in the action they name; for the incremental ones nothing is summed here, and
// the action gets the numbers as they were read.
int lineKeywords() { return points(cgmActionPolyline); }
int incrline() { return points(cgmActionIncrementalPolyline); }
int disjtline() { return points(cgmActionDisjointPolyline); }
int incrdisjtline() { return points(cgmActionIncrementalDisjointPolyline); }
int marker() { return points(cgmActionPolymarker); }
int incrmarker() { return points(cgmActionIncrementalPolymarker); }
int polygonKeywords() { return points(cgmActionPolygon); }
int incrpolygon() { return points(cgmActionIncrementalPolygon); }

// The final word and the text of a TEXT, RESTRICTED TEXT or APPEND TEXT piece.
int piece(int *final, char **s) { return readEnum(final, finalWords) || cgmReadString(s); }

int text() {
  CgmPoint at;
  int final;
  char *s = nullptr;
  if (cgmReadPoint(&at.x, &at.y) || piece(&final, &s)) return 1;
  // cgmTextPiece copies a text it holds, so the string can be freed whether it was drawn or kept
  // waiting for APPEND TEXT.
  const int answer = cgmTextPiece(at, 0, final, s);
  free(s);
  return finish(answer);
}

int restrtext() {
  double w, h;
  CgmPoint at;
  int final;
  char *s = nullptr;
  if (cgmReadVdc(&w) || cgmReadVdc(&h) || cgmReadPoint(&at.x, &at.y) || piece(&final, &s))
    return 1;
  // The height of the text's box becomes the character height and stays so until another element
  // sets it; the width is read and not used.
  st().characterHeight = h;
  const int answer = cgmTextPiece(at, 1, final, s);
  free(s);
  return finish(answer);
}

int apndtext() {
  int final;
  char *s = nullptr;
  if (piece(&final, &s)) return 1;
  const int answer = cgmAppendTextPiece(final, s);
  free(s);
  return finish(answer);
}

int polygonSet(int absolute) {
  static const char *const words[] = {"invis", "vis", "closeinvis", "closevis", nullptr};
  // Two lists in step: flags[k] belongs to points[k]. They are local, so the shared point buffer
  // is not touched.
  std::vector<CgmPoint> points;
  std::vector<int16_t> flags;
  points.reserve(500);
  flags.reserve(500);
  for (;;) {
    CgmPoint p;
    int flag;
    if (cgmReadPoint(&p.x, &p.y) || readEnum(&flag, words)) return 1;
    points.push_back(p);
    flags.push_back(static_cast<int16_t>(flag));
    const int more = listGoesOn();
    if (more < 0) return 1;
    if (more == 0) break;
  }
  const int answer = cgmActionPolygonSet(absolute, static_cast<int>(points.size()),
                                         points.data(), flags.data());
  return answer == -1 ? -1 : 0;
}

int polygonset() { return polygonSet(1); }
int incrpolygonset() { return polygonSet(0); }

int cellarray() {
  CgmPoint p, q, r;
  int nx, ny, precision;
  if (cgmReadPoint(&p.x, &p.y) || cgmReadPoint(&q.x, &q.y) || cgmReadPoint(&r.x, &r.y) ||
      cgmReadInteger(&nx) || cgmReadInteger(&ny) || cgmReadInteger(&precision))
    return 1;
  std::vector<long> cells;
  // The order counts: the count test comes first so that nx * ny is bounded when it is multiplied
  // for fileHolds, and memory is taken only when the file can hold the cells.
  if (!cgmCellCountValid(nx, ny) || !fileHolds(static_cast<long>(nx) * ny) || cgmCellGrid(&cells, nx, ny))
    return 1;
  cgmSkipParentheses();
  for (int j = 0; j < ny; j++) {
    for (int i = 0; i < nx; i++) {
      // A cell array cut short by the end of the file is incomplete.
      if (atEnd()) return 1;
      // Three longs a cell, row after row, both counted from 0: with nx = 4, row 2 and column 1
      // start at 3 * (2 * 4 + 1) = 27.
      if (readColour(&cells[3 * (static_cast<size_t>(j) * nx + i)])) return 1;
    }
    // Asked once a row, so that a long array can be broken off; 1 from the progress call stops the
    // player.
    if (cgmReportProgress() == 1) return -1;
  }
  cgmSkipParentheses();
  // Indexed cells still hold their index here; cgmPlayCellArray turns them into colours in place.
  return finish(cgmPlayCellArray(p, q, r, nx, ny, precision, cells.data()));
}

int gdp() {
  int identifier;
  if (cgmReadInteger(&identifier)) return 1;
  std::vector<CgmPoint> points;
  points.reserve(500);
  for (;;) {
    // No count of points is read: they go on until the separators skipped hold a comma, after
    // which the data string follows. The end-of-file test fails an element that is cut off among
    // its points.
    if (cgmSkipSeparators().find(',') != std::string::npos) break;
    CgmPoint p;
    if (atEnd() || cgmReadPoint(&p.x, &p.y)) return 1;
    points.push_back(p);
  }
  char *data = nullptr;
  if (cgmReadString(&data)) return 1;
  const int answer =
      cgmActionGdp(identifier, static_cast<int>(points.size()), points.data(), data);
  free(data);
  return finish(answer);
}

int rect() {
  CgmPoint p, q;
  if (cgmReadPoint(&p.x, &p.y) || cgmReadPoint(&q.x, &q.y)) return 1;
  return finish(cgmActionRectangle(p, q));
}

int circle() {
  CgmPoint c;
  double radius;
  if (cgmReadPoint(&c.x, &c.y) || cgmReadVdc(&radius)) return 1;
  return finish(cgmActionCircle(c, radius));
}

int threePoints(CgmPoint *p) {
  for (int i = 0; i < 3; i++)
    if (cgmReadPoint(&p[i].x, &p[i].y)) return 1;
  return 0;
}

int arc3pt() {
  CgmPoint p[3];
  if (threePoints(p)) return 1;
  return finish(cgmActionArc3Point(p[0], p[1], p[2]));
}

int arc3ptclose() {
  CgmPoint p[3];
  int close;
  if (threePoints(p) || readEnum(&close, closeWords)) return 1;
  return finish(cgmActionArc3PointClose(p[0], p[1], p[2], close));
}

int vdcValues(double *v, int n) {
  for (int i = 0; i < n; i++)
    if (cgmReadVdc(&v[i])) return 1;
  return 0;
}

int arcctr() {
  CgmPoint c;
  double v[5];
  if (cgmReadPoint(&c.x, &c.y) || vdcValues(v, 5)) return 1;
  return finish(cgmActionArcCentre(c, v[0], v[1], v[2], v[3], v[4]));
}

int arcctrclose() {
  CgmPoint c;
  double v[5];
  int close;
  // The close word comes last; its code is 0 for pie and 1 for chord.
  if (cgmReadPoint(&c.x, &c.y) || vdcValues(v, 5) || readEnum(&close, closeWords)) return 1;
  return finish(cgmActionArcCentreClose(c, v[0], v[1], v[2], v[3], v[4], close));
}

int ellipse() {
  CgmPoint p[3];
  if (threePoints(p)) return 1;
  return finish(cgmActionEllipse(p[0], p[1], p[2]));
}

int elliparc() {
  CgmPoint p[3];
  double v[4];
  // The same ten VDC values that ellipticalArcElements writes: three points, then four vector
  // components.
  if (threePoints(p) || vdcValues(v, 4)) return 1;
  return finish(cgmActionEllipticalArc(p[0], p[1], p[2], v[0], v[1], v[2], v[3]));
}

int elliparcclose() {
  CgmPoint p[3];
  double v[4];
  int close;
  if (threePoints(p) || vdcValues(v, 4) || readEnum(&close, closeWords)) return 1;
  return finish(cgmActionEllipticalArcClose(p[0], p[1], p[2], v[0], v[1], v[2], v[3], close));
}

// ---- Attributes ---------------------------------------------------------------------------

int storeInteger(int *to) { return cgmReadInteger(to) ? 1 : cgmReadTerminator(); }

// The colour goes through a local so that the state keeps its old one unless all of it could be
// read; it is stored before the terminator test, so a missing terminator does not undo it.
int storeColour(long *to) {
  long c[3];
  if (readColour(c)) return 1;
  for (int i = 0; i < 3; i++) to[i] = c[i];
  return cgmReadTerminator();
}

// A width or size: scaled (a real) or absolute (a VDC).
int storeWidth(double *to, int mode) {
  double v;
  // The mode decides how the number is read, so it must be the one in force for this kind of
  // width. It mirrors widthElement in the writer: 1 is scaled.
  if (mode == 1 ? cgmReadReal(&v) : cgmReadVdc(&v)) return 1;
  *to = v;
  return cgmReadTerminator();
}

int linetype() { return storeInteger(&st().lineType); }
int linewidth() { return storeWidth(&st().lineWidth, st().lineWidthMode); }
int linecolr() { return storeColour(st().lineColour); }
int markertype() { return storeInteger(&st().markerType); }
int markersize() { return storeWidth(&st().markerSize, st().markerSizeMode); }
int markercolr() { return storeColour(st().markerColour); }

int textfontindex() {
  int index;
  if (cgmReadInteger(&index)) return 1;
  // The index picks a name from the list that fontlist built; where it finds none, cgmSelectFont
  // falls back to SYSTEM.
  return finish(cgmSelectFont(index));
}

int textcolr() { return storeColour(st().textColour); }

int charheight() {
  double h;
  if (cgmReadVdc(&h)) return 1;
  // Kept for cgmSelectFont, which passes the height on each time a font is chosen, as well as
  // handed to the action.
  st().characterHeight = h;
  return finish(cgmActionCharacterHeight(h));
}

int textalign() {
  static const char *const horizontal[] = {"normhoriz", "left", "ctr", "right", "conthoriz",
                                           nullptr};
  static const char *const vertical[] = {"normvert", "top",    "cap",     "half",
                                         "base",     "bottom", "contvert", nullptr};
  int h, v;
  // The two continuous alignments are read to reach the terminator, but only the codes of the two
  // words are passed on.
  double ch, cv;
  if (readEnum(&h, horizontal) || readEnum(&v, vertical) || cgmReadReal(&ch) ||
      cgmReadReal(&cv))
    return 1;
  return finish(cgmActionTextAlignment(h, v));
}

int intstyle() {
  static const char *const words[] = {"hollow", "solid", "pat", "hatch", "empty", nullptr};
  return readEnum(&st().interiorStyle, words) ? 1 : cgmReadTerminator();
}

int fillcolr() { return storeColour(st().fillColour); }

int hatchindex() {
  int v;
  if (cgmReadInteger(&v)) return 1;
  // Kept in the player's numbering: cgmHatchIndex swaps 3 and 4, so 3 in the file is stored as 4.
  st().hatchIndex = cgmHatchIndex(v);
  return cgmReadTerminator();
}

int patindex() { return storeInteger(&st().patternIndex); }
int edgetype() { return storeInteger(&st().edgeType); }
int edgewidth() { return storeWidth(&st().edgeWidth, st().edgeWidthMode); }
int edgecolr() { return storeColour(st().edgeColour); }
int edgevis() { return readEnum(&st().edgeVisibility, onOff) ? 1 : cgmReadTerminator(); }

int pattable() {
  int index, nx, ny, precision;
  if (cgmReadInteger(&index) || cgmReadInteger(&nx) || cgmReadInteger(&ny) ||
      cgmReadInteger(&precision))
    return 1;
  std::vector<long> colours;
  // The tests run in the same order as for a cell array, for the same reason.
  if (!cgmCellCountValid(nx, ny) || !fileHolds(static_cast<long>(nx) * ny) || cgmCellGrid(&colours, nx, ny))
    return 1;
  cgmSkipParentheses();
  // Steps of 3 because each colour fills three longs: 2 by 2 cells make 12 longs and four
  // readings. An indexed pattern keeps its indices; unlike those of a cell array they are not
  // looked up here.
  for (size_t i = 0; i < colours.size(); i += 3)
    if (atEnd() || readColour(&colours[i])) return 1;
  cgmSkipParentheses();
  CgmPattern *pattern = new (std::nothrow) CgmPattern;
  if (!pattern) return 1;
  pattern->index = index;
  pattern->nx = nx;
  pattern->ny = ny;
  // The swap hands the colours over without copying. cgmPutPattern then owns the pattern and may
  // delete it at once, so it must not be used after that call.
  pattern->colours.swap(colours);
  cgmPutPattern(pattern);
  return cgmReadTerminator();
}

int colrtable() {
  long index;
  if (readLong(&index)) return 1;
  for (;;) {
    const int more = listGoesOn();
    if (more == 0) return 0;
    long rgb[3];
    if (more < 0 || readLong(&rgb[0]) || readLong(&rgb[1]) || readLong(&rgb[2])) return 1;
    // index moves on for each colour, stored or not: a start of 5 with three colours goes to 5, 6
    // and 7. Entries outside the table are read and ignored.
    cgmSetColourTableEntry(index++, rgb);
  }
}

int asf() {
  static const char *const types[] = {
      "linetype",  "linewidth",  "linecolr",   "markertype", "markersize", "markercolr",
      "textfontindex", "textprec", "charexp",  "charspace",  "textcolr",   "intstyle",
      "fillcolr",  "hatchindex", "patindex",   "edgetype",   "edgewidth",  "edgecolr",
      "all",       "allline",    "allmarker",  "alltext",    "allfill",    "alledge",
      nullptr};
  static const char *const values[] = {"bundled", "indiv", nullptr};
  // The pairs are read for their form and then dropped: no attribute in the state changes, and an
  // empty list is accepted.
  for (;;) {
    const int more = listGoesOn();
    if (more == 0) return 0;
    int type, value;
    if (more < 0 || readEnum(&type, types) || readEnum(&value, values)) return 1;
  }
}

}  // namespace

// The row of two nulls ends the table, so it must stay last. Elements whose parameters have the
// same form and no effect share a handler; mfelemlist is dropped as one string because the list
// stands in quotes, as cgmMetafileElementList writes it.
CgmKeyword cgmTextKeywords[] = {
    {"begmf", begmf},
    {"endmf", endmf},
    {"begpic", begpic},
    {"begpicbody", begpicbody},
    {"endpic", nothing},
    {"endmfdefaults", nothing},
    {"mfversion", dropInteger},
    {"mfdesc", dropString},
    {"vdctype", vdctype},
    // The precisions of clear text bound numbers its reader takes whole: read and set aside.
    {"integerprec", dropTwoIntegers},
    {"realprec", dropRealPrecision},
    {"indexprec", dropTwoIntegers},
    {"colrprec", dropInteger},
    {"colrindexprec", dropInteger},
    {"maxcolrindex", maxcolrindex},
    {"colrvalueext", colrvalueext},
    {"mfelemlist", dropString},
    {"begmfdefaults", nothing},
    {"fontlist", fontlist},
    {"charsetlist", charsetlist},
    {"charcoding", charcoding},
    {"scalemode", scalemode},
    {"colrmode", colrmode},
    {"linewidthmode", linewidthmode},
    {"markersizemode", markersizemode},
    {"edgewidthmode", edgewidthmode},
    {"vdcext", vdcext},
    {"backcolr", backcolr},
    {"vdcintegerprec", dropTwoIntegers},
    {"vdcrealprec", dropRealPrecision},
    {"auxcolr", dropColour},
    {"transparency", transparency},
    {"cliprect", cliprect},
    {"clip", clip},
    {"line", lineKeywords},
    {"incrline", incrline},
    {"disjtline", disjtline},
    {"incrdisjtline", incrdisjtline},
    {"marker", marker},
    {"incrmarker", incrmarker},
    {"text", text},
    {"restrtext", restrtext},
    {"apndtext", apndtext},
    {"polygon", polygonKeywords},
    {"incrpolygon", incrpolygon},
    {"polygonset", polygonset},
    {"incrpolygonset", incrpolygonset},
    {"cellarray", cellarray},
    {"gdp", gdp},
    {"rect", rect},
    {"circle", circle},
    {"arc3pt", arc3pt},
    {"arc3ptclose", arc3ptclose},
    {"arcctr", arcctr},
    {"arcctrclose", arcctrclose},
    {"ellipse", ellipse},
    {"elliparc", elliparc},
    {"elliparcclose", elliparcclose},
    {"lineindex", dropInteger},
    {"linetype", linetype},
    {"linewidth", linewidth},
    {"linecolr", linecolr},
    {"markerindex", dropInteger},
    {"markertype", markertype},
    {"markersize", markersize},
    {"markercolr", markercolr},
    {"textindex", dropInteger},
    {"textfontindex", textfontindex},
    {"textprec", textprec},
    {"charexpan", dropReal},
    {"charspace", dropReal},
    {"textcolr", textcolr},
    {"charheight", charheight},
    {"charori", dropFourVdc},
    {"textpath", textpath},
    {"textalign", textalign},
    {"charsetindex", dropInteger},
    {"altcharsetindex", dropInteger},
    {"fillindex", dropInteger},
    {"intstyle", intstyle},
    {"fillcolr", fillcolr},
    {"hatchindex", hatchindex},
    {"patindex", patindex},
    {"edgeindex", dropInteger},
    {"edgetype", edgetype},
    {"edgewidth", edgewidth},
    {"edgecolr", edgecolr},
    {"edgevis", edgevis},
    {"fillrefpt", dropPoint},
    {"pattable", pattable},
    {"patsize", dropFourVdc},
    {"colrtable", colrtable},
    {"asf", asf},
    {"escape", dropIntegerString},
    {"domainring", nullptr},
    {"message", message},
    {"appldata", dropIntegerString},
    {nullptr, nullptr},
};
