// The format class every driver derives from, and the registry of format creators that decides
// which class handles a file: by the file name's extension first, then by trying every format
// in registration order.
//
// A driver: derives from PicFormat, passes its descriptor to the constructor, implements the
// nine operations, and supplies a creator (PicFormat *picXxxCreate(), null when memory is
// short) that the built-in table in PicFormat.cpp lists under the driver's name.
#pragma once

#include "PicFile.h"

class PicFormat : public PicFile {
public:
  // The descriptor: format name, description, extension list ("*.tif;*.tiff;"), compression
  // names and whether a file can hold several images.
  const char *name;
  const char *description;
  const char *extensions;
  const char *const *compressions;
  int compressionCount;
  int canHoldMany;

  PicFormat(const char *name, const char *description, const char *extensions,
            const char *const *compressions, int compressionCount, int canHoldMany);
  virtual ~PicFormat() = default;
  PicFormat(const PicFormat &) = delete;
  PicFormat &operator=(const PicFormat &) = delete;

  // Open, check the signature, set imageCount and compression. PIC_E_OPEN and PIC_E_ACCESS
  // end a search by trial; any other error is a refusal. Closes what it opened on failure.
  virtual int openFile(const char *fileName) = 0;
  virtual int createFile(const char *fileName) = 0;
  virtual void closeFile() = 0;
  virtual void *nativeHandle() = 0;
  // width, height, fileMode, fileType, palette, paletteCount, attributes, packedBits,
  // signShift (and lineExtra, sourceExpansion when needed) of image index.
  virtual int readInfo(int index) = 0;
  virtual int readPixels(void *data) = 0;
  virtual int writeInfo() = 0;
  virtual int writePixels(const void *data) = 0;
  virtual int checkWritable(const char *compression, int colorMode, int dataType) = 0;
};

typedef PicFormat *(*PicCreator)();

constexpr int PIC_FORMAT_SLOTS = 50;

int picFormatRegister(PicCreator creator); // the slot used, or -1 when the table is full
void picFormatRegisterAll();               // the built-in drivers, once, in trial order
PicFormat *picFormatFind(const char *formatName);
PicFormat *picFormatOpenByTrial(const char *fileName, int *error);
// names receives pointers into a static table, valid until the next call.
int picFormatList(const char **names, int *count);
// Texts go into caller buffers of PIC_TEXT_SIZE bytes; all outputs optional.
int picFormatInfo(const char *formatName, char *description, char *extensions, int *canHoldMany);
int picFormatCompressions(const char *formatName, const char **names, int *count, int colorMode,
                          int dataType);
int picFormatCanWrite(const char *formatName, const char *compression, int colorMode,
                      int dataType);
// A new lower-cased string (free it with free()), or null when the name has no extension.
char *picFileExtension(const char *fileName);

// The formats the library knows, in trial order, and whether each one's driver is built in.
int picFormatBuiltinCount();
const char *picFormatBuiltinName(int index);
int picFormatBuiltinPresent(int index);
