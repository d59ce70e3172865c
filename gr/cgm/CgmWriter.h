#pragma once
// An open metafile being written element by element (see cgm.h). The precisions are the ones
// the metafile has declared so far; the sizes derived from them give the binary length of each
// element before it is written.

#include <sys/types.h>

#include <cstdio>

struct CgmEncoder;

// Nesting levels of binary elements that may be open at once.
constexpr int CGM_MAX_LEVELS = 5;

struct CgmWriter {
  FILE *file;
  const CgmEncoder *encoder;
  int encoding;  // 0 older clear text, 1 binary, 2 clear text

  int vdcType;  // 0 integer, 1 real
  // Precisions: bytes - 1, except the real ones, which are rows of the real-precision table.
  int integerPrecision, realPrecision, indexPrecision, colourPrecision, colourIndexPrecision;
  int maxColourIndex;
  int colourSelectionMode;  // 0 indexed, 1 direct
  int lineWidthMode, markerSizeMode, edgeWidthMode;  // 0 absolute, 1 scaled
  int vdcIntegerPrecision, vdcRealPrecision;

  // Bytes of one value of each kind, as the binary encoding writes it now.
  int vdcSize, integerSize, realSize, indexSize, directColourSize, colourIndexSize, colourSize;
  int lineWidthSize, markerSizeSize, edgeWidthSize;

  int column;  // clear text: the output column, 1 at the start of a line

  // Open binary elements: the innermost is `depth` (-1 when none). Each level counts its
  // parameter bytes of the current partition and knows where its pending length word is (-1
  // for a short-form element).
  int depth;
  long counts[CGM_MAX_LEVELS];
  off_t lengthPositions[CGM_MAX_LEVELS];
  // Elements begun beyond the deepest level: they are left out whole, with their parameters.
  int dropped;
};
