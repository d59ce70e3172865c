// The file-system client over a reference to the service's entry object.
#ifndef ZEPFILESYSTEMIMPL_H
#define ZEPFILESYSTEMIMPL_H

#include "zep.hh"
#include "zepapi/ZEPFileSystem.h"

class ZEPFileSystemImpl : public zepapi::ZEPFileSystem {
public:
  // Turns the address into a reference and asks the server whether it is the service (the
  // first contact). Throws zepapi::Exception* (where "ZEPFileSystem::ZEPFileSystem") naming the
  // step that failed: "ORB nulo!", "IOR nulo!", "CORBA IOR nulo!", "ZEP/FS nulo." or
  // "Exceção CORBA detectada!".
  explicit ZEPFileSystemImpl(const char* address);
  ZEPFileSystemImpl(const ZEPFileSystemImpl&) = delete;
  ZEPFileSystemImpl& operator=(const ZEPFileSystemImpl&) = delete;
  // Sends nothing: the projects opened through it live on.
  ~ZEPFileSystemImpl() override;

  char* getSeparatorChar() override;
  int getMaxReadKb() override;
  int getMaxWriteKb() override;
  int getNumOpenedProjects() override;
  int getMaxOpenedProjects() override;
  zepapi::UserProject* getProjectsFromOthers(const char* user, const char* password, int* count) override;
  char** getProjects(const char* user, const char* password, int* count) override;
  zepapi::ZEPProject* openProject(const char* user, const char* password, const char* project) override;
  zepapi::ZEPProject* openProjectFromOthers(const char* user, const char* password, const char* owner,
                                            const char* project) override;

  // The address given to the constructor.
  const char* getIOR() const;

private:
  brioxa::server::services::zepservice::idl::ZEPFileSystem_var ref;
  char* ior;
};

#endif
