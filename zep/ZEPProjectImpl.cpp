/*
 * Works on one open project of the service: looks up, creates, renames, copies, moves and deletes
 * its files by path. Calls go through zeptraducao::traduz to the reference in ref, and methods
 * that yield a file pass the reply to novoArquivo, which builds a ZEPFileImpl for the caller to
 * delete. The project keeps no list of those files, so deleting it deletes none of the client
 * objects handed out.
 */
#include "ZEPProjectImpl.h"

#include "ZEPFileImpl.h"
#include "zepTraducao.h"

// The broker's interface types, as the translation helpers name them.
namespace idl = zeptraducao::idl;

namespace {

// A new client file over a returned reference, which it takes over.
zepapi::ZEPFile* novoArquivo(idl::ZEPFile_var& f)
{
  // _retn leaves f nil, so its destructor does not release the reference that the new object now
  // holds.
  return new ZEPFileImpl(f._retn());
}

} // namespace

ZEPProjectImpl::ZEPProjectImpl(idl::ZEPProject_ptr project) : ref(project)
{
  // ref already owns the pointer here. A throw skips the destructor, so no destroy is sent for a
  // nil project.
  if (CORBA::is_nil(ref))
    throw new zepapi::Exception("ZEPProject::ZEPProject()", "Ponteiro nulo detectado!", "");
}

ZEPProjectImpl::~ZEPProjectImpl()
{
  // Runs before the member ref is destroyed, so the request still has a valid reference to go
  // through.
  zeptraducao::destroiSemLancar(this);
}

void ZEPProjectImpl::destroy()
{
  zeptraducao::traduz(ref, "ZEPProject::destroy()", "ZEPProject::destroy", [&] { ref->destroy(); });
}

char* ZEPProjectImpl::getId()
{
  return zeptraducao::traduz(ref, "ZEPProject::getId()", "ZEPProject::getId()", [&] {
    CORBA::String_var s = ref->getId();
    // A copy is needed because s frees the broker's string on leaving the lambda.
    return zeptraducao::copiaTexto(s);
  });
}

char* ZEPProjectImpl::getUser()
{
  return zeptraducao::traduz(ref, "ZEPProject::getUser()", "ZEPProject::getUser", [&] {
    CORBA::String_var s = ref->getUser();
    return zeptraducao::copiaTexto(s);
  });
}

zepapi::ZEPFile* ZEPProjectImpl::getRootFile()
{
  return zeptraducao::traduz(ref, "ZEPProject::getRootFile()", "ZEPProjectImpl::getRootFile", [&] {
    idl::ZEPFile_var f = ref->getRootFile();
    // Every call builds a new client object, even for the same root, and each one must be deleted.
    return novoArquivo(f);
  });
}

int ZEPProjectImpl::getNumOpenedFiles()
{
  return zeptraducao::traduz(ref, "ZEPProject::getNumOpenedFiles()", "ZEPProject::getNumOpenedFiles",
                [&] { return static_cast<int>(ref->getNumOpenedFiles()); });
}

int ZEPProjectImpl::getMaxOpenedFiles()
{
  return zeptraducao::traduz(ref, "ZEPProject::getMaxOpenedFiles()", "ZEPProject::getMaxOpenedFiles",
                [&] { return static_cast<int>(ref->getMaxOpenedFiles()); });
}

zepapi::ZEPFile* ZEPProjectImpl::getFile(const char* path)
{
  return zeptraducao::traduz(ref, "ZEPProject::getFile()", "ZEPProject::getFile", [&] {
    idl::ZEPFile_var f = ref->getFile(path);
    return novoArquivo(f);
  });
}

bool ZEPProjectImpl::fileExists(const char* path)
{
  return zeptraducao::traduz(ref, "ZEPProject::fileExists()", "ZEPProject::fileExists",
                [&] { return ref->fileExists(path) != 0; });
}

void ZEPProjectImpl::renameFile(const char* path, const char* newName)
{
  // Only the service is told: ZEPFileImpl objects already handed out are neither updated nor
  // replaced here, and the same holds for moveFile and deleteFile.
  zeptraducao::traduz(ref, "ZEPProject::renameFile()", "ZEPProject::renameFile", [&] { ref->renameFile(path, newName); });
}

void ZEPProjectImpl::copyFile(const char* path, const char* destination)
{
  zeptraducao::traduz(ref, "ZEPProject::copyFile()", "ZEPProject::copyFile", [&] { ref->copyFile(path, destination); });
}

void ZEPProjectImpl::moveFile(const char* path, const char* destination)
{
  zeptraducao::traduz(ref, "ZEPProject::moveFile()", "ZEPProject::moveFile", [&] { ref->moveFile(path, destination); });
}

void ZEPProjectImpl::deleteFile(const char* path)
{
  zeptraducao::traduz(ref, "ZEPProject::deleteFile()", "ZEPProject::deleteFile", [&] { ref->deleteFile(path); });
}

zepapi::ZEPFile* ZEPProjectImpl::createFile(const char* path, const char* type, const char* description)
{
  return zeptraducao::traduz(ref, "ZEPProject::createFile()", "ZEPProject::createFile", [&] {
    idl::ZEPFile_var f = ref->createFile(path, type, description);
    // The creation has already taken place on the service by now; this only wraps the reference it
    // returned.
    return novoArquivo(f);
  });
}

zepapi::ZEPFile* ZEPProjectImpl::createDirectory(const char* path)
{
  return zeptraducao::traduz(ref, "ZEPProject::createDirectory()", "ZEPProject::createDirectory", [&] {
    idl::ZEPFile_var f = ref->createDirectory(path);
    return novoArquivo(f);
  });
}
