/*
 * Sets a fixed heading, to which the second form appends its text; a null or empty one leaves the
 * heading alone.
 */
#include "ExcecaoFuncionalidadeNaoImplementada.h"

ExcecaoFuncionalidadeNaoImplementada::ExcecaoFuncionalidadeNaoImplementada()
{
  setMensagem("Erro de utilizacao de funcionalidade nao implementada.\n");
}

ExcecaoFuncionalidadeNaoImplementada::ExcecaoFuncionalidadeNaoImplementada(const char* texto)
{
  setMensagem("Erro de utilizacao de funcionalidade nao implementada.\n");
  acrescentaMensagem(texto);
}
