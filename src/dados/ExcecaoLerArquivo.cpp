/*
 * Takes the error number as a parameter, so allocations made while building the text cannot alter
 * it.
 */
#include "ExcecaoLerArquivo.h"

ExcecaoLerArquivo::ExcecaoLerArquivo(const char* nomeArquivo, int erro)
{
  setMensagem("Erro na leitura de arquivo.\n");
  acrescentaMensagem(nomeArquivo);
  acrescentaMensagemSistema(erro);
}

ExcecaoLerArquivo::ExcecaoLerArquivo(const char* texto)
{
  setMensagem("Erro na leitura de arquivo.\n");
  acrescentaMensagem(texto);
}
