// The clear-text encodings: each parameter printed after a blank, keywords and strings without
// one, every element ended by ";" and a line break. The output column is kept so that the
// continuation lines of an element start at fixed columns. Encoding 2 prints colours as
// integers scaled to the colour precision and clamps integer coordinates to 32 bits; the older
// encoding 0 prints colour components as reals between 0 and 1, separated by commas.

#include <cmath>
#include <cstdarg>
#include <cstdint>

#include "CgmEncoder.h"
#include "CgmWriter.h"
#include "cgmcore.h"
#include "cgmtables.h"

namespace {

void print(CgmWriter *w, const char *format, ...) __attribute__((format(printf, 2, 3)));
void print(CgmWriter *w, const char *format, ...) {
  va_list args;
  va_start(args, format);
  const int n = vfprintf(w->file, format, args);
  va_end(args);
  if (n > 0) w->column += n;
}

void beginElement(CgmWriter *w, int elementClass, int id, int) {
  const char *keyword = cgmKeyword(elementClass, id);
  print(w, "%s", keyword ? keyword : "");
}

void integerValue(CgmWriter *w, long v) { print(w, " %ld", v); }
void unsignedValue(CgmWriter *w, unsigned long v) { print(w, " %lu", v); }
void indexValue(CgmWriter *w, long v) { integerValue(w, v); }
void colourIndex(CgmWriter *w, int v) { unsignedValue(w, static_cast<unsigned long>(v)); }
void realValue(CgmWriter *w, double v) { print(w, " %g", v); }

void enumerated(CgmWriter *w, int v, const char *const *names) {
  for (int i = 0; names && names[i]; i++) {
    if (i == v) {
      print(w, " %s", names[i]);
      return;
    }
  }
  integerValue(w, v);  // a value without a name keeps its number
}

void stringValue(CgmWriter *w, const char *s, size_t n) {
  fputc('"', w->file);
  int written = 2;
  for (size_t i = 0; i < n; i++) {
    if (s[i] == '"') {
      fputc('"', w->file);
      written++;
    }
    fputc(s[i], w->file);
    written++;
  }
  fputc('"', w->file);
  w->column += written;
}

void separator(CgmWriter *w, const char *literal) { print(w, " %s", literal); }
int currentColumn(CgmWriter *w) { return w->column; }

void alignColumn(CgmWriter *w, int column) {
  while (w->column < column) {
    fputc(' ', w->file);
    w->column++;
  }
}

void newLine(CgmWriter *w) {
  fputc('\n', w->file);
  w->column = 1;
}

void endElement(CgmWriter *w) {
  fputc(';', w->file);
  newLine(w);
}

// ---- Encoding 2 ---------------------------------------------------------------------------

void colourComponent(CgmWriter *w, double x) {
  unsignedValue(w, static_cast<unsigned long>(cgmScaledComponent(x, w->colourPrecision + 1)));
}

void vdcValue(CgmWriter *w, double v) {
  if (w->vdcType == 1) {
    realValue(w, v);
    return;
  }
  int64_t i = cgmToInt64(v);
  if (i < INT32_MIN) i = INT32_MIN;
  if (i > INT32_MAX) i = INT32_MAX;
  integerValue(w, static_cast<long>(i));
}

// ---- Encoding 0 ---------------------------------------------------------------------------

void oldDirectColour(CgmWriter *w, double r, double g, double b) {
  realValue(w, r);
  separator(w, ",");
  realValue(w, g);
  separator(w, ",");
  realValue(w, b);
}

void oldVdcValue(CgmWriter *w, double v) {
  if (w->vdcType == 1) {
    realValue(w, v);
    return;
  }
  integerValue(w, static_cast<long>(cgmToInt64(v)));
}

}  // namespace

const CgmEncoder cgmClearTextEncoder = {
    beginElement,  colourIndex,  colourComponent, cgmComposedDirectColour, indexValue,
    enumerated,    integerValue, unsignedValue,   realValue,               stringValue,
    vdcValue,      cgmComposedPointValue, cgmComposedColourValue,          separator,
    currentColumn, alignColumn,  newLine,         endElement,
};

const CgmEncoder cgmClearTextOldEncoder = {
    beginElement,  colourIndex,  realValue,     oldDirectColour, indexValue,
    enumerated,    integerValue, unsignedValue, realValue,       stringValue,
    oldVdcValue,   cgmComposedPointValue, cgmComposedColourValue, separator,
    currentColumn, alignColumn,  newLine,       endElement,
};
