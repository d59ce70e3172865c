// The in-memory image record: planes of samples in one data block, bottom line first unless the
// colour mode carries PIC_TOPDOWN, an optional palette and named attributes.
#pragma once

class PicAttributeTable;

struct PicImage {
  int width;
  int height;
  int colorMode;
  int dataType;
  int planeCount;     // picPlaneCount(colorMode)
  int lineSize;       // width x type size: bytes of one line of one plane
  int planeSize;      // lineSize x height
  int size;           // planeSize x planeCount: bytes of the whole data block
  int count;          // width x height
  unsigned char **planes; // planes[0] is the data block; planes[i] = planes[0] + i x planeSize
  int *palette;       // 256 encoded colours, only for one-plane colour modes
  int paletteCount;
  PicAttributeTable *attributes;
};

// Null for an invalid mode/type, sizes that do not fit an int, or no memory.
PicImage *picImageCreate(int width, int height, int colorMode, int dataType);
// Takes over the caller's malloc'd data block and palette (256 entries, malloc'd).
PicImage *picImageWrap(int width, int height, int colorMode, int dataType, unsigned char *data,
                       int *palette, int paletteCount);
// 1 when resized; 0 when the new size is invalid or the block cannot grow (image unchanged).
int picImageResize(PicImage *image, int width, int height);
void picImageDestroy(PicImage *image);
void picImageClear(PicImage *image);
int picImageIsBitmap(const PicImage *image);

void picImageCopy(const PicImage *source, PicImage *target);
void picImageCopyData(const PicImage *source, PicImage *target);
PicImage *picImageDuplicate(const PicImage *image);
PicImage *picImageCloneBlank(const PicImage *image);
void picImageCopyExtras(const PicImage *source, PicImage *target);

// Null data removes the attribute; count -1 with PIC_BYTE takes a text's length plus one.
void picImageSetAttribute(PicImage *image, const char *name, int dataType, int count,
                          const void *data);
void *picImageGetAttribute(const PicImage *image, const char *name, int *dataType, int *count);
// names (optional) receives the table's own name pointers in walking order.
void picImageListAttributes(const PicImage *image, const char **names, int *count);

void picImageSetPalette(PicImage *image, int *palette, int count);

void picImageMakeBinary(PicImage *image);
void picImageBinaryData(PicImage *image);
int picImageLooksBinary(const PicImage *image);
void picImageGrayFromMap(PicImage *image);

int picImageMatchSize(const PicImage *a, const PicImage *b);
int picImageMatchMode(const PicImage *a, const PicImage *b);
int picImageMatchTypeSize(const PicImage *a, const PicImage *b);
int picImageMatchSpaceSize(const PicImage *a, const PicImage *b);
int picImageMatchAll(const PicImage *a, const PicImage *b);
