// The metafile writer's element operations: each works out its element's binary length from the
// sizes in force, writes the parameters through the encoder, and keeps the sizes up to date when
// it declares a precision or a mode.

#include <cstdlib>
#include <cstring>

#include "CgmEncoder.h"
#include "cgm.h"
#include "cgmcore.h"
#include "cgmtables.h"

namespace {

// Pieces of a clear-text TEXT: longer strings continue in APND_TEXT elements.
constexpr size_t TEXT_PIECE = 50;

inline const CgmEncoder &enc(const CgmWriter *w) { return *w->encoder; }
inline bool binary(const CgmWriter *w) { return w->encoding == CGM_BINARY; }

// Bytes of a precision given in bits (whole bytes from 1 to 4).
int bytesOfElements(int bits) {
  // Rounds down to whole bytes, then clamps: 16 bits give 2, 12 give 1, 0 gives 1 and 64 gives 4.
  const int b = bits / 8;
  return b < 1 ? 1 : b > 4 ? 4 : b;
}

// A declared length; anything above 30 only needs to say "long form".
int declared(size_t length) { return length > 30 ? 31 : static_cast<int>(length); }

// Opens an element. length is the parameter bytes of the binary form, worked out by the caller
// beforehand from the sizes in force; each begin needs its end, with the parameters written in
// between.
void begin(CgmWriter *w, int elementClass, int id, size_t length) {
  enc(w).beginElement(w, elementClass, id, declared(length));
}

void end(CgmWriter *w) { enc(w).endElement(w); }

// A line break, then the given column (the clear text's continuation lines).
void lineAt(CgmWriter *w, int column) {
  enc(w).newLine(w);
  enc(w).alignColumn(w, column);
}

void emptyElement(CgmWriter *w, int elementClass, int id) {
  begin(w, elementClass, id, 0);
  end(w);
}

void stringElement(CgmWriter *w, int elementClass, int id, const char *s) {
  // A null string is written as an empty one. The one byte added to n is the string's count: 29
  // characters declare 30 and stay in the short form, 30 declare 31 and take the long one.
  const size_t n = s ? strlen(s) : 0;
  begin(w, elementClass, id, n + 1);
  enc(w).stringValue(w, s ? s : "", n);
  end(w);
}

void enumElement(CgmWriter *w, int elementClass, int id, int value, const char *const *names) {
  // An enumerated value is declared as two bytes, whatever precisions are in force.
  begin(w, elementClass, id, 2);
  enc(w).enumerated(w, value, names);
  end(w);
}

void indexElement(CgmWriter *w, int elementClass, int id, int value) {
  begin(w, elementClass, id, w->indexSize);
  enc(w).indexValue(w, value);
  end(w);
}

// colourSize already follows the selection mode, so the mode needs no test here; updateColourSize
// has to run after each change of mode or colour precision.
void colourElement(CgmWriter *w, int elementClass, int id, const CgmColour &c) {
  begin(w, elementClass, id, w->colourSize);
  enc(w).colourValue(w, c);
  end(w);
}

void realElement(CgmWriter *w, int elementClass, int id, double value) {
  begin(w, elementClass, id, w->realSize);
  enc(w).realValue(w, value);
  end(w);
}

void fourVdcElement(CgmWriter *w, int elementClass, int id, double a, double b, double c, double d) {
  begin(w, elementClass, id, 4 * static_cast<size_t>(w->vdcSize));
  enc(w).vdcValue(w, a);
  enc(w).vdcValue(w, b);
  enc(w).vdcValue(w, c);
  enc(w).vdcValue(w, d);
  end(w);
}

// Two pairs of VDC values, the second on a line of its own (CHARACTER ORIENTATION, PATTERN SIZE).
void twoVectorElement(CgmWriter *w, int elementClass, int id, const char *first, double x1,
                      double y1, const char *second, double x2, double y2) {
  const CgmEncoder &e = enc(w);
  // The length counts the four values only, so the separator texts must add no bytes to the binary
  // form.
  begin(w, elementClass, id, 4 * static_cast<size_t>(w->vdcSize));
  e.separator(w, first);
  e.vdcValue(w, x1);
  e.separator(w, ",");
  e.vdcValue(w, y1);
  lineAt(w, 8);
  e.separator(w, second);
  e.vdcValue(w, x2);
  e.separator(w, ",");
  e.vdcValue(w, y2);
  end(w);
}

// points holds x, y pairs, two floats a point. A negative count or a missing array writes the
// element with no points. Three points with 2-byte VDCs declare 2 * 3 * 2 = 12 bytes.
void pointListElement(CgmWriter *w, int elementClass, int id, int count, const float *points) {
  if (count < 0 || (count > 0 && !points)) count = 0;
  begin(w, elementClass, id, 2 * static_cast<size_t>(count) * w->vdcSize);
  for (int i = 0; i < count; i++) {
    lineAt(w, 8);
    enc(w).pointValue(w, points[2 * i], points[2 * i + 1]);
  }
  end(w);
}

// A width element: a real under the scaled mode, a VDC value under the absolute one.
void widthElement(CgmWriter *w, int id, int mode, int size, double value) {
  // mode and size must agree: the size declared here has to be the one updateWidthSizes set for
  // this mode, or the binary length would not match the value written.
  begin(w, 5, id, size);
  if (mode == 1) {
    enc(w).realValue(w, value);
  } else {
    enc(w).vdcValue(w, value);
  }
  end(w);
}

// The width sizes follow their modes: a real when scaled, a VDC value when absolute.
void updateWidthSizes(CgmWriter *w) {
  // Has to run after any change of a width mode, the real precision or the VDC size, since the
  // three sizes are derived from them. With 4-byte reals and 2-byte VDCs a scaled width takes 4
  // bytes and an absolute one 2.
  w->lineWidthSize = w->lineWidthMode == 1 ? w->realSize : w->vdcSize;
  w->markerSizeSize = w->markerSizeMode == 1 ? w->realSize : w->vdcSize;
  w->edgeWidthSize = w->edgeWidthMode == 1 ? w->realSize : w->vdcSize;
}

// field is the writer's own mode for this kind of width. Any value but 1 is kept as 0 (absolute),
// while the element is given the mode as the caller passed it.
void widthModeElement(CgmWriter *w, int id, int mode, int &field) {
  enumElement(w, 2, id, mode, cgmWidthModeNames);
  field = mode == 1 ? 1 : 0;
  updateWidthSizes(w);
}

void updateVdcSize(CgmWriter *w) {
  // The real precision is a row of the table; the integer precision is kept as bytes less one, so
  // 1 means 2 bytes. The width sizes come last because absolute widths are VDC values.
  w->vdcSize = w->vdcType == 1 ? cgmRealPrecisions[w->vdcRealPrecision].bytes
                               : w->vdcIntegerPrecision + 1;
  updateWidthSizes(w);
}

void updateColourSize(CgmWriter *w) {
  w->colourSize = w->colourSelectionMode == 1 ? w->directColourSize : w->colourIndexSize;
}

// An integer precision: its bits in binary; in clear text the range of such integers (or, in
// the older clear text, nothing).
void integerPrecisionElement(CgmWriter *w, int elementClass, int id, int bits) {
  const CgmEncoder &e = enc(w);
  begin(w, elementClass, id, w->integerSize);
  if (binary(w)) {
    e.integerValue(w, bits);
  } else if (w->encoding == CGM_CLEAR_TEXT) {
    e.integerValue(w, cgmIntegerMinimum(bytesOfElements(bits)));
    e.separator(w, ",");
    e.integerValue(w, cgmIntegerMaximum(bytesOfElements(bits)));
  }
  end(w);
}

// A colour precision: its bits in binary, the largest value in clear text.
void colourPrecisionElement(CgmWriter *w, int id, int bits) {
  begin(w, 1, id, w->integerSize);
  if (binary(w)) {
    enc(w).integerValue(w, bits);
  } else if (w->encoding == CGM_CLEAR_TEXT) {
    // Colour values are unsigned, so their largest is twice the signed maximum plus one: 127 gives
    // 255.
    enc(w).integerValue(w, 2 * cgmIntegerMaximum(bytesOfElements(bits)) + 1);
  }
  end(w);
}

int validRow(int row) { return row < 0 ? 0 : row >= CGM_REAL_PRECISION_ROWS ? CGM_REAL_PRECISION_ROWS - 1 : row; }

void realPrecisionElement(CgmWriter *w, int elementClass, int id, int row) {
  const CgmEncoder &e = enc(w);
  const CgmRealPrecisionRow &r = cgmRealPrecisions[row];
  // Two bytes for the form and one integer each for the whole and fraction bits: 6 bytes with
  // 2-byte integers. row must already have passed through validRow, for it indexes the table
  // unchecked.
  begin(w, elementClass, id, 2 * static_cast<size_t>(w->integerSize) + 2);
  if (binary(w)) {
    e.enumerated(w, r.form, cgmRealFormNames);
    e.integerValue(w, r.wholeBits);
    e.integerValue(w, r.fractionBits);
  } else if (w->encoding == CGM_CLEAR_TEXT) {
    e.realValue(w, r.smallest);
    e.separator(w, ",");
    e.realValue(w, r.largest);
    e.separator(w, ",");
    e.integerValue(w, r.digits);
  }
  end(w);
}

// The local colour precision of a cell array or pattern table, as each encoding writes it.
void localPrecision(CgmWriter *w, int bits) {
  // Zero is written as 0 in every encoding; colourList then leaves the precision in force alone,
  // because 0 is none of the widths it switches to.
  if (binary(w)) {
    enc(w).integerValue(w, bits);
  } else if (bits == 0) {
    enc(w).integerValue(w, 0);
  } else if (w->encoding == CGM_CLEAR_TEXT) {
    enc(w).integerValue(w, 2 * cgmIntegerMaximum(bytesOfElements(bits)) + 2);
  }
}

// The colours of a cell array or pattern table, row after row. In binary every cell-array row
// but the last ends on an even byte count; in clear text the list is parenthesised, each row
// starts a line and long rows are broken.
void colourList(CgmWriter *w, int nx, int ny, int bits, const CgmColour *colours, bool padRows) {
  const CgmEncoder &e = enc(w);
  if (binary(w)) {
    // The list is written at its own precision when it has one.
    const int savedDirect = w->colourPrecision, savedIndex = w->colourIndexPrecision;
    // Other values, 0 among them, keep the precision in force. The two precision fields are
    // borrowed for the list and restored below, so that elements after it are not written at its
    // precision.
    if (bits == 8 || bits == 16 || bits == 24 || bits == 32) {
      if (w->colourSelectionMode == 1) {
        w->colourPrecision = bits / 8 - 1;
      } else {
        w->colourIndexPrecision = bits / 8 - 1;
      }
    }
    // Bytes per cell, used to find rows of odd length: five direct colours at 8 bits make 15 bytes
    // and get a pad byte, four make 12 and get none.
    const size_t cellBytes = w->colourSelectionMode == 1 ? 3 * static_cast<size_t>(w->colourPrecision + 1)
                                                         : static_cast<size_t>(w->colourIndexPrecision + 1);
    for (int i = 0; i < ny; i++) {
      for (int j = 0; j < nx; j++) e.colourValue(w, colours[static_cast<size_t>(i) * nx + j]);
      if (padRows && i + 1 < ny && ((cellBytes * nx) & 1)) cgmBinaryPad(w);
    }
    w->colourPrecision = savedDirect;
    w->colourIndexPrecision = savedIndex;
    return;
  }
  const int perLine = w->colourSelectionMode == 1 ? 5 : 12;
  e.newLine(w);
  e.separator(w, "(");
  for (int i = 0; i < ny; i++) {
    for (int j = 0; j < nx; j++) {
      if (i > 0 || j > 0) e.separator(w, ",");
      // The comma goes out before the break, so a broken line ends with it. Counting from 1,
      // breaks fall before each value whose place in the row is a multiple of perLine: with 5, the
      // row's first line holds 4 values and the next ones up to 5.
      if ((j == 0 && i > 0) || (j > 0 && (j + 1) % perLine == 0)) lineAt(w, 3);
      e.colourValue(w, colours[static_cast<size_t>(i) * nx + j]);
    }
  }
  e.separator(w, ")");
}

void textElement(CgmWriter *w, int id, const double *point, int final, const char *s, size_t n) {
  const CgmEncoder &e = enc(w);
  const size_t vdc = point ? 2 * static_cast<size_t>(w->vdcSize) : 0;
  // The three extra bytes are two for the final flag and one for the string's count. point is null
  // for APPEND TEXT, which has no position.
  begin(w, 4, id, n + vdc + 3);
  if (point) {
    e.pointValue(w, point[0], point[1]);
    lineAt(w, 10);
  }
  e.enumerated(w, final, cgmFinalNames);
  e.stringValue(w, s, n);
  end(w);
}

// Three points and four vector components make ten VDC values: 20 bytes with 2-byte VDCs, 22 with
// the close type. A negative closeType leaves that parameter out.
void ellipticalArcElements(CgmWriter *w, int id, const double points[6], const double vectors[4],
                   int closeType) {
  const CgmEncoder &e = enc(w);
  begin(w, 4, id, 10 * static_cast<size_t>(w->vdcSize) + (closeType >= 0 ? 2 : 0));
  for (int i = 0; i < 3; i++) e.pointValue(w, points[2 * i], points[2 * i + 1]);
  for (int i = 0; i < 4; i++) e.vdcValue(w, vectors[i]);
  if (closeType >= 0) e.enumerated(w, closeType, cgmCloseTypeNames);
  end(w);
}

}  // namespace

// ---- Opening and closing ----------------------------------------------------------------------

CgmWriter *cgmOpen(const char *path, int encoding, const char *description) {
  const CgmEncoder *encoder = encoding == CGM_BINARY       ? &cgmBinaryEncoder
                              : encoding == CGM_CLEAR_TEXT ? &cgmClearTextEncoder
                              : encoding == CGM_CLEAR_TEXT_OLD ? &cgmClearTextOldEncoder
                                                               : nullptr;
  if (!path || !encoder) return nullptr;
  CgmWriter *w = static_cast<CgmWriter *>(calloc(1, sizeof(CgmWriter)));
  if (!w) return nullptr;
  w->file = fopen(path, encoding == CGM_CLEAR_TEXT ? "w" : "w+b");
  if (!w->file) {
    free(w);
    return nullptr;
  }
  // These start values are the precisions and modes a metafile has until it declares others, and
  // each size has to match its precision: vdcIntegerPrecision 1 means 2 bytes, so vdcSize is 2;
  // widths start scaled and so take realSize, 4. All of it must be set before the first element
  // below, which already goes through the encoder.
  w->encoder = encoder;
  w->encoding = encoding;
  w->vdcType = 0;
  w->integerPrecision = 1;
  w->realPrecision = 2;
  w->indexPrecision = 1;
  w->colourPrecision = 0;
  w->colourIndexPrecision = 0;
  w->maxColourIndex = 63;
  w->colourSelectionMode = 0;
  w->lineWidthMode = w->markerSizeMode = w->edgeWidthMode = 1;
  w->vdcIntegerPrecision = 1;
  w->vdcRealPrecision = 2;
  w->vdcSize = 2;
  w->integerSize = 2;
  w->realSize = 4;
  w->indexSize = 2;
  w->directColourSize = 3;
  w->colourIndexSize = 1;
  w->colourSize = 1;
  w->lineWidthSize = w->markerSizeSize = w->edgeWidthSize = 4;
  w->column = 1;
  w->depth = -1;
  stringElement(w, 0, 1, description);
  return w;
}

// Writes END METAFILE, closes the file and frees the writer, which must not be used afterwards. A
// null writer is accepted.
int cgmClose(CgmWriter *w) {
  if (!w) return 0;
  emptyElement(w, 0, 2);
  fclose(w->file);
  free(w);
  return 0;
}

// ---- Delimiters ---------------------------------------------------------------------------

void cgmBeginPicture(CgmWriter *w, const char *name) { stringElement(w, 0, 3, name); }
void cgmBeginPictureBody(CgmWriter *w) { emptyElement(w, 0, 4); }
void cgmEndPicture(CgmWriter *w) { emptyElement(w, 0, 5); }

// ---- Metafile descriptor ------------------------------------------------------------------

void cgmMetafileVersion(CgmWriter *w, int version) {
  begin(w, 1, 1, w->integerSize);
  enc(w).integerValue(w, version);
  end(w);
}

void cgmMetafileDescription(CgmWriter *w, const char *description) {
  stringElement(w, 1, 2, description);
}

void cgmVdcType(CgmWriter *w, int type) {
  enumElement(w, 1, 3, type, cgmVdcTypeNames);
  // A change of type changes the size of later coordinates and absolute widths, so both are worked
  // out again here.
  w->vdcType = type == 1 ? 1 : 0;
  updateVdcSize(w);
}

void cgmIntegerPrecision(CgmWriter *w, int bits) {
  // Written first, at the old size, because a reader still takes integers at the old precision
  // until it has read this element. Afterwards precision and size move together: 16 bits give 1
  // and 2, 32 give 3 and 4.
  integerPrecisionElement(w, 1, 4, bits);
  w->integerPrecision = bytesOfElements(bits) - 1;
  w->integerSize = bytesOfElements(bits);
}

void cgmRealPrecision(CgmWriter *w, int row) {
  row = validRow(row);
  // The clamped row is the one written and kept, so the table is read within its bounds. Scaled
  // widths are reals, hence the new width sizes.
  realPrecisionElement(w, 1, 5, row);
  w->realPrecision = row;
  w->realSize = cgmRealPrecisions[row].bytes;
  updateWidthSizes(w);
}

void cgmIndexPrecision(CgmWriter *w, int bits) {
  integerPrecisionElement(w, 1, 6, bits);
  w->indexPrecision = bytesOfElements(bits) - 1;
  w->indexSize = bytesOfElements(bits);
}

void cgmColourPrecision(CgmWriter *w, int bits) {
  colourPrecisionElement(w, 7, bits);
  w->colourPrecision = bytesOfElements(bits) - 1;
  // Three components a colour: 16 bits give 6 bytes. colourSize changes with it only while colours
  // are direct.
  w->directColourSize = 3 * bytesOfElements(bits);
  updateColourSize(w);
}

void cgmColourIndexPrecision(CgmWriter *w, int bits) {
  colourPrecisionElement(w, 8, bits);
  w->colourIndexPrecision = bytesOfElements(bits) - 1;
  w->colourIndexSize = bytesOfElements(bits);
  updateColourSize(w);
}

void cgmMaximumColourIndex(CgmWriter *w, int index) {
  // An index even while colours are direct, so it takes colourIndexSize and not colourSize.
  begin(w, 1, 9, w->colourIndexSize);
  enc(w).colourIndex(w, index);
  end(w);
  w->maxColourIndex = index;
}

void cgmColourValueExtent(CgmWriter *w, const double minimum[3], const double maximum[3]) {
  // Two direct colours whatever the selection mode, so the length comes from directColourSize.
  begin(w, 1, 10, 2 * static_cast<size_t>(w->directColourSize));
  enc(w).directColour(w, minimum[0], minimum[1], minimum[2]);
  lineAt(w, 15);
  enc(w).directColour(w, maximum[0], maximum[1], maximum[2]);
  end(w);
}

void cgmMetafileElementList(CgmWriter *w, int count, const int *entries) {
  const CgmEncoder &e = enc(w);
  if (count < 0 || !entries) count = 0;
  // 31 asks for the long form at once instead of working out a length. entries holds class and id
  // pairs, two ints an entry.
  begin(w, 1, 11, 31);
  e.separator(w, "\"");
  if (binary(w)) e.integerValue(w, count);
  for (int i = 0; i < count; i++) {
    if (binary(w)) {
      e.indexValue(w, entries[2 * i]);
      e.indexValue(w, entries[2 * i + 1]);
    } else {
      // In clear text an entry is the name of its element (or set), printed as a keyword.
      e.beginElement(w, entries[2 * i], entries[2 * i + 1], 0);
      e.separator(w, "");
    }
  }
  e.separator(w, "\"");
  end(w);
}

void cgmBeginMetafileDefaults(CgmWriter *w) {
  // In binary the element stays open, and what is written until cgmEndMetafileDefaults lies inside
  // it; the two calls must come in pairs.
  begin(w, 1, 12, 31);
  // In clear text the replacement is a line of its own, its contents ordinary elements.
  if (!binary(w)) end(w);
}

void cgmEndMetafileDefaults(CgmWriter *w) {
  // Clear text closed the opening element at once, so the end needs an element of its own; binary
  // only closes the one left open.
  if (!binary(w)) enc(w).beginElement(w, 1, 0, 0);
  end(w);
}

void cgmFontList(CgmWriter *w, const char *const *names) {
  begin(w, 1, 13, 31);
  // The list ends at the first null name; a null array writes an element without names.
  for (int i = 0; names && names[i]; i++) {
    lineAt(w, 10);
    enc(w).stringValue(w, names[i], strlen(names[i]));
  }
  end(w);
}

// ---- Picture descriptor -------------------------------------------------------------------

void cgmScalingMode(CgmWriter *w, int mode, double factor) {
  begin(w, 2, 1, 6);
  enc(w).enumerated(w, mode, cgmScalingModeNames);
  // The factor is a 32-bit floating-point real whatever the real precision.
  const int saved = w->realPrecision;
  w->realPrecision = 0;
  enc(w).realValue(w, factor);
  w->realPrecision = saved;
  end(w);
}

void cgmColourSelectionMode(CgmWriter *w, int mode) {
  enumElement(w, 2, 2, mode, cgmColourModeNames);
  // From here on colourElement declares the other size of colour: with 8-bit precisions it goes
  // from 1 byte to 3 when direct is chosen.
  w->colourSelectionMode = mode == 1 ? 1 : 0;
  updateColourSize(w);
}

void cgmLineWidthMode(CgmWriter *w, int mode) { widthModeElement(w, 3, mode, w->lineWidthMode); }
void cgmMarkerSizeMode(CgmWriter *w, int mode) { widthModeElement(w, 4, mode, w->markerSizeMode); }
void cgmEdgeWidthMode(CgmWriter *w, int mode) { widthModeElement(w, 5, mode, w->edgeWidthMode); }

void cgmVdcExtent(CgmWriter *w, double x1, double y1, double x2, double y2) {
  fourVdcElement(w, 2, 6, x1, y1, x2, y2);
}

void cgmBackgroundColour(CgmWriter *w, double red, double green, double blue) {
  // The background is direct even when colours are indexed.
  begin(w, 2, 7, w->directColourSize);
  enc(w).directColour(w, red, green, blue);
  end(w);
}

// ---- Control ------------------------------------------------------------------------------

void cgmVdcIntegerPrecision(CgmWriter *w, int bits) {
  integerPrecisionElement(w, 3, 1, bits);
  // Kept even while VDCs are real: updateVdcSize uses it only for the integer type, so it takes
  // effect when that type is chosen.
  w->vdcIntegerPrecision = bytesOfElements(bits) - 1;
  updateVdcSize(w);
}

void cgmVdcRealPrecision(CgmWriter *w, int row) {
  row = validRow(row);
  realPrecisionElement(w, 3, 2, row);
  w->vdcRealPrecision = row;
  updateVdcSize(w);
}

void cgmAuxiliaryColour(CgmWriter *w, const CgmColour &colour) { colourElement(w, 3, 3, colour); }
void cgmTransparency(CgmWriter *w, int on) { enumElement(w, 3, 4, on, cgmOnOffNames); }

void cgmClipRectangle(CgmWriter *w, double x1, double y1, double x2, double y2) {
  fourVdcElement(w, 3, 5, x1, y1, x2, y2);
}

void cgmClipIndicator(CgmWriter *w, int on) { enumElement(w, 3, 6, on, cgmOnOffNames); }

// ---- Graphical primitives -----------------------------------------------------------------

void cgmPolyline(CgmWriter *w, int count, const float *points) { pointListElement(w, 4, 1, count, points); }
void cgmPolymarker(CgmWriter *w, int count, const float *points) { pointListElement(w, 4, 3, count, points); }
void cgmPolygon(CgmWriter *w, int count, const float *points) { pointListElement(w, 4, 7, count, points); }

void cgmText(CgmWriter *w, double x, double y, int final, const char *text) {
  if (!text) text = "";
  const size_t n = strlen(text);
  const double point[2] = {x, y};
  // Only this one encoding splits its texts. 120 characters become a TEXT of 50 and two APPEND
  // TEXT pieces of 50 and 20; 100 become 50 and 50, with no empty third.
  if (w->encoding != CGM_CLEAR_TEXT || n <= TEXT_PIECE) {
    textElement(w, 4, point, final, text, n);
    return;
  }
  // Clear text keeps its lines short: the string goes on in APPEND TEXT elements.
  textElement(w, 4, point, 0, text, TEXT_PIECE);
  for (size_t done = TEXT_PIECE; done < n; done += TEXT_PIECE) {
    // Earlier pieces are marked not final, and only the last carries the caller's flag, so that a
    // reader keeps adding until then.
    const bool last = n - done <= TEXT_PIECE;
    textElement(w, 6, nullptr, last ? final : 0, text + done, last ? n - done : TEXT_PIECE);
  }
}

void cgmCellArray(CgmWriter *w, const float p[2], const float q[2], const float r[2], int nx,
                  int ny, int localPrecisionBits, const CgmColour *cells) {
  const CgmEncoder &e = enc(w);
  // Missing cells or a negative count write an array of 0 by 0 cells rather than read what is not
  // there.
  if (nx < 0 || ny < 0 || !cells) nx = ny = 0;
  begin(w, 4, 9, 31);
  e.pointValue(w, p[0], p[1]);
  e.pointValue(w, q[0], q[1]);
  e.pointValue(w, r[0], r[1]);
  e.newLine(w);
  e.integerValue(w, nx);
  e.integerValue(w, ny);
  localPrecision(w, localPrecisionBits);
  if (binary(w)) e.enumerated(w, 1, nullptr);  // packed list
  colourList(w, nx, ny, localPrecisionBits, cells, true);
  end(w);
}

void cgmRectangle(CgmWriter *w, const float corners[4]) { pointListElement(w, 4, 11, 2, corners); }

void cgmEllipticalArc(CgmWriter *w, const double points[6], const double vectors[4]) {
  ellipticalArcElements(w, 18, points, vectors, -1);
}

void cgmEllipticalArcClose(CgmWriter *w, const double points[6], const double vectors[4],
                           int closeType) {
  // A negative type would make the shared helper drop the parameter, so it becomes 0.
  ellipticalArcElements(w, 19, points, vectors, closeType < 0 ? 0 : closeType);
}

// ---- Attributes ---------------------------------------------------------------------------

void cgmLineBundleIndex(CgmWriter *w, int index) { indexElement(w, 5, 1, index); }
void cgmMarkerBundleIndex(CgmWriter *w, int index) { indexElement(w, 5, 5, index); }
void cgmTextBundleIndex(CgmWriter *w, int index) { indexElement(w, 5, 9, index); }
void cgmFillBundleIndex(CgmWriter *w, int index) { indexElement(w, 5, 21, index); }
void cgmLineType(CgmWriter *w, int type) { indexElement(w, 5, 2, type); }
void cgmMarkerType(CgmWriter *w, int type) { indexElement(w, 5, 6, type); }
void cgmTextFontIndex(CgmWriter *w, int index) { indexElement(w, 5, 10, index); }
void cgmHatchIndex(CgmWriter *w, int index) { indexElement(w, 5, 24, index); }
void cgmPatternIndex(CgmWriter *w, int index) { indexElement(w, 5, 25, index); }

// Mode and size come from the writer as a pair, so each width is written in the form last declared
// for its kind.
void cgmLineWidth(CgmWriter *w, double width) { widthElement(w, 3, w->lineWidthMode, w->lineWidthSize, width); }
void cgmMarkerSize(CgmWriter *w, double size) { widthElement(w, 7, w->markerSizeMode, w->markerSizeSize, size); }
void cgmEdgeWidth(CgmWriter *w, double width) { widthElement(w, 28, w->edgeWidthMode, w->edgeWidthSize, width); }

void cgmLineColour(CgmWriter *w, const CgmColour &colour) { colourElement(w, 5, 4, colour); }
void cgmMarkerColour(CgmWriter *w, const CgmColour &colour) { colourElement(w, 5, 8, colour); }
void cgmTextColour(CgmWriter *w, const CgmColour &colour) { colourElement(w, 5, 14, colour); }
void cgmFillColour(CgmWriter *w, const CgmColour &colour) { colourElement(w, 5, 23, colour); }
void cgmEdgeColour(CgmWriter *w, const CgmColour &colour) { colourElement(w, 5, 29, colour); }

void cgmTextPrecision(CgmWriter *w, int precision) {
  enumElement(w, 5, 11, precision, cgmTextPrecisionNames);
}

void cgmCharacterExpansionFactor(CgmWriter *w, double factor) { realElement(w, 5, 12, factor); }
void cgmCharacterSpacing(CgmWriter *w, double spacing) { realElement(w, 5, 13, spacing); }

void cgmCharacterHeight(CgmWriter *w, double height) {
  begin(w, 5, 15, w->vdcSize);
  enc(w).vdcValue(w, height);
  end(w);
}

void cgmCharacterOrientation(CgmWriter *w, double upX, double upY, double baseX, double baseY) {
  twoVectorElement(w, 5, 16, "% char up   %", upX, upY, "% char base %", baseX, baseY);
}

void cgmTextPath(CgmWriter *w, int path) { enumElement(w, 5, 17, path, cgmTextPathNames); }

void cgmTextAlignment(CgmWriter *w, int horizontal, int vertical, double continuousHorizontal,
                      double continuousVertical) {
  const CgmEncoder &e = enc(w);
  // Two enumerated values of two bytes each and two reals: 12 bytes with 4-byte reals.
  begin(w, 5, 18, 2 * static_cast<size_t>(w->realSize) + 4);
  e.enumerated(w, horizontal, cgmHorizontalAlignmentNames);
  e.enumerated(w, vertical, cgmVerticalAlignmentNames);
  e.realValue(w, continuousHorizontal);
  e.realValue(w, continuousVertical);
  end(w);
}

void cgmInteriorStyle(CgmWriter *w, int style) { enumElement(w, 5, 22, style, cgmInteriorStyleNames); }
void cgmEdgeVisibility(CgmWriter *w, int on) { enumElement(w, 5, 30, on, cgmOnOffNames); }

void cgmFillReferencePoint(CgmWriter *w, double x, double y) {
  begin(w, 5, 31, 2 * static_cast<size_t>(w->vdcSize));
  enc(w).pointValue(w, x, y);
  end(w);
}

void cgmPatternTable(CgmWriter *w, int index, int nx, int ny, int localPrecisionBits,
                     const CgmColour *colours) {
  const CgmEncoder &e = enc(w);
  if (nx < 0 || ny < 0 || !colours) nx = ny = 0;
  begin(w, 5, 32, 31);
  e.indexValue(w, index);
  e.integerValue(w, nx);
  e.integerValue(w, ny);
  localPrecision(w, localPrecisionBits);
  // Unlike a cell array, the rows follow each other without padding.
  colourList(w, nx, ny, localPrecisionBits, colours, false);
  end(w);
}

void cgmPatternSize(CgmWriter *w, double heightX, double heightY, double widthX, double widthY) {
  twoVectorElement(w, 5, 33, "% height %", heightX, heightY, "% width  %", widthX, widthY);
}

void cgmColourTable(CgmWriter *w, int start, int count, const double *components) {
  const CgmEncoder &e = enc(w);
  if (count < 0 || !components) count = 0;
  // The count is capped only for the length: 31 direct colours take 93 bytes or more and need the
  // long form anyway. With 3-byte colours and 2-byte integers, 4 entries declare 14 bytes and 10
  // declare 32.
  const size_t shown = count < 31 ? static_cast<size_t>(count) : 31;
  begin(w, 5, 34, shown * w->directColourSize + w->integerSize);
  e.integerValue(w, start);
  for (int i = 0; i < count; i++) {
    if (i > 0) lineAt(w, 18);
    e.directColour(w, components[3 * i], components[3 * i + 1], components[3 * i + 2]);
  }
  end(w);
}

void cgmAspectSourceFlags(CgmWriter *w, int count, const int *pairs) {
  const CgmEncoder &e = enc(w);
  if (count < 0 || !pairs) count = 0;
  begin(w, 5, 35, 4 * static_cast<size_t>(count));
  for (int i = 0; i < count; i++) {
    lineAt(w, 4);
    e.enumerated(w, pairs[2 * i], cgmAspectSourceTypeNames);
    e.enumerated(w, pairs[2 * i + 1], cgmAspectSourceValueNames);
  }
  end(w);
}

// ---- External -----------------------------------------------------------------------------

void cgmApplicationData(CgmWriter *w, int identifier, const char *data) {
  const CgmEncoder &e = enc(w);
  const size_t n = data ? strlen(data) : 0;
  // Two bytes for the identifier and one for the string's count; null data is written as an empty
  // string.
  begin(w, 7, 2, n + 3);
  e.enumerated(w, identifier, cgmApplicationDataNames);
  e.stringValue(w, data ? data : "", n);
  end(w);
}
