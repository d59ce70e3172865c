// The binary element reader. Binary elements are not decoded yet, so a binary metafile stops
// at its first element.

#include "cgmplayer.h"

int cgmReadElementBinary() { return 1; }
