/*
 * Hands each message to the one installed handler, or prints it when there is none.
 */
#include "mensagem.h"

#include <cstdio>

namespace {

TratadorMensagem tratadorAtual = nullptr;

} // namespace

void mostraMensagem(const char* titulo, const char* texto)
{
  // A null passed to %s below would be undefined behaviour.
  const char* t = titulo != nullptr ? titulo : "";
  const char* m = texto != nullptr ? texto : "";
  if (tratadorAtual != nullptr) {
    tratadorAtual(t, m);
    return;
  }
  std::printf("%s: %s\n", t, m);
  std::fflush(stdout);
}

// Null brings the printing back; the returned handler lets a caller reinstall it.
TratadorMensagem defineTratadorMensagem(TratadorMensagem tratador)
{
  TratadorMensagem anterior = tratadorAtual;
  tratadorAtual = tratador;
  return anterior;
}
