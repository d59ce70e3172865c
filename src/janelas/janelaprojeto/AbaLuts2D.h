// The Luts 2D page: the project's 2D transfer functions and the six buttons acting on the
// selected one (AbaDeTabelas); only a table with statistics is edited. The 2D editor and the
// volume-rendering window let a removed table go.
#ifndef ABA_LUTS_2_D_H
#define ABA_LUTS_2_D_H

#include "AbaDeTabelas.h"

class AbaLuts2D : public AbaDeTabelas {
public:
  explicit AbaLuts2D(JanelaProjeto& janela);
  KelElement* cria() override;

protected:
  bool criaTabela() override;
  bool carregaTabela() override;
  void salvaTabela(Item* tabela) override;
  Item* tabelaEditavel(Item* selecionada) override;
  void mostraEditor(Item* tabela) override;
  void renomeada(Item* tabela) override;
  void solta(Item* tabela) override;
  void removeDoProjeto(Item* tabela) override;
};

#endif
