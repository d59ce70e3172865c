// The metafile player: play entry, encoding test, callbacks, state defaults, colour table,
// the mapping from VDC to canvas pixels and the steps of the metafile and picture boundaries.

#include <sys/types.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CgmPattern.h"
#include "cgmplayer.h"
#include "gr.h"

namespace {

// One state serves every play, so two plays cannot overlap.
CgmPlayerState state;
// Kept apart from the player state, so installDefaults leaves it alone and registrations last from
// one play to the next.
GrCallbackFunction callbacks[7];

constexpr int INITIAL_POINTS = 500;
constexpr int INITIAL_ELEMENT = 1024;
constexpr int INITIAL_COLOURS = 64;

template <typename F>
F callback(int code) {
  // The code is not checked here, and the function must really have type F, since it is called
  // through that type. An unregistered code gives null, which each step tests before calling.
  return reinterpret_cast<F>(callbacks[code]);
}

void setColour(long *c, long r, long g, long b) {
  c[0] = r;
  c[1] = g;
  c[2] = b;
}

void visibleBounds();

// The canvas's pixels per millimetre (1 along a side without millimetres).
void readResolution() {
  int pw, ph;
  double mw, mh;
  grGetCanvasSize(&pw, &ph, &mw, &mh);
  state.xPixelsPerMM = mw > 0.0 ? pw / mw : 1.0;
  state.yPixelsPerMM = mh > 0.0 ? ph / mh : 1.0;
}

// Expects the play area, the canvas area and both scales to be set already, because visibleBounds
// at the end divides by the scales and reads the areas. File, size, encoding and reader are left
// alone, so cgmPlay can set them first.
void installDefaults() {
  CgmPlayerState &s = state;
  s.trace = CgmTraceParameters{};
  s.firstPicture = 1;
  s.failedElements = 0;
  s.cutElement = s.metafileEnded = 0;
  s.elementLength = s.elementPosition = 0;
  s.vdcType = 0;
  s.integerPrecision = 1;
  s.realPrecision = 2;
  s.indexPrecision = 1;
  s.colourPrecision = 0;
  s.colourIndexPrecision = 0;
  s.vdcIntegerPrecision = 1;
  s.vdcRealPrecision = 2;
  // cgmStartPlay passes this on to cgmSetMaximumColourIndex, so the first table has 64 entries, 0
  // to 63.
  s.maximumColourIndex = INITIAL_COLOURS - 1;
  setColour(s.colourExtentMinimum, 0, 0, 0);
  setColour(s.colourExtentMaximum, 255, 255, 255);
  s.colourMode = 0;
  s.scalingMode = 0;
  s.metricFactor = 1.0;
  s.metricMapping = 0;
  s.lineWidthMode = s.markerSizeMode = s.edgeWidthMode = 1;
  s.vdcX1 = s.vdcY1 = 0.0;
  s.vdcX2 = s.vdcY2 = 32767.0;
  setColour(s.background, 0, 0, 0);
  s.transparency = 1;
  s.clipX1 = s.clipY1 = 0.0;
  s.clipX2 = s.clipY2 = 32767.0;
  s.clipIndicator = 1;
  s.windowX1 = s.windowY1 = 0.0;
  s.windowX2 = s.windowY2 = 32767.0;
  s.lineType = 1;
  s.lineWidth = 1.0;
  // Colour mode 0 reads only the first component, as a table index, so 1, 0, 0 here means entry 1,
  // which starts as black, and not a dark red.
  setColour(s.lineColour, 1, 0, 0);
  s.markerType = 1;
  s.markerSize = 1.0;
  setColour(s.markerColour, 1, 0, 0);
  s.textFontIndex = 1;
  s.textTypeface = s.textStyle = 0;
  setColour(s.textColour, 1, 0, 0);
  s.characterHeight = 1.0;
  s.interiorStyle = 0;
  setColour(s.fillColour, 1, 0, 0);
  s.hatchIndex = s.patternIndex = 1;
  s.edgeType = 1;
  s.edgeWidth = 1.0;
  setColour(s.edgeColour, 1, 0, 0);
  s.edgeVisibility = 0;
  // The pointers are dropped without freeing, so lists of an earlier play must have gone through
  // freeLists by now.
  s.fonts = s.patterns = nullptr;
  readResolution();
  visibleBounds();
}

void freeLists() {
  CgmPlayerState &s = state;
  // A list frees only its own array, so the items go first: font entries with free, patterns with
  // delete, each matching how such an item must be allocated.
  if (s.fonts)
    for (int i = 1; i <= s.fonts->count; i++) free(cgmListGet(s.fonts, i));
  if (s.patterns)
    for (int i = 1; i <= s.patterns->count; i++)
      delete static_cast<CgmPattern *>(cgmListGet(s.patterns, i));
  delete s.fonts;
  delete s.patterns;
  s.fonts = s.patterns = nullptr;
}

void freeBuffers() {
  CgmPlayerState &s = state;
  free(s.points);
  free(s.element);
  free(s.colourTable);
  s.points = nullptr;
  s.element = nullptr;
  s.colourTable = nullptr;
  // The sizes must fall with the pointers: cgmSetMaximumColourIndex clears entries from
  // colourTableSize upwards, so a stale size would leave the start of a new table unset.
  s.pointCapacity = s.elementCapacity = s.colourTableSize = 0;
}

// The size of a play area side: a side of no pixels counts as one.
double side(int from, int to) {
  const double d = static_cast<double>(to) - from;
  return d == 0.0 ? 1.0 : d;
}

// A component in units of the extent's maximum as a byte value: 64-bit arithmetic, a maximum
// of 0 counts as 1 and the component is held between 0 and the maximum.
int scaled(long c, long maximum) {
  if (maximum <= 0) maximum = 1;
  // With the maximum held to 32 bits, the product with 255 fits easily in 64. The division
  // truncates: 32768 of 65535 gives 127.
  if (maximum > 0xFFFFFFFFL) maximum = 0xFFFFFFFFL;
  if (c < 0) c = 0;
  if (c > maximum) c = maximum;
  return static_cast<int>(static_cast<uint64_t>(c) * 255u / static_cast<uint64_t>(maximum));
}

// Only the answer 1 from a callback ends play; any other value lets it go on.
int stopOn(int answer) { return answer == 1 ? -1 : 0; }

}  // namespace

CgmPlayerState &cgmState() { return state; }

// ---- Colours ------------------------------------------------------------------------------------

int cgmDirectColour(long r, long g, long b) {
  const long *maximum = state.colourExtentMaximum;
  return grEncodeColor(scaled(r, maximum[0]), scaled(g, maximum[1]), scaled(b, maximum[2]));
}

int cgmTableColour(long index) {
  const CgmPlayerState &s = state;
  // An index outside the table falls back to entry 1: with 64 entries, both -3 and 70 do. If even
  // 1 is out of range, the next test catches it.
  if (index < 0 || index >= s.colourTableSize) index = 1;
  if (index >= s.colourTableSize) return 0x000000;  // no table at all
  return cgmDirectColour(s.colourTable[index][0], s.colourTable[index][1],
                         s.colourTable[index][2]);
}

int cgmColour(long c1, long c2, long c3) {
  return state.colourMode == 1 ? cgmDirectColour(c1, c2, c3) : cgmTableColour(c1);
}

int cgmSetMaximumColourIndex(long maximum) {
  CgmPlayerState &s = state;
  // At least two entries must exist, because entries 0 and 1 are written below without a test.
  if (maximum < 1) maximum = 1;
  // Larger indexes than 16 bits would only size a table nobody fills.
  if (maximum > 65535) maximum = 65535;
  const int size = static_cast<int>(maximum) + 1;
  void *grown = realloc(s.colourTable, sizeof(long[3]) * static_cast<size_t>(size));
  if (!grown) return 1;
  s.colourTable = static_cast<long(*)[3]>(grown);
  // Only entries beyond the old size are blackened, so colours already set survive a growth. When
  // the table shrinks, the loop does nothing.
  for (int i = s.colourTableSize; i < size; i++) setColour(s.colourTable[i], 0, 0, 0);
  s.colourTableSize = size;
  s.maximumColourIndex = static_cast<int>(maximum);
  // Entries 0 and 1 return to white and black on each successful call, even if they had been given
  // other colours before.
  setColour(s.colourTable[0], 255, 255, 255);
  setColour(s.colourTable[1], 0, 0, 0);
  return 0;
}

// ---- Mapping ------------------------------------------------------------------------------------

namespace {

// One axis of the mapping: in pixels from the play area's corner, or in millimetres.
int mapAxis(double v, double window1, double scale, double pixelsPerMM, int areaMin) {
  const CgmPlayerState &s = state;
  // Adding 0.5 before floor rounds halves upwards, for negative values too. In the pixel branch
  // the corner is added after rounding: 10 units at scale 0.25 from corner 100 give floor(3.0) +
  // 100 = 103.
  if (s.metricMapping)
    return cgmToInt(std::floor((v - window1) * pixelsPerMM * s.metricFactor +
                               window1 * s.metricFactor + 0.5));
  return cgmToInt(std::floor((v - window1) * scale + 0.5) + areaMin);
}

double unmapAxis(int p, double window1, double scale, double pixelsPerMM, int areaMin) {
  // Pixel rounding is not undone: at scale 0.25, corner 100 and a window starting at 0, pixel 103
  // comes back as 12, although 10 also maps there.
  const double perUnit = state.metricMapping ? pixelsPerMM * state.metricFactor : scale;
  return (static_cast<double>(p) - areaMin) / perUnit + window1;
}

}  // namespace

int cgmMapX(double x) {
  const CgmPlayerState &s = state;
  return mapAxis(x, s.windowX1, s.xScale, s.xPixelsPerMM, s.xmin);
}

int cgmMapY(double y) {
  const CgmPlayerState &s = state;
  return mapAxis(y, s.windowY1, s.yScale, s.yPixelsPerMM, s.ymin);
}

int cgmMapLength(double d) {
  // Subtracting two mapped positions cancels the corner offset. The x axis can stand for both,
  // since cgmActionVdcExtent gives the two axes scales of equal size.
  return cgmToInt(static_cast<double>(cgmMapX(state.windowX1 + d)) - cgmMapX(state.windowX1));
}

double cgmUnmapX(int px) {
  const CgmPlayerState &s = state;
  return unmapAxis(px, s.windowX1, s.xScale, s.xPixelsPerMM, s.xmin);
}

double cgmUnmapY(int py) {
  const CgmPlayerState &s = state;
  return unmapAxis(py, s.windowY1, s.yScale, s.yPixelsPerMM, s.ymin);
}

namespace {

// The bounds are derived from window, scales, areas and metric settings, so this must run again
// after a change to them. Outside metric mapping they come from the canvas area, which a
// begin-metafile callback may have changed, not from the play area.
void visibleBounds() {
  CgmPlayerState &s = state;
  if (s.metricMapping) {
    s.visibleXmin = s.windowX1 * s.metricFactor;
    s.visibleXmax = s.windowX2 * s.metricFactor;
    s.visibleYmin = s.windowY1 * s.metricFactor;
    s.visibleYmax = s.windowY2 * s.metricFactor;
  } else {
    s.visibleXmin = cgmUnmapX(s.areaXmin);
    s.visibleXmax = cgmUnmapX(s.areaXmax);
    s.visibleYmin = cgmUnmapY(s.areaYmin);
    s.visibleYmax = cgmUnmapY(s.areaYmax);
  }
}

}  // namespace

int cgmActionVdcExtent(double x1, double y1, double x2, double y2) {
  CgmPlayerState &s = state;
  // The corners are put in ascending order first, so w and h below are positive for any extent
  // with area.
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const double w = x2 - x1, h = y2 - y1;
  // An extent without area (or not a number) cannot be mapped: the mapping stays.
  if (!(w > 0.0) || !(h > 0.0) || !std::isfinite(w) || !std::isfinite(h)) return 0;
  // The extent is stored before widening, because cgmBeginPictureBodyStep reports the picture's
  // size from it; the window gets the widened corners.
  s.vdcX1 = x1;
  s.vdcY1 = y1;
  s.vdcX2 = x2;
  s.vdcY2 = y2;
  const double width = side(s.xmin, s.xmax), height = side(s.ymin, s.ymax);
  const double aspect = width / height;
  // The window grows around the extent's centre until it has the play area's aspect. A 100 by 100
  // extent at the origin in a 200 by 100 area gets x from -50 to 150, and both scales become 1.
  if (aspect > w / h) {
    x1 -= (h * aspect - w) / 2.0;
    x2 = x1 + h * aspect;
  } else {
    y1 -= (w / aspect - h) / 2.0;
    y2 = y1 + w / aspect;
  }
  s.windowX1 = x1;
  s.windowX2 = x2;
  s.windowY1 = y1;
  s.windowY2 = y2;
  s.xScale = width / (x2 - x1);
  s.yScale = height / (y2 - y1);
  readResolution();
  visibleBounds();
  // cgmMapX and cgmMapY read the window and scales from the state, so these must be stored before
  // the clip area is mapped.
  grSetClipArea(cgmMapX(x1), cgmMapX(x2), cgmMapY(y1), cgmMapY(y2));
  grSetClipMode(0);
  return 0;
}

// ---- Callbacks and boundary steps ------------------------------------------------------------

int cgmRegisterCallback(int code, GrCallbackFunction function) {
  // The range matches the seven slots of the callbacks array. Registering null switches a callback
  // off again.
  if (code < 0 || code > 6) return -1;
  callbacks[code] = function;
  return 0;
}

int cgmBeginMetafileStep() {
  CgmPlayerState &s = state;
  auto f = callback<CgmBeginMetafileCallback>(CGM_CALLBACK_BEGIN_METAFILE);
  // The callback may edit the canvas area in place; note the order xmin, ymin, xmax, ymax, unlike
  // cgmStartPlay's. Mapping still uses the play area, and the visible bounds change only when
  // visibleBounds next runs.
  return f ? stopOn(f(grDriverCGM(), &s.areaXmin, &s.areaYmin, &s.areaXmax, &s.areaYmax)) : 0;
}

void cgmBeginPictureStep() {
  // The flush falls between pictures: three pictures bring two flushes, none before the first.
  if (state.firstPicture)
    state.firstPicture = 0;
  else
    grFlush();
  grSetClipMode(1);
}

int cgmPictureNameStep(const char *name) {
  auto f = callback<CgmBeginPictureCallback>(CGM_CALLBACK_BEGIN_PICTURE);
  return f ? stopOn(f(grDriverCGM(), name)) : 0;
}

int cgmBeginPictureBodyStep() {
  const CgmPlayerState &s = state;
  auto body = callback<CgmBeginPictureBodyCallback>(CGM_CALLBACK_BEGIN_PICTURE_BODY);
  // An answer of 1 ends play at once, so the picture size callback is not called after it.
  if (body && body(grDriverCGM(), 1.0, 1.0, s.xScale, s.yScale, s.xPixelsPerMM * s.metricFactor,
                   s.yPixelsPerMM * s.metricFactor, s.metricMapping, s.windowX1, s.windowY1,
                   s.windowX2, s.windowY2) == 1)
    return -1;
  auto size = callback<CgmPictureSizeCallback>(CGM_CALLBACK_PICTURE_SIZE);
  if (!size) return 0;
  const bool metric = s.scalingMode == 1;
  int width, height;
  double widthMM = 0.0, heightMM = 0.0;
  // With vdcType 0 the size is the extent itself in whole units, and millimetres follow from it:
  // 32767 units at factor 0.01 give 327.67. Otherwise the size is the play area in pixels, and
  // millimetres still come from the extent.
  if (s.vdcType == 0) {
    width = cgmToInt(std::trunc(s.vdcX2 - s.vdcX1));
    height = cgmToInt(std::trunc(s.vdcY2 - s.vdcY1));
    if (metric) {
      widthMM = width * s.metricFactor;
      heightMM = height * s.metricFactor;
    }
  } else {
    width = cgmToInt(static_cast<double>(s.xmax) - s.xmin);
    height = cgmToInt(static_cast<double>(s.ymax) - s.ymin);
    if (metric) {
      widthMM = (s.vdcX2 - s.vdcX1) * s.metricFactor;
      heightMM = (s.vdcY2 - s.vdcY1) * s.metricFactor;
    }
  }
  return stopOn(size(grDriverCGM(), width, height, widthMM, heightMM));
}

int cgmVdcExtentStep() {
  CgmPlayerState &s = state;
  auto f = callback<CgmVdcExtentCallback>(CGM_CALLBACK_VDC_EXTENT);
  // The callback can change the stored extent through these pointers, but window and scales follow
  // only when cgmActionVdcExtent is called.
  return f ? stopOn(f(grDriverCGM(), s.vdcType, &s.vdcX1, &s.vdcY1, &s.vdcX2, &s.vdcY2)) : 0;
}

int cgmScalingModeStep() {
  CgmPlayerState &s = state;
  // Mode 0 discards an earlier factor, while other modes keep the one already stored. Metric
  // mapping is switched off each time, so only the callback's answer can turn it on.
  if (s.scalingMode == 0) s.metricFactor = 1.0;
  s.metricMapping = 0;
  auto f = callback<CgmScalingModeCallback>(CGM_CALLBACK_SCALING_MODE);
  const int answer = f ? f(grDriverCGM(), s.scalingMode, &s.metricMapping, &s.metricFactor) : 0;
  // Runs after the callback, which may have changed both the mapping flag and the factor, and
  // before a stop is returned.
  visibleBounds();
  return stopOn(answer);
}

int cgmReportProgress() {
  auto f = callback<CgmProgressCallback>(CGM_CALLBACK_PROGRESS);
  if (!f) return 0;
  const CgmPlayerState &s = state;
  const off_t at = s.file ? ftello(s.file) : 0;
  // Byte 512 of 2048 reports 25 percent; an empty file or one of unknown size reports 100. The
  // callback's answer is returned as it is, without stopOn.
  const double percent = s.fileSize > 0 ? at * 100.0 / static_cast<double>(s.fileSize) : 100.0;
  return f(grDriverCGM(), percent);
}

// ---- Play ---------------------------------------------------------------------------------------

int cgmIsBinary(const char *name) {
  FILE *f = name ? fopen(name, "rb") : nullptr;
  if (!f) return 0;
  unsigned char b[2];
  const size_t n = fread(b, 1, 2, f);
  fclose(f);
  if (n < 2) return 0;
  // A binary metafile opens with BEGIN METAFILE, class 0 and element 1, in a big-endian word whose
  // low five bits hold the length and are ignored. Bytes 00 2A pass, as 42 >> 5 is 1; the text
  // "BE" fails, its top four bits being 4.
  const unsigned w = b[0] * 256u + b[1];
  return (w >> 12) == 0 && ((w >> 5) & 0x7F) == 1;
}

int cgmStartPlay(int xmin, int xmax, int ymin, int ymax) {
  CgmPlayerState &s = state;
  s.xmin = s.areaXmin = xmin;
  s.xmax = s.areaXmax = xmax;
  s.ymin = s.areaYmin = ymin;
  s.ymax = s.areaYmax = ymax;
  // Set before installDefaults, whose call to visibleBounds divides by them. Until an extent
  // arrives, one unit is one pixel.
  s.xScale = s.yScale = 1.0;
  s.points = static_cast<CgmPoint *>(malloc(sizeof(CgmPoint) * INITIAL_POINTS));
  s.element = static_cast<unsigned char *>(malloc(INITIAL_ELEMENT));
  s.pointCapacity = s.points ? INITIAL_POINTS : 0;
  s.elementCapacity = s.element ? INITIAL_ELEMENT : 0;
  installDefaults();
  cgmDropText();
  grSetLineWidth(1);
  // The allocations are checked together here, after the defaults have supplied the maximum colour
  // index. A failed start frees whatever it did get, so it needs no cgmFinishPlay.
  if (!s.points || !s.element || cgmSetMaximumColourIndex(s.maximumColourIndex) != 0) {
    freeBuffers();
    return -1;
  }
  return 0;
}

void cgmFinishPlay() {
  cgmDropText();
  freeLists();
  freeBuffers();
}

int cgmPlay(const char *name, int xmin, int xmax, int ymin, int ymax) {
  // The player draws through the active canvas: without one there is nowhere to play.
  if (!grGetActiveCanvas() || !name) return -1;
  CgmPlayerState &s = state;
  const int binary = cgmIsBinary(name);
  // "r" and "rb" are the same here; the clear-text reader takes CR as a separator.
  s.file = fopen(name, "rb");
  if (!s.file) return -1;
  // The size is needed only for the progress percentage; the position must return to the start
  // before the first element is read.
  fseeko(s.file, 0, SEEK_END);
  s.fileSize = ftello(s.file);
  fseeko(s.file, 0, SEEK_SET);
  s.encoding = binary ? 1 : 2;
  s.readElement = binary ? cgmReadElementBinary : cgmReadElementText;
  int result = 0;
  if (cgmStartPlay(xmin, xmax, ymin, ymax) == 0) {
    int answer;
    // Zero asks for the next element. The last answer outlives the loop, because the result below
    // treats -1 differently from other endings.
    while ((answer = s.readElement()) == 0) {
    }
    // A text still waiting for its pieces is drawn as it stands.
    cgmFlushText();
    // What could be drawn is drawn; a damaged or cut metafile is still a failure. A callback
    // that ends play (-1) is the caller's choice, not a fault of the file.
    if (s.failedElements > 0 || s.cutElement || (answer != -1 && !s.metafileEnded)) result = -1;
    // Must follow the flush above, since it drops pending text and frees the buffers.
    cgmFinishPlay();
  }
  fclose(s.file);
  // cgmReportProgress tests this pointer before asking for a position, so it must not keep
  // pointing to a closed file.
  s.file = nullptr;
  return result;
}
