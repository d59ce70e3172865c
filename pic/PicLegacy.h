// The older code-based interface: whole-image calls where a format is a small integer code
// (low byte the format, second byte nonzero for the format's default compression instead of
// "NONE"), images are three byte planes or byte indices with a palette, bottom line first, and
// four optional process-wide callbacks supply or receive progress, resolution, a description
// and a transparency index. Every call opens or creates its file and closes it before
// returning.
#pragma once

// Progress of a pass: percent 0..100, flag 0 while reading, 1 while writing; nonzero stops.
typedef int (*PicLegacyProgress)(const char *fileName, int percent, int flag);
// Saving: the callback fills the three values; loading: it receives the file's (0 when the
// file has none). unit: 2 dots per inch, 3 dots per centimetre, 0 none.
typedef void (*PicLegacyResolution)(const char *fileName, double *x, double *y, int *unit);
// Saving: the callback fills the index; loading: it receives the file's (0 when none).
typedef void (*PicLegacyTransparency)(const char *fileName, unsigned char *index);
// Saving: the callback writes a zero-terminated text into a buffer of PIC_LEGACY_TEXT_SIZE
// bytes, terminator included, and no further (a text filling it whole is cut at its last byte);
// loading: it receives the file's description, or null when the file has none.
typedef void (*PicLegacyText)(const char *fileName, char *text);
// Any of the four, as handed to picRegisterCallback.
typedef void (*PicLegacyCallback)();

constexpr int PIC_LEGACY_TEXT_SIZE = 52;

int picEncodeColor(int r, int g, int b);
void picDecodeColor(int color, unsigned char *r, unsigned char *g, unsigned char *b);

// which 0 with code -1: progress; 1 with -1: resolution; 0 with 2 (GIF): transparency index;
// 0 with 3 (TIFF): description. 1 when installed (replacing the previous one), else 0.
int picRegisterCallback(PicLegacyCallback callback, int which, int formatCode);

// -1 for a format without a code.
int picFormatCode(const char *formatName, const char *compression);
int picFileFormatCode(const char *fileName, int *code);
int picFileImageInfo(const char *fileName, int *width, int *height, int *indexFlag,
                     int *paletteCount);
// Planes and index arrays hold width x height bytes; palettes 256 encoded colours.
int picLoadImageRGB(const char *fileName, unsigned char *red, unsigned char *green,
                    unsigned char *blue);
int picLoadImageMap(const char *fileName, unsigned char *indices, int *palette);
int picSaveImageRGB(int width, int height, int formatCode, const unsigned char *red,
                    const unsigned char *green, const unsigned char *blue, const char *fileName);
int picSaveImageMap(int width, int height, int formatCode, const unsigned char *indices,
                    int paletteCount, const int *palette, const char *fileName);

// Expands n indices through the first count palette colours (black beyond them); the indices
// may lie in red.
void picIndexToRGB(const unsigned char *indices, unsigned char *red, unsigned char *green,
                   unsigned char *blue, int n, const int *palette, int count);

// The library's counter callback while a progress callback is registered: passes every step
// of a pass on to it.
int picLegacyCounterAdapter(int id, void *user, const char *text, int permille);
