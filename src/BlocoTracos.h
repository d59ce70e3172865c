// One step of a trace-by-trace computation done over several traces at once: the calling (GUI)
// thread reads the traces in file order, then every thread computes the traces it takes, then
// the calling thread writes them in file order. Every thread has joined before executa
// answers, so the threads live within one step of the scheduler; only the compute callback
// runs on them, and it must touch nothing but its trace's buffers and its thread's workspace.
//
// The reading and writing keep the order and the calls of the one-trace-per-step form, so the
// files come out the same; the number of traces in a step only changes how often the loop
// gets control. The block grows while steps are short and shrinks when they are long, so that a
// step stays near ALVO_MS whatever the trace length, the kind and the load on the machine.
#ifndef BLOCOTRACOS_H
#define BLOCOTRACOS_H

#include <functional>

class BlocoTracos {
public:
  // The step length aimed at, in milliseconds.
  static constexpr int ALVO_MS = 15;

  // Threads a step uses: 0 (the default) one per core, 1 everything on the calling thread.
  void setThreads(int threads);
  // The threads the next step will use (at least 1).
  int getThreads() const;
  // Starts a new run: the block goes back to one trace per thread, at most maximo traces.
  void reinicia(int maximo);
  // The traces the next step should take when restantes are left (at least 1 when restantes is).
  int tamanho(int restantes) const;

  // One step over n traces: le(i) reads trace i (false, or an exception, stops the reading
  // there), calcula(thread, i) computes trace i with the workspace of the thread (0 to
  // getThreads() - 1), grava(i) writes it. Every trace read is computed and written, in order,
  // before an exception of le goes on; an exception of grava goes on with the later traces not
  // written. Answers the traces written.
  int executa(int n, const std::function<bool(int)>& le, const std::function<void(int, int)>& calcula,
              const std::function<void(int)>& grava);

private:
  int threadsPedidas = 0;
  int maximo = 1;
  int bloco = 1;
};

#endif
