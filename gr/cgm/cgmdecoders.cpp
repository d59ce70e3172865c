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

CgmPlayerState &st() { return cgmState(); }

bool more() { return cgmBinaryLeft() > 0; }

// The code of a width in bits (8, 16, 24, 32); other widths leave the precision as it was.
void precision(int *code) {
  const long bits = cgmBinaryInteger();
  if (bits == 8 || bits == 16 || bits == 24 || bits == 32) *code = static_cast<int>(bits / 8 - 1);
}

void realPrecision(int *code) {
  const int form = cgmBinaryEnum();
  const long a = cgmBinaryInteger(), b = cgmBinaryInteger();
  if (form == 0 && a == 9 && b == 23) *code = 0;
  if (form == 0 && a == 12 && b == 52) *code = 1;
  if (form == 1 && a == 16 && b == 16) *code = 2;
  if (form == 1 && a == 32 && b == 32) *code = 3;
}

// The points of the element's data, into the point buffer; their count.
int pointList() {
  int n = 0;
  while (more()) {
    const CgmPoint p = cgmBinaryPoint();
    if (cgmPutPoint(n, p)) throw CgmShortRead();
    n++;
  }
  return n;
}

// A width or size: scaled (a real) or absolute (a VDC).
double width(int mode) { return mode == 1 ? cgmBinaryReal() : cgmBinaryVdc(); }

int stop(int answer) { return answer == -1 ? -1 : 0; }

// ---- Delimiters -----------------------------------------------------------------------------

int noOp() { return 0; }

int beginMetafile() {
  if (st().elementLength != 0) cgmBinaryString();
  return cgmBeginMetafileStep();
}

int beginPicture() {
  cgmBeginPictureStep();
  const std::string name = cgmBinaryString();
  return cgmPictureNameStep(name.c_str());
}

int beginPictureBody() { return cgmBeginPictureBodyStep(); }

// ---- Metafile descriptor ------------------------------------------------------------------

int dropInteger() {
  cgmBinaryInteger();
  return 0;
}

int dropString() {
  cgmBinaryString();
  return 0;
}

int dropEnum() {
  cgmBinaryEnum();
  return 0;
}

int dropIndex() {
  cgmBinaryIndex();
  return 0;
}

int dropReal() {
  cgmBinaryReal();
  return 0;
}

int dropColour() {
  long c[3];
  cgmBinaryColour(c);
  return 0;
}

int dropFourVdc() {
  for (int i = 0; i < 4; i++) cgmBinaryVdc();
  return 0;
}

int dropPoint() {
  cgmBinaryPoint();
  return 0;
}

int dropEnumString() {
  cgmBinaryEnum();
  cgmBinaryString();
  return 0;
}

int dropIntegerString() {
  cgmBinaryInteger();
  cgmBinaryString();
  return 0;
}

int vdcType() {
  st().vdcType = cgmBinaryEnum();
  return 0;
}

int integerPrecision() {
  precision(&st().integerPrecision);
  return 0;
}

int realPrecisionElement() {
  realPrecision(&st().realPrecision);
  return 0;
}

int indexPrecision() {
  precision(&st().indexPrecision);
  return 0;
}

int colourPrecision() {
  precision(&st().colourPrecision);
  return 0;
}

int colourIndexPrecision() {
  precision(&st().colourIndexPrecision);
  return 0;
}

int maximumColourIndex() {
  cgmSetMaximumColourIndex(cgmBinaryColourIndex());
  return 0;
}

int colourValueExtent() {
  long minimum[3], maximum[3];
  cgmBinaryDirect(minimum);
  cgmBinaryDirect(maximum);
  for (int c = 0; c < 3; c++) {
    st().colourExtentMinimum[c] = minimum[c];
    st().colourExtentMaximum[c] = maximum[c];
  }
  return 0;
}

int metafileElementList() {
  const long n = cgmBinaryInteger();
  for (long i = 0; i < n; i++) {
    cgmBinaryIndex();
    cgmBinaryIndex();
  }
  return 0;
}

int fontList() {
  std::vector<std::string> names;
  while (more()) names.push_back(cgmBinaryString());
  for (const std::string &name : names) {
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
  CgmPlayerState &s = st();
  const int mode = cgmBinaryEnum();
  double factor;
  if (s.realPrecision == 1) {
    factor = cgmBinaryDouble();
  } else {
    factor = cgmBinaryFloat();
    if (!(factor >= 1e-20)) factor = 1.0;
  }
  s.scalingMode = mode;
  s.metricFactor = mode == 0 ? 1.0 : factor;
  return cgmScalingModeStep();
}

int colourSelectionMode() {
  st().colourMode = cgmBinaryEnum();
  return 0;
}

int lineWidthMode() {
  st().lineWidthMode = cgmBinaryEnum();
  return 0;
}

int markerSizeMode() {
  st().markerSizeMode = cgmBinaryEnum();
  return 0;
}

int edgeWidthMode() {
  st().edgeWidthMode = cgmBinaryEnum();
  return 0;
}

int vdcExtent() {
  CgmPlayerState &s = st();
  const CgmPoint p = cgmBinaryPoint(), q = cgmBinaryPoint();
  cgmStoreCorners(p, q, &s.vdcX1, &s.vdcY1, &s.vdcX2, &s.vdcY2);
  if (cgmVdcExtentStep() == -1) return -1;
  return stop(cgmActionVdcExtent(s.vdcX1, s.vdcY1, s.vdcX2, s.vdcY2));
}

int backgroundColour() {
  long *c = st().background;
  cgmBinaryDirect(c);
  return stop(cgmActionBackgroundColour(c[0], c[1], c[2]));
}

// ---- Control ------------------------------------------------------------------------------

int vdcIntegerPrecision() {
  precision(&st().vdcIntegerPrecision);
  return 0;
}

int vdcRealPrecision() {
  realPrecision(&st().vdcRealPrecision);
  return 0;
}

int transparency() {
  st().transparency = cgmBinaryEnum();
  return stop(cgmActionTransparency(st().transparency));
}

int clipRectangle() {
  CgmPlayerState &s = st();
  const CgmPoint p = cgmBinaryPoint(), q = cgmBinaryPoint();
  cgmStoreCorners(p, q, &s.clipX1, &s.clipY1, &s.clipX2, &s.clipY2);
  return stop(cgmActionClipRectangle(p.x, p.y, q.x, q.y));
}

int clipIndicator() {
  st().clipIndicator = cgmBinaryEnum();
  return stop(cgmActionClipIndicator(st().clipIndicator));
}

// ---- Graphical primitives -----------------------------------------------------------------

int polyline() {
  const int n = pointList();
  return stop(cgmActionPolyline(n, st().points));
}

int disjointPolyline() {
  const int n = pointList();
  return stop(cgmActionDisjointPolyline(n, st().points));
}

int polymarker() {
  const int n = pointList();
  return stop(cgmActionPolymarker(n, st().points));
}

int polygon() {
  const int n = pointList();
  return stop(cgmActionPolygon(n, st().points));
}

int text() {
  const CgmPoint at = cgmBinaryPoint();
  const int final = cgmBinaryEnum();
  const std::string s = cgmBinaryString();
  return stop(cgmTextPiece(at, 0, final, s.c_str()));
}

int restrictedText() {
  cgmBinaryVdc();
  const double height = cgmBinaryVdc();
  const CgmPoint at = cgmBinaryPoint();
  const int final = cgmBinaryEnum();
  const std::string s = cgmBinaryString();
  st().characterHeight = height;
  return stop(cgmTextPiece(at, 1, final, s.c_str()));
}

int appendText() {
  const int final = cgmBinaryEnum();
  const std::string s = cgmBinaryString();
  return stop(cgmAppendTextPiece(final, s.c_str()));
}

int polygonSet() {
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
void runLengthRow(long nx, int bits, long *row) {
  cgmBinaryRestartPacking();
  for (long i = 0; i < nx;) {
    const long count = cgmBinaryInteger();
    long colour[3];
    cgmBinaryLocalColour(bits, colour);
    if (count <= 0) continue;
    const long end = count < nx - i ? i + count : nx;
    if (row)
      for (; i < end; i++)
        for (int c = 0; c < 3; c++) row[3 * i + c] = colour[c];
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
      if (j < ny - 1 && (cgmBinaryPosition() - rowStart) % 2 == 1) cgmBinarySkip(1);
    }
  } catch (const CgmShortRead &) {
    held = false;
  }
  cgmBinaryReturnTo(start);
  return held;
}

int cellArray() {
  const CgmPoint p = cgmBinaryPoint(), q = cgmBinaryPoint(), r = cgmBinaryPoint();
  const long nx = cgmBinaryInteger(), ny = cgmBinaryInteger();
  const long bits = cgmBinaryInteger();
  const int mode = cgmBinaryEnum();
  if (!cgmCellCountValid(nx, ny) || !cgmBinaryLocalPrecisionValid(bits)) return 1;
  const int b = static_cast<int>(bits);
  // The cells are made only for an element that holds them all: packed rows need their bits in
  // the data, run-length rows their runs; a shorter element would fail at its end anyway.
  if (mode != 0 && nx * ny * cgmBinaryLocalColourBits(b) / 8 > cgmBinaryLeft()) return 1;
  if (mode == 0 && !runLengthRowsHeld(nx, ny, b)) return 1;
  std::vector<long> cells;
  if (cgmCellGrid(&cells, nx, ny)) return 1;
  for (long j = 0; j < ny; j++) {
    const int start = cgmBinaryPosition();
    long *row = cells.data() + 3 * j * nx;
    if (mode != 0) {
      cgmBinaryRestartPacking();
      for (long i = 0; i < nx; i++) cgmBinaryLocalColour(b, row + 3 * i);
    } else {
      runLengthRow(nx, b, row);
    }
    if (j < ny - 1 && (cgmBinaryPosition() - start) % 2 == 1) cgmBinarySkip(1);
    if (cgmReportProgress() == 1) return -1;
  }
  return stop(cgmPlayCellArray(p, q, r, static_cast<int>(nx), static_cast<int>(ny), b,
                               cells.data()));
}

// Trace sample type and count of the last GDP -4, kept from one play to the next.
int traceSampleType = 0;
long traceSampleCount = 0;

void appendNumber(std::string &text, const char *format, double v) {
  char buffer[64];
  snprintf(buffer, sizeof buffer, format, v);
  text += buffer;
  text += ' ';
}

void appendInteger(std::string &text, long v) {
  text += std::to_string(v);
  text += ' ';
}

int gdp() {
  const long identifier = cgmBinaryInteger();
  std::string text;
  text.reserve(500);
  if (identifier == -4) {
    CgmPoint points[4];
    for (CgmPoint &p : points) p = cgmBinaryPoint();
    cgmBinarySkip(2);
    for (int i = 0; i < 6; i++) appendNumber(text, "%g", cgmBinaryReal());
    long integers[3];
    for (long &v : integers) {
      v = cgmBinaryInteger();
      appendInteger(text, v);
    }
    for (int i = 0; i < 2; i++) appendNumber(text, "%g", cgmBinaryReal());
    for (int i = 0; i < 4; i++) appendInteger(text, cgmBinaryInteger());
    traceSampleType = static_cast<int>(integers[1]);
    traceSampleCount = integers[2];
    return stop(cgmActionGdp(-4, 4, points, text.c_str()));
  }
  if (identifier == -5) {
    if (traceSampleType < 0 || traceSampleType > 5) return 1;
    for (long i = 0; i < traceSampleCount; i++) {
      switch (traceSampleType) {
        case 0: appendInteger(text, static_cast<long>(cgmBinarySigned(2))); break;
        case 1: appendInteger(text, static_cast<long>(cgmBinarySigned(4))); break;
        case 2: appendNumber(text, "%g", cgmBinaryFloat()); break;
        case 3: appendInteger(text, static_cast<long>(cgmBinarySigned(1))); break;
        case 4:
          appendInteger(text, static_cast<long>(cgmBinarySigned(2)));
          appendInteger(text, cgmBinaryColourIndex());
          break;
        default:
          appendInteger(text, static_cast<long>(cgmBinarySigned(1)));
          appendInteger(text, cgmBinaryColourIndex());
          break;
      }
    }
    return stop(cgmActionGdp(-5, 0, nullptr, text.c_str()));
  }
  const long n = cgmBinaryInteger();
  for (long i = 0; i < n; i++) cgmBinaryPoint();
  cgmBinaryString();
  return 0;
}

int rectangle() {
  const CgmPoint p = cgmBinaryPoint(), q = cgmBinaryPoint();
  return stop(cgmActionRectangle(p, q));
}

int circle() {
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
  double v[5];
};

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

int ellipse() {
  const CgmPoint c = cgmBinaryPoint(), d1 = cgmBinaryPoint(), d2 = cgmBinaryPoint();
  return stop(cgmActionEllipse(c, d1, d2));
}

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

int ellipticalArc() {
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
  st().lineType = static_cast<int>(cgmBinaryIndex());
  return 0;
}

int lineWidth() {
  st().lineWidth = width(st().lineWidthMode);
  return 0;
}

int lineColour() {
  cgmBinaryColour(st().lineColour);
  return 0;
}

int markerType() {
  st().markerType = static_cast<int>(cgmBinaryIndex());
  return 0;
}

int markerSize() {
  st().markerSize = width(st().markerSizeMode);
  return 0;
}

int markerColour() {
  cgmBinaryColour(st().markerColour);
  return 0;
}

int textFontIndex() { return stop(cgmSelectFont(static_cast<int>(cgmBinaryIndex()))); }

int textColour() {
  cgmBinaryColour(st().textColour);
  return 0;
}

int characterHeight() {
  st().characterHeight = cgmBinaryVdc();
  return stop(cgmActionCharacterHeight(st().characterHeight));
}

int textAlignment() {
  const int horizontal = cgmBinaryEnum(), vertical = cgmBinaryEnum();
  cgmBinaryReal();
  cgmBinaryReal();
  return stop(cgmActionTextAlignment(horizontal, vertical));
}

int interiorStyle() {
  st().interiorStyle = cgmBinaryEnum();
  return 0;
}

int fillColour() {
  cgmBinaryColour(st().fillColour);
  return 0;
}

int hatchIndex() {
  st().hatchIndex = cgmHatchIndex(static_cast<int>(cgmBinaryIndex()));
  return 0;
}

int patternIndex() {
  st().patternIndex = static_cast<int>(cgmBinaryIndex());
  return 0;
}

int edgeType() {
  st().edgeType = static_cast<int>(cgmBinaryIndex());
  return 0;
}

int edgeWidth() {
  st().edgeWidth = width(st().edgeWidthMode);
  return 0;
}

int edgeColour() {
  cgmBinaryColour(st().edgeColour);
  return 0;
}

int edgeVisibility() {
  st().edgeVisibility = cgmBinaryEnum();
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
  cgmBinaryRestartPacking();
  for (long i = 0; i < nx * ny; i++)
    cgmBinaryLocalColour(static_cast<int>(bits), colours.data() + 3 * i);
  CgmPattern *pattern = new (std::nothrow) CgmPattern;
  if (!pattern) return 1;
  pattern->colours.swap(colours);
  pattern->index = static_cast<int>(index);
  pattern->nx = static_cast<int>(nx);
  pattern->ny = static_cast<int>(ny);
  cgmPutPattern(pattern);
  return 0;
}

int colourTable() {
  const long first = cgmBinaryColourIndex();
  const int64_t size = 3 * static_cast<int64_t>(cgmState().colourPrecision + 1);
  const int64_t k = cgmBinaryLeft() / size;
  for (int64_t i = 0; i < k; i++) {
    long rgb[3];
    cgmBinaryDirect(rgb);
    cgmSetColourTableEntry(first + static_cast<long>(i), rgb);
  }
  return 0;
}

int aspectSourceFlags() {
  while (more()) {
    cgmBinaryEnum();
    cgmBinaryEnum();
  }
  return 0;
}

int escape() {
  cgmBinarySkip(cgmBinaryLeft());
  return 0;
}

// ---- Dispatch table -------------------------------------------------------------------------

const CgmDecoder class0[] = {noOp, beginMetafile, noOp, beginPicture, beginPictureBody, noOp};
const CgmDecoder class1[] = {nullptr,
                             dropInteger,
                             dropString,
                             vdcType,
                             integerPrecision,
                             realPrecisionElement,
                             indexPrecision,
                             colourPrecision,
                             colourIndexPrecision,
                             maximumColourIndex,
                             colourValueExtent,
                             metafileElementList,
                             cgmDecodeDefaultsReplacement,
                             fontList,
                             characterSetList,
                             dropEnum};
const CgmDecoder class2[] = {nullptr,       scalingMode,    colourSelectionMode,
                             lineWidthMode, markerSizeMode, edgeWidthMode,
                             vdcExtent,     backgroundColour};
const CgmDecoder class3[] = {nullptr,      vdcIntegerPrecision, vdcRealPrecision, dropColour,
                             transparency, clipRectangle,       clipIndicator};
const CgmDecoder class4[] = {nullptr,        polyline,    disjointPolyline,
                             polymarker,     text,        restrictedText,
                             appendText,     polygon,     polygonSet,
                             cellArray,      gdp,         rectangle,
                             circle,         arc3Point,   arc3PointClose,
                             arcCentre,      arcCentreClose, ellipse,
                             ellipticalArc,  ellipticalArcClose};
const CgmDecoder class5[] = {nullptr,        dropIndex,      lineType,       lineWidth,
                             lineColour,     dropIndex,      markerType,     markerSize,
                             markerColour,   dropIndex,      textFontIndex,  dropEnum,
                             dropReal,       dropReal,       textColour,     characterHeight,
                             dropFourVdc,    dropEnum,       textAlignment,  dropIndex,
                             dropInteger,    dropIndex,      interiorStyle,  fillColour,
                             hatchIndex,     patternIndex,   dropIndex,      edgeType,
                             edgeWidth,      edgeColour,     edgeVisibility, dropPoint,
                             patternTable,   dropFourVdc,    colourTable,    aspectSourceFlags};
const CgmDecoder class6[] = {nullptr, escape};
const CgmDecoder class7[] = {nullptr, dropEnumString, dropIntegerString};

struct Row {
  const CgmDecoder *decoders;
  int count;
};

template <size_t N>
constexpr Row row(const CgmDecoder (&decoders)[N]) {
  return {decoders, static_cast<int>(N)};
}

const Row table[] = {row(class0), row(class1), row(class2), row(class3),
                     row(class4), row(class5), row(class6), row(class7)};

}  // namespace

CgmDecoder cgmDecoderOf(int elementClass, int id) {
  if (elementClass < 0 || elementClass > 7) return nullptr;
  const Row &r = table[elementClass];
  return id >= 0 && id < r.count ? r.decoders[id] : nullptr;
}
