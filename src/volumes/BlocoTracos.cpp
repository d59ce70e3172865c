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
  const int t = threadsPedidas > 0 ? threadsPedidas : static_cast<int>(std::thread::hardware_concurrency());
  return std::max(1, t);
}

void BlocoTracos::reinicia(int64_t tracos, int64_t amostrasPorTraco)
{
  const int64_t n = std::max<int64_t>(1, amostrasPorTraco);
  maximo = static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(tracos, AMOSTRAS_POR_PASSO / n)));
  pedaco = static_cast<int>(std::max<int64_t>(1, AMOSTRAS_POR_PEDACO / n));
  bloco = std::min(maximo, getThreads());
}

int BlocoTracos::getCapacidade() const
{
  return std::min(maximo, PECAS_NO_BUFFER * pedaco);
}

int BlocoTracos::posicao(int i) const
{
  return (i / pedaco) % PECAS_NO_BUFFER * pedaco + i % pedaco;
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
    if (ms < ALVO_MS * 0.75 && tracos == bloco)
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

  // What the calling thread has read (lidos), the traces computed in each piece and what the
  // writing thread has written.
  std::mutex trava;
  std::condition_variable leu, calculou;
  std::atomic<int> lidos(0), proximo(0), esperamLeitura(0);
  std::condition_variable gravou;
  std::atomic<int> gravadosAte(0);
  std::atomic<bool> fimLeitura(false), esperaEscrita(false), esperaEspaco(false), falhouEscrita(false);
  const int pecas = (n + pedaco - 1) / pedaco;
  std::unique_ptr<std::atomic<int>[]> calculados(new std::atomic<int>[static_cast<size_t>(pecas)]);
  for (int c = 0; c < pecas; ++c)
    calculados[c].store(0);
  // Wakes the writing thread when it sleeps (it says so under the lock before it looks).
  auto acordaEscrita = [&] {
    if (esperaEscrita.load()) {
      std::lock_guard<std::mutex> l(trava);
      calculou.notify_one();
    }
  };

  // Each computing thread takes the next trace not yet taken, and sleeps until it has been read.
  auto calculaTodos = [&](int thread) {
    for (;;) {
      const int i = proximo++;
      if (i >= n)
        return;
      if (i >= lidos.load()) {
        std::unique_lock<std::mutex> l(trava);
        ++esperamLeitura;
        leu.wait(l, [&] { return i < lidos.load() || fimLeitura.load(); });
        --esperamLeitura;
        if (i >= lidos.load())
          return;
      }
      calcula(thread, i);
      ++calculados[i / pedaco];
      acordaEscrita();
    }
  };

  // The writing thread writes each piece once it is read and computed, in order.
  int gravados = 0;
  std::exception_ptr falhaLeitura, falhaGravacao;
  auto gravaTodas = [&] {
    try {
      for (;;) {
        const int c = gravados / pedaco;
        int ate = 0;
        {
          std::unique_lock<std::mutex> l(trava);
          bool fim = false;
          auto pronta = [&] {
            const int lidas = lidos.load();
            fim = fimLeitura.load() && gravados >= lidas;
            if (fim)
              return true;
            ate = std::min(lidas, (c + 1) * pedaco);
            const bool lida = ate == (c + 1) * pedaco || fimLeitura.load();
            return lida && ate > gravados && calculados[c].load() >= ate - c * pedaco;
          };
          esperaEscrita.store(true);
          calculou.wait(l, pronta);
          esperaEscrita.store(false);
          if (fim)
            return;
        }
        grava(gravados, ate);
        gravados = ate;
        // The piece's place in the buffers is free for the reading again.
        gravadosAte.store(gravados);
        if (esperaEspaco.load()) {
          std::lock_guard<std::mutex> l(trava);
          gravou.notify_one();
        }
      }
    } catch (...) {
      falhaGravacao = std::current_exception();
      proximo.store(n); // nothing more will be written: the threads stop taking traces
      std::lock_guard<std::mutex> l(trava);
      falhouEscrita.store(true);
      gravou.notify_one();
    }
  };

  // The calling thread, 0, reads, and computes once everything is read.
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(numThreads));
  try {
    threads.emplace_back(gravaTodas);
  } catch (const std::system_error&) {
    const int feitos = executaSozinho(n, le, calcula, grava);
    ajusta(feitos);
    return feitos;
  }
  for (int t = 1; t < numThreads; ++t) {
    try {
      threads.emplace_back(calculaTodos, t);
    } catch (const std::system_error&) {
      // A thread the system will not start leaves its share to the others.
      break;
    }
  }
  if (threads.size() < 2) {
    // Only the writing thread: nothing would compute while the reading waits for room.
    {
      std::lock_guard<std::mutex> l(trava);
      fimLeitura.store(true);
      calculou.notify_one();
    }
    threads.front().join();
    const int feitos = executaSozinho(n, le, calcula, grava);
    ajusta(feitos);
    return feitos;
  }

  int lidosAqui = 0;
  while (lidosAqui < n && !falhouEscrita.load()) {
    // A piece is read into the place of the piece PECAS_NO_BUFFER before it, once that is written.
    const int antes = lidosAqui - (PECAS_NO_BUFFER - 1) * pedaco;
    if (antes > 0 && gravadosAte.load() < antes) {
      std::unique_lock<std::mutex> l(trava);
      esperaEspaco.store(true);
      gravou.wait(l, [&] { return gravadosAte.load() >= antes || falhouEscrita.load(); });
      esperaEspaco.store(false);
      if (falhouEscrita.load())
        break;
    }
    const int ate = std::min(n, lidosAqui + pedaco);
    int r = 0;
    try {
      r = std::max(0, std::min(le(lidosAqui, ate), ate - lidosAqui));
    } catch (...) {
      falhaLeitura = std::current_exception();
    }
    lidosAqui += r;
    // Only threads asleep need waking (each counts itself under the lock before it looks).
    lidos.store(lidosAqui);
    if (esperamLeitura.load() > 0) {
      { std::lock_guard<std::mutex> l(trava); }
      leu.notify_all();
    }
    acordaEscrita();
    if (lidosAqui < ate)
      break;
  }
  {
    std::lock_guard<std::mutex> l(trava);
    fimLeitura.store(true);
    leu.notify_all();
    calculou.notify_one();
  }
  // Traces no thread has taken yet are computed here.
  for (int i = proximo++; i < lidosAqui; i = proximo++) {
    calcula(0, i);
    ++calculados[i / pedaco];
    acordaEscrita();
  }
  for (std::thread& t : threads)
    t.join();

  ajusta(gravados);
  if (falhaGravacao)
    std::rethrow_exception(falhaGravacao);
  if (falhaLeitura)
    std::rethrow_exception(falhaLeitura);
  return gravados;
}
