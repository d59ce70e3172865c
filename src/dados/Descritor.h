#ifndef DESCRITOR_H
#define DESCRITOR_H

#include <cerrno>
#include <unistd.h>

// A descriptor closed when it goes (errno kept across the close, so that a caller's error
// survives the clean-up). -1: none.
struct Descritor {
  int fd = -1;
  Descritor() = default;
  explicit Descritor(int f) : fd(f) {}
  Descritor(const Descritor&) = delete;
  Descritor& operator=(const Descritor&) = delete;
  ~Descritor() { fecha(); }
  void fecha()
  {
    if (fd >= 0) {
      const int e = errno;
      ::close(fd);
      errno = e;
    }
    fd = -1;
  }
  void troca(int f)
  {
    fecha();
    fd = f;
  }
};

#endif
