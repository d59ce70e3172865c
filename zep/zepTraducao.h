// The one error translation of the remote client's wrappers: a nil reference throws the guard's
// exception without a request; whatever the request raises leaves as a zepapi::Exception*,
// after its lines on standard error.
#ifndef ZEPTRADUCAO_H
#define ZEPTRADUCAO_H

#include "AcaoZep.h"
#include "zep.hh"
#include "zepapi/Exception.h"

#include <cstring>
#include <new>

namespace zeptraducao {

namespace idl = brioxa::server::services::zepservice::idl;

extern const char* const SEM_EXCECAO_CLIENTE;
extern const char* const EXCECAO_CORBA_SERVIDOR;
// The server message of a request whose answer did not come within the call timeout.
extern const char* const EXCECAO_TEMPO_ESGOTADO;

// Whether the broker's exception says that the server did not answer in time.
bool tempoEsgotado(const CORBA::Exception& e);

// One line on standard error, flushed at once.
void linhaErro(const char* texto);
// The broker's printed form of an exception: its name, minor code and completion.
void imprimeExcecao(const CORBA::Exception& e);
// A new[] copy of a text the broker handed over (its empty string may be shared).
char* copiaTexto(const char* texto);

template <class Ref>
void guarda(const Ref& ref, const char* textoGuarda)
{
  if (CORBA::is_nil(ref))
    throw new zepapi::Exception(textoGuarda, "Objeto CORBA nulo detectado!", "");
}

// The request f as one request of the thread's action (AcaoZep): allowed what is left of the
// action's wait, answered (a result or the service's refusal) or timed out.
template <class F>
auto pede(F&& f) -> decltype(f())
{
  AcaoZep::Pedido pedido;
  try {
    return f();
  } catch (const idl::ZEPServiceException&) {
    pedido.respondido();
    throw;
  } catch (const CORBA::Exception& e) {
    if (tempoEsgotado(e))
      pedido.esgotado();
    throw;
  }
}

// The guard, then the request f under the four handlers.
template <class Ref, class F>
auto traduz(const Ref& ref, const char* textoGuarda, const char* textoTratador, F&& f) -> decltype(f())
{
  guarda(ref, textoGuarda);
  try {
    return pede(f);
  } catch (zepapi::Exception* e) {
    linhaErro("EXCEÇÃO ZEP");
    linhaErro(e->getServerMessage());
    linhaErro(e->getClientMessage());
    throw;
  } catch (const idl::ZEPServiceException& e) {
    linhaErro("EXCEÇÃO ZEP SERVICE");
    linhaErro(e.message);
    throw new zepapi::Exception(textoTratador, SEM_EXCECAO_CLIENTE, e.message);
  } catch (const CORBA::Exception& e) {
    linhaErro("EXCEÇÃO CORBA");
    imprimeExcecao(e);
    throw new zepapi::Exception(textoTratador, SEM_EXCECAO_CLIENTE,
                                tempoEsgotado(e) ? EXCECAO_TEMPO_ESGOTADO : EXCECAO_CORBA_SERVIDOR);
  } catch (...) {
    linhaErro("EXCEÇÃO");
    throw new zepapi::Exception(textoTratador, "Exceção local genérica detectada no lado cliente", "");
  }
}

// Ends a remote object from its client's destructor: a failure has been written on standard
// error by the translation and goes no further, since a destructor must not throw.
template <class T>
void destroiSemLancar(T* objeto)
{
  try {
    objeto->destroy();
  } catch (zepapi::Exception* e) {
    delete e;
  }
}

} // namespace zeptraducao

#endif
