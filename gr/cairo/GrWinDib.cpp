// The image work record: layout in a reusable buffer and the conversions from planes.

#include "GrWinDib.h"

#include <cstdint>
#include <cstdlib>

// Lays out a reusable buffer as 32-bit pixel rows and fills them from byte planes. grWinDibRealloc
// comes first, with width and height already set: it sets the stride and rows that the fillers and
// grWinDibSurface rely on. The fillers share one addressing scheme, rows[i] * rowLength +
// columns[j], and do not check it, so the tables must stay within the planes. Blending also reads
// the record's pixels, so these must be in place before it.
int grWinDibLineBytes(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

bool grWinDibRealloc(GrWinDib *dib, unsigned char **buffer, size_t *size) {
  if (!dib || dib->width <= 0 || dib->height <= 0) return false;
  dib->stride = grWinDibLineBytes(dib->width, 32);
  const size_t needed = static_cast<size_t>(dib->stride) * static_cast<size_t>(dib->height);
  // The buffer only grows: 100 x 50 pixels need 400 * 50 = 20000 bytes, and a later 10 x 10 record
  // reuses them. Old contents are not cleared.
  if (!*buffer || *size < needed) {
    unsigned char *grown = static_cast<unsigned char *>(realloc(*buffer, needed));
    if (!grown) return false;
    *buffer = grown;
    *size = needed;
  }
  dib->rows = *buffer;
  return true;
}

cairo_surface_t *grWinDibSurface(const GrWinDib *dib) {
  // The surface borrows the rows without copying them, so it must be finished with before a
  // grWinDibRealloc that may move the buffer.
  cairo_surface_t *s =
      cairo_image_surface_create_for_data(dib->rows, CAIRO_FORMAT_RGB24, dib->width, dib->height, dib->stride);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

namespace {
inline uint32_t *rowOf(GrWinDib *dib, int i) {
  return reinterpret_cast<uint32_t *>(dib->rows + static_cast<size_t>(i) * dib->stride);
}
}  // namespace

void grWinDibPutRGB(GrWinDib *dib, const unsigned char *r, const unsigned char *g,
                    const unsigned char *b, int rowLength, const int *columns, const int *rows) {
  for (int i = 0; i < dib->height; i++) {
    const size_t base = static_cast<size_t>(rows[i]) * rowLength;
    uint32_t *dst = rowOf(dib, i);
    for (int j = 0; j < dib->width; j++) {
      const size_t s = base + columns[j];
      dst[j] = (static_cast<uint32_t>(r[s]) << 16) | (static_cast<uint32_t>(g[s]) << 8) | b[s];
    }
  }
}

int grWinDibPutMap(GrWinDib *dib, const unsigned char *indices, const int *colours, int rowLength,
                   const int *columns, const int *rows) {
  int largest = 0;
  for (int i = 0; i < dib->height; i++) {
    const size_t base = static_cast<size_t>(rows[i]) * rowLength;
    uint32_t *dst = rowOf(dib, i);
    for (int j = 0; j < dib->width; j++) {
      // The index is a byte, so the colour table needs an entry for each value the plane uses, 256
      // at most.
      const int index = indices[base + columns[j]];
      if (index > largest) largest = index;
      dst[j] = grWinColorToQuad(colours[index]);
    }
  }
  return largest + 1;
}

void grWinDibBlendRGBA(GrWinDib *dib, const unsigned char *r, const unsigned char *g,
                       const unsigned char *b, const unsigned char *a, int rowLength,
                       const int *columns, const int *rows) {
  for (int i = 0; i < dib->height; i++) {
    const size_t base = static_cast<size_t>(rows[i]) * rowLength;
    uint32_t *dst = rowOf(dib, i);
    for (int j = 0; j < dib->width; j++) {
      const size_t s = base + columns[j];
      const uint32_t alpha = a[s], keep = 255 - alpha;
      const uint32_t d = dst[j];
      // With alpha 128, a source of 200 over 100 gives (200 * 128 + 100 * 127) / 255 = 150. Alpha
      // 255 gives the source exactly and 0 keeps the destination.
      const uint32_t nr = (r[s] * alpha + ((d >> 16) & 255) * keep) / 255;
      const uint32_t ng = (g[s] * alpha + ((d >> 8) & 255) * keep) / 255;
      const uint32_t nb = (b[s] * alpha + (d & 255) * keep) / 255;
      dst[j] = (nr << 16) | (ng << 8) | nb;
    }
  }
}

unsigned grWinColorToQuad(int colour) { return static_cast<unsigned>(colour) & 0xFFFFFFu; }

int grRound(double x) { return static_cast<int>(x + 0.5); }
