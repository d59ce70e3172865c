// A piece of work on a thread of its own: it runs off the calling thread, its answer (false when
// it threw) comes back once it ended, and its end wakes the loop, which a step that found it
// unfinished let sleep.
#include "ApoioProcesso.h"
#include "TrabalhoAoFundo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

TEST(TrabalhoAoFundo, RunsOffTheCallingThreadAnswersAndWakesTheLoopWhenDone)
{
  struct Caso {
    bool resposta;
    bool lanca;
  };
  for (const Caso& c : {Caso{true, false}, Caso{false, false}, Caso{true, true}}) {
    SCOPED_TRACE(std::string(c.lanca ? "throws" : c.resposta ? "succeeds" : "fails"));
    Portao portao;
    std::atomic<bool> abertoNoPrazo{false};
    std::thread::id onde;
    TrabalhoAoFundo t([&] {
      onde = std::this_thread::get_id();
      abertoNoPrazo = portao.espera();
      if (c.lanca)
        throw std::runtime_error("falhou");
      return c.resposta;
    });
    // Held: not done, and the loop asleep meanwhile is woken by its end alone.
    SonoNoContexto sono;
    EXPECT_FALSE(t.pronto());
    portao.abre();
    EXPECT_TRUE(sono.despertado());
    EXPECT_EQ(t.espera(), c.resposta && !c.lanca);
    EXPECT_TRUE(t.pronto());
    EXPECT_TRUE(abertoNoPrazo);
    EXPECT_NE(onde, std::this_thread::get_id());
  }
}

} // namespace
