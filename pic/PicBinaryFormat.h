// A format whose files are read and written through one PicBinaryFile in a fixed byte order:
// the file handle, its creation and closing shared by such drivers.
#pragma once

#include "PicFormat.h"

struct PicBinaryFile;

class PicBinaryFormat : public PicFormat {
public:
  PicBinaryFormat(const char *name, const char *description, const char *extensions,
                  const char *const *compressions, int compressionCount, int canHoldMany,
                  int byteOrder);
  ~PicBinaryFormat() override;
  // Creates the file in the format's byte order: PIC_OK, or PIC_E_OPEN.
  int createFile(const char *fileName) override;
  void closeFile() override;
  void *nativeHandle() override { return file_; }

protected:
  // Opens the file in the format's byte order: PIC_OK, or PIC_E_OPEN.
  int openBinary(const char *fileName);

  PicBinaryFile *file_ = nullptr;

private:
  int byteOrder_;
};
