// A stream module over a memory buffer. The caller passes a PicMemoryFileDesc in place of the
// file name; the buffer always belongs to the caller. A buffer that may grow (growth > 0), or
// one the stream allocates when creating with a null buffer, is a malloc'd block: the caller
// frees it with free().
#pragma once

#include "PicFileStream.h"

struct PicMemoryFileDesc {
  void *buffer;   // may be null when creating: the stream then allocates size bytes
  long long size; // bytes: the data when opening; the capacity when creating and after each
                  // enlargement, the data written once the file is closed
  float growth;   // 0: the buffer cannot grow; else each step adds capacity x growth
};

class PicMemoryFileStream : public PicFileStream {
public:
  long long read(void *buffer, long long bytes) override;
  long long write(const void *buffer, long long bytes) override;
  void open(const void *desc) override;
  void create(const void *desc) override;
  void close() override;
  long long size() override { return dataSize_; }
  int failed() override { return start_ ? failed_ : 1; }
  void seekTo(long long offset) override;
  void seekBy(long long offset) override;
  void seekFromEnd(long long offset) override;
  long long tell() override { return pos_; }
  int atEnd() override { return pos_ == dataSize_ ? 1 : 0; }

private:
  bool grow(long long needed);
  void moveTo(long long target);

  long long dataSize_ = 0;
  long long capacity_ = 0;
  unsigned char *start_ = nullptr;
  long long pos_ = 0;
  int failed_ = 0;
  float growth_ = 0;
  PicMemoryFileDesc *desc_ = nullptr;
};
