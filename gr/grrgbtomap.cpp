// Reduction of an RGB image to an indexed image of at most 256 colours: the exact colours when
// there are few enough, otherwise a median-cut palette from a reduced-precision histogram and a
// Floyd-Steinberg mapping with a limited error.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gr.h"

namespace {

// Histogram precision: 5 bits of red, 6 of green, 5 of blue.
constexpr int C0_CELLS = 32, C1_CELLS = 64, C2_CELLS = 32;
// Bits dropped from an 8-bit value to get its cell: red 200 falls in cell 25, green 200 in cell
// 50.
constexpr int C0_SHIFT = 3, C1_SHIFT = 2, C2_SHIFT = 3;
// Weights of the channels in every distance.
constexpr int C0_SCALE = 2, C1_SCALE = 3, C2_SCALE = 1;
// Cells per block of the nearest-colour cache: 4 x 8 x 4.
constexpr int BOX_C0_LOG = 2, BOX_C1_LOG = 3, BOX_C2_LOG = 2;
constexpr int BOX_C0 = 1 << BOX_C0_LOG, BOX_C1 = 1 << BOX_C1_LOG, BOX_C2 = 1 << BOX_C2_LOG;
// Shift from an 8-bit value to its cache block; each block spans 32 levels in every channel.
constexpr int BOX_C0_SHIFT = C0_SHIFT + BOX_C0_LOG;
constexpr int BOX_C1_SHIFT = C1_SHIFT + BOX_C1_LOG;
constexpr int BOX_C2_SHIFT = C2_SHIFT + BOX_C2_LOG;
// Weighted distance between neighbouring cell centres: 16 for red, 12 for green and 8 for blue.
constexpr int STEP_C0 = (1 << C0_SHIFT) * C0_SCALE;
constexpr int STEP_C1 = (1 << C1_SHIFT) * C1_SCALE;
constexpr int STEP_C2 = (1 << C2_SHIFT) * C2_SCALE;

typedef uint16_t Cell;

// The same cells serve twice: first as pixel counts, then as the cache of nearest colours, where 0
// means not yet worked out.
struct Histogram {
  Cell *cells;
  Cell &at(int c0, int c1, int c2) { return cells[(c0 * C1_CELLS + c1) * C2_CELLS + c2]; }
};

// The limits are inclusive cell numbers. volume is the squared weighted diagonal, and colourCount
// counts the cells in use, not the pixels.
struct Box {
  int c0min, c0max, c1min, c1max, c2min, c2max;
  long volume;
  long colourCount;
};

// Red is in the high byte, the same layout as the palette entries, so table values can be copied
// out directly.
uint32_t packed(const unsigned char *r, const unsigned char *g, const unsigned char *b, size_t i) {
  return (static_cast<uint32_t>(r[i]) << 16) | (static_cast<uint32_t>(g[i]) << 8) | b[i];
}

// Position of `c` in the sorted table, or where it would be inserted.
int lowerBound(const uint32_t *table, int count, uint32_t c) {
  // The search range excludes hi, so a colour above all others gives count.
  int lo = 0, hi = count;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (table[mid] < c) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// The exact-colour pass; false when the image has more than n colours.
bool exactColours(int width, int height, const unsigned char *r, const unsigned char *g,
                  const unsigned char *b, unsigned char *indices, int n, int *colours,
                  int *used) {
  // The caller keeps n at 256 or less, so the table cannot overflow.
  uint32_t table[256];
  int count = 0;
  const size_t pixels = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < pixels; i++) {
    const uint32_t c = packed(r, g, b, i);
    const int at = lowerBound(table, count, c);
    if (at < count && table[at] == c) continue;
    // A new colour with the table full ends the pass before the indices or colours are written.
    if (count == n) return false;
    // The larger colours move up one place to keep the table sorted for the search.
    memmove(table + at + 1, table + at, sizeof(uint32_t) * (count - at));
    table[at] = c;
    count++;
  }
  // Indices need a second pass, because every insertion shifts the positions of larger colours.
  for (size_t i = 0; i < pixels; i++) {
    indices[i] = static_cast<unsigned char>(lowerBound(table, count, packed(r, g, b, i)));
  }
  // All n entries are written, so the caller's table must hold n values even when fewer are used.
  for (int i = 0; i < n; i++) colours[i] = i < count ? static_cast<int>(table[i]) : 0;
  *used = count;
  return true;
}

// Moves the limits of a box inward to the cells in use, then measures it.
void shrink(Histogram &h, Box &box) {
  int lo[3] = {box.c0min, box.c1min, box.c2min};
  int hi[3] = {box.c0max, box.c1max, box.c2max};

  // A cell of the box's plane at value v of axis a is in use (the other two axes walked in
  // their order).
  auto planeInUse = [&](int a, int v) {
    // The two other axes: 1 and 2 for axis 0, 0 and 2 for axis 1, 0 and 1 for axis 2.
    const int outer = a == 0 ? 1 : 0, inner = a == 2 ? 1 : 2;
    int cell[3];
    cell[a] = v;
    for (cell[outer] = lo[outer]; cell[outer] <= hi[outer]; cell[outer]++)
      for (cell[inner] = lo[inner]; cell[inner] <= hi[inner]; cell[inner]++)
        if (h.at(cell[0], cell[1], cell[2])) return true;
    return false;
  };
  // Limits already narrowed on one axis shorten the scans on the next. An axis one cell wide has
  // nothing to give up and is skipped.
  for (int a = 0; a < 3; a++) {
    if (hi[a] > lo[a])
      for (int v = lo[a]; v <= hi[a]; v++)
        if (planeInUse(a, v)) { lo[a] = v; break; }
    if (hi[a] > lo[a])
      for (int v = hi[a]; v >= lo[a]; v--)
        if (planeInUse(a, v)) { hi[a] = v; break; }
  }

  const int c0min = lo[0], c0max = hi[0], c1min = lo[1], c1max = hi[1], c2min = lo[2], c2max = hi[2];
  box.c0min = c0min; box.c0max = c0max;
  box.c1min = c1min; box.c1max = c1max;
  box.c2min = c2min; box.c2max = c2max;

  // A box of a single cell gets volume 0, which marks it as impossible to split.
  const long d0 = ((c0max - c0min) << C0_SHIFT) * C0_SCALE;
  const long d1 = ((c1max - c1min) << C1_SHIFT) * C1_SCALE;
  const long d2 = ((c2max - c2min) << C2_SHIFT) * C2_SCALE;
  box.volume = d0 * d0 + d1 * d1 + d2 * d2;

  long count = 0;
  for (int c0 = c0min; c0 <= c0max; c0++)
    for (int c1 = c1min; c1 <= c1max; c1++)
      for (int c2 = c2min; c2 <= c2max; c2++)
        if (h.at(c0, c1, c2)) count++;
  box.colourCount = count;
}

// Splits one box at a time until there are n or none can be split, and returns the number made.
// The boxes array must hold n entries.
int medianCut(Histogram &h, Box *boxes, int n) {
  int count = 1;
  boxes[0] = Box{0, C0_CELLS - 1, 0, C1_CELLS - 1, 0, C2_CELLS - 1, 0, 0};
  shrink(h, boxes[0]);
  while (count < n) {
    Box *pick = nullptr;
    // The first splits go to the box with the most cells in use, the later ones to the largest
    // box. With n = 256 the change comes once there are 129 boxes.
    if (count * 2 <= n) {
      long most = 0;
      for (int i = 0; i < count; i++)
        if (boxes[i].colourCount > most && boxes[i].volume > 0) {
          most = boxes[i].colourCount;
          pick = &boxes[i];
        }
    } else {
      long most = 0;
      for (int i = 0; i < count; i++)
        if (boxes[i].volume > most) {
          most = boxes[i].volume;
          pick = &boxes[i];
        }
    }
    // Every box left is a single cell, so the palette ends up with fewer than n colours.
    if (!pick) break;
    Box &b2 = boxes[count];
    // The new box starts as a full copy, then takes the upper half while the picked box keeps the
    // lower.
    b2 = *pick;
    const int len0 = ((pick->c0max - pick->c0min) << C0_SHIFT) * C0_SCALE;
    const int len1 = ((pick->c1max - pick->c1min) << C1_SHIFT) * C1_SCALE;
    const int len2 = ((pick->c2max - pick->c2min) << C2_SHIFT) * C2_SCALE;
    // Equal lengths favour green, then red, because the later axes must be strictly longer.
    int axis = 1, longest = len1;
    if (len0 > longest) { longest = len0; axis = 0; }
    if (len2 > longest) axis = 2;
    int split;
    switch (axis) {
      case 0:
        // Limits 0 to 31 split into 0 to 15 and 16 to 31. The box was shrunk before, so both end
        // planes are in use and neither half is empty.
        split = (pick->c0max + pick->c0min) / 2;
        pick->c0max = split;
        b2.c0min = split + 1;
        break;
      case 1:
        split = (pick->c1max + pick->c1min) / 2;
        pick->c1max = split;
        b2.c1min = split + 1;
        break;
      default:
        split = (pick->c2max + pick->c2min) / 2;
        pick->c2max = split;
        b2.c2min = split + 1;
        break;
    }
    // Both halves may have empty margins, and their measures are needed for the next pick.
    shrink(h, *pick);
    shrink(h, b2);
    count++;
  }
  return count;
}

// The count-weighted mean of a box's cell centres.
int boxColour(Histogram &h, const Box &box) {
  long total = 0, t0 = 0, t1 = 0, t2 = 0;
  for (int c0 = box.c0min; c0 <= box.c0max; c0++)
    for (int c1 = box.c1min; c1 <= box.c1max; c1++)
      for (int c2 = box.c2min; c2 <= box.c2max; c2++) {
        const long count = h.at(c0, c1, c2);
        if (!count) continue;
        total += count;
        // Each cell counts with its centre: red cell 25 stands for 200 + 4 = 204.
        t0 += ((c0 << C0_SHIFT) + ((1 << C0_SHIFT) >> 1)) * count;
        t1 += ((c1 << C1_SHIFT) + ((1 << C1_SHIFT) >> 1)) * count;
        t2 += ((c2 << C2_SHIFT) + ((1 << C2_SHIFT) >> 1)) * count;
      }
  if (total == 0) return 0;
  // Adding half the total rounds the mean to the nearest level.
  const int r = static_cast<int>((t0 + (total >> 1)) / total);
  const int g = static_cast<int>((t1 + (total >> 1)) / total);
  const int b = static_cast<int>((t2 + (total >> 1)) / total);
  return (r << 16) | (g << 8) | b;
}

inline int red(int c) { return (c >> 16) & 255; }
inline int green(int c) { return (c >> 8) & 255; }
inline int blue(int c) { return c & 255; }

// Fills the cache for the 4 x 8 x 4 block of cells that holds cell (c0, c1, c2) with the index
// + 1 of each cell's nearest palette colour.
void fillBlock(Histogram &h, const int *palette, int count, int c0, int c1, int c2) {
  c0 >>= BOX_C0_LOG;
  c1 >>= BOX_C1_LOG;
  c2 >>= BOX_C2_LOG;
  // Centres of the block's first and last cells. For the first red block these are 4 and 28, for
  // green 2 and 30.
  const int minc0 = (c0 << BOX_C0_SHIFT) + ((1 << C0_SHIFT) >> 1);
  const int minc1 = (c1 << BOX_C1_SHIFT) + ((1 << C1_SHIFT) >> 1);
  const int minc2 = (c2 << BOX_C2_SHIFT) + ((1 << C2_SHIFT) >> 1);
  const int maxc0 = minc0 + ((1 << BOX_C0_SHIFT) - (1 << C0_SHIFT));
  const int maxc1 = minc1 + ((1 << BOX_C1_SHIFT) - (1 << C1_SHIFT));
  const int maxc2 = minc2 + ((1 << BOX_C2_SHIFT) - (1 << C2_SHIFT));
  const int centre0 = (minc0 + maxc0) >> 1;
  const int centre1 = (minc1 + maxc1) >> 1;
  const int centre2 = (minc2 + maxc2) >> 1;

  // Candidates: colours that may be nearest to some cell of the block.
  long minDist[256];
  long bound = 0x7FFFFFFFL;
  // Gives the smallest and largest squared distance from a colour to the block along one axis. For
  // red 10 against 4 to 28 the smallest is 0 and the largest is (18 * 2) squared, 1296.
  auto axis = [](int x, int lo, int hi, int centre, int scale, long &mind, long &maxd) {
    long t;
    if (x < lo) {
      t = (x - lo) * scale; mind = t * t;
      t = (x - hi) * scale; maxd = t * t;
    } else if (x > hi) {
      t = (x - hi) * scale; mind = t * t;
      t = (x - lo) * scale; maxd = t * t;
    } else {
      mind = 0;
      t = (x <= centre ? x - hi : x - lo) * scale;
      maxd = t * t;
    }
  };
  for (int i = 0; i < count; i++) {
    long a, b, total = 0, far = 0;
    axis(red(palette[i]), minc0, maxc0, centre0, C0_SCALE, a, b);
    total += a; far += b;
    axis(green(palette[i]), minc1, maxc1, centre1, C1_SCALE, a, b);
    total += a; far += b;
    axis(blue(palette[i]), minc2, maxc2, centre2, C2_SCALE, a, b);
    total += a; far += b;
    minDist[i] = total;
    // Some colour lies within this bound of every cell, so a colour whose smallest distance
    // exceeds it cannot be nearest anywhere in the block.
    if (far < bound) bound = far;
  }
  int candidates[256];
  int ncand = 0;
  for (int i = 0; i < count; i++)
    if (minDist[i] <= bound) candidates[ncand++] = i;

  // Nearest candidate per cell, distances stepped incrementally along each axis.
  long best[BOX_C0 * BOX_C1 * BOX_C2];
  int winner[BOX_C0 * BOX_C1 * BOX_C2];
  for (long &d : best) d = 0x7FFFFFFFL;
  for (int &w : winner) w = 0;
  for (int k = 0; k < ncand; k++) {
    const int ic = candidates[k];
    // The distance starts at the block's first cell, weighted per channel.
    long inc0 = (minc0 - red(palette[ic])) * C0_SCALE;
    long dist0 = inc0 * inc0;
    long inc1 = (minc1 - green(palette[ic])) * C1_SCALE;
    dist0 += inc1 * inc1;
    long inc2 = (minc2 - blue(palette[ic])) * C2_SCALE;
    dist0 += inc2 * inc2;
    // Moving from d to d + s adds 2ds + s squared, and that step itself grows by 2s squared. With
    // d = 10 and s = 16, 100 + 576 gives 676, which is 26 squared.
    inc0 = inc0 * (2 * STEP_C0) + STEP_C0 * STEP_C0;
    inc1 = inc1 * (2 * STEP_C1) + STEP_C1 * STEP_C1;
    inc2 = inc2 * (2 * STEP_C2) + STEP_C2 * STEP_C2;
    int cell = 0;
    long xx0 = inc0;
    for (int i0 = 0; i0 < BOX_C0; i0++) {
      long dist1 = dist0, xx1 = inc1;
      for (int i1 = 0; i1 < BOX_C1; i1++) {
        long dist2 = dist1, xx2 = inc2;
        for (int i2 = 0; i2 < BOX_C2; i2++) {
          // On equal distances the lower palette index stays.
          if (dist2 < best[cell]) {
            best[cell] = dist2;
            winner[cell] = ic;
          }
          dist2 += xx2;
          xx2 += 2 * STEP_C2 * STEP_C2;
          cell++;
        }
        dist1 += xx1;
        xx1 += 2 * STEP_C1 * STEP_C1;
      }
      dist0 += xx0;
      xx0 += 2 * STEP_C0 * STEP_C0;
    }
  }

  c0 <<= BOX_C0_LOG;
  c1 <<= BOX_C1_LOG;
  c2 <<= BOX_C2_LOG;
  // The cells are walked in the same order as in the search, so one counter matches each winner to
  // its cell.
  int cell = 0;
  for (int i0 = 0; i0 < BOX_C0; i0++)
    for (int i1 = 0; i1 < BOX_C1; i1++)
      for (int i2 = 0; i2 < BOX_C2; i2++)
        h.at(c0 + i0, c1 + i1, c2 + i2) = static_cast<Cell>(winner[cell++] + 1);
}

// Error limit for -255..255: the error passes unchanged below 16, at half slope up to 48 and is
// held at 32 beyond.
void buildErrorLimit(int *limit) {
  // The pointer must have 255 entries on either side, since negative errors are used as
  // subscripts. An error of 30 gives 23, and -30 gives -23.
  for (int e = 0; e <= 255; e++) {
    int out;
    if (e < 16) {
      out = e;
    } else if (e < 48) {
      out = 16 + (e - 16) / 2;
    } else {
      out = 32;
    }
    limit[e] = out;
    limit[-e] = -out;
  }
}

inline int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

// Returns the number of palette colours in use, or 0 for unusable arguments or failed memory. An n
// outside 1 to 256 counts as 256.
int grRGBToMap(int width, int height, const unsigned char *r, const unsigned char *g,
               const unsigned char *b, unsigned char *indices, int n, int *colours) {
  if (width <= 0 || height <= 0 || !r || !g || !b || !indices || !colours) return 0;
  if (n <= 0 || n > 256) n = 256;

  int used = 0;
  // An image with few enough colours keeps them exactly and is not dithered.
  if (exactColours(width, height, r, g, b, indices, n, colours, &used)) return used;

  Histogram h{static_cast<Cell *>(calloc(C0_CELLS * C1_CELLS * C2_CELLS, sizeof(Cell)))};
  // One spare entry at each end lets the error spread past the first and last pixel without a
  // test.
  int16_t *errors = static_cast<int16_t *>(calloc(3 * (static_cast<size_t>(width) + 2), sizeof(int16_t)));
  int *limitTable = static_cast<int *>(malloc(511 * sizeof(int)));
  Box *boxes = static_cast<Box *>(malloc(256 * sizeof(Box)));
  if (!h.cells || !errors || !limitTable || !boxes) {
    free(h.cells);
    free(errors);
    free(limitTable);
    free(boxes);
    return 0;
  }

  const size_t pixels = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < pixels; i++) {
    Cell &cell = h.at(r[i] >> C0_SHIFT, g[i] >> C1_SHIFT, b[i] >> C2_SHIFT);
    // The count stops at 65535; wrapping round to 0 would make a busy cell look unused.
    if (cell != 0xFFFF) cell++;
  }

  const int count = medianCut(h, boxes, n);
  for (int i = 0; i < count; i++) colours[i] = boxColour(h, boxes[i]);
  for (int i = count; i < n; i++) colours[i] = 0;

  // Map with dithering; the histogram becomes the cache of nearest colours.
  memset(h.cells, 0, C0_CELLS * C1_CELLS * C2_CELLS * sizeof(Cell));
  // Pointing at the middle makes limit[-255] the first entry of the block.
  int *limit = limitTable + 255;
  buildErrorLimit(limit);
  // errors[3 * k + channel] for k = 0 .. width + 1; pixel x reads entry x + 1.
  for (int row = 0; row < height; row++) {
    // Rows alternate in direction, so the error is not pushed the same way in every row.
    const bool leftToRight = (row % 2) == 0;
    const size_t rowStart = static_cast<size_t>(row) * width;
    // carry goes to the next pixel in the row; sum1 and sum5 gather the shares for the row below
    // until their entry can be written.
    int carry[3] = {0, 0, 0}, sum1[3] = {0, 0, 0}, sum5[3] = {0, 0, 0};
    for (int step = 0; step < width; step++) {
      const int x = leftToRight ? step : width - 1 - step;
      const size_t i = rowStart + x;
      const int in[3] = {r[i], g[i], b[i]};
      int value[3];
      for (int ch = 0; ch < 3; ch++) {
        // Errors are kept in sixteenths; adding 8 before the shift rounds. A carry of 140 alone
        // gives 9.
        const int e = (carry[ch] + errors[3 * (x + 1) + ch] + 8) >> 4;
        value[ch] = clampByte(limit[e] + in[ch]);
      }
      const int c0 = value[0] >> C0_SHIFT, c1 = value[1] >> C1_SHIFT, c2 = value[2] >> C2_SHIFT;
      Cell &cached = h.at(c0, c1, c2);
      // cached is a reference into the histogram, so it shows the new value once the block is
      // filled.
      if (cached == 0) fillBlock(h, colours, count, c0, c1, c2);
      const int index = cached - 1;
      indices[i] = static_cast<unsigned char>(index);
      const int chosen[3] = {red(colours[index]), green(colours[index]), blue(colours[index])};
      // The entry behind the current pixel, in the direction of travel. It has already been read
      // for this row, so one array can serve both rows.
      const int w = leftToRight ? x : x + 2;
      for (int ch = 0; ch < 3; ch++) {
        // The error is measured from the limited and clamped value, so what was cut off there is
        // not passed on.
        const int e = value[ch] - chosen[ch];
        // The pixel below the previous one is complete here: 3 parts of this error, 5 of the
        // previous and 1 of the one before. With the 7 carried along the row, the shares add up to
        // 16.
        errors[3 * w + ch] = static_cast<int16_t>(sum5[ch] + 3 * e);
        sum5[ch] = sum1[ch] + 5 * e;
        sum1[ch] = e;
        carry[ch] = 7 * e;
      }
    }
    // The entry below the last pixel has no later step to write it, so it is stored here.
    const int last = leftToRight ? width : 1;
    for (int ch = 0; ch < 3; ch++) errors[3 * last + ch] = static_cast<int16_t>(sum5[ch]);
  }

  free(h.cells);
  free(errors);
  free(limitTable);
  free(boxes);
  return count;
}
