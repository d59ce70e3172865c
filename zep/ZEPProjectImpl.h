// The project client over a reference to one open project of the service.
#ifndef ZEPPROJECTIMPL_H
#define ZEPPROJECTIMPL_H

#include "zep.hh"
#include "zepapi/ZEPProject.h"

class ZEPProjectImpl : public zepapi::ZEPProject {
public:
  // Takes the reference over; a nil one throws zepapi::Exception* ("Ponteiro nulo detectado!").
  explicit ZEPProjectImpl(brioxa::server::services::zepservice::idl::ZEPProject_ptr project);
  ZEPProjectImpl(const ZEPProjectImpl&) = delete;
  ZEPProjectImpl& operator=(const ZEPProjectImpl&) = delete;
  // Ends the project on the service (destroy), then releases the reference. A failed destroy
  // is written on standard error and goes no further: a destructor must not throw.
  ~ZEPProjectImpl() override;

  char* getId() override;
  char* getUser() override;
  zepapi::ZEPFile* getRootFile() override;
  int getNumOpenedFiles() override;
  int getMaxOpenedFiles() override;
  zepapi::ZEPFile* getFile(const char* path) override;
  bool fileExists(const char* path) override;
  void renameFile(const char* path, const char* newName) override;
  void copyFile(const char* path, const char* destination) override;
  void moveFile(const char* path, const char* destination) override;
  void deleteFile(const char* path) override;
  zepapi::ZEPFile* createFile(const char* path, const char* type, const char* description) override;
  zepapi::ZEPFile* createDirectory(const char* path) override;
  void destroy() override;

private:
  brioxa::server::services::zepservice::idl::ZEPProject_var ref;
};

#endif
