// ZSoft PCX files: one image behind a 128-byte header, read in 1-bit, four 1-bit planes, 8-bit
// and three 8-bit planes, written as 1-, 8- or 24-bit version 5 files, raw or run-length coded
// ("RLE"). The screen position ("XScreen", "YScreen") and the resolution ("XResolution",
// "YResolution", "ResolutionUnit") travel as attributes.
#pragma once

#include "PicBinaryFormat.h"

class PicPcxFormat : public PicBinaryFormat {
public:
  PicPcxFormat();
  int openFile(const char *fileName) override;
  int readInfo(int index) override;
  int readPixels(void *data) override;
  int writeInfo() override;
  int writePixels(const void *data) override;
  int checkWritable(const char *compression, int colorMode, int dataType) override;

  // One scan line of n bytes run-length coded into out (room for 2 x n bytes); the bytes
  // written.
  static int encodeLine(const unsigned char *line, int n, unsigned char *out);

private:
  int readPalette();
  int decodeLine(unsigned char *line);

  unsigned version = 0;
  unsigned encoding = 0; // 0 raw, else run-length coded
  int totalBits = 0;     // bits per pixel per plane x planes: 1, 4, 8 or 24
  int scanLineBytes = 0; // bytes per line per plane x planes
};

PicFormat *picPcxCreate();
