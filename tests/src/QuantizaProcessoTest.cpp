// The quantisation process over an in-memory volume file: a whole copy written a block of traces
// per scheduler pass (the same bytes on any number of threads), a failed trace, a copy that cannot
// be closed, no file or no copy, cancelling (also during the copy's close), and a full scheduler.
#include "ApoioProcesso.h"
#include "ArquivoMemoria.h"
#include "ExcecaoGravarArquivo.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "GridVolumetrico.h"
#include "QuantizaProcesso.h"
#include "Quantizador.h"
#include "processos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <cerrno>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A file whose copies cannot be closed: their terminaEscrita throws or answers false.
class ArquivoCopiaRuim : public ArquivoMemoria {
public:
  enum Falha { LANCA, FALSO };
  ArquivoCopiaRuim(const GridVolumetrico& g, Falha f) : ArquivoMemoria(g, 5), falha(f) {}
  ArquivoVolumetrico* criaCopia() override { return new Copia(*this, falha); }

private:
  class Copia : public ArquivoMemoria {
  public:
    Copia(const ArquivoMemoria& o, Falha f) : ArquivoMemoria(o), falha(f) {}
    bool terminaEscrita() override
    {
      ArquivoMemoria::terminaEscrita();
      if (falha == LANCA)
        throw ExcecaoGravarArquivo("copia.vol", ENOSPC);
      return false;
    }
    Falha falha;
  };
  Falha falha;
};

// A file whose copies' close is held until the test opens the gate: a run stopped in its end
// stage, with its thread inside terminaEscrita.
class ArquivoCopiaPresa : public ArquivoMemoria {
public:
  explicit ArquivoCopiaPresa(const GridVolumetrico& g) : ArquivoMemoria(g, 5) {}
  ArquivoVolumetrico* criaCopia() override { return new Copia(*this, portao); }
  // Trace 0 of the gate stands for the copy's close.
  PortaoLeitura portao{0};

private:
  class Copia : public ArquivoMemoria {
  public:
    Copia(const ArquivoMemoria& o, PortaoLeitura& p) : ArquivoMemoria(o), portao(p) {}
    bool terminaEscrita() override
    {
      portao.antesDe(0);
      return ArquivoMemoria::terminaEscrita();
    }
    PortaoLeitura& portao;
  };
};

class Quantizacao : public ::testing::Test {
protected:
  Quantizacao() : grid(1, 2, 1, 10, 12, 1, 0.0f, 16.0f, 4.0f), q(-2.0f, 2.0f, -10.0f, 10.0f, false) {}

  void TearDown() override { esvaziaProcessos(); }

  static void preenche(ArquivoMemoria& f)
  {
    f.preenche([](int i, int j, int k) { return static_cast<float>(i + 2 * j - 3 * k) * 0.7f - 1.0f; });
  }

  GridVolumetrico grid;
  Quantizador q;
  GravadorMensagens mensagens;
};

TEST_F(Quantizacao, WritesTheWholeCopyOnAnyNumberOfThreads)
{
  for (int threads : {0, 1, 3}) {
    SCOPED_TRACE(threads);
    ArquivoMemoria f(grid, 5);
    preenche(f);
    f.setThreadsQuantizacao(threads);
    ASSERT_TRUE(f.iniciaLeitura());
    QuantizaProcesso p(&f);
    Vigia v;
    std::vector<double> progresso;
    v.aoNotificar = [&](Processo* x) { progresso.push_back(x->getProgresso()); };
    p.adicionaObservador(&v);
    ASSERT_TRUE(p.iniciaQuantizacao(&q, "copia.vol"));
    char nome[Processo::TAMANHO_NOME];
    p.getNome(nome);
    EXPECT_STREQ(nome, "Quantização");
    EXPECT_EQ(p.getEstado(), Processo::EXECUTANDO);
    std::unique_ptr<ArquivoMemoria> copia(static_cast<ArquivoMemoria*>(f.getCopiaQuantizada()));
    ASSERT_TRUE(copia);

    // The threads' start, as many waits for them as they take, the end (the copy put in place on
    // a thread: the passes while it is made only wait, and tell nothing).
    const int passos = rodaAteOFim(p);
    EXPECT_GE(passos, 2);
    EXPECT_TRUE(p.isConcluido());
    EXPECT_FALSE(p.isErro());
    EXPECT_TRUE(GravadorMensagens::lista().empty());
    EXPECT_EQ(copia->escritasTerminadas, 1);
    EXPECT_EQ(copia->getCodigoTipoAtributo(), 6);
    // Started, at most one notification per step, never going back, ended.
    ASSERT_GE(progresso.size(), 2u);
    ASSERT_LE(progresso.size(), static_cast<size_t>(passos + 1));
    for (size_t i = 1; i < progresso.size(); ++i)
      EXPECT_GE(progresso[i], progresso[i - 1]);
    EXPECT_DOUBLE_EQ(progresso.back(), 1.0);
    EXPECT_EQ(v.estados.back(), Processo::ENCERRADO);

    // The copy holds the codes of every sample, in the file's order.
    std::vector<unsigned char> esperado(f.valores.size());
    q.quantiza(f.valores.data(), esperado.data(), static_cast<int>(f.valores.size()));
    ASSERT_EQ(copia->valores.size(), esperado.size());
    for (size_t i = 0; i < esperado.size(); ++i)
      EXPECT_EQ(copia->valores[i], esperado[i]) << i;
    f.terminaLeitura();
  }
}

TEST_F(Quantizacao, AFailedTraceEndsInAnErrorItsWatchersCanTell)
{
  ArquivoMemoria f(grid, 5);
  preenche(f);
  f.falhaNoTraco = 3;
  ASSERT_TRUE(f.iniciaLeitura());
  QuantizaProcesso p(&f);
  ASSERT_TRUE(p.iniciaQuantizacao(&q, "copia.vol"));
  std::unique_ptr<ArquivoMemoria> copia(static_cast<ArquivoMemoria*>(f.getCopiaQuantizada()));
  rodaAteOFim(p);
  EXPECT_EQ(p.getEstado(), Processo::ENCERRADO);
  EXPECT_TRUE(p.isConcluido());
  EXPECT_TRUE(p.isErro());
  EXPECT_TRUE(f.getErroQuantizacao());
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].first, "QuantizaProcesso");
  // The trace's own reason follows the message.
  EXPECT_EQ(GravadorMensagens::lista()[0].second, std::string("Ocorreu algum erro durante a quantização \n\n") +
                                                      ExcecaoLerArquivo("memoria.vol", 5).getMensagem());
  // What was written stays, and the copy was closed.
  EXPECT_EQ(copia->valores.size(), 3u * grid.getNumTempos());
  EXPECT_EQ(copia->escritasTerminadas, 1);
}

TEST_F(Quantizacao, ACopyThatCannotBeClosedIsAnError)
{
  struct Caso {
    ArquivoCopiaRuim::Falha falha;
    std::string texto;
  } casos[] = {{ArquivoCopiaRuim::FALSO, "Erro na finalização do processo de quantização"},
               {ArquivoCopiaRuim::LANCA, "Erro na finalização do processo de quantização\nErro na gravacao"}};
  for (const Caso& c : casos) {
    GravadorMensagens::lista().clear();
    ArquivoCopiaRuim f(grid, c.falha);
    preenche(f);
    ASSERT_TRUE(f.iniciaLeitura());
    QuantizaProcesso p(&f);
    ASSERT_TRUE(p.iniciaQuantizacao(&q, "copia.vol"));
    std::unique_ptr<ArquivoVolumetrico> copia(f.getCopiaQuantizada());
    rodaAteOFim(p);
    EXPECT_TRUE(p.isConcluido());
    EXPECT_TRUE(p.isErro()); // although every trace was written
    EXPECT_FALSE(f.getErroQuantizacao());
    EXPECT_EQ(p.getEstado(), Processo::ENCERRADO);
    ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
    EXPECT_EQ(GravadorMensagens::lista()[0].first, "QuantizaProcesso");
    EXPECT_EQ(GravadorMensagens::lista()[0].second.compare(0, c.texto.size(), c.texto), 0)
        << GravadorMensagens::lista()[0].second;
  }
}

TEST_F(Quantizacao, RefusedStarts)
{
  // No file.
  QuantizaProcesso semArquivo;
  EXPECT_FALSE(semArquivo.iniciaQuantizacao(&q, "copia.vol"));
  // The file cannot prepare a copy (no quantiser).
  ArquivoMemoria f(grid, 5);
  ASSERT_TRUE(f.iniciaLeitura());
  QuantizaProcesso p(&f);
  EXPECT_FALSE(p.iniciaQuantizacao(nullptr, "copia.vol"));
  ASSERT_EQ(GravadorMensagens::lista().size(), 2u);
  EXPECT_EQ(GravadorMensagens::lista()[0],
            std::make_pair(std::string("Erro na quantizacao"),
                           std::string("Erro grave: Não foi definido um arquivo a ser quantizado!")));
  EXPECT_EQ(GravadorMensagens::lista()[1],
            std::make_pair(std::string("Erro na quantizacao"),
                           std::string("Erro grave: Não foi possivel inicializar o arquivo de quantização !")));
  EXPECT_EQ(semArquivo.getEstado(), Processo::PRONTO);
  EXPECT_EQ(p.getEstado(), Processo::PRONTO);
  EXPECT_EQ(processos_numero(), 0);
  // Out of memory for the copy reaches the caller.
  f.copiasFalham = true;
  EXPECT_THROW(p.iniciaQuantizacao(&q, "copia.vol"), ExcecaoMemoriaInsuficiente);
}

TEST_F(Quantizacao, CancellingEndsTheCopyOnceAndIsNotAnEnd)
{
  // Traces of 65,536 samples, a trace to a piece; the run's thread is held at the fourth trace,
  // the process paused there and cancelled: the traces before it are in the copy, nothing after.
  GridVolumetrico longo(1, 2, 1, 10, 12, 1, 0.0f, 4.0f * 65535, 4.0f);
  const int nt = longo.getNumTempos();
  ArquivoMemoria f(longo, 5);
  f.preenche([](int i, int j, int k) { return static_cast<float>((i + 2 * j - 3 * k) % 20) * 0.7f - 1.0f; });
  PortaoLeitura portao(3);
  f.antesDeLer = [&portao](int t) { portao.antesDe(t); };
  ASSERT_TRUE(f.iniciaLeitura());
  f.setThreadsQuantizacao(1);
  QuantizaProcesso p(&f);
  ASSERT_TRUE(p.iniciaQuantizacao(&q, "copia.vol"));
  std::unique_ptr<ArquivoMemoria> copia(static_cast<ArquivoMemoria*>(f.getCopiaQuantizada()));
  processos_executa_passo(); // starts the run's thread
  portao.esperaChegada();
  p.pausa();
  portao.abre();
  p.termina(); // the process window's cancel
  p.termina(); // twice: the copy is not ended a second time
  EXPECT_EQ(p.getEstado(), Processo::ENCERRADO);
  EXPECT_FALSE(p.isConcluido());
  EXPECT_FALSE(p.isErro());
  EXPECT_EQ(copia->escritasTerminadas, 1);
  ASSERT_EQ(copia->valores.size() % static_cast<size_t>(nt), 0u);
  const size_t feitos = copia->valores.size() / static_cast<size_t>(nt);
  EXPECT_GE(feitos, 3u);
  EXPECT_LE(feitos, 4u);
  EXPECT_TRUE(GravadorMensagens::lista().empty());
}

// Cancela while the copy is closed on its thread (a replacement's sync, say): the window's thread
// goes on at once, the close is not done twice, and the run ends as concluded once it is done.
TEST_F(Quantizacao, CancellingDuringTheCopysCloseDoesNotWaitForIt)
{
  ArquivoCopiaPresa f(grid);
  preenche(f);
  ASSERT_TRUE(f.iniciaLeitura());
  QuantizaProcesso p(&f);
  ASSERT_TRUE(p.iniciaQuantizacao(&q, "copia.vol"));
  std::unique_ptr<ArquivoMemoria> copia(static_cast<ArquivoMemoria*>(f.getCopiaQuantizada()));
  std::atomic<bool> voltou{false};
  // The gate opens once the cancel came back; should it never come back, after a while anyway,
  // so that the fault shows as a failure rather than as a hung test.
  std::thread abridor([&] {
    f.portao.esperaChegada();
    for (int i = 0; i < 20000 && !voltou; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    f.portao.abre();
  });
  for (int i = 0; i < 10000 && p.getEstado() == Processo::EXECUTANDO && !p.isConcluido(); ++i)
    processos_executa_passo();
  ASSERT_TRUE(p.isConcluido()); // every trace written: the end stage began
  f.portao.esperaChegada();
  p.cancela(); // the process window's cancel
  const bool fechadaAntes = copia->escritasTerminadas == 0;
  voltou = true;
  EXPECT_TRUE(fechadaAntes) << "the cancel waited for the copy's close";
  EXPECT_EQ(p.getEstado(), Processo::EXECUTANDO);
  rodaAteOFim(p);
  abridor.join();
  EXPECT_EQ(p.getEstado(), Processo::ENCERRADO);
  EXPECT_TRUE(p.isConcluido());
  EXPECT_FALSE(p.isErro());
  EXPECT_EQ(copia->escritasTerminadas, 1);
  EXPECT_TRUE(GravadorMensagens::lista().empty());
  f.terminaLeitura();
}

TEST_F(Quantizacao, AFullSchedulerRefusesTheStartAndClosesTheCopy)
{
  std::vector<std::unique_ptr<ProcessoTeste>> outros;
  for (int i = 0; i < PROCESSOS_MAXIMO; ++i) {
    outros.emplace_back(new ProcessoTeste);
    outros.back()->inicia();
  }
  ArquivoMemoria f(grid, 5);
  preenche(f);
  ASSERT_TRUE(f.iniciaLeitura());
  QuantizaProcesso p(&f);
  EXPECT_FALSE(p.iniciaQuantizacao(&q, "copia.vol"));
  EXPECT_EQ(p.getEstado(), Processo::PRONTO);
  std::unique_ptr<ArquivoMemoria> copia(static_cast<ArquivoMemoria*>(f.getCopiaQuantizada()));
  ASSERT_TRUE(copia);
  EXPECT_EQ(copia->escritasTerminadas, 1);
  EXPECT_FALSE(f.terminaQuantizacao()); // nothing left open
}

} // namespace
