// A background process that writes an output and ends it on a worker of its own: the work goes on
// in steps (its own threads may do it between them), and once it is done, or the user cancels it,
// its end (the files closed, the output synced and put in place, or an unfinished one given up)
// runs on a worker (FimAoFundo), so that the disk's wait never holds the window's loop. The steps
// meanwhile only wait; the process ends (ENCERRADO, its observers told) once the end is made, and
// a failed end is said in a message box: its title and text, then the reason the end gave.
//
// A kind says what its work is: a step of it (passoDoTrabalho), its end (fimDoTrabalho, made
// once a run, on the worker or on the calling thread), its progress, and, when it runs threads
// between the steps, how to pause, resume, and stop and join them.
//
// At an end of the program from outside, interrompe and then encerraSaidas run on the loop's
// thread with no toolkit call (see Processo).
#ifndef PROCESSOCOMFIMAOFUNDO_H
#define PROCESSOCOMFIMAOFUNDO_H

#include "FimAoFundo.h"
#include "Processo.h"

#include <exception>
#include <functional>
#include <string>

class ProcessoComFimAoFundo : public Processo {
public:
  // Waits for an end still being made on its worker.
  ~ProcessoComFimAoFundo() override;

  // A new run: its end is still to be made.
  bool inicia() override;
  // While the end runs on its worker, only waits for it, and takes it once made (the message when
  // it failed, then the process ends). Otherwise a step of the work; once the work has nothing
  // more to do, its end starts on a worker. A step of the work that throws has the end made
  // here, with no message, before the exception goes on (the scheduler says it).
  void executaPasso() override;
  // Ends now, on the calling thread: an end under way on its worker is waited for, or the end is
  // made here (once a run); the message when it failed; then the process ends.
  void termina() override;
  // The user's end: the end is made on a worker (one under way goes on), and the process ends,
  // its observers told, once it is made. A paused process is stepped again for that; one that
  // never started ends at once.
  void cancela() override;
  // The work's threads too, while the work runs (not while its end is made).
  void pausa() override;
  void continua() override;
  // The work's progress; while its end is made, the progress it had when the end began.
  double getProgresso() override;
  // An end under way on its worker is waited for; otherwise the work's threads are stopped and
  // joined. The end is not made.
  void interrompe() override;
  // The end made here, unless it was, with no message nor notice.
  void encerraSaidas() override;

  // The end failed: the output is not to be trusted.
  bool isErroFim() const;

protected:
  // The message box of a failed end: the title, and the text followed by the end's reason.
  ProcessoComFimAoFundo(const char* tituloFimFalho, const char* textoFimFalho);

  // One step of the work: false once it has nothing more to do (all done, or failed).
  virtual bool passoDoTrabalho() = 0;
  // The work's end: the files closed, a whole output kept and an unfinished one given up; false
  // when it failed, with the reason in *causa when there is one. It runs on the end's worker or
  // on the calling thread, so it makes no toolkit call and touches nothing the loop's thread
  // does while it runs.
  virtual bool fimDoTrabalho(std::string* causa) = 0;
  // The work's fraction done, 0.0 to 1.0.
  virtual double progressoDoTrabalho() = 0;
  // The work's threads between the steps: they start nothing new until continuaTrabalho; they
  // are stopped and joined by paraTrabalho. Nothing by default.
  virtual void pausaTrabalho();
  virtual void continuaTrabalho();
  virtual void paraTrabalho();

  // A work done once, on a thread of its own (trabalho, which the kind joins in its end), for a
  // kind whose steps only follow it: the first call starts corpo (iniciada notes it); then true
  // while it runs, the step waiting a little for it (its end wakes the loop at once); false once
  // it ended, with *feito corpo's answer and *falha what it threw (false then).
  bool acompanhaNaThread(FimAoFundo& trabalho, bool& iniciada, std::function<bool()> corpo, bool* feito,
                         std::exception_ptr* falha);

private:
  void iniciaFim();
  // The end made on the worker taken (ok its answer): the message when it failed, then the
  // process ends.
  void concluiFim(bool ok);
  // The message of a failed end.
  void avisaFalha(const std::string& causa);

  const char* tituloFalha;
  const char* textoFalha;
  FimAoFundo fim;
  // Written by the end's worker, read once it is joined.
  std::string causaFim;
  double progressoNoFim = 0.0;
  // This run's end was made, or is being made.
  bool fimFeito = false;
  bool erroFim = false;
};

#endif
