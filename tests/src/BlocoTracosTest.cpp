// The block's threads when both files go at their place: every trace read, computed and written
// once at the place the block gives it, a thread held back on one piece holding back no other,
// a failed read or write reaching the caller with everything before it done, the calling thread
// only keeping count, from the first step, also with one thread, and the run's end waking the
// loop.
#include "ApoioProcesso.h"
#include "BlocoTracos.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Relogio = std::chrono::steady_clock;

// One value per trace: the input of trace i is i, its output 2i + 1. The buffers are the
// caller's, of getCapacidade() places; every trace is checked where the block says it lies.
struct Execucao {
  BlocoTracos bloco;
  std::vector<double> entradas, saidas;
  std::mutex trava;
  std::vector<int> gravados;     // times each trace was written
  std::vector<int> errados;      // traces written with a wrong value
  std::atomic<int64_t> pecasGravadas{0};
  std::atomic<int64_t> foraDosBuffers{0}; // places given outside the caller's buffers
  int64_t falhaLeitura = -1, falhaGravacao = -1; // the trace whose piece fails

  Execucao(int64_t tracos, int threads)
  {
    bloco.setThreads(threads);
    // A trace of a whole piece's samples: one trace a piece.
    bloco.reinicia(tracos, BlocoTracos::AMOSTRAS_POR_PEDACO);
    entradas.assign(static_cast<size_t>(bloco.getCapacidade()), -1);
    saidas.assign(entradas.size(), -1);
    gravados.assign(static_cast<size_t>(tracos), 0);
  }

  // The place of trace i, checked against the buffers' size (a place past it is counted and
  // taken as the last one, so that the run goes on and the test reports it).
  size_t lugar(int64_t i)
  {
    const int p = bloco.posicao(i);
    if (p < 0 || static_cast<size_t>(p) >= entradas.size()) {
      ++foraDosBuffers;
      return entradas.size() - 1;
    }
    return static_cast<size_t>(p);
  }

  // Runs to the end (or the deadline): the failure passo threw, if any.
  std::string roda(const std::function<void(int64_t)>& antesDoCalculo)
  {
    bloco.setTrabalho(
        [this](int64_t de, int64_t ate, std::exception_ptr& falha) -> int64_t {
          for (int64_t i = de; i < ate; ++i) {
            if (i == falhaLeitura) {
              falha = std::make_exception_ptr(std::runtime_error("leitura"));
              return i - de;
            }
            entradas[lugar(i)] = static_cast<double>(i);
          }
          return ate - de;
        },
        [this, antesDoCalculo](int, int64_t i) {
          antesDoCalculo(i);
          const size_t p = lugar(i);
          saidas[p] = 2 * entradas[p] + 1;
        },
        [this](int64_t de, int64_t ate) {
          if (de <= falhaGravacao && falhaGravacao < ate)
            throw std::runtime_error("gravacao");
          std::lock_guard<std::mutex> l(trava);
          for (int64_t i = de; i < ate; ++i) {
            ++gravados[static_cast<size_t>(i)];
            if (saidas[lugar(i)] != 2.0 * static_cast<double>(i) + 1)
              errados.push_back(static_cast<int>(i));
          }
          ++pecasGravadas;
        },
        true, true);
    const auto prazo = Relogio::now() + std::chrono::seconds(60);
    while (!bloco.terminado() && Relogio::now() < prazo) {
      try {
        bloco.passo();
      } catch (const std::runtime_error& e) {
        bloco.encerra();
        return e.what();
      }
    }
    return bloco.terminado() ? "" : "prazo";
  }
};

TEST(BlocoTracos, APieceHeldBackHoldsBackNoOtherAndEveryTraceLandsAtItsPlace)
{
  // The thread on the first piece waits until the others have written three times as many
  // pieces as the buffers hold: they go on at places of their own meanwhile.
  const int64_t tracos = 400;
  Execucao e(tracos, 4);
  const int64_t alvo = 3 * e.bloco.getCapacidade();
  ASSERT_LT(alvo, tracos);
  std::atomic<bool> soltoPelosOutros{false};
  const std::string falha = e.roda([&](int64_t i) {
    if (i != 0)
      return;
    const auto prazo = Relogio::now() + std::chrono::seconds(20);
    while (e.pecasGravadas < alvo && Relogio::now() < prazo)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    soltoPelosOutros = e.pecasGravadas >= alvo;
  });
  EXPECT_EQ(falha, "");
  EXPECT_TRUE(soltoPelosOutros);
  EXPECT_EQ(e.bloco.getFeitos(), tracos);
  EXPECT_TRUE(e.errados.empty());
  for (int64_t i = 0; i < tracos; ++i)
    ASSERT_EQ(e.gravados[static_cast<size_t>(i)], 1) << "trace " << i;
}

TEST(BlocoTracos, ARunOfFewerPiecesThanThreadsKeepsEveryPlaceInsideTheBuffers)
{
  // The buffers hold no more traces than the run: with more threads than pieces, a thread's
  // own place would lie past them. Each piece is held a little, so that every thread starts.
  for (int64_t tracos : {2, 3, 5, 9, 17, 40}) {
    SCOPED_TRACE(std::to_string(tracos) + " traces");
    Execucao e(tracos, 8);
    const std::string falha = e.roda([](int64_t) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
    EXPECT_EQ(falha, "");
    EXPECT_EQ(e.foraDosBuffers, 0);
    EXPECT_TRUE(e.errados.empty());
    EXPECT_EQ(e.bloco.getFeitos(), tracos);
    for (int64_t i = 0; i < tracos; ++i)
      ASSERT_EQ(e.gravados[static_cast<size_t>(i)], 1) << "trace " << i;
  }
}

TEST(BlocoTracos, AFailedReadOrWriteReachesTheCallerWithEveryEarlierTraceWritten)
{
  struct Caso {
    const char* nome;
    int64_t leitura, gravacao;
  };
  const Caso casos[] = {{"leitura", 137, -1}, {"gravacao", -1, 137}, {"leitura", 0, -1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nome) + " at " + std::to_string(c.leitura + c.gravacao + 1));
    const int64_t tracos = 300;
    Execucao e(tracos, 4);
    e.falhaLeitura = c.leitura;
    e.falhaGravacao = c.gravacao;
    EXPECT_EQ(e.roda([](int64_t) {}), c.nome);
    EXPECT_TRUE(e.bloco.terminado());
    EXPECT_TRUE(e.errados.empty());
    const int64_t falhou = std::max(c.leitura, c.gravacao);
    for (int64_t i = 0; i < falhou; ++i)
      ASSERT_EQ(e.gravados[static_cast<size_t>(i)], 1) << "trace " << i;
    EXPECT_EQ(e.gravados[static_cast<size_t>(falhou)], 0);
    // Nothing was written twice, and the traces done are those written.
    int64_t escritos = 0;
    for (int v : e.gravados) {
      EXPECT_LE(v, 1);
      escritos += v;
    }
    EXPECT_EQ(e.bloco.getFeitos(), escritos);
  }
}

TEST(BlocoTracos, TheCallingThreadOnlyKeepsCountFromTheFirstStep)
{
  // The preparation and the computing of each trace note the thread they run on; each computing
  // thread makes its workspace before its first trace. One thread asked for is a thread too; a failed preparation ends the run
  // with that failure and nothing written.
  struct Caso {
    int threads;
    bool preparoFalha;
  };
  for (const Caso& c : {Caso{1, false}, Caso{4, false}, Caso{0, false}, Caso{4, true}}) {
    SCOPED_TRACE(std::to_string(c.threads) + (c.preparoFalha ? " threads, preparation failing" : " threads"));
    const int64_t tracos = 120;
    Execucao e(tracos, c.threads);
    const std::thread::id chamador = std::this_thread::get_id();
    std::mutex trava;
    std::set<std::thread::id> onde;       // threads of every callback
    std::set<std::thread::id> preparadas; // threads that made their workspace
    int semPreparo = 0;                   // traces computed on a thread before its preparation
    e.bloco.setPreparo([&](int) {
      if (c.preparoFalha)
        throw std::runtime_error("preparo");
      std::lock_guard<std::mutex> l(trava);
      onde.insert(std::this_thread::get_id());
      preparadas.insert(std::this_thread::get_id());
    });
    const std::string falha = e.roda([&](int64_t) {
      std::lock_guard<std::mutex> l(trava);
      onde.insert(std::this_thread::get_id());
      semPreparo += preparadas.count(std::this_thread::get_id()) == 0;
    });
    EXPECT_EQ(onde.count(chamador), 0u);
    if (c.preparoFalha) {
      EXPECT_EQ(falha, "preparo");
      EXPECT_EQ(e.pecasGravadas, 0);
      continue;
    }
    EXPECT_EQ(falha, "");
    EXPECT_EQ(semPreparo, 0);
    EXPECT_FALSE(onde.empty());
    EXPECT_EQ(e.bloco.getFeitos(), tracos);
    EXPECT_TRUE(e.errados.empty());
    for (int64_t i = 0; i < tracos; ++i)
      ASSERT_EQ(e.gravados[static_cast<size_t>(i)], 1) << "trace " << i;
  }
}

TEST(BlocoTracos, TheLastThreadToEndWakesTheLoop)
{
  // A step inside the scheduler lets the loop sleep while the threads work: their end must wake
  // it. One thread is held on the first trace past the first step; once let go, the run's end
  // wakes a thread asleep in the main context, as the toolkit's loop sleeps.
  for (int threads : {1, 3}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    BlocoTracos bloco;
    bloco.setThreads(threads);
    bloco.reinicia(6, BlocoTracos::AMOSTRAS_POR_PEDACO);
    Portao portao;
    std::atomic<bool> retida{false}, abertoNoPrazo{false};
    bloco.setTrabalho([](int64_t de, int64_t ate, std::exception_ptr&) { return ate - de; },
                      [&](int, int64_t i) {
                        if (i == 0) {
                          retida = true;
                          abertoNoPrazo = portao.espera();
                        }
                      },
                      BlocoTracos::Grava(), true, false);
    bloco.passo(0);
    while (!retida)
      std::this_thread::yield();
    SonoNoContexto sono;
    portao.abre();
    EXPECT_TRUE(sono.despertado());
    while (!bloco.terminado())
      bloco.passo();
    EXPECT_TRUE(abertoNoPrazo);
    EXPECT_EQ(bloco.getFeitos(), 6);
  }
}

} // namespace
