// PNG files through libpng, one image per file: every colour type and bit depth, Adam7
// interlacing, and the ancillary chunks before the image data as attributes.
#pragma once

#include "PicBinaryFile.h"
#include "PicFormat.h"

struct png_struct_def;
struct png_info_def;

class PicPngFormat : public PicFormat {
public:
  PicPngFormat();
  ~PicPngFormat() override;
  int openFile(const char *fileName) override;
  int createFile(const char *fileName) override;
  void closeFile() override;
  void *nativeHandle() override { return png_; }
  int readInfo(int index) override;
  int readPixels(void *data) override;
  int writeInfo() override;
  int writePixels(const void *data) override;
  int checkWritable(const char *compression, int colorMode, int dataType) override;

  // Room for the calibration parameters written into one pCAL chunk.
  static constexpr int MAX_PARAMS = 255;
  static constexpr int PARAM_SIZE = 100;
  static constexpr int MAX_TEXTS = 512;

  // The largest block libpng may allocate while this file is read.
  long long allocationLimit() const { return allocationLimit_; }

private:
  int createReader();
  int readHeader();
  int readRows(void *data);
  int prepareWriter();
  int writeRows(const void *data);
  void dropStructs();

  png_struct_def *png_ = nullptr;
  png_info_def *info_ = nullptr;
  PicBinaryFile *file_ = nullptr;
  int passes_ = 1;
  int forWriting_ = 0;
  int headerRead_ = 0;
  int bitDepth_ = 8;
  long long allocationLimit_ = 0;
  // Interlaced reading keeps the image's rows in the file's format between passes.
  unsigned char *rows_ = nullptr;
  long long rowBytes_ = 0;
  // The text chunks and pCAL parameters handed to libpng while a file is written.
  void *texts_ = nullptr;
  char params_[MAX_PARAMS][PARAM_SIZE] = {};
};

PicFormat *picPngCreate();
// Hands the creator to the registry once more (the built-in table already lists it): the slot
// used, or -1.
int picPngRegister();
// Adam7: 1 when a row whose number modulo 8 is rowMod8 takes part in pass (1 to 7).
int picPngRowInPass(int rowMod8, int pass);
