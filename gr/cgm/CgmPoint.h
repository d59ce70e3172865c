#pragma once
// A point of the metafile player in virtual device coordinates.

struct CgmPoint {
  double x, y;
};
