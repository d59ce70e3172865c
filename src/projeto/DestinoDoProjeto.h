// Where the files of a project's save go: its folder (DestinoPasta, a save) or memory
// (DestinoMemoria, a snapshot for the recovery copy). The writer of the project's text
// (EscritaDoProjeto) opens, writes and closes each file through it.
#ifndef DESTINODOPROJETO_H
#define DESTINODOPROJETO_H

#include <cstdio>
#include <string>

class Item;

class DestinoDoProjeto {
public:
  virtual ~DestinoDoProjeto() = default;
  virtual FILE* abre(const std::string& nome) = 0;
  virtual void fecha(FILE* arquivo) = 0;
  // An object's file: its text.
  virtual void objeto(const std::string& nome, Item* item);
  // A file the project lists and does not write (an object the load left out): the folder keeps
  // it as it is. Nothing by default (a snapshot holds only what it writes).
  virtual void mantem(const std::string& nome);
};

#endif
