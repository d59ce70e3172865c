// A process whose end runs on a worker, driven pass by pass: the end of a run that finished, the
// user's "Cancela" (mid-run, paused, during the end), termina from code, a step that throws, and
// an end of the program from outside (interrompe, then encerraSaidas). The kind here does its
// work in counted steps and makes its end at a gate the test holds, so that what runs while the
// end is held, and on which thread, can be seen.
#include "ApoioProcesso.h"
#include "ArquivoMemoria.h"
#include "ProcessoComFimAoFundo.h"
#include "processos.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

class ProcessoGravando : public ProcessoComFimAoFundo {
public:
  // Its end held at the gate, and its notices heard by the observer, when they are given.
  explicit ProcessoGravando(PortaoLeitura* portao = nullptr, Vigia* vigia = nullptr)
      : ProcessoComFimAoFundo("Gravando", "Erro no fim da gravação"), portao(portao)
  {
    if (vigia)
      adicionaObservador(vigia);
  }

  int passosDoTrabalhoPedidos = 3; // steps of work; the last one finds nothing more to do
  int feitos = 0;
  bool lancaNoPasso = false;
  // The end: held at the gate while one is set; failing with the reason when falha.
  PortaoLeitura* portao;
  bool falha = false;
  std::string causa;
  std::atomic<int> fins{0};
  std::thread::id threadDoFim;
  int pausas = 0, continuas = 0, paradas = 0;

protected:
  bool passoDoTrabalho() override
  {
    if (lancaNoPasso)
      throw ExcecaoBase("passo falhou");
    return ++feitos < passosDoTrabalhoPedidos;
  }
  bool fimDoTrabalho(std::string* c) override
  {
    threadDoFim = std::this_thread::get_id();
    if (portao)
      portao->antesDe(0);
    ++fins;
    if (falha)
      *c = causa;
    return !falha;
  }
  double progressoDoTrabalho() override { return static_cast<double>(feitos) / passosDoTrabalhoPedidos; }
  void pausaTrabalho() override { ++pausas; }
  void continuaTrabalho() override { ++continuas; }
  void paraTrabalho() override { ++paradas; }
};

class ProcessoComFimAoFundoTest : public ::testing::Test {
protected:
  void TearDown() override { esvaziaProcessos(); }

  // The process's steps until its end is held at the gate (it started on the worker).
  static void passosAteOFim(ProcessoGravando& p, PortaoLeitura& portao)
  {
    while (p.feitos < p.passosDoTrabalhoPedidos)
      processos_executa_passo();
    portao.esperaChegada();
  }

  // A call that must return while the end is still held at the gate: false (the gate then
  // opened, so that the test ends) when it has not returned within the deadline.
  template <class Chamada>
  static bool retornaSemEsperar(Chamada chamada, PortaoLeitura& portao)
  {
    auto f = std::async(std::launch::async, chamada);
    if (f.wait_for(std::chrono::seconds(60)) == std::future_status::ready)
      return true;
    portao.abre();
    f.wait();
    return false;
  }

  GravadorMensagens mensagens;
  const std::thread::id esta = std::this_thread::get_id();
};

TEST_F(ProcessoComFimAoFundoTest, ARunsEndIsMadeOnAWorkerWhileTheStepsOnlyWait)
{
  PortaoLeitura portao(0);
  Vigia vigia;
  ProcessoGravando p(&portao, &vigia);
  ASSERT_TRUE(p.inicia());
  passosAteOFim(p, portao);
  EXPECT_NE(p.threadDoFim, esta);
  const double progresso = p.getProgresso();
  EXPECT_DOUBLE_EQ(progresso, 1.0);
  // Held: the steps only wait, the process runs on, the work's threads are not touched.
  for (int i = 0; i < 3; ++i) {
    processos_executa_passo();
    EXPECT_TRUE(p.soAguardou());
  }
  p.pausa();
  p.continua();
  EXPECT_EQ(p.pausas + p.continuas, 0);
  EXPECT_EQ(p.getEstado(), Processo::EXECUTANDO);
  EXPECT_EQ(vigia.estados.back(), Processo::EXECUTANDO);
  EXPECT_EQ(p.fins.load(), 0);
  portao.abre();
  rodaAteOFim(p);
  EXPECT_EQ(p.fins.load(), 1);
  EXPECT_EQ(vigia.estados.back(), Processo::ENCERRADO);
  EXPECT_EQ(processos_numero(), 0);
  EXPECT_FALSE(p.isErroFim());
  EXPECT_TRUE(mensagens.lista().empty());

  // A failed end: its message, then the reason on the next line; the process still ends.
  ProcessoGravando q;
  q.falha = true;
  q.causa = "Erro na gravacao de arquivo.\n/pasta/saida.sgy";
  ASSERT_TRUE(q.inicia());
  rodaAteOFim(q);
  EXPECT_TRUE(q.isErroFim());
  ASSERT_EQ(mensagens.lista().size(), 1u);
  EXPECT_EQ(mensagens.lista()[0].first, "Gravando");
  EXPECT_EQ(mensagens.lista()[0].second, "Erro no fim da gravação\nErro na gravacao de arquivo.\n/pasta/saida.sgy");
}

// "Cancela" makes the end off the loop's thread and returns while it is held, whatever the run was
// doing; the process ends, its observers told, once the end is made.
TEST_F(ProcessoComFimAoFundoTest, CancelaNeverWaitsForTheEnd)
{
  enum Quando { NO_MEIO, SUSPENSO, NO_FIM };
  const struct {
    const char* caso;
    Quando quando;
  } casos[] = {{"no meio", NO_MEIO}, {"suspenso", SUSPENSO}, {"no fim", NO_FIM}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    PortaoLeitura portao(0);
    Vigia vigia;
    ProcessoGravando p(&portao, &vigia);
    ASSERT_TRUE(p.inicia());
    processos_executa_passo();
    if (c.quando == SUSPENSO)
      p.pausa();
    if (c.quando == NO_FIM)
      passosAteOFim(p, portao);
    ASSERT_TRUE(retornaSemEsperar([&] { p.cancela(); }, portao)) << "Cancela waited for the end";
    portao.esperaChegada();
    EXPECT_NE(p.threadDoFim, esta);
    EXPECT_EQ(p.getEstado(), Processo::EXECUTANDO);
    processos_executa_passo();
    EXPECT_TRUE(p.soAguardou());
    EXPECT_EQ(p.paradas, 0);
    portao.abre();
    rodaAteOFim(p);
    EXPECT_EQ(p.fins.load(), 1);
    EXPECT_EQ(vigia.estados.back(), Processo::ENCERRADO);
    EXPECT_EQ(p.getProgresso(), c.quando == NO_FIM ? 1.0 : 1.0 / 3.0);
  }
  // Never started: it ends at once, with its end made here.
  ProcessoGravando nunca;
  nunca.cancela();
  EXPECT_EQ(nunca.getEstado(), Processo::ENCERRADO);
  EXPECT_EQ(nunca.fins.load(), 1);
  EXPECT_TRUE(mensagens.lista().empty());
}

// termina ends now on the calling thread: it waits for an end under way, or makes it here, once a
// run.
TEST_F(ProcessoComFimAoFundoTest, TerminaEndsNowAndMakesTheEndOnce)
{
  PortaoLeitura portao(0);
  ProcessoGravando durante(&portao);
  ASSERT_TRUE(durante.inicia());
  passosAteOFim(durante, portao);
  std::thread abre([&] { portao.abre(); });
  durante.termina();
  abre.join();
  EXPECT_EQ(durante.getEstado(), Processo::ENCERRADO);
  EXPECT_EQ(durante.fins.load(), 1);

  ProcessoGravando meio;
  meio.falha = true;
  ASSERT_TRUE(meio.inicia());
  processos_executa_passo();
  meio.termina();
  meio.termina();
  EXPECT_EQ(meio.getEstado(), Processo::ENCERRADO);
  EXPECT_EQ(meio.threadDoFim, esta);
  EXPECT_EQ(meio.fins.load(), 1);
  ASSERT_EQ(mensagens.lista().size(), 1u);
  EXPECT_EQ(mensagens.lista()[0].second, "Erro no fim da gravação");

  // A new run makes its own end again.
  meio.falha = false;
  meio.feitos = 0;
  ASSERT_TRUE(meio.inicia());
  EXPECT_FALSE(meio.isErroFim());
  rodaAteOFim(meio);
  EXPECT_EQ(meio.fins.load(), 2);
}

// A step of the work that throws: the end is made there (on this thread, without a word), and the
// scheduler says the step's failure.
TEST_F(ProcessoComFimAoFundoTest, AStepThatThrowsHasTheEndMadeFirst)
{
  ProcessoGravando p;
  p.falha = true;
  p.lancaNoPasso = true;
  ASSERT_TRUE(p.inicia());
  processos_executa_passo();
  EXPECT_EQ(p.getEstado(), Processo::ENCERRADO);
  EXPECT_EQ(p.fins.load(), 1);
  EXPECT_EQ(p.threadDoFim, esta);
  ASSERT_EQ(mensagens.lista().size(), 1u);
  EXPECT_EQ(mensagens.lista()[0].first, "Erro na execucao de Processo.");
  p.termina();
  EXPECT_EQ(p.fins.load(), 1);
}

// An end of the program from outside, through the scheduler, for every registered process
// whatever its state: interrompe stops the work's threads or waits for an end under way, and makes
// no end; encerraSaidas then makes each end not made, here, once, with no message nor notice
// even when it fails.
TEST_F(ProcessoComFimAoFundoTest, AnEndFromOutsideStopsEveryRunThenMakesEachEndOnceWithoutAWord)
{
  PortaoLeitura portao(0);
  ProcessoGravando correndo, suspenso, terminando(&portao);
  correndo.falha = suspenso.falha = true;
  correndo.passosDoTrabalhoPedidos = suspenso.passosDoTrabalhoPedidos = 1000;
  Vigia vigia;
  for (ProcessoGravando* p : {&correndo, &suspenso, &terminando}) {
    p->adicionaObservador(&vigia);
    ASSERT_TRUE(p->inicia());
  }
  processos_executa_passo();
  suspenso.pausa();
  passosAteOFim(terminando, portao);
  const size_t avisos = vigia.estados.size();

  std::atomic<bool> chegou{false};
  std::thread abre([&] {
    portao.esperaChegada();
    chegou = true;
    portao.abre();
  });
  processos_interrompe();
  abre.join();
  EXPECT_TRUE(chegou);
  EXPECT_EQ(terminando.fins.load(), 1) << "the end under way was not waited for";
  EXPECT_EQ(correndo.paradas, 1);
  EXPECT_EQ(suspenso.paradas, 1);
  EXPECT_EQ(terminando.paradas, 0);
  EXPECT_EQ(correndo.fins + suspenso.fins, 0);

  processos_encerra_saidas();
  processos_encerra_saidas();
  for (ProcessoGravando* p : {&correndo, &suspenso, &terminando})
    EXPECT_EQ(p->fins.load(), 1);
  EXPECT_EQ(correndo.threadDoFim, esta);
  EXPECT_EQ(suspenso.threadDoFim, esta);
  EXPECT_EQ(vigia.estados.size(), avisos) << "an observer was told";
  EXPECT_TRUE(mensagens.lista().empty());
  EXPECT_EQ(processos_numero(), 3);
}

} // namespace
