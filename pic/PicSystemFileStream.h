// The default stream module: a file of the operating system, through POSIX calls.
#pragma once

#include "PicFileStream.h"

class PicSystemFileStream : public PicFileStream {
public:
  ~PicSystemFileStream() override;
  long long read(void *buffer, long long bytes) override;
  long long write(const void *buffer, long long bytes) override;
  void open(const void *name) override;   // name: a path (const char *)
  void create(const void *name) override; // created or truncated, read and write access
  void close() override;
  long long size() override;
  int failed() override { return failed_; }
  void seekTo(long long offset) override;
  void seekBy(long long offset) override;
  void seekFromEnd(long long offset) override;
  long long tell() override;
  int atEnd() override;

private:
  void seek(long long offset, int whence);
  int fd_ = -1;
  int failed_ = 1;
};
