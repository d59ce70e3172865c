/*
 * Maps the stream interface onto a FILE pointer, with short_ carrying the outcome of the last
 * transfer or seek. failed() merges that flag with the runtime's error indicator, so it must be
 * asked before the next read, write or seek replaces the flag. An open stream has to be closed
 * before open or create is called again, since both overwrite fp_.
 */
#include "PicStdioFileStream.h"

#include <sys/types.h>

PicStdioFileStream::~PicStdioFileStream() { close(); }

void PicStdioFileStream::open(const void *name) {
  fp_ = name ? std::fopen(static_cast<const char *>(name), "rb") : nullptr;
  setByteOrder(picMachineByteOrder());
  mode = 0;
}

void PicStdioFileStream::create(const void *name) {
  fp_ = name ? std::fopen(static_cast<const char *>(name), "wb") : nullptr;
  setByteOrder(picMachineByteOrder());
  mode = 1;
}

void PicStdioFileStream::close() {
  if (fp_) std::fclose(fp_);
  fp_ = nullptr;
  short_ = 0;
}

long long PicStdioFileStream::size() {
  if (!fp_) return 0;
  // The size is found by moving to the end, so the position is saved and restored.
  off_t here = ftello(fp_);
  fseeko(fp_, 0, SEEK_END);
  off_t end = ftello(fp_);
  fseeko(fp_, here, SEEK_SET);
  return end < 0 ? 0 : static_cast<long long>(end);
}

long long PicStdioFileStream::read(void *buffer, long long bytes) {
  short_ = 0;
  if (!fp_ || bytes <= 0) return 0;
  long long n = static_cast<long long>(std::fread(buffer, 1, static_cast<size_t>(bytes), fp_));
  short_ = n < bytes ? 1 : 0;
  return n;
}

long long PicStdioFileStream::write(const void *buffer, long long bytes) {
  short_ = 0;
  if (!fp_ || bytes <= 0) return 0;
  long long n = static_cast<long long>(std::fwrite(buffer, 1, static_cast<size_t>(bytes), fp_));
  short_ = n < bytes ? 1 : 0;
  return n;
}

// Without a file this reports failure, which is how a failed open shows.
int PicStdioFileStream::failed() { return fp_ ? (std::ferror(fp_) || short_ ? 1 : 0) : 1; }

void PicStdioFileStream::seekTo(long long offset) {
  // A successful seek clears an earlier short read.
  short_ = fp_ && fseeko(fp_, static_cast<off_t>(offset), SEEK_SET) == 0 ? 0 : 1;
}
void PicStdioFileStream::seekBy(long long offset) {
  short_ = fp_ && fseeko(fp_, static_cast<off_t>(offset), SEEK_CUR) == 0 ? 0 : 1;
}
void PicStdioFileStream::seekFromEnd(long long offset) {
  short_ = fp_ && fseeko(fp_, static_cast<off_t>(offset), SEEK_END) == 0 ? 0 : 1;
}

long long PicStdioFileStream::tell() { return fp_ ? static_cast<long long>(ftello(fp_)) : -1; }

int PicStdioFileStream::atEnd() { return fp_ ? (std::feof(fp_) ? 1 : 0) : 1; }
