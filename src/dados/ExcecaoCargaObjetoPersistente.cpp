/*
 * Joins fixed pieces and two names into one sentence: class A and attribute b end it with
 * "atributo b da classe A."
 */
#include "ExcecaoCargaObjetoPersistente.h"

ExcecaoCargaObjetoPersistente::ExcecaoCargaObjetoPersistente()
{
  setMensagem("Erro em carga de projeto.");
}

ExcecaoCargaObjetoPersistente::ExcecaoCargaObjetoPersistente(const char* classe, const char* atributo)
{
  setMensagem("Erro em carga de projeto:\nfalha na carga do atributo ");
  acrescentaMensagem(atributo);
  acrescentaMensagem(" da classe ");
  acrescentaMensagem(classe);
  acrescentaMensagem(".");
}
