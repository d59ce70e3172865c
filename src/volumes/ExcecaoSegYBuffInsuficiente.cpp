/*
 * Sets a fixed message about the buffer size after the base constructor's general one.
 */
#include "ExcecaoSegYBuffInsuficiente.h"

ExcecaoSegYBuffInsuficiente::ExcecaoSegYBuffInsuficiente()
{
  setMensagem("Erro em leitura de arquivo SegY: buffer de tamanho insuficiente.\n");
}
