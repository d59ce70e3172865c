// An open image file and the entry points through which callers read and write images of any
// registered format. The record is the base part of a format object (PicFormat); callers hold
// PicFile pointers and never see the format class.
//
// Reading: picFileOpen, then per image picFileReadInfo and picFileReadPixels, then picFileClose.
// Writing: picFileCreate, set compression, palette and attributes, then per image
// picFileWriteInfo and picFileWritePixels, then picFileClose.
#pragma once

#include "PicBase.h"

class PicAttributeTable;
struct PicImage;

// Room for the longest compression name a driver lists, and its terminator.
constexpr int PIC_COMPRESSION_SIZE = 16;
// Caller buffers for the names and texts the library copies out (format name, compression,
// description, extension list) must hold this many bytes; longer texts are cut.
constexpr int PIC_TEXT_SIZE = 64;

struct PicFile {
  int writing = 0;                          // 0 opened for reading, 1 created for writing
  PicAttributeTable *attributes = nullptr;  // 599 buckets when opened, 101 when created
  unsigned char *lineBuffer = nullptr;      // line buffer of the conversions, owned
  int lineSize = 0;                         // bytes of one file line
  int lineExtra = 0;                        // extra bytes a driver asks for behind the line
  int lineCapacity = 0;                     // allocated bytes of lineBuffer
  int counter = -1;                         // progress counter id, -1 when none
  int packedBits = 0;                       // how the file packs samples smaller than a byte
  int signShift = 0;                        // the file stores samples with the other signedness
  int palette[256] = {};                    // the file's palette, encoded colours
  int paletteCount = 0;
  int userMode = 0;                         // colour mode the caller gives or asks for
  int userType = 0;
  int fileMode = 0;                         // colour mode of the image in the file
  int fileType = 0;
  char compression[PIC_COMPRESSION_SIZE] = {}; // empty: the format's default
  int imageCount = 0;
  int width = 0;                            // of the current image; 0 when none is described
  int height = 0;

  // What the size check (PicSizeCheck.h) measures the file's claims against. sourceSize is the
  // size of the whole file, set by picFileOpen before the driver's openFile runs (-1 unknown);
  // a driver may lower it. sourceExpansion is the most bytes of image data (in the file's
  // colour mode and data type) that one byte of the file can give under the file's
  // compression; 0 means PIC_DEFAULT_EXPANSION, which covers every uncompressed layout.
  long long sourceSize = -1;
  int sourceExpansion = 0;
  // Set when a palette file was reported as gray: its samples are palette indices, which the
  // gray remap turns into levels, so the bit expansion must not scale them.
  int grayFromMap = 0;
};

PicFile *picFileOpen(const char *name, int *error);
PicFile *picFileCreate(const char *name, const char *formatName, int *error);
void picFileClose(PicFile *file);
void *picFileHandle(PicFile *file);
// Optional outputs; the two names go into caller buffers of PIC_TEXT_SIZE bytes.
void picFileGetInfo(PicFile *file, char *formatName, char *compression, int *imageCount);

int picFileReadInfo(PicFile *file, int index, int *width, int *height, int *colorMode,
                    int *dataType);
int picFileReadPixels(PicFile *file, void *data, int asBitmap, int modeFlags);
int picFileWriteInfo(PicFile *file, int width, int height, int colorMode, int dataType);
int picFileWritePixels(PicFile *file, const void *data);

void picFileSetCompression(PicFile *file, const char *name);
void picFileSetPalette(PicFile *file, const int *palette, int count);
void picFileGetPalette(PicFile *file, int *palette, int *count);
void picFileSetAttribute(PicFile *file, const char *name, int dataType, int count,
                         const void *data);
void *picFileGetAttribute(PicFile *file, const char *name, int *dataType, int *count);
void picFileListAttributes(PicFile *file, const char **names, int *count);

// Called by the read and write entry points before the driver's readPixels / writePixels.
int picFileConversionAllowed(const PicFile *file);
// Sizes the line buffer for the current image: PIC_OK, or PIC_E_MEMORY / PIC_E_DATA.
int picFileLinePrepare(PicFile *file);

// Whole images.
PicImage *picFileLoadImage(PicFile *file, int index, int *error);
PicImage *picFileLoadBitmap(PicFile *file, int index, int *error);
PicImage *picLoadImage(const char *name, int index, int *error);
PicImage *picLoadBitmap(const char *name, int index, int *error);
int picFileSaveImage(PicFile *file, const PicImage *image);

// Palette tests of picFileReadInfo.
int picFileIsGrayMap(const PicFile *file);
int picFileIsBinaryMap(const PicFile *file);
