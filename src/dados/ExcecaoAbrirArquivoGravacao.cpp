/*
 * Builds the text by appending to the heading: the file name, then a blank line and the system's
 * description in quotes.
 */
#include "ExcecaoAbrirArquivoGravacao.h"

ExcecaoAbrirArquivoGravacao::ExcecaoAbrirArquivoGravacao(const char* nomeArquivo, int erro)
{
  setMensagem("Erro na abertura de arquivo para gravacao.\n");
  acrescentaMensagem(nomeArquivo);
  acrescentaMensagemSistema(erro);
}

ExcecaoAbrirArquivoGravacao::ExcecaoAbrirArquivoGravacao(const char* texto)
{
  setMensagem("Erro na abertura de arquivo para gravacao.\n");
  acrescentaMensagem(texto);
}
