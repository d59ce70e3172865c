// A save of the project in two halves, so that only the first holds the window's loop: the
// texts of every file the save writes, taken from the project on the thread that owns it
// (Projeto::preparaSalvamento: the recovery copy's snapshot, whose files and bytes are never
// changed once handed over), then written into the folder as one set (GravacaoPasta) from any
// thread, touching nothing of the project meanwhile. The project may change while the files are
// written; the save holds the texts of the moment they were taken, and what changes after is
// left for the next save and for the recovery copy.
//
// A writing that is asked to stop (a "Cancela", an end of the program) stops before the next
// file and gives the set up: the temporaries go, the saved project stays as it was. Once the
// set's commit has begun it is not stopped: the folder then holds the new save whole.
#ifndef SALVAMENTOPREPARADO_H
#define SALVAMENTOPREPARADO_H

#include "CopiaDeRecuperacao.h"
#include "GravacaoConjunto.h"
#include "PedacosDoInstantaneo.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class SalvamentoPreparado {
public:
  // The files of the project nome for the folder pasta (their texts), the files the save keeps
  // as they are (the entries the load left out), whether an earlier save's leftovers are to be
  // finished or discarded first (the folder's lock is held), the tests' observer (null in the
  // program) and the folder held since the project was opened (-1: the path's).
  SalvamentoPreparado(std::string pasta, std::string nome, std::shared_ptr<const PedacosDoInstantaneo> arquivos,
                      std::vector<std::string> mantidos, bool recupera, GravacaoConjunto::Observador* observador,
                      int pastaPresa);

  // Writes the files and puts them in place; then reads the saved state's base back (the
  // recovery copy's). False when parar was set before the commit (nothing changed in the
  // folder's project); a failure throws as Projeto::salva does, the previous project in place.
  // Any thread; one call per object.
  bool grava(const std::atomic<bool>& parar);

  // The files written so far and their count (progress, from any thread).
  size_t getEscritos() const { return escritos.load(); }
  size_t getTotal() const { return arquivos->size(); }
  // The saved state once grava returned true.
  const CopiaDeRecuperacao::Base& getBase() const { return base; }

private:
  std::string pasta;
  std::string nome;
  std::shared_ptr<const PedacosDoInstantaneo> arquivos;
  std::vector<std::string> mantidos;
  bool recupera;
  GravacaoConjunto::Observador* observador;
  int pastaPresa;
  std::atomic<size_t> escritos{0};
  CopiaDeRecuperacao::Base base;
};

#endif
