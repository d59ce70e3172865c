/*
 * Gives callers plain C++ calls on one remote file or directory, forwarded to the broker reference
 * in ref. Requests run as lambdas inside zeptraducao::traduz, except that read and write loop over
 * pieces inside transfere, which has its own handlers. Position, mode and size are not cached here
 * but asked of the service. getParent, getProject and getFile wrap the returned reference in a new
 * client object that the caller must delete, and deleting it also ends the remote object.
 */
#include "ZEPFileImpl.h"

#include "ZEPProjectImpl.h"
#include "zepTraducao.h"

#include <algorithm>
#include <cstdio>
#include <memory>

// The broker's interface types, as the translation helpers name them.
namespace idl = zeptraducao::idl;

namespace {

// The handlers of the byte transfers: the broker's form of the exception on standard error,
// without a heading, and an exception with an empty client message.
template <class F>
int transfere(const idl::ZEPFile_var& ref, const char* texto, const char* mensagemLocal, F&& f)
{
  // Stands outside the try, so whatever guarda throws leaves as it is, untouched by the handlers
  // below.
  zeptraducao::guarda(ref, texto);
  try {
    return zeptraducao::pede(f);
  } catch (const idl::ZEPServiceException& e) {
    // This type derives from CORBA::Exception, so its handler has to come first; otherwise the
    // service's own message would give way to the generic server text.
    zeptraducao::imprimeExcecao(e);
    throw new zepapi::Exception(texto, "", e.message);
  } catch (const CORBA::Exception& e) {
    zeptraducao::imprimeExcecao(e);
    throw new zepapi::Exception(texto, "", zeptraducao::EXCECAO_CORBA_SERVIDOR);
  } catch (...) {
    // Anything that is not a broker exception is reported as a failure on the client side, so the
    // server text stays empty.
    throw new zepapi::Exception(texto, mensagemLocal, "");
  }
}

void nota(const char* texto)
{
  // fputs adds no line end, so the text must bring its own.
  std::fputs(texto, stdout);
  std::fflush(stdout);
}

} // namespace

ZEPFileImpl::ZEPFileImpl(idl::ZEPFile_ptr file) : ref(file)
{
  // Throwing here leaves the object unconstructed, so the destructor does not run and no destroy
  // is attempted on the nil reference.
  if (CORBA::is_nil(ref))
    throw new zepapi::Exception("ZEPFile::ZEPFile()", "Ponteiro nulo passado ao construtor!", "");
}

ZEPFileImpl::~ZEPFileImpl()
{
  // Must happen in the body: ref is a member, still valid here and released only afterwards.
  zeptraducao::destroiSemLancar(this);
}

void ZEPFileImpl::destroy()
{
  zeptraducao::traduz(ref, "ZEPFile::destroy()", "ZEPFile::destroy()", [&] { ref->destroy(); });
}

char* ZEPFileImpl::getPath()
{
  return zeptraducao::traduz(ref, "ZEPFile::getPath()", "ZEPFile::getPath", [&] {
    CORBA::String_var s = ref->getPath();
    // The String_var frees the broker's string when the lambda ends, so the caller gets a separate
    // copy.
    return zeptraducao::copiaTexto(s);
  });
}

zepapi::ZEPFile* ZEPFileImpl::getParent()
{
  return zeptraducao::traduz(ref, "ZEPFile::getParent()", "ZEPFile::getParent", [&] {
    idl::ZEPFile_var f = ref->getParent();
    // _retn gives up the variable's ownership; without it the reference would be released here and
    // again by the new object.
    return static_cast<zepapi::ZEPFile*>(new ZEPFileImpl(f._retn()));
  });
}

zepapi::ZEPProject* ZEPFileImpl::getProject()
{
  return zeptraducao::traduz(ref, "ZEPFile::getProject()", "ZEPFile::getProject", [&] {
    idl::ZEPProject_var p = ref->getProject();
    return static_cast<zepapi::ZEPProject*>(new ZEPProjectImpl(p._retn()));
  });
}

bool ZEPFileImpl::canRead()
{
  return zeptraducao::traduz(ref, "ZEPFile::canRead()", "ZEPFile::canRead", [&] { return ref->canRead() != 0; });
}

bool ZEPFileImpl::canWrite()
{
  return zeptraducao::traduz(ref, "ZEPFile::canWrite()", "ZEPFile::canWrite", [&] { return ref->canWrite() != 0; });
}

int ZEPFileImpl::getMode()
{
  return zeptraducao::traduz(ref, "ZEPFile::getMode()", "ZEPFile::getMode", [&] { return static_cast<int>(ref->getMode()); });
}

bool ZEPFileImpl::isDirectory()
{
  return zeptraducao::traduz(ref, "ZEPFile::isDirectory()", "ZEPFile::isDirectory", [&] { return ref->isDirectory() != 0; });
}

char* ZEPFileImpl::getFileType()
{
  return zeptraducao::traduz(ref, "ZEPFile::getFileType()", "ZEPFile::getFileType", [&] {
    CORBA::String_var s = ref->getFileType();
    return zeptraducao::copiaTexto(s);
  });
}

int ZEPFileImpl::getNumFiles()
{
  return zeptraducao::traduz(ref, "ZEPFile::getNumFiles()", "ZEPFile::getNumFiles",
                [&] { return static_cast<int>(ref->getNumFiles()); });
}

zepapi::ZEPFile* ZEPFileImpl::getFile(int index)
{
  const int n = zeptraducao::traduz(ref, "ZEPFile::getFile()", "ZEPFile::getFile",
                       [&] { return static_cast<int>(ref->getNumFiles()); });
  // The count costs a request of its own before the file is asked for. With 3 files, index 2 goes
  // on and index 3 is refused here.
  if (index >= n)
    throw new zepapi::Exception("ZEPFile::getFile()", "Índice além do permitido!", "");
  return zeptraducao::traduz(ref, "ZEPFile::getFile()", "ZEPFile::getFile", [&] {
    idl::ZEPFile_var f = ref->getFile(index);
    return static_cast<zepapi::ZEPFile*>(new ZEPFileImpl(f._retn()));
  });
}

void ZEPFileImpl::open(int mode)
{
  // The cast checks nothing, so mode must already be a ZEPFileMode value.
  zeptraducao::traduz(ref, "ZEPFile::open()", "ZEPFile::open", [&] { ref->open(static_cast<idl::ZEPFileMode>(mode)); });
}

void ZEPFileImpl::close()
{
  zeptraducao::traduz(ref, "ZEPFile::close()", "ZEPFile::close", [&] { ref->close(); });
}

int ZEPFileImpl::read(int size, char* buffer, int chunk)
{
  return transfere(ref, "ZEPFile::read()", "Exceção genérica local detectada (client-side)", [&]() -> int {
    // Afterwards chunk is positive whenever size is, so the loop advances. Size 10 with chunk 4
    // asks for 4, 4 and 2; chunk 0 asks for all 10 at once; size 0 sends no request.
    if (chunk <= 0 || chunk > size)
      chunk = size;
    if (buffer == nullptr) {
      nota("ZEPFile::read() - NULL buffer assigned to function!\n");
      return 0;
    }
    int feito = 0;
    while (feito < size) {
      const int n = std::min(size - feito, chunk);
      // The request carries one octet; the sequence has room for n octets over the caller's
      // buffer, so the reply's octets land there without a copy. A reply longer than n gets a
      // buffer of its own, and only n of its octets are taken.
      CORBA::Octet* destino = reinterpret_cast<CORBA::Octet*>(buffer + feito);
      idl::OctetSeq dados(static_cast<CORBA::ULong>(n), 1, destino, false);
      const CORBA::Long r = ref->read(n, dados);
      int copiados = 0;
      // r is tested before the cast, since a negative count would become a huge unsigned one. If r
      // and n are 4 but the reply holds 3 octets, 3 are taken.
      if (r > 0)
        copiados = static_cast<int>(std::min<CORBA::ULong>(
            std::min<CORBA::ULong>(static_cast<CORBA::ULong>(r), static_cast<CORBA::ULong>(n)), dados.length()));
      const CORBA::Octet* recebidos = static_cast<const idl::OctetSeq&>(dados).get_buffer();
      if (copiados > 0 && recebidos != destino)
        std::copy(recebidos, recebidos + copiados, destino);
      // Ends at the first piece that is not exactly full: after a full 4, a reply of 3 gives 7. A
      // negative count gives 0 whatever came before.
      if (r != n || copiados != n) {
        if (r < 0) {
          std::printf("ZEPFile::read() - Failure #%ld!\n", static_cast<long>(r));
          std::fflush(stdout);
          return 0;
        }
        return feito + copiados;
      }
      feito += n;
    }
    return feito;
  });
}

int ZEPFileImpl::size()
{
  return zeptraducao::traduz(ref, "ZEPFile::size()", "ZEPFile::size()", [&] { return static_cast<int>(ref->size()); });
}

void ZEPFileImpl::resize(int size)
{
  zeptraducao::traduz(ref, "ZEPFile::resize()", "ZEPFile::resize()", [&] { ref->resize(size); });
}

int ZEPFileImpl::write(const char* buffer, int size, int chunk)
{
  return transfere(ref, "ZEPFile::write()", "Exceção local detectada (client-side)", [&]() -> int {
    if (chunk <= 0)
      chunk = size;
    int feito = 0;
    while (feito < size) {
      const int n = std::min(size - feito, chunk);
      // The caller's bytes go out as they are, without a copy.
      idl::OctetSeq dados(static_cast<CORBA::ULong>(n), static_cast<CORBA::ULong>(n),
                          reinterpret_cast<CORBA::Octet*>(const_cast<char*>(buffer + feito)), false);
      const CORBA::Long r = ref->write(dados);
      // Clamps the confirmed count to 0..n and stops. With 4 bytes done and a piece of 4, a reply
      // of 3 gives 7, -1 gives 4 and 9 gives 8.
      if (r != n)
        return feito + std::max<int>(0, std::min<int>(r, n));
      feito += n;
    }
    return feito;
  });
}

void ZEPFileImpl::seek(int offset, int origin)
{
  // read and write pass no offset, so this moves the position that their next request relies on.
  zeptraducao::traduz(ref, "ZEPFile::seek()", "ZEPFile::seek()",
         [&] { ref->seek(offset, static_cast<idl::SeekType>(origin)); });
}

int ZEPFileImpl::tell()
{
  return zeptraducao::traduz(ref, "ZEPFile::tell()", "ZEPFile::tell()", [&] { return static_cast<int>(ref->tell()); });
}

bool ZEPFileImpl::eof()
{
  return zeptraducao::traduz(ref, "ZEPFile::eof()", "ZEPFile::eof()", [&] { return ref->eof() != 0; });
}
