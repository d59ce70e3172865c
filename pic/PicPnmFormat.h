// Netpbm portable images: bitmaps (P1, P4), gray maps (P2, P5) and pixel maps (P3, P6), in text
// ("ASCII") and raw ("NONE") form, with 8- or 16-bit samples (most significant byte first).
// Several images may follow one another in a file; the next one is found while the pixels of
// the one before it are read. The first header comment is the "Description".
#pragma once

#include "PicBinaryFormat.h"

#include <vector>

class PicPnmFormat : public PicBinaryFormat {
public:
  PicPnmFormat();
  int openFile(const char *fileName) override;
  int readInfo(int index) override;
  int readPixels(void *data) override;
  int writeInfo() override;
  int writePixels(const void *data) override;
  int checkWritable(const char *compression, int colorMode, int dataType) override;

private:
  bool text() const { return type_ >= '1' && type_ <= '3'; }
  int rawLineBytes() const;
  // A decimal number, skipping what precedes it and the comments on the way (the first one
  // kept as the description while description_ is set): 1, or 0 when the file ends or fails
  // before a digit, or the number has more than ten digits.
  int readNumber(long long *value);
  // A text bitmap sample: the next digit, 0 or 1.
  int readBit(int *value);
  // Reads the rest of a comment line; keeps it when a description is still wanted.
  void readComment();
  int readTextLine(int samples);
  int writeTextLine(int samples);
  // After the pixels of the last image found: looks for another one behind it.
  void findNextImage();

  char type_ = 0;      // the digit after "P" of the current image
  int current_ = -1;   // index of the image described last
  int maxValue_ = 255; // the largest sample of the current image
  bool wantDescription_ = false;
  long long rasterAt_ = 0;        // where the pixels of the current image start
  std::vector<long long> starts_; // per image found: where its header follows its magic
  std::vector<char> types_;
};

PicFormat *picPnmCreate();
