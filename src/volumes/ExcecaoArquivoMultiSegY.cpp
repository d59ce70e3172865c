/*
 * Puts a fixed MSY heading on its own line before the caller's text.
 */
#include "ExcecaoArquivoMultiSegY.h"

ExcecaoArquivoMultiSegY::ExcecaoArquivoMultiSegY(const char* texto)
{
  setMensagem("Erro em arquivo volumetrico MultiSegY (MSY).\n");
  acrescentaMensagem(texto);
}
