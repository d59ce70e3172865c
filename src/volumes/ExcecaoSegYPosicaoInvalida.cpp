/*
 * Sets the same invalid-position heading in both forms; the second appends the caller's text below
 * it.
 */
#include "ExcecaoSegYPosicaoInvalida.h"

ExcecaoSegYPosicaoInvalida::ExcecaoSegYPosicaoInvalida()
{
  setMensagem("Erro em leitura de arquivo SegY: posicao invalida.\n");
}

ExcecaoSegYPosicaoInvalida::ExcecaoSegYPosicaoInvalida(const char* texto)
{
  setMensagem("Erro em leitura de arquivo SegY: posicao invalida.\n");
  acrescentaMensagem(texto);
}
