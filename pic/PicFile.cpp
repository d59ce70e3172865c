/*
 * Carries images between callers and format drivers, checking sizes, modes and conversions on the
 * way. Opening or creating yields a driver object whose base record holds the state shared by all
 * later calls. An info call must succeed before pixels move: it has the driver describe the image,
 * and on a driver failure or a bad description it zeroes width and height, which makes the pixel
 * calls refuse. The pixel calls then settle the conversion, size the line buffer and let the
 * driver do the transfer. The whole-image functions at the end are built from these same steps.
 */
#include "PicFile.h"

#include "PicAttributeTable.h"
#include "PicBinaryFile.h"
#include "PicCounter.h"
#include "PicFormat.h"
#include "PicImage.h"
#include "PicSizeCheck.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The cast is unchecked. It holds because the records handed out here come from
// picFormatOpenByTrial or picFormatFind, which give PicFormat objects.
PicFormat *formatOf(PicFile *file) { return static_cast<PicFormat *>(file); }

// The file record as a freshly opened or created file has it; imageCount and compression,
// which the driver's openFile set, and the size facts stay.
void resetBase(PicFile *f) {
  f->writing = 0;
  // This pointer and the line buffer are overwritten without being freed, so the reset may run
  // only before finishOpening creates the table.
  f->attributes = nullptr;
  f->lineBuffer = nullptr;
  f->lineSize = f->lineExtra = f->lineCapacity = 0;
  f->packedBits = f->signShift = 0;
  f->width = f->height = 0;
  f->fileMode = f->userMode = 0;
  f->fileType = f->userType = 0;
  f->grayFromMap = 0;
  picPaletteGrayRamp(f->palette);
  f->paletteCount = 256;
}

// The counter's text: the file name when the name is one.
const char *counterText(const char *name) { return picBinModuleTakesPaths() ? name : nullptr; }

bool isGray(int color) {
  unsigned char r, g, b;
  picColorDecode(color, &r, &g, &b);
  return r == g && g == b;
}

bool isBlackOrWhite(int color) {
  // White is accepted as level 1 as well as 255, so a palette written with levels 0 and 1 also
  // counts as black and white.
  return color == 0 || color == picColorEncode(1, 1, 1) || color == picColorEncode(255, 255, 255);
}

// Where the first component of pixel p lies in the caller's byte buffer.
long long firstComponent(const PicFile *f, long long p) {
  // With 3 packed planes pixel 5 starts at byte 15; with separate planes the first plane comes
  // first, so it is at byte 5.
  return (f->userMode & PIC_PACKED) ? p * picPlaneCount(f->userMode) : p;
}

// Indices of a gray palette become its levels. The file's palette is left as read, so that
// every read of the image, not only the first, finds the levels.
void grayRemap(const PicFile *f, unsigned char *data) {
  // The table starts as the identity, so samples beyond the palette's count stay as they are. If
  // entry 0 is white and entry 1 is black, sample 0 becomes 255 and sample 1 becomes 0.
  unsigned char level[256];
  for (int i = 0; i < 256; i++) level[i] = static_cast<unsigned char>(i);
  bool changed = false;
  for (int i = 0; i < f->paletteCount && i < 256; i++) {
    picColorDecode(f->palette[i], &level[i], nullptr, nullptr);
    if (level[i] != i) changed = true;
  }
  if (!changed) return;
  long long n = static_cast<long long>(f->width) * f->height;
  for (long long p = 0; p < n; p++) {
    unsigned char &v = data[firstComponent(f, p)];
    v = level[v];
  }
}

void binaryData(PicFile *f, unsigned char *data) {
  long long n = static_cast<long long>(f->width) * f->height;
  for (long long p = 0; p < n; p++) {
    unsigned char &v = data[firstComponent(f, p)];
    if (v) v = 1;
  }
}

int nameVisitorFile(void *user, int index, const char *name, int, int, const void *) {
  // Stores the name pointer, not a copy, so the caller's array needs one place for each attribute
  // in the table.
  static_cast<const char **>(user)[index] = name;
  return 1;
}

// The whole-image readers: bitmap 0 reads the file's own space and type as separate planes.
PicImage *loadImage(PicFile *file, int index, int *error, bool bitmap) {
  int status = picFileReadInfo(file, index, nullptr, nullptr, nullptr, nullptr);
  if (status != PIC_OK) {
    if (error) *error = status;
    return nullptr;
  }
  int space = bitmap ? picBitmapSpace(file->fileMode) : (file->fileMode & PIC_SPACE_MASK);
  int type = bitmap ? PIC_BYTE : file->fileType;
  // Separate planes, bottom line first. The whole image keeps the file's alpha as its last
  // plane, except a palette image's: an image with a palette has one plane, and its colours
  // matter more.
  int alpha = (!bitmap && space != PIC_MAP) ? (file->fileMode & PIC_ALPHA) : 0;
  PicImage *image = picImageCreate(file->width, file->height, space | alpha, type);
  if (!image) {
    if (error) *error = PIC_E_MEMORY;
    return nullptr;
  }
  picAttributesCopy(file->attributes, image->attributes);
  // Only the first plane's address is passed, and the read fills all planes from there, so they
  // must lie one after another in memory. A failed read does not discard the image: the caller
  // gets it together with the failing status and has to look at both.
  status = picFileReadPixels(file, image->planes[0], bitmap ? 1 : 0, alpha);
  if (image->colorMode == PIC_MAP && image->palette) {
    std::memcpy(image->palette, file->palette, sizeof file->palette);
    image->paletteCount = file->paletteCount;
    picImageGrayFromMap(image);
  }
  if (picImageLooksBinary(image)) {
    picImageMakeBinary(image);
    picImageBinaryData(image);
  }
  if (error) *error = status;
  return image;
}

// The file's attribute table (of the given size) and counter: the file, or null (the file closed
// and deleted, PIC_E_MEMORY in *error) when the table cannot be had.
PicFile *finishOpening(PicFormat *f, const char *name, int buckets, int *error) {
  f->attributes = new (std::nothrow) PicAttributeTable(buckets);
  if (!f->attributes) {
    // The driver has its file open by now, so it must be closed before the object goes.
    f->closeFile();
    delete f;
    if (error) *error = PIC_E_MEMORY;
    return nullptr;
  }
  // Started only once nothing can fail any more, so the path above has no counter to end. Without
  // a callback the id is -1, which picCounterEnd ignores.
  f->counter = picCounterBegin(counterText(name));
  if (error) *error = PIC_OK;
  return f;
}

} // namespace

PicFile *picFileOpen(const char *name, int *error) {
  int status = PIC_OK;
  PicFormat *f = picFormatOpenByTrial(name, &status);
  if (!f) {
    if (error) *error = status;
    return nullptr;
  }
  resetBase(f);
  return finishOpening(f, name, PicAttributeTable::IMAGE_BUCKETS, error);
}

PicFile *picFileCreate(const char *name, const char *formatName, int *error) {
  PicFormat *f = picFormatFind(formatName);
  if (!f) {
    if (error) *error = PIC_E_FORMAT;
    return nullptr;
  }
  int status = f->createFile(name);
  if (status != PIC_OK) {
    delete f;
    if (error) *error = status;
    return nullptr;
  }
  resetBase(f);
  // Has to follow resetBase, which sets writing to 0.
  f->writing = 1;
  f->imageCount = 0;
  f->compression[0] = '\0';
  return finishOpening(f, name, PicAttributeTable::WRITING_BUCKETS, error);
}

void picFileClose(PicFile *file) {
  if (!file) return;
  PicFormat *f = formatOf(file);
  picCounterEnd(f->counter);
  // The driver closes while the line buffer and the attribute table still exist; they are released
  // only afterwards.
  f->closeFile();
  std::free(f->lineBuffer);
  f->lineBuffer = nullptr;
  delete f->attributes;
  f->attributes = nullptr;
  delete f;
}

void *picFileHandle(PicFile *file) { return formatOf(file)->nativeHandle(); }

void picFileGetInfo(PicFile *file, char *formatName, char *compression, int *imageCount) {
  PicFormat *f = formatOf(file);
  if (formatName) std::snprintf(formatName, PIC_TEXT_SIZE, "%s", f->name ? f->name : "");
  if (compression) std::snprintf(compression, PIC_TEXT_SIZE, "%s", f->compression);
  if (imageCount) *imageCount = f->imageCount;
}

int picFileIsGrayMap(const PicFile *file) {
  for (int i = 0; i < file->paletteCount && i < 256; i++)
    if (!isGray(file->palette[i])) return 0;
  return 1;
}

int picFileIsBinaryMap(const PicFile *file) {
  // Entries 0 and 1 are both tested even when paletteCount is below 2, so the array's contents
  // beyond the count matter here.
  return file->paletteCount < 3 && isBlackOrWhite(file->palette[0]) &&
                 isBlackOrWhite(file->palette[1])
             ? 1
             : 0;
}

int picFileReadInfo(PicFile *file, int index, int *width, int *height, int *colorMode,
                    int *dataType) {
  if (file->writing || index < 0 || index >= file->imageCount) return PIC_E_DATA;
  // Cleared before the driver runs, so that what it set for an earlier image does not carry over
  // to one that leaves these fields alone.
  file->packedBits = 0;
  file->signShift = 0;
  file->grayFromMap = 0;
  int status = formatOf(file)->readInfo(index);
  if (status == PIC_OK) {
    // The mode is tested first because the size check is then given only a valid mode and type.
    if (!picModeValid(file->fileMode, file->fileType) || file->paletteCount < 0 ||
        file->paletteCount > 256 || file->lineExtra < 0)
      status = PIC_E_DATA;
    else
      status = picFileCheckImage(file, file->width, file->height, file->fileMode, file->fileType);
  }
  if (status != PIC_OK) {
    // No image is described: a later picFileReadPixels is refused instead of trusting sizes
    // the driver may have left half read.
    file->width = file->height = 0;
    return status;
  }

  int space = file->fileMode & PIC_SPACE_MASK;
  if (space == PIC_BINARY) {
    picPaletteBinary(file->palette);
    file->paletteCount = 2;
  }
  if (space == PIC_MAP) {
    // Both tests are taken before the mode changes. A palette of just black and white passes both,
    // and as the binary assignment comes last it wins, with grayFromMap still set.
    bool gray = picFileIsGrayMap(file), binary = picFileIsBinaryMap(file);
    int flags = file->fileMode & PIC_FLAG_MASK;
    if (gray) {
      file->fileMode = PIC_GRAY | flags;
      file->grayFromMap = 1;
    }
    if (binary) file->fileMode = PIC_BINARY | flags;
  }
  if (width) *width = file->width;
  if (height) *height = file->height;
  if (colorMode) *colorMode = file->fileMode;
  if (dataType) *dataType = file->fileType;
  return PIC_OK;
}

int picFileConversionAllowed(const PicFile *file) {
  int fileSpace = file->fileMode & PIC_SPACE_MASK, userSpace = file->userMode & PIC_SPACE_MASK;
  bool typesDiffer = file->fileType != file->userType;
  if ((file->fileMode & PIC_LAYOUT_MASK) == (file->userMode & PIC_LAYOUT_MASK) && !typesDiffer)
    return 1;
  // A line of a file with separate planes holds one component only, so a conversion that needs all
  // components of a pixel at once cannot work from it.
  if (fileSpace != userSpace && picPlaneCount(fileSpace) > 1 && !(file->fileMode & PIC_PACKED))
    return 0;
  // Writing may change the layout, such as packing or line order, but neither the data type nor
  // the colour space.
  if (file->writing) return (typesDiffer || fileSpace != userSpace) ? 0 : 1;
  if (typesDiffer && file->userType != PIC_BYTE) return 0;
  // A colour-space conversion delivers bytes only.
  if (fileSpace != userSpace && file->userType != PIC_BYTE) return 0;
  return 1;
}

int picFileLinePrepare(PicFile *file) {
  long long line = static_cast<long long>(file->width) * picDataTypeSize(file->fileType);
  if (file->fileMode & PIC_PACKED) line *= picPlaneCount(file->fileMode);
  long long need = line + (file->lineExtra > 0 ? file->lineExtra : 0);
  // For float types signShift means the file holds doubles. A line of 100 floats of 4 bytes then
  // needs 400 + 400 = 800 bytes plus lineExtra, while lineSize stays 400.
  bool doubles = file->signShift && (file->fileType == PIC_FLOAT || file->fileType == PIC_CFLOAT);
  if (doubles) need += line; // room for the line in double precision
  // The sums are kept in long long so that this test sees an oversized line before the casts to
  // int could cut it.
  if (file->width <= 0 || line > INT_MAX || need > INT_MAX) return PIC_E_DATA;
  file->lineSize = static_cast<int>(line);
  if (need > file->lineCapacity) {
    // The buffer only grows and is reused by later images. The result goes to a separate pointer
    // because a failed realloc leaves the old block allocated, and the record must still own it.
    void *grown = std::realloc(file->lineBuffer, static_cast<size_t>(need));
    if (!grown) return PIC_E_MEMORY;
    // Fresh bytes are zeroed: nothing left over in memory may reach a written file.
    std::memset(static_cast<unsigned char *>(grown) + file->lineCapacity, 0,
                static_cast<size_t>(need - file->lineCapacity));
    file->lineBuffer = static_cast<unsigned char *>(grown);
    file->lineCapacity = static_cast<int>(need);
  }
  return PIC_OK;
}

int picFileReadPixels(PicFile *file, void *data, int asBitmap, int modeFlags) {
  if (file->writing || file->width <= 0 || file->height <= 0 || !data) return PIC_E_DATA;
  file->userMode = file->fileMode;
  file->userType = file->fileType;
  if (asBitmap) {
    file->userType = PIC_BYTE;
    file->userMode = picBitmapSpace(file->fileMode);
  }
  // A value of -1 keeps the layout flags; any other value replaces all of them and leaves the
  // colour space alone, so 0 asks for separate planes without alpha.
  if (modeFlags != -1) file->userMode = (file->userMode & PIC_SPACE_MASK) | modeFlags;
  if (!picModeValid(file->userMode, file->userType) || !picFileConversionAllowed(file))
    return PIC_E_DATA;
  int status = picFileLinePrepare(file);
  if (status != PIC_OK) return status;
  status = formatOf(file)->readPixels(data);

  int space = file->fileMode & PIC_SPACE_MASK;
  auto *bytes = static_cast<unsigned char *>(data);
  // This and the next step run whatever the status is, so lines delivered before a read stopped
  // are converted too.
  if (space == PIC_GRAY && file->fileType == PIC_BYTE) grayRemap(file, bytes);
  if (space == PIC_BINARY) binaryData(file, bytes);
  return status;
}

int picFileWriteInfo(PicFile *file, int width, int height, int colorMode, int dataType) {
  if (!file->writing || !picModeValid(colorMode, dataType)) return PIC_E_DATA;
  // The caller's sizes get the same bounds as a file's, except what a file can fill.
  int status = picFileCheckImage(nullptr, width, height, colorMode, dataType);
  if (status != PIC_OK) return status;
  PicFormat *f = formatOf(file);
  // Asked before the record is touched: a refused mode or compression leaves the sizes and user
  // mode of the previous call in place.
  status = f->checkWritable(f->compression, colorMode, dataType);
  if (status != PIC_OK) return status;
  file->width = width;
  file->height = height;
  file->userMode = colorMode;
  file->userType = dataType;
  if ((colorMode & PIC_SPACE_MASK) == PIC_BINARY) {
    picPaletteBinary(file->palette);
    file->paletteCount = 2;
  }
  // The driver has to choose fileMode and fileType here from userMode and userType; the test after
  // it rejects a pair that is not valid.
  status = f->writeInfo();
  if (status == PIC_OK && !picModeValid(file->fileMode, file->fileType)) status = PIC_E_DATA;
  if (status != PIC_OK) file->width = file->height = 0;
  return status;
}

int picFileWritePixels(PicFile *file, const void *data) {
  if (!file->writing || file->width <= 0 || file->height <= 0 || !data) return PIC_E_DATA;
  if (!picFileConversionAllowed(file)) return PIC_E_DATA;
  int status = picFileLinePrepare(file);
  if (status != PIC_OK) return status;
  return formatOf(file)->writePixels(data);
}

void picFileSetCompression(PicFile *file, const char *name) {
  // A name longer than 15 characters is cut to fit with its terminator; null selects the format's
  // default.
  std::snprintf(file->compression, sizeof file->compression, "%s", name ? name : "");
}

void picFileSetPalette(PicFile *file, const int *palette, int count) {
  if (count < 0) count = 0;
  if (count > 256) count = 256;
  // With a null palette only the count changes and the entries stay.
  if (palette && count > 0) std::memcpy(file->palette, palette, sizeof(int) * count);
  file->paletteCount = count;
}

void picFileGetPalette(PicFile *file, int *palette, int *count) {
  if (count) *count = file->paletteCount;
  // The caller's array needs room for paletteCount entries; a call with a null palette fetches the
  // count alone.
  if (palette && file->paletteCount > 0)
    std::memcpy(palette, file->palette, sizeof(int) * file->paletteCount);
}

void picFileSetAttribute(PicFile *file, const char *name, int dataType, int count,
                         const void *data) {
  if (!file->attributes) return;
  if (!data)
    file->attributes->unset(name);
  else
    file->attributes->set(name, dataType, count, data);
}

void *picFileGetAttribute(PicFile *file, const char *name, int *dataType, int *count) {
  return file->attributes ? file->attributes->get(name, dataType, count) : nullptr;
}

void picFileListAttributes(PicFile *file, const char **names, int *count) {
  int n = file->attributes ? file->attributes->count() : 0;
  if (count) *count = n;
  // Callers can pass null names first to learn the count, then call again with an array of that
  // size.
  if (names && n > 0) file->attributes->forEach(names, nameVisitorFile);
}

PicImage *picFileLoadImage(PicFile *file, int index, int *error) {
  return loadImage(file, index, error, false);
}

PicImage *picFileLoadBitmap(PicFile *file, int index, int *error) {
  return loadImage(file, index, error, true);
}

namespace {
PicImage *loadNamed(const char *name, int index, int *error, bool bitmap) {
  PicFile *file = picFileOpen(name, error);
  if (!file) return nullptr;
  PicImage *image = bitmap ? picFileLoadBitmap(file, index, error)
                           : picFileLoadImage(file, index, error);
  // The file is closed whether or not the load succeeded, and error keeps the status of the load.
  picFileClose(file);
  return image;
}
} // namespace

PicImage *picLoadImage(const char *name, int index, int *error) {
  return loadNamed(name, index, error, false);
}

PicImage *picLoadBitmap(const char *name, int index, int *error) {
  return loadNamed(name, index, error, true);
}

int picFileSaveImage(PicFile *file, const PicImage *image) {
  if (!image) return PIC_E_DATA;
  if ((image->colorMode & PIC_SPACE_MASK) == PIC_MAP && image->palette)
    picFileSetPalette(file, image->palette, image->paletteCount);
  // Palette and attributes go in before picFileWriteInfo, so that the driver's writeInfo already
  // finds them in the record.
  picAttributesCopy(image->attributes, file->attributes);
  int status = picFileWriteInfo(file, image->width, image->height, image->colorMode,
                                image->dataType);
  if (status != PIC_OK) return status;
  return picFileWritePixels(file, image->planes[0]);
}
