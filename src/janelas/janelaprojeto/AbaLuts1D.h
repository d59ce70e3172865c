// The Luts 1D page: the project's 1D transfer functions and the six buttons acting on the
// selected one (AbaDeTabelas). The project's first ten tables are its defaults: they are neither
// renamed nor removed, and edited only through a copy. The 1D editor and the volume-rendering
// window let a removed table go.
#ifndef ABA_LUTS_1_D_H
#define ABA_LUTS_1_D_H

#include "AbaDeTabelas.h"

class AbaLuts1D : public AbaDeTabelas {
public:
  explicit AbaLuts1D(JanelaProjeto& janela);
  KelElement* cria() override;

protected:
  bool criaTabela() override;
  bool carregaTabela() override;
  void salvaTabela(Item* tabela) override;
  Item* tabelaEditavel(Item* selecionada) override;
  void mostraEditor(Item* tabela) override;
  bool fixa(Item* tabela) const override;
  void renomeada(Item* tabela) override;
  void solta(Item* tabela) override;
  void removeDoProjeto(Item* tabela) override;
};

#endif
