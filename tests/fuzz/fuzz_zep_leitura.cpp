// The remote file client's read and the byte-stream file's line reading, with every reply of
// the service taken from the fuzz bytes: the count, the octets in the sequence and the end of
// file. The service is an in-process servant of the interface.
#include "ArquivoGM.h"
#include "ZEPFileImpl.h"
#include "zep.hh"
#include "zepapi/Exception.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace idl = brioxa::server::services::zepservice::idl;

namespace {

const uint8_t* entrada = nullptr;
size_t restante = 0;

uint8_t byte()
{
  if (restante == 0)
    return 0;
  --restante;
  return *entrada++;
}

int32_t inteiro()
{
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v = (v << 8) | byte();
  return static_cast<int32_t>(v);
}

// Every reply comes from the input; an exhausted input answers the end of the file.
class ArquivoDaEntrada : public POA_brioxa::server::services::zepservice::idl::ZEPFile {
public:
  void destroy() override {}
  char* getDescription() override { return CORBA::string_dup(""); }
  void setDescription(const char*) override {}
  void appendDescription(const char*) override {}
  char* getPath() override { return CORBA::string_dup("f.txt"); }
  idl::ZEPFile_ptr getParent() override { return idl::ZEPFile::_nil(); }
  idl::ZEPProject_ptr getProject() override { return idl::ZEPProject::_nil(); }
  CORBA::Boolean canRead() override { return true; }
  CORBA::Boolean canWrite() override { return false; }
  idl::ZEPFileMode getMode() override { return idl::MODE_READ; }
  CORBA::Boolean isDirectory() override { return false; }
  char* getFileType() override { return CORBA::string_dup("TXT"); }
  CORBA::Long getNumFiles() override { return 0; }
  idl::ZEPFile_ptr getFile(CORBA::Long) override { return idl::ZEPFile::_nil(); }
  void open(idl::ZEPFileMode) override {}
  void close() override {}
  CORBA::Long read(CORBA::Long, idl::OctetSeq& dados) override
  {
    if (restante == 0) {
      dados.length(0);
      return 0;
    }
    const uint8_t modo = byte();
    // A count: the octets sent, or a value of its own (negative, above the request).
    const size_t n = std::min<size_t>(byte() * 8u + byte(), restante);
    dados.length(static_cast<CORBA::ULong>(n));
    for (size_t i = 0; i < n; ++i)
      dados[static_cast<CORBA::ULong>(i)] = byte();
    if (modo & 1) {
      if (byte() == 0x7f)
        throw idl::ZEPServiceException("falha");
      return inteiro();
    }
    return static_cast<CORBA::Long>(n);
  }
  CORBA::Long size() override { return inteiro(); }
  void resize(CORBA::Long) override {}
  CORBA::Long write(const idl::OctetSeq& d) override { return static_cast<CORBA::Long>(d.length()); }
  void seek(CORBA::Long, idl::SeekType) override {}
  CORBA::Long tell() override { return 0; }
  CORBA::Boolean eof() override { return restante == 0 || (byte() & 3) == 0; }
};

idl::ZEPFile_ptr referencia = idl::ZEPFile::_nil();

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  int n = 0;
  const char* opcoes[][2] = {{"traceLevel", "0"}, {nullptr, nullptr}};
  CORBA::ORB_var orb = CORBA::ORB_init(n, nullptr, "", opcoes);
  CORBA::Object_var o = orb->resolve_initial_references("RootPOA");
  PortableServer::POA_var poa = PortableServer::POA::_narrow(o);
  ArquivoDaEntrada* s = new ArquivoDaEntrada();
  PortableServer::ObjectId_var id = poa->activate_object(s);
  s->_remove_ref();
  CORBA::Object_var r = poa->id_to_reference(id);
  referencia = idl::ZEPFile::_narrow(r);
  PortableServer::POAManager_var pm = poa->the_POAManager();
  pm->activate();
  // The client's notes on standard output are not wanted here.
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho)
{
  if (tamanho < 4)
    return 0;
  entrada = dados;
  restante = tamanho;
  const uint8_t modo = byte();
  const int pedido = byte() * 4 + byte();
  const int pedaco = static_cast<int8_t>(byte());
  if (modo & 1) {
    // Straight reads: never more than asked for is written (the guard bytes stay).
    ZEPFileImpl f(idl::ZEPFile::_duplicate(referencia));
    std::vector<char> buffer(static_cast<size_t>(pedido) + 16, '\x5a');
    for (int i = 0; i < 4 && restante > 0; ++i) {
      try {
        int r = f.read(pedido, buffer.data(), pedaco);
        if (r < 0 || r > pedido)
          __builtin_trap();
      } catch (zepapi::Exception* e) {
        delete e;
      }
      for (size_t k = static_cast<size_t>(pedido); k < buffer.size(); ++k)
        if (buffer[k] != '\x5a')
          __builtin_trap();
    }
  } else {
    // Lines through the byte-stream file until its end.
    ArquivoGM a(new ZEPFileImpl(idl::ZEPFile::_duplicate(referencia)));
    if (a.abre(0)) {
      const int capacidade = 1 + pedido % 300;
      std::vector<char> linha(static_cast<size_t>(capacidade) + 8, '\x5a');
      for (int i = 0; i < 200 && !a.fim(); ++i) {
        char* r = a.leLinha(linha.data(), capacidade);
        if (r != nullptr && std::strlen(r) >= static_cast<size_t>(capacidade))
          __builtin_trap();
        if (linha[static_cast<size_t>(capacidade)] != '\x5a')
          __builtin_trap();
        if (r == nullptr && restante == 0)
          break;
      }
      a.rebobina();
      a.fecha();
    }
  }
  return 0;
}
