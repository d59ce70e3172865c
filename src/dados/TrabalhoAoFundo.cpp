#include "TrabalhoAoFundo.h"

#include <system_error>

TrabalhoAoFundo::TrabalhoAoFundo(std::function<void()> trabalho)
{
  auto roda = [this, trabalho] {
    try {
      trabalho();
    } catch (...) {
      falha = std::current_exception();
    }
    fim.store(true, std::memory_order_release);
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

void TrabalhoAoFundo::espera()
{
  if (thread.joinable())
    thread.join();
  if (falha) {
    std::exception_ptr f = falha;
    falha = nullptr;
    std::rethrow_exception(f);
  }
}
