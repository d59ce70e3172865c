/*
 * Keeps one binary file handle for the drivers derived from it. Opening and creating set the
 * driver's byte order before any item is read or written, and closing clears the handle, so a
 * second close does nothing.
 */
#include "PicBinaryFormat.h"

#include "PicBinaryFile.h"

PicBinaryFormat::PicBinaryFormat(const char *name, const char *description, const char *extensions,
                                 const char *const *compressions, int compressionCount,
                                 int canHoldMany, int byteOrder)
    : PicFormat(name, description, extensions, compressions, compressionCount, canHoldMany),
      byteOrder_(byteOrder) {}

// Qualified because a derived override can no longer run at this point of destruction.
PicBinaryFormat::~PicBinaryFormat() { PicBinaryFormat::closeFile(); }

int PicBinaryFormat::openBinary(const char *fileName) {
  file_ = picBinOpen(fileName);
  if (!file_)
    return PIC_E_OPEN;
  picBinSetByteOrder(file_, byteOrder_);
  return PIC_OK;
}

int PicBinaryFormat::createFile(const char *fileName) {
  file_ = picBinCreate(fileName);
  if (!file_)
    return PIC_E_OPEN;
  picBinSetByteOrder(file_, byteOrder_);
  return PIC_OK;
}

void PicBinaryFormat::closeFile() {
  if (file_)
    picBinClose(file_);
  file_ = nullptr;
}
