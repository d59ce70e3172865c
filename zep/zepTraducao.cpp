/*
 * Tells a timed-out request from other CORBA failures, prints failures on standard error and
 * copies texts. The header's pede and traduz call the timeout test and the printers while handling
 * an exception. The fixed texts then become messages of the zepapi::Exception that traduz throws.
 */
#include "zepTraducao.h"

#include <cstdio>

namespace zeptraducao {

const char* const SEM_EXCECAO_CLIENTE = "Sem exceção no lado cliente";
const char* const EXCECAO_CORBA_SERVIDOR = "Exceção CORBA detectada (sem informações do servidor)";
const char* const EXCECAO_TEMPO_ESGOTADO = "O servidor não respondeu a tempo";

bool tempoEsgotado(const CORBA::Exception& e)
{
  if (CORBA::TIMEOUT::_downcast(&e) != nullptr)
    return true;
  // omniORB can also report an expired call as TRANSIENT; its other minor codes answer false.
  const CORBA::TRANSIENT* t = CORBA::TRANSIENT::_downcast(&e);
  return t != nullptr && t->minor() == omni::TRANSIENT_CallTimedout;
}

void linhaErro(const char* texto)
{
  std::fputs(texto != nullptr ? texto : "", stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void imprimeExcecao(const CORBA::Exception& e)
{
  const CORBA::SystemException* s = CORBA::SystemException::_downcast(&e);
  if (s != nullptr) {
    const char* completado = s->completed() == CORBA::COMPLETED_YES  ? "COMPLETED_YES"
                             : s->completed() == CORBA::COMPLETED_NO ? "COMPLETED_NO"
                                                                     : "COMPLETED_MAYBE";
    std::fprintf(stderr, "%s (minor %lu, %s)\n", e._name(), static_cast<unsigned long>(s->minor()), completado);
  } else {
    // Not a system exception, so there is no minor code or completion to print.
    std::fprintf(stderr, "%s (%s)\n", e._name(), e._rep_id());
  }
  std::fflush(stderr);
}

char* copiaTexto(const char* texto)
{
  if (texto == nullptr)
    texto = "";
  // "abc" gives n = 3 and copies 4 bytes, terminator included; null gives a one-byte "".
  size_t n = std::strlen(texto);
  char* copia = new char[n + 1];
  std::memcpy(copia, texto, n + 1);
  return copia;
}

} // namespace zeptraducao
