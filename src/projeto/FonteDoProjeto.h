// Where a load reads the project's files from: its folder, or the recovery copy being taken back
// (each file by its name; a file the copy lacks, an object file left out by the load it
// continues, from the folder). From the folder without waiting on what is at the name, and only a
// regular file: a FIFO at a project file's name would hold the program.
//
// The folder is the one held for the load (prende): every file of the project, in it or in a
// folder of it, is opened relative to that descriptor, following no link, so that a folder of the
// path swapped for a link during the load (by a user who may write a folder above it) changes
// nothing of what is read: the project loaded is whole and only its own, and a save then writes
// it back where it came from. A file named by a path outside the folder (an old project's
// absolute names, a volume's SEG-Y file) is walked from its own path (PastaPresa).
#ifndef FONTEDOPROJETO_H
#define FONTEDOPROJETO_H

#include <cstdio>
#include <functional>
#include <string>

class CopiaDeRecuperacao;

class FonteDoProjeto {
public:
  // copia: the recovery copy the files are read from (null: the folder).
  explicit FonteDoProjeto(const CopiaDeRecuperacao* copia);
  FonteDoProjeto(const FonteDoProjeto&) = delete;
  FonteDoProjeto& operator=(const FonteDoProjeto&) = delete;
  ~FonteDoProjeto();
  // Holds the project's folder, pasta as the project names it (empty or ending in a separator):
  // presa, a descriptor of it already held (a copy is kept), or, when -1, the folder opened now by
  // the walk of its path. False with the reason (getMotivo) when it cannot be held; the files are
  // then opened by their paths.
  bool prende(const std::string& pasta, int presa);
  // The folder held (-1: none).
  int getPasta() const { return pastaPresa; }
  // A file of the project opened for reading; null with errno (and, from the folder, the reason:
  // getMotivo) when it does not open.
  FILE* abre(const std::string& caminho);
  bool isDaCopia() const { return copia != nullptr; }
  // Why the last file of the folder failed to open (what abreParaLeitura says).
  const std::string& getMotivo() const { return motivo; }
  // Why a file named by the project did not open for reading, by the error of its open.
  std::string textoDeAbertura(const std::string& caminho, int erro) const;

  // Called with each path before it is opened (tests: the folder swapped at every file of a load).
  static void setAntesDeAbrir(std::function<void(const std::string&)> observador);

private:
  // What abreParaLeitura says of a system's error.
  static std::string textoDoSistema(int erro);

  const CopiaDeRecuperacao* copia;
  std::string pasta;
  int pastaPresa = -1;
  std::string motivo;
};

#endif
