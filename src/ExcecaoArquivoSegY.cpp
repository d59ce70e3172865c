#include "ExcecaoArquivoSegY.h"

ExcecaoArquivoSegY::ExcecaoArquivoSegY(const char* texto)
{
  setMensagem("Erro em arquivo volumetrico SEGY.\n");
  acrescentaMensagem(texto);
}

void ExcecaoArquivoSegY::montaComCaminho(const char* caminho, const char* texto)
{
  // "Erro em arquivo volumetrico SEGY\n\"<path>\".\n\n" + text, built piecewise so that a path
  // of any length fits.
  setMensagem("Erro em arquivo volumetrico SEGY\n\"");
  acrescentaMensagem(caminho);
  acrescentaMensagem("\".\n\n");
  acrescentaMensagem(texto);
}
