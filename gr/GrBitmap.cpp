// Client images: RGB, RGBA and indexed pictures in planes, and server images, behind one record.

#include <cstdlib>

#include "gr.h"
#include "grcore.h"

namespace {

// Builds, frees and draws pictures through one record whose type decides which plane pointers are
// in use and which image call receives them. Both creators start from newRecord, which zeroes the
// record, so planes a type does not use stay null. grCreateBitmap allocates its planes and marks
// them owned, while grInitBitmap borrows the caller's pointers; grDestroyBitmap reads that mark to
// decide what to release. The sub-rectangle starts as the whole picture and limits what
// grPutBitmap draws.
GrBitmap *newRecord(int width, int height, int type) {
  GrBitmap *b = static_cast<GrBitmap *>(calloc(1, sizeof(GrBitmap)));
  if (!b) return nullptr;
  b->width = width;
  b->height = height;
  b->type = type;
  b->planes.xmin = 0;
  b->planes.xmax = width - 1;
  b->planes.ymin = 0;
  b->planes.ymax = height - 1;
  return b;
}

// Every value other than the three named types becomes GR_BITMAP_INDEXED, so 8 is stored as 256.
// The switches can then treat default as indexed, and grBitmapRGBToMap can compare types exactly.
int normalisedType(int type) {
  return (type == GR_BITMAP_RGB || type == GR_BITMAP_RGBA || type == GR_BITMAP_SERVER)
             ? type
             : GR_BITMAP_INDEXED;
}

// Also works on a half-built bitmap: free accepts null, and the server image is tested first.
void freePlanes(GrBitmap *b) {
  free(b->planes.r);
  free(b->planes.g);
  free(b->planes.b);
  free(b->planes.a);
  free(b->planes.index);
  free(b->planes.colours);
  if (b->planes.server) grDestroyServerImage(b->planes.server);
}

}  // namespace

GrBitmap *grCreateBitmap(int width, int height, int type) {
  if (width <= 0 || height <= 0) return nullptr;
  type = normalisedType(type);
  GrBitmap *b = newRecord(width, height, type);
  if (!b) return nullptr;
  b->planes.owned = 1;
  // Widened before multiplying, because 50000 x 50000 is 2.5e9 and would overflow a 32-bit int.
  const size_t n = static_cast<size_t>(width) * height;
  bool ok = true;
  switch (type) {
    case GR_BITMAP_RGBA:
      // RGBA allocates its alpha plane and falls through for the colours. Once ok is false the
      // remaining allocations are skipped, leaving those pointers null for freePlanes.
      ok = (b->planes.a = static_cast<unsigned char *>(malloc(n))) != nullptr;
      [[fallthrough]];
    case GR_BITMAP_RGB:
      ok = ok && (b->planes.r = static_cast<unsigned char *>(malloc(n))) != nullptr;
      ok = ok && (b->planes.g = static_cast<unsigned char *>(malloc(n))) != nullptr;
      ok = ok && (b->planes.b = static_cast<unsigned char *>(malloc(n))) != nullptr;
      break;
    case GR_BITMAP_SERVER:
      // A server image can only be made while a canvas is active; otherwise creation fails like a
      // lack of memory.
      ok = grCurrent() && (b->planes.server = grCreateServerImage(width, height)) != nullptr;
      break;
    default:
      ok = (b->planes.index = static_cast<unsigned char *>(malloc(n))) != nullptr;
      // The colour table starts all zero, that is black, whereas the pixel planes from malloc hold
      // undefined values until they are written.
      ok = ok && (b->planes.colours = static_cast<int *>(calloc(256, sizeof(int)))) != nullptr;
      break;
  }
  if (!ok) {
    freePlanes(b);
    free(b);
    return nullptr;
  }
  return b;
}

// What the planes mean depends on the type: red, green, blue and alpha; or one server image; or
// pixel indices and their colour table. The owned mark stays 0 from newRecord, so the caller must
// keep the planes alive as long as the bitmap and release them itself.
GrBitmap *grInitBitmap(int width, int height, int type, void *plane1, void *plane2, void *plane3,
                       void *plane4) {
  type = normalisedType(type);
  GrBitmap *b = newRecord(width, height, type);
  if (!b) return nullptr;
  switch (type) {
    case GR_BITMAP_RGB:
    case GR_BITMAP_RGBA:
      b->planes.r = static_cast<unsigned char *>(plane1);
      b->planes.g = static_cast<unsigned char *>(plane2);
      b->planes.b = static_cast<unsigned char *>(plane3);
      if (type == GR_BITMAP_RGBA) b->planes.a = static_cast<unsigned char *>(plane4);
      break;
    case GR_BITMAP_SERVER:
      b->planes.server = static_cast<GrServerImage *>(plane1);
      break;
    default:
      b->planes.index = static_cast<unsigned char *>(plane1);
      b->planes.colours = static_cast<int *>(plane2);
      break;
  }
  return b;
}

void grDestroyBitmap(GrBitmap *b) {
  if (!b) return;
  if (b->planes.owned) freePlanes(b);
  free(b);
}

void grGetBitmap(GrBitmap *b, int x, int y) {
  if (!b) return;
  switch (b->type) {
    case GR_BITMAP_RGB:
    case GR_BITMAP_RGBA:
      // For an RGBA bitmap only the colours are read back; its alpha plane keeps its contents.
      // Indexed bitmaps are left unchanged by the default case.
      grGetImageRGB(b->planes.r, b->planes.g, b->planes.b, x, y, b->width, b->height);
      break;
    case GR_BITMAP_SERVER:
      grGetServerImage(b->planes.server, x, y);
      break;
    default:
      break;
  }
}

void grPutBitmap(GrBitmap *b, int x, int y, int w, int h) {
  if (!b) return;
  const GrBitmap::Planes &p = b->planes;
  switch (b->type) {
    case GR_BITMAP_RGB:
      grPutImageRectRGB(b->width, b->height, p.r, p.g, p.b, x, y, w, h, p.xmin, p.xmax, p.ymin,
                        p.ymax);
      break;
    case GR_BITMAP_RGBA:
      grPutImageRectRGBA(b->width, b->height, p.r, p.g, p.b, p.a, x, y, w, h, p.xmin, p.xmax,
                         p.ymin, p.ymax);
      break;
    case GR_BITMAP_SERVER:
      // The target size w, h is not passed on for a server image, only the position and the
      // sub-rectangle.
      grPutServerImageRect(p.server, x, y, p.xmin, p.xmax, p.ymin, p.ymax);
      break;
    default:
      grPutImageRectMap(b->width, b->height, p.index, p.colours, x, y, w, h, p.xmin, p.xmax,
                        p.ymin, p.ymax);
      break;
  }
}

// Both ends are inclusive: a bitmap 100 wide starts with 0 to 99.
void grBitmapSetRect(GrBitmap *b, int xmin, int xmax, int ymin, int ymax) {
  if (!b) return;
  b->planes.xmin = xmin;
  b->planes.xmax = xmax;
  b->planes.ymin = ymin;
  b->planes.ymax = ymax;
}

// Returns the bitmap's own storage, not a copy; a plane its type does not use comes back null.
void *grBitmapGetData(GrBitmap *b, int which) {
  if (!b) return nullptr;
  switch (which) {
    case 0: return b->planes.r;
    case 1: return b->planes.g;
    case 2: return b->planes.b;
    case 3: return b->planes.a;
    case 4: return b->planes.index;
    case 5: return b->planes.colours;
    case 6: return b->planes.server;
    default: return nullptr;
  }
}

void grBitmapRGBToMap(GrBitmap *rgb, GrBitmap *indexed) {
  if (!rgb || !indexed) return;
  if (rgb->type != GR_BITMAP_RGB && rgb->type != GR_BITMAP_RGBA) return;
  if (indexed->type != GR_BITMAP_INDEXED) return;
  if (rgb->width != indexed->width || rgb->height != indexed->height) return;
  // The type passed here is 256, equal to the number of colour entries grCreateBitmap allocates.
  grRGBToMap(rgb->width, rgb->height, rgb->planes.r, rgb->planes.g, rgb->planes.b,
             indexed->planes.index, indexed->type, indexed->planes.colours);
}
