// The Projeto page: the open project's summary (name, folder, grid, corners and, for a project
// linked to the remote repository, the connection) and the buttons that link it to the
// repository ("Conectar") or unlink it ("Desconectar").
#ifndef ABA_PROJETO_H
#define ABA_PROJETO_H

#include "AbaDoProjeto.h"

#include <string>

class AbaProjeto : public AbaDoProjeto {
public:
  explicit AbaProjeto(JanelaProjeto& janela);
  KelElement* cria() override;
  // The summary and the connection buttons brought in line with the open project: the
  // summary's text, "" without a project (the page then shows "<Sem Projeto>").
  std::string atualiza();
  // The connection buttons of a project not linked to the repository.
  void mostraDesconectado();
  // Links the open project to the remote repository with the texts typed in the connection
  // dialog (remembered for the next time, the password excepted); a failure is shown and the
  // project stays unlinked.
  void conectar();
  // After confirmation, unlinks the open project and drops its remote volume files.
  void desconectar();

  KelElement* getResumo() const { return resumo; }
  KelElement* getBotaoConectar() const { return botaoConectar; }
  KelElement* getBotaoDesconectar() const { return botaoDesconectar; }

private:
  KelElement* resumo;
  KelElement* botaoConectar;
  KelElement* botaoDesconectar;
  // The connection texts typed last for "Conectar" (the password is never kept past a call).
  char servidorConexao[TAMANHO_TEXTO];
  char portaConexao[TAMANHO_TEXTO];
  char usuarioConexao[TAMANHO_TEXTO];
  char senha[TAMANHO_TEXTO];
};

#endif
