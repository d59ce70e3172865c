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
  ASSERT_EQ(KelOpen(), 0) << "no X display (run under xvfb-run)";
  KelElement* dialogo = KelDialog(KelVbox(KelFill(), nullptr));
  KelStoreAttribute(dialogo, "RASTERSIZE", "200x100");
  ASSERT_EQ(KelShowAt(dialogo, KEL_POS_CENTER, KEL_POS_CENTER), 0);
  processos_inicia();
  KelSetFunction("kel-idle", KelToCallback(IdleVigiado::idle));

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

  // An event for the loop while the thread is held: a timeout of a few milliseconds, which notes
  // the loop's calls of the idle function so far.
  std::atomic<int> chamadasNoEvento{-1};
  struct Evento {
    std::atomic<int>* chamadasNoEvento;
    std::atomic<bool>* retida;
  } evento{&chamadasNoEvento, &retida};
  const guint idEvento = g_timeout_add(
      20,
      [](gpointer d) -> gboolean {
        Evento* e = static_cast<Evento*>(d);
        if (!e->retida->load())
          return G_SOURCE_CONTINUE;
        e->chamadasNoEvento->store(IdleVigiado::chamadas.load());
        return G_SOURCE_REMOVE;
      },
      &evento);
  // The gate opens from another thread once the loop, after that event, answered that it has
  // nothing to do (it then sleeps): nothing but the threads' end can wake it afterwards.
  std::atomic<bool> dormiu{false}, encerrar{false};
  std::thread abridor([&] {
    dormiu = IdleVigiado::esperaDormir(chamadasNoEvento, encerrar);
    portao.abre();
  });
  LimiteDoLaco limite(dialogo, 60);

  EXPECT_EQ(KelMainLoop(), 0);
  encerrar = true;
  abridor.join();
  if (chamadasNoEvento.load() < 0)
    g_source_remove(idEvento);

  EXPECT_GE(chamadasNoEvento.load(), 0) << "the loop handled no event while the thread was held";
  EXPECT_TRUE(dormiu) << "the loop never slept while the thread was held";
  EXPECT_TRUE(abertoNoPrazo);
  EXPECT_FALSE(limite.esgotado) << "the threads' end did not wake the loop";
  EXPECT_EQ(p.getEstado(), Processo::ENCERRADO);
  EXPECT_EQ(p.bloco.getFeitos(), tracos);
  for (int c : calculados)
    EXPECT_EQ(c, 1);

  esvaziaProcessos();
  KelSetFunction("kel-idle", nullptr);
  KelDestroy(dialogo);
  KelClose();
}

} // namespace
