/*
 * Wraps a stream object in a plain handle and forwards reads, writes and seeks to it. A table of
 * factories, four built in and the rest registered at run time, decides which kind of stream a new
 * handle gets. The selected index is shared by the whole process and matters only at open or
 * create: a handle keeps its own stream, so selecting another module later leaves open files
 * alone. Except for picBinClose and picBinStream, the handle functions need a non-null handle.
 */
#include "PicBinaryFile.h"

#include "PicMemoryFileStream.h"
#include "PicStdioFileStream.h"
#include "PicSubFileStream.h"
#include "PicSystemFileStream.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

PicFileStream *makeSystem() { return new (std::nothrow) PicSystemFileStream; }
PicFileStream *makeStdio() { return new (std::nothrow) PicStdioFileStream; }
PicFileStream *makeMemory() { return new (std::nothrow) PicMemoryFileStream; }
PicFileStream *makeSubFile() { return new (std::nothrow) PicSubFileStream; }

// Slots from moduleCount up are null; picBinSelectModule refuses them, so start never calls a null
// factory.
PicStreamFactory modules[PIC_MODULE_MAX] = {makeSystem, makeStdio, makeMemory, makeSubFile};
int moduleCount = 4;
int currentModule = PIC_MODULE_SYSTEM;

// The name goes to the stream untouched, so it must be of the kind the current module expects. On
// each failure the stream made here is destroyed and null returned; on success the handle owns it.
PicBinaryFile *start(const void *name, bool creating) {
  PicFileStream *s = modules[currentModule]();
  if (!s) return nullptr;
  if (creating)
    s->create(name);
  else
    s->open(name);
  // Opening reports no result of its own, so the stream's failure state is asked before a handle
  // is made.
  if (s->failed()) {
    s->close();
    delete s;
    return nullptr;
  }
  auto *f = static_cast<PicBinaryFile *>(std::malloc(sizeof(PicBinaryFile)));
  if (!f) {
    s->close();
    delete s;
    return nullptr;
  }
  f->stream = s;
  return f;
}

} // namespace

PicBinaryFile *picBinOpen(const void *name) { return start(name, false); }
PicBinaryFile *picBinCreate(const void *name) { return start(name, true); }

void picBinClose(PicBinaryFile *f) {
  if (!f) return;
  f->stream->close();
  // The stream was made with new and the handle with malloc, so each needs its own way of being
  // released.
  delete f->stream;
  std::free(f);
}

int picBinSetByteOrder(PicBinaryFile *f, int order) { return f->stream->setByteOrder(order); }
int picBinFailed(PicBinaryFile *f) { return f->stream->failed(); }
long long picBinSize(PicBinaryFile *f) { return f->stream->size(); }

long long picBinRead(PicBinaryFile *f, void *buffer, long long count, int itemSize) {
  return f->stream->readItems(buffer, count, itemSize);
}

long long picBinWrite(PicBinaryFile *f, void *buffer, long long count, int itemSize) {
  return f->stream->writeItems(buffer, count, itemSize);
}

int picBinPrintf(PicBinaryFile *f, const char *format, ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return 0;
  // The length leaves out the terminator: 4095 characters still fit the buffer, 4096 do not.
  if (n < static_cast<int>(sizeof text)) return static_cast<int>(f->stream->writeItems(text, n, 1));
  // Longer text is written whole rather than cut.
  char *big = static_cast<char *>(std::malloc(static_cast<size_t>(n) + 1));
  if (!big) return 0;
  // The first formatting used up the argument list, so it must be started again for the second
  // pass.
  va_start(args, format);
  std::vsnprintf(big, static_cast<size_t>(n) + 1, format, args);
  va_end(args);
  int written = static_cast<int>(f->stream->writeItems(big, n, 1));
  std::free(big);
  return written;
}

void picBinSeekTo(PicBinaryFile *f, long long offset) { f->stream->seekTo(offset); }
void picBinSeekBy(PicBinaryFile *f, long long offset) { f->stream->seekBy(offset); }
void picBinSeekFromEnd(PicBinaryFile *f, long long offset) { f->stream->seekFromEnd(offset); }
long long picBinTell(PicBinaryFile *f) { return f->stream->tell(); }
int picBinAtEnd(PicBinaryFile *f) { return f->stream->atEnd(); }
PicFileStream *picBinStream(PicBinaryFile *f) { return f ? f->stream : nullptr; }

int picBinRegisterModule(PicStreamFactory factory) {
  if (!factory || moduleCount >= PIC_MODULE_MAX) return -1;
  modules[moduleCount] = factory;
  // Returns the index just filled, then counts it; indexes never change, since modules are not
  // removed.
  return moduleCount++;
}

// The previous index lets a caller switch modules for one open and then switch back.
int picBinSelectModule(int index) {
  if (index < 0 || index >= moduleCount) return -1;
  int previous = currentModule;
  currentModule = index;
  return previous;
}

int picBinCurrentModule() { return currentModule; }

int picBinModuleTakesPaths() {
  return currentModule == PIC_MODULE_SYSTEM || currentModule == PIC_MODULE_STDIO ? 1 : 0;
}
