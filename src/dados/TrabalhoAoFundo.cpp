/*
 * Runs a job on its own thread. ok is written before fim is stored with release, so whoever sees
 * pronto true can read the answer, and joinable keeps espera and the destructor from joining
 * twice.
 */
#include "TrabalhoAoFundo.h"

#include "processos.h"

#include <system_error>

TrabalhoAoFundo::TrabalhoAoFundo(std::function<bool()> trabalho)
{
  auto roda = [this, trabalho] {
    try {
      ok = trabalho();
    } catch (...) {
      // An exception leaving a thread's function would end the program, so it becomes a failed
      // answer.
      ok = false;
    }
    fim.store(true, std::memory_order_release);
    // The loop, perhaps asleep until now, comes to take the end.
    processos_desperta();
  };
  try {
    thread = std::thread(roda);
  } catch (const std::system_error&) {
    roda();
  }
}

TrabalhoAoFundo::~TrabalhoAoFundo()
{
  if (thread.joinable())
    thread.join();
}

bool TrabalhoAoFundo::pronto() const { return fim.load(std::memory_order_acquire); }

bool TrabalhoAoFundo::espera()
{
  if (thread.joinable())
    thread.join();
  return ok;
}
