// JPEG files (JFIF, with EXIF data) through libjpeg, one image per file. libjpeg reads and
// writes through the library's binary files by our own source and destination managers; the
// JFIF density, the comment, the progressive mode and the EXIF tags of the main image are
// attributes.
#pragma once

#include "PicBinaryFile.h"
#include "PicFormat.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

class PicAttributeTable;

// libjpeg's error manager with the jump point of the operation that called libjpeg.
struct PicJpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
  int endOfFile; // the data ended early: libjpeg made up the rest of the image
};

class PicJpegFormat : public PicFormat {
public:
  PicJpegFormat();
  ~PicJpegFormat() override;
  int openFile(const char *fileName) override;
  int createFile(const char *fileName) override;
  void closeFile() override;
  void *nativeHandle() override;
  int readInfo(int index) override;
  int readPixels(void *data) override;
  int writeInfo() override;
  int writePixels(const void *data) override;
  int checkWritable(const char *compression, int colorMode, int dataType) override;

private:
  void setUpErrors();
  int readHeader();
  int readRows(void *data);
  int startCompress();
  int writeRows(const void *data);

  jpeg_decompress_struct decompress_;
  jpeg_compress_struct compress_;
  PicJpegError error_;
  PicBinaryFile *file_ = nullptr;
  int invertCmyk_ = 0;
  int haveDecompress_ = 0;
  int haveCompress_ = 0;
};

PicFormat *picJpegCreate();
// Hands the creator to the registry once more (the built-in table already lists it): the slot
// used, or -1.
int picJpegRegister();

// Installs the managers that read from and write to a binary file in 4,096-byte blocks.
void picJpegSource(j_decompress_ptr decompress, PicBinaryFile *file);
void picJpegDestination(j_compress_ptr compress, PicBinaryFile *file);

// EXIF data of an APP1 marker into attributes (the main image's and the EXIF tags), and the
// attributes that name EXIF tags into one APP1 marker of a compression that has started.
void picJpegReadExif(const unsigned char *data, unsigned int length, PicAttributeTable *attributes);
void picJpegWriteExif(j_compress_ptr compress, const PicAttributeTable *attributes);

// A value as a rational: sign 1 for an unsigned rational (a negative value gives 0), -1 or 1 by
// the value's sign for a signed one. The results fit 32-bit rationals of that kind.
void picFloatToRational(double value, long long *numerator, long long *denominator, int sign);
