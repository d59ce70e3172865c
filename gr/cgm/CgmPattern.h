#pragma once
// One entry of the player's pattern table: nx x ny colours, row after row, each three
// components as the metafile gave them (a colour index stays an index in the first one).

#include <vector>

struct CgmPattern {
  int index = 0;
  int nx = 0, ny = 0;
  std::vector<long> colours;  // 3 per cell
};
