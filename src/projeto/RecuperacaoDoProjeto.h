// The project's unsaved state kept apart from its saved files: the snapshot of its text in memory
// (what a save would write, the objects' unchanged texts kept from one snapshot to the next), the
// copy written at an end the user did not ask for, and the copy kept as the user works
// (CopiaContinua). It reads the project through its public operations only; the project tells it
// of a save and of the user giving the work up.
#ifndef RECUPERACAODOPROJETO_H
#define RECUPERACAODOPROJETO_H

#include "CopiaDeRecuperacao.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CopiaContinua;
class Projeto;
struct TextosDosObjetos;

class RecuperacaoDoProjeto {
public:
  explicit RecuperacaoDoProjeto(Projeto& projeto);
  RecuperacaoDoProjeto(const RecuperacaoDoProjeto&) = delete;
  RecuperacaoDoProjeto& operator=(const RecuperacaoDoProjeto&) = delete;
  // The copy kept as the user works stops first: no snapshot of objects being deleted.
  ~RecuperacaoDoProjeto();

  // See Projeto::instantaneo, Projeto::guardaRecuperacao, Projeto::desisteDaRecuperacao.
  std::vector<CopiaDeRecuperacao::Pedaco> instantaneo();
  // How many objects' texts the last snapshot made rather than shared from the one before.
  int getRefeitos() const;
  bool guarda(std::string* mensagem);
  void desiste();
  // See Projeto::mantemRecuperacao. textoDoSalvo: the project was just loaded from its folder, so
  // its text now is the saved state's. False when nothing started (a read-only or unnamed
  // project, a copy already kept).
  bool mantem(bool textoDoSalvo);
  // After a save: what the copies held is saved now; the next ones continue this save.
  void salvo();
  CopiaContinua* getCopiaContinua() const { return continua.get(); }

private:
  // How long the end waits, once its copy is written, for the writer of the copies kept as the
  // user worked to clear its dropped writing away.
  static const int64_t PRAZO_DO_ESCRITOR_MS = 2000;

  Projeto& projeto;
  std::unique_ptr<CopiaContinua> continua;
  std::unique_ptr<TextosDosObjetos> textos;
};

#endif
