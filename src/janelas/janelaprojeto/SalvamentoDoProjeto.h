// The save of the open project as the "Projeto" menu's Salvar and the program's end both ask it
// (FluxosDoProjeto, SaidaERecuperacao): the save under the busy cursor, the menu's save of a
// large project as a process, and the names of the volumes without a file, which a save drops,
// with the warning that follows them.
#ifndef SALVAMENTO_DO_PROJETO_H
#define SALVAMENTO_DO_PROJETO_H

#include "ParteDaJanelaProjeto.h"

#include <cstddef>
#include <string>

class SalvamentoDoProjeto : public ParteDaJanelaProjeto {
public:
  // The warning that follows the names of the volumes without a file, before a save.
  static const char* const AVISO_VOLUMES_SEM_ARQUIVO;

  explicit SalvamentoDoProjeto(JanelaProjeto& janela);

  // Projeto::salva under the busy cursor; a failure is shown. False when it failed.
  bool salvaComCursor();
  // The menu's Salvar: a project of more than ARQUIVOS_EM_PROCESSO files is written as a process
  // (SalvamentoProcesso), the window answering meanwhile; its texts are taken here, and once
  // they are in place the window is told. A smaller one as salvaComCursor. A refusal or a
  // failure is shown.
  void salva();
  // The most files a save writes with the window waiting for it.
  static const size_t ARQUIVOS_EM_PROCESSO = 200;
  // The names of the volumes without a file, one per line.
  std::string volumesSemArquivo();

private:
  // After a save, which changes no object the windows show but may have dropped the volumes
  // without a file (and what was made of them): the windows refilled when the volumes were
  // fewer than volumesAntes; the summary is the caller's.
  void atualizaSeDescartou(int volumesAntes);
};

#endif
