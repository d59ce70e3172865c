// One step of a trace-by-trace computation done over several traces at once: the calling (GUI)
// thread reads the traces in file order, a few at a time, the other threads compute each trace
// as soon as it has been read, and the calling thread writes the computed traces in file order
// as soon as they are ready, so that reading, computing and writing overlap; once everything is
// read, the calling thread computes too while it waits for traces to write. Every thread has
// joined before executa answers, so the threads live within one step of the scheduler; only
// the compute callback runs on them, and it must touch nothing but its trace's buffers and its
// thread's workspace. Threads waiting for traces sleep; none spins.
//
// The reading and writing keep the order of the one-trace-per-step form, so the files come out
// the same; the number of traces in a step only changes how often the loop gets control. The
// block grows while steps are short and shrinks when they are long, so that a step stays near
// ALVO_MS whatever the trace length, the kind and the load on the machine.
#ifndef BLOCOTRACOS_H
#define BLOCOTRACOS_H

#include <functional>

class BlocoTracos {
public:
  // The step length aimed at, in milliseconds.
  static const int ALVO_MS = 15;

  // Threads a step uses: 0 (the default) one per core, 1 everything on the calling thread.
  void setThreads(int threads);
  // The threads the next step will compute on (at least 1).
  int getThreads() const;
  // Starts a new run: the block goes back to one trace per thread, at most maximo traces, read
  // and written pedaco traces at a time (at least 1).
  void reinicia(int maximo, int pedaco = 1);
  // The traces the next step should take when restantes are left (at least 1 when restantes is).
  int tamanho(int restantes) const;

  // One step over n traces: le(de, ate) reads traces de to ate - 1 and answers how many it read
  // (fewer, or an exception, stops the reading there), calcula(thread, i) computes trace i with
  // the workspace of the thread (0 to getThreads() - 1), grava(de, ate) writes traces de to
  // ate - 1. Every trace read is computed and written, in order, before an exception of le goes
  // on; an exception of grava goes on with the later traces not written. Answers the traces
  // written.
  int executa(int n, const std::function<int(int, int)>& le, const std::function<void(int, int)>& calcula,
              const std::function<void(int, int)>& grava);

private:
  // The same on the calling thread alone.
  int executaSozinho(int n, const std::function<int(int, int)>& le, const std::function<void(int, int)>& calcula,
                     const std::function<void(int, int)>& grava);

  int threadsPedidas = 0;
  int maximo = 1;
  int pedaco = 1;
  int bloco = 1;
};

#endif
