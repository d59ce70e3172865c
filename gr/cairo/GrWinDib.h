#pragma once
// The work record through which the image slots move pixels between the caller's planes and a
// canvas: rows of pixels in the layout of a Cairo RGB24 image (0x00RRGGBB, top row first),
// held in the canvas's reusable buffer. Planes are the library's: one byte per pixel, row 0 at
// the bottom.
//
// The fillers take a column table and a row table: pixel (j, i) of the record (i counted from
// its top) takes plane pixel (columns[j], rows[i]). Identity tables copy a rectangle; tables
// from a stretch give nearest-neighbour zooming.

#include <cairo.h>

#include <cstddef>

struct GrWinDib {
  unsigned char *rows;  // height rows of stride bytes
  int width, height;
  int stride;
};

// Bytes of a row of width pixels of the given depth, rounded up to whole 32-bit words.
int grWinDibLineBytes(int width, int bits);
// Lays the record out in the buffer, growing it (or first allocating it) when it is too small.
// False when the memory cannot be had; the buffer is then as it was.
bool grWinDibRealloc(GrWinDib *dib, unsigned char **buffer, size_t *size);
// A Cairo image over the record's rows (the record must outlive it); null on failure.
cairo_surface_t *grWinDibSurface(const GrWinDib *dib);

void grWinDibPutRGB(GrWinDib *dib, const unsigned char *r, const unsigned char *g,
                    const unsigned char *b, int rowLength, const int *columns, const int *rows);
// Indices through the colour table (0xRRGGBB entries); returns the largest index used plus 1.
int grWinDibPutMap(GrWinDib *dib, const unsigned char *indices, const int *colours, int rowLength,
                   const int *columns, const int *rows);
// Blends over the pixels the record holds: each channel becomes
// (source x alpha + destination x (255 - alpha)) / 255 in integers.
void grWinDibBlendRGBA(GrWinDib *dib, const unsigned char *r, const unsigned char *g,
                       const unsigned char *b, const unsigned char *a, int rowLength,
                       const int *columns, const int *rows);

// 0xRRGGBB to the record's pixel value.
unsigned grWinColorToQuad(int colour);
int grRound(double x);
