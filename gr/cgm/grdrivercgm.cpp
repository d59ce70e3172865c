// The metafile driver: every drawing and attribute operation of its canvases becomes elements of
// a Computer Graphics Metafile. The metafile's VDC space is the canvas's pixel space (integer
// coordinates, origin at the bottom left). Each picture's VDC EXTENT is known only when the
// picture ends, so a placeholder of the same size is left where it goes and overwritten then.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GrCgmCanvas.h"
#include "cgm.h"
#include "cgmplayer.h"
#include "gr.h"

namespace {

// Holds the canvas that the drawing and attribute operations write to, since they receive no
// canvas argument. opActivate sets it, while opDeactivate and opKill clear it; the operations use
// it unchecked, so activation has to come before any of them. Creation and opKill work on the
// canvas they are handed instead. Each operation turns its values into metafile values through the
// mapping functions, sends them to the canvas's writer and, where it covers an area, enlarges the
// box from which writeExtent later takes the picture's extent.
GrCgmCanvas *currentCgm = nullptr;

const char *const DESCRIPTION = "GR - GraphRender, Morvath/QUENBY";
const char *const PICTURE_NAME = "Picture x";
// The order matters: four typefaces per style, plain, bold, italic, then bold italic, which is the
// layout fontIndex computes with. The null entry ends the list, as cgmFontList gets no count.
const char *const FONT_NAMES[] = {
    "SYSTEM",           "COURIER",           "TIMES_ROMAN",           "HELVETICA",
    "SYSTEM_BOLD",      "COURIER_BOLD",      "TIMES_ROMAN_BOLD",      "HELVETICA_BOLD",
    "SYSTEM_ITALIC",    "COURIER_ITALIC",    "TIMES_ROMAN_ITALIC",    "HELVETICA_ITALIC",
    "SYSTEM_BOLDITALIC", "COURIER_BOLDITALIC", "TIMES_ROMAN_BOLDITALIC", "HELVETICA_BOLDITALIC",
    nullptr};

// Arc angles: degrees to radians with pi taken as 3.141593.
constexpr double DEGREES = 0.017453294444444444;
// Points per millimetre, for the character height.
constexpr double POINTS_PER_MM_CGM = 2.84;

// ---- Mappings of canvas values to metafile values ----------------------------------------

int markerType(int markType) {
  // Mark types 4, 5, 7 and 8 all become marker 1, the dot; opPixel has the same four types written
  // into its test, so a change here must be made there too.
  static const int types[] = {2, 3, 4, 5, 1, 1, 4, 1, 1};
  return markType >= 0 && markType <= 8 ? types[markType] : 0;
}

// Canvas style 0 becomes 1 (solid), 1 becomes 3 (hatch), and both 2 and 3 become 2 (pattern).
// Other values pass through unchanged.
int interiorStyle(int style) {
  static const int styles[] = {1, 3, 2, 2};
  return style >= 0 && style <= 3 ? styles[style] : style;
}

// A hatch h becomes h + 1 except in the middle, where the two diagonals are swapped: 2 gives 4 and
// 3 gives 3. Unknown hatches become 1.
int hatchIndex(int hatch) {
  static const int indices[] = {1, 2, 4, 3, 5, 6};
  return hatch >= 0 && hatch <= 5 ? indices[hatch] : 1;
}

// Text alignment as (horizontal, vertical); anything unknown is base-left.
void textAlignment(int alignment, int *horizontal, int *vertical) {
  // Horizontal values are 1 left, 2 centre, 3 right; vertical ones are 1 top, 3 half, 4 base, 5
  // bottom. The rows follow the same alignment numbers as the corner table in opText, so the two
  // tables have to change together.
  static const int pairs[12][2] = {{2, 1}, {2, 5}, {3, 3}, {1, 3}, {3, 1}, {1, 1},
                                   {3, 5}, {1, 5}, {2, 3}, {1, 4}, {2, 4}, {3, 4}};
  if (alignment < 0 || alignment > 11) alignment = 9;
  *horizontal = pairs[alignment][0];
  *vertical = pairs[alignment][1];
}

// Gives a position in FONT_NAMES counted from 1. Typeface 2 with style 1 gives 1 + 2 + 4 = 7,
// TIMES_ROMAN_BOLD. An out-of-range typeface or style is replaced by 0 on its own, without
// affecting the other.
int fontIndex(int typeface, int style) {
  if (style < 0 || style > 3) style = 0;
  if (typeface < 0 || typeface > 3) typeface = 0;
  return 1 + typeface + 4 * style;
}

// Scales each byte to 0..1, the range metafileDescriptor declares as the colour value extent: 255
// becomes 1.0 and 51 becomes 0.2.
CgmColour colourOf(int packed) {
  unsigned char r, g, b;
  grDecodeColor(packed, &r, &g, &b);
  return CgmColour{0, r / 255.0, g / 255.0, b / 255.0};
}

// ---- Boxes --------------------------------------------------------------------------------

void extendBox(float &xmin, float &xmax, float &ymin, float &ymax, int &first, float x, float y) {
  // The first point sets all four limits. Without this, the zeros of a freshly allocated record
  // would pull every box towards the origin. The flag is the caller's own and must start nonzero.
  if (first) {
    xmin = xmax = x;
    ymin = ymax = y;
    first = 0;
    return;
  }
  if (x < xmin) xmin = x;
  if (x > xmax) xmax = x;
  if (y < ymin) ymin = y;
  if (y > ymax) ymax = y;
}

void drawn(GrCgmCanvas *k, double x, double y) {
  extendBox(k->drawXmin, k->drawXmax, k->drawYmin, k->drawYmax, k->firstPoint,
            static_cast<float>(x), static_cast<float>(y));
}

// Two opposite corners are enough, because the box being grown is itself parallel to the axes.
void drawnBox(GrCgmCanvas *k, double xmin, double xmax, double ymin, double ymax) {
  drawn(k, xmin, ymin);
  drawn(k, xmax, ymax);
}

// ---- Pictures -----------------------------------------------------------------------------

void pictureDescriptor(GrCgmCanvas *k) {
  CgmWriter *w = k->writer;
  const GrCanvas *c = k->canvas;
  cgmScalingMode(w, 1, 1.0);
  // Mode 1 is direct colour, so colours go out as red, green and blue rather than as table
  // indices. The two zeros below make line widths and marker sizes absolute, in VDC units, which
  // is why pixel values can be passed on unscaled.
  cgmColourSelectionMode(w, 1);
  cgmLineWidthMode(w, 0);
  cgmMarkerSizeMode(w, 0);
  // Must be taken immediately before the placeholder, since writeExtent seeks back to exactly this
  // offset. The output therefore has to be a seekable file.
  k->extentPosition = ftello(w->file);
  if (k->encoding == CGM_BINARY) {
    // Binary coordinates have a fixed width set by the precision, so the final extent takes as
    // many bytes as this provisional one.
    cgmVdcExtent(w, 0, 0, c->width, c->height);
  } else {
    // Room for the extent line: two lines of blanks, overwritten from their start.
    char blanks[81];
    // The length of a clear text extent varies with its digits, so 162 characters are reserved,
    // newlines included. Blanks left over after the overwriting are mere separators in clear text.
    memset(blanks, ' ', 80);
    blanks[80] = '\0';
    fprintf(w->file, "%s\n%s\n", blanks, blanks);
  }
}

void writeExtent(GrCgmCanvas *k) {
  CgmWriter *w = k->writer;
  const GrCanvas *c = k->canvas;
  const off_t end = ftello(w->file);
  fseeko(w->file, k->extentPosition, SEEK_SET);
  // The whole canvas is used when the user gave a size, or when there is neither a clip area nor
  // any recorded drawing to derive an extent from.
  if (k->sizeGiven || (k->noClipYet && k->firstPoint)) {
    cgmVdcExtent(w, 0, 0, c->width, c->height);
  } else if (k->noClipYet) {
    // No clip area was ever set, so the extent shrinks to the box of what was drawn.
    cgmVdcExtent(w, k->drawXmin, k->drawYmin, k->drawXmax, k->drawYmax);
  } else {
    // The union of the clip areas set so far takes precedence over the drawn box, even if clipping
    // was off when they were set. Areas spanning 10..20 and 50..60 in x give 10..60.
    cgmVdcExtent(w, k->clipXmin, k->clipYmin, k->clipXmax, k->clipYmax);
  }
  // Back to the end of the file; otherwise the next element would overwrite the picture just
  // recorded.
  fseeko(w->file, end, SEEK_SET);
}

// ---- Creation -----------------------------------------------------------------------------

// Reads one option token into the record and the canvas; the first form that fits decides.
void readOption(GrCgmCanvas *k, GrCanvas *c, const char *token) {
  double a, b;
  char letter;
  int number;
  // The size form has to be tried before the plain number, because "%lg" alone would also accept
  // the 300 of "300x200" and take it for a resolution.
  const int sized = sscanf(token, "%lgx%lg", &a, &b);
  if (sized == 2) {
    // "%lg" also reads infinities and NaN, hence the finite tests. A rejected size still uses up
    // the token and leaves the defaults in place.
    if (a > 0 && b > 0 && std::isfinite(a) && std::isfinite(b)) {
      c->widthMM = a;
      c->heightMM = b;
      k->sizeGiven = 1;
    }
    return;
  }
  if (sscanf(token, "%lg", &a) == 1) {
    if (a > 0 && std::isfinite(a)) c->xResolution = c->yResolution = a;
    return;
  }
  // "-t" yields n = 1 and "-p16" yields n = 2; number is set only in the second case, so it may be
  // read only after testing for 2.
  const int n = sscanf(token, "-%c%d", &letter, &number);
  if (n >= 1 && letter == 't') k->encoding = CGM_CLEAR_TEXT;
  // VDC integers are whole bytes: other precisions would give an inconsistent file.
  if (n == 2 && letter == 'p' && (number == 8 || number == 16 || number == 24 || number == 32)) {
    k->precision = number;
  }
}

// Fractions are cut off: 210 mm at 3.78 pixels per millimetre is 793.8, giving 793. The upper
// limit is needed because converting a double beyond the int range is undefined.
int toPixels(double mm, double resolution) {
  const double v = mm * resolution;
  return v >= 2147483647.0 ? 2147483647 : static_cast<int>(v);
}

void metafileDescriptor(GrCgmCanvas *k) {
  CgmWriter *w = k->writer;
  // The pair -1, 1 is the standard's shorthand for the drawing-plus-control set, so the elements
  // used need not be listed one by one. The count passed with it is of pairs, not integers.
  static const int elementList[] = {-1, 1};
  static const double black[3] = {0, 0, 0}, white[3] = {1, 1, 1};
  cgmMetafileVersion(w, 1);
  cgmMetafileDescription(w, "GR generated");
  cgmVdcType(w, 0);
  cgmIntegerPrecision(w, 16);
  cgmRealPrecision(w, 3);
  cgmIndexPrecision(w, 16);
  cgmColourPrecision(w, 8);
  cgmColourIndexPrecision(w, 8);
  cgmMaximumColourIndex(w, 255);
  cgmColourValueExtent(w, black, white);
  cgmMetafileElementList(w, 1, elementList);
  cgmBeginMetafileDefaults(w);
  // The precision belongs in the defaults because each picture's extent is written before its body
  // begins, and so before any precision element in the body could apply to it.
  cgmVdcIntegerPrecision(w, k->precision);
  cgmInteriorStyle(w, 1);
  cgmEdgeVisibility(w, 0);
  cgmEndMetafileDefaults(w);
  cgmFontList(w, FONT_NAMES);
}

// Success shows only in c->driverCanvas, which is set as the very last step; every early return
// frees the record and leaves that field untouched. Once set, the record lives until opKill frees
// it.
void createCgm(GrCanvas *c, const void *data) {
  const char *text = static_cast<const char *>(data);
  if (!text) return;
  GrCgmCanvas *k = static_cast<GrCgmCanvas *>(calloc(1, sizeof(GrCgmCanvas)));
  if (!k) return;
  k->canvas = c;

  // The file name and up to four options.
  char *copy = strdup(text);
  if (!copy) {
    free(k);
    return;
  }
  char *tokens[5];
  int count = 0;
  char *saved = nullptr;
  // strtok_r cuts up its input, hence the copy. A file name cannot contain white space, and tokens
  // after the fifth are ignored.
  for (char *t = strtok_r(copy, " \t\r\n\f\v", &saved); t && count < 5;
       t = strtok_r(nullptr, " \t\r\n\f\v", &saved)) {
    tokens[count++] = t;
  }
  // A name the record cannot hold whole is refused rather than cut to another file's name.
  if (count == 0 || strlen(tokens[0]) >= sizeof k->fileName) {
    free(copy);
    free(k);
    return;
  }
  strcpy(k->fileName, tokens[0]);

  // The defaults give 32767 x 32767 pixels, the largest signed 16-bit integer, matching the
  // default precision below.
  c->widthMM = c->heightMM = 32767;
  c->xResolution = c->yResolution = 1;
  c->bitsPerPixel = 24;
  k->encoding = CGM_BINARY;
  k->precision = 16;
  // Both flags must start at 1 so that extendBox takes the first point as the whole box; calloc
  // has left them 0.
  k->firstPoint = 1;
  k->noClipYet = 1;
  k->nextPattern = 1;
  k->sizeGiven = 0;
  for (int i = 1; i < count; i++) readOption(k, c, tokens[i]);
  // Only now can the copy go, because the option tokens point into it. The file name was copied
  // out earlier.
  free(copy);

  // Without a size, the canvas spans the range of a VDC integer.
  if (k->precision != 16 && !k->sizeGiven) {
    // The largest signed value of the chosen precision: 8 bits give 256 / 2 - 1 = 127, and 32 bits
    // give 2147483647, which toPixels still lets through at resolution 1.
    c->widthMM = c->heightMM = std::ldexp(1.0, k->precision) / 2 - 1;
  }
  c->width = toPixels(c->widthMM, c->xResolution);
  c->height = toPixels(c->heightMM, c->yResolution);

  k->writer = cgmOpen(k->fileName, k->encoding, DESCRIPTION);
  if (!k->writer) {
    free(k);
    return;
  }
  CgmWriter *w = k->writer;
  metafileDescriptor(k);
  cgmBeginPicture(w, PICTURE_NAME);
  pictureDescriptor(k);
  cgmClipRectangle(w, 0, 0, c->width, c->height);
  cgmClipIndicator(w, 0);
  cgmBeginPictureBody(w);
  cgmVdcIntegerPrecision(w, k->precision);
  cgmVdcRealPrecision(w, 2);
  // The auxiliary colour fills the gaps of dashed lines and hatches when opBackOpacity turns
  // transparency off.
  cgmAuxiliaryColour(w, CgmColour{0, 1, 1, 1});
  c->driverCanvas = k;
}

// ---- Operations ---------------------------------------------------------------------------

int opFlush() {
  GrCgmCanvas *k = currentCgm;
  // Has to run before pictureDescriptor, which replaces extentPosition with the offset of the next
  // picture's placeholder.
  writeExtent(k);
  cgmEndPicture(k->writer);
  cgmBeginPicture(k->writer, PICTURE_NAME);
  pictureDescriptor(k);
  cgmBeginPictureBody(k->writer);
  return 0;
}

void opPixel(int x, int y, int colour) {
  GrCgmCanvas *k = currentCgm;
  CgmWriter *w = k->writer;
  const GrCanvas *c = k->canvas;
  const int t = c->markType;
  // These four types already map to marker 1, so the switch to a dot and back is left out for
  // them. Size changes are likewise skipped when the current size is 1.
  const bool dot = !(t == 4 || t == 5 || t == 7 || t == 8);
  const bool resize = c->markSize != 1;
  const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
  // The pixel is drawn in its own colour; the marker colour is the foreground again after it.
  cgmMarkerColour(w, colourOf(colour));
  if (dot) cgmMarkerType(w, 1);
  if (resize) cgmMarkerSize(w, 1.0);
  cgmPolymarker(w, 1, point);
  if (resize) cgmMarkerSize(w, c->markSize);
  if (dot) cgmMarkerType(w, markerType(t));
  cgmMarkerColour(w, colourOf(c->foreground));
}

void opMark(int x, int y) {
  const float point[2] = {static_cast<float>(x), static_cast<float>(y)};
  cgmPolymarker(currentCgm->writer, 1, point);
}

void opLine(int x1, int y1, int x2, int y2) {
  GrCgmCanvas *k = currentCgm;
  const float points[4] = {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                           static_cast<float>(y2)};
  cgmPolyline(k->writer, 2, points);
  drawn(k, x1, y1);
  drawn(k, x2, y2);
}

void opPolygon(int mode, int *points, int count) {
  GrCgmCanvas *k = currentCgm;
  if (!points || count <= 0) return;
  // One point more than given, for the repeated first vertex of a closed polyline. The count is
  // widened before adding 1, so the largest int cannot overflow.
  float *p = static_cast<float *>(malloc(sizeof(float) * 2 * (static_cast<size_t>(count) + 1)));
  if (!p) return;
  for (int i = 0; i < count; i++) {
    p[2 * i] = static_cast<float>(points[2 * i]);
    p[2 * i + 1] = static_cast<float>(points[2 * i + 1]);
    drawn(k, points[2 * i], points[2 * i + 1]);
  }
  if (mode == 0) {
    cgmPolygon(k->writer, count, p);
  } else if (mode == 1) {
    cgmPolyline(k->writer, count, p);
  } else if (mode == 2) {
    // A polyline does not close itself: a triangle goes out as four points, the last equal to the
    // first.
    p[2 * count] = p[0];
    p[2 * count + 1] = p[1];
    cgmPolyline(k->writer, count + 1, p);
  }
  free(p);
}

void rectangle(GrCgmCanvas *k, int xmin, int xmax, int ymin, int ymax) {
  const float corners[4] = {static_cast<float>(xmin), static_cast<float>(ymin),
                            static_cast<float>(xmax), static_cast<float>(ymax)};
  cgmRectangle(k->writer, corners);
  drawnBox(k, xmin, xmax, ymin, ymax);
}

void opRect(int xmin, int xmax, int ymin, int ymax) {
  GrCgmCanvas *k = currentCgm;
  // Interior style 0, hollow, draws only the boundary, in the fill colour. The canvas's own style
  // has to be restored afterwards, or later filled boxes would come out hollow.
  cgmInteriorStyle(k->writer, 0);
  rectangle(k, xmin, xmax, ymin, ymax);
  cgmInteriorStyle(k->writer, interiorStyle(k->canvas->interiorStyle));
}

void opBox(int xmin, int xmax, int ymin, int ymax) { rectangle(currentCgm, xmin, xmax, ymin, ymax); }

// The arc's centre, conjugate diameter end points and start and end vectors; the arc's box
// enters the drawing box.
void arcGeometry(GrCgmCanvas *k, int xc, int yc, int width, int height, double a1, double a2,
                 double points[6], double vectors[4]) {
  const double hw = width / 2.0, hh = height / 2.0;
  points[0] = xc;
  points[1] = yc;
  points[2] = xc + hw;
  points[3] = yc;
  points[4] = xc;
  points[5] = yc + hh;
  // Each vector is scaled by the half axes, so angles are measured along the ellipse's parameter
  // and not on the screen. With width 200 and height 100, 45 degrees gives about (70.7, 35.4).
  vectors[0] = std::cos(a1 * DEGREES) * hw;
  vectors[1] = std::sin(a1 * DEGREES) * hh;
  vectors[2] = std::cos(a2 * DEGREES) * hw;
  vectors[3] = std::sin(a2 * DEGREES) * hh;
  // The box of the whole ellipse is entered, however short the arc.
  drawnBox(k, xc - hw, xc + hw, yc - hh, yc + hh);
}

void opArc(int xc, int yc, int width, int height, double a1, double a2) {
  double points[6], vectors[4];
  arcGeometry(currentCgm, xc, yc, width, height, a1, a2, points, vectors);
  cgmEllipticalArc(currentCgm->writer, points, vectors);
}

void opSector(int xc, int yc, int width, int height, double a1, double a2) {
  double points[6], vectors[4];
  arcGeometry(currentCgm, xc, yc, width, height, a1, a2, points, vectors);
  // The final 0 closes the arc through the centre as a pie slice; 1 would close it with a chord.
  cgmEllipticalArcClose(currentCgm->writer, points, vectors, 0);
}

void opText(int x, int y, const char *s) {
  GrCgmCanvas *k = currentCgm;
  cgmText(k->writer, x, y, 1, s);
  int tw = 0, th = 0;
  GrCanvas *c = k->canvas;
  // Without a text size function both sizes stay 0, and only the anchor point enters the drawing
  // box.
  if (c->table.textSize) c->table.textSize(s, &tw, &th);
  const double w = tw, h = th;
  // Two opposite corners of the text's box, by the alignment's anchor.
  static const double corners[12][4] = {
      {-0.5, -1, 0.5, 0}, {-0.5, 1, 0.5, 0}, {-1, -0.5, 0, 0.5}, {0, -0.5, 1, 0.5},
      {-1, -1, 0, 0},     {0, -1, 1, 0},     {-1, 0, 0, 1},      {0, 0, 1, 1},
      {-0.5, -0.5, 0.5, 0.5}, {0, 0, 1, 1},  {-0.5, 0, 0.5, 1},  {-1, 0, 0, 1}};
  const int a = c->textAlignment;
  if (a < 0 || a > 11) return;
  // Alignment 0, top centre, at (100, 50) with a 40 x 10 text gives the corners (80, 40) and (120,
  // 50).
  drawn(k, x + corners[a][0] * w, y + corners[a][1] * h);
  drawn(k, x + corners[a][2] * w, y + corners[a][3] * h);
}

// A cell array of the region xmin..xmax, ymin..ymax of an image whose rows are stored bottom
// first, laid over the canvas rectangle x..x + w, y..y + h with its first row along the top.
// `cell` gives the colour of image pixel (column, row).
template <typename Cell>
void cellArray(int imageWidth, int imageHeight, int x, int y, int w, int h, int xmin, int xmax,
               int ymin, int ymax, Cell cell) {
  GrCgmCanvas *k = currentCgm;
  // A region that is empty or reaches outside the image is dropped whole, not trimmed to fit. This
  // keeps the index computed below within the image planes.
  if (xmin < 0 || ymin < 0 || xmax >= imageWidth || ymax >= imageHeight || xmin > xmax ||
      ymin > ymax) {
    return;
  }
  const int nx = xmax - xmin + 1, ny = ymax - ymin + 1;
  CgmColour *cells = static_cast<CgmColour *>(malloc(sizeof(CgmColour) * nx * static_cast<size_t>(ny)));
  if (!cells) return;
  for (int i = 0; i < ny; i++) {
    for (int j = 0; j < nx; j++) {
      // Cells go out top row first, so the stored rows are read from ymax downwards. In an image 4
      // wide with xmin 1 and ymax 2, the first cell is pixel 2 * 4 + 1 = 9.
      cells[static_cast<size_t>(i) * nx + j] =
          cell(static_cast<size_t>(ymax - i) * imageWidth + (xmin + j));
    }
  }
  // The corners p, q and r are top left, bottom right and top right: rows run from p to r and
  // follow one another towards q, which puts the first row at the top.
  const float p[2] = {static_cast<float>(x), static_cast<float>(y + h)};
  const float q[2] = {static_cast<float>(x + w), static_cast<float>(y)};
  const float r[2] = {static_cast<float>(x + w), static_cast<float>(y + h)};
  cgmCellArray(k->writer, p, q, r, nx, ny, 8, cells);
  free(cells);
  drawn(k, p[0], p[1]);
  drawn(k, q[0], q[1]);
}

void opImageRGB(int imageWidth, int imageHeight, const unsigned char *r, const unsigned char *g,
                const unsigned char *b, int x, int y, int w, int h, int xmin, int xmax, int ymin,
                int ymax) {
  if (!r || !g || !b) return;
  cellArray(imageWidth, imageHeight, x, y, w, h, xmin, xmax, ymin, ymax, [&](size_t at) {
    return CgmColour{0, r[at] / 255.0, g[at] / 255.0, b[at] / 255.0};
  });
}

void opImageMap(int imageWidth, int imageHeight, const unsigned char *indices, const int *colours,
                int x, int y, int w, int h, int xmin, int xmax, int ymin, int ymax) {
  if (!indices || !colours) return;
  // The colour table must reach as far as the largest index in the region, as no length is passed
  // to check against.
  cellArray(imageWidth, imageHeight, x, y, w, h, xmin, xmax, ymin, ymax,
            [&](size_t at) { return colourOf(colours[indices[at]]); });
}

int opClipMode(int mode) {
  GrCgmCanvas *k = currentCgm;
  const GrCanvas *c = k->canvas;
  // A clip polygon has no counterpart in the metafile.
  if (mode == 2) return c->clipMode;
  cgmClipIndicator(k->writer, mode != 0);
  // opClipArea writes the rectangle only while mode 1 is in force, so an area set with clipping
  // off reaches the metafile here.
  if (mode == 1) cgmClipRectangle(k->writer, c->clipXmin, c->clipYmin, c->clipXmax, c->clipYmax);
  return mode;
}

void opClipArea(int *xmin, int *xmax, int *ymin, int *ymax) {
  GrCgmCanvas *k = currentCgm;
  if (k->canvas->clipMode == 1) cgmClipRectangle(k->writer, *xmin, *ymin, *xmax, *ymax);
  // The area is recorded whatever the clip mode, as writeExtent uses it for the picture's extent.
  extendBox(k->clipXmin, k->clipXmax, k->clipYmin, k->clipYmax, k->noClipYet,
            static_cast<float>(*xmin), static_cast<float>(*ymin));
  extendBox(k->clipXmin, k->clipXmax, k->clipYmin, k->clipYmax, k->noClipYet,
            static_cast<float>(*xmax), static_cast<float>(*ymax));
}

int opBackOpacity(int o) {
  cgmTransparency(currentCgm->writer, o == 1);
  return o;
}

int opMarkType(int t) {
  cgmMarkerType(currentCgm->writer, markerType(t));
  return t;
}

int opMarkSize(int s) {
  cgmMarkerSize(currentCgm->writer, s);
  return s;
}

int opLineStyle(int s) {
  // Metafile line types count from 1, so style 0 becomes 1, the solid line.
  cgmLineType(currentCgm->writer, s + 1);
  return s;
}

int opLineWidth(int w) {
  cgmLineWidth(currentCgm->writer, w);
  return w;
}

int opInteriorStyle(int s) {
  cgmInteriorStyle(currentCgm->writer, interiorStyle(s));
  return s;
}

int opHatch(int h) {
  cgmHatchIndex(currentCgm->writer, hatchIndex(h));
  // Choosing a hatch also switches filling to hatched, since the index alone has no effect under
  // another interior style.
  cgmInteriorStyle(currentCgm->writer, 3);
  return h;
}

// A stipple or pattern becomes a new pattern-table entry, selected at once.
void patternEntry(GrCgmCanvas *k, int width, int height, const CgmColour *colours) {
  cgmPatternTable(k->writer, k->nextPattern, width, height, 8, colours);
  cgmPatternIndex(k->writer, k->nextPattern);
  // Each call uses up an index, starting from 1, so an entry already used by earlier drawing is
  // not redefined.
  k->nextPattern++;
  cgmInteriorStyle(k->writer, 2);
}

template <typename Cell>
void patternOf(int width, int height, Cell cell) {
  // A size that is not positive, or a failed allocation, writes nothing, so the previous pattern
  // and interior style stay in force.
  if (width <= 0 || height <= 0) return;
  const size_t n = static_cast<size_t>(width) * height;
  CgmColour *colours = static_cast<CgmColour *>(malloc(sizeof(CgmColour) * n));
  if (!colours) return;
  for (size_t i = 0; i < n; i++) colours[i] = cell(i);
  patternEntry(currentCgm, width, height, colours);
  free(colours);
}

void opStipple(int width, int height, const unsigned char *cells) {
  if (!cells) return;
  const GrCanvas *c = currentCgm->canvas;
  patternOf(width, height, [&](size_t i) {
    unsigned char r, g, b;
    // The colours are fixed at the moment of the call: a later change of foreground or background
    // does not recolour the entry.
    grDecodeColor(cells[i] ? c->foreground : c->background, &r, &g, &b);
    return CgmColour{0, static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                     static_cast<float>(b) / 255.0f};
  });
}

void opPattern(int width, int height, const int *colours) {
  if (!colours) return;
  patternOf(width, height, [&](size_t i) { return colourOf(colours[i]); });
}

void opFont(int *typeface, int *style, int *size) {
  GrCgmCanvas *k = currentCgm;
  // A negative size is a height in pixels, so -20 gives 20. A positive one is in points, rounded
  // to whole millimetres: 12 / 2.84 is about 4.2, hence 4 mm, or 15.12 pixels at 3.78 per
  // millimetre.
  const double height = *size < 0 ? -*size
                                   : std::floor(*size / POINTS_PER_MM_CGM + 0.5) * k->canvas->xResolution;
  cgmCharacterHeight(k->writer, height);
  cgmTextFontIndex(k->writer, fontIndex(*typeface, *style));
  // Typeface 0 is reported back to the caller as 1. This comes after fontIndex, so the metafile
  // still names the SYSTEM font.
  if (*typeface == 0) *typeface = 1;
}

int opTextAlignment(int a) {
  int horizontal, vertical;
  textAlignment(a, &horizontal, &vertical);
  cgmTextAlignment(currentCgm->writer, horizontal, vertical, 0.0, 0.0);
  return a;
}

int opBackground(int colour) {
  GrCgmCanvas *k = currentCgm;
  // Stored here directly because opStipple reads the background from the canvas.
  k->canvas->background = colour;
  const CgmColour c = colourOf(colour);
  cgmBackgroundColour(k->writer, c.red, c.green, c.blue);
  return colour;
}

int opForeground(int colour) {
  CgmWriter *w = currentCgm->writer;
  const CgmColour c = colourOf(colour);
  // The metafile keeps a separate colour for each kind of primitive, so one foreground needs four
  // elements. Edges need none, being switched off in the defaults.
  cgmMarkerColour(w, c);
  cgmTextColour(w, c);
  cgmFillColour(w, c);
  cgmLineColour(w, c);
  return colour;
}

void opKill(void *driverCanvas) {
  GrCgmCanvas *k = static_cast<GrCgmCanvas *>(driverCanvas);
  if (!k) return;
  // The extent needs the file still open and the record still alive, so it comes before closing
  // and freeing. It goes through the argument because the canvas destroyed need not be the active
  // one.
  writeExtent(k);
  cgmEndPicture(k->writer);
  cgmClose(k->writer);
  // Prevents later operations from reaching the freed record; another canvas that is active stays
  // so.
  if (currentCgm == k) currentCgm = nullptr;
  free(k);
}

int opActivate(void *driverCanvas) {
  currentCgm = static_cast<GrCgmCanvas *>(driverCanvas);
  return 0;
}

void opDeactivate() {
  // Pushes buffered output to the file while the canvas is idle. The metafile is complete only
  // after opKill.
  if (currentCgm) fflush(currentCgm->writer->file);
  currentCgm = nullptr;
}

// Entries not assigned here keep what the table already held; textSize is one of them, which is
// why opText tests it before calling.
void fillTableCgm(GrCanvas *c) {
  GrFunctionTable &t = c->table;
  t.flush = opFlush;
  t.pixel = opPixel;
  t.mark = opMark;
  t.line = opLine;
  t.polygon = opPolygon;
  t.rect = opRect;
  t.box = opBox;
  t.arc = opArc;
  t.sector = opSector;
  t.text = opText;
  t.imageRGB = opImageRGB;
  t.imageMap = opImageMap;
  t.clipMode = opClipMode;
  t.clipArea = opClipArea;
  t.backOpacity = opBackOpacity;
  t.markType = opMarkType;
  t.markSize = opMarkSize;
  t.lineStyle = opLineStyle;
  t.lineWidth = opLineWidth;
  t.interiorStyle = opInteriorStyle;
  t.hatch = opHatch;
  t.stipple = opStipple;
  t.pattern = opPattern;
  t.font = opFont;
  t.textAlignment = opTextAlignment;
  t.background = opBackground;
  t.foreground = opForeground;
  t.kill = opKill;
  t.activate = opActivate;
  t.deactivate = opDeactivate;
}

int play(int xmin, int xmax, int ymin, int ymax, const void *data) {
  return cgmPlay(static_cast<const char *>(data), xmin, xmax, ymin, ymax);
}

GrDriver theDriver = {0xF0F6CADDu, createCgm, fillTableCgm, play, cgmRegisterCallback};

}  // namespace

// Every call returns the same static object, so callers share it and must not free it.
GrDriver *grDriverCGM() { return &theDriver; }
