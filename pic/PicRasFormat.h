// Sun raster files: one image per file behind a 32-byte big-endian header, 1, 8, 24 or 32 bits
// per pixel, with or without a colour map, raw or byte-encoded (runs behind the byte 0x80).
// Lines are top line first and padded to an even number of bytes.
#pragma once

#include "PicFormat.h"

struct PicBinaryFile;

class PicRasFormat : public PicFormat {
public:
  PicRasFormat();
  ~PicRasFormat() override;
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
  int depth = 0;      // bits per pixel
  int rasterType = 0; // 0 or 1 raw, 2 byte-encoded, 3 raw with deep pixels in RGB order
  int mapType = 0;    // 0 none, 1 red, green and blue blocks, 2 triples
  int lineBytes = 0;  // bytes of one file line, even

private:
  int readColorMap(unsigned mapLength);
  int decodeLine(unsigned char *to);
  long long encodeLine(const unsigned char *from, unsigned char *to) const;

  long long pixelStart_ = 0; // where the first line lies
  bool invert_ = false;      // 1-bit lines without a map: a set bit is black
  // A run met at the end of a line goes on in the next one.
  int runLeft_ = 0;
  unsigned char runValue_ = 0;
};

PicFormat *picRasCreate();
