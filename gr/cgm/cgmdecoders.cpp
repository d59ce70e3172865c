// The binary element decoders and their dispatch table over element classes 0 to 7. Each
// decoder reads its element's parameters and then stores them in the player's state, runs a
// boundary step, calls the element's action or drops them. A parameter cut off by the end of
// the element's data fails the element before anything after it happens.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cgmdecode.h"

namespace {

// Reference to the player's one shared state: a value stored through it outlasts the element and
// is what later decoders read, such as the width modes and the colour precision.
CgmPlayerState &stDecoder() { return cgmState(); }

// Lists here carry no count, so the end of the data is the end of the list. A last item that is
// only partly there still counts as more; reading it throws and fails the element.
bool more() { return cgmBinaryLeft() > 0; }

// The code of a width in bits (8, 16, 24, 32); other widths leave the precision as it was.
void precision(int *code) {
  // The code is the number of bytes less one: 8 bits give 0, 16 give 1, 32 give 3. Users add the
  // one back, as colourTable does with colourPrecision + 1.
  const long bits = cgmBinaryInteger();
  if (bits == 8 || bits == 16 || bits == 24 || bits == 32) *code = static_cast<int>(bits / 8 - 1);
}

// Turns form and two widths into a code: form 0 is floating point (9 + 23 = 32 bits, 12 + 52 = 64
// bits), form 1 is fixed point (16 + 16, 32 + 32). All three values are read before the code is
// touched, so a cut-off element changes nothing, and a combination outside these four leaves the
// old code standing.
void realPrecision(int *code) {
  const int form = cgmBinaryEnum();
  const long a = cgmBinaryInteger(), b = cgmBinaryInteger();
  if (form == 0 && a == 9 && b == 23) *code = 0;
  if (form == 0 && a == 12 && b == 52) *code = 1;
  if (form == 1 && a == 16 && b == 16) *code = 2;
  if (form == 1 && a == 32 && b == 32) *code = 3;
}

// The points of the element's data, into the point buffer; their count.
int pointListDecoder() {
  int n = 0;
  while (more()) {
    const CgmPoint p = cgmBinaryPoint();
    // A point the buffer does not take is thrown as a short read, so the element fails as a whole
    // and no action draws part of a list.
    if (cgmPutPoint(n, p)) throw CgmShortRead();
    n++;
  }
  return n;
}

// A width or size: scaled (a real) or absolute (a VDC).
double width(int mode) { return mode == 1 ? cgmBinaryReal() : cgmBinaryVdc(); }

// Of an action's answers only -1 goes on, to stop the play. Any other answer becomes 0, so it
// cannot be taken for 1, which would mark the element as failed.
int stop(int answer) { return answer == -1 ? -1 : 0; }

// ---- Delimiters -----------------------------------------------------------------------------

int noOp() { return 0; }

int beginMetafile() {
  // The name may be absent altogether: with no data there is no string to read, and trying would
  // fail the element before the step below. A name that is there is read and dropped.
  if (stDecoder().elementLength != 0) cgmBinaryString();
  return cgmBeginMetafileStep();
}

int beginPicture() {
  // This step runs before the name is read, so a name cut off by the end of the data does not hold
  // back the start of the picture. The name goes to a second step of its own.
  cgmBeginPictureStep();
  const std::string name = cgmBinaryString();
  return cgmPictureNameStep(name.c_str());
}

int beginPictureBody() { return cgmBeginPictureBodyStep(); }

// ---- Metafile descriptor ------------------------------------------------------------------

int dropIntegerDecoder() {
  // The decoders that drop their parameters still read them, so that an element with too little
  // data fails like any other instead of passing as done.
  cgmBinaryInteger();
  return 0;
}

int dropStringDecoder() {
  cgmBinaryString();
  return 0;
}

int dropEnumDecoder() {
  cgmBinaryEnum();
  return 0;
}

int dropIndex() {
  cgmBinaryIndex();
  return 0;
}

int dropRealDecoder() {
  cgmBinaryReal();
  return 0;
}

int dropColourDecoder() {
  // Room for three values, since a colour may be direct; an index fills just the first.
  long c[3];
  cgmBinaryColour(c);
  return 0;
}

int dropFourVdcDecoder() {
  for (int i = 0; i < 4; i++) cgmBinaryVdc();
  return 0;
}

int dropPointDecoder() {
  cgmBinaryPoint();
  return 0;
}

int dropEnumString() {
  cgmBinaryEnum();
  cgmBinaryString();
  return 0;
}

int dropIntegerStringDecoder() {
  cgmBinaryInteger();
  cgmBinaryString();
  return 0;
}

int vdcType() {
  stDecoder().vdcType = cgmBinaryEnum();
  return 0;
}

int integerPrecision() {
  precision(&stDecoder().integerPrecision);
  return 0;
}

int realPrecisionElementDecoder() {
  realPrecision(&stDecoder().realPrecision);
  return 0;
}

int indexPrecision() {
  precision(&stDecoder().indexPrecision);
  return 0;
}

int colourPrecision() {
  precision(&stDecoder().colourPrecision);
  return 0;
}

int colourIndexPrecision() {
  precision(&stDecoder().colourIndexPrecision);
  return 0;
}

int maximumColourIndex() {
  cgmSetMaximumColourIndex(cgmBinaryColourIndex());
  return 0;
}

int colourValueExtent() {
  // Both colours are read into locals first. If the second is cut off, the extent in the state
  // keeps its old values on both sides rather than a new minimum with an old maximum.
  long minimum[3], maximum[3];
  cgmBinaryDirect(minimum);
  cgmBinaryDirect(maximum);
  for (int c = 0; c < 3; c++) {
    stDecoder().colourExtentMinimum[c] = minimum[c];
    stDecoder().colourExtentMaximum[c] = maximum[c];
  }
  return 0;
}

int metafileElementList() {
  const long n = cgmBinaryInteger();
  // Each entry is a pair of indexes, read only to be dropped. A count of zero or less reads none,
  // and a count larger than the data holds ends in a short read.
  for (long i = 0; i < n; i++) {
    cgmBinaryIndex();
    cgmBinaryIndex();
  }
  return 0;
}

int fontList() {
  std::vector<std::string> names;
  while (more()) names.push_back(cgmBinaryString());
  // Adding starts only when every name has been read, so a list cut off in its last string adds no
  // font at all.
  for (const std::string &name : names) {
    // The copy includes the terminating zero, hence size + 1. It outlives this function: nothing
    // here frees it once cgmAddFontName has been given the pointer.
    char *copy = static_cast<char *>(malloc(name.size() + 1));
    if (!copy) return 1;
    memcpy(copy, name.c_str(), name.size() + 1);
    cgmAddFontName(copy);
  }
  return 0;
}

int characterSetList() {
  while (more()) {
    cgmBinaryEnum();
    cgmBinaryString();
  }
  return 0;
}

// ---- Picture descriptor -------------------------------------------------------------------

int scalingMode() {
  CgmPlayerState &s = stDecoder();
  const int mode = cgmBinaryEnum();
  double factor;
  // The factor is floating point whatever the real precision says. Code 1 reads eight bytes; the
  // other codes, the fixed-point 2 and 3 included, read a four-byte single.
  if (s.realPrecision == 1) {
    factor = cgmBinaryDouble();
  } else {
    factor = cgmBinaryFloat();
    // Written as a negated comparison so that NaN is caught too: NaN, zero, negative and tiny
    // factors all become 1.
    if (!(factor >= 1e-20)) factor = 1.0;
  }
  s.scalingMode = mode;
  // Mode 0 has no metric scale, so its factor is read to keep the data in step but not used.
  s.metricFactor = mode == 0 ? 1.0 : factor;
  return cgmScalingModeStep();
}

int colourSelectionMode() {
  stDecoder().colourMode = cgmBinaryEnum();
  return 0;
}

int lineWidthMode() {
  stDecoder().lineWidthMode = cgmBinaryEnum();
  return 0;
}

int markerSizeMode() {
  stDecoder().markerSizeMode = cgmBinaryEnum();
  return 0;
}

int edgeWidthMode() {
  stDecoder().edgeWidthMode = cgmBinaryEnum();
  return 0;
}

int vdcExtent() {
  CgmPlayerState &s = stDecoder();
  const CgmPoint p = cgmBinaryPoint(), q = cgmBinaryPoint();
  cgmStoreCorners(p, q, &s.vdcX1, &s.vdcY1, &s.vdcX2, &s.vdcY2);
  // The corners are stored before the step runs, and a -1 from it stops the play before the action
  // is called. The action is given the corners as the state holds them after the step, where
  // clipRectangle passes on the points as read.
  if (cgmVdcExtentStep() == -1) return -1;
  return stop(cgmActionVdcExtent(s.vdcX1, s.vdcY1, s.vdcX2, s.vdcY2));
}

int backgroundColour() {
  long *c = stDecoder().background;
  // Read as direct colour whatever the colour selection mode, unlike the line, marker, text, fill
  // and edge colours, which go through cgmBinaryColour.
  cgmBinaryDirect(c);
  return stop(cgmActionBackgroundColour(c[0], c[1], c[2]));
}

// ---- Control ------------------------------------------------------------------------------

int vdcIntegerPrecision() {
  precision(&stDecoder().vdcIntegerPrecision);
  return 0;
}

int vdcRealPrecision() {
  realPrecision(&stDecoder().vdcRealPrecision);
  return 0;
}

int transparencyDecoder() {
  stDecoder().transparency = cgmBinaryEnum();
  return stop(cgmActionTransparency(stDecoder().transparency));
}

int clipRectangle() {
  CgmPlayerState &s = stDecoder();
  const CgmPoint p = cgmBinaryPoint(), q = cgmBinaryPoint();
  cgmStoreCorners(p, q, &s.clipX1, &s.clipY1, &s.clipX2, &s.clipY2);
  return stop(cgmActionClipRectangle(p.x, p.y, q.x, q.y));
}

int clipIndicator() {
  stDecoder().clipIndicator = cgmBinaryEnum();
  return stop(cgmActionClipIndicator(stDecoder().clipIndicator));
}

// ---- Graphical primitives -----------------------------------------------------------------

int polylineDecoder() {
  // Each point list starts again at place 0 of the state's buffer, so the points passed to an
  // action hold only until the next list is decoded.
  const int n = pointListDecoder();
  return stop(cgmActionPolyline(n, stDecoder().points));
}

int disjointPolyline() {
  const int n = pointListDecoder();
  return stop(cgmActionDisjointPolyline(n, stDecoder().points));
}

int polymarker() {
  const int n = pointListDecoder();
  return stop(cgmActionPolymarker(n, stDecoder().points));
}

int polygonDecoder() {
  const int n = pointListDecoder();
  return stop(cgmActionPolygon(n, stDecoder().points));
}

int textDecoder() {
  const CgmPoint at = cgmBinaryPoint();
  // The final flag tells cgmTextPiece whether this string ends the text or more pieces follow
  // through appendText. The string goes on without its length, so a zero byte inside it would end
  // it early.
  const int final = cgmBinaryEnum();
  const std::string s = cgmBinaryString();
  return stop(cgmTextPiece(at, 0, final, s.c_str()));
}

int restrictedText() {
  // The first of the two extents is read only to reach the second, which is kept as the character
  // height.
  cgmBinaryVdc();
  const double height = cgmBinaryVdc();
  const CgmPoint at = cgmBinaryPoint();
  const int final = cgmBinaryEnum();
  const std::string s = cgmBinaryString();
  // Stored only after the last parameter has been read, so a cut-off element leaves the old
  // height. Once set, the height stays in the state after this text.
  stDecoder().characterHeight = height;
  return stop(cgmTextPiece(at, 1, final, s.c_str()));
}

int appendText() {
  // No position here: the piece continues the text opened by an earlier text element.
  const int final = cgmBinaryEnum();
  const std::string s = cgmBinaryString();
  return stop(cgmAppendTextPiece(final, s.c_str()));
}

int polygonSetDecoder() {
  // Local vectors instead of the state's point buffer, because every point comes with a flag. Both
  // are read before either is pushed, which keeps the two vectors the same length; 500 is just a
  // starting capacity.
  std::vector<CgmPoint> points;
  std::vector<int16_t> flags;
  points.reserve(500);
  flags.reserve(500);
  while (more()) {
    const CgmPoint p = cgmBinaryPoint();
    const int flag = cgmBinaryEnum();
    points.push_back(p);
    flags.push_back(static_cast<int16_t>(flag));
  }
  return stop(cgmActionPolygonSet(1, static_cast<int>(points.size()), points.data(),
                                  flags.data()));
}

// The runs of one row of a run-length cell array, from the current position: their colours go
// into the row's nx cells, or nowhere when row is null. A run of no cells or fewer fills none;
// runs past the row's end are cut there.
void runLengthRow(long nx, int bits, long *rowDecoder) {
  // Every row starts on a fresh byte, so bits left over from the previous row's last colour must
  // not be used.
  cgmBinaryRestartPacking();
  for (long i = 0; i < nx;) {
    const long count = cgmBinaryInteger();
    long colour[3];
    cgmBinaryLocalColour(bits, colour);
    // The colour has already been read at this point, as even a run without cells carries one. The
    // row does not advance, so the loop goes on until a later run fills it or the data ends and
    // the read throws.
    if (count <= 0) continue;
    // Comparing with the cells left, not adding first, keeps a huge count from overflowing. With
    // nx = 10, runs of 4 and 9 fill cells 0 to 3 and then 4 to 9, the second being cut from 9
    // cells to 6.
    const long end = count < nx - i ? i + count : nx;
    if (rowDecoder)
      for (; i < end; i++)
        for (int c = 0; c < 3; c++) rowDecoder[3 * i + c] = colour[c];
    else
      i = end;
  }
}

// Whether the element's data holds every row of a run-length cell array from the current
// position, which it keeps: a few bytes of runs may stand for millions of cells, and an element
// that ends short would fail at its end anyway, so its cells are not made first. The walk reads
// each run once, so it costs what the element's size allows, whatever nx and ny claim.
bool runLengthRowsHeld(long nx, long ny, int bits) {
  const int start = cgmBinaryPosition();
  bool held = true;
  try {
    for (long j = 0; j < ny; j++) {
      const int rowStart = cgmBinaryPosition();
      runLengthRow(nx, bits, nullptr);
      // A row of odd length is followed by a padding byte, except the last. For example, a
      // two-byte count and a three-byte colour make 5 bytes, so one more is skipped. This must
      // stay the same rule as in cellArrayDecoder, or the check and the real decoding would walk
      // different bytes.
      if (j < ny - 1 && (cgmBinaryPosition() - rowStart) % 2 == 1) cgmBinarySkip(1);
    }
  } catch (const CgmShortRead &) {
    held = false;
  }
  // Done on both outcomes, since the decoding pass that follows has to begin at the first row
  // again.
  cgmBinaryReturnTo(start);
  return held;
}

// Checks first, then memory, then rows. For packed rows the size test is a lower bound: 100 by 50
// cells of 24 bits need 100 * 50 * 24 / 8 = 15000 bytes, with row padding left out, so a read
// further on can still run short and fail the element. Mode 0 means run-length rows; any other
// mode is read as packed.
int cellArrayDecoder() {
  const CgmPoint p = cgmBinaryPoint(), q = cgmBinaryPoint(), r = cgmBinaryPoint();
  const long nx = cgmBinaryInteger(), ny = cgmBinaryInteger();
  const long bits = cgmBinaryInteger();
  const int mode = cgmBinaryEnum();
  if (!cgmCellCountValid(nx, ny) || !cgmBinaryLocalPrecisionValid(bits)) return 1;
  // Narrowed only after the precision has been found valid.
  const int b = static_cast<int>(bits);
  // The cells are made only for an element that holds them all: packed rows need their bits in
  // the data, run-length rows their runs; a shorter element would fail at its end anyway.
  if (mode != 0 && nx * ny * cgmBinaryLocalColourBits(b) / 8 > cgmBinaryLeft()) return 1;
  if (mode == 0 && !runLengthRowsHeld(nx, ny, b)) return 1;
  std::vector<long> cells;
  if (cgmCellGrid(&cells, nx, ny)) return 1;
  for (long j = 0; j < ny; j++) {
    const int start = cgmBinaryPosition();
    // Each cell takes three longs, so with nx = 4 row 2 starts at element 3 * 2 * 4 = 24.
    long *rowDecoder = cells.data() + 3 * j * nx;
    if (mode != 0) {
      cgmBinaryRestartPacking();
      for (long i = 0; i < nx; i++) cgmBinaryLocalColour(b, rowDecoder + 3 * i);
    } else {
      runLengthRow(nx, b, rowDecoder);
    }
    // Measured from this row's own start, so the parity is that of the row and not of the whole
    // element.
    if (j < ny - 1 && (cgmBinaryPosition() - start) % 2 == 1) cgmBinarySkip(1);
    // Asked after each row, so that a large array can be broken off; the answer 1 stops the whole
    // play with -1, not just this element.
    if (cgmReportProgress() == 1) return -1;
  }
  // The cells belong to the local vector and are gone when this function returns.
  return stop(cgmPlayCellArray(p, q, r, static_cast<int>(nx), static_cast<int>(ny), b,
                               cells.data()));
}

// Trace sample type and count of the last GDP -4, kept from one play to the next.
int traceSampleType = 0;
// Zero until a GDP -4 has been decoded, so a GDP -5 that comes first reads no samples.
long traceSampleCount = 0;

// Each number is followed by a blank, the last one included. With "%g" six significant digits
// remain: 1234567 is added as "1.23457e+06 ".
void appendNumber(std::string &textDecoder, const char *format, double v) {
  char buffer[64];
  snprintf(buffer, sizeof buffer, format, v);
  textDecoder += buffer;
  textDecoder += ' ';
}

void appendInteger(std::string &textDecoder, long v) {
  textDecoder += std::to_string(v);
  textDecoder += ' ';
}

// Identifier -4 describes a trace and -5 carries its samples; both reach the action as one text of
// numbers separated by blanks. Other identifiers have their points and string read and dropped.
// The order of the reads is the order of the bytes, so none can be moved.
int gdpDecoder() {
  const long identifier = cgmBinaryInteger();
  std::string textDecoder;
  textDecoder.reserve(500);
  if (identifier == -4) {
    CgmPoint points[4];
    for (CgmPoint &p : points) p = cgmBinaryPoint();
    // These two bytes lie between the points and the numbers and are not used; without the skip
    // every value after them would be read two bytes early.
    cgmBinarySkip(2);
    for (int i = 0; i < 6; i++) appendNumber(textDecoder, "%g", cgmBinaryReal());
    long integers[3];
    for (long &v : integers) {
      // Kept as well as printed, because the second and third of these integers give the sample
      // type and count for the next -5.
      v = cgmBinaryInteger();
      appendInteger(textDecoder, v);
    }
    for (int i = 0; i < 2; i++) appendNumber(textDecoder, "%g", cgmBinaryReal());
    for (int i = 0; i < 4; i++) appendInteger(textDecoder, cgmBinaryInteger());
    // Stored only when the whole element has been read, so a -4 cut short leaves the type and
    // count of the one before.
    traceSampleType = static_cast<int>(integers[1]);
    traceSampleCount = integers[2];
    return stop(cgmActionGdp(-4, 4, points, textDecoder.c_str()));
  }
  if (identifier == -5) {
    // Checked before the loop so that the default case below stands for type 5 alone.
    if (traceSampleType < 0 || traceSampleType > 5) return 1;
    for (long i = 0; i < traceSampleCount; i++) {
      // Sample sizes are fixed by the type and do not follow the declared integer precision: two,
      // four or one signed bytes, or a four-byte single. Types 4 and 5 add a colour index after
      // each value, so they append two numbers per sample.
      switch (traceSampleType) {
        case 0: appendInteger(textDecoder, static_cast<long>(cgmBinarySigned(2))); break;
        case 1: appendInteger(textDecoder, static_cast<long>(cgmBinarySigned(4))); break;
        case 2: appendNumber(textDecoder, "%g", cgmBinaryFloat()); break;
        case 3: appendInteger(textDecoder, static_cast<long>(cgmBinarySigned(1))); break;
        case 4:
          appendInteger(textDecoder, static_cast<long>(cgmBinarySigned(2)));
          appendInteger(textDecoder, cgmBinaryColourIndex());
          break;
        default:
          appendInteger(textDecoder, static_cast<long>(cgmBinarySigned(1)));
          appendInteger(textDecoder, cgmBinaryColourIndex());
          break;
      }
    }
    return stop(cgmActionGdp(-5, 0, nullptr, textDecoder.c_str()));
  }
  const long n = cgmBinaryInteger();
  // Points and string are read to the end although nothing uses them, so a shortened element still
  // fails.
  for (long i = 0; i < n; i++) cgmBinaryPoint();
  cgmBinaryString();
  return 0;
}

int rectangleDecoder() {
  // The reads stand in declarations, which run from left to right. Written as arguments of the
  // action's call they could run in any order, and the two corners might be swapped. The other
  // decoders with several parameters follow the same rule.
  const CgmPoint p = cgmBinaryPoint(), q = cgmBinaryPoint();
  return stop(cgmActionRectangle(p, q));
}

int circleDecoder() {
  const CgmPoint c = cgmBinaryPoint();
  const double radius = cgmBinaryVdc();
  return stop(cgmActionCircle(c, radius));
}

int arc3Point() {
  const CgmPoint a = cgmBinaryPoint(), b = cgmBinaryPoint(), c = cgmBinaryPoint();
  return stop(cgmActionArc3Point(a, b, c));
}

int arc3PointClose() {
  const CgmPoint a = cgmBinaryPoint(), b = cgmBinaryPoint(), c = cgmBinaryPoint();
  const int close = cgmBinaryEnum();
  return stop(cgmActionArc3PointClose(a, b, c, close));
}

// Centre and five VDC values of an arc by its centre.
struct ArcCentre {
  CgmPoint c;
  // In file order: x and y of the start vector, x and y of the end vector, then the radius.
  double v[5];
};

// Shared by the open and the closed arc, whose data differ only in the closing type that
// arcCentreClose reads afterwards.
ArcCentre arcCentreParameters() {
  ArcCentre a;
  a.c = cgmBinaryPoint();
  for (double &v : a.v) v = cgmBinaryVdc();
  return a;
}

int arcCentre() {
  const ArcCentre a = arcCentreParameters();
  return stop(cgmActionArcCentre(a.c, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4]));
}

int arcCentreClose() {
  const ArcCentre a = arcCentreParameters();
  const int close = cgmBinaryEnum();
  return stop(cgmActionArcCentreClose(a.c, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], close));
}

int ellipseDecoder() {
  const CgmPoint c = cgmBinaryPoint(), d1 = cgmBinaryPoint(), d2 = cgmBinaryPoint();
  return stop(cgmActionEllipse(c, d1, d2));
}

// Centre, the end points of two conjugate diameters, and in v the start vector's x and y followed
// by the end vector's.
struct EllipticalArc {
  CgmPoint c, d1, d2;
  double v[4];
};

EllipticalArc ellipticalArcParameters() {
  EllipticalArc a;
  a.c = cgmBinaryPoint();
  a.d1 = cgmBinaryPoint();
  a.d2 = cgmBinaryPoint();
  for (double &v : a.v) v = cgmBinaryVdc();
  return a;
}

int ellipticalArcDecoder() {
  const EllipticalArc a = ellipticalArcParameters();
  return stop(cgmActionEllipticalArc(a.c, a.d1, a.d2, a.v[0], a.v[1], a.v[2], a.v[3]));
}

int ellipticalArcClose() {
  const EllipticalArc a = ellipticalArcParameters();
  const int close = cgmBinaryEnum();
  return stop(
      cgmActionEllipticalArcClose(a.c, a.d1, a.d2, a.v[0], a.v[1], a.v[2], a.v[3], close));
}

// ---- Attributes ---------------------------------------------------------------------------

int lineType() {
  stDecoder().lineType = static_cast<int>(cgmBinaryIndex());
  return 0;
}

int lineWidth() {
  // The mode in force when the element is read decides between a real and a VDC value. Changing
  // the mode later does not convert a width already stored; marker size and edge width work the
  // same way.
  stDecoder().lineWidth = width(stDecoder().lineWidthMode);
  return 0;
}

int lineColour() {
  cgmBinaryColour(stDecoder().lineColour);
  return 0;
}

int markerTypeDecoder() {
  stDecoder().markerType = static_cast<int>(cgmBinaryIndex());
  return 0;
}

int markerSize() {
  stDecoder().markerSize = width(stDecoder().markerSizeMode);
  return 0;
}

int markerColour() {
  cgmBinaryColour(stDecoder().markerColour);
  return 0;
}

int textFontIndex() { return stop(cgmSelectFont(static_cast<int>(cgmBinaryIndex()))); }

int textColour() {
  cgmBinaryColour(stDecoder().textColour);
  return 0;
}

int characterHeight() {
  stDecoder().characterHeight = cgmBinaryVdc();
  return stop(cgmActionCharacterHeight(stDecoder().characterHeight));
}

int textAlignmentDecoder() {
  const int horizontal = cgmBinaryEnum(), vertical = cgmBinaryEnum();
  // The two reals, the continuous alignments, are read and dropped; the action gets the two
  // enumerated values alone.
  cgmBinaryReal();
  cgmBinaryReal();
  return stop(cgmActionTextAlignment(horizontal, vertical));
}

int interiorStyleDecoder() {
  stDecoder().interiorStyle = cgmBinaryEnum();
  return 0;
}

int fillColour() {
  cgmBinaryColour(stDecoder().fillColour);
  return 0;
}

int hatchIndexDecoder() {
  // The state holds what cgmHatchIndex makes of the file's number, not the number itself.
  stDecoder().hatchIndex = cgmHatchIndex(static_cast<int>(cgmBinaryIndex()));
  return 0;
}

int patternIndex() {
  stDecoder().patternIndex = static_cast<int>(cgmBinaryIndex());
  return 0;
}

int edgeType() {
  stDecoder().edgeType = static_cast<int>(cgmBinaryIndex());
  return 0;
}

int edgeWidth() {
  stDecoder().edgeWidth = width(stDecoder().edgeWidthMode);
  return 0;
}

int edgeColour() {
  cgmBinaryColour(stDecoder().edgeColour);
  return 0;
}

int edgeVisibility() {
  stDecoder().edgeVisibility = cgmBinaryEnum();
  return 0;
}

int patternTable() {
  const long index = cgmBinaryInteger();
  const long nx = cgmBinaryInteger(), ny = cgmBinaryInteger();
  const long bits = cgmBinaryInteger();
  if (!cgmCellCountValid(nx, ny) || !cgmBinaryLocalPrecisionValid(bits)) return 1;
  // The colours must lie in the data before room is made for them.
  if (nx * ny * cgmBinaryLocalColourBits(static_cast<int>(bits)) / 8 > cgmBinaryLeft()) return 1;
  std::vector<long> colours;
  if (cgmCellGrid(&colours, nx, ny)) return 1;
  // Restarted once for the whole table: the colours run on from row to row with no padding, unlike
  // the rows of a cell array. So 3 by 3 colours of 8 bits take 9 bytes in a row.
  cgmBinaryRestartPacking();
  for (long i = 0; i < nx * ny; i++)
    cgmBinaryLocalColour(static_cast<int>(bits), colours.data() + 3 * i);
  CgmPattern *pattern = new (std::nothrow) CgmPattern;
  if (!pattern) return 1;
  // Swapping hands the colours over without copying them. After cgmPutPattern the pattern is no
  // longer this function's concern, and nothing here deletes it.
  pattern->colours.swap(colours);
  pattern->index = static_cast<int>(index);
  pattern->nx = static_cast<int>(nx);
  pattern->ny = static_cast<int>(ny);
  cgmPutPattern(pattern);
  return 0;
}

int colourTable() {
  const long first = cgmBinaryColourIndex();
  // Bytes of one entry: three components of colourPrecision + 1 bytes. The number of entries is
  // not in the file but follows from the data left: at code 0 an entry takes 3 bytes, so 10 bytes
  // hold 3 entries and the odd byte stays unread without failing the element.
  const int64_t size = 3 * static_cast<int64_t>(cgmState().colourPrecision + 1);
  const int64_t k = cgmBinaryLeft() / size;
  for (int64_t i = 0; i < k; i++) {
    long rgb[3];
    cgmBinaryDirect(rgb);
    // Entries go in one at a time at consecutive indexes from first. Since k counts whole entries
    // only, no read in this loop can run short.
    cgmSetColourTableEntry(first + static_cast<long>(i), rgb);
  }
  return 0;
}

int aspectSourceFlags() {
  // The flags come in pairs of type and value, so data ending after a type alone fails the
  // element.
  while (more()) {
    cgmBinaryEnum();
    cgmBinaryEnum();
  }
  return 0;
}

int escape() {
  // Takes all the data without looking at it, so an escape of any content counts as done.
  cgmBinarySkip(cgmBinaryLeft());
  return 0;
}

// ---- Dispatch table -------------------------------------------------------------------------

const CgmDecoder class0Decoder[] = {noOp, beginMetafile, noOp, beginPicture, beginPictureBody, noOp};
// A decoder's place in its array is the element id, so the order must not change and a gap needs a
// nullptr. In class 5, for instance, id 4 finds lineColour. Ids from 1 up are used here, which
// leaves place 0 empty; class 0 does use its place 0.
const CgmDecoder class1Decoder[] = {nullptr,
                             dropIntegerDecoder,
                             dropStringDecoder,
                             vdcType,
                             integerPrecision,
                             realPrecisionElementDecoder,
                             indexPrecision,
                             colourPrecision,
                             colourIndexPrecision,
                             maximumColourIndex,
                             colourValueExtent,
                             metafileElementList,
                             cgmDecodeDefaultsReplacement,
                             fontList,
                             characterSetList,
                             dropEnumDecoder};
const CgmDecoder class2Decoder[] = {nullptr,       scalingMode,    colourSelectionMode,
                             lineWidthMode, markerSizeMode, edgeWidthMode,
                             vdcExtent,     backgroundColour};
const CgmDecoder class3Decoder[] = {nullptr,      vdcIntegerPrecision, vdcRealPrecision, dropColourDecoder,
                             transparencyDecoder, clipRectangle,       clipIndicator};
const CgmDecoder class4Decoder[] = {nullptr,        polylineDecoder,    disjointPolyline,
                             polymarker,     textDecoder,        restrictedText,
                             appendText,     polygonDecoder,     polygonSetDecoder,
                             cellArrayDecoder,      gdpDecoder,         rectangleDecoder,
                             circleDecoder,         arc3Point,   arc3PointClose,
                             arcCentre,      arcCentreClose, ellipseDecoder,
                             ellipticalArcDecoder,  ellipticalArcClose};
const CgmDecoder class5Decoder[] = {nullptr,        dropIndex,      lineType,       lineWidth,
                             lineColour,     dropIndex,      markerTypeDecoder,     markerSize,
                             markerColour,   dropIndex,      textFontIndex,  dropEnumDecoder,
                             dropRealDecoder,       dropRealDecoder,       textColour,     characterHeight,
                             dropFourVdcDecoder,    dropEnumDecoder,       textAlignmentDecoder,  dropIndex,
                             dropIntegerDecoder,    dropIndex,      interiorStyleDecoder,  fillColour,
                             hatchIndexDecoder,     patternIndex,   dropIndex,      edgeType,
                             edgeWidth,      edgeColour,     edgeVisibility, dropPointDecoder,
                             patternTable,   dropFourVdcDecoder,    colourTable,    aspectSourceFlags};
const CgmDecoder class6Decoder[] = {nullptr, escape};
const CgmDecoder class7Decoder[] = {nullptr, dropEnumString, dropIntegerStringDecoder};

// The classes have arrays of different lengths, so each pointer travels with its count for the
// bounds check in cgmDecoderOf.
struct Row {
  const CgmDecoder *decoders;
  int count;
};

// Takes the length from the array's type at compile time, so a decoder added to a class needs no
// count changed by hand.
template <size_t N>
constexpr Row rowDecoder(const CgmDecoder (&decoders)[N]) {
  return {decoders, static_cast<int>(N)};
}

const Row table[] = {rowDecoder(class0Decoder), rowDecoder(class1Decoder), rowDecoder(class2Decoder), rowDecoder(class3Decoder),
                     rowDecoder(class4Decoder), rowDecoder(class5Decoder), rowDecoder(class6Decoder), rowDecoder(class7Decoder)};

}  // namespace

CgmDecoder cgmDecoderOf(int elementClass, int id) {
  // The limit matches the eight rows of the table and has to grow with it.
  if (elementClass < 0 || elementClass > 7) return nullptr;
  const Row &r = table[elementClass];
  // An id beyond the array gives null just as a gap does: class 3 has places 0 to 6, so id 7 has
  // no decoder.
  return id >= 0 && id < r.count ? r.decoders[id] : nullptr;
}
