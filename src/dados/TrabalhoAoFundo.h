// One piece of work run on a thread of its own while the window's loop goes on: a run's last
// stage (its output synced and put in place) that would otherwise hold the loop for the disk.
// The loop asks pronto at its steps and takes the end with espera once it is ready.
#ifndef TRABALHOAOFUNDO_H
#define TRABALHOAOFUNDO_H

#include <atomic>
#include <exception>
#include <functional>
#include <thread>

class TrabalhoAoFundo {
public:
  // Starts trabalho on a new thread (on the calling thread when no thread can be had).
  explicit TrabalhoAoFundo(std::function<void()> trabalho);
  TrabalhoAoFundo(const TrabalhoAoFundo&) = delete;
  TrabalhoAoFundo& operator=(const TrabalhoAoFundo&) = delete;
  // Waits for the work to end.
  ~TrabalhoAoFundo();

  // Whether the work has ended.
  bool pronto() const;
  // Waits for the work to end; throws what it threw.
  void espera();

private:
  std::atomic<bool> fim{false};
  std::exception_ptr falha;
  std::thread thread;
};

#endif
