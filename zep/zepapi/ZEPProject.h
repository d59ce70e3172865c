// One open project of the remote repository: the way to its files. Every operation is one
// request and throws zepapi::Exception* on failure. Deleting the object ends the project on
// the service.
#ifndef ZEPAPI_ZEPPROJECT_H
#define ZEPAPI_ZEPPROJECT_H

namespace zepapi {

class ZEPFile;

class ZEPProject {
public:
  virtual ~ZEPProject() = 0;
  // new[] texts, the caller's. The identifier opens the project again (openProject).
  virtual char* getId() = 0;
  virtual char* getUser() = 0;
  // New objects, the caller's. Paths are relative to the project's root, without a leading
  // separator.
  virtual ZEPFile* getRootFile() = 0;
  virtual int getNumOpenedFiles() = 0;
  virtual int getMaxOpenedFiles() = 0;
  virtual ZEPFile* getFile(const char* path) = 0;
  virtual bool fileExists(const char* path) = 0;
  virtual void renameFile(const char* path, const char* newName) = 0;
  virtual void copyFile(const char* path, const char* destination) = 0;
  virtual void moveFile(const char* path, const char* destination) = 0;
  virtual void deleteFile(const char* path) = 0;
  virtual ZEPFile* createFile(const char* path, const char* type, const char* description) = 0;
  virtual ZEPFile* createDirectory(const char* path) = 0;
  virtual void destroy() = 0;
};

} // namespace zepapi

#endif
