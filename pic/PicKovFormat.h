// The toolkit's image text: a palette image written as the description-language source of an
// image definition, to paste into a dialog description, and read back from such text. Layout:
//
//   KOVImage = IMAGE[
//   0 = "r g b",
//   1 = "r g b"]
//   (width, height
//   ,i,i,i            one line per image line, top line first
//   )
//
// Reading is tolerant: after "KOV" the text is a stream of numbers (runs of at most 10 digits)
// that any other character separates, and the colour entries are counted by their "=" signs.
#pragma once

#include "PicFormat.h"

struct PicBinaryFile;

class PicKovFormat : public PicFormat {
public:
  PicKovFormat();
  ~PicKovFormat() override;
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
  int colorCount = 0; // colour entries counted by openFile

private:
  long long pixelStart_ = 0; // where the first pixel number may begin
};

// The next number of the text: skips every non-digit before it, consumes the character that
// ends it. 1 with the value; 0 at the end of the file or at an 11th digit.
int picKovReadNumber(PicBinaryFile *file, long long *number);

PicFormat *picKovCreate();
