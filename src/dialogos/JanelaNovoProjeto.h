// The modal dialog "Novo Projeto": the new project's name, the folder in which its own folder
// will be made, and its fastest sample axis ("Tempo" or "Profundidade"). It validates nothing
// and makes nothing on disk: the flow that runs it reads the three answers.
#ifndef JANELA_NOVO_PROJETO_H
#define JANELA_NOVO_PROJETO_H

#include "Janela.h"

class JanelaNovoProjeto : public Janela {
public:
  // Builds the dialog (mapped, not shown).
  JanelaNovoProjeto();
  ~JanelaNovoProjeto() override;

  // Shows the dialog modally at the pointer; 0 after "Ok", 1 after "Cancelar", 2 when it was
  // closed otherwise.
  int executa();
  // The texts as typed, and the handle name of the axis toggle that is on.
  const char* getNomeProjeto();
  const char* getCaminho();
  const char* getEixo();

  // The buttons' actions.
  int confirma();
  int cancela();
  // The toolkit's folder chooser; a chosen folder replaces the folder text, a cancel keeps it.
  int escolheCaminho();

private:
  void criaDialogo();

  KelElement* textoNome;
  KelElement* textoCaminho;
  KelElement* radioEixo;
  int resultado;
};

#endif
