#include "ExcecaoArquivoSegY.h"

#include "ArquivoVolumetrico.h"

ExcecaoArquivoSegY::ExcecaoArquivoSegY(const char* texto)
{
  setMensagem("Erro em arquivo volumetrico SEGY.\n");
  acrescentaMensagem(texto);
}

ExcecaoArquivoSegY::ExcecaoArquivoSegY(const ArquivoVolumetrico* arquivo, const char* texto)
{
  // "Erro em arquivo volumetrico SEGY\n\"<path>\".\n\n" + text, built piecewise so that a path
  // of any length fits.
  setMensagem("Erro em arquivo volumetrico SEGY\n\"");
  acrescentaMensagem(arquivo != nullptr ? arquivo->getNomeArquivo() : nullptr);
  acrescentaMensagem("\".\n\n");
  acrescentaMensagem(texto);
}
