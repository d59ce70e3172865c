#pragma once
// A client image: an RGB, RGBA or indexed picture held in caller-visible planes, or a server
// image, drawn through the image operation of its type.

struct GrServerImage;

enum {
  GR_BITMAP_RGB = 0,
  GR_BITMAP_RGBA = -1,
  GR_BITMAP_SERVER = -2,
  GR_BITMAP_INDEXED = 256,
};

struct GrBitmap {
  int width, height;
  int type;  // GR_BITMAP_...
  struct Planes {
    unsigned char *index;  // indexed: one byte per pixel
    int *colours;          // indexed: 256 entries 0xRRGGBB
    unsigned char *r, *g, *b, *a;
    GrServerImage *server;
    int owned;  // the planes are freed with the bitmap
    int xmin, xmax, ymin, ymax;  // sub-rectangle drawn by grPutBitmap
  } planes;
};
