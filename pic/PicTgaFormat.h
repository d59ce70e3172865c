// Truevision TGA files: colour-mapped (types 1, 9), true-colour (2, 10) and gray (3, 11)
// images, raw or run-length coded ("RLE"), with the identification field ("Title"), the image
// origin ("XScreen", "YScreen") and the version 2 extension area and footer ("Author",
// "Description", "DateTimeModified", "JobName", "Software", "SoftwareVersion", "Gamma").
// Reads 8-bit indices and gray levels and 15-, 16-, 24- and 32-bit colour; writes 8-bit
// indices and gray levels and 24-bit colour.
#pragma once

#include "PicBinaryFormat.h"

#include <vector>

class PicTgaFormat : public PicBinaryFormat {
public:
  PicTgaFormat();
  int openFile(const char *fileName) override;
  int readInfo(int index) override;
  int readPixels(void *data) override;
  int writeInfo() override;
  int writePixels(const void *data) override;
  int checkWritable(const char *compression, int colorMode, int dataType) override;

  // One line of n pixels of size bytes run-length coded into out (room for 2 x n x size bytes
  // is plenty); the bytes written.
  static int encodeLine(const unsigned char *pixels, int n, int size, unsigned char *out);
  // The fraction written for a gamma value, both terms fitting 16 bits; 0 / 0 when the value
  // is not positive.
  static void gammaFraction(double gamma, int *numerator, int *denominator);

private:
  bool runLength() const { return imageType_ >= 9; }
  int readColorMap(int entrySize);
  int readExtensionArea();
  int decodeLine(int bytesPerPixel);
  int writeExtensionArea();

  unsigned idLength_ = 0;
  unsigned colorMapType_ = 0;
  unsigned imageType_ = 0;
  int depth_ = 0;
  long long pixelsAt_ = 0;         // where the pixel lines start
  std::vector<unsigned char> map_; // the colour map as read
};

PicFormat *picTgaCreate();
