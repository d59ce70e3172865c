// What the binary decoders and the clear-text handlers do alike once they have read an
// element's parameters: the point buffer, fonts, hatches, patterns, the colour table, cell
// arrays and texts that come in pieces.

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cgmplayer.h"

namespace {

// A TEXT or RESTRICTED TEXT waiting for its APPEND TEXT pieces.
struct HeldText {
  bool held = false;
  CgmPoint at{0.0, 0.0};
  int restricted = 0;
  std::string text;
};
HeldText heldText;

// The code of the first word that occurs in the name, whatever the case; else 0.
int codeOf(const char *name, const char *const *words, const int *codes, int n) {
  for (int i = 0; i < n; i++)
    if (strcasestr(name, words[i])) return codes[i];
  return 0;
}

}  // namespace

// Stores the point at position n, growing the buffer when n reaches its capacity: 500 at first,
// then 1000, 2000 and so on. One call grows it at most once, so callers must fill the positions in
// order from 0. Returns 1 when the point cannot be stored.
int cgmPutPoint(int n, CgmPoint p) {
  CgmPlayerState &s = cgmState();
  if (n < 0) return 1;
  if (n >= s.pointCapacity) {
    if (s.pointCapacity > (1 << 28)) return 1;
    const int capacity = s.pointCapacity > 0 ? 2 * s.pointCapacity : 500;
    void *grown = realloc(s.points, sizeof(CgmPoint) * static_cast<size_t>(capacity));
    if (!grown) return 1;
    s.points = static_cast<CgmPoint *>(grown);
    s.pointCapacity = capacity;
  }
  s.points[n] = p;
  return 0;
}

void cgmStoreCorners(CgmPoint p, CgmPoint q, double *x1, double *y1, double *x2, double *y2) {
  *x1 = p.x;
  *y1 = p.y;
  *x2 = q.x;
  *y2 = q.y;
}

int cgmSelectFont(int index) {
  CgmPlayerState &s = cgmState();
  s.textFontIndex = index;
  const char *name = static_cast<const char *>(cgmListGet(s.fonts, index));
  if (!name) name = "SYSTEM";
  static const char *const typefaces[] = {"SYSTEM", "COURIER", "TIMES", "HELVETICA"};
  static const int typefaceCodes[] = {0, 1, 2, 3};
  // The longer word comes first because codeOf takes the first match: BOLDITALIC also contains
  // ITALIC and BOLD. Helvetica-Bold gives typeface 3 and style 1.
  static const char *const styles[] = {"BOLDITALIC", "ITALIC", "BOLD", "PLAIN"};
  static const int styleCodes[] = {3, 2, 1, 0};
  s.textTypeface = codeOf(name, typefaces, typefaceCodes, 4);
  s.textStyle = codeOf(name, styles, styleCodes, 4);
  cgmSetFont(s.textTypeface, s.textStyle, s.characterHeight);
  return 0;
}

// Takes ownership of the malloc'd name: the list keeps it, or it is freed here when it cannot be
// added.
void cgmAddFontName(char *name) {
  CgmPlayerState &s = cgmState();
  if (!s.fonts) s.fonts = cgmListNew();
  if (!cgmListAppend(s.fonts, name)) free(name);
}

int cgmHatchIndex(int index) { return index == 3 ? 4 : index == 4 ? 3 : index; }

// Takes ownership of the pattern. One of the same index already in the list is taken out and
// deleted first, so a redefinition replaces it; list positions count from 1.
void cgmPutPattern(CgmPattern *pattern) {
  CgmPlayerState &s = cgmState();
  if (!s.patterns) s.patterns = cgmListNew();
  if (s.patterns)
    for (int i = 1; i <= s.patterns->count; i++) {
      auto *old = static_cast<CgmPattern *>(cgmListGet(s.patterns, i));
      if (old && old->index == pattern->index) {
        cgmListRemove(s.patterns, i);
        delete old;
        break;
      }
    }
  if (!cgmListAppend(s.patterns, pattern)) delete pattern;
}

void cgmSetColourTableEntry(long index, const long *rgb) {
  CgmPlayerState &s = cgmState();
  if (index < 0 || index >= s.colourTableSize) return;
  for (int c = 0; c < 3; c++) s.colourTable[index][c] = rgb[c];
}

// Dividing the limit by nx tests nx * ny without forming a product that might overflow; nx >= 1
// comes first so that the division is not by zero. With a limit of 100, nx = 30 allows ny up to 3.
int cgmCellCountValid(long nx, long ny) {
  return nx >= 1 && ny >= 1 && nx <= CGM_MAX_CELLS && ny <= CGM_MAX_CELLS / nx;
}

int cgmCellGrid(std::vector<long> *cells, long nx, long ny) {
  if (!cgmCellCountValid(nx, ny)) return 1;
  try {
    cells->assign(3 * static_cast<size_t>(nx) * static_cast<size_t>(ny), 0);
  } catch (const std::bad_alloc &) {
    return 1;
  }
  return 0;
}

int cgmPlayCellArray(CgmPoint p, CgmPoint q, CgmPoint r, int nx, int ny, int precision,
                     long *cells) {
  const CgmPlayerState &s = cgmState();
  if (s.colourMode != 1) {
    const size_t n = static_cast<size_t>(nx) * static_cast<size_t>(ny);
    for (size_t i = 0; i < n; i++) {
      long *cell = cells + 3 * i;
      // In indexed mode the first of the cell's three numbers is an index, replaced in place by
      // its colour. An index outside the table becomes 1, and where the table has no entry 1
      // either the cell gets 0, 0, 0.
      long index = cell[0];
      if (index < 0 || index >= s.colourTableSize) index = 1;
      if (index >= s.colourTableSize) {
        cell[0] = cell[1] = cell[2] = 0;
        continue;
      }
      for (int c = 0; c < 3; c++) cell[c] = s.colourTable[index][c];
    }
  }
  return cgmActionCellArray(p, q, r, nx, ny, precision, cells);
}

int cgmTextPiece(CgmPoint at, int restricted, int final, const char *text) {
  // An older held text is drawn first, so texts appear in file order and heldText is free for this
  // one.
  cgmFlushText();
  if (final) return cgmActionText(at, restricted, text ? text : "");
  heldText.held = true;
  heldText.at = at;
  heldText.restricted = restricted;
  heldText.text = text ? text : "";
  return 0;
}

int cgmAppendTextPiece(int final, const char *text) {
  // A piece with nothing to add to has no place to be drawn.
  if (!heldText.held) return 0;
  heldText.text += text ? text : "";
  return final ? cgmFlushText() : 0;
}

int cgmFlushText() {
  if (!heldText.held) return 0;
  // Cleared before the action runs, so a flush made from inside the action finds nothing held.
  heldText.held = false;
  const std::string text = std::move(heldText.text);
  heldText.text.clear();
  return cgmActionText(heldText.at, heldText.restricted, text.c_str());
}

void cgmDropText() {
  heldText.held = false;
  heldText.text.clear();
}
