/*
 * Makes, resizes, copies, converts and compares image records. makeRecord and setSizes build the
 * record with its size fields and plane array; picImageCreate then allocates samples and palette,
 * while picImageWrap takes over the caller's. A record owns its attribute table, palette, plane
 * array and the block at planes[0], and picImageDestroy releases all four. The other plane
 * pointers are only offsets into that block, so they must be set again whenever the block or the
 * sizes change.
 */
#include "PicImage.h"

#include "PicAttributeTable.h"
#include "PicBase.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

struct Sizes {
  int planeCount, lineSize, planeSize, size, count;
};

// Every size of a width x height image of the given mode and type, or false when one of them
// does not fit the record's int fields.
bool computeSizes(int width, int height, int colorMode, int dataType, Sizes &s) {
  // The products are formed in 64 bits and compared with INT_MAX before they are narrowed. A 20000
  // x 20000 image with three planes of bytes needs 1,200,000,000 bytes and passes; with four-byte
  // samples it needs 4,800,000,000 and is refused.
  if (width < 0 || height < 0) return false;
  long long planes = picPlaneCount(colorMode);
  long long line = static_cast<long long>(width) * picDataTypeSize(dataType);
  long long plane = line * height;
  long long whole = plane * planes;
  long long count = static_cast<long long>(width) * height;
  if (whole > INT_MAX || count > INT_MAX) return false;
  s = {static_cast<int>(planes), static_cast<int>(line), static_cast<int>(plane),
       static_cast<int>(whole), static_cast<int>(count)};
  return true;
}

// Applies the sizes and replaces the plane array, keeping the data block.
bool setSizes(PicImage *image, int width, int height) {
  Sizes s;
  if (!computeSizes(width, height, image->colorMode, image->dataType, s)) return false;
  // Nothing in the record changes until the sizes are known to fit and the new array exists, so a
  // false result leaves the image as it was.
  auto **planes = static_cast<unsigned char **>(std::malloc(sizeof(unsigned char *) * s.planeCount));
  if (!planes) return false;
  // The data block is reachable only through planes[0], so its address must be saved before the
  // old array is freed. A record still being made has no array yet, and its plane pointers all
  // become null.
  unsigned char *block = image->planes ? image->planes[0] : nullptr;
  std::free(image->planes);
  image->planes = planes;
  image->width = width;
  image->height = height;
  image->planeCount = s.planeCount;
  image->lineSize = s.lineSize;
  image->planeSize = s.planeSize;
  image->size = s.size;
  image->count = s.count;
  for (int i = 0; i < s.planeCount; i++) planes[i] = block ? block + static_cast<size_t>(i) * s.planeSize : nullptr;
  return true;
}

void pointPlanes(PicImage *image) {
  // Starts at 1 because planes[0] is the address the others are derived from; the caller must have
  // set it and planeSize first.
  for (int i = 1; i < image->planeCount; i++)
    image->planes[i] = image->planes[0] ? image->planes[0] + static_cast<size_t>(i) * image->planeSize
                                        : nullptr;
}

// Makes the record, its plane array and its attribute table (no data block, no palette).
PicImage *makeRecord(int width, int height, int colorMode, int dataType) {
  if (!picModeValid(colorMode, dataType)) return nullptr;
  // Zeroed memory lets picImageDestroy take a record that is only partly built, since every
  // pointer not yet set is null.
  auto *image = static_cast<PicImage *>(std::calloc(1, sizeof(PicImage)));
  if (!image) return nullptr;
  image->colorMode = colorMode;
  image->dataType = dataType;
  image->attributes = new (std::nothrow) PicAttributeTable(PicAttributeTable::IMAGE_BUCKETS);
  if (!image->attributes || !setSizes(image, width, height)) {
    picImageDestroy(image);
    return nullptr;
  }
  return image;
}

bool isOnePlane(int colorMode) { return picPlaneCount(colorMode) == 1; }

} // namespace

PicImage *picImageCreate(int width, int height, int colorMode, int dataType) {
  PicImage *image = makeRecord(width, height, colorMode, dataType);
  if (!image) return nullptr;
  if (isOnePlane(colorMode)) {
    // The palette has 256 entries even for a binary image that uses two, because
    // picImageCopyExtras copies all 256 whatever paletteCount says.
    image->palette = static_cast<int *>(std::malloc(256 * sizeof(int)));
    if (!image->palette) {
      picImageDestroy(image);
      return nullptr;
    }
    picPaletteGrayRamp(image->palette);
    image->paletteCount = 256;
    if (colorMode == PIC_BINARY) {
      picPaletteBinary(image->palette);
      image->paletteCount = 2;
    }
  }
  // An image of zero size still gets one byte, so a null result can only mean that memory ran out.
  image->planes[0] = static_cast<unsigned char *>(std::malloc(image->size > 0 ? image->size : 1));
  if (!image->planes[0]) {
    picImageDestroy(image);
    return nullptr;
  }
  pointPlanes(image);

  // These spaces have two signed colour planes stored around a midpoint, so zero bytes would be a
  // strong tint. Black is 0 in the first plane and 128 or 0x8000 in the other two, which lie next
  // to each other and are filled in one go.
  bool chroma = colorMode == PIC_YCBCR || colorMode == PIC_LAB || colorMode == PIC_LUV;
  if (chroma && dataType == PIC_BYTE) {
    std::memset(image->planes[0], 0, image->planeSize);
    std::memset(image->planes[1], 128, static_cast<size_t>(image->planeSize) * 2);
  } else if (chroma && dataType == PIC_USHORT) {
    std::memset(image->planes[0], 0, image->planeSize);
    auto *c = reinterpret_cast<unsigned short *>(image->planes[1]);
    for (long long i = 0; i < 2LL * image->count; i++) c[i] = 0x8000;
  } else {
    std::memset(image->planes[0], 0, image->size);
  }
  return image;
}

PicImage *picImageWrap(int width, int height, int colorMode, int dataType, unsigned char *data,
                       int *palette, int paletteCount) {
  // On failure neither data nor palette has been touched and both still belong to the caller. On
  // success picImageDestroy will free them. The block must hold at least the size computed for
  // this shape, as its length is not known here.
  PicImage *image = makeRecord(width, height, colorMode, dataType);
  if (!image) return nullptr;
  image->planes[0] = data;
  pointPlanes(image);
  // A one-plane image wrapped without a palette keeps a null one, which is why the palette
  // functions below test for it.
  if (isOnePlane(colorMode) && palette) {
    image->palette = palette;
    image->paletteCount = paletteCount < 0 ? 0 : (paletteCount > 256 ? 256 : paletteCount);
  } else {
    std::free(palette); // taken over, of no use to a multi-plane image
  }
  return image;
}

int picImageResize(PicImage *image, int width, int height) {
  if (!image) return 0;
  int oldWidth = image->width, oldHeight = image->height, oldSize = image->size;
  if (!setSizes(image, width, height)) return 0;
  // A block that is large enough is kept when the image shrinks. Going from 100 x 100 to 50 x 50
  // bytes leaves the 10000-byte block and sets size to 2500; a later 80 x 80 needs 6400, more than
  // 2500, and calls realloc. A record without a block gets its first one here, as realloc of null
  // allocates.
  if (image->size > oldSize || !image->planes[0]) {
    void *grown = std::realloc(image->planes[0], image->size > 0 ? image->size : 1);
    if (!grown) {
      // Keep the previous shape, block and data.
      setSizes(image, oldWidth, oldHeight);
      return 0;
    }
    image->planes[0] = static_cast<unsigned char *>(grown);
  }
  // The old samples are not carried over, as a new width would put them in other places. The plane
  // pointers are set again because realloc may have moved the block.
  std::memset(image->planes[0], 0, image->size);
  pointPlanes(image);
  return 1;
}

void picImageDestroy(PicImage *image) {
  if (!image) return;
  delete image->attributes;
  // The block goes before the array that holds its address. Freeing a null palette is harmless, so
  // images with several planes need no special case.
  if (image->planes) std::free(image->planes[0]);
  std::free(image->palette);
  std::free(image->planes);
  std::free(image);
}

void picImageClear(PicImage *image) {
  if (image && image->planes && image->planes[0]) std::memset(image->planes[0], 0, image->size);
}

int picImageIsBitmap(const PicImage *image) {
  return picIsBitmapMode(image->colorMode, image->dataType);
}

void picImageCopyData(const PicImage *source, PicImage *target) {
  if (!source || !target || source == target) return;
  if (!source->planes[0] || !target->planes[0]) return;
  // The caller promises equal layouts; never copy past the smaller block all the same.
  int n = source->size < target->size ? source->size : target->size;
  std::memcpy(target->planes[0], source->planes[0], n);
}

void picImageCopy(const PicImage *source, PicImage *target) {
  if (!source || !target || source == target) return;
  picImageCopyData(source, target);
  picImageCopyExtras(source, target);
}

void picImageCopyExtras(const PicImage *source, PicImage *target) {
  if (!source || !target || source == target) return;
  // Palettes are copied only between equal colour modes, as the same entries would not describe
  // the samples of another mode. Both must have room for 256 entries.
  if (source->palette && target->palette && source->colorMode == target->colorMode) {
    std::memcpy(target->palette, source->palette, 256 * sizeof(int));
    target->paletteCount = source->paletteCount;
  }
  picAttributesCopy(source->attributes, target->attributes);
}

PicImage *picImageDuplicate(const PicImage *image) {
  // A null image gives a null copy from picImageCloneBlank, so no separate test is needed here.
  PicImage *copy = picImageCloneBlank(image);
  if (copy) picImageCopyData(image, copy);
  return copy;
}

PicImage *picImageCloneBlank(const PicImage *image) {
  if (!image) return nullptr;
  PicImage *copy = picImageCreate(image->width, image->height, image->colorMode, image->dataType);
  if (copy) picImageCopyExtras(image, copy);
  return copy;
}

void picImageSetAttribute(PicImage *image, const char *name, int dataType, int count,
                          const void *data) {
  if (!image || !image->attributes) return;
  if (!data) {
    image->attributes->unset(name);
    return;
  }
  // The stored count includes the closing zero: the text "DPI" gets a count of 4. The data must
  // therefore be zero-terminated when -1 is passed.
  if (count == -1 && dataType == PIC_BYTE) {
    size_t n = std::strlen(static_cast<const char *>(data)) + 1;
    if (n > static_cast<size_t>(INT_MAX)) return;
    count = static_cast<int>(n);
  }
  image->attributes->set(name, dataType, count, data);
}

void *picImageGetAttribute(const PicImage *image, const char *name, int *dataType, int *count) {
  if (!image || !image->attributes) return nullptr;
  return image->attributes->get(name, dataType, count);
}

namespace {
int nameVisitor(void *user, int index, const char *name, int, int, const void *) {
  static_cast<const char **>(user)[index] = name;
  return 1;
}
} // namespace

void picImageListAttributes(const PicImage *image, const char **names, int *count) {
  int n = image && image->attributes ? image->attributes->count() : 0;
  if (count) *count = n;
  // The visitor writes one pointer per attribute, so names needs room for the whole count. A
  // caller can get that count first by passing null for names.
  if (names && n > 0) image->attributes->forEach(names, nameVisitor);
}

void picImageSetPalette(PicImage *image, int *palette, int count) {
  // An image without a palette refuses the new one, which then still belongs to the caller;
  // otherwise the image owns it and frees it later.
  if (!image || !image->palette || !palette) return;
  std::free(image->palette);
  image->palette = palette;
  image->paletteCount = count < 0 ? 0 : (count > 256 ? 256 : count);
}

// Changes only the mode and palette. Samples such as 255 stay as they are until picImageBinaryData
// turns every nonzero one into 1.
void picImageMakeBinary(PicImage *image) {
  if (!image || !image->palette) return;
  image->colorMode = PIC_BINARY;
  picPaletteBinary(image->palette);
  image->paletteCount = 2;
}

void picImageBinaryData(PicImage *image) {
  if (!image || !image->planes[0]) return;
  unsigned char *d = image->planes[0];
  // Walks count single bytes from the first plane, so it is meant for one-plane images of type
  // PIC_BYTE.
  for (int i = 0; i < image->count; i++)
    if (d[i]) d[i] = 1;
}

int picImageLooksBinary(const PicImage *image) {
  if (!image) return 0;
  // Two palette entries are enough for a mapped image, without a look at its samples. A gray image
  // passes when it holds nothing but 0, 1 and 255, so both the 0/1 and the 0/255 convention are
  // accepted, and an image without pixels passes too.
  if (image->colorMode == PIC_MAP && image->paletteCount == 2) return 1;
  if (image->colorMode == PIC_GRAY && image->dataType == PIC_BYTE && image->planes[0]) {
    const unsigned char *d = image->planes[0];
    for (int i = 0; i < image->count; i++)
      if (d[i] != 0 && d[i] != 1 && d[i] != 255) return 0;
    return 1;
  }
  return 0;
}

void picImageGrayFromMap(PicImage *image) {
  if (!image || !image->palette) return;
  unsigned char level[256];
  // Starting from the identity leaves samples at or above paletteCount unchanged.
  for (int i = 0; i < 256; i++) level[i] = static_cast<unsigned char>(i);
  bool differs = false;
  for (int i = 0; i < image->paletteCount && i < 256; i++) {
    unsigned char r, g, b;
    picColorDecode(image->palette[i], &r, &g, &b);
    // The first entry that is not gray ends the call before anything has been changed, so a
    // coloured map stays a map.
    if (r != g || g != b) return;
    level[i] = r;
    if (r != i) differs = true;
  }
  // With a palette of black and white, index 1 becomes level 255. When each entry already equals
  // its index, the samples are right as they are and the pass is skipped.
  if (differs && image->planes[0]) {
    unsigned char *d = image->planes[0];
    for (int i = 0; i < image->count; i++) d[i] = level[d[i]];
  }
  image->colorMode = PIC_GRAY;
  picPaletteGrayRamp(image->palette);
  image->paletteCount = 256;
}

// The comparison functions read both records without a null test, so both images must exist.
int picImageMatchSize(const PicImage *a, const PicImage *b) {
  return a->width == b->width && a->height == b->height;
}

int picImageMatchMode(const PicImage *a, const PicImage *b) {
  return a->colorMode == b->colorMode && a->dataType == b->dataType;
}

int picImageMatchTypeSize(const PicImage *a, const PicImage *b) {
  return a->dataType == b->dataType && picImageMatchSize(a, b);
}

int picImageMatchSpaceSize(const PicImage *a, const PicImage *b) {
  return picImageMatchSize(a, b) && a->colorMode == b->colorMode;
}

// Width, height, colour mode and data type determine all the size fields, so images that match
// here have the equal layouts picImageCopyData expects.
int picImageMatchAll(const PicImage *a, const PicImage *b) {
  return picImageMatchSpaceSize(a, b) && a->dataType == b->dataType;
}
