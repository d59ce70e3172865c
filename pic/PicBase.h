// The vocabulary of the image file library: colour modes, data types, error codes,
// encoded colours and the small helpers every other file of the library shares.
// The library is procedural: functions return codes or null and never throw or print.
#pragma once

// Colour spaces (low byte of a colour mode).
constexpr int PIC_RGB = 0;
constexpr int PIC_MAP = 1;
constexpr int PIC_GRAY = 2;
constexpr int PIC_BINARY = 3;
constexpr int PIC_CMYK = 4;
constexpr int PIC_YCBCR = 5;
constexpr int PIC_LAB = 6;
constexpr int PIC_LUV = 7;
constexpr int PIC_XYZ = 8;

// Colour mode flags.
constexpr int PIC_ALPHA = 0x100;   // one more plane (alpha, last)
constexpr int PIC_PACKED = 0x200;  // the samples of a pixel lie side by side in one plane
constexpr int PIC_TOPDOWN = 0x400; // the first line of the data is the top line

constexpr int PIC_SPACE_MASK = 0xFF;
constexpr int PIC_FLAG_MASK = PIC_ALPHA | PIC_PACKED | PIC_TOPDOWN;
constexpr int PIC_LAYOUT_MASK = 0x3FF; // space, alpha and packed: what makes two modes identical

// Data types.
constexpr int PIC_BYTE = 0;
constexpr int PIC_USHORT = 1;
constexpr int PIC_INT = 2;
constexpr int PIC_FLOAT = 3;
constexpr int PIC_CFLOAT = 4;
constexpr int PIC_TYPE_COUNT = 5;

// Error codes of every entry point and every driver operation.
constexpr int PIC_OK = 0;
constexpr int PIC_E_OPEN = 1;        // the file could not be opened or created
constexpr int PIC_E_ACCESS = 2;      // a read or write failed
constexpr int PIC_E_FORMAT = 3;      // not this format / no format takes it / unknown name
constexpr int PIC_E_DATA = 4;        // invalid or unsupported data
constexpr int PIC_E_COMPRESSION = 5; // compression not supported
constexpr int PIC_E_MEMORY = 6;      // an allocation failed
constexpr int PIC_E_ABORTED = 7;     // the progress callback asked to stop

// Encoded colour 0x00RRGGBB.
int picColorEncode(int r, int g, int b);
void picColorDecode(int color, unsigned char *r, unsigned char *g, unsigned char *b);

// Colour modes and data types.
const char *picColorSpaceName(int colorMode);       // null for an unknown space
int picPlaneCount(int colorMode);                   // planes, alpha included
int picModeValid(int colorMode, int dataType);      // 1 valid, 0 invalid
int picBitmapSpace(int colorMode);                  // space used when reading as a byte bitmap
int picIsBitmapMode(int colorMode, int dataType);
int picIsIndexMode(int colorMode);                  // Map, Gray or Binary
int picDataTypeSize(int dataType);                  // 0 for an unknown type
const char *picDataTypeName(int dataType);          // null for an unknown type

// Sizes. Results that do not fit an int are reported as -1.
int picLineSamples(int width, int colorMode);
int picLineSize(int width, int colorMode, int dataType);
int picImageDataSize(int width, int height, int colorMode, int dataType);
int picSampleIndex(int packed, int width, int height, int planeCount, int x, int y, int plane);

// The gray ramp (256 entries, i -> (i,i,i)) and the binary palette (black, white).
void picPaletteGrayRamp(int *palette);
void picPaletteBinary(int *palette);

// Strings. picStrEqual is the only string comparison of the library (case-sensitive).
int picStrEqual(const char *a, const char *b);
int picStrLengthMax(const char *text, int max);
int picStrFitsField(const char *field, int size);
