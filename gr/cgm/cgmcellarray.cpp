// The cell array action: the cells laid into three byte planes in the canvas's orientation by
// the arrangement of the corners P, Q and R, then stretched into the box of P and Q.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "cgmactions.h"
#include "gr.h"

namespace {

// Where plane cell (row, column) takes its file cell from, for one arrangement.
struct Arrangement {
  bool turned;     // planes of ny columns and nx rows
  bool flipRow;    // file row counted from the far end
  bool flipColumn;
};

// The arrangement of the mapped corners: rows along x stacked along y, or rows along y
// stacked along x, either way in either direction. Corners that fit none are drawn as the
// first (rows along +x, stacked upwards).
Arrangement arrangementOf(int px, int py, int qx, int qy, int rx, int ry) {
  if (py == ry && qx == rx && px != rx && qy != ry) return {false, qy < ry, rx < px};
  if (px == rx && qy == ry && py != ry && qx != rx) {
    // Rows run along y: upwards (+y) or downwards (-y); stacked right (+x) or left (-x).
    const bool down = ry < py, left = qx < rx;
    return {true, left, down};
  }
  return {false, false, false};
}

}  // namespace

int cgmActionCellArray(CgmPoint p, CgmPoint q, CgmPoint r, int nx, int ny, int,
                       const long *cells) {
  if (nx <= 0 || ny <= 0 || !cells) return 0;
  if (cgmCulled(std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.y, q.y), std::max(p.y, q.y)))
    return 0;
  const int px = cgmMapX(p.x), py = cgmMapY(p.y), qx = cgmMapX(q.x), qy = cgmMapY(q.y);
  const int rx = cgmMapX(r.x), ry = cgmMapY(r.y);
  const Arrangement a = arrangementOf(px, py, qx, qy, rx, ry);
  const int columns = a.turned ? ny : nx, rows = a.turned ? nx : ny;
  const size_t size = static_cast<size_t>(columns) * static_cast<size_t>(rows);
  std::vector<unsigned char> planes[3];
  try {
    for (auto &plane : planes) plane.resize(size);
  } catch (const std::bad_alloc &) {
    return 0;
  }
  for (int row = 0; row < rows; row++)
    for (int k = 0; k < columns; k++) {
      // The file's row and column of plane cell (row, k).
      int j = a.turned ? k : row, i = a.turned ? row : k;
      if (a.flipRow) j = ny - 1 - j;
      if (a.flipColumn) i = nx - 1 - i;
      const long *cell = cells + 3 * (static_cast<size_t>(j) * nx + i);
      const size_t at = static_cast<size_t>(row) * columns + k;
      for (int c = 0; c < 3; c++) planes[c][at] = static_cast<unsigned char>(cell[c] & 0xFF);
    }
  const int64_t width = std::llabs(static_cast<int64_t>(qx) - px) + 1;
  const int64_t height = std::llabs(static_cast<int64_t>(qy) - py) + 1;
  grPutImageRectRGB(columns, rows, planes[0].data(), planes[1].data(), planes[2].data(),
                    std::min(px, qx), std::min(py, qy), cgmToInt(static_cast<double>(width)),
                    cgmToInt(static_cast<double>(height)), 0, 0, 0, 0);
  return 0;
}
