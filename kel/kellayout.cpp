// Layout of element trees: natural sizes bottom-up, current sizes top-down, positions.
//
// Until the full layout of boxes, frames and controls is built, a dialog takes its size from
// its own "RASTERSIZE" ("%dx%d" pixels) and keeps its present size otherwise; the elements
// inside it keep theirs. The signatures are those the whole layout keeps.
#include "kelcore.h"

#include <cstdio>

int kelLayoutNaturalSize(KelElement* e)
{
  if (!e)
    return 0;
  if (e->controlClass)
    return kelCallSetNaturalSize(e);
  if (e->className == KEL_CLASS_DIALOG)
  {
    const char* size = static_cast<const char*>(kelTableGet(e->attributes, "RASTERSIZE"));
    int w = 0, h = 0;
    if (size && std::sscanf(size, "%dx%d", &w, &h) == 2)
    {
      e->naturalWidth = w;
      e->naturalHeight = h;
    }
  }
  return static_cast<int>(e->expand);
}

void kelLayoutCurrentSize(KelElement* e, int width, int height)
{
  if (!e)
    return;
  if (e->controlClass)
  {
    kelCallSetCurrentSize(e, width, height);
    return;
  }
  e->currentWidth = width;
  e->currentHeight = height;
}

void kelLayoutPosition(KelElement* e, int x, int y)
{
  if (!e)
    return;
  if (e->controlClass)
  {
    kelCallSetPosition(e, x, y);
    return;
  }
  e->x = x;
  e->y = y;
}

int kelLayoutCompute(KelElement* e)
{
  if (!e)
    return 1;
  kelLayoutNaturalSize(e);
  if (e->className == KEL_CLASS_DIALOG)
  {
    kelLayoutCurrentSize(e, e->naturalWidth, e->naturalHeight);
    kelLayoutPosition(e, 0, 0);
  }
  else
  {
    kelLayoutCurrentSize(e, e->currentWidth, e->currentHeight);
    kelLayoutPosition(e, e->x, e->y);
  }
  return 0;
}
