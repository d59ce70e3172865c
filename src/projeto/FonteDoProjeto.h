// Where a load reads the project's files from: its folder, or the recovery copy being taken back
// (each file by its name; a file the copy lacks, an object file left out by the load it
// continues, from the folder). From the folder without waiting on what is at the name, and only a
// regular file: a FIFO at a project file's name would hold the program.
#ifndef FONTEDOPROJETO_H
#define FONTEDOPROJETO_H

#include <cstdio>
#include <string>

class CopiaDeRecuperacao;

class FonteDoProjeto {
public:
  // copia: the recovery copy the files are read from (null: the folder).
  explicit FonteDoProjeto(const CopiaDeRecuperacao* copia);
  // A file of the project opened for reading; null with errno (and, from the folder, the reason:
  // getMotivo) when it does not open.
  FILE* abre(const std::string& caminho);
  bool isDaCopia() const { return copia != nullptr; }
  // Why the last file of the folder failed to open (what abreParaLeitura says).
  const std::string& getMotivo() const { return motivo; }
  // Why a file named by the project did not open for reading, by the error of its open.
  std::string textoDeAbertura(const std::string& caminho, int erro) const;

private:
  const CopiaDeRecuperacao* copia;
  std::string motivo;
};

#endif
