/*
 * Sets a message naming both dimensions after the base constructor's, then appends the caller's
 * text as the detail.
 */
#include "ExcecaoSegY3DLineCDPIndefinidos.h"

ExcecaoSegY3DLineCDPIndefinidos::ExcecaoSegY3DLineCDPIndefinidos(const char* texto)
{
  setMensagem("Erro na identificacao tri-dimensional de arquivo SegY: \nnao foi possivel identificar as dimensoes associadas a inline e crossline.\n");
  acrescentaMensagem(texto);
}
