// The files an open project holds, which no output may write: its own files in its folder (the
// project file, the grid file, the object files, and the save's list and temporaries beside
// them) and every file that a volume file of its Arquivos page reads. An output path is
// compared after the links a write would follow (GravacaoArquivo::destino), by identity where
// both files exist (ArquivosDeSaida::mesmoArquivo).
#ifndef ARQUIVOSDOPROJETO_H
#define ARQUIVOSDOPROJETO_H

#include <string>
#include <vector>

class Projeto;

class ArquivosDoProjeto {
public:
  // The first of the written files that the project holds, as it was written in escritos;
  // empty when none, or without a project.
  static std::string doProjeto(Projeto* projeto, const std::vector<std::string>& escritos);
  // The refusal shown for such a file, naming it and the project.
  static std::string textoRecusa(Projeto* projeto, const std::string& arquivo);
};

#endif
