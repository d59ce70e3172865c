#include "zepOrb.h"

#include "ZEPFileSystemImpl.h"
#include "zepTraducao.h"

#include <cstring>
#include <string>

namespace {

// Null until the broker starts (the broker's own nil object is not null).
CORBA::ORB_ptr orb = nullptr;

} // namespace

CORBA::ORB* zepOrbInit(int argc, char** argv)
{
  if (orb != nullptr)
    return orb;
  // The call timeout lets a hung server give an error instead of freezing the window; the
  // message size bounds one request, and larger reads go in pieces below it.
  static const std::string conexao = std::to_string(ZEP_TEMPO_CONEXAO_MS);
  static const std::string chamada = std::to_string(ZEP_TEMPO_CHAMADA_MS);
  static const char* opcoes[][2] = {{"traceLevel", "0"},
                                    {"giopMaxMsgSize", "536870912"},
                                    {"clientConnectTimeOutPeriod", conexao.c_str()},
                                    {"clientCallTimeOutPeriod", chamada.c_str()},
                                    {nullptr, nullptr}};
  int n = argc;
  try {
    orb = CORBA::ORB_init(n, argv, "", opcoes);
  } catch (const CORBA::Exception& e) {
    zeptraducao::imprimeExcecao(e);
    orb = nullptr;
  }
  if (orb != nullptr && CORBA::is_nil(orb))
    orb = nullptr;
  return orb;
}

CORBA::ORB* zepGetOrb()
{
  return orb;
}

CORBA::ORB* zepSetOrb(CORBA::ORB* novo)
{
  orb = novo;
  return orb;
}

bool zepOrbShutdown()
{
  if (orb == nullptr)
    return true;
  try {
    orb->shutdown(true);
    orb->destroy();
  } catch (const CORBA::Exception& e) {
    zeptraducao::imprimeExcecao(e);
    return false;
  }
  return true;
}

char* zepMakeCorbaloc(const char* host, const char* port)
{
  static const char INICIO[] = "corbaloc::";
  static const char CHAVE[] = "/ZEPMgr/ZEPMgrPOA/ZEPFileSystem";
  size_t n = std::strlen(INICIO) + std::strlen(host) + 1 + std::strlen(port) + std::strlen(CHAVE);
  char* texto = new char[n + 1];
  std::strcpy(texto, INICIO);
  std::strcat(texto, host);
  std::strcat(texto, ":");
  std::strcat(texto, port);
  std::strcat(texto, CHAVE);
  return texto;
}

zepapi::ZEPFileSystem* zepOpenFileSystem(const char* address)
{
  return new ZEPFileSystemImpl(address);
}
