// The remote file client over a reference to one file or directory of an open project.
#ifndef ZEPFILEIMPL_H
#define ZEPFILEIMPL_H

#include "zep.hh"
#include "zepapi/ZEPFile.h"

class ZEPFileImpl : public zepapi::ZEPFile {
public:
  // Takes the reference over; a nil one throws zepapi::Exception* ("Ponteiro nulo passado ao
  // construtor!").
  explicit ZEPFileImpl(brioxa::server::services::zepservice::idl::ZEPFile_ptr file);
  ZEPFileImpl(const ZEPFileImpl&) = delete;
  ZEPFileImpl& operator=(const ZEPFileImpl&) = delete;
  // Ends the file on the service (destroy), then releases the reference; a failed destroy is
  // written on standard error and goes no further.
  ~ZEPFileImpl() override;

  char* getPath() override;
  zepapi::ZEPFile* getParent() override;
  zepapi::ZEPProject* getProject() override;
  bool canRead() override;
  bool canWrite() override;
  int getMode() override;
  bool isDirectory() override;
  char* getFileType() override;
  int getNumFiles() override;
  // An index not below getNumFiles throws "Índice além do permitido!" without asking for it.
  zepapi::ZEPFile* getFile(int index) override;
  void open(int mode) override;
  void close() override;
  // Never copies more than a request asked for, nor more than its reply holds; a short reply
  // ends the transfer; a negative count is noted on standard output and answers 0.
  int read(int size, char* buffer, int chunk) override;
  int size() override;
  void resize(int size) override;
  // Answers the bytes confirmed, never more than were sent nor below 0.
  int write(const char* buffer, int size, int chunk) override;
  void seek(int offset, int origin) override;
  int tell() override;
  bool eof() override;
  void destroy() override;

private:
  brioxa::server::services::zepservice::idl::ZEPFile_var ref;
};

#endif
