// Windows icon files: a directory, then per icon a bitmap header, a palette (up to 8 bits), the
// colour bitmap (1, 4, 8 or 24 bits, bottom line first) and a 1-bit mask whose set bits mark
// transparent pixels. Up to 10 icons of a file are read and up to 5 written; the mask reaches
// the caller only as an alpha component it asks for (0 transparent, the maximum opaque).
#pragma once

#include "PicFormat.h"

struct PicBinaryFile;

class PicIcoFormat : public PicFormat {
public:
  static constexpr int READ_MAX = 10;
  static constexpr int WRITE_MAX = 5;

  PicIcoFormat();
  ~PicIcoFormat() override;
  int openFile(const char *fileName) override;
  int createFile(const char *fileName) override;
  void closeFile() override;
  void *nativeHandle() override { return file; }
  int readInfo(int index) override;
  int readPixels(void *data) override;
  int writeInfo() override;
  int writePixels(const void *data) override;
  int checkWritable(const char *compression, int colorMode, int dataType) override;

  PicBinaryFile *file = nullptr;
  int bitsPerPixel = 0;             // of the current icon: 1, 4, 8 or 24
  unsigned imageOffsets[READ_MAX] = {}; // bitmap header of each icon
  unsigned nextOffset = 0;          // where the next written icon goes
  int rawLineSize = 0;              // bytes of one colour-bitmap line

private:
  int maskLineSize() const;
  long long alphaIndex(int fileLine, int x) const;

  long long pixelStart_ = 0; // the current icon's colour bitmap
};

PicFormat *picIcoCreate();
