// A long computation run on the GUI thread in short steps. The idle-time scheduler (processos.h)
// gives every running process one step per idle pass of the toolkit; windows that watch a
// process observe it and redraw its name, state and progress on each notification (which
// carries no event record).
//
// States: PRONTO (0) after construction, EXECUTANDO (1) while registered and stepped,
// SUSPENSO (2) while registered and skipped, ENCERRADO (3) once it ended. inicia, pausa and
// continua let a process show EXECUTANDO or SUSPENSO only while the scheduler holds it, so a
// process shown running is stepped.
#ifndef PROCESSO_H
#define PROCESSO_H

#include "Observavel.h"

#include <cstdint>
#include <vector>

class Item;

class Processo : public Observavel {
public:
  enum { PRONTO = 0, EXECUTANDO = 1, SUSPENSO = 2, ENCERRADO = 3 };
  // Size of the name buffer, terminator included.
  static const int TAMANHO_NOME = 1024;

  // State PRONTO, name "<sem_nome>".
  Processo();
  // The same, keeping an integer that only getValor reads back.
  explicit Processo(int valor);
  Processo(const Processo&) = delete;
  Processo& operator=(const Processo&) = delete;
  // Unregisters the process from the scheduler, whatever its state.
  ~Processo() override;

  // Registers the process with the scheduler, makes it EXECUTANDO, notifies and wakes the
  // toolkit's loop. False when the scheduler's table is full: the process then stays in its
  // state and nobody is notified. Starting a process the scheduler already holds does not
  // register it twice.
  virtual bool inicia();
  // One bounded step of work. The base only marks the process EXECUTANDO and notifies; every
  // kind of process does its own work and, when done, ends itself with termina.
  virtual void executaPasso();
  // ENCERRADO; the scheduler lets go of the process, then the observers are notified (so an
  // observer may delete it from its notification).
  virtual void termina();
  // A running process becomes SUSPENSO (it stays registered and is skipped); notifies. Nothing
  // in any other state.
  virtual void pausa();
  // A suspended process runs again from the next pass; notifies and wakes the loop. Nothing in
  // any other state.
  virtual void continua();
  // Copies the name into a buffer of at least TAMANHO_NOME characters.
  virtual void getNome(char* nome) const;
  // Fraction done, 0.0 to 1.0; the base answers 0.0.
  virtual double getProgresso();
  // The user's end of the process (a process window's "Cancela"). The base ends it at once
  // (termina); a kind whose end waits for the disk makes it off the window's loop and ends once
  // it is made.
  virtual void cancela();
  // An end of the program from outside (a signal, the display lost, the session's end), in two
  // stages once the work is kept; both run on the loop's thread, perhaps from inside a
  // step (a nested loop), and make no toolkit, X or OpenGL call nor any notice, and delete
  // nothing: the program ends next. interrompe stops every thread the process runs and joins it
  // (an end being made on one is waited for), so that nothing of the process runs once it
  // returns; encerraSaidas then closes what the process writes as its end would (a whole output
  // put in place, an unfinished one given up, the old file as it was). The base runs no thread
  // and writes nothing: neither does anything.
  virtual void interrompe();
  virtual void encerraSaidas();
  // Whether a step may still read or change the object (an input volume or file, the horizon
  // being tracked): while the process is registered such an object must stay in the project.
  // The base holds none.
  virtual bool usa(const Item* objeto) const;
  // Whether a step may still write a file: the program is not left while such a process runs
  // (what it writes would be left half made). A process that only reads (a dialog's histogram)
  // is no reason to keep the user from leaving. The base answers true.
  virtual bool gravaArquivos() const;

  // What a run makes for the project, answered by each kind of run so that whoever watches it
  // (the project window, told by the run's process window) names no kind:
  // While it runs and once it ended, what it has changed so far brought up to date for the views
  // (the tracker's horizon); true when they are to be redrawn. The base changes nothing: false.
  virtual bool atualizaProdutos(bool encerrado);
  // Once it ended: what a completed run made for the project, appended to *itens; from then on
  // they are the caller's, which puts each among the project's objects of its kind. Nothing after
  // a cancel or a failure, nor a second time. The base makes nothing.
  virtual void entregaProdutos(std::vector<Item*>* itens);
  // Once it ended, or never started: what it made and did not hand over, appended to *itens and
  // no longer held by it; the caller gives them up after deleting the process (whose end may
  // reach them until it goes). The base holds nothing.
  virtual void soltaProdutos(std::vector<Item*>* itens);
  // Whether the one that watches it deletes it, with its window, once it ended: a run nobody else
  // keeps (the tracker, a volume's save). The base is kept by whoever made it: false.
  virtual bool isDeQuemObserva() const;

  // Copies at most TAMANHO_NOME - 1 bytes of the text (cut at a whole UTF-8 character); null
  // counts as empty.
  void setNome(const char* nome);
  int getEstado() const;
  int getValor() const;
  // The word the process windows show for a state: "PRONTO", "EXECUTANDO", "SUSPENSO",
  // "ENCERRADO"; "" for any other value.
  static const char* getTextoEstado(int estado);

  // The date of a wait that only something from outside ends (a user's request, which wakes
  // the loop itself).
  static constexpr int64_t SEM_PRAZO = INT64_MAX;
  // Whether the last step only waited for the clock, and until when (Relogio::agoraMs).
  bool soAguardou() const;
  int64_t getPrazo() const;

protected:
  // "<name> - <complemento>" into a buffer of TAMANHO_NOME, cut at a whole UTF-8 character.
  void getNomeCom(const char* complemento, char* destino) const;
  // inicia, with a refusal of the scheduler (its table full) thrown as ExcecaoBase.
  void iniciaOuLanca();
  // Said by a step that did nothing but wait: nothing is due before prazo (Relogio::agoraMs, or
  // SEM_PRAZO). When every running process only waits, the scheduler lets the loop sleep until
  // the earliest date instead of stepping them at every pass.
  void aguardaAte(int64_t prazo);

  // Sets the state without notifying or touching the scheduler: a process set to ENCERRADO
  // this way is let go at the scheduler's next pass.
  void setEstado(int estado);

private:
  friend int processos_executa_passo();

  int valor;
  int estado;
  bool aguardando;
  int64_t prazo;
  char nome[TAMANHO_NOME];
};

#endif
