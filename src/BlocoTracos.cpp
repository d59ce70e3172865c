#include "BlocoTracos.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

void BlocoTracos::setThreads(int t) { threadsPedidas = t; }

int BlocoTracos::getThreads() const
{
  const int t = threadsPedidas > 0 ? threadsPedidas : static_cast<int>(std::thread::hardware_concurrency());
  return std::max(1, t);
}

void BlocoTracos::reinicia(int m)
{
  maximo = std::max(1, m);
  bloco = std::min(maximo, getThreads());
}

int BlocoTracos::tamanho(int restantes) const
{
  return std::max(0, std::min(bloco, restantes));
}

int BlocoTracos::executa(int n, const std::function<bool(int)>& le, const std::function<void(int, int)>& calcula,
                         const std::function<void(int)>& grava)
{
  if (n <= 0)
    return 0;
  const auto inicio = std::chrono::steady_clock::now();
  // The reading, alone: on a machine busy with other work, threads waiting for traces would take
  // turns away from the thread that reads them.
  std::exception_ptr falhaLeitura;
  int lidos = 0;
  try {
    while (lidos < n && le(lidos))
      ++lidos;
  } catch (...) {
    falhaLeitura = std::current_exception();
  }

  // Every thread, this one included, takes the next trace not yet taken.
  std::atomic<int> proximo(0);
  auto calculaTodos = [&](int thread) {
    for (int i = proximo++; i < lidos; i = proximo++)
      calcula(thread, i);
  };
  std::vector<std::thread> outras;
  const int numThreads = std::min(getThreads(), lidos);
  outras.reserve(static_cast<size_t>(std::max(0, numThreads)));
  for (int t = 1; t < numThreads; ++t) {
    try {
      outras.emplace_back(calculaTodos, t);
    } catch (const std::system_error&) {
      // A thread the system will not start leaves its share to the others.
      break;
    }
  }
  calculaTodos(0);
  for (std::thread& t : outras)
    t.join();

  int gravados = 0;
  while (gravados < lidos)
    grava(gravados++);

  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
  if (ms < ALVO_MS / 2.0 && lidos == bloco)
    bloco = std::min(maximo, bloco * 2);
  else if (ms > ALVO_MS * 2.0)
    bloco = std::max(1, bloco / 2);
  if (falhaLeitura)
    std::rethrow_exception(falhaLeitura);
  return gravados;
}
