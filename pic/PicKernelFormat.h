// The library's own kernel text format ("KRN"): one small gray image of integer or real
// samples per file, readable and editable by hand.
//
//   PXKERNEL
//   <description line, may be empty>
//   <width>
//   <height>
//   <0 for integer samples, 1 for real samples>
//   <height lines, top line first, of width values each followed by a space>
#pragma once

#include "PicBinaryFormat.h"

class PicKernelFormat : public PicBinaryFormat {
public:
  PicKernelFormat();
  int openFile(const char *fileName) override;
  int createFile(const char *fileName) override;
  int readInfo(int index) override;
  int readPixels(void *data) override;
  int writeInfo() override;
  int writePixels(const void *data) override;
  int checkWritable(const char *compression, int colorMode, int dataType) override;

  // The readers of the open file. picKernelReadLine skips the rest of the current line and
  // reads the next one into line (carriage returns dropped, a line longer than lineSize - 1
  // cut and the rest of it skipped); length is 0 for an empty line, else the text's length
  // plus its terminator. The number readers skip what is not part of a number and read one
  // token: 1 and the value, or 0 when the file ends or fails first, or the token is too long.
  int picKernelReadLine(char *line, int lineSize, int *length);
  int picKernelReadInt(int *value);
  int picKernelReadReal(float *value);

private:
  // The characters of one token into text (terminated): 1, or 0 as for the number readers.
  int readToken(bool real, char *text, int size);

  long long samplesAt_ = 0; // where the samples of the image start
};

PicFormat *picKernelCreate();
