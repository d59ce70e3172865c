#include "ZEPProjectImpl.h"

#include "ZEPFileImpl.h"
#include "zepTraducao.h"

using namespace zeptraducao;

namespace {

// A new client file over a returned reference, which it takes over.
zepapi::ZEPFile* novoArquivo(idl::ZEPFile_var& f)
{
  return new ZEPFileImpl(f._retn());
}

} // namespace

ZEPProjectImpl::ZEPProjectImpl(idl::ZEPProject_ptr project) : ref(project)
{
  if (CORBA::is_nil(ref))
    throw new zepapi::Exception("ZEPProject::ZEPProject()", "Ponteiro nulo detectado!", "");
}

ZEPProjectImpl::~ZEPProjectImpl()
{
  destroiSemLancar(this);
}

void ZEPProjectImpl::destroy()
{
  traduz(ref, "ZEPProject::destroy()", "ZEPProject::destroy", [&] { ref->destroy(); });
}

char* ZEPProjectImpl::getId()
{
  return traduz(ref, "ZEPProject::getId()", "ZEPProject::getId()", [&] {
    CORBA::String_var s = ref->getId();
    return copiaTexto(s);
  });
}

char* ZEPProjectImpl::getUser()
{
  return traduz(ref, "ZEPProject::getUser()", "ZEPProject::getUser", [&] {
    CORBA::String_var s = ref->getUser();
    return copiaTexto(s);
  });
}

zepapi::ZEPFile* ZEPProjectImpl::getRootFile()
{
  return traduz(ref, "ZEPProject::getRootFile()", "ZEPProjectImpl::getRootFile", [&] {
    idl::ZEPFile_var f = ref->getRootFile();
    return novoArquivo(f);
  });
}

int ZEPProjectImpl::getNumOpenedFiles()
{
  return traduz(ref, "ZEPProject::getNumOpenedFiles()", "ZEPProject::getNumOpenedFiles",
                [&] { return static_cast<int>(ref->getNumOpenedFiles()); });
}

int ZEPProjectImpl::getMaxOpenedFiles()
{
  return traduz(ref, "ZEPProject::getMaxOpenedFiles()", "ZEPProject::getMaxOpenedFiles",
                [&] { return static_cast<int>(ref->getMaxOpenedFiles()); });
}

zepapi::ZEPFile* ZEPProjectImpl::getFile(const char* path)
{
  return traduz(ref, "ZEPProject::getFile()", "ZEPProject::getFile", [&] {
    idl::ZEPFile_var f = ref->getFile(path);
    return novoArquivo(f);
  });
}

bool ZEPProjectImpl::fileExists(const char* path)
{
  return traduz(ref, "ZEPProject::fileExists()", "ZEPProject::fileExists",
                [&] { return ref->fileExists(path) != 0; });
}

void ZEPProjectImpl::renameFile(const char* path, const char* newName)
{
  traduz(ref, "ZEPProject::renameFile()", "ZEPProject::renameFile", [&] { ref->renameFile(path, newName); });
}

void ZEPProjectImpl::copyFile(const char* path, const char* destination)
{
  traduz(ref, "ZEPProject::copyFile()", "ZEPProject::copyFile", [&] { ref->copyFile(path, destination); });
}

void ZEPProjectImpl::moveFile(const char* path, const char* destination)
{
  traduz(ref, "ZEPProject::moveFile()", "ZEPProject::moveFile", [&] { ref->moveFile(path, destination); });
}

void ZEPProjectImpl::deleteFile(const char* path)
{
  traduz(ref, "ZEPProject::deleteFile()", "ZEPProject::deleteFile", [&] { ref->deleteFile(path); });
}

zepapi::ZEPFile* ZEPProjectImpl::createFile(const char* path, const char* type, const char* description)
{
  return traduz(ref, "ZEPProject::createFile()", "ZEPProject::createFile", [&] {
    idl::ZEPFile_var f = ref->createFile(path, type, description);
    return novoArquivo(f);
  });
}

zepapi::ZEPFile* ZEPProjectImpl::createDirectory(const char* path)
{
  return traduz(ref, "ZEPProject::createDirectory()", "ZEPProject::createDirectory", [&] {
    idl::ZEPFile_var f = ref->createDirectory(path);
    return novoArquivo(f);
  });
}
