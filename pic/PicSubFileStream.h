// A stream module over a part of another open binary file: positions count from where the
// parent stood when the part was opened. The name is the parent's PicBinaryFile handle, which
// stays open and keeps its stream. The part starts in the parent's byte order.
#pragma once

#include "PicFileStream.h"

class PicSubFileStream : public PicFileStream {
public:
  long long read(void *buffer, long long bytes) override;
  long long write(const void *buffer, long long bytes) override;
  void open(const void *parent) override;
  void create(const void *parent) override;
  void close() override { parent_ = nullptr; }
  long long size() override;
  int failed() override;
  void seekTo(long long offset) override;
  void seekBy(long long offset) override;
  void seekFromEnd(long long offset) override;
  long long tell() override;
  int atEnd() override;

private:
  void attach(const void *parent);
  PicFileStream *parent_ = nullptr;
  long long origin_ = 0;
};
