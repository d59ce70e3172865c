#include "BlocoTracos.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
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
  std::unique_ptr<std::atomic<bool>[]> pronto(new std::atomic<bool>[static_cast<size_t>(n)]);
  for (int i = 0; i < n; ++i)
    pronto[i].store(false, std::memory_order_relaxed);
  std::atomic<int> lidos(0), proximo(0);
  std::atomic<bool> leituraAcabou(false);

  // Takes the next trace not yet taken and computes it once it has been read; false when no
  // trace is left to take (or none will be read).
  auto calculaProximo = [&](int thread) {
    const int i = proximo.fetch_add(1);
    if (i >= n)
      return false;
    while (i >= lidos.load(std::memory_order_acquire)) {
      if (leituraAcabou.load(std::memory_order_acquire) && i >= lidos.load(std::memory_order_acquire))
        return false;
      std::this_thread::yield();
    }
    calcula(thread, i);
    pronto[i].store(true, std::memory_order_release);
    return true;
  };

  std::vector<std::thread> outras;
  // However the step leaves, the reading is marked as over and the threads have joined.
  struct Juncao {
    std::atomic<bool>& acabou;
    std::vector<std::thread>& threads;
    ~Juncao()
    {
      acabou.store(true, std::memory_order_release);
      for (std::thread& t : threads)
        t.join();
    }
  } juncao{leituraAcabou, outras};
  const int numThreads = std::min(getThreads(), n);
  outras.reserve(static_cast<size_t>(numThreads));
  for (int t = 1; t < numThreads; ++t) {
    try {
      outras.emplace_back([&calculaProximo, t] {
        while (calculaProximo(t)) {
        }
      });
    } catch (const std::system_error&) {
      // A thread the system will not start leaves its share to the others.
      break;
    }
  }

  int gravados = 0;
  auto gravaProntos = [&]() {
    const int l = lidos.load(std::memory_order_acquire);
    while (gravados < l && pronto[gravados].load(std::memory_order_acquire))
      grava(gravados++);
  };
  std::exception_ptr falhaLeitura;
  for (int i = 0; i < n; ++i) {
    bool lido = false;
    try {
      lido = le(i);
    } catch (...) {
      falhaLeitura = std::current_exception();
    }
    if (!lido)
      break;
    lidos.store(i + 1, std::memory_order_release);
    if (outras.empty())
      continue;
    gravaProntos();
  }
  leituraAcabou.store(true, std::memory_order_release);
  const int total = lidos.load();
  while (gravados < total) {
    if (!pronto[gravados].load(std::memory_order_acquire) && !calculaProximo(0))
      std::this_thread::yield();
    gravaProntos();
  }

  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
  if (ms < ALVO_MS / 2.0 && total == bloco)
    bloco = std::min(maximo, bloco * 2);
  else if (ms > ALVO_MS * 2.0)
    bloco = std::max(1, bloco / 2);
  if (falhaLeitura)
    std::rethrow_exception(falhaLeitura);
  return gravados;
}
