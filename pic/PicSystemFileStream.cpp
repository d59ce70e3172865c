/*
 * Implements the stream interface directly on a POSIX file descriptor, without buffering. Reads
 * and writes go through transferAll, which hides partial transfers and interrupts, and the three
 * seeks share seek(). Transfers, seeks and size() each set failed_ anew, so it describes the
 * latest of them.
 */
#include "PicSystemFileStream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Calls the transfer (a read or a write at the given offset into the buffer, of at most the
// given bytes) until all bytes are moved, the file ends or it fails other than by an interrupt;
// the bytes moved.
template <typename Transfer>
long long transferAll(int fd, long long bytes, Transfer transfer) {
  long long done = 0;
  while (fd >= 0 && done < bytes) {
    // One call may move less than asked: if 60 of 100 bytes arrive, the next call asks for 40 at
    // buffer offset 60.
    ssize_t n = transfer(done, static_cast<size_t>(bytes - done));
    // Interrupted before anything moved, so the same request is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

} // namespace

PicSystemFileStream::~PicSystemFileStream() { close(); }

void PicSystemFileStream::open(const void *name) {
  fd_ = name ? ::open(static_cast<const char *>(name), O_RDONLY | O_CLOEXEC) : -1;
  failed_ = fd_ < 0 ? 1 : 0;
  errno = 0;
  setByteOrder(picMachineByteOrder());
  mode = 0;
}

void PicSystemFileStream::create(const void *name) {
  fd_ = name ? ::open(static_cast<const char *>(name), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)
             : -1;
  failed_ = fd_ < 0 ? 1 : 0;
  errno = 0;
  setByteOrder(picMachineByteOrder());
  mode = 1;
}

void PicSystemFileStream::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // A closed stream reports failure until it is opened again.
  failed_ = 1;
}

long long PicSystemFileStream::size() {
  failed_ = 0;
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) {
    failed_ = 1;
    return 0;
  }
  return static_cast<long long>(st.st_size);
}

long long PicSystemFileStream::read(void *buffer, long long bytes) {
  auto *p = static_cast<char *>(buffer);
  const long long done =
      transferAll(fd_, bytes, [&](long long at, size_t n) { return ::read(fd_, p + at, n); });
  // Running into the end of the file counts as a failure, but the bytes that did arrive are still
  // in the buffer and counted in the result.
  failed_ = done < bytes ? 1 : 0;
  return done;
}

long long PicSystemFileStream::write(const void *buffer, long long bytes) {
  auto *p = static_cast<const char *>(buffer);
  const long long done =
      transferAll(fd_, bytes, [&](long long at, size_t n) { return ::write(fd_, p + at, n); });
  failed_ = done < bytes ? 1 : 0;
  return done;
}

void PicSystemFileStream::seek(long long offset, int whence) {
  failed_ = 0;
  if (fd_ < 0 || lseek(fd_, static_cast<off_t>(offset), whence) == static_cast<off_t>(-1))
    failed_ = 1;
}

void PicSystemFileStream::seekTo(long long offset) { seek(offset, SEEK_SET); }
void PicSystemFileStream::seekBy(long long offset) { seek(offset, SEEK_CUR); }
void PicSystemFileStream::seekFromEnd(long long offset) { seek(offset, SEEK_END); }

long long PicSystemFileStream::tell() {
  if (fd_ < 0) return -1;
  return static_cast<long long>(lseek(fd_, 0, SEEK_CUR));
}

// Compares positions, so this is true as soon as the last byte has been read, without a further
// read. The position is put back afterwards.
int PicSystemFileStream::atEnd() {
  if (fd_ < 0) return 1;
  off_t here = lseek(fd_, 0, SEEK_CUR);
  off_t end = lseek(fd_, 0, SEEK_END);
  lseek(fd_, here, SEEK_SET);
  return here == end ? 1 : 0;
}
