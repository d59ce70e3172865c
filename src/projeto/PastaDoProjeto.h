// The project's folder as a save and an open see it: the names its files take and the system's
// limits on them, the volume file paths the project file can keep, and a save of the project's
// files into the folder as one set (GravacaoPasta), the folder held against readers meanwhile.
#ifndef PASTADOPROJETO_H
#define PASTADOPROJETO_H

#include "GravacaoConjunto.h"

#include <functional>
#include <string>
#include <vector>

class DestinoDoProjeto;
class Lista;

class PastaDoProjeto {
public:
  // The commit list of a save, after the project's name.
  static const char* const SUFIXO_LISTA;

  // See Projeto::separaCaminho, Projeto::problemaDeLimite, Projeto::motivoCaminhoRecusado.
  static void separaCaminho(const char* caminho, std::string* pasta, std::string* nome);
  static std::string problemaDeLimite(const std::string& pasta, const std::string& nome);
  static std::string motivoCaminhoRecusado(const std::string& caminho);
  // ExcecaoBase before a save when a path of a volume file of the list (the files it reads, its
  // own, a remote one's description) could not be read back.
  static void verificaCaminhos(const Lista& arquivos);
  // Writes the project nome into pasta (escreve gives every file) and puts the files in place
  // whole, removing the object files the old project file listed and the new one no longer
  // does; the caller holds the folder against read-only opens (TravaProjeto::travaPasta). With
  // recupera (the folder's lock held: no other writer is at work) an earlier save's leftovers
  // are finished or discarded first. A failure throws and leaves the previous project in place.
  // pastaPresa: the project's folder as held since it was opened (TravaProjeto::getPasta), into
  // which everything is read and written whatever the path leads to now; -1: the path's.
  static void grava(const std::string& pasta, const std::string& nome, bool recupera,
                    GravacaoConjunto::Observador* observador,
                    const std::function<void(DestinoDoProjeto&)>& escreve, int pastaPresa = -1);
  // Finishes or discards what an interrupted save of the project nome left in pasta. Answers the
  // text naming another user's file left unread at the save's list's name ("" when none).
  static std::string recupera(const std::string& pasta, const std::string& nome,
                              GravacaoConjunto::Observador* observador = nullptr, int pastaPresa = -1);
};

#endif
