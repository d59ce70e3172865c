// Small pieces the format drivers share: attributes read as text or as a number, text written
// as one line, single items and bytes in the file's byte order, the compression names a driver
// lists, and the byte work of raw file lines.
#pragma once

class PicAttributeTable;
class PicFormat;
struct PicBinaryFile;
struct PicFile;

// The text of a byte attribute and its count (terminator included), or null when the attribute
// is absent, empty or not of bytes.
const char *picTextAttribute(const PicAttributeTable *table, const char *name, int *count);
// The first value of a numeric attribute of any type, or fallback when it is absent.
double picNumberAttribute(const PicAttributeTable *table, const char *name, double fallback);
// 1 when the attribute exists and its first value is a number.
int picHasNumberAttribute(const PicAttributeTable *table, const char *name);
// Sets a text attribute of the given length (its count is length + 1).
void picSetTextAttribute(PicAttributeTable *table, const char *name, const char *text, int length);

// Writes text up to its first carriage return, line feed or zero byte, at most count - 1 bytes
// (a text attribute's count counts its terminator). 1 when everything was written.
int picWriteTextLine(PicBinaryFile *f, const char *text, int count);

// One unsigned item of 1, 2 or 4 bytes in the file's byte order: 1 when it was transferred
// whole, 0 otherwise (the value is then 0).
int picBinReadU8(PicBinaryFile *f, unsigned *value);
int picBinReadU16(PicBinaryFile *f, unsigned *value);
int picBinReadU32(PicBinaryFile *f, unsigned *value);
int picBinWriteU8(PicBinaryFile *f, unsigned value);
int picBinWriteU16(PicBinaryFile *f, unsigned value);
int picBinWriteU32(PicBinaryFile *f, unsigned value);
// count bytes, and count zero bytes: 1 when all were written (nothing to write counts as
// written).
int picWriteBytes(PicBinaryFile *f, const void *bytes, int count);
int picBinWriteZeros(PicBinaryFile *f, long long count);

// 1 for the named colour spaces a file of screen colours cannot hold: CMYK, Y'CbCr and the
// CIE spaces.
int picSpaceIsBeyondScreen(int colorMode);

// 1 when name is absent, empty or one of the format's compression names (exact comparison).
int picFormatListsCompression(const PicFormat *format, const char *name);

// Clears the bytes of the line buffer between the end of width pixels of bits each and
// rawBytes, so that the padding of a written line never carries what the buffer held before.
void picLinePadZero(PicFile *file, int bits, int rawBytes);

// Palette entries kept as bytes, entrySize (3 or more) bytes apart, red first (bgr 0) or blue
// first (bgr 1). Reading ignores an entry's further bytes; writing zeroes them.
void picPaletteFromBytes(int *palette, const unsigned char *bytes, int count, int entrySize, int bgr);
void picPaletteToBytes(const int *palette, unsigned char *bytes, int count, int entrySize, int bgr);

// Reverses the byte order of each of width pixels of 3 or 4 bytes in place: blue, green, red
// becomes red, green, blue and back; four bytes a, b, g, r become r, g, b, a.
void picPixelBytesReverse(unsigned char *line, int width, int bytesPerPixel);
