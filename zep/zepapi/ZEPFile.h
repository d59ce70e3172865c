// One file or directory of an open remote project. Every operation is one request to the
// service (read and write may be several, one per chunk) and throws zepapi::Exception* on
// failure. Deleting the object ends the file object on the service.
#ifndef ZEPAPI_ZEPFILE_H
#define ZEPAPI_ZEPFILE_H

namespace zepapi {

class ZEPProject;

// Modes of open and getMode: 1 reading, 2 writing (0: not open).
enum ZEPFileMode { MODE_NONE = 0, MODE_READ = 1, MODE_WRITE = 2 };
// Origins of seek.
enum SeekType { FROM_START = 0, FROM_CURRENT = 1, FROM_END = 2 };

class ZEPFile {
public:
  virtual ~ZEPFile() = 0;
  // The path in the project (the root answers "."); new[] text, the caller's.
  virtual char* getPath() = 0;
  // New objects, the caller's.
  virtual ZEPFile* getParent() = 0;
  virtual ZEPProject* getProject() = 0;
  virtual bool canRead() = 0;
  virtual bool canWrite() = 0;
  virtual int getMode() = 0;
  virtual bool isDirectory() = 0;
  // new[] text, the caller's.
  virtual char* getFileType() = 0;
  virtual int getNumFiles() = 0;
  // The entry at index (from 0) of a directory; a new object, the caller's.
  virtual ZEPFile* getFile(int index) = 0;
  virtual void open(int mode) = 0;
  virtual void close() = 0;
  // Up to size bytes from the current position, in requests of chunk bytes (0 or less: one
  // request). Answers the bytes read; 0 after a failure reported by the service.
  virtual int read(int size, char* buffer, int chunk) = 0;
  virtual int size() = 0;
  virtual void resize(int size) = 0;
  // Sends size bytes in requests of chunk bytes (0 or less: one request); answers the bytes
  // the service confirmed.
  virtual int write(const char* buffer, int size, int chunk) = 0;
  virtual void seek(int offset, int origin) = 0;
  virtual int tell() = 0;
  virtual bool eof() = 0;
  // Ends the file object on the service (deleting the object does it too).
  virtual void destroy() = 0;
};

} // namespace zepapi

#endif
