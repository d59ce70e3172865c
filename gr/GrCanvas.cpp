// The canvas core: creation, destruction and activation of canvases, the default function
// table, the simulate flags, driver attributes, saved state and the canvas queries.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gr.h"
#include "grcore.h"
#include "grsim.h"
#include "grvectortext.h"

namespace {

// Keeps the one active canvas and the function table through which each canvas reaches its driver.
// A table is built in layers: library defaults, then the driver's own functions, then the
// replacements chosen by the simulate flags. Creation and activation call the driver through that
// table, and the attributes stored in the canvas record are sent again whenever the driver may
// have lost or missed them. Most functions below work on the active canvas, so one must be
// activated first. The world, vector text and simulation layers hold their own idea of the active
// canvas and are switched together with this one.
GrCanvas *theActiveCanvas = nullptr;

// ---- Library defaults of the function table --------------------------------------------------
int dFlush() { return 0; }
// These empty functions fill the slots a driver does not set, which lets grPassAttributes call
// them without testing for null.
void dVoid() {}
void dPixel(int, int, int) {}
void dLine(int, int, int, int) {}
void dPolygon(int, int *, int) {}
void dBox(int, int, int, int) {}
void dArc(int, int, int, int, double, double) {}
void dText(int, int, const char *) {}
void dImageRGB(int, int, const unsigned char *, const unsigned char *, const unsigned char *, int,
               int, int, int, int, int, int, int) {}
void dImageMap(int, int, const unsigned char *, const int *, int, int, int, int, int, int, int,
               int) {}
void dScroll(int, int, int, int, int, int) {}
// Echoes the value as if the driver had accepted it. rebuildTable stores the answer of clipMode in
// the record, so an echo leaves the setting as requested.
int dSame(int value) { return value; }
double dSameDouble(double value) { return value; }
void dClipArea(int *, int *, int *, int *) {}
void dStipple(int, int, const unsigned char *) {}
void dPattern(int, int, const int *) {}
void dFont(int *, int *, int *) {}
void dNativeFont(const char *) {}
void dPalette(int, const int *, int) {}
void *dCreateServerImage(int, int) { return nullptr; }
void dReadServerImage(void *, int, int) {}
int dDrawServerImage(void *, int, int, int, int, int, int) { return 0; }
void dDestroyServerImage(void *) {}
int dReactivate() { return 0; }
void dWorldModeNotice(int) {}

// Null marks a world function as not provided by the driver, the same state the memset in
// grSetDefaultTable leaves.
void clearWorldSlots(GrFunctionTable &t) {
  t.worldMark = nullptr;
  t.worldLine = nullptr;
  t.worldPolygon = nullptr;
  t.worldRect = nullptr;
  t.worldBox = nullptr;
  t.worldArc = nullptr;
  t.worldSector = nullptr;
  t.worldText = nullptr;
  t.worldVectorText = nullptr;
  t.worldMultiLineVectorText = nullptr;
  t.worldVectorTextDirection = nullptr;
  t.worldVectorTextBoxSize = nullptr;
  t.worldVectorCharSize = nullptr;
  t.worldWindow = nullptr;
  t.viewport = nullptr;
  t.worldClipArea = nullptr;
}

// The last five slots are also cleared by clearWorldSlots, since world vector text belongs to both
// groups and either flag alone must remove it.
void clearVectorTextSlots(GrFunctionTable &t) {
  t.vectorText = nullptr;
  t.multiLineVectorText = nullptr;
  t.vectorFont = nullptr;
  t.vectorTextDirection = nullptr;
  t.vectorTextTransform = nullptr;
  t.vectorTextBoxSize = nullptr;
  t.vectorCharSize = nullptr;
  t.worldVectorText = nullptr;
  t.worldMultiLineVectorText = nullptr;
  t.worldVectorTextDirection = nullptr;
  t.worldVectorTextBoxSize = nullptr;
  t.worldVectorCharSize = nullptr;
}

// Tells the three layers which record is active (null: none).
void setLayers(GrCanvas *c) {
  grWorldSetActiveCanvas(c);
  grActivateVectorText(c);
  grSimSetActiveCanvas(c);
}

// Clears the layers along with the pointer, so none of them keeps a record that grDestroyCanvas is
// about to free. The driver's deactivate is not called from here.
void becomeNone() {
  theActiveCanvas = nullptr;
  setLayers(nullptr);
}

// Null stands for both nothing to copy and no memory; grSaveState then zeroes the matching size or
// count so that the two agree.
int *copyInts(const int *p, int count) {
  if (!p || count <= 0) return nullptr;
  int *q = static_cast<int *>(malloc(sizeof(int) * count));
  if (q) memcpy(q, p, sizeof(int) * count);
  return q;
}

double *copyDoubles(const double *p, int count) {
  if (!p || count <= 0) return nullptr;
  double *q = static_cast<double *>(malloc(sizeof(double) * count));
  if (q) memcpy(q, p, sizeof(double) * count);
  return q;
}

// Frees only the plain buffers of the record. The vector text and simulation states have their own
// destroy functions.
void freeBuffersCanvas(GrCanvas *c) {
  free(c->pattern);
  free(c->stipple);
  free(c->polygonPoints);
  free(c->worldPolygonPoints);
  free(c->clipPolygon);
  free(c->worldClipPolygon);
}

// Rebuilds the function table for the canvas's simulate flags (0 restores the driver's own).
void rebuildTable(GrCanvas *c, int previous) {
  GrFunctionTable &t = c->table;
  const int f = c->simulate;
  // The table is always rebuilt from the defaults and the driver, so a flag that was dropped needs
  // no undo step: its replacement is simply not installed again. This means fillTable can run many
  // times for one canvas.
  grSetDefaultTable(&t);
  if (c->driver->fillTable) c->driver->fillTable(c);

  if (f & GR_SIM_LINE) {
    t.line = grSimLine;
    // The world slot is cleared with each simulated primitive, otherwise the driver's own world
    // version would still be there to bypass the simulation.
    t.worldLine = nullptr;
  }
  if (f & GR_SIM_MARK) {
    t.mark = grSimMark;
    t.worldMark = nullptr;
  }
  if (f & GR_SIM_RECT) {
    t.rect = grSimRect;
    t.worldRect = nullptr;
  }
  if (f & GR_SIM_BOX) {
    t.box = grSimBox;
    t.worldBox = nullptr;
  }
  if (f & GR_SIM_ARC) {
    t.arc = grSimArc;
    t.worldArc = nullptr;
  }
  if (f & GR_SIM_SECTOR) {
    t.sector = grSimSector;
    t.worldSector = nullptr;
  }
  if (f & GR_SIM_TEXT) {
    t.text = grSimText;
    t.worldText = nullptr;
    t.nativeFont = grSimNativeFont;
    t.font = grSimFont;
    t.fontDim = grSimFontDim;
    t.textSize = grSimTextSize;
    // The rasteriser takes over the angle, so the driver is not told of it until text simulation
    // ends.
    t.textOrientation = dSameDouble;
  }

  // Text: the rasteriser takes the record's font; leaving text simulation gives the driver back
  // the font, native font and orientation that were set while the rasteriser had them.
  if (f & GR_SIM_TEXT) {
    grSimEnsureGlyphCache(c->simulation);
    // The font function gets addresses and may change the values, hence the copies. Here any
    // change is dropped and the record keeps the font that was asked for; when the driver takes
    // over again below, its answer is stored.
    int typeface = c->typeface, style = c->fontStyle, size = c->fontSize;
    t.font(&typeface, &style, &size);
  } else if (previous & GR_SIM_TEXT) {
    // Only one font can be in force, and a non-empty native font name takes precedence over
    // typeface, style and size.
    if (c->nativeFont[0]) {
      if (t.nativeFont) t.nativeFont(c->nativeFont);
    } else if (t.font) {
      int typeface = c->typeface, style = c->fontStyle, size = c->fontSize;
      t.font(&typeface, &style, &size);
      c->typeface = typeface;
      c->fontStyle = style;
      c->fontSize = size;
    }
    if (t.textOrientation) c->textOrientation = t.textOrientation(c->textOrientation);
  }

  // Simulated polylines, fills or polygon clipping need polygons to go through the pixel path, so
  // the driver's world polygon is taken away for any of the three.
  if (f & (GR_SIM_POLYLINE | GR_SIM_POLYGON_FILL | GR_SIM_CLIP_POLYGON)) t.worldPolygon = nullptr;

  if (f & (GR_SIM_CLIP_RECT | GR_SIM_CLIP_POLYGON)) {
    // The driver's clipping must be switched off before its slot is replaced on the next line;
    // afterwards the table no longer leads to it, and it would go on clipping by an old region.
    if (t.clipMode) t.clipMode(0);
    t.clipMode = dSame;
    t.clipArea = dClipArea;
    t.worldClipArea = nullptr;
    // Mode 3 is the one used for clip polygons throughout. The stored points are handed to the
    // simulation because it has not seen a polygon that was given to the driver.
    if (c->clipPolygonCount > 0) grSimPolygon(3, c->clipPolygon, c->clipPolygonCount);
  } else {
    // The polygon and the rectangle are given back before the clip mode is set below, so that the
    // driver has its region when clipping is turned on.
    if (c->clipPolygonCount > 0 && t.polygon) t.polygon(3, c->clipPolygon, c->clipPolygonCount);
    // The driver's clip rectangle went stale while the core clipped by itself.
    if ((previous & (GR_SIM_CLIP_RECT | GR_SIM_CLIP_POLYGON)) && t.clipArea) {
      t.clipArea(&c->clipXmin, &c->clipXmax, &c->clipYmin, &c->clipYmax);
    }
    // The driver's answer is stored, so the record shows the mode really in force if the driver
    // changes it.
    if (t.clipMode) c->clipMode = t.clipMode(c->clipMode);
  }

  // These two steps come after fillTable, which may have filled the slots they clear.
  if (f & GR_SIM_WORLD_OFF) clearWorldSlots(t);
  if (f & GR_SIM_VECTOR_TEXT_OFF) clearVectorTextSlots(t);
  grSimTakeLineFunction();
}

}  // namespace

// ---- Shared internals --------------------------------------------------------------------------

GrCanvas *grCurrent() { return theActiveCanvas; }

// Slots not assigned below stay null, such as kill, activate, deactivate and the world functions,
// and callers test those before use. Marks and rectangles start with a working simulation and text
// sizes with an estimate, while the other drawing slots do nothing until the driver sets them.
void grSetDefaultTable(GrFunctionTable *table) {
  GrFunctionTable &t = *table;
  memset(&t, 0, sizeof t);
  t.flush = dFlush;
  t.clear = dVoid;
  t.pixel = dPixel;
  t.mark = grSimMark;
  t.line = dLine;
  t.polygon = dPolygon;
  t.rect = grSimRect;
  t.box = dBox;
  t.arc = dArc;
  t.sector = dArc;
  t.text = dText;
  t.fontDim = grSimEstimateFontDim;
  t.textSize = grSimEstimateTextSize;
  t.imageRGB = dImageRGB;
  t.imageMap = dImageMap;
  t.scroll = dScroll;
  t.clipMode = dSame;
  t.clipArea = dClipArea;
  t.backOpacity = dSame;
  t.writeMode = dSame;
  t.markType = dSame;
  t.markSize = dSame;
  t.lineStyle = dSame;
  t.lineWidth = dSame;
  t.interiorStyle = dSame;
  t.hatch = dSame;
  t.stipple = dStipple;
  t.pattern = dPattern;
  t.font = dFont;
  t.nativeFont = dNativeFont;
  t.textAlignment = dSame;
  t.textOrientation = dSameDouble;
  t.palette = dPalette;
  t.background = dSame;
  t.foreground = dSame;
  t.createServerImage = dCreateServerImage;
  t.readServerImage = dReadServerImage;
  t.drawServerImage = dDrawServerImage;
  t.destroyServerImage = dDestroyServerImage;
  t.reactivate = dReactivate;
  t.worldModeNotice = dWorldModeNotice;
}

// Sends the stored attributes to the driver in one go, ignoring its answers, so the record is not
// changed. Slots are called without a null test, except worldPolygon, which has no default.
void grPassAttributes(GrCanvas *c) {
  GrFunctionTable &t = c->table;
  t.background(c->background);
  t.foreground(c->foreground);
  t.backOpacity(c->backOpacity);
  t.writeMode(c->writeMode);
  t.lineStyle(c->lineStyle);
  t.lineWidth(c->lineWidth);
  t.hatch(c->hatch);
  if (c->stipple) t.stipple(c->stippleWidth, c->stippleHeight, c->stipple);
  if (c->pattern) t.pattern(c->patternWidth, c->patternHeight, c->pattern);
  // Sent after hatch, stipple and pattern, so that the driver already has the fill data the style
  // may refer to.
  t.interiorStyle(c->interiorStyle);
  if (c->nativeFont[0]) {
    t.nativeFont(c->nativeFont);
  } else {
    int typeface = c->typeface, style = c->fontStyle, size = c->fontSize;
    t.font(&typeface, &style, &size);
  }
  t.textAlignment(c->textAlignment);
  t.textOrientation(c->textOrientation);
  t.markType(c->markType);
  t.markSize(c->markSize);
  // The region goes first and the mode last: a rectangle for mode 1, polygons for mode 2. Mode 0
  // sends nothing, which relies on a driver starting without clipping.
  if (c->clipMode == 1) t.clipArea(&c->clipXmin, &c->clipXmax, &c->clipYmin, &c->clipYmax);
  if (c->clipMode == 2) {
    if (c->clipPolygonCount > 0) t.polygon(3, c->clipPolygon, c->clipPolygonCount);
    if (t.worldPolygon && c->worldClipPolygonCount > 0) {
      t.worldPolygon(3, c->worldClipPolygon, c->worldClipPolygonCount);
    }
  }
  if (c->clipMode != 0) t.clipMode(c->clipMode);
}

// Capacity counts points, not numbers, and grows in steps of 100: a need of 150 from an empty
// buffer gives 200 points, or 400 ints. If realloc fails, the old buffer and capacity stay valid
// and false is returned.
bool grGrowPoints(int **points, int *capacity, int needed) {
  if (needed <= *capacity) return true;
  int cap = *capacity;
  while (cap < needed) cap += 100;
  int *p = static_cast<int *>(realloc(*points, sizeof(int) * 2 * static_cast<size_t>(cap)));
  if (!p) return false;
  *points = p;
  *capacity = cap;
  return true;
}

// The same growth for world coordinates, with two doubles a point.
bool grGrowPoints(double **points, int *capacity, int needed) {
  if (needed <= *capacity) return true;
  int cap = *capacity;
  while (cap < needed) cap += 100;
  double *p =
      static_cast<double *>(realloc(*points, sizeof(double) * 2 * static_cast<size_t>(cap)));
  if (!p) return false;
  *points = p;
  *capacity = cap;
  return true;
}

// ---- Versions ----------------------------------------------------------------------------------

const char *grVersion() { return "2.1.0"; }
const char *grVersionDate() { return "2004/09/20"; }
int grVersionNumber() { return 201000; }

// ---- Creation and destruction ------------------------------------------------------------------

GrCanvas *grCreateCanvas(GrDriver *driver, const void *data) {
  if (!driver || !driver->create) return nullptr;
  GrCanvas *c = static_cast<GrCanvas *>(calloc(1, sizeof(GrCanvas)));
  if (!c) return nullptr;
  // Both states and all the defaults are in place before the driver's create runs, so it is given
  // a filled record.
  c->vectorText = grCreateVectorTextState();
  c->simulation = grSimCreateState(c);
  c->driver = driver;

  c->foreground = 0x000000;
  c->background = 0xFFFFFF;
  c->backOpacity = 1;
  c->writeMode = 0;
  c->markType = 1;
  c->markSize = 10;
  c->lineStyle = 0;
  c->lineWidth = 1;
  c->interiorStyle = 0;
  c->hatch = 0;
  c->typeface = 0;
  c->fontStyle = 0;
  c->fontSize = 12;
  c->textAlignment = 9;
  c->textOrientation = 0.0;
  c->clipMode = 0;

  driver->create(c, data);
  // The driver reports success only by setting driverCanvas, which calloc left null. On failure
  // the table is still empty, so kill is not called and only what was made here is freed.
  if (!c->driverCanvas) {
    grDestroyVectorTextState(c->vectorText);
    grSimDestroyState(c->simulation);
    free(c);
    return nullptr;
  }

  grSetDefaultTable(&c->table);
  if (driver->fillTable) driver->fillTable(c);

  // Hand the defaults to the driver while the new canvas is active.
  GrCanvas *previous = theActiveCanvas;
  // The new canvas is active only for this step. If activation fails the attributes are not sent,
  // but the canvas is still returned. Activating the previous one then deactivates the new; with
  // no previous canvas, none is left active.
  if (grActivateCanvas(c) == 0) grPassAttributes(c);
  grActivateCanvas(previous);

  // Runs after the driver has been called, since width and height are zero until it sets them. The
  // limits are inclusive: a width of 640 gives 0 to 639.
  c->clipXmin = 0;
  c->clipXmax = c->width - 1;
  c->clipYmin = 0;
  c->clipYmax = c->height - 1;
  grResetWorld(c);
  return c;
}

// The text is cut at 1023 characters. The buffer ends with this call, so a driver that needs the
// data later must copy it in create.
GrCanvas *grCreateCanvasFormatted(GrDriver *driver, const char *format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return grCreateCanvas(driver, buffer);
}

void grDestroyCanvas(GrCanvas *c) {
  if (!c) return;
  // Makes the canvas inactive before the driver destroys its side, so no layer points to it during
  // or after kill. The record itself goes last because kill and the destroy functions still need
  // its members.
  if (c == theActiveCanvas) becomeNone();
  if (c->table.kill) c->table.kill(c->driverCanvas);
  freeBuffersCanvas(c);
  grDestroyVectorTextState(c->vectorText);
  grSimDestroyState(c->simulation);
  free(c);
}

// ---- Activation --------------------------------------------------------------------------------

int grActivateCanvas(GrCanvas *c) {
  // Activating the canvas that is already active skips deactivate and activate and only asks the
  // driver to refresh. An answer of -1 means the canvas can't be used now, and then none stays
  // active.
  if (theActiveCanvas && c == theActiveCanvas) {
    if (theActiveCanvas->table.reactivate && theActiveCanvas->table.reactivate() == -1) {
      becomeNone();
      return -1;
    }
    return 0;
  }
  // The old canvas is still the active one while its driver deactivates it.
  if (theActiveCanvas && theActiveCanvas->table.deactivate) theActiveCanvas->table.deactivate();
  // Passing null is the way to leave no canvas active; it returns -1 even though that is what was
  // asked.
  if (!c) {
    becomeNone();
    return -1;
  }
  // Set before the driver's activate, so that code called from there already finds this canvas
  // through grCurrent. If the driver refuses, the result is no active canvas, not a return to the
  // previous one.
  theActiveCanvas = c;
  setLayers(c);
  if (c->table.activate && c->table.activate(c->driverCanvas) == -1) {
    becomeNone();
    return -1;
  }
  return 0;
}

GrCanvas *grGetActiveCanvas() { return theActiveCanvas; }

GrDriver *grGetCanvasDriver(GrCanvas *c) { return c ? c->driver : nullptr; }

unsigned int grGetDriverCaps(GrDriver *driver) { return driver ? driver->caps : 0; }

// ---- Simulate flags ----------------------------------------------------------------------------

int grSetSimulate(int flags) {
  GrCanvas *c = theActiveCanvas;
  // -1 only asks for the current flags and changes nothing.
  if (flags == -1) return c->simulate;
  // The RGB image driver draws through the rasteriser already and keeps its flags.
  GrDriver *rgb = grDriverImageRGB();
  if (rgb && c->driver == rgb) return c->simulate;
  const int previous = c->simulate;
  c->simulate = flags;
  // Only the change from 0 to 0 is skipped. Setting the same non-zero flags again does rebuild the
  // table.
  if (flags == 0 && previous == 0) return previous;
  rebuildTable(c, previous);
  return previous;
}

// ---- Saved state -------------------------------------------------------------------------------

GrSavedState *grSaveState() {
  GrCanvas *c = theActiveCanvas;
  GrSavedState *s = static_cast<GrSavedState *>(malloc(sizeof(GrSavedState)));
  if (!s) return nullptr;
  *s = *c;
  // The copy owns its own pattern, stipple and clip polygons; the rest stays with the canvas.
  s->pattern = copyInts(c->pattern, c->patternWidth * c->patternHeight);
  s->patternCapacity = s->pattern ? c->patternWidth * c->patternHeight : 0;
  if (!s->pattern) s->patternWidth = s->patternHeight = 0;
  s->stipple = nullptr;
  s->stippleCapacity = 0;
  if (c->stipple && c->stippleWidth > 0 && c->stippleHeight > 0) {
    // Widened before multiplying, so large stipples do not overflow int.
    size_t n = static_cast<size_t>(c->stippleWidth) * c->stippleHeight;
    s->stipple = static_cast<unsigned char *>(malloc(n));
    if (s->stipple) {
      memcpy(s->stipple, c->stipple, n);
      s->stippleCapacity = static_cast<int>(n);
    }
  }
  if (!s->stipple) s->stippleWidth = s->stippleHeight = 0;
  // One point more than the count is copied: a count of 4 copies 5 points, or 10 ints. The canvas
  // buffer must therefore hold a point beyond the count.
  s->clipPolygon = copyInts(c->clipPolygon, 2 * (c->clipPolygonCount + 1));
  if (!s->clipPolygon) s->clipPolygonCount = 0;
  s->worldClipPolygon = copyDoubles(c->worldClipPolygon, 2 * (c->worldClipPolygonCount + 1));
  if (!s->worldClipPolygon) s->worldClipPolygonCount = 0;
  // A polygon still being built is not saved. The struct copy brought over the canvas's own
  // pointers, and clearing them keeps the two records from sharing these buffers.
  s->polygonPoints = nullptr;
  s->worldPolygonPoints = nullptr;
  s->polygonCapacity = s->worldPolygonCapacity = 0;
  s->polygonCount = 0;
  return s;
}

void grRestoreState(GrSavedState *s) {
  GrCanvas *c = theActiveCanvas;
  if (!s || !c) return;

  // The saved clip polygons are moved, not copied: the canvas frees its own, takes these over, and
  // the saved pointers are nulled. A saved state is used up by one restore and must not be used
  // again.
  free(c->clipPolygon);
  free(c->worldClipPolygon);
  c->clipPolygon = s->clipPolygon;
  c->clipPolygonCount = s->clipPolygonCount;
  c->worldClipPolygon = s->worldClipPolygon;
  c->worldClipPolygonCount = s->worldClipPolygonCount;
  s->clipPolygon = nullptr;
  s->worldClipPolygon = nullptr;
  if (c->clipPolygonCount > 0 && c->table.polygon) {
    // World mode is switched to match the coordinates of each polygon, pixels for this one and
    // world units for the next. Both are defined before the clip mode is set further down.
    grSetWorldMode(0);
    c->table.polygon(3, c->clipPolygon, c->clipPolygonCount);
  }
  if (c->worldClipPolygonCount > 0 && c->table.worldPolygon) {
    grSetWorldMode(1);
    c->table.worldPolygon(3, c->worldClipPolygon, c->worldClipPolygonCount);
  }

  c->clipXmin = s->clipXmin;
  c->clipXmax = s->clipXmax;
  c->clipYmin = s->clipYmin;
  c->clipYmax = s->clipYmax;
  // From here on the values go through the public setters rather than straight into the record, so
  // that the driver hears of them too.
  grSetClipMode(s->clipMode);
  grSetBackground(s->background);
  grSetForeground(s->foreground);
  grSetBackOpacity(s->backOpacity);
  grSetWriteMode(s->writeMode);
  grSetLineStyle(s->lineStyle);
  grSetLineWidth(s->lineWidth);
  grSetHatch(s->hatch);
  if (s->stipple) grSetStipple(s->stippleWidth, s->stippleHeight, s->stipple);
  if (s->pattern) grSetPattern(s->patternWidth, s->patternHeight, s->pattern);
  // Follows the fill data, in the same order as in grPassAttributes.
  grSetInteriorStyle(s->interiorStyle);
  grSetFont(s->typeface, s->fontStyle, s->fontSize);
  // Comes after grSetFont so that the native font, when there is one, is the last to be applied.
  if (s->nativeFont[0]) grSetNativeFont(s->nativeFont);
  grSetTextAlignment(s->textAlignment);
  grSetTextOrientation(s->textOrientation);
  grSetMarkType(s->markType);
  grSetMarkSize(s->markSize);
  grSetOrigin(s->originX, s->originY);
  grSetWindow(s->windowXmin, s->windowXmax, s->windowYmin, s->windowYmax);
  grSetViewport(s->viewportXmin, s->viewportXmax, s->viewportYmin, s->viewportYmax);
  // Last, because rebuildTable sends the font, orientation and clipping again from the record,
  // which must already hold the restored values.
  grSetSimulate(s->simulate);

  free(s->pattern);
  free(s->stipple);
  free(s);
}

// ---- Flush, clear ------------------------------------------------------------------------------

void grFlush() {
  if (theActiveCanvas->table.flush) theActiveCanvas->table.flush();
}

void grClear() {
  if (theActiveCanvas->table.clear) theActiveCanvas->table.clear();
}

// ---- Driver attributes -------------------------------------------------------------------------

void grRegisterDriverAttribute(GrCanvas *c, GrDriverAttribute *attribute) {
  // The canvas stores the pointer, not a copy, so the attribute and its name must outlive the
  // canvas. Registering a name again replaces the earlier entry in place.
  if (!c || !attribute || !attribute->name) return;
  for (int i = 0; i < c->attributeCount; i++) {
    if (strcmp(c->attributes[i]->name, attribute->name) == 0) {
      c->attributes[i] = attribute;
      return;
    }
  }
  // When the array is full a new name is dropped silently, though replacing a known name still
  // works.
  if (c->attributeCount < GR_MAX_DRIVER_ATTRIBUTES) c->attributes[c->attributeCount++] = attribute;
}

// Looks only at the active canvas. With an unknown name or no active canvas it gives null, so
// setting is ignored and getting returns null.
static GrDriverAttribute *findAttribute(const char *name) {
  if (!theActiveCanvas || !name) return nullptr;
  for (int i = 0; i < theActiveCanvas->attributeCount; i++) {
    if (strcmp(theActiveCanvas->attributes[i]->name, name) == 0) return theActiveCanvas->attributes[i];
  }
  return nullptr;
}

void grSetDriverAttribute(const char *name, const void *data) {
  GrDriverAttribute *a = findAttribute(name);
  if (a && a->set) a->set(data);
}

// The text is cut at 1023 characters and lives only for the duration of the call, so a set
// function must copy what it keeps.
void grSetDriverAttributeFormatted(const char *name, const char *format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  grSetDriverAttribute(name, buffer);
}

void *grGetDriverAttribute(const char *name) {
  GrDriverAttribute *a = findAttribute(name);
  return a && a->get ? a->get() : nullptr;
}

// ---- Play and callbacks ------------------------------------------------------------------------

int grPlay(GrDriver *driver, int xmin, int xmax, int ymin, int ymax, const void *data) {
  if (!driver || !driver->play) return -1;
  // Limits given in reverse order pass this test, but the driver receives them as they were given,
  // because grCheckBox swaps only its own copies.
  if (!grCheckBox(xmin, xmax, ymin, ymax)) return -1;
  return driver->play(xmin, xmax, ymin, ymax, data);
}

int grRegisterCallback(GrDriver *driver, int id, GrCallbackFunction function) {
  if (!driver || !driver->registerCallback) return -1;
  return driver->registerCallback(id, function);
}

// ---- Canvas queries ----------------------------------------------------------------------------

void grGetCanvasSize(int *width, int *height, double *widthMM, double *heightMM) {
  GrCanvas *c = theActiveCanvas;
  // Each result is optional; a null pointer skips it.
  if (width) *width = c->width;
  if (height) *height = c->height;
  if (widthMM) *widthMM = c->widthMM;
  if (heightMM) *heightMM = c->heightMM;
}

void grMillimetresToPixels(double dxMM, double dyMM, int *dx, int *dy) {
  GrCanvas *c = theActiveCanvas;
  // The cast cuts toward zero: 10 mm at 3.78 pixels per millimetre is 37.8 and gives 37.
  if (dx) *dx = static_cast<int>(dxMM * c->xResolution);
  if (dy) *dy = static_cast<int>(dyMM * c->yResolution);
}

void grPixelsToMillimetres(int dx, int dy, double *dxMM, double *dyMM) {
  GrCanvas *c = theActiveCanvas;
  // Converts without rounding, but 37 pixels at 3.78 give about 9.79 mm, so a trip through whole
  // pixels does not return the original 10.
  if (dxMM) *dxMM = dx / c->xResolution;
  if (dyMM) *dyMM = dy / c->yResolution;
}

void grSetOrigin(int x, int y) {
  GrCanvas *c = theActiveCanvas;
  c->originX = x;
  c->originY = y;
  // Kept as a flag so that grFlipY can skip its correction for an origin of 0, 0.
  c->hasOrigin = (x != 0 || y != 0);
}

void grFlipY(int *y) {
  GrCanvas *c = theActiveCanvas;
  // Drivers whose y axis needs no turning leave invertY at 0, and the value is then unchanged.
  if (!y || !c->invertY) return;
  *y = c->height - *y - 1;
  // With height 100 and originY 5, y = 10 becomes 89 and then 79; adding the origin gives 84,
  // which is the plain flip of 15. Flipping 79 again returns 10, so the same function converts
  // both ways.
  if (c->hasOrigin) *y -= 2 * c->originY;
}

void grCanvasFlipY(GrCanvas *, int *y) { grFlipY(y); }

int grCheckBox(int xmin, int xmax, int ymin, int ymax) {
  if (xmin > xmax) {
    int t = xmin;
    xmin = xmax;
    xmax = t;
  }
  if (ymin > ymax) {
    int t = ymin;
    ymin = ymax;
    ymax = t;
  }
  // Extents in 32-bit signed arithmetic: a side of 2^31 pixels or more wraps and is refused.
  int32_t dx = static_cast<int32_t>(static_cast<uint32_t>(xmax) - static_cast<uint32_t>(xmin) + 1u);
  int32_t dy = static_cast<int32_t>(static_cast<uint32_t>(ymax) - static_cast<uint32_t>(ymin) + 1u);
  // A single pixel, with equal limits, has an extent of 1 and is accepted.
  return dx > 0 && dy > 0;
}
