#pragma once
// One character of a TrueType glyph cache: its bitmap, one byte per pixel (1 ink, 0 background)
// with the glyph's bottom row first, and where to put it.

struct GrGlyph {
  int yOffset;   // row of the bitmap's bottom row above the text box's bottom
  int bearing;   // columns from the pen to the bitmap's first column
  int advance;   // pen movement
  int width;     // bitmap columns, a multiple of 4
  int height;    // bitmap rows
  unsigned char *bitmap;  // owned
  int capacity;  // bytes of bitmap
  int hasBitmap;
};
