// One piece of work run on a thread of its own while the window's loop goes on: a run's last
// stage (its output synced and put in place, its threads joined, its buffers freed) that would
// otherwise hold the loop. Once the work has ended the thread wakes the loop
// (processos_desperta), so a step that found it unfinished may let the loop sleep
// (Processo::aguardaAte with SEM_PRAZO) until then; the loop asks pronto at its steps and takes
// the end with espera once it is ready.
#ifndef TRABALHOAOFUNDO_H
#define TRABALHOAOFUNDO_H

#include <atomic>
#include <functional>
#include <thread>

class TrabalhoAoFundo {
public:
  // Starts trabalho on a new thread (on the calling thread when no thread can be had); its
  // answer says whether it succeeded.
  explicit TrabalhoAoFundo(std::function<bool()> trabalho);
  TrabalhoAoFundo(const TrabalhoAoFundo&) = delete;
  TrabalhoAoFundo& operator=(const TrabalhoAoFundo&) = delete;
  // Waits for the work to end.
  ~TrabalhoAoFundo();

  // Whether the work has ended.
  bool pronto() const;
  // Waits for the work to end: its answer, false when it threw.
  bool espera();

private:
  std::atomic<bool> fim{false};
  bool ok = false;
  std::thread thread;
};

#endif
