// The line stage between a file's own line format and the caller's image buffer. Drivers call
// picFileLineToUser after each line they read into the file's line buffer, and
// picUserLineToFile before each line they write from it. Reading converts orientation, layout,
// bit packing, signedness, data type (to bytes) and colour space (to RGB); writing only
// re-lays out (orientation, layout, alpha, bit packing, signedness).
#pragma once

struct PicFile;

// File lines of one image: the height for a packed file mode, else height x components (the
// alpha plane only when both the file and the user mode have alpha).
int picFileLineCount(const PicFile *file);
// The next (line, plane) pair in the order a driver walks them.
void picFileLineNext(const PicFile *file, int *line, int *plane);
void picFileLineToUser(PicFile *file, void *data, int line, int plane);
void picUserLineToFile(PicFile *file, const void *data, int line, int plane);
// Bytes of a raw line of width pixels of bits each, aligned to 4 or 2 bytes (else to 1).
int picAlignedLineSize(int width, int bits, int alignment);

int picDataTypeMax(int dataType);
int picDataTypeMin(int dataType);
