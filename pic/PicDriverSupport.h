// Small pieces the format drivers share: single items in the file's byte order, the
// compression names a driver lists, and the byte work of raw file lines.
#pragma once

struct PicBinaryFile;
struct PicFile;
class PicFormat;

// One unsigned item of 1, 2 or 4 bytes in the file's byte order: 1 when it was transferred
// whole, 0 otherwise (the value is then 0).
int picBinReadU8(PicBinaryFile *f, unsigned *value);
int picBinReadU16(PicBinaryFile *f, unsigned *value);
int picBinReadU32(PicBinaryFile *f, unsigned *value);
int picBinWriteU8(PicBinaryFile *f, unsigned value);
int picBinWriteU16(PicBinaryFile *f, unsigned value);
int picBinWriteU32(PicBinaryFile *f, unsigned value);
// count zero bytes: 1 when all were written.
int picBinWriteZeros(PicBinaryFile *f, long long count);

// 1 when name is absent, empty or one of the format's compression names (exact comparison).
int picFormatListsCompression(const PicFormat *format, const char *name);

// Clears the bytes of the line buffer between the end of width pixels of bits each and
// rawBytes, so that the padding of a written line never carries what the buffer held before.
void picLinePadZero(PicFile *file, int bits, int rawBytes);

// Reverses the byte order of each of width pixels of 3 or 4 bytes in place: blue, green, red
// becomes red, green, blue and back; four bytes a, b, g, r become r, g, b, a.
void picPixelBytesReverse(unsigned char *line, int width, int bytesPerPixel);
