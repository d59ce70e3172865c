// A block of traces run by a process in the toolkit's real loop (GTK, under Xvfb): while a
// thread of the block is held, the loop handles events and then sleeps, never stepping the
// process to wait for the threads; the threads' end wakes it, and the process ends.
#include "ApoioProcesso.h"
#include "BlocoTracos.h"
#include "Processo.h"
#include "kel.h"
#include "processos.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A process whose steps follow a block of traces, and that hides the dialog when it ends.
class ProcessoBloco : public Processo {
public:
  BlocoTracos bloco;
  KelElement* dialogo = nullptr;
  int passos = 0;

  void executaPasso() override
  {
    ++passos;
    bloco.passo();
    if (!bloco.terminado()) {
      notificaObservadores(nullptr);
      return;
    }
    KelHide(dialogo);
    termina();
  }
};

TEST(BlocoTracosNoLaco, TheLoopSleepsWhileAThreadIsHeldAndTheThreadsEndWakesIt)
{
  LacoDeTeste toolkit;
  ASSERT_TRUE(toolkit.abre()) << "no X display (run under xvfb-run)";
  KelElement* dialogo = toolkit.dialogo;

  // Two threads over eight traces; the first trace holds its thread at the gate. The loop looks
  // at the threads' progress only once an hour: it must be their end that wakes it.
  ProcessoBloco p;
  p.dialogo = dialogo;
  const int64_t tracos = 8;
  p.bloco.setThreads(2);
  p.bloco.setAcompanhamento(3600 * 1000);
  p.bloco.reinicia(tracos, BlocoTracos::AMOSTRAS_POR_PEDACO);
  Portao portao;
  std::atomic<bool> retida{false}, abertoNoPrazo{true};
  std::vector<int> calculados(static_cast<size_t>(tracos), 0);
  p.bloco.setTrabalho([](int64_t de, int64_t ate, std::exception_ptr&) { return ate - de; },
                      [&](int, int64_t i) {
                        if (i == 0) {
                          retida = true;
                          abertoNoPrazo = portao.espera();
                        }
                        ++calculados[static_cast<size_t>(i)];
                      },
                      BlocoTracos::Grava(), true, false);
  ASSERT_TRUE(p.inicia());

  const LacoRetido laco(dialogo, retida, portao, 20);
  EXPECT_EQ(laco.resultado, 0);

  EXPECT_GE(laco.chamadasNoEvento, 0) << "the loop handled no event while the thread was held";
  EXPECT_TRUE(laco.dormiu) << "the loop never slept while the thread was held";
  EXPECT_TRUE(abertoNoPrazo);
  EXPECT_FALSE(laco.esgotado) << "the threads' end did not wake the loop";
  EXPECT_EQ(p.getEstado(), Processo::ENCERRADO);
  EXPECT_EQ(p.bloco.getFeitos(), tracos);
  for (int c : calculados)
    EXPECT_EQ(c, 1);

  toolkit.fecha();
}

} // namespace
