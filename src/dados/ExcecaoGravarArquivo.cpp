/*
 * Writes a heading, then the name or text; only the form with an error number adds the system's
 * description.
 */
#include "ExcecaoGravarArquivo.h"

ExcecaoGravarArquivo::ExcecaoGravarArquivo(const char* nomeArquivo, int erro)
{
  setMensagem("Erro na gravacao de arquivo.\n");
  acrescentaMensagem(nomeArquivo);
  acrescentaMensagemSistema(erro);
}

ExcecaoGravarArquivo::ExcecaoGravarArquivo(const char* texto)
{
  setMensagem("Erro na gravacao de arquivo.\n");
  acrescentaMensagem(texto);
}
