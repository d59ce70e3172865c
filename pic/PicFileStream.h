// The stream under a binary file handle: one object per open file, made by the selected module
// (system file, stdio file, memory buffer, part of another file). Item reads and writes convert
// between the file's byte order and the machine's.
#pragma once

constexpr int PIC_LITTLE_ENDIAN = 0;
constexpr int PIC_BIG_ENDIAN = 1;

class PicFileStream {
public:
  int mode = 0;      // 0 opened for reading, 1 created for writing
  int byteOrder = 0; // the file's byte order
  int swap = 0;      // 1 when the file's order differs from the machine's

  virtual ~PicFileStream() = default;
  virtual long long read(void *buffer, long long bytes) = 0;
  virtual long long write(const void *buffer, long long bytes) = 0;
  virtual void open(const void *name) = 0;   // what the name is depends on the module
  virtual void create(const void *name) = 0;
  virtual void close() = 0;
  virtual long long size() = 0;
  virtual int failed() = 0;                  // nonzero when the last operation failed
  virtual void seekTo(long long offset) = 0;
  virtual void seekBy(long long offset) = 0;
  virtual void seekFromEnd(long long offset) = 0;
  virtual long long tell() = 0;
  virtual int atEnd() = 0;

  int setByteOrder(int order); // returns the previous order
  // Whole items transferred; items wider than a byte are swapped in the caller's buffer, in
  // place, when the orders differ (a written buffer is left in the file's order).
  long long readItems(void *buffer, long long count, int itemSize);
  long long writeItems(void *buffer, long long count, int itemSize);
};

int picMachineByteOrder();
// Reverses the bytes of each item in place, for item sizes 2, 4 and 8; other sizes untouched.
void picSwapItems(void *buffer, long long count, int itemSize);
void picSwap16(void *item);
void picSwap32(void *item);
void picSwap64(void *item);
