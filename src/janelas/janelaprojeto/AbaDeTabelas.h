// Base of the pages of the project's transfer functions (Luts 1D, Luts 2D): the list of the
// project's tables of one kind and the six buttons acting on the selected one, "Nova",
// "Carregar", "Salvar", "Editar", "Renomear" and "Remover" (callbacks
// "JanelaProjeto_<acao>_<tipo>_act"). The flows are the same for every kind; a kind says how a
// table of its own is made, loaded, saved and edited, which of its tables are fixed (neither
// renamed nor removed), and how its editor and the volume-rendering window let a table go.
// Nothing happens without a project or a selection; a table made or loaded is listed; a renamed
// one keeps its editor's title in step; a removal is asked first ("Remover <nome> do projeto?"
// under the kind's title), then the editor and the volume-rendering window let the table go
// before the project deletes it.
#ifndef ABA_DE_TABELAS_H
#define ABA_DE_TABELAS_H

#include "AbaDoProjeto.h"

class AbaDeTabelas : public AbaDoProjeto {
public:
  void nova();
  void carregar();
  void salvar();
  void editar();
  void renomear();
  void remover();

protected:
  // item: the kind of item the page lists; tipo: the callbacks' infix ("lut1d"); titulo: the
  // page's; tituloRemocao: the question's.
  AbaDeTabelas(JanelaProjeto& janela, int item, const Lista* (Projeto::*itens)() const, const char* titulo,
               const char* tipo, const char* tituloRemocao);

  // The page of the kind A (which finds itself through the window) built, its buttons' callbacks
  // registered.
  template <class A>
  KelElement* criaPaginaDe()
  {
    registra(acao<A, &AbaDeTabelas::nova>, acao<A, &AbaDeTabelas::carregar>, acao<A, &AbaDeTabelas::salvar>,
             acao<A, &AbaDeTabelas::editar>, acao<A, &AbaDeTabelas::renomear>, acao<A, &AbaDeTabelas::remover>);
    return paginaDeTabelas(titulo, tipo);
  }

  // A new table, or one loaded from a file, in the project: whether one was added.
  virtual bool criaTabela() = 0;
  virtual bool carregaTabela() = 0;
  // The selected table (null for none) written to a file the user chooses.
  virtual void salvaTabela(Item* tabela) = 0;
  // The table the editor is to take for the selected one (null: nothing to edit), and the editor
  // shown with it.
  virtual Item* tabelaEditavel(Item* selecionada) { return selecionada; }
  virtual void mostraEditor(Item* tabela) = 0;
  // A table that is neither renamed nor removed.
  virtual bool fixa(Item*) const { return false; }
  // The editor's title follows a renamed table it holds.
  virtual void renomeada(Item* tabela) = 0;
  // The editor and the volume-rendering window let the table go; then the project deletes it.
  virtual void solta(Item* tabela) = 0;
  virtual void removeDoProjeto(Item* tabela) = 0;

private:
  // A button's callback: the flow run on the window's page of kind A (acaoDaAba, for a member of
  // this base).
  template <class A, void (AbaDeTabelas::*membro)()>
  static int acao(KelElement* e)
  {
    JanelaProjeto* j = janelaDe<JanelaProjeto>(e);
    if (AbaDeTabelas* a = j ? j->aba<A>() : nullptr)
      (a->*membro)();
    return KEL_RESULT_DEFAULT;
  }
  // The selected table when there is a project and the table is not fixed, else null.
  Item* tabelaAlteravel() const;
  void registra(int (*nova)(KelElement*), int (*carregar)(KelElement*), int (*salvar)(KelElement*),
                int (*editar)(KelElement*), int (*renomear)(KelElement*), int (*remover)(KelElement*));

  const char* titulo;
  const char* tipo;
  const char* tituloRemocao;
};

#endif
