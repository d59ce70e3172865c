/*
 * Builds its text through ExcecaoBase, where a failed allocation shortens the message instead of
 * throwing.
 */
#include "ExcecaoMemoriaInsuficiente.h"

ExcecaoMemoriaInsuficiente::ExcecaoMemoriaInsuficiente()
{
  setMensagem("Erro de alocacao de memoria.\n");
}

ExcecaoMemoriaInsuficiente::ExcecaoMemoriaInsuficiente(const char* texto)
{
  setMensagem("Erro de alocacao de memoria.\n");
  acrescentaMensagem(texto);
}
