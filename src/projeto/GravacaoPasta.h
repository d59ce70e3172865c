// A project save: the project's files written into its folder as one set (GravacaoConjunto), so
// that a stop at any moment (crash, kill, power cut, full disk, a write that fails) leaves the
// folder holding either the whole old set or the whole new one.
//
// Each file is written to a temporary of the set and synced as it is closed; confirma puts them
// all in place forward and removes the old files the new set no longer names. A reader calls
// recupera before it reads: a committed list of this user is finished, temporaries of an
// unfinished save are discarded, and anything the set cannot trust stops the load with its name.
#ifndef GRAVACAOPASTA_H
#define GRAVACAOPASTA_H

#include "GravacaoConjunto.h"

#include <cstdio>
#include <string>
#include <vector>

class GravacaoPasta {
public:
  // pasta: the folder (with or without its final separator); lista: the list file's name in it
  // ("<set>.lista"); aceita: the names of the folder a save may write (null: those it wrote);
  // observador: told after every step that changes the folder (a file written, renamed or
  // removed), for tests to stop a save there (null in the program); pastaPresa: the folder held
  // by the caller, into which the set is written whatever the path leads to (-1: the path's).
  GravacaoPasta(const std::string& pasta, const std::string& lista, bool (*aceita)(const std::string& nome) = nullptr,
                GravacaoConjunto::Observador* observador = nullptr, int pastaPresa = -1);
  GravacaoPasta(const GravacaoPasta&) = delete;
  GravacaoPasta& operator=(const GravacaoPasta&) = delete;
  // Without a commit, removes the temporaries written so far.
  ~GravacaoPasta();

  // Opens the temporary of nome in the folder for writing; ExcecaoAbrirArquivoGravacao with the
  // path of nome, the file the temporary stands for (also when another writer holds the set).
  FILE* abre(const std::string& nome);
  // Flushes, syncs and closes a file from abre; ExcecaoGravarArquivo with the path of its name
  // when any write failed.
  void fecha(FILE* arquivo);
  // A file of the set that this save keeps as it is: neither written nor removed.
  void mantem(const std::string& nome);
  // Commits the files written; then removes each of the old names that the new set neither
  // holds nor keeps (names only, looked up in the folder).
  void confirma(const std::vector<std::string>& antigos);

  // Finishes a committed list of this user or removes what an earlier save of the set recorded
  // as made (its temporaries). A list that is not provably this user's (another user's, damaged, of
  // an older version, naming anything but plain names aceita accepts) throws ExcecaoBase naming
  // it, before anything is touched; another user's file at the list's name that can record no
  // change of this user's files is left unread, and the text naming it answered ("" when none).
  static std::string recupera(const std::string& pasta, const std::string& lista, bool (*aceita)(const std::string& nome),
                              GravacaoConjunto::Observador* observador = nullptr, int pastaPresa = -1);
  // The folder joined with a name.
  static std::string junta(const std::string& pasta, const std::string& nome);
  // The most bytes a temporary adds to the name of the file it stands for.
  static size_t tamanhoMaximoSufixo();

private:
  struct Aberto {
    FILE* arquivo;
    std::string nome;
  };
  std::string pasta;
  GravacaoConjunto conjunto;
  std::vector<std::string> escritos;
  std::vector<std::string> mantidos;
  std::vector<Aberto> abertos;
};

#endif
