/*
 * Drives a process from the caller's own loop, with KelFlush after each step so that the window
 * can respond.
 */
#include "executaComJanelaCancela.h"

#include "JanelaProcesso.h"
#include "Processo.h"
#include "kel.h"

#include <memory>

void executaComJanelaCancela(Processo* processo)
{
  std::unique_ptr<JanelaProcesso> janela(new JanelaProcesso(processo));
  try {
    processo->inicia();
    janela->mostraSoCancela();
    janela->mostra();
    while (processo->getEstado() != Processo::ENCERRADO) {
      processo->executaPasso();
      KelFlush();
    }
  } catch (...) {
    // A step may throw after the process has already ended.
    if (processo->getEstado() != Processo::ENCERRADO)
      processo->termina();
    throw;
  }
}
