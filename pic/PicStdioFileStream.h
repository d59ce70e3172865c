// A stream module over the standard runtime's buffered files.
#pragma once

#include "PicFileStream.h"

#include <cstdio>

class PicStdioFileStream : public PicFileStream {
public:
  ~PicStdioFileStream() override;
  long long read(void *buffer, long long bytes) override;
  long long write(const void *buffer, long long bytes) override;
  void open(const void *name) override;   // name: a path, opened "rb"
  void create(const void *name) override; // name: a path, opened "wb"
  void close() override;
  long long size() override;
  int failed() override;
  void seekTo(long long offset) override;
  void seekBy(long long offset) override;
  void seekFromEnd(long long offset) override;
  long long tell() override;
  // The end-of-file indicator: set only after a read has run into the end.
  int atEnd() override;

private:
  std::FILE *fp_ = nullptr;
  // The runtime's error indicator misses short reads and failed seeks; this flag keeps them,
  // so that a truncated file reports failure as with the other modules.
  int short_ = 0;
};
