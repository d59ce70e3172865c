/*
 * Runs a step of n traces in pieces of pedaco. The calling thread publishes how many traces it has
 * read in lidos, the threads draw trace numbers from proximo and count finished traces per piece
 * in calculados, and the calling thread writes each piece, in order, once its count is full. With
 * one thread, or when none can be started, executaSozinho does the same work in sequence.
 * Afterwards the time taken adapts bloco, from which tamanho gives the caller its next n.
 */
#include "BlocoTracos.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

void BlocoTracos::setThreads(int t) { threadsPedidas = t; }

int BlocoTracos::getThreads() const
{
  // hardware_concurrency may answer 0 when the number is unknown, hence the minimum of 1 below.
  const int t = threadsPedidas > 0 ? threadsPedidas : static_cast<int>(std::thread::hardware_concurrency());
  return std::max(1, t);
}

void BlocoTracos::reinicia(int m, int p)
{
  maximo = std::max(1, m);
  pedaco = std::max(1, p);
  bloco = std::min(maximo, getThreads());
}

int BlocoTracos::tamanho(int restantes) const
{
  return std::max(0, std::min(bloco, restantes));
}

int BlocoTracos::executaSozinho(int n, const std::function<int(int, int)>& le,
                                const std::function<void(int, int)>& calcula, const std::function<void(int, int)>& grava)
{
  std::exception_ptr falhaLeitura;
  int feitos = 0;
  while (feitos < n) {
    const int ate = std::min(n, feitos + pedaco);
    int lidos = 0;
    try {
      // The answer is held between 0 and the piece's length. If le throws, lidos stays 0: the
      // piece counts as unread and the loop ends after the earlier pieces.
      lidos = std::max(0, std::min(le(feitos, ate), ate - feitos));
    } catch (...) {
      falhaLeitura = std::current_exception();
    }
    for (int i = feitos; i < feitos + lidos; ++i)
      calcula(0, i);
    if (lidos > 0)
      grava(feitos, feitos + lidos);
    feitos += lidos;
    if (feitos < ate)
      break;
  }
  if (falhaLeitura)
    std::rethrow_exception(falhaLeitura);
  return feitos;
}

int BlocoTracos::executa(int n, const std::function<int(int, int)>& le, const std::function<void(int, int)>& calcula,
                         const std::function<void(int, int)>& grava)
{
  if (n <= 0)
    return 0;
  const auto inicio = std::chrono::steady_clock::now();
  auto ajusta = [&](int tracos) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
    // Below 7.5 ms the block doubles, above 30 ms it halves. Growing also needs a full block: a
    // last step of 3 traces with bloco 16 is short only for lack of traces.
    if (ms < ALVO_MS / 2.0 && tracos == bloco)
      bloco = std::min(maximo, bloco * 2);
    else if (ms > ALVO_MS * 2.0)
      bloco = std::max(1, bloco / 2);
  };

  const int numThreads = std::min(getThreads(), n);
  if (numThreads <= 1) {
    const int feitos = executaSozinho(n, le, calcula, grava);
    ajusta(feitos);
    return feitos;
  }

  // What the calling thread has read (lidos) and the traces computed in each piece.
  std::mutex trava;
  std::condition_variable leu, calculou;
  std::atomic<int> lidos(0), proximo(0);
  std::atomic<bool> fimLeitura(false), esperaCalculo(false);
  // Rounds up: n = 10 and pedaco = 4 give 3 pieces, of 4, 4 and 2 traces.
  const int pecas = (n + pedaco - 1) / pedaco;
  std::unique_ptr<std::atomic<int>[]> calculados(new std::atomic<int>[static_cast<size_t>(pecas)]);
  for (int c = 0; c < pecas; ++c)
    calculados[c].store(0);

  // Each thread takes the next trace not yet taken, and sleeps until it has been read.
  auto calculaTodos = [&](int thread) {
    for (;;) {
      const int i = proximo++;
      if (i >= n)
        return;
      if (i >= lidos.load()) {
        std::unique_lock<std::mutex> l(trava);
        leu.wait(l, [&] { return i < lidos.load() || fimLeitura.load(); });
        // The reading ended before trace i, so the later numbers are unread too and the thread can
        // leave.
        if (i >= lidos.load())
          return;
      }
      calcula(thread, i);
      // Counted before esperaCalculo is looked at, while the writer raises that flag before
      // looking at the count: at least one sees the other's change, so the writer cannot sleep
      // through its last trace.
      ++calculados[i / pedaco];
      if (esperaCalculo.load()) {
        std::lock_guard<std::mutex> l(trava);
        calculou.notify_one();
      }
    }
  };
  // The calling thread, 0, reads and writes, and computes once everything is read.
  std::vector<std::thread> threads;
  // Reserved first, so that adding a thread never has to move those already running.
  threads.reserve(static_cast<size_t>(numThreads));
  for (int t = 1; t < numThreads; ++t) {
    try {
      threads.emplace_back(calculaTodos, t);
    } catch (const std::system_error&) {
      // A thread the system will not start leaves its share to the others.
      break;
    }
  }
  if (threads.empty()) {
    const int feitos = executaSozinho(n, le, calcula, grava);
    ajusta(feitos);
    return feitos;
  }

  int lidosAqui = 0, gravados = 0;
  // Writes the pieces read whose traces are all computed, in order; with espera, waits for each.
  auto gravaProntas = [&](bool espera) {
    while (gravados < lidosAqui) {
      const int c = gravados / pedaco;
      const int ate = std::min(lidosAqui, (c + 1) * pedaco);
      // The last piece may be short: with 10 traces read and pedaco 4, piece 2 waits for 10 - 8 =
      // 2.
      const int esperados = ate - c * pedaco;
      if (calculados[c].load() < esperados) {
        if (!espera)
          return;
        // Traces no thread has taken yet are computed here; then the others are waited for.
        for (int i = proximo++; i < lidosAqui; i = proximo++) {
          calcula(0, i);
          ++calculados[i / pedaco];
          if (calculados[c].load() >= esperados)
            break;
        }
        std::unique_lock<std::mutex> l(trava);
        esperaCalculo.store(true);
        calculou.wait(l, [&] { return calculados[c].load() >= esperados; });
        esperaCalculo.store(false);
      }
      grava(gravados, ate);
      gravados = ate;
    }
  };
  std::exception_ptr falhaLeitura, falhaGravacao;
  try {
    while (lidosAqui < n) {
      const int ate = std::min(n, lidosAqui + pedaco);
      int r = 0;
      try {
        r = std::max(0, std::min(le(lidosAqui, ate), ate - lidosAqui));
      } catch (...) {
        falhaLeitura = std::current_exception();
      }
      lidosAqui += r;
      {
        // Under the lock, the new count cannot slip in between a thread's check and its sleep,
        // which would lose the notification.
        std::lock_guard<std::mutex> l(trava);
        lidos.store(lidosAqui);
      }
      leu.notify_all();
      if (lidosAqui < ate)
        break;
      gravaProntas(false);
    }
  } catch (...) {
    // Kept until the threads are joined: destroying a joinable std::thread ends the program.
    falhaGravacao = std::current_exception();
  }
  {
    std::lock_guard<std::mutex> l(trava);
    fimLeitura.store(true);
  }
  leu.notify_all();
  if (!falhaGravacao) {
    try {
      gravaProntas(true);
    } catch (...) {
      falhaGravacao = std::current_exception();
    }
  }
  if (falhaGravacao)
    proximo.store(n); // nothing more will be written: the threads stop taking traces
  for (std::thread& t : threads)
    t.join();

  ajusta(gravados);
  if (falhaGravacao)
    std::rethrow_exception(falhaGravacao);
  if (falhaLeitura)
    std::rethrow_exception(falhaLeitura);
  return gravados;
}
