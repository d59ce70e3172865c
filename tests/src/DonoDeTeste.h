// An owner window for the tests of child windows: it counts the reports and keeps the last
// origin.
#ifndef DONO_DE_TESTE_H
#define DONO_DE_TESTE_H

#include "Janela.h"

struct DonoDeTeste : Janela {
  int avisos = 0;
  Janela* origem = nullptr;
  void notifica(Janela* j) override
  {
    ++avisos;
    origem = j;
  }
};

#endif
