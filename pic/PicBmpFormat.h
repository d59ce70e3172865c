// The Windows device-independent bitmap driver: one image per file, read in 1, 4, 8, 16, 24
// and 32 bits with the Windows or the OS/2 header, written in 1, 8, 24 or 32 bits, with 8-bit
// run-length compression for palette and gray images.
#pragma once

#include "PicBinaryFile.h"
#include "PicFormat.h"

#include <cstdint>

class PicBmpFormat : public PicFormat {
public:
  PicBmpFormat();
  ~PicBmpFormat() override;
  PicBmpFormat(const PicBmpFormat &) = delete;
  PicBmpFormat &operator=(const PicBmpFormat &) = delete;

  int openFile(const char *fileName) override;
  int createFile(const char *fileName) override;
  void closeFile() override;
  void *nativeHandle() override { return file; }
  int readInfo(int index) override;
  int readPixels(void *data) override;
  int writeInfo() override;
  int writePixels(const void *data) override;
  int checkWritable(const char *compression, int colorMode, int dataType) override;

  // Encodes one line of width 8-bit pixels into out (room for 2 x width + 2 bytes); returns
  // the bytes written, the end-of-line code included.
  static int encodeLine(const unsigned char *line, int width, unsigned char *out);

private:
  int readColorTable();
  int decodeLine(unsigned char *line);
  void convertPixels(unsigned char *line) const;

  PicBinaryFile *file = nullptr;
  uint16_t bitsPerPixel = 0;
  uint32_t dataOffset = 0;
  uint32_t compressionCode = 0; // 0 uncompressed, 1 RLE8
  int os2Header = 0;
  int fileLineSize = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
  int redShift = 0, greenShift = 0, blueShift = 0;
  int bitmapEnded = 0; // an RLE end-of-bitmap code was met: the lines left are 0
};

PicFormat *picBmpCreate();
