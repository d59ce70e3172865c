// "Salvar" of a large project as a process, as the program's other runs: the texts were taken on
// the window's loop (Projeto::preparaSalvamento); the files are written, synced and put in place
// on a thread of the process while the loop goes on, under a process window whose gauge follows
// the files written. "Cancela" (and an end of the program from outside) stops the writing before
// its next file and gives the set up: the saved project stays as it was, its temporaries gone.
// Once the set's commit has begun the save runs to its end. The hand-over, on the loop once the
// process has ended, tells the project and the window (or shows why the save failed); a save
// given up hands nothing over.
#ifndef SALVAMENTOPROCESSO_H
#define SALVAMENTOPROCESSO_H

#include "CopiaDeRecuperacao.h"
#include "FimAoFundo.h"
#include "ProcessoComFimAoFundo.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>

class Janela;
class SalvamentoPreparado;

class SalvamentoProcesso : public ProcessoComFimAoFundo {
public:
  // What the hand-over gives: the saved state's base of a save put in place, or the failure
  // (null when it was put in place).
  using Entrega = std::function<void(std::exception_ptr falha, const CopiaDeRecuperacao::Base& base)>;

  SalvamentoProcesso(std::unique_ptr<SalvamentoPreparado> salvamento, const std::string& nome, Entrega entrega);
  // A writing still going is stopped and its thread joined.
  ~SalvamentoProcesso() override;

  // Starts the save under a process window of the project window (dono), which lets the window
  // and the process go once it ended: the process, or null after the message of a process that
  // could not start (the scheduler's table full), under the title given.
  static SalvamentoProcesso* iniciaComJanela(std::unique_ptr<SalvamentoPreparado> salvamento,
                                             const std::string& nome, Janela* dono, const char* tituloFalha,
                                             Entrega entrega);

  // The step of the base; the step that takes the end hands the save over.
  void executaPasso() override;
  void termina() override;
  // The user's end: the writing stops before its next file, at once; then the base's end.
  void cancela() override;
  bool isDeQuemObserva() const override;

protected:
  bool passoDoTrabalho() override;
  // The writing stopped and joined (a set not committed is given up by it).
  bool fimDoTrabalho(std::string* causa) override;
  double progressoDoTrabalho() override;
  void paraTrabalho() override;

private:
  // On the loop, once the process has ended: the save handed over (once).
  void entrega();

  std::unique_ptr<SalvamentoPreparado> salvamento;
  Entrega entregaA;
  std::atomic<bool> parar{false};
  // The writing's thread.
  FimAoFundo trabalho;
  // Written by the writing's thread, read once it is taken.
  std::exception_ptr falhaEscrita;
  bool salvo = false;
  bool iniciada = false;
  // Set on the loop before the end starts.
  bool completo = false;
  std::exception_ptr falha;
  bool avisado = false;
};

#endif
