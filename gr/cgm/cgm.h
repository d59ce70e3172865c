#pragma once
// The metafile writer: Computer Graphics Metafiles written element by element, in the binary
// encoding or in clear text. Each element operation works out the element's binary length from
// the precisions declared so far, then writes the element's parameters through the encoder.
// Callers write the elements in the order a metafile requires; the writer does not check it.
// Write errors are not reported (a metafile is written to the end like a log).

#include <cstddef>

#include "CgmColour.h"
#include "CgmWriter.h"

// Encodings.
enum { CGM_CLEAR_TEXT_OLD = 0, CGM_BINARY = 1, CGM_CLEAR_TEXT = 2 };

// Creates the file (any file of that name is replaced) and writes BEGIN METAFILE with the
// description; null when the file cannot be created.
CgmWriter *cgmOpen(const char *path, int encoding, const char *description);
// Writes END METAFILE, closes the file and frees the writer; 0.
int cgmClose(CgmWriter *w);

// ---- Delimiters ---------------------------------------------------------------------------
void cgmBeginPicture(CgmWriter *w, const char *name);
void cgmBeginPictureBody(CgmWriter *w);
void cgmEndPicture(CgmWriter *w);

// ---- Metafile descriptor ------------------------------------------------------------------
void cgmMetafileVersion(CgmWriter *w, int version);
void cgmMetafileDescription(CgmWriter *w, const char *description);
void cgmVdcType(CgmWriter *w, int type);             // 0 integer, 1 real
void cgmIntegerPrecision(CgmWriter *w, int bits);    // 8, 16, 24 or 32
void cgmRealPrecision(CgmWriter *w, int row);        // row of cgmRealPrecisions
void cgmIndexPrecision(CgmWriter *w, int bits);
void cgmColourPrecision(CgmWriter *w, int bits);
void cgmColourIndexPrecision(CgmWriter *w, int bits);
void cgmMaximumColourIndex(CgmWriter *w, int index);
void cgmColourValueExtent(CgmWriter *w, const double minimum[3], const double maximum[3]);
// `count` entries of (class, id); class -1 names the sets (id 0 drawing set, 1 drawing plus).
void cgmMetafileElementList(CgmWriter *w, int count, const int *entries);
// The defaults replacement stays open between the two calls: the elements written in between
// are its contents.
void cgmBeginMetafileDefaults(CgmWriter *w);
void cgmEndMetafileDefaults(CgmWriter *w);
void cgmFontList(CgmWriter *w, const char *const *names);  // null-terminated

// ---- Picture descriptor -------------------------------------------------------------------
void cgmScalingMode(CgmWriter *w, int mode, double factor);  // 0 abstract, 1 metric
void cgmColourSelectionMode(CgmWriter *w, int mode);         // 0 indexed, 1 direct
void cgmLineWidthMode(CgmWriter *w, int mode);               // 0 absolute, 1 scaled
void cgmMarkerSizeMode(CgmWriter *w, int mode);
void cgmEdgeWidthMode(CgmWriter *w, int mode);
void cgmVdcExtent(CgmWriter *w, double x1, double y1, double x2, double y2);
void cgmBackgroundColour(CgmWriter *w, double red, double green, double blue);

// ---- Control ------------------------------------------------------------------------------
void cgmVdcIntegerPrecision(CgmWriter *w, int bits);
void cgmVdcRealPrecision(CgmWriter *w, int row);
void cgmAuxiliaryColour(CgmWriter *w, const CgmColour &colour);
void cgmTransparency(CgmWriter *w, int on);
void cgmClipRectangle(CgmWriter *w, double x1, double y1, double x2, double y2);
void cgmClipIndicator(CgmWriter *w, int on);

// ---- Graphical primitives (points as x, y pairs) --------------------------------------------
void cgmPolyline(CgmWriter *w, int count, const float *points);
void cgmPolymarker(CgmWriter *w, int count, const float *points);
void cgmPolygon(CgmWriter *w, int count, const float *points);
void cgmText(CgmWriter *w, double x, double y, int final, const char *text);  // final: 1
// The cells are nx x ny colours, row after row; the first row runs from P towards Q's column.
void cgmCellArray(CgmWriter *w, const float p[2], const float q[2], const float r[2], int nx,
                  int ny, int localPrecision, const CgmColour *cells);
void cgmRectangle(CgmWriter *w, const float corners[4]);
// Centre, the two conjugate diameter end points, then the start and end vectors.
void cgmEllipticalArc(CgmWriter *w, const double points[6], const double vectors[4]);
void cgmEllipticalArcClose(CgmWriter *w, const double points[6], const double vectors[4],
                           int closeType);  // 0 pie, 1 chord

// ---- Attributes ---------------------------------------------------------------------------
void cgmLineBundleIndex(CgmWriter *w, int index);
void cgmMarkerBundleIndex(CgmWriter *w, int index);
void cgmTextBundleIndex(CgmWriter *w, int index);
void cgmFillBundleIndex(CgmWriter *w, int index);
void cgmLineType(CgmWriter *w, int type);
void cgmMarkerType(CgmWriter *w, int type);
void cgmTextFontIndex(CgmWriter *w, int index);
void cgmHatchIndex(CgmWriter *w, int index);
void cgmPatternIndex(CgmWriter *w, int index);
void cgmLineWidth(CgmWriter *w, double width);
void cgmMarkerSize(CgmWriter *w, double size);
void cgmEdgeWidth(CgmWriter *w, double width);
void cgmLineColour(CgmWriter *w, const CgmColour &colour);
void cgmMarkerColour(CgmWriter *w, const CgmColour &colour);
void cgmTextColour(CgmWriter *w, const CgmColour &colour);
void cgmFillColour(CgmWriter *w, const CgmColour &colour);
void cgmEdgeColour(CgmWriter *w, const CgmColour &colour);
void cgmTextPrecision(CgmWriter *w, int precision);  // 0 string, 1 char, 2 stroke
void cgmCharacterExpansionFactor(CgmWriter *w, double factor);
void cgmCharacterSpacing(CgmWriter *w, double spacing);
void cgmCharacterHeight(CgmWriter *w, double height);
void cgmCharacterOrientation(CgmWriter *w, double upX, double upY, double baseX, double baseY);
void cgmTextPath(CgmWriter *w, int path);
void cgmTextAlignment(CgmWriter *w, int horizontal, int vertical, double continuousHorizontal,
                      double continuousVertical);
void cgmInteriorStyle(CgmWriter *w, int style);  // 0 hollow, 1 solid, 2 pattern, 3 hatch, 4 empty
void cgmEdgeVisibility(CgmWriter *w, int on);
void cgmFillReferencePoint(CgmWriter *w, double x, double y);
void cgmPatternTable(CgmWriter *w, int index, int nx, int ny, int localPrecision,
                     const CgmColour *colours);
void cgmPatternSize(CgmWriter *w, double heightX, double heightY, double widthX, double widthY);
// `count` direct colours as 3 x count components from 0 to 1.
void cgmColourTable(CgmWriter *w, int start, int count, const double *components);
// `count` pairs of (type, value).
void cgmAspectSourceFlags(CgmWriter *w, int count, const int *pairs);

// ---- External -----------------------------------------------------------------------------
void cgmApplicationData(CgmWriter *w, int identifier, const char *data);
