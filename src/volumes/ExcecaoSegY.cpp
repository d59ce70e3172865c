/*
 * Starts each message with a fixed heading, followed where given by the caller's text and the
 * system error's message.
 */
#include "ExcecaoSegY.h"

ExcecaoSegY::ExcecaoSegY()
{
  setMensagem("Erro em arquivo SegY.");
}

ExcecaoSegY::ExcecaoSegY(const char* texto)
{
  setMensagem("Erro em arquivo SegY.\n");
  acrescentaMensagem(texto);
}

ExcecaoSegY::ExcecaoSegY(const char* texto, int erro)
{
  setMensagem("Erro em arquivo segy.\n");
  acrescentaMensagem(texto);
  acrescentaMensagemSistema(erro);
}
