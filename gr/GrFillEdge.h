#pragma once
// One edge of the scan-line polygon fill: it covers the rows from bottomY up to topY - 1 and
// crosses each at currentX, stepped down one row at a time.

struct GrFillEdge {
  int topY;        // the larger end y
  int bottomY;     // the smaller end y
  float currentX;  // starts at the x of the top end
  float stepX;     // x change per row
};
