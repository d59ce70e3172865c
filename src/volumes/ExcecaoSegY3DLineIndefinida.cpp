/*
 * Runs after the base constructor and sets a message naming the inline, with a hint to check the
 * trace order.
 */
#include "ExcecaoSegY3DLineIndefinida.h"

ExcecaoSegY3DLineIndefinida::ExcecaoSegY3DLineIndefinida()
{
  setMensagem("Erro na identificacao tri-dimensional de arquivo SegY: \nnao foi possivel identificar a dimensao associada a inline.\n\nVerifique se os traços estão ordenados por inline e crossline");
}
