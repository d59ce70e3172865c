// The remote file service as the client reaches it at one address: its limits, a user's
// projects, and opening a project. Every operation is one request and throws
// zepapi::Exception* on failure. Deleting the object sends nothing to the service.
#ifndef ZEPAPI_ZEPFILESYSTEM_H
#define ZEPAPI_ZEPFILESYSTEM_H

namespace zepapi {

class UserProject;
class ZEPProject;

class ZEPFileSystem {
public:
  // The text between the parts of a path; new[] text, the caller's.
  virtual char* getSeparatorChar() = 0;
  virtual int getMaxReadKb() = 0;
  virtual int getMaxWriteKb() = 0;
  virtual int getNumOpenedProjects() = 0;
  virtual int getMaxOpenedProjects() = 0;
  // new[] arrays of *count elements (empty, not null, for none); the caller deletes each text
  // and then the array.
  virtual UserProject* getProjectsFromOthers(const char* user, const char* password, int* count) = 0;
  virtual char** getProjects(const char* user, const char* password, int* count) = 0;
  // A project by its name or by the identifier its getId gave; a new object, the caller's.
  virtual ZEPProject* openProject(const char* user, const char* password, const char* project) = 0;
  virtual ZEPProject* openProjectFromOthers(const char* user, const char* password, const char* owner,
                                            const char* project) = 0;
  virtual ~ZEPFileSystem() = 0;
};

} // namespace zepapi

#endif
