/*
 * Connects to the service's entry object and opens projects through it. The constructor needs the
 * broker already started: it turns the address into a reference, narrows it to the file-system
 * type and keeps both the reference and a copy of the address. Later calls run through
 * zeptraducao::traduz and turn broker sequences and strings into arrays and texts that the caller
 * owns. User and password go along with each listing or opening request and are not stored here.
 */
#include "ZEPFileSystemImpl.h"

#include "ZEPProjectImpl.h"
#include "zepOrb.h"
#include "zepTraducao.h"
#include "zepapi/UserProject.h"

#include <cstdlib>
#include <cstring>
#include <memory>

// The broker's interface types, as the translation helpers name them.
namespace idl = zeptraducao::idl;

namespace {

const char* const ONDE = "ZEPFileSystem::ZEPFileSystem";
const char* const SEM_CHAMADA = "Não houve chamada ao servidor.";

} // namespace

ZEPFileSystemImpl::ZEPFileSystemImpl(const char* address) : ref(idl::ZEPFileSystem::_nil()), ior(nullptr)
{
  CORBA::ORB_ptr orb = zepGetOrb();
  // zepGetOrb answers null until the broker starts, while the broker's own nil object is a
  // non-null pointer, so both are tested.
  if (orb == nullptr || CORBA::is_nil(orb))
    throw new zepapi::Exception(ONDE, "ORB nulo!", SEM_CHAMADA);
  if (address == nullptr)
    throw new zepapi::Exception(ONDE, "IOR nulo!", SEM_CHAMADA);
  // Copied only after the null test, since strdup needs a valid string. It allocates with malloc,
  // hence free rather than delete[].
  ior = strdup(address);
  try {
    CORBA::Object_var objeto = orb->string_to_object(address);
    if (CORBA::is_nil(objeto))
      throw new zepapi::Exception(ONDE, "CORBA IOR nulo!", SEM_CHAMADA);
    // Narrowing gives nil when the object exists but is not of this interface, which is a
    // different failure from an address that yields no object.
    ref = zeptraducao::pede([&] { return idl::ZEPFileSystem::_narrow(objeto); });
    if (CORBA::is_nil(ref))
      throw new zepapi::Exception(ONDE, "ZEP/FS nulo.", SEM_CHAMADA);
  } catch (zepapi::Exception*) {
    // Catches the pointers thrown inside this try. The destructor does not run for a constructor
    // that throws, so the address copy is freed by hand here and in the handler below.
    std::free(ior);
    throw;
  } catch (const CORBA::Exception& e) {
    zeptraducao::imprimeExcecao(e);
    std::free(ior);
    // Narrowing asks the server: one that never answers is told apart.
    throw new zepapi::Exception(ONDE, "Exceção CORBA detectada!", zeptraducao::tempoEsgotado(e) ? zeptraducao::EXCECAO_TEMPO_ESGOTADO : SEM_CHAMADA);
  }
}

ZEPFileSystemImpl::~ZEPFileSystemImpl()
{
  // Only the local copy is freed here; ref then releases its reference by itself, and no destroy
  // is sent.
  std::free(ior);
  ior = nullptr;
}

// The pointer belongs to this object and is valid only while it lives.
const char* ZEPFileSystemImpl::getIOR() const { return ior; }

char* ZEPFileSystemImpl::getSeparatorChar()
{
  return zeptraducao::traduz(ref, "ZEPFileSystem::getSeparatorChar()", "ZEPFileSystem::getSeparatorChar", [&] {
    CORBA::String_var s = ref->getSeparatorChar();
    return zeptraducao::copiaTexto(s);
  });
}

int ZEPFileSystemImpl::getMaxReadKb()
{
  return zeptraducao::traduz(ref, "ZEPFileSystem::getMaxReadKb()", "ZEPFileSystem::getMaxReadKb",
                [&] { return static_cast<int>(ref->getMaxReadKb()); });
}

int ZEPFileSystemImpl::getMaxWriteKb()
{
  return zeptraducao::traduz(ref, "ZEPFileSystem::getMaxWriteKb()", "ZEPFileSystem::getMaxWriteKb",
                [&] { return static_cast<int>(ref->getMaxWriteKb()); });
}

int ZEPFileSystemImpl::getNumOpenedProjects()
{
  return zeptraducao::traduz(ref, "ZEPFileSystem::getNumOpenedProjects()", "ZEPFileSystem::getNumOpenedProjects",
                [&] { return static_cast<int>(ref->getNumOpenedProjects()); });
}

int ZEPFileSystemImpl::getMaxOpenedProjects()
{
  return zeptraducao::traduz(ref, "ZEPFileSystem::getMaxOpenedProjects()", "ZEPFileSystem::getMaxOpenedProjects",
                [&] { return static_cast<int>(ref->getMaxOpenedProjects()); });
}

zepapi::UserProject* ZEPFileSystemImpl::getProjectsFromOthers(const char* user, const char* password, int* count)
{
  return zeptraducao::traduz(ref, "ZEPFileSystem::getProjectsFromOthers()", "ZEPFileSystem::getProjectsFromOthers", [&] {
    idl::UserProjectSeq_var seq = ref->getProjectsFromOthers(user, password);
    const CORBA::ULong n = seq->length();
    // The unique_ptr deletes the array if copying a text throws halfway. count is written only
    // after the last copy, so a failure leaves the caller's value untouched.
    std::unique_ptr<zepapi::UserProject[]> r(new zepapi::UserProject[n]);
    for (CORBA::ULong i = 0; i < n; ++i) {
      r[i].owner = zeptraducao::copiaTexto(seq[i].owner);
      r[i].name = zeptraducao::copiaTexto(seq[i].name);
      r[i].id = zeptraducao::copiaTexto(seq[i].id);
    }
    *count = static_cast<int>(n);
    // Ownership passes to the caller, who must use delete[]. An empty list still gives a non-null
    // array, with count 0.
    return r.release();
  });
}

char** ZEPFileSystemImpl::getProjects(const char* user, const char* password, int* count)
{
  return zeptraducao::traduz(ref, "ZEPFileSystem::getProjects()", "ZEPFileSystem::getProjects", [&] {
    idl::StringSeq_var seq = ref->getProjects(user, password);
    const CORBA::ULong n = seq->length();
    // The parentheses set the entries to null, so the cleanup can run over all n: if the second of
    // 3 copies throws, the first is freed and deleting the two nulls does nothing.
    char** r = new char*[n]();
    try {
      for (CORBA::ULong i = 0; i < n; ++i)
        r[i] = zeptraducao::copiaTexto(seq[i]);
    } catch (...) {
      for (CORBA::ULong i = 0; i < n; ++i)
        delete[] r[i];
      delete[] r;
      throw;
    }
    *count = static_cast<int>(n);
    // The caller owns both levels: each text and then the array, all released with delete[].
    return r;
  });
}

zepapi::ZEPProject* ZEPFileSystemImpl::openProject(const char* user, const char* password, const char* project)
{
  return zeptraducao::traduz(ref, "ZEPFileSystem::openProject()", "ZEPFileSystem::openProject", [&] {
    idl::ZEPProject_var p = ref->openProject(user, password, project);
    // The new object takes the reference over from p and belongs to the caller; deleting it ends
    // the project on the service.
    return static_cast<zepapi::ZEPProject*>(new ZEPProjectImpl(p._retn()));
  });
}

zepapi::ZEPProject* ZEPFileSystemImpl::openProjectFromOthers(const char* user, const char* password,
                                                             const char* owner, const char* project)
{
  return zeptraducao::traduz(ref, "ZEPFileSystem::openProjectFromOthers()", "ZEPFileSystem::openProjectFromOthers", [&] {
    idl::ZEPProject_var p = ref->openProjectFromOthers(user, password, owner, project);
    return static_cast<zepapi::ZEPProject*>(new ZEPProjectImpl(p._retn()));
  });
}
