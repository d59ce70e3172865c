// "Abrir" of a project, run as a load (CargaProcesso): the first step of the open (Projeto's
// constructor up to the volumes: the objects' files read, and the samples of the volumes held
// in memory read from their files, through the process's reading) runs on the process's thread,
// with the loop free and the process window showing the bytes read (against the bytes of the
// project's text files in its folder, known before they are opened); the hand-over, on the loop, gives the project
// (or the failure) to the "Projeto" flows, which make the rest of it in the main view's drawing
// context and put it into the window. A load given up ("Cancela", the program's end) deletes
// the half-loaded project off the loop: it lets its lock go and nothing was written; the window
// stays without a project, as a flow cancelled after the open project was closed leaves it.
//
// The take-back of a recovery copy at that open is the same load: the copy's project read up to
// the volumes in place of the saved one (itself read no further than its first step, so that
// it too may go off the loop), both handed over together. Given up, both go; the copy, read
// into memory, is left on disk as it was.
#ifndef ABERTURA_DO_PROJETO_H
#define ABERTURA_DO_PROJETO_H

#include "Carga.h"
#include "CopiaDeRecuperacao.h"
#include "Projeto.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

class AberturaDoProjeto : public Carga {
public:
  // What the hand-over gives: the project after its first step (null after a failure), the
  // failure, and the path, the password and the access it was opened with.
  using Entrega = std::function<void(std::unique_ptr<Projeto> projeto, std::exception_ptr falha,
                                     const std::string& caminho, const char* senha, Projeto::Acesso acesso)>;
  // The take-back's: the copy's project after its first step (null after a failure), the
  // failure, the saved project it replaces and the copy (which lives until the call returns:
  // the rest of the copy's project is read from it, on the loop).
  using EntregaDaCopia = std::function<void(std::unique_ptr<Projeto> recuperado, std::exception_ptr falha,
                                            std::unique_ptr<Projeto> salvo, const CopiaDeRecuperacao& copia)>;

  AberturaDoProjeto(const std::string& caminho, const char* senha, Projeto::Acesso acesso, Entrega entrega);
  // The copy of salvo (opened for writing, or apart with LEITURA) read in its place.
  AberturaDoProjeto(std::unique_ptr<Projeto> salvo, const CopiaDeRecuperacao& copia, Projeto::Acesso acesso,
                    EntregaDaCopia entrega);
  // The password's copy is wiped.
  ~AberturaDoProjeto() override;

  // The first step of the open; its failure is kept for the hand-over (the flow's messages and
  // the read-only question are the window's).
  void le() override;
  void entrega() override;

private:
  std::string caminho;
  std::string senha;
  Projeto::Acesso acesso;
  Entrega entregaA;
  std::unique_ptr<Projeto> projeto;
  std::exception_ptr falha;
  // The take-back of a copy: the saved project and its copy (null for an ordinary open).
  std::unique_ptr<Projeto> salvo;
  std::unique_ptr<const CopiaDeRecuperacao> copia;
  EntregaDaCopia entregaDaCopia;
};

#endif
