// The owner of process windows, as the project window is: a window and its process go once the
// process has ended, and the ends are counted.
#ifndef DONO_DE_PROCESSOS_H
#define DONO_DE_PROCESSOS_H

#include "Janela.h"
#include "JanelaProcesso.h"
#include "Processo.h"

struct DonoDeProcessos : Janela {
  int encerradas = 0;
  void notifica(Janela* j) override
  {
    JanelaProcesso* janela = dynamic_cast<JanelaProcesso*>(j);
    if (!janela || janela->getEstado() != Processo::ENCERRADO)
      return;
    Processo* p = janela->getProcesso();
    delete janela;
    delete p;
    ++encerradas;
  }
};

#endif
