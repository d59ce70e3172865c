#include "PicSystemFileStream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  failed_ = 0;
  long long done = 0;
  auto *p = static_cast<char *>(buffer);
  while (fd_ >= 0 && done < bytes) {
    ssize_t n = ::read(fd_, p + done, static_cast<size_t>(bytes - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  if (done < bytes) failed_ = 1;
  return done;
}

long long PicSystemFileStream::write(const void *buffer, long long bytes) {
  failed_ = 0;
  long long done = 0;
  auto *p = static_cast<const char *>(buffer);
  while (fd_ >= 0 && done < bytes) {
    ssize_t n = ::write(fd_, p + done, static_cast<size_t>(bytes - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  if (done < bytes) failed_ = 1;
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

int PicSystemFileStream::atEnd() {
  if (fd_ < 0) return 1;
  off_t here = lseek(fd_, 0, SEEK_CUR);
  off_t end = lseek(fd_, 0, SEEK_END);
  lseek(fd_, here, SEEK_SET);
  return here == end ? 1 : 0;
}
