#pragma once
// The parameter writers of one metafile encoding (binary, clear text, or the older clear text),
// one table per encoding. The element operations of cgm.h compose every element from these
// eighteen calls, so that one element description serves all the encodings; calls that only lay
// out text (separator, alignColumn, newLine) write nothing in the binary encoding.

#include <cstddef>

#include "CgmColour.h"

struct CgmWriter;

struct CgmEncoder {
  // Opens an element; a binary length above 30 takes the long form (counted as written).
  void (*beginElement)(CgmWriter *w, int elementClass, int id, int length);
  void (*colourIndex)(CgmWriter *w, int index);
  void (*colourComponent)(CgmWriter *w, double value);  // 0 to 1
  void (*directColour)(CgmWriter *w, double red, double green, double blue);
  void (*indexValue)(CgmWriter *w, long value);
  // The names serve the clear text: entry `value` of the table.
  void (*enumerated)(CgmWriter *w, int value, const char *const *names);
  void (*integerValue)(CgmWriter *w, long value);
  void (*unsignedValue)(CgmWriter *w, unsigned long value);
  void (*realValue)(CgmWriter *w, double value);
  void (*stringValue)(CgmWriter *w, const char *s, size_t length);
  void (*vdcValue)(CgmWriter *w, double value);
  void (*pointValue)(CgmWriter *w, double x, double y);
  void (*colourValue)(CgmWriter *w, const CgmColour &colour);
  void (*separator)(CgmWriter *w, const char *literal);
  int (*currentColumn)(CgmWriter *w);
  void (*alignColumn)(CgmWriter *w, int column);
  void (*newLine)(CgmWriter *w);
  void (*endElement)(CgmWriter *w);
};

// The three encoders, by the writer's encoding code.
extern const CgmEncoder cgmClearTextOldEncoder;  // 0
extern const CgmEncoder cgmBinaryEncoder;        // 1
extern const CgmEncoder cgmClearTextEncoder;     // 2
