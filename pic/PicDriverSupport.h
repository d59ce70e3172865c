// Small helpers the format drivers share: attributes read as text or as a number, text written
// as one line, single bytes read.
#pragma once

class PicAttributeTable;
struct PicBinaryFile;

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

// Reads one byte: 1 and the byte, or 0 at the end of the file or on a read failure.
int picReadByte(PicBinaryFile *f, int *byte);
// Unsigned items in the file's byte order: 1 and the value, or 0 when the file ends or fails.
int picRead16(PicBinaryFile *f, int *value);
int picRead32(PicBinaryFile *f, long long *value);
// Items in the file's byte order, bytes, and zero bytes: 1 when all was written.
int picWrite8(PicBinaryFile *f, int value);
int picWrite16(PicBinaryFile *f, int value);
int picWrite32(PicBinaryFile *f, long long value);
int picWriteBytes(PicBinaryFile *f, const void *bytes, int count);
int picWriteZeros(PicBinaryFile *f, int count);
