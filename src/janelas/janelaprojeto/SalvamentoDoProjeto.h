// The save of the open project as the "Projeto" menu's Salvar and the program's end both ask it
// (FluxosDoProjeto, SaidaERecuperacao): the save under the busy cursor, and the names of the
// volumes without a file, which a save drops, with the warning that follows them.
#ifndef SALVAMENTO_DO_PROJETO_H
#define SALVAMENTO_DO_PROJETO_H

#include "ParteDaJanelaProjeto.h"

#include <string>

class SalvamentoDoProjeto : public ParteDaJanelaProjeto {
public:
  // The warning that follows the names of the volumes without a file, before a save.
  static const char* const AVISO_VOLUMES_SEM_ARQUIVO;

  explicit SalvamentoDoProjeto(JanelaProjeto& janela);

  // Projeto::salva under the busy cursor; a failure is shown. False when it failed.
  bool salvaComCursor();
  // The names of the volumes without a file, one per line.
  std::string volumesSemArquivo();
};

#endif
