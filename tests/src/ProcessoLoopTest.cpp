// The scheduler inside the toolkit's real loop (GTK, under Xvfb): processes ready, started,
// paused, resumed, failing and ending while KelMainLoop runs with a dialog shown; the loop
// sleeps while no process runs and wakes when one starts.
#include "ApoioProcesso.h"
#include "Processo.h"
#include "kel.h"
#include "Relogio.h"
#include "processos.h"

#include <glib.h>
#include <gtest/gtest.h>

namespace {

class ProcessosNoLaco : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_EQ(KelOpen(), 0) << "no X display (run under xvfb-run)";
    dialogo = KelDialog(KelVbox(KelFill(), nullptr));
    KelStoreAttribute(dialogo, "RASTERSIZE", "200x100");
    ASSERT_EQ(KelShowAt(dialogo, KEL_POS_CENTER, KEL_POS_CENTER), 0);
    processos_inicia();
    assenta();
  }

  void TearDown() override
  {
    // The processes are the test's own: let go, not deleted, before the scheduler closes.
    while (processos_numero() > 0)
      processos_remove_indice(0);
    processos_finaliza();
    KelSetFunction("kel-idle", nullptr);
    KelDestroy(dialogo);
    KelClose();
  }

  // Handles the events of showing the dialog without calling the idle function.
  static void assenta()
  {
    for (int i = 0; i < 20; ++i) {
      while (g_main_context_pending(nullptr))
        g_main_context_iteration(nullptr, FALSE);
      g_usleep(2000);
    }
  }

  KelElement* dialogo = nullptr;
  GravadorMensagens mensagens;
};

int chamadasIdle = 0;

int idleContado()
{
  ++chamadasIdle;
  return processos_idle_cb();
}

TEST_F(ProcessosNoLaco, RunningSuspendedFailingAndFinishedInTheMainLoop)
{
  ProcessoTeste a, b, c, fim, pronto, encerrado;
  Vigia vb, vc;
  b.adicionaObservador(&vb);
  c.adicionaObservador(&vc);

  a.terminaNoPasso = 6;
  a.acao = [&](ProcessoTeste& self) {
    if (self.passos == 3)
      c.continua();
  };
  b.lancaNoPasso = 2;
  int passosDeAAoRetomar = -1;
  c.terminaNoPasso = 2;
  c.acao = [&](ProcessoTeste& self) {
    if (self.passos == 1)
      passosDeAAoRetomar = a.passos;
  };
  // Watches the others and ends the loop (by hiding the only dialog) once all have ended.
  fim.acao = [&](ProcessoTeste& self) {
    if (a.getEstado() == Processo::ENCERRADO && b.getEstado() == Processo::ENCERRADO &&
        c.getEstado() == Processo::ENCERRADO) {
      KelHide(dialogo);
      self.termina();
    }
  };

  ASSERT_TRUE(a.inicia());
  ASSERT_TRUE(b.inicia());
  ASSERT_TRUE(c.inicia());
  c.pausa();
  ASSERT_TRUE(fim.inicia());
  // One registered while still ready (skipped and kept), one ended by other means (let go by
  // the first pass without a step).
  ASSERT_TRUE(processos_adiciona(&pronto));
  ASSERT_TRUE(encerrado.inicia());
  encerrado.encerraPorFora();
  EXPECT_EQ(KelMainLoop(), 0);

  EXPECT_EQ(a.passos, 6);
  EXPECT_EQ(a.getEstado(), Processo::ENCERRADO);
  // The suspended process was skipped until a resumed it, at a's third step.
  EXPECT_EQ(passosDeAAoRetomar, 3);
  EXPECT_EQ(c.passos, 2);
  EXPECT_EQ(vc.estados, std::vector<int>({1, 2, 1, 3}));
  // The failing one ended at its second step with one message box.
  EXPECT_EQ(b.passos, 2);
  EXPECT_EQ(vb.estados, std::vector<int>({1, 3}));
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro na execucao de Processo.");
  EXPECT_EQ(GravadorMensagens::lista()[0].second, "passo falhou");
  EXPECT_EQ(pronto.passos, 0);
  EXPECT_EQ(encerrado.passos, 0);
  EXPECT_EQ(processos_numero(), 1);
  EXPECT_EQ(processos_processo(0), &pronto);
}

// Steps the loop until the condition holds, within a bound. A stray X event (focus, property
// changes of the shown dialog) can arrive at any moment and is handled before the idle function,
// so a check cannot count on one particular step being an idle pass.
template <class Condicao>
bool passaAte(Condicao condicao)
{
  for (int i = 0; i < 200 && !condicao(); ++i)
    KelLoopStep();
  return condicao();
}

TEST_F(ProcessosNoLaco, LoopSleepsWithoutRunningProcessesAndStartingOneWakesIt)
{
  KelSetFunction("kel-idle", KelToCallback(idleContado));
  chamadasIdle = 0;
  ASSERT_TRUE(passaAte([] { return chamadasIdle >= 1; })); // nothing to do: it answered KEL_RESULT_WAIT
  int antes = chamadasIdle;
  for (int i = 0; i < 20; ++i)
    KelLoopStep();
  // Asleep: called again only after an event, never once per step.
  EXPECT_LT(chamadasIdle - antes, 20);

  // Started outside any event: the start itself wakes the loop.
  ProcessoTeste p;
  p.terminaNoPasso = 2;
  ASSERT_TRUE(p.inicia());
  EXPECT_TRUE(passaAte([&] { return p.passos == 1; }));
  p.pausa();
  KelLoopStep(); // the pass finds nothing running and sleeps again
  antes = chamadasIdle;
  for (int i = 0; i < 20; ++i)
    KelLoopStep();
  EXPECT_LT(chamadasIdle - antes, 20);
  EXPECT_EQ(p.passos, 1);
  p.continua(); // resuming wakes it too
  EXPECT_TRUE(passaAte([&] { return p.passos == 2; }));
  EXPECT_EQ(p.getEstado(), Processo::ENCERRADO);
}

gboolean iniciaMaisTarde(gpointer dados)
{
  static_cast<ProcessoTeste*>(dados)->inicia();
  return G_SOURCE_REMOVE;
}

TEST_F(ProcessosNoLaco, MainLoopDoesNotSpinWhileWaitingForAProcess)
{
  KelSetFunction("kel-idle", KelToCallback(idleContado));
  chamadasIdle = 0;
  ProcessoTeste p;
  p.terminaNoPasso = 5;
  p.acao = [&](ProcessoTeste& self) {
    if (self.passos == 5)
      KelHide(dialogo);
  };
  g_timeout_add(150, iniciaMaisTarde, &p);
  const gint64 inicio = g_get_monotonic_time();
  EXPECT_EQ(KelMainLoop(), 0);
  EXPECT_GE(g_get_monotonic_time() - inicio, 140000);
  EXPECT_EQ(p.passos, 5);
  // Five steps and a few passes around events; a loop that polled the idle function for
  // 150 ms would have called it thousands of times.
  EXPECT_LT(chamadasIdle, 60);
}

// A player's process: a frame every periodo ms of the monotonic clock, steps in between only
// waiting; the loop ends after the last frame.
class ProcessoQuadros : public Processo {
public:
  int64_t periodo = 60;
  int quadrosPedidos = 4;
  std::vector<int64_t> quadros;
  int passos = 0;
  KelElement* dialogo = nullptr;

  void executaPasso() override
  {
    ++passos;
    const int64_t agora = Relogio::agoraMs();
    if (!quadros.empty() && agora - quadros.back() < periodo) {
      aguardaAte(quadros.back() + periodo);
      return;
    }
    quadros.push_back(agora);
    if (static_cast<int>(quadros.size()) == quadrosPedidos) {
      termina();
      KelHide(dialogo);
    }
  }
};

TEST_F(ProcessosNoLaco, ProcessWaitingForItsClockSleepsUntilTheNextFrame)
{
  KelSetFunction("kel-idle", KelToCallback(idleContado));
  chamadasIdle = 0;
  ProcessoQuadros p;
  p.dialogo = dialogo;
  ASSERT_TRUE(p.inicia());
  EXPECT_EQ(KelMainLoop(), 0);
  ASSERT_EQ(p.quadros.size(), 4u);
  for (size_t i = 1; i < p.quadros.size(); ++i)
    EXPECT_GE(p.quadros[i] - p.quadros[i - 1], p.periodo);
  // The one-shot timer woke the loop about once per frame: a loop polling for 180 ms would
  // have stepped the process thousands of times.
  EXPECT_LT(p.passos, 40);
  EXPECT_LT(chamadasIdle, 60);
}

} // namespace
