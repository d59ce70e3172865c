// The library's binary file handle: item reads and writes in the file's byte order over a
// stream made by the selected module. Every format driver reads and writes through it.
#pragma once

#include "PicFileStream.h"

constexpr int PIC_MODULE_SYSTEM = 0;  // name: a path
constexpr int PIC_MODULE_STDIO = 1;   // name: a path
constexpr int PIC_MODULE_MEMORY = 2;  // name: a PicMemoryFileDesc *
constexpr int PIC_MODULE_SUBFILE = 3; // name: the parent's PicBinaryFile *
constexpr int PIC_MODULE_MAX = 10;

struct PicBinaryFile {
  PicFileStream *stream; // owned
};

typedef PicFileStream *(*PicStreamFactory)();

// Null when the file cannot be opened or created. What name is depends on the current module.
PicBinaryFile *picBinOpen(const void *name);
PicBinaryFile *picBinCreate(const void *name);
void picBinClose(PicBinaryFile *f);
int picBinSetByteOrder(PicBinaryFile *f, int order);
int picBinFailed(PicBinaryFile *f);
long long picBinSize(PicBinaryFile *f);
long long picBinRead(PicBinaryFile *f, void *buffer, long long count, int itemSize);
// Items wider than a byte are swapped in place in the caller's buffer when the orders differ.
long long picBinWrite(PicBinaryFile *f, void *buffer, long long count, int itemSize);
int picBinPrintf(PicBinaryFile *f, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
void picBinSeekTo(PicBinaryFile *f, long long offset);
void picBinSeekBy(PicBinaryFile *f, long long offset);
void picBinSeekFromEnd(PicBinaryFile *f, long long offset);
long long picBinTell(PicBinaryFile *f);
int picBinAtEnd(PicBinaryFile *f);
PicFileStream *picBinStream(PicBinaryFile *f);

int picBinRegisterModule(PicStreamFactory factory); // the new index, or -1 when full
int picBinSelectModule(int index);                  // the previous index, or -1 (unchanged)
int picBinCurrentModule();
// 1 when the current module takes file paths as names (system and stdio), so that a name may
// be read as text; 0 for memory descriptors, parent handles and modules registered later.
int picBinModuleTakesPaths();
