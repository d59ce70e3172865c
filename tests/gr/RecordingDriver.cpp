/*
 * Driver callbacks that append lines of text to one log, plus a per-canvas picture for reading
 * pixels back. create copies the setup into a RecCanvas and hangs it on the canvas, fillTable then
 * installs the callbacks slot by slot, and activate makes that RecCanvas current. Most callbacks
 * get no canvas argument, so they log, answer and draw for whatever is current until deactivate or
 * kill resets it. Of the callbacks, only pixel, imageRGB and imageMap change a picture; the
 * others, clear included, leave it as it was.
 */
#include "RecordingDriver.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstring>

namespace {

// Allocated by create and deleted by kill. The setup is a copy, so the caller's RecordingSetup may
// go away once the canvas exists.
struct RecCanvas {
  RecordingSetup setup;
  GrCanvas *canvas;
  std::vector<int> picture;
};

// Shared by the canvases of both drivers, so calls on several canvases keep their relative order.
std::vector<std::string> theLog;
RecCanvas *current = nullptr;

void say(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Prefixes the current canvas's name, or ? when none is active. The formatted text is cut at 4095
// characters, which long strings or polygons of many points can reach.
void say(const char *format, ...) {
  char line[4096];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::string name = current ? current->setup.name : std::string("?");
  theLog.push_back(name + " " + line);
}

// Lets a test play a device that cannot honour a value: the setup's function gets the slot number
// and the requested value, and its result is returned in place of the request.
int answer(int slot, int value) {
  if (current && current->setup.answer) return current->setup.answer(slot, value);
  return value;
}

// Device row of image row i for an image whose bottom-left corner is at device row y.
int deviceRow(int y, int i) { return current->setup.invertY ? y - i : y + i; }

// Drops points off the picture and keeps the low 24 bits, so stored values compare directly as
// 0xRRGGBB.
void put(int x, int y, int colour) {
  if (!current) return;
  const int w = current->setup.width, h = current->setup.height;
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  current->picture[static_cast<size_t>(y) * w + x] = colour & 0xFFFFFF;
}

int get(int x, int y) {
  const int w = current->setup.width, h = current->setup.height;
  if (x < 0 || y < 0 || x >= w || y >= h) return 0;
  return current->picture[static_cast<size_t>(y) * w + x];
}

// Each point brings its own leading blank, so the result can follow the count directly: " 0,99
// 10,99".
std::string joinPoints(const int *p, int count) {
  std::string s;
  for (int i = 0; i < count; i++) {
    s += " " + std::to_string(p[2 * i]) + "," + std::to_string(p[2 * i + 1]);
  }
  return s;
}

std::string joinPoints(const double *p, int count) {
  std::string s;
  char buf[64];
  for (int i = 0; i < count; i++) {
    snprintf(buf, sizeof buf, " %g,%g", p[2 * i], p[2 * i + 1]);
    s += buf;
  }
  return s;
}

int flush() { say("flush"); return 0; }
void clear() { say("clear"); }
void pixel(int x, int y, int c) {
  say("pixel %d %d %06X", x, y, c);
  put(x, y, c);
}
void mark(int x, int y) { say("mark %d %d", x, y); }
void line(int x1, int y1, int x2, int y2) { say("line %d %d %d %d", x1, y1, x2, y2); }
// The points are logged before the array is changed. The closing point goes past the count, so p
// needs room for n + 1 points: with n = 3, indexes 6 and 7 are written.
void recordPolygon(int mode, int *p, int n) {
  say("polygon %d %d%s", mode, n, joinPoints(p, n).c_str());
  // Close the polygon in place, as a device that needs its first point repeated does.
  p[2 * n] = p[0];
  p[2 * n + 1] = p[1];
}
void rect(int a, int b, int c, int d) { say("rect %d %d %d %d", a, b, c, d); }
void box(int a, int b, int c, int d) { say("box %d %d %d %d", a, b, c, d); }
void recordArc(int x, int y, int w, int h, double a1, double a2) {
  say("arc %d %d %d %d %g %g", x, y, w, h, a1, a2);
}
void recordSector(int x, int y, int w, int h, double a1, double a2) {
  say("sector %d %d %d %d %g %g", x, y, w, h, a1, a2);
}
void text(int x, int y, const char *s) { say("text %d %d %s", x, y, s); }
// A font of fixed metrics: 8 pixels per character, 12 high, ascent 9, descent 3.
void fontDim(int *mw, int *h, int *a, int *d) {
  say("fontDim");
  if (mw) *mw = 8;
  if (h) *h = 12;
  if (a) *a = 9;
  if (d) *d = 3;
}
// The width counts bytes: "abc" measures 24 by 12.
void textSize(const char *s, int *w, int *h) {
  say("textSize %s", s);
  if (w) *w = 8 * static_cast<int>(strlen(s));
  if (h) *h = 12;
}

// Draws image columns xmin..xmax, rows ymin..ymax into w x h pixels at (x, y), nearest pixel.
// Only the pixels that land on the picture are visited, as a real device clips: an image
// stretched over millions of pixels off the canvas costs nothing.
template <typename Colour>
void drawImage(int iw, int x, int y, int w, int h, int xmin, int xmax, int ymin, int ymax,
               Colour colour) {
  if (!current || w <= 0 || h <= 0) return;
  const int64_t sw = int64_t{xmax} - xmin + 1, sh = int64_t{ymax} - ymin + 1;
  const int64_t pw = current->setup.width, ph = current->setup.height;
  // Keeps the columns with 0 <= x + j < pw: for x = -5 and w = 20 on a picture 200 wide, j runs
  // from 5 to 19.
  const int64_t j0 = std::max<int64_t>(0, -int64_t{x}), j1 = std::min<int64_t>(w, pw - x);
  int64_t i0, i1;
  if (current->setup.invertY) {
    // Image row i lands on y - i here, so both limits of i come from 0 <= y - i < ph. With ph =
    // 100, y = 104 and h = 10, i runs from 5 to 9 and fills rows 99 to 95.
    i0 = std::max<int64_t>(0, int64_t{y} - ph + 1);
    i1 = std::min<int64_t>(h, int64_t{y} + 1);
  } else {
    i0 = std::max<int64_t>(0, -int64_t{y});
    i1 = std::min<int64_t>(h, ph - y);
  }
  for (int64_t i = i0; i < i1; i++) {
    for (int64_t j = j0; j < j1; j++) {
      // Integer division picks the source pixel: two columns stretched to w = 4 give offsets 0, 0,
      // 1, 1. The 64-bit types keep j * sw from overflowing on huge stretches.
      const int64_t sx = xmin + j * sw / w, sy = ymin + i * sh / h;
      put(static_cast<int>(x + j), deviceRow(y, static_cast<int>(i)), colour(static_cast<size_t>(sy) * iw + sx));
    }
  }
}

void imageRGB(int iw, int ih, const unsigned char *r, const unsigned char *g,
              const unsigned char *b, int x, int y, int w, int h, int xmin, int xmax, int ymin,
              int ymax) {
  say("imageRGB %d %d %d %d %d %d %d %d %d %d", iw, ih, x, y, w, h, xmin, xmax, ymin, ymax);
  drawImage(iw, x, y, w, h, xmin, xmax, ymin, ymax,
            [&](size_t s) { return (r[s] << 16) | (g[s] << 8) | b[s]; });
}
void imageMap(int iw, int ih, const unsigned char *idx, const int *table, int x, int y, int w,
              int h, int xmin, int xmax, int ymin, int ymax) {
  say("imageMap %d %d %d %d %d %d %d %d %d %d", iw, ih, x, y, w, h, xmin, xmax, ymin, ymax);
  drawImage(iw, x, y, w, h, xmin, xmax, ymin, ymax, [&](size_t s) { return table[idx[s]]; });
}
// The planes are ignored, so a test can check that the call came but not what it would have drawn.
void imageRGBA(int iw, int ih, const unsigned char *, const unsigned char *,
               const unsigned char *, const unsigned char *, int x, int y, int w, int h, int xmin,
               int xmax, int ymin, int ymax) {
  say("imageRGBA %d %d %d %d %d %d %d %d %d %d", iw, ih, x, y, w, h, xmin, xmax, ymin, ymax);
}
void readRGB(unsigned char *r, unsigned char *g, unsigned char *b, int x, int y, int w, int h) {
  say("readRGB %d %d %d %d", x, y, w, h);
  for (int i = 0; i < h; i++) {
    for (int j = 0; j < w; j++) {
      // Uses the same row order as drawImage, so an unscaled image written at (x, y) reads back
      // unflipped. Points off the picture read as 0.
      const int c = get(x + j, deviceRow(y, i));
      const size_t d = static_cast<size_t>(i) * w + j;
      r[d] = static_cast<unsigned char>(c >> 16);
      g[d] = static_cast<unsigned char>(c >> 8);
      b[d] = static_cast<unsigned char>(c);
    }
  }
}
void scroll(int a, int b, int c, int d, int dx, int dy) {
  say("scroll %d %d %d %d %d %d", a, b, c, d, dx, dy);
}
void worldMark(double x, double y) { say("worldMark %g %g", x, y); }
void worldLine(double a, double b, double c, double d) { say("worldLine %g %g %g %g", a, b, c, d); }
// Needs room for n + 1 points, as recordPolygon does.
void worldPolygon(int mode, double *p, int n) {
  say("worldPolygon %d %d%s", mode, n, joinPoints(p, n).c_str());
  p[2 * n] = p[0];
  p[2 * n + 1] = p[1];
}
void worldRect(double a, double b, double c, double d) { say("worldRect %g %g %g %g", a, b, c, d); }
void worldBox(double a, double b, double c, double d) { say("worldBox %g %g %g %g", a, b, c, d); }
void worldArc(double x, double y, double w, double h, double a1, double a2) {
  say("worldArc %g %g %g %g %g %g", x, y, w, h, a1, a2);
}
void worldSector(double x, double y, double w, double h, double a1, double a2) {
  say("worldSector %g %g %g %g %g %g", x, y, w, h, a1, a2);
}
void worldText(double x, double y, const char *s) { say("worldText %g %g %s", x, y, s); }
int clipMode(int m) { say("clipMode %d", m); return answer(28, m); }
void clipArea(int *a, int *b, int *c, int *d) { say("clipArea %d %d %d %d", *a, *b, *c, *d); }
int backOpacity(int v) { say("backOpacity %d", v); return answer(30, v); }
int writeMode(int v) { say("writeMode %d", v); return answer(31, v); }
int markType(int v) { say("markType %d", v); return answer(32, v); }
int markSize(int v) { say("markSize %d", v); return answer(33, v); }
int lineStyle(int v) { say("lineStyle %d", v); return answer(34, v); }
int lineWidth(int v) { say("lineWidth %d", v); return answer(35, v); }
int interiorStyle(int v) { say("interiorStyle %d", v); return answer(36, v); }
int hatch(int v) { say("hatch %d", v); return answer(37, v); }
void stipple(int w, int h, const unsigned char *) { say("stipple %d %d", w, h); }
void pattern(int w, int h, const int *) { say("pattern %d %d", w, h); }
void font(int *t, int *s, int *z) { say("font %d %d %d", *t, *s, *z); }
void nativeFont(const char *d) { say("nativeFont %s", d); }
int textAlignment(int v) { say("textAlignment %d", v); return answer(42, v); }
// Does not go through answer, which handles int values only, so a setup cannot substitute an
// angle.
double textOrientation(double d) { say("textOrientation %g", d); return d; }
void palette(int n, const int *, int mode) { say("palette %d %d", n, mode); }
int background(int c) { say("background %06X", c); return answer(45, c); }
int foreground(int c) { say("foreground %06X", c); return answer(46, c); }

struct RecImage {
  int width, height;
};
// The image belongs to the caller until destroyServerImage deletes it. It holds a size and no
// pixels.
void *createServerImage(int w, int h) {
  say("createServerImage %d %d", w, h);
  return new RecImage{w, h};
}
void readServerImage(void *, int x, int y) { say("readServerImage %d %d", x, y); }
int drawServerImage(void *, int x, int y, int a, int b, int c, int d) {
  say("drawServerImage %d %d %d %d %d %d", x, y, a, b, c, d);
  return 0;
}
void destroyServerImage(void *image) {
  say("destroyServerImage");
  delete static_cast<RecImage *>(image);
}
void worldWindow(double a, double b, double c, double d) { say("worldWindow %g %g %g %g", a, b, c, d); }
void viewport(int a, int b, int c, int d) { say("viewport %d %d %d %d", a, b, c, d); }
void worldClipArea(double *a, double *b, double *c, double *d) {
  say("worldClipArea %g %g %g %g", *a, *b, *c, *d);
}
// The canvas destroyed need not be the active one, so it becomes current just long enough for the
// log line to carry its name. Afterwards the former canvas is current again, or none if it was
// this one, so that current never points at the deleted RecCanvas.
void kill(void *dc) {
  RecCanvas *rc = static_cast<RecCanvas *>(dc);
  RecCanvas *was = current;
  current = rc;
  say("kill");
  current = was == rc ? nullptr : was;
  delete rc;
}
// Sets current before logging so that the line names the new canvas; deactivate logs before
// clearing it for the same reason.
int activate(void *dc) {
  current = static_cast<RecCanvas *>(dc);
  say("activate");
  return current->setup.activateResult;
}
int reactivate() { say("reactivate"); return current ? current->setup.reactivateResult : 0; }
void deactivate() {
  say("deactivate");
  current = nullptr;
}
void worldModeNotice(int m) { say("worldModeNotice %d", m); }

// Logs under the setup's own name instead of through say, because another canvas may be current at
// this point.
void create(GrCanvas *c, const void *data) {
  const RecordingSetup *setup = static_cast<const RecordingSetup *>(data);
  theLog.push_back(setup->name + " create");
  if (setup->refuse) return;
  RecCanvas *rc = new RecCanvas{*setup, c, {}};
  rc->picture.assign(static_cast<size_t>(setup->width) * setup->height, 0xFFFFFF);
  c->driverCanvas = rc;
  c->width = setup->width;
  c->height = setup->height;
  c->xResolution = setup->xResolution;
  c->yResolution = setup->yResolution;
  // The resolutions count pixels per millimetre: the default setup gives 200 / 4 = 50 mm by 100 /
  // 4 = 25 mm.
  c->widthMM = setup->width / setup->xResolution;
  c->heightMM = setup->height / setup->yResolution;
  c->bitsPerPixel = setup->bitsPerPixel;
  c->invertY = setup->invertY;
}

// Installs one table entry. A slot listed in fillNull becomes null, even if leaveOut lists it too;
// one in leaveOut alone keeps what the table already held.
template <typename F>
void fill(GrCanvas *c, int slot, F &member, F function) {
  const RecCanvas *rc = static_cast<const RecCanvas *>(c->driverCanvas);
  if (rc->setup.fillNull.count(slot)) {
    member = nullptr;
  } else if (!rc->setup.leaveOut.count(slot)) {
    member = function;
  }
}

// Reads the setup through c->driverCanvas, so create must have set that first. A setup's leaveOut
// and fillNull use these numbers, and an attribute's number must equal the one its callback passes
// to answer, such as 35 for lineWidth.
void fillTable(GrCanvas *c) {
  GrFunctionTable &t = c->table;
  fill(c, 0, t.flush, flush);
  fill(c, 1, t.clear, clear);
  fill(c, 2, t.pixel, pixel);
  fill(c, 3, t.mark, mark);
  fill(c, 4, t.line, line);
  fill(c, 5, t.polygon, recordPolygon);
  fill(c, 6, t.rect, rect);
  fill(c, 7, t.box, box);
  fill(c, 8, t.arc, recordArc);
  fill(c, 9, t.sector, recordSector);
  fill(c, 10, t.text, text);
  fill(c, 11, t.fontDim, fontDim);
  fill(c, 12, t.textSize, textSize);
  fill(c, 13, t.imageRGB, imageRGB);
  fill(c, 14, t.imageMap, imageMap);
  fill(c, 15, t.scroll, scroll);
  fill(c, 18, t.worldMark, worldMark);
  fill(c, 19, t.worldLine, worldLine);
  fill(c, 20, t.worldPolygon, worldPolygon);
  fill(c, 21, t.worldRect, worldRect);
  fill(c, 22, t.worldBox, worldBox);
  fill(c, 23, t.worldArc, worldArc);
  fill(c, 24, t.worldSector, worldSector);
  fill(c, 25, t.worldText, worldText);
  fill(c, 28, t.clipMode, clipMode);
  fill(c, 29, t.clipArea, clipArea);
  fill(c, 30, t.backOpacity, backOpacity);
  fill(c, 31, t.writeMode, writeMode);
  fill(c, 32, t.markType, markType);
  fill(c, 33, t.markSize, markSize);
  fill(c, 34, t.lineStyle, lineStyle);
  fill(c, 35, t.lineWidth, lineWidth);
  fill(c, 36, t.interiorStyle, interiorStyle);
  fill(c, 37, t.hatch, hatch);
  fill(c, 38, t.stipple, stipple);
  fill(c, 39, t.pattern, pattern);
  fill(c, 40, t.font, font);
  fill(c, 41, t.nativeFont, nativeFont);
  fill(c, 42, t.textAlignment, textAlignment);
  fill(c, 43, t.textOrientation, textOrientation);
  fill(c, 44, t.palette, palette);
  fill(c, 45, t.background, background);
  fill(c, 46, t.foreground, foreground);
  fill(c, 47, t.imageRGBA, imageRGBA);
  fill(c, 48, t.readRGB, readRGB);
  fill(c, 49, t.createServerImage, createServerImage);
  fill(c, 50, t.readServerImage, readServerImage);
  fill(c, 51, t.drawServerImage, drawServerImage);
  fill(c, 52, t.destroyServerImage, destroyServerImage);
  fill(c, 53, t.worldWindow, worldWindow);
  fill(c, 54, t.viewport, viewport);
  fill(c, 55, t.worldClipArea, worldClipArea);
  fill(c, 64, t.kill, kill);
  fill(c, 65, t.activate, activate);
  fill(c, 66, t.reactivate, reactivate);
  fill(c, 67, t.deactivate, deactivate);
  fill(c, 68, t.worldModeNotice, worldModeNotice);
}

// The line starts with the operation, not a canvas name, so logOf("play") does not find it; look
// in callLog or use logged. data must be a C string, and the fixed 7 lets a test recognise the
// result.
int play(int xmin, int xmax, int ymin, int ymax, const void *data) {
  theLog.push_back("play " + std::to_string(xmin) + " " + std::to_string(xmax) + " " +
                   std::to_string(ymin) + " " + std::to_string(ymax) + " " +
                   static_cast<const char *>(data));
  return 7;
}

// Logs first, so refused ids show up too; ids 0 to 6 are accepted.
int registerCallback(int id, GrCallbackFunction) {
  theLog.push_back("registerCallback " + std::to_string(id));
  return id >= 0 && id <= 6 ? 0 : -1;
}

GrDriver theDriver = {0xFFF7FEB2u, create, fillTable, nullptr, nullptr};
GrDriver thePlayDriver = {0xF0F6CADDu, create, fillTable, play, registerCallback};

}  // namespace

GrDriver *recordingDriver() { return &theDriver; }
GrDriver *recordingPlayDriver() { return &thePlayDriver; }

std::vector<std::string> &callLog() { return theLog; }
void clearLog() { theLog.clear(); }

std::vector<std::string> logOf(const std::string &operation) {
  std::vector<std::string> out;
  for (const std::string &line : theLog) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string rest = line.substr(space + 1);
    if (rest == operation || rest.rfind(operation + " ", 0) == 0) out.push_back(line);
  }
  return out;
}

bool logged(const std::string &line) {
  for (const std::string &l : theLog)
    if (l == line) return true;
  return false;
}

std::vector<int> &pictureOf(GrCanvas *canvas) {
  return static_cast<RecCanvas *>(canvas->driverCanvas)->picture;
}

// Adds the origin first and flips the row afterwards: on an inverted canvas 100 high with no
// origin offset, y = 10 reads row 100 - 10 - 1 = 89. The point must lie on the picture, since no
// range is checked here.
int pixelAt(GrCanvas *canvas, int x, int y) {
  const RecCanvas *rc = static_cast<const RecCanvas *>(canvas->driverCanvas);
  y += canvas->originY;
  x += canvas->originX;
  if (rc->setup.invertY) y = rc->setup.height - y - 1;
  return rc->picture[static_cast<size_t>(y) * rc->setup.width + x];
}
