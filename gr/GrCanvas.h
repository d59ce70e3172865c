#pragma once
// The canvas record: everything the library keeps for one canvas. Callers hold a canvas by the
// address that grCreateCanvas returns and only pass it back; drivers read and fill the fields.
//
// Coordinates kept here (clip rectangle, clip polygon) are device coordinates: the origin is
// added and, when invertY is set, y counts downwards (y' = height - y - 1).

#include "GrFunctionTable.h"

struct GrDriver;
struct GrDriverAttribute;
struct GrSimulationState;
struct GrVectorTextState;

// Most driver attributes one canvas can hold.
constexpr int GR_MAX_DRIVER_ATTRIBUTES = 100;
// Size of the native font description, terminating zero included.
constexpr int GR_NATIVE_FONT_SIZE = 512;

struct GrCanvas {
  GrFunctionTable table;

  // Device facts, filled by the driver's create (and re-read by some drivers on activation).
  int width, height;
  double widthMM, heightMM;
  double xResolution, yResolution;  // pixels per millimetre
  int bitsPerPixel;
  int invertY;  // non-zero when device y counts downwards

  // Clipping: 0 off, 1 clip rectangle, 2 clip polygon.
  int clipMode;
  int clipXmin, clipXmax, clipYmin, clipYmax;
  int clipPolygonCount, worldClipPolygonCount;
  int *clipPolygon;          // x, y pairs; room for one point more than the count
  double *worldClipPolygon;  // x, y pairs in world units; the same spare point

  int foreground, background;  // 0xRRGGBB
  int backOpacity, writeMode, markType, markSize, lineStyle, lineWidth, interiorStyle, hatch;
  int typeface, fontStyle, fontSize, textAlignment;
  double textOrientation;  // degrees, counter-clockwise
  char nativeFont[GR_NATIVE_FONT_SIZE];

  int patternWidth, patternHeight, patternCapacity;
  int *pattern;  // 0xRRGGBB cells, row 0 at the bottom
  int stippleWidth, stippleHeight, stippleCapacity;
  unsigned char *stipple;  // non-zero cells take the foreground

  int hasOrigin, originX, originY;

  // Polygon under construction (grBeginPolygon .. grEndPolygon).
  int polygonMode, polygonCount, polygonCapacity, worldPolygonCapacity;
  int *polygonPoints;
  double *worldPolygonPoints;
  int polygonWorldPoints;  // the points collected are world points
  int polygonSimulated;    // the polygon goes to the software rasteriser

  int simulate;  // simulate flags (GR_SIM_...)
  GrSimulationState *simulation;

  // World coordinates: the kind last announced through slot 68 (0 canvas, 1 world), the
  // transform and the window and viewport it is made from.
  int worldMode;
  double worldXScale, worldXOffset, worldYScale, worldYOffset;
  double windowXmin, windowXmax, windowYmin, windowYmax;
  int viewportXmin, viewportXmax, viewportYmin, viewportYmax;

  GrVectorTextState *vectorText;

  GrDriverAttribute *attributes[GR_MAX_DRIVER_ATTRIBUTES];
  int attributeCount;

  void *driverCanvas;  // the driver's own per-canvas record, made by its create
  GrDriver *driver;
};

// The copy that grSaveState hands out and grRestoreState takes back.
typedef GrCanvas GrSavedState;

// Simulate flags: a set bit makes the software rasteriser do the operation instead of the driver.
enum {
  GR_SIM_CLIP_RECT = 0x1,
  GR_SIM_CLIP_POLYGON = 0x2,
  GR_SIM_TEXT = 0x4,
  GR_SIM_MARK = 0x8,
  GR_SIM_LINE = 0x10,
  GR_SIM_RECT = 0x20,
  GR_SIM_ARC = 0x40,
  GR_SIM_POLYLINE = 0x80,
  GR_SIM_BOX = 0x100,
  GR_SIM_SECTOR = 0x200,
  GR_SIM_POLYGON_FILL = 0x400,
  GR_SIM_WORLD_OFF = 0x800,
  GR_SIM_VECTOR_TEXT_OFF = 0x1000,
};
