/*
 * The heading ends in a newline, so the file name or the free text given stands on a line of its
 * own.
 */
#include "ExcecaoAbrirArquivoLeitura.h"

ExcecaoAbrirArquivoLeitura::ExcecaoAbrirArquivoLeitura(const char* nomeArquivo, int erro)
{
  setMensagem("Erro na abertura de arquivo para leitura.\n");
  acrescentaMensagem(nomeArquivo);
  acrescentaMensagemSistema(erro);
}

ExcecaoAbrirArquivoLeitura::ExcecaoAbrirArquivoLeitura(const char* texto)
{
  setMensagem("Erro na abertura de arquivo para leitura.\n");
  acrescentaMensagem(texto);
}
