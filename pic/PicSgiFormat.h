// SGI image files: one planar image per file, bottom row first, one or two bytes per sample
// (big-endian), stored verbatim or run-length encoded row by row behind tables of row offsets
// and lengths. Reads gray, RGB, RGB with alpha and the old dithered and screen kinds; writes
// gray, binary and RGB(A) images of bytes or 16-bit samples. The image name is "Description".
#pragma once

#include "PicFormat.h"

struct PicBinaryFile;

class PicSgiFormat : public PicFormat {
public:
  PicSgiFormat();
  ~PicSgiFormat() override;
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
  unsigned char storage = 0;         // 0 verbatim, 1 run-length encoded
  unsigned char bytesPerChannel = 1; // 1 or 2
  unsigned *rowStarts = nullptr;     // per row of every plane: plane x height + row
  unsigned *rowLengths = nullptr;

private:
  int allocateRowTables(long long count);
  void freeRowTables();
  long long encodedRoom() const;
  int readRow(int row, int plane);
  int writeRow(int row, int plane);

  long long rowCount_ = 0; // entries of each row table
};

PicFormat *picSgiCreate();
