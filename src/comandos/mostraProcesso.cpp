/*
 * Starts the process before any window is made, so a refused start leaves only a message and no
 * window to undo.
 */
#include "mostraProcesso.h"

#include "JanelaProcesso.h"
#include "Processo.h"
#include "mensagem.h"

bool mostraProcesso(Processo* processo, const char* tituloFalha, Janela* dono)
{
  if (!processo->inicia()) {
    mostraMensagem(tituloFalha, "A tabela de processos está cheia: o processo não foi iniciado.");
    return false;
  }
  JanelaProcesso* janela = new JanelaProcesso(processo, dono);
  janela->mostra();
  return true;
}
