// Contour line of one level over a regular grid of heights, by marching squares, as a flat array
// of straight segments.
#ifndef GERACURVASDENIVEL_H
#define GERACURVASDENIVEL_H

// The grid holds nx x ny heights row by row (column i, row j at i + nx * j). Every cell of the
// grid is examined. The answer holds 4 * count floats, segment by segment (x1, y1, x2, y2), x a
// column position and y a row position, fractional along the cell edges; the segments come out
// in the reverse order of finding (cells row by row). A height equal to the level counts as
// above it; the two saddle cells join the corners at or above the level. The array comes from
// malloc and the caller frees it; null when it cannot be allocated (the count is then left
// unwritten). Each call keeps its working state to itself. With definidos (a flag per height,
// nonnegative for a height that exists), a cell with a corner that does not exist has no
// contour: a hole is not a height.
float* geraCurvasDeNivel(int nx, int ny, float nivel, const float* alturas, int* numero,
                         const int* definidos = nullptr);

#endif
