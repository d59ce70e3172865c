// Stroke text: characters drawn as open polylines of a stroke font, scaled, turned along a
// baseline direction and optionally transformed, through the canvas's polygon primitives. A
// driver that draws stroke text itself receives the calls instead.

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "GrGlyphCache.h"
#include "GrVectorTextState.h"
#include "gr.h"
#include "grcore.h"
#include "grsimplexfont.h"
#include "grvectortext.h"

namespace {

// Both are set together by grActivateVectorText. The functions below use them without a null
// check, so a canvas must be active before any of them is called.
GrCanvas *activeCanvas = nullptr;
GrVectorTextState *activeVectorText = nullptr;

// Text codes (Windows-1252) to glyph positions (code page 437 glyphs): 128 to 159 go to
// look-alikes, 160 to 255 to the position of the same character in code page 850.
const unsigned char upperMap[128] = {
    63,  63,  39,  159, 34,  46,  197, 206, 94,  37,  83,  60,  79,  63,  90,  63,   // 128
    63,  39,  39,  34,  34,  7,   45,  45,  126, 84,  115, 62,  111, 63,  122, 89,   // 144
    255, 173, 189, 156, 207, 190, 221, 245, 249, 184, 166, 174, 170, 240, 169, 238,  // 160
    248, 241, 253, 252, 239, 230, 244, 250, 247, 251, 167, 175, 172, 171, 243, 168,  // 176
    183, 181, 182, 199, 142, 143, 146, 128, 212, 144, 210, 211, 222, 214, 215, 216,  // 192
    209, 165, 227, 224, 226, 229, 153, 158, 157, 235, 233, 234, 154, 237, 232, 225,  // 208
    133, 160, 131, 198, 132, 134, 145, 135, 138, 130, 136, 137, 141, 161, 140, 139,  // 224
    208, 164, 149, 162, 147, 228, 148, 246, 155, 151, 163, 150, 129, 236, 231, 152,  // 240
};

// Takes an unsigned char because a plain char above 127 may be negative and would index before the
// table. Code 228 reads entry 100 and gives position 132.
int glyphPosition(unsigned char code) { return code < 128 ? code : upperMap[code - 128]; }

// The built-in table is static data and must never reach free, so a state owns its glyphs only
// when they differ from it.
bool ownsGlyphs(const GrVectorTextState *s) { return s->glyphs && s->glyphs != grSimplexGlyphs; }

// Positions the font file did not define hold null strokes, which free accepts.
void freeGlyphTable(const GrVectorGlyph *table) {
  GrVectorGlyph *t = const_cast<GrVectorGlyph *>(table);
  for (int i = 0; i < 256; i++) free(const_cast<signed char *>(t[i].strokes));
  free(t);
}

// Leaves the state pointing at the built-in table, so glyphs is never left dangling. The name and
// metrics are not touched, and the caller has to set them to match.
void releaseLoaded(GrVectorTextState *s) {
  if (ownsGlyphs(s)) freeGlyphTable(s->glyphs);
  s->glyphs = grSimplexGlyphs;
}

// Restores font, metrics, scales, direction and spacing, but not the transform, which survives a
// return to the built-in font.
void resetToBuiltIn(GrVectorTextState *s) {
  releaseLoaded(s);
  snprintf(s->fontName, sizeof s->fontName, "%s", "Simplex II");
  s->fileName[0] = '\0';
  s->height = 28;
  s->top = 28;
  s->middle = 14;
  s->bottom = -7;
  s->xScale = s->yScale = 1.0;
  s->cosine = 1.0;
  s->sine = 0.0;
  s->charSpacing = 1;
  s->lineSpacing = 1;
}

// A pixel coordinate from a real one, truncated and held inside the int range (a font's
// numbers or a size may take a text far off the canvas).
int toPixel(double v) {
  // Only NaN differs from itself. It is caught first because it would pass both range checks and
  // cannot be converted to int.
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(std::trunc(v));
}

// Reads n integers as fscanf(" %d") would, each read whole: the count read, or -1 when a
// number lies outside the int range (which "%d" would wrap into it).
int readInts(FILE *f, int n, int *out) {
  // A count below n means the input ended or held something other than a number, and the values
  // read so far are in out.
  for (int i = 0; i < n; i++) {
    long v;
    if (fscanf(f, " %ld", &v) != 1) return i;
    if (v < INT_MIN || v > INT_MAX) return -1;
    out[i] = static_cast<int>(v);
  }
  return n;
}

// The bytes left in the file after the reading position.
long bytesLeft(FILE *f) {
  // The reading position is put back afterwards, so parsing goes on where it was. A failure yields
  // 0, which makes the caller refuse any glyph that has strokes.
  const long at = ftell(f);
  if (at < 0 || fseek(f, 0, SEEK_END) != 0) return 0;
  const long end = ftell(f);
  fseek(f, at, SEEK_SET);
  return end > at ? end - at : 0;
}

// Reads a stroke font file into a new glyph table; false (nothing kept) on any fault.
bool readFont(FILE *f, GrVectorTextState *s) {
  // Holds the four font metrics in file order: height, top, middle, bottom. Glyph records follow
  // them, each with its own list of strokes.
  int m[4];
  char name[256] = "Unknown";
  // A file that starts with four integers has no name line and keeps the name "Unknown". Otherwise
  // reading starts again from the top and the first line is taken as the name.
  const int first = readInts(f, 4, m);
  if (first < 0) return false;
  if (first != 4) {
    // The first line is the name, cut to what the state holds; a "\r" before the newline goes.
    rewind(f);
    std::string line;
    int ch;
    while ((ch = fgetc(f)) != EOF && ch != '\n') line += static_cast<char>(ch);
    if (ch == EOF && line.empty()) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 255) line.resize(255);
    snprintf(name, sizeof name, "%s", line.c_str());
    if (readInts(f, 4, m) != 4) return false;
  }
  // Character sizes are later divided by the height, so it must be positive.
  if (m[0] <= 0) return false;
  // Zeroed memory gives codes missing from the file a width of 0 and no strokes, so they draw
  // nothing.
  GrVectorGlyph *table = static_cast<GrVectorGlyph *>(calloc(256, sizeof(GrVectorGlyph)));
  if (!table) return false;
  int record[4];
  bool ok = true;
  int read;
  // Fewer than four integers end the list normally, while -1 for a number out of range fails the
  // whole font after the loop.
  while (ok && (read = readInts(f, 4, record)) == 4) {
    const int code = record[0], width = record[1], half = record[2], count = record[3];
    // A stroke takes four bytes at least ("m0 0"): a count the rest of the file cannot hold is
    // refused before anything is allocated for it.
    if (code < 0 || code > 255 || count < 0 || count > bytesLeft(f) / 4) {
      ok = false;
      break;
    }
    // Each stroke is packed into three bytes: operation, x, y. A glyph without strokes, such as a
    // blank, keeps a null pointer.
    signed char *strokes = count > 0 ? static_cast<signed char *>(malloc(3 * static_cast<size_t>(count))) : nullptr;
    if (count > 0 && !strokes) {
      ok = false;
      break;
    }
    for (int k = 0; k < count; k++) {
      char op;
      long x, y;
      // The coordinates are stored as signed chars, so values outside -128 to 127 are refused
      // instead of being wrapped. The blank before %c skips line breaks between strokes.
      if (fscanf(f, " %c %ld %ld", &op, &x, &y) != 3 || x < -128 || x > 127 || y < -128 || y > 127) {
        ok = false;
        break;
      }
      strokes[3 * k] = static_cast<signed char>(op);
      strokes[3 * k + 1] = static_cast<signed char>(x);
      strokes[3 * k + 2] = static_cast<signed char>(y);
    }
    // These strokes are not in the table yet, so freeing the table below would miss them.
    if (!ok) {
      free(strokes);
      break;
    }
    // A later record for the same code replaces the earlier one.
    free(const_cast<signed char *>(table[code].strokes));
    table[code] = GrVectorGlyph{width, half, count, strokes};
  }
  if (!ok || read < 0) {
    freeGlyphTable(table);
    return false;
  }
  // The old font is released only after the new one has been read completely, so a failed read
  // leaves the state as it was. Scales, direction and transform carry over to the new font.
  releaseLoaded(s);
  s->glyphs = table;
  snprintf(s->fontName, sizeof s->fontName, "%s", name);
  s->height = m[0];
  s->top = m[1];
  s->middle = m[2];
  s->bottom = m[3];
  return true;
}

// Width of a string in font units.
double unitsWide(const GrVectorTextState *s, const char *text) {
  double w = 0;
  for (const char *p = text ? text : ""; *p; p++) {
    // Spacing is added after the last character too, as in drawing: widths 20 and 16 with spacing
    // 1 make 38.
    w += s->glyphs[glyphPosition(static_cast<unsigned char>(*p))].width + s->charSpacing;
  }
  return w;
}

// A pen in pixels (truncating every move) or in world units (exact).
template <typename T>
struct Pen {
  T x, y;
  const GrVectorTextState *s;
  // Steps a along the baseline and b at right angles to it. With cosine 0 and sine 1, move(10, 0)
  // adds 10 to y.
  void move(double a, double b) {
    const double dx = a * s->cosine - b * s->sine, dy = a * s->sine + b * s->cosine;
    // In pixels each step is cut towards zero before it is added, so three moves of 2.7 advance 6,
    // not 8. Merging or splitting moves therefore changes the result.
    if (std::is_integral<T>::value) {
      x = static_cast<T>(toPixel(x + std::trunc(dx)));
      y = static_cast<T>(toPixel(y + std::trunc(dy)));
    } else {
      x = static_cast<T>(x + dx);
      y = static_cast<T>(y + dy);
    }
  }
  // The point (x, y) through the transform, when one is set.
  void transformed(double px, double py, T &ox, T &oy) const {
    // The matrix is stored as two rows of three, with the shift in m[2] and m[5]. It is applied to
    // positions already turned along the baseline.
    if (s->hasTransform) {
      const double *m = s->transform;
      const double tx = m[0] * px + m[1] * py + m[2], ty = m[3] * px + m[4] * py + m[5];
      ox = static_cast<T>(std::is_integral<T>::value ? toPixel(tx) : tx);
      oy = static_cast<T>(std::is_integral<T>::value ? toPixel(ty) : ty);
    } else {
      ox = static_cast<T>(px);
      oy = static_cast<T>(py);
    }
  }
  // Moves the start for a line of width w font units by the canvas's text alignment.
  void align(double w) {
    const double vs = s->yScale, hs = s->xScale;
    // Sets the height first. With height 28, top 28, bottom -7 and scale 1, the baseline moves
    // down 28 in the first case, up 7 in the second and down 10.5 in the third. Alignments 9 to 11
    // leave it on the given point.
    switch (activeCanvas->textAlignment) {
      case 0: case 4: case 5: move(0, -s->height * vs); break;
      case 1: case 6: case 7: move(0, -s->bottom * vs); break;
      case 2: case 3: case 8: move(0, -(s->top + s->bottom) / 2.0 * vs); break;
      default: break;
    }
    // Then moves back along the baseline by the full width, by half of it or not at all, so the
    // given point marks the end, centre or start of the text.
    switch (activeCanvas->textAlignment) {
      case 2: case 4: case 6: case 11: move(-w * hs, 0); break;
      case 0: case 1: case 8: case 10: move(-w * hs / 2, 0); break;
      default: break;
    }
  }
};

// These two overloads let the templates below pick the pixel or the world polygon call from their
// coordinate type.
void vertexVectorText(int x, int y) { grPolygonVertex(x, y); }
void vertexVectorText(double x, double y) { grWorldPolygonVertex(x, y); }

// Draws one line, each run of strokes as a polygon of its own. The pen stays in untransformed
// coordinates, and only the vertices sent out go through the transform.
template <typename T>
void drawLineVectorText(T x, T y, const char *text) {
  GrVectorTextState *s = activeVectorText;
  Pen<T> pen{x, y, s};
  pen.align(unitsWide(s, text));
  for (const char *p = text; *p; p++) {
    const GrVectorGlyph &g = s->glyphs[glyphPosition(static_cast<unsigned char>(*p))];
    bool open = false;
    for (int k = 0; k < g.strokeCount && g.strokes; k++) {
      const signed char *st = g.strokes + 3 * k;
      // An "m" closes the running polyline and starts another. Any other operation continues the
      // current one, or opens one if the glyph does not begin with "m". The point itself is added
      // in every case.
      if (st[0] == 'm') {
        if (open) grEndPolygon();
        grBeginPolygon(1);
        open = true;
      } else if (!open) {
        grBeginPolygon(1);
        open = true;
      }
      // Each point is measured from the glyph's origin and not from the point before, so pixel
      // truncation does not build up within a glyph.
      Pen<T> at = pen;
      at.move(st[1] * s->xScale, st[2] * s->yScale);
      T px, py;
      pen.transformed(at.x, at.y, px, py);
      vertexVectorText(px, py);
    }
    if (open) grEndPolygon();
    pen.move((g.width + s->charSpacing) * s->xScale, 0);
  }
}

// Splits the text at newlines and hands each line to the given function, which aligns it by its
// own width. Text of 500 bytes or more is not drawn.
template <typename T>
void drawLines(T x, T y, const char *text, void (*one)(T, T, const char *)) {
  GrVectorTextState *s = activeVectorText;
  const size_t len = strlen(text);
  if (len >= 500) return;
  // A private copy is needed because newlines are overwritten with terminators to cut out the
  // lines.
  char copy[500];
  memcpy(copy, text, len + 1);
  int n = 1;
  for (size_t i = 0; i < len; i++) n += copy[i] == '\n';
  // The built-in font at scale 1 gives a pitch of 28 + 7 + 1 = 36.
  const double pitch = (s->height - s->bottom + s->lineSpacing) * s->yScale;
  Pen<T> pen{x, y, s};
  // Places the first line so that the block as a whole is aligned. For three lines at pitch 36,
  // bottom alignment starts 72 higher so the last line meets the point, top alignment starts at
  // the point, and the others start 36 higher.
  switch (activeCanvas->textAlignment) {
    case 1: case 6: case 7: pen.move(0, (n - 1) * pitch); break;
    case 0: case 4: case 5: break;
    default: pen.move(0, (n - 1) / 2.0 * pitch); break;
  }
  char *line = copy;
  for (int i = 0; i < n; i++) {
    char *end = strchr(line, '\n');
    if (end) *end = '\0';
    one(pen.x, pen.y, line);
    pen.move(0, -pitch);
    if (end) line = end + 1;
  }
}

// Fills corners with x, y pairs, going round the box from the start of its lower edge to the end
// of that edge, then along the upper edge back to the start.
template <typename T>
void bounds(const char *text, T x, T y, T corners[8]) {
  GrVectorTextState *s = activeVectorText;
  Pen<T> start{x, y, s};
  const double w0 = unitsWide(s, text);
  start.align(w0);
  // After alignment the pen is on the baseline, so it is lowered to the font's bottom, which is
  // negative in the built-in font.
  start.move(0, s->bottom * s->yScale);
  double w = w0 * s->xScale, h = s->height * s->yScale;
  if (std::is_integral<T>::value) {
    w = std::trunc(w);
    h = std::trunc(h);
  }
  const double offsets[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (int i = 0; i < 4; i++) {
    // Each corner is reached from the same start through the turned pen and then transformed, so
    // the box follows the text and need not stay upright or rectangular.
    Pen<T> p = start;
    p.move(offsets[i][0], offsets[i][1]);
    start.transformed(p.x, p.y, corners[2 * i], corners[2 * i + 1]);
  }
}

// Returns the earlier matrix, or the identity if none was set, in a static buffer. The next call
// overwrites it, so a caller who wants to restore it later must copy the six numbers first. A null
// matrix switches the transform off.
const double *setTransform(const double *matrix) {
  static double previous[6];
  GrVectorTextState *s = activeVectorText;
  if (s->hasTransform) {
    memcpy(previous, s->transform, sizeof previous);
  } else {
    const double identity[6] = {1, 0, 0, 0, 1, 0};
    memcpy(previous, identity, sizeof previous);
  }
  if (matrix) {
    memcpy(s->transform, matrix, sizeof s->transform);
    s->hasTransform = 1;
  } else {
    s->hasTransform = 0;
  }
  return previous;
}

// Only the direction counts, not the distance: from (0, 0) to (3, 4) gives cosine 0.6 and sine
// 0.8.
void setDirection(double x1, double y1, double x2, double y2) {
  const double length = grVectorLength(x2 - x1, y2 - y1);
  if (length == 0.0 || !std::isfinite(length)) return;  // no direction: keep the previous one
  activeVectorText->cosine = (x2 - x1) / length;
  activeVectorText->sine = (y2 - y1) / length;
}

// Chooses the scales so that this text fills the box: 50 units of text in a width of 100 gives an
// xScale of 2. The two scales are independent, so letters may be stretched.
void setBoxSize(double width, double height, const char *text) {
  GrVectorTextState *s = activeVectorText;
  const double w = unitsWide(s, text);
  if (w <= 0 || width <= 0 || height <= 0) return;  // an empty box keeps the scales
  s->xScale = width / w;
  s->yScale = height / s->height;
}

}  // namespace

// ---- Canvas core hooks ---------------------------------------------------------------------

GrVectorTextState *grCreateVectorTextState() {
  // The zeroed memory matters: resetToBuiltIn reads the glyph pointer, and null tells it there is
  // nothing to free. It also starts the state without a transform.
  GrVectorTextState *s = static_cast<GrVectorTextState *>(calloc(1, sizeof(GrVectorTextState)));
  if (s) resetToBuiltIn(s);
  return s;
}

void grDestroyVectorTextState(GrVectorTextState *s) {
  if (!s) return;
  // Clears the active pointer so that it does not outlive the state.
  if (s == activeVectorText) activeVectorText = nullptr;
  releaseLoaded(s);
  free(s);
}

void grActivateVectorText(GrCanvas *c) {
  activeCanvas = c;
  // The pointer is copied here, so the canvas must be activated again if its state is replaced.
  activeVectorText = c ? c->vectorText : nullptr;
}

// ---- Fonts ---------------------------------------------------------------------------------

GrVectorTextState *grSetVectorFont(const char *fileName) {
  // A driver with its own stroke fonts takes over completely, and the local state is not changed.
  if (activeCanvas->table.vectorFont) return activeCanvas->table.vectorFont(fileName);
  GrVectorTextState *s = activeVectorText;
  // Null selects the built-in font, which also resets scales, direction and spacing.
  if (!fileName) {
    resetToBuiltIn(s);
    return s;
  }
  // Asking again for the loaded file skips the reading and keeps the current settings. An empty
  // stored name means no file is loaded and so never matches.
  if (strcmp(fileName, s->fileName) == 0 && s->fileName[0]) return s;
  if (strlen(fileName) >= sizeof s->fileName) {
    resetToBuiltIn(s);
    return nullptr;
  }
  // The name is tried as given first, then inside the font directory.
  FILE *f = fopen(fileName, "r");
  if (!f) {
    const std::string inDirectory = std::string(grTrueTypeFontDirectory()) + "/" + fileName;
    f = fopen(inDirectory.c_str(), "r");
  }
  const bool ok = f && readFont(f, s);
  if (f) fclose(f);
  // Any failure to open or read ends with the built-in font active and a null result, so text can
  // still be drawn.
  if (!ok) {
    resetToBuiltIn(s);
    return nullptr;
  }
  snprintf(s->fileName, sizeof s->fileName, "%s", fileName);
  return s;
}

GrVectorTextState *grSetWorldVectorFont(const char *fileName) { return grSetVectorFont(fileName); }

// ---- Integer API ---------------------------------------------------------------------------

void grSetVectorTextDirection(int x1, int y1, int x2, int y2) {
  // Setters update the local state even when the driver has a hook, since measuring text always
  // uses that state. Drawing calls, by contrast, leave the work to the hook alone.
  setDirection(x1, y1, x2, y2);
  if (activeCanvas->table.vectorTextDirection) activeCanvas->table.vectorTextDirection(x1, y1, x2, y2);
}

const double *grSetVectorTextTransform(const double *matrix) {
  const double *previous = setTransform(matrix);
  if (activeCanvas->table.vectorTextTransform) activeCanvas->table.vectorTextTransform(matrix);
  return previous;
}

const double *grSetWorldVectorTextTransform(const double *matrix) { return grSetVectorTextTransform(matrix); }

void grSetVectorTextSize(int width, int height, const char *s) {
  setBoxSize(width, height, s);
  if (activeCanvas->table.vectorTextBoxSize) activeCanvas->table.vectorTextBoxSize(width, height, s);
}

// Returns the previous character height in pixels, and -1 only asks for it. Any other size sets
// both scales alike, replacing a stretch from grSetVectorTextSize: 56 with a font height of 28
// gives 2.
int grSetVectorCharSize(int size) {
  GrVectorTextState *s = activeVectorText;
  const int previous = toPixel(s->height * s->yScale);
  if (size != -1) s->xScale = s->yScale = static_cast<double>(size) / s->height;
  if (activeCanvas->table.vectorCharSize) activeCanvas->table.vectorCharSize(size);
  return previous;
}

// Measures along the baseline, without the direction or the transform. Use grGetVectorTextBounds
// for the place the text really covers.
void grGetVectorTextSize(const char *text, int *width, int *height) {
  const GrVectorTextState *s = activeVectorText;
  if (width) *width = toPixel(unitsWide(s, text) * s->xScale);
  if (height) *height = toPixel(s->height * s->yScale);
}

void grGetVectorTextBounds(const char *text, int x, int y, int corners[8]) {
  if (corners) bounds<int>(text, x, y, corners);
}

void grDrawVectorText(int x, int y, const char *text) {
  if (!text) return;
  if (activeCanvas->table.vectorText) {
    activeCanvas->table.vectorText(x, y, text);
    return;
  }
  drawLineVectorText<int>(x, y, text);
}

void grDrawMultiLineVectorText(int x, int y, const char *text) {
  if (!text) return;
  if (activeCanvas->table.multiLineVectorText) {
    activeCanvas->table.multiLineVectorText(x, y, text);
    return;
  }
  // Lines go through grDrawVectorText, so a driver that has only the single-line hook still
  // receives each line.
  drawLines<int>(x, y, text, grDrawVectorText);
}

// ---- World API -----------------------------------------------------------------------------

void grSetWorldVectorTextDirection(double x1, double y1, double x2, double y2) {
  setDirection(x1, y1, x2, y2);
  if (activeCanvas->table.worldVectorTextDirection) activeCanvas->table.worldVectorTextDirection(x1, y1, x2, y2);
}

void grSetWorldVectorTextSize(double width, double height, const char *s) {
  setBoxSize(width, height, s);
  if (activeCanvas->table.worldVectorTextBoxSize) activeCanvas->table.worldVectorTextBoxSize(width, height, s);
}

// Works as grSetVectorCharSize does, but the previous height is returned without truncation.
double grSetWorldVectorCharSize(double size) {
  GrVectorTextState *s = activeVectorText;
  const double previous = s->height * s->yScale;
  if (size != -1) s->xScale = s->yScale = size / s->height;
  if (activeCanvas->table.worldVectorCharSize) activeCanvas->table.worldVectorCharSize(size);
  return previous;
}

void grGetWorldVectorTextSize(const char *text, double *width, double *height) {
  const GrVectorTextState *s = activeVectorText;
  if (width) *width = unitsWide(s, text) * s->xScale;
  if (height) *height = s->height * s->yScale;
}

void grGetWorldVectorTextBounds(const char *text, double x, double y, double corners[8]) {
  if (corners) bounds<double>(text, x, y, corners);
}

void grDrawWorldVectorText(double x, double y, const char *text) {
  if (!text) return;
  if (activeCanvas->table.worldVectorText) {
    activeCanvas->table.worldVectorText(x, y, text);
    return;
  }
  drawLineVectorText<double>(x, y, text);
}

void grDrawWorldMultiLineVectorText(double x, double y, const char *text) {
  if (!text) return;
  if (activeCanvas->table.worldMultiLineVectorText) {
    activeCanvas->table.worldMultiLineVectorText(x, y, text);
    return;
  }
  // As in the integer version, each line passes through the single-line function and its driver
  // hook.
  drawLines<double>(x, y, text, grDrawWorldVectorText);
}
