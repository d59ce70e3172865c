#pragma once
// One colour parameter handed to the metafile writer: the index is written while the metafile
// selects colours by index, the three components (0 to 1, red, green, blue) while it selects
// them directly.

struct CgmColour {
  int index;
  double red, green, blue;
};
