/*
 * Runs after the base constructor and sets a message naming the crossline, with a hint to check
 * the trace order.
 */
#include "ExcecaoSegY3DCDPIndefinido.h"

ExcecaoSegY3DCDPIndefinido::ExcecaoSegY3DCDPIndefinido()
{
  setMensagem("Erro na identificacao tri-dimensional de arquivo SegY: \nnao foi possivel identificar a dimensao associada a crossline.\n\nVerifique se os traços estão ordenados por inline e crossline");
}
