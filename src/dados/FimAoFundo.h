// The part of a threaded process's run that would hold the window's loop (its end: files closed
// and put in place, threads joined, buffers freed; or its whole work), run on a worker of its own
// (TrabalhoAoFundo) and followed from the process's steps. Every threaded process hands such
// work over through this one class: comeca starts it; a step asks acompanha, and while the work
// is under way only waits, asking the scheduler to let the loop sleep until the worker wakes it
// (Processo::aguardaAte with SEM_PRAZO); the step that finds it ended takes it, with its answer,
// and goes on to end the process. An end of the program from outside waits for it (espera); the
// owner's destructor does too.
#ifndef FIMAOFUNDO_H
#define FIMAOFUNDO_H

#include <functional>
#include <memory>

class TrabalhoAoFundo;

class FimAoFundo {
public:
  enum Estado {
    NENHUM,   // no work started, or it was taken
    EM_CURSO, // under way: the step only waits
    FEITO     // ended, and taken now
  };

  FimAoFundo();
  FimAoFundo(const FimAoFundo&) = delete;
  FimAoFundo& operator=(const FimAoFundo&) = delete;
  // Waits for work under way.
  ~FimAoFundo();

  // Starts trabalho on a worker (on the calling thread when no thread can be had); its answer
  // says whether it succeeded. Work still untaken is taken first.
  void comeca(std::function<bool()> trabalho);
  // Started and not taken yet.
  bool emCurso() const { return trabalho != nullptr; }
  // At a step: the work's state; once ended it is taken, its answer in *ok.
  Estado acompanha(bool* ok = nullptr);
  // Waits for the work under way (it stays to be taken): its answer; true when there is none.
  bool espera();
  // Waits for the work under way and takes it: its answer; true when there was none.
  bool conclui();

private:
  std::unique_ptr<TrabalhoAoFundo> trabalho;
};

#endif
