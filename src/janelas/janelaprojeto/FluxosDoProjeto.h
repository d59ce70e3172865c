// The "Projeto" menu's flows, also offered by the main view's menu: a new project (empty, from a
// volume file, from a file of the remote repository), Abrir, Salvar and Fechar. Each shows its
// own failures in a message box. A flow that opens or closes a project first closes the open
// one (Fechar's question) and has the window install the new one, or leave it without one.
#ifndef FLUXOS_DO_PROJETO_H
#define FLUXOS_DO_PROJETO_H

#include "ParteDaJanelaProjeto.h"
#include "Projeto.h"
#include "SalvamentoDoProjeto.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

class ArquivoVolumetrico;

class FluxosDoProjeto : public ParteDaJanelaProjeto {
public:
  explicit FluxosDoProjeto(JanelaProjeto& janela);

  void novoProjeto();
  void criarProjetoDeArquivo();
  void criarProjetoDeArquivoRemoto();
  void abrirProjeto();
  void salvarProjeto();
  // Closes the project without saving, after confirmation; false when refused (processes still
  // registered with the scheduler) or cancelled.
  bool fecharProjeto();

private:
  // The new-project dialog's answers (false when cancelled or when the dialog could not be
  // made); the folder path is parent + "/" + name. A name or folder that cannot make the
  // project's folder is refused with a message naming the field and why, and the dialog comes
  // back with what was typed.
  bool pedeNovoProjeto(std::string* nome, std::string* pasta, std::string* eixo);
  // The open project closed (Fechar's question), then the new-project dialog's answers. False
  // when the closing is refused or cancelled (the project stays open) or the dialog cancelled
  // (the window is left without a project).
  bool fechaEPedeNovo(std::string* nome, std::string* pasta, std::string* eixo);
  // The project's own folder made; a failure leaves no project and says why (false).
  bool criaPastaDoProjeto(const std::string& pasta);
  // The grid form over the nine values (refused while an increment is 0) and the corner form
  // over the eight; false when cancelled.
  bool pedeGrid(int limites[6], float tempos[3]);
  bool pedeCantos(double cantos[8]);
  // Several files chosen in "Criar de arquivo": the parts of one survey, gathered into their
  // multi-part description, which the new project then reads.
  void criarProjetoDePartes(const std::vector<std::string>& caminhos);
  // The rest of "Criar de arquivo" once the file is open: the open project closed, the new
  // project's name, folder, grid and corners asked, the file its first volume file.
  void criarProjetoComArquivo(std::unique_ptr<ArquivoVolumetrico> arquivo, const std::string& caminho);

  // The open of the project file as a process (AberturaDoProjeto) whose hand-over
  // concluiAbertura is. The password is copied.
  void abre(const std::string& caminho, const char* senha, Projeto::Acesso acesso);
  // The rest of an open once its first step is done (or failed): the failures shown, the
  // read-only question for a folder another writer holds, the recovery copy offered (its
  // take-back may be a process of its own), then instala.
  void concluiAbertura(std::unique_ptr<Projeto> aberto, std::exception_ptr falha, const std::string& caminho,
                       const char* senha, Projeto::Acesso acesso);
  // The project the offer gave (null: the window left without one): the rest of it loaded in
  // the main view's context (a failure shown), installed, and what changed in its volume files
  // since the save said.
  void instala(std::unique_ptr<Projeto> aberto, const std::string& caminho);
  // An open that failed with falha (the load's exception; what is neither the program's own nor
  // a lack of memory goes on): the window left without a project, and why said.
  void desisteDaCarga(std::exception_ptr falha, const std::string& caminho);

  SalvamentoDoProjeto salvamento;

  // The creation flows' values typed last: the grid's nine values and the corners, and the
  // connection texts of the creation from a remote file.
  int limitesGrid[6];
  float temposGrid[3];
  double cantosGrid[8];
  char servidorCriacao[TAMANHO_TEXTO];
  char portaCriacao[TAMANHO_TEXTO];
  char usuarioCriacao[TAMANHO_TEXTO];
  // The password typed for a remote project, never kept past a flow.
  char senha[TAMANHO_TEXTO];
};

#endif
