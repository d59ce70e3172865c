// One step of a trace-by-trace computation done over several traces at once, a piece of a few
// hundred kB at a time: the calling (GUI) thread reads the pieces in file order, the computing
// threads take each trace as soon as it has been read, and a writing thread writes each piece
// in file order as soon as its traces are computed, so that reading, computing and writing
// overlap; once everything is read, the calling thread computes too. The caller's buffers hold
// PECAS_NO_BUFFER pieces, used in turn (a piece is read into the place of one already written),
// so they stay small and warm whatever the step takes. Every thread has joined before executa
// answers, so the threads live within one step of the scheduler. The compute callback must
// touch nothing but its trace's buffers and its thread's workspace; the write callback runs on
// the writing thread and touches only the output and what nothing else reads during the step.
// No toolkit call is made off the calling thread. Threads waiting sleep; none spins.
//
// The reading and writing keep the order of the one-trace-per-step form, so the files come out
// the same; the number of traces in a step only changes how often the loop gets control. The
// block doubles while steps are short and halves when they are long, so that a step stays
// under ALVO_MS whatever the trace length, the kind and the load on the machine.
#ifndef BLOCOTRACOS_H
#define BLOCOTRACOS_H

#include <cstdint>
#include <functional>

class BlocoTracos {
public:
  // The step length aimed at, in milliseconds.
  static constexpr int ALVO_MS = 15;
  // Pieces the caller's buffers hold.
  static constexpr int PECAS_NO_BUFFER = 8;

  // Threads a step uses: 0 (the default) one per core, 1 everything on the calling thread.
  void setThreads(int threads);
  // The threads the next step will compute on (at least 1).
  int getThreads() const;
  // Samples a step takes at most, and samples read and written at a time (256 kB of floats).
  static constexpr int64_t AMOSTRAS_POR_PASSO = int64_t{1} << 24;
  static constexpr int64_t AMOSTRAS_POR_PEDACO = int64_t{1} << 16;

  // Starts a new run over tracos traces of amostrasPorTraco samples: the block goes back to one
  // trace per thread, at most AMOSTRAS_POR_PASSO samples (at least one trace), read and written
  // AMOSTRAS_POR_PEDACO samples at a time (at least one trace).
  void reinicia(int64_t tracos, int64_t amostrasPorTraco);
  // Traces the caller's buffers for the traces read and computed must hold, and the place in
  // them of trace i of a step (the traces of one piece lie side by side).
  int getCapacidade() const;
  int posicao(int i) const;
  // The traces the next step should take when restantes are left (at least 1 when restantes is).
  int tamanho(int restantes) const;

  // One step over n traces: le(de, ate) reads traces de to ate - 1 (one piece, at posicao(de)
  // on) and answers how many it read (fewer, or an exception, stops the reading there),
  // calcula(thread, i) computes trace i with the workspace of the thread (0 to getThreads() - 1),
  // grava(de, ate) writes traces de to ate - 1 (one piece). Every trace read is computed and
  // written, in order, before an exception of le goes on; an exception of grava goes on with the
  // later traces not written. Answers the traces written.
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
