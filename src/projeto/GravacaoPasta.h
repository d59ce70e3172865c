// Writes a set of files into a folder so that a stop at any moment (crash, kill, full disk, a
// write that fails) leaves the folder holding either the whole old set or the whole new one.
//
// Each file is first written under a temporary name of this writer's own (its name, ".novo." and
// a mark made of the process id and a random number, created only when no such file exists) and
// synced. The commit writes the temporary suffix and the list of the new names into a list file
// (itself through a temporary, then renamed into place: that rename is the commit point), renames
// every temporary over its final name, removes the old files that the new set no longer names,
// and deletes the list. Every rename is checked: one that fails after the commit leaves the list
// for the next recovery and throws. A reader calls recupera before it reads: a committed list is
// finished, temporaries of an unfinished save are discarded. Two writers never share a
// temporary; keeping a second writer out of the folder while one saves is the caller's lock.
#ifndef GRAVACAOPASTA_H
#define GRAVACAOPASTA_H

#include <cstdio>
#include <string>
#include <vector>

class GravacaoPasta {
public:
  // pasta: the folder (with or without its final separator); lista: the list file's name in it.
  GravacaoPasta(const std::string& pasta, const std::string& lista);
  GravacaoPasta(const GravacaoPasta&) = delete;
  GravacaoPasta& operator=(const GravacaoPasta&) = delete;
  // Without a commit, removes the temporaries written so far (only this writer's own).
  ~GravacaoPasta();

  // Opens the temporary of nome in the folder for writing; ExcecaoAbrirArquivoGravacao with the
  // path of nome (the file the temporary stands for).
  FILE* abre(const std::string& nome);
  // Flushes, syncs and closes a file from abre; ExcecaoGravarArquivo with the path of its name
  // when any write failed.
  void fecha(FILE* arquivo);
  // Commits the files written; then removes each of the old names that the new set does not
  // hold (names only, looked up in the folder).
  void confirma(const std::vector<std::string>& antigos);

  // Finishes a committed list or discards the temporaries (of any writer, and the plain ".novo"
  // ones of older saves) of the names that aceita accepts. Call it only while no other writer
  // can be at work in the folder: the caller holds the folder's lock. A list holding a line that
  // is not a plain name aceita accepts throws ExcecaoBase naming the list, before anything is
  // touched.
  static void recupera(const std::string& pasta, const std::string& lista, bool (*aceita)(const std::string& nome));
  // Called after every step that changes the folder (a file written, renamed or removed), with
  // the step's number from 1; null for none. Lets tests stop a save at any step.
  static void setAposPasso(void (*funcao)(int passo));
  // The folder joined with a name.
  static std::string junta(const std::string& pasta, const std::string& nome);
  // The most bytes a temporary adds to the name of the file it stands for.
  static size_t tamanhoMaximoSufixo();

private:
  struct Aberto {
    FILE* arquivo;
    std::string nome;
  };
  static void sincronizaPasta(const std::string& pasta);
  static void passo();
  static void (*aposPasso)(int passo);
  static int passos;
  std::string pasta;
  std::string lista;
  std::string sufixo;
  std::vector<std::string> escritos;
  std::vector<Aberto> abertos;
  bool confirmado = false;
};

#endif
