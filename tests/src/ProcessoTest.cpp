// Processes and the scheduler's table and passes, driven pass by pass (the toolkit's real loop
// is in ProcessoLoopTest.cpp).
#include "ApoioProcesso.h"
#include "Processo.h"
#include "kel.h"
#include "processos.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class Escalonador : public ::testing::Test {
protected:
  void TearDown() override
  {
    while (processos_numero() > 0)
      processos_remove_indice(0);
  }

  std::vector<Processo*> tabela() const
  {
    std::vector<Processo*> t;
    for (int i = 0; i < processos_numero(); ++i)
      t.push_back(processos_processo(i));
    return t;
  }

  GravadorMensagens mensagens;
};

TEST_F(Escalonador, ConstructionNameAndStateWords)
{
  ProcessoTeste p;
  EXPECT_EQ(p.getEstado(), Processo::PRONTO);
  char nome[Processo::TAMANHO_NOME];
  p.getNome(nome);
  EXPECT_STREQ(nome, "<sem_nome>");
  EXPECT_EQ(p.getProgresso(), 0.0);
  EXPECT_EQ(Processo(7).getValor(), 7);
  EXPECT_EQ(processos_numero(), 0); // construction registers nothing

  // A long name is cut to 1023 bytes, never inside a UTF-8 character.
  std::string longo(1022, 'a');
  longo += "çç";
  p.setNome(longo.c_str());
  p.getNome(nome);
  EXPECT_EQ(std::string(nome), std::string(1022, 'a'));
  p.setNome("Quantização");
  p.getNome(nome);
  EXPECT_STREQ(nome, "Quantização");

  const char* palavras[] = {"PRONTO", "EXECUTANDO", "SUSPENSO", "ENCERRADO"};
  for (int e = 0; e < 4; ++e)
    EXPECT_STREQ(Processo::getTextoEstado(e), palavras[e]);
  EXPECT_STREQ(Processo::getTextoEstado(4), "");
}

TEST_F(Escalonador, StartRegistersOnceAndNotifiesRunning)
{
  ProcessoTeste p;
  Vigia v;
  p.adicionaObservador(&v);
  EXPECT_TRUE(p.inicia());
  EXPECT_EQ(p.getEstado(), Processo::EXECUTANDO);
  EXPECT_EQ(v.estados, std::vector<int>({Processo::EXECUTANDO}));
  EXPECT_TRUE(p.inicia()); // again: still one entry, so still one step per pass
  EXPECT_EQ(tabela(), std::vector<Processo*>({&p}));
  EXPECT_EQ(processos_executa_passo(), 1);
  EXPECT_EQ(p.passos, 1);

  p.termina();
  EXPECT_EQ(p.getEstado(), Processo::ENCERRADO);
  EXPECT_EQ(processos_numero(), 0);
  EXPECT_EQ(v.estados.back(), Processo::ENCERRADO);
  EXPECT_EQ(processos_executa_passo(), 0);
  EXPECT_EQ(p.passos, 1);
}

TEST_F(Escalonador, PassStepsRunningRemovesFinishedSkipsOthers)
{
  ProcessoTeste p, q, r, pronto;
  p.inicia();
  q.inicia();
  r.inicia();
  processos_adiciona(&pronto); // registered while still ready: skipped, kept
  q.encerraPorFora();
  EXPECT_EQ(processos_executa_passo(), 2);
  EXPECT_EQ(p.passos, 1);
  EXPECT_EQ(q.passos, 0);
  EXPECT_EQ(r.passos, 1);
  EXPECT_EQ(pronto.passos, 0);
  EXPECT_EQ(tabela(), std::vector<Processo*>({&p, &r, &pronto}));
}

TEST_F(Escalonador, ThrowingStepEndsItsProcessWithOneMessage)
{
  struct Caso {
    bool padrao;
    const char* texto;
  } casos[] = {{false, "passo falhou"}, {true, "falha fora da familia"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    GravadorMensagens::lista().clear();
    ProcessoTeste p, q;
    Vigia v;
    p.lancaNoPasso = 1;
    p.lancaPadrao = c.padrao;
    p.adicionaObservador(&v);
    p.inicia();
    q.inicia();
    EXPECT_EQ(processos_executa_passo(), 1);
    ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
    EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro na execucao de Processo.");
    EXPECT_EQ(GravadorMensagens::lista()[0].second, c.texto);
    EXPECT_EQ(p.getEstado(), Processo::ENCERRADO);
    EXPECT_EQ(v.estados.back(), Processo::ENCERRADO);
    EXPECT_EQ(tabela(), std::vector<Processo*>({&q}));
    EXPECT_EQ(q.passos, 0); // it moved into the failed one's place: stepped at the next pass
    EXPECT_EQ(processos_executa_passo(), 1);
    EXPECT_EQ(q.passos, 1);
    EXPECT_EQ(GravadorMensagens::lista().size(), 1u);
    q.termina();
  }
}

TEST_F(Escalonador, SuspendedProcessStaysRegisteredAndIsSkipped)
{
  ProcessoTeste p;
  Vigia v;
  p.adicionaObservador(&v);
  p.pausa(); // not running: nothing happens
  p.continua();
  EXPECT_EQ(p.getEstado(), Processo::PRONTO);
  EXPECT_TRUE(v.estados.empty());

  p.inicia();
  p.pausa();
  EXPECT_EQ(p.getEstado(), Processo::SUSPENSO);
  EXPECT_EQ(processos_executa_passo(), 0);
  EXPECT_EQ(p.passos, 0);
  EXPECT_EQ(tabela(), std::vector<Processo*>({&p}));
  EXPECT_EQ(processos_idle_cb(), KEL_RESULT_WAIT);
  p.continua();
  EXPECT_EQ(p.getEstado(), Processo::EXECUTANDO);
  EXPECT_EQ(processos_idle_cb(), KEL_RESULT_DEFAULT);
  EXPECT_EQ(p.passos, 1);
  EXPECT_EQ(v.estados, std::vector<int>({1, 2, 1}));

  // A finished process cannot be paused into a state that would show it waiting to run.
  p.termina();
  p.pausa();
  p.continua();
  EXPECT_EQ(p.getEstado(), Processo::ENCERRADO);
  EXPECT_EQ(processos_numero(), 0);
}

TEST_F(Escalonador, FullTableRefusesTheThirtyThirdProcess)
{
  std::vector<std::unique_ptr<ProcessoTeste>> ps;
  for (int i = 0; i < PROCESSOS_MAXIMO; ++i) {
    ps.emplace_back(new ProcessoTeste);
    ASSERT_TRUE(ps.back()->inicia());
  }
  const std::vector<Processo*> antes = tabela();
  ProcessoTeste extra;
  Vigia v;
  extra.adicionaObservador(&v);
  EXPECT_FALSE(processos_adiciona(&extra));
  EXPECT_FALSE(extra.inicia());
  EXPECT_EQ(extra.getEstado(), Processo::PRONTO); // never shown running without being stepped
  EXPECT_TRUE(v.estados.empty());
  EXPECT_EQ(tabela(), antes);
  EXPECT_EQ(processos_executa_passo(), PROCESSOS_MAXIMO);
  EXPECT_EQ(extra.passos, 0);

  // A suspended process whose entry was taken away cannot resume into a full table either.
  ps[0]->pausa();
  processos_remove(ps[0].get());
  ASSERT_TRUE(extra.inicia());
  ps[0]->continua();
  EXPECT_EQ(ps[0]->getEstado(), Processo::SUSPENSO);
}

TEST_F(Escalonador, RemovalByPointerAndIndex)
{
  ProcessoTeste p, q;
  p.inicia();
  q.inicia();
  EXPECT_FALSE(processos_remove_indice(2)); // index equal to count
  EXPECT_FALSE(processos_remove_indice(-1));
  ProcessoTeste fora;
  EXPECT_FALSE(processos_remove(&fora));
  EXPECT_FALSE(processos_adiciona(nullptr));
  EXPECT_EQ(processos_processo(2), nullptr);
  EXPECT_TRUE(processos_remove_indice(0));
  EXPECT_EQ(tabela(), std::vector<Processo*>({&q}));

  {
    ProcessoTeste temporario;
    temporario.inicia();
    EXPECT_EQ(processos_numero(), 2);
  } // deleting a registered process lets go of its entry
  EXPECT_EQ(tabela(), std::vector<Processo*>({&q}));
  EXPECT_EQ(processos_executa_passo(), 1);
}

TEST_F(Escalonador, ShutDownDeletesEveryRegisteredProcess)
{
  int destruidos = 0;
  for (int i = 0; i < 4; ++i) {
    ProcessoTeste* p = new ProcessoTeste;
    p->destruidos = &destruidos;
    p->inicia();
    if (i == 2)
      p->pausa();
  }
  processos_finaliza();
  EXPECT_EQ(destruidos, 4);
  EXPECT_EQ(processos_numero(), 0);
}

TEST_F(Escalonador, ObserverMayDeleteTheProcessWhenItEnds)
{
  // The owner of a finished process deletes it from the notification of its end, inside the
  // pass; the pass then goes on with the others.
  ProcessoTeste* p = new ProcessoTeste;
  ProcessoTeste q;
  Vigia v;
  v.aoNotificar = [](Processo* x) {
    if (x->getEstado() == Processo::ENCERRADO)
      delete x;
  };
  p->adicionaObservador(&v);
  p->terminaNoPasso = 1;
  p->inicia();
  q.inicia();
  processos_executa_passo();
  EXPECT_EQ(tabela(), std::vector<Processo*>({&q}));
  // q moved into p's place during p's step, after the pass had passed that place.
  EXPECT_EQ(q.passos, 0);
  processos_executa_passo();
  EXPECT_EQ(q.passos, 1);
}

TEST_F(Escalonador, IdleResultAndNoPassInsideAPass)
{
  EXPECT_EQ(processos_idle_cb(), KEL_RESULT_WAIT); // nothing registered
  ProcessoTeste p, q;
  p.terminaNoPasso = 1;
  p.inicia();
  EXPECT_EQ(processos_idle_cb(), KEL_RESULT_DEFAULT); // it stepped (and ended)
  EXPECT_EQ(processos_idle_cb(), KEL_RESULT_WAIT);

  // A step that lets a modal loop run (a message box) may reach the idle function again: no
  // second pass starts, and nothing runs twice.
  int internos = -1;
  q.acao = [&](ProcessoTeste&) {
    internos = processos_executa_passo();
    EXPECT_EQ(processos_idle_cb(), KEL_RESULT_WAIT);
  };
  q.inicia();
  EXPECT_EQ(processos_executa_passo(), 1);
  EXPECT_EQ(internos, 0);
  EXPECT_EQ(q.passos, 1);
}

// A process whose steps only wait until a date given by the test, unless told to work; a step
// may also say it waits for threads of its own until another date.
class ProcessoEspera : public Processo {
public:
  int64_t prazo = SEM_PRAZO;
  bool trabalha = false;
  int64_t prazoTrabalho = -1; // none said
  bool viuPasso = false;      // processos_em_passo() during the last step
  int passos = 0;
  void executaPasso() override
  {
    ++passos;
    viuPasso = processos_em_passo();
    if (!trabalha)
      aguardaAte(prazo);
    if (prazoTrabalho >= 0)
      processos_aguarda_trabalho(prazoTrabalho);
  }
};

TEST_F(Escalonador, AStepWaitingForItsThreadsLetsTheLoopSleepUntilItsLook)
{
  // A step whose threads work (they wake the loop when done) is a wait until its next look at
  // them; with a date of its own too, the earlier one counts.
  struct Caso {
    bool trabalha;
    int64_t prazo, prazoTrabalho;
    bool aguarda;
    int64_t esperado;
  };
  for (const Caso& c : {Caso{true, 0, 7000, true, 7000}, Caso{false, 5000, 7000, true, 5000},
                        Caso{false, 9000, 7000, true, 7000}, Caso{true, 0, -1, false, 0}}) {
    SCOPED_TRACE(std::to_string(c.prazo) + " " + std::to_string(c.prazoTrabalho));
    ProcessoEspera p;
    p.trabalha = c.trabalha;
    p.prazo = c.prazo;
    p.prazoTrabalho = c.prazoTrabalho;
    ASSERT_TRUE(p.inicia());
    processos_executa_passo();
    EXPECT_TRUE(p.viuPasso);
    int64_t prazo = -1;
    ASSERT_EQ(processos_aguardam(&prazo), c.aguarda);
    if (c.aguarda) {
      EXPECT_EQ(prazo, c.esperado);
    }
    p.termina();
  }
  // Said outside a step it is nothing, and nothing of it reaches the next step.
  EXPECT_FALSE(processos_em_passo());
  processos_aguarda_trabalho(1);
  ProcessoEspera q;
  q.trabalha = true;
  ASSERT_TRUE(q.inicia());
  processos_executa_passo();
  EXPECT_FALSE(processos_aguardam(nullptr));
}

TEST_F(Escalonador, AStageNotedOnAnotherThreadNamesThatThreadsWorkNotTheLoopsStep)
{
  // A worker notes stages of its own while the loop gives steps, as the stepped geometry scan's
  // thread does for its blocks of traces. In the middle of every step, after the step named its
  // stage, the worker notes one and says it waits for threads, and the step waits until it has:
  // the step keeps its own name and is no wait, and the worker never sees itself in a step.
  // Beside them another thread notes stages without pause, as a scan's does.
  ProcessoTeste p;
  p.setNome("laco");
  std::mutex trava;
  std::condition_variable mudou;
  int pedidos = 0, feitos = 0;
  bool sair = false, trabalhadorEmPasso = false;
  std::thread trabalhador([&] {
    std::unique_lock<std::mutex> l(trava);
    for (;;) {
      mudou.wait(l, [&] { return sair || pedidos > feitos; });
      if (sair)
        return;
      processos_nota_etapa("trabalho da thread");
      processos_aguarda_trabalho(1);
      trabalhadorEmPasso = trabalhadorEmPasso || processos_em_passo();
      ++feitos;
      mudou.notify_all();
    }
  });
  std::atomic<bool> pararMartelo{false};
  std::thread martelo([&] {
    while (!pararMartelo.load())
      processos_nota_etapa("martelo");
  });
  p.acao = [&](ProcessoTeste&) {
    processos_nota_etapa("etapa do laco");
    std::unique_lock<std::mutex> l(trava);
    ++pedidos;
    mudou.notify_all();
    mudou.wait(l, [&] { return feitos == pedidos; });
  };
  ASSERT_TRUE(p.inicia());
  for (int i = 0; i < 40; ++i) {
    processos_zera_passo_mais_longo();
    processos_executa_passo();
    EXPECT_EQ(processos_passo_mais_longo().etapa, "etapa do laco") << "step " << i;
    EXPECT_FALSE(processos_aguardam(nullptr)) << "step " << i;
  }
  pararMartelo = true;
  martelo.join();
  {
    std::lock_guard<std::mutex> l(trava);
    sair = true;
  }
  mudou.notify_all();
  trabalhador.join();
  EXPECT_EQ(feitos, 40);
  EXPECT_FALSE(trabalhadorEmPasso);
}

TEST_F(Escalonador, StepsThatOnlyWaitLetTheLoopSleepUntilTheEarliestDate)
{
  ProcessoEspera a, b;
  a.prazo = 5000;
  b.prazo = 3000;
  ASSERT_TRUE(a.inicia());
  ASSERT_TRUE(b.inicia());
  int64_t prazo = 0;
  // Started and not yet stepped: they have work.
  EXPECT_FALSE(processos_aguardam(&prazo));
  EXPECT_EQ(processos_executa_passo(), 2);
  ASSERT_TRUE(processos_aguardam(&prazo));
  EXPECT_EQ(prazo, 3000);
  EXPECT_TRUE(a.soAguardou());

  // One that worked at its step keeps the loop going; a paused one does not count.
  b.trabalha = true;
  processos_executa_passo();
  EXPECT_FALSE(processos_aguardam(&prazo));
  b.pausa();
  ASSERT_TRUE(processos_aguardam(&prazo));
  EXPECT_EQ(prazo, 5000);
  // Resumed, it has work again until its next step.
  b.continua();
  EXPECT_FALSE(processos_aguardam(nullptr));

  // Waits without a date sleep with no timer at all; without the toolkit no timer can be made,
  // so a date keeps the loop polling rather than sleeping past it.
  b.trabalha = false;
  a.prazo = b.prazo = Processo::SEM_PRAZO;
  EXPECT_EQ(processos_idle_cb(), KEL_RESULT_WAIT);
  EXPECT_EQ(a.passos, 3);
  a.prazo = INT64_MAX - 1;
  processos_executa_passo();
  EXPECT_EQ(processos_idle_cb(), KEL_RESULT_DEFAULT);

  // A process that does not say it waits is stepped as before: every pass is work.
  ProcessoTeste c;
  ASSERT_TRUE(c.inicia());
  processos_executa_passo();
  EXPECT_FALSE(processos_aguardam(nullptr));
  EXPECT_EQ(processos_idle_cb(), KEL_RESULT_DEFAULT);
}

TEST_F(Escalonador, LongestStepKeepsItsProcessNameAndStageAlsoWhenTheStepDeletedIt)
{
  processos_zera_passo_mais_longo();
  EXPECT_EQ(processos_passo_mais_longo().ms, 0.0);
  EXPECT_EQ(processos_passo_mais_longo().processo, "");

  // A short step, then a long one that names its stage, ends and is deleted by its owner inside
  // the step: the record keeps the long one, with the name the process had.
  ProcessoTeste curto;
  curto.setNome("curto");
  ProcessoTeste* longo = new ProcessoTeste;
  longo->setNome("Quantização");
  Vigia dono;
  dono.aoNotificar = [](Processo* x) {
    if (x->getEstado() == Processo::ENCERRADO)
      delete x;
  };
  longo->adicionaObservador(&dono);
  // The step ends the process as its last act (terminaNoPasso): the owner deletes it inside
  // termina(), and the step reads nothing of it afterwards.
  longo->terminaNoPasso = 2;
  longo->acao = [](ProcessoTeste& p) {
    if (p.passos < 2)
      return;
    processos_nota_etapa("fim: fecha a copia");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  curto.inicia();
  longo->inicia();
  processos_executa_passo();
  processos_executa_passo();
  PassoMaisLongo m = processos_passo_mais_longo();
  EXPECT_GE(m.ms, 100.0);
  EXPECT_EQ(m.processo, "Quantização");
  EXPECT_EQ(m.etapa, "fim: fecha a copia");

  // A stage named by an earlier step does not stick to the next: a step that names none is a
  // plain "passo".
  processos_zera_passo_mais_longo();
  curto.acao = [](ProcessoTeste&) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); };
  processos_executa_passo();
  m = processos_passo_mais_longo();
  EXPECT_EQ(m.processo, "curto");
  EXPECT_EQ(m.etapa, "passo");
}

} // namespace
