// The colour services of the colour browser and the colour dialog: conversions between HLS and
// RGB, the fixed palette of 129 colours through which both show their images on displays of 15
// bits per pixel or less, and the error diffusion that reduces an RGB image to that palette.
//
// Hues are in degrees, lightness and saturation and the RGB components from 0 to 1. Image
// planes are one byte per pixel, row 0 at the bottom.
#pragma once

#include <cstddef>

// The palette: a cube of five levels per component (0, 64, 127, 192, 255; the entry of the
// levels ri, gi, bi is ri + 5 gi + 25 bi), then the three theme colours background, light and
// dark (125 to 127), then black (128), as 0xRRGGBB.
enum
{
  KEL_COLOR_CUBE = 125,
  KEL_COLOR_EXTRAS = 3,
  KEL_COLOR_PALETTE_SIZE = 129
};

void kelHlsToRgb(float h, float l, float s, float* r, float* g, float* b);
void kelRgbToHls(float r, float g, float b, float* h, float* l, float* s);

// The pure colour of a hue (the first half of kelHlsToRgb) and its shading by lightness and
// saturation (the second half), for drawings that keep one hue over many pixels.
void kelColorPureHue(float h, float* r, float* g, float* b);
void kelColorShade(float pr, float pg, float pb, float l, float s, float* r, float* g, float* b);
// A component from 0 to 1 as a byte: times 255, clamped to 0..255 as a float, truncated.
unsigned char kelColorByte(float v);
// Writes pixel at of three planes: the shading of a pure colour as bytes, or a colour 0xRRGGBB.
void kelColorShadePixel(float pr, float pg, float pb, float l, float s, unsigned char* red, unsigned char* green,
                        unsigned char* blue, size_t at);
void kelColorPutPixel(unsigned char* red, unsigned char* green, unsigned char* blue, size_t at, int colour);

void kelColorPalette(int** palette, int* count);
void kelColorPaletteExtras(int** extras, int* count);
// Puts the theme colours (0xRRGGBB) into the palette; from then on dithering gives pixels of
// exactly one of them its own entry.
void kelColorSetTheme(int background, int light, int dark);
// The theme of a background colour: dark is (v / 3) * 2 and light (v + 255) / 2 per component.
void kelColorThemeOf(int background, int* light, int* dark);

// Palette indexes of an RGB image, with the error of each component diffused to its
// neighbours (Floyd-Steinberg weights in shifts); pixels of exactly a theme colour get its
// entry.
void kelColorDither(int width, int height, const unsigned char* red, const unsigned char* green,
                    const unsigned char* blue, unsigned char* indexes);
// The same diffusion on each plane alone, replacing its values by the cube's levels.
void kelColorDitherInPlace(int width, int height, unsigned char* red, unsigned char* green, unsigned char* blue);

// A one-pixel frame round an image in the theme colours: the last row and the first column
// dark, the last column and the first row light (so that it looks sunk).
void kelColorFrame(int width, int height, unsigned char* red, unsigned char* green, unsigned char* blue);

// Strips of one hue: lightness growing along the columns (at a saturation), or saturation
// growing along the rows (at a lightness), in steps of one pixel's share; framed as above.
void kelColorLightnessStrip(int width, int height, float hue, float saturation, unsigned char* red,
                            unsigned char* green, unsigned char* blue);
void kelColorSaturationStrip(int width, int height, float hue, float lightness, unsigned char* red,
                             unsigned char* green, unsigned char* blue);
