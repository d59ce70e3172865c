// Attributes run as background processes through the scheduler's passes, over in-memory volume
// files with trace headers and over DVP files: the name shown, a whole run with every header
// kept, blocks of traces over threads giving the bytes of one trace at a time (also up to a
// failed trace), a grid without traces, an early end, the three messages of the process, an
// output on a full disk (the message names the file and the reason), a step that throws, the converter's bytes and quantiser, and no descriptor left open.
#include "ApoioArquivos.h"
#include "ApoioProcesso.h"
#include "ApoioSegY.h"
#include "ArquivoDVP.h"
#include "ArquivoMemoria.h"
#include "ArquivoSegY.h"
#include "AtributoProcesso.h"
#include "ConversorDVP.h"
#include "Envelope.h"
#include "ExcecaoBase.h"
#include "FaseAjustada.h"
#include "FaseInstantanea.h"
#include "FrequenciaInstantanea.h"
#include "Gradiente.h"
#include "Gradiente1D.h"
#include "GridVolumetrico.h"
#include "QuantizaProcesso.h"
#include "Quantizador.h"
#include "processos.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A file whose copies cannot start writing, or cannot be closed.
class ArquivoCopiaRuim : public ArquivoMemoria {
public:
  enum Falha { NAO_INICIA, NAO_FECHA };
  ArquivoCopiaRuim(const GridVolumetrico& g, Falha f) : ArquivoMemoria(g, 5), falha(f) {}
  ArquivoVolumetrico* criaCopia() override
  {
    auto* c = new Copia(*this);
    c->escritaFalha = falha == NAO_INICIA;
    c->naoFecha = falha == NAO_FECHA;
    return c;
  }

private:
  class Copia : public ArquivoMemoria {
  public:
    explicit Copia(const ArquivoMemoria& o) : ArquivoMemoria(o) {}
    bool terminaEscrita() override
    {
      ArquivoMemoria::terminaEscrita();
      return !naoFecha;
    }
    bool naoFecha = false;
  };
  Falha falha;
};

// The files the process holds open (descriptors of the toolkit's loop, such as its wake-up
// event, are not files).
std::set<std::string> arquivosAbertos()
{
  std::set<std::string> s;
  DIR* d = opendir("/proc/self/fd");
  if (d == nullptr)
    return s;
  while (dirent* e = readdir(d)) {
    char alvo[4096] = {};
    const std::string link = std::string("/proc/self/fd/") + e->d_name;
    if (readlink(link.c_str(), alvo, sizeof alvo - 1) > 0 && alvo[0] == '/' && std::strncmp(alvo, "/dev/", 5) != 0)
      s.insert(alvo);
  }
  closedir(d);
  return s;
}

class Atributos : public ::testing::Test {
protected:
  Atributos() : grid(1, 3, 1, 10, 13, 1, 0.0f, 60.0f, 4.0f) {}

  void TearDown() override { esvaziaProcessos(); }

  static void preenche(ArquivoMemoria& f)
  {
    f.preenche([](int i, int j, int k) { return std::cos(6.2831853f * i / 8.0f + 0.3f * j) * (1.0f + k); });
  }

  static std::vector<std::string> textos()
  {
    std::vector<std::string> t;
    for (const auto& m : GravadorMensagens::lista())
      t.push_back(m.first + ": " + m.second);
    return t;
  }

  GridVolumetrico grid;
  GravadorMensagens mensagens;
};

TEST_F(Atributos, EachKindRunsToTheEndUnderItsOwnNameKeepingEveryHeader)
{
  std::vector<std::unique_ptr<Atributo>> prototipos;
  prototipos.emplace_back(new FaseInstantanea());
  prototipos.emplace_back(new FaseAjustada());
  prototipos.emplace_back(new Envelope());
  prototipos.emplace_back(new FrequenciaInstantanea());
  const char* const nomes[] = {"Fase Instantânea", "Fase (ajustada)", "Envelope", "Freqüência Instantânea"};
  for (size_t a = 0; a < prototipos.size(); ++a) {
    SCOPED_TRACE(nomes[a]);
    ArquivoMemoria entrada(grid, 5);
    preenche(entrada);
    std::unique_ptr<Atributo> atributo(prototipos[a]->novaInstancia());
    ASSERT_TRUE(atributo);
    EXPECT_STREQ(atributo->getNome(), nomes[a]);
    AtributoProcesso p(atributo.get());
    std::vector<std::string> nomesVistos;
    Vigia v;
    v.aoNotificar = [&](Processo* x) {
      char nome[Processo::TAMANHO_NOME];
      x->getNome(nome);
      nomesVistos.push_back(nome);
    };
    p.adicionaObservador(&v);
    // The reading grid leaves out the first inline.
    GridVolumetrico leitura(2, 3, 1, 10, 13, 1, 0.0f, 60.0f, 4.0f);
    std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &leitura, "/tmp/saida.vol"));
    ASSERT_TRUE(saida);
    EXPECT_EQ(p.getArquivoSaida(), saida.get());
    EXPECT_EQ(p.getArquivoEntrada(), &entrada);
    EXPECT_EQ(p.getAtributo(), atributo.get());
    EXPECT_STREQ(saida->getNome(), "/tmp/saida.vol");
    EXPECT_STREQ(saida->getNomeArquivo(), "/tmp/saida.vol");
    EXPECT_EQ(saida->getCodigoTipoAtributo(), 5);
    EXPECT_EQ(saida->getGrid()->getNumTracos(), 8);
    EXPECT_EQ(p.getEstado(), Processo::EXECUTANDO);

    rodaAteOFim(p);
    EXPECT_TRUE(atributo->concluido());
    EXPECT_DOUBLE_EQ(p.getProgresso(), 1.0);
    ASSERT_FALSE(nomesVistos.empty());
    for (const std::string& n : nomesVistos)
      EXPECT_EQ(n, nomes[a]);
    EXPECT_TRUE(textos().empty());
    EXPECT_EQ(entrada.leiturasIniciadas, 1);
    EXPECT_EQ(entrada.leiturasTerminadas, 1);
    auto* memoria = static_cast<ArquivoMemoria*>(saida.get());
    EXPECT_EQ(memoria->escritasTerminadas, 1);
    EXPECT_EQ(memoria->headersGravados, (std::vector<unsigned char>{0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(memoria->valores.size(), static_cast<size_t>(8 * grid.getNumTempos()));
    // The first trace of the reading is crossline 10 of inline 2, 2.cos(wt) with w = pi/4: at
    // t = 2 its phase is pi/2 (folded onto itself), its amplitude 2, and its frequency
    // 2.sin(w) / (2.dt) inside the trace.
    const float esperado[] = {1.5707963f, 1.5707963f, 2.0f, 0.1767767f};
    EXPECT_NEAR(memoria->valores[2], esperado[a], 1e-5f);
  }
}

TEST_F(Atributos, BlocksOverThreadsWriteTheBytesOfOneTraceAtATime)
{
  // 66 traces of 1001 samples, a length the transform has no fast radix for.
  const GridVolumetrico g(1, 6, 1, 1, 11, 1, 0.0f, 4000.0f, 4.0f);
  ArquivoMemoria entrada(g, 5);
  entrada.preenche([](int i, int j, int k) {
    return std::sin(0.037f * i * (1 + j % 3)) * (10.0f + k) + 0.5f * std::cos(0.21f * i + j);
  });
  const size_t amostras = static_cast<size_t>(g.getNumTempos());
  std::vector<std::unique_ptr<AtributoTraco>> tipos;
  tipos.emplace_back(new Envelope());
  tipos.emplace_back(new FaseInstantanea());
  tipos.emplace_back(new FaseAjustada());
  tipos.emplace_back(new FrequenciaInstantanea());
  tipos.emplace_back(new Gradiente1D());
  for (const auto& tipo : tipos) {
    SCOPED_TRACE(tipo->getNome());
    // One trace per executaPasso: the form the process had before its steps took blocks.
    GridVolumetrico leitura(g);
    std::unique_ptr<Atributo> umPorVez(tipo->novaInstancia());
    std::unique_ptr<ArquivoVolumetrico> referencia(umPorVez->calcula(&entrada, &leitura, "um.vol"));
    ASSERT_TRUE(referencia);
    const auto& esperado = static_cast<ArquivoMemoria*>(referencia.get())->valores;
    const auto& headersEsperados = static_cast<ArquivoMemoria*>(referencia.get())->headersGravados;
    ASSERT_EQ(esperado.size(), 66 * amostras);
    for (int threads : {1, 3, 8}) {
      SCOPED_TRACE(threads);
      std::unique_ptr<Atributo> a(tipo->novaInstancia());
      static_cast<AtributoTraco*>(a.get())->setThreads(threads);
      AtributoProcesso p(a.get());
      std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &leitura, "blocos.vol"));
      ASSERT_TRUE(saida);
      rodaAteOFim(p);
      EXPECT_TRUE(a->concluido());
      const auto* memoria = static_cast<ArquivoMemoria*>(saida.get());
      ASSERT_EQ(memoria->valores.size(), esperado.size());
      EXPECT_EQ(std::memcmp(memoria->valores.data(), esperado.data(), esperado.size() * sizeof(float)), 0);
      EXPECT_EQ(memoria->headersGravados, headersEsperados);
    }
    // A trace that cannot be read in the middle of a block: the traces before it are written,
    // the same as one at a time, and the run ends with the failure.
    entrada.falhaNoTraco = 40;
    std::unique_ptr<Atributo> a(tipo->novaInstancia());
    static_cast<AtributoTraco*>(a.get())->setThreads(4);
    AtributoProcesso p(a.get());
    std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &leitura, "falha.vol"));
    ASSERT_TRUE(saida);
    rodaAteOFim(p);
    entrada.falhaNoTraco = -1;
    EXPECT_FALSE(a->concluido());
    const auto* memoria = static_cast<ArquivoMemoria*>(saida.get());
    ASSERT_EQ(memoria->valores.size(), 40 * amostras);
    EXPECT_EQ(std::memcmp(memoria->valores.data(), esperado.data(), 40 * amostras * sizeof(float)), 0);
    EXPECT_EQ(memoria->escritasTerminadas, 1);
    ASSERT_FALSE(GravadorMensagens::lista().empty());
    EXPECT_EQ(GravadorMensagens::lista().back().first, "Erro na execucao de Processo.");
  }
}

TEST_F(Atributos, DVPFilesReadAndWrittenManyTracesAtOnceGiveTheBytesOfOneTraceAtATime)
{
  // A 5 x 7 x 301 DVP of each real type, read on grids whose traces lie side by side in the file
  // (the whole file; whole inlines of a sub-range; one inline) and on grids they do not (every
  // other crossline, a shorter time range, decimated time), through the blocks on four threads
  // and one trace per executaPasso; a file cut short fails at the same trace both ways.
  const std::string dir = pastaDeTeste("atributo_dvp_blocos");
  const GridVolumetrico g(1, 5, 1, 1, 7, 1, 0.0f, 1200.0f, 4.0f);
  const int n = g.getNumTempos();
  std::vector<float> valores(static_cast<size_t>(g.getNumTracos()) * n);
  for (size_t i = 0; i < valores.size(); ++i)
    valores[i] = std::sin(0.05f * static_cast<float>(i % n) * (1 + static_cast<float>(i / n % 4))) * 50.0f +
                 static_cast<float>(i / n);
  const struct {
    const char* nome;
    GridVolumetrico leitura;
  } grades[] = {
      {"inteiro", g},
      {"inlines", GridVolumetrico(2, 4, 1, 1, 7, 1, 0.0f, 1200.0f, 4.0f)},
      {"uma inline", GridVolumetrico(3, 3, 1, 1, 7, 1, 0.0f, 1200.0f, 4.0f)},
      {"crosslines alternadas", GridVolumetrico(1, 5, 1, 1, 7, 2, 0.0f, 1200.0f, 4.0f)},
      {"tempo menor", GridVolumetrico(1, 5, 1, 1, 7, 1, 100.0f, 800.0f, 4.0f)},
      {"tempo decimado", GridVolumetrico(1, 5, 1, 1, 7, 1, 0.0f, 1200.0f, 8.0f)},
  };
  for (const char* tipo : {"float", "float_be"}) {
    SCOPED_TRACE(tipo);
    const std::string base = dir + "/" + tipo;
    auto escreve = [&] {
      ArquivoDVP escrito;
      escrito.setNomeArquivo((base + ".dvp").c_str());
      escrito.setTipoAtributo(tipo);
      escrito.setGrid(g);
      ASSERT_TRUE(escrito.iniciaEscrita());
      ASSERT_TRUE(escrito.gravaBloco(valores.data()));
      ASSERT_TRUE(escrito.terminaEscrita());
    };
    escreve();
    for (const auto& grade : grades) {
      SCOPED_TRACE(grade.nome);
      ArquivoDVP entrada((base + ".dvp").c_str());
      GridVolumetrico leitura(grade.leitura);
      Envelope umPorVez;
      std::unique_ptr<ArquivoVolumetrico> referencia(umPorVez.calcula(&entrada, &leitura, (base + "_um.dvp").c_str()));
      ASSERT_TRUE(referencia);
      Envelope e;
      e.setThreads(4);
      AtributoProcesso p(&e);
      std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &leitura, (base + "_blocos.dvp").c_str()));
      ASSERT_TRUE(saida);
      rodaAteOFim(p);
      EXPECT_TRUE(e.concluido());
      const std::string esperado = leArquivo(base + "_um.dat");
      EXPECT_EQ(esperado.size(), static_cast<size_t>(leitura.getNumTracos()) * leitura.getNumTempos() * 4);
      EXPECT_TRUE(leArquivo(base + "_blocos.dat") == esperado);
    }
    // Cut in the middle of the 24th trace once the reading has started: 23 traces done either
    // way, then the failure; neither run leaves its output, and the files of the runs above
    // stay as they were.
    const auto corta = [&] { ASSERT_EQ(truncate((base + ".dat").c_str(), (23 * n + 100) * 4), 0); };
    const std::string antigoUm = leArquivo(base + "_um.dat"), antigoBlocos = leArquivo(base + "_blocos.dat");
    ASSERT_FALSE(antigoUm.empty());
    ArquivoDVP curto((base + ".dvp").c_str());
    GridVolumetrico leitura(g);
    Envelope umPorVez;
    umPorVez.configura(&curto, &leitura, (base + "_um.dvp").c_str());
    std::unique_ptr<ArquivoVolumetrico> saidaUm(umPorVez.getArquivoSaida());
    ASSERT_TRUE(saidaUm);
    ASSERT_TRUE(umPorVez.inicia());
    corta();
    EXPECT_THROW(
        {
          while (umPorVez.executaPasso()) {
          }
        },
        ExcecaoBase);
    umPorVez.termina();
    // Written again, the input is a file the first volume never checked: it is opened anew.
    escreve();
    ArquivoDVP curtoDeNovo((base + ".dvp").c_str());
    Envelope e;
    e.setThreads(4);
    AtributoProcesso p(&e);
    std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&curtoDeNovo, &leitura, (base + "_blocos.dvp").c_str()));
    ASSERT_TRUE(saida);
    corta();
    rodaAteOFim(p);
    EXPECT_FALSE(e.concluido());
    EXPECT_EQ(std::lround(umPorVez.getProgresso() * g.getNumTracos()), 23);
    EXPECT_EQ(std::lround(e.getProgresso() * g.getNumTracos()), 23);
    EXPECT_TRUE(leArquivo(base + "_um.dat") == antigoUm);
    EXPECT_TRUE(leArquivo(base + "_blocos.dat") == antigoBlocos);
    EXPECT_EQ(temporariosEm(dir), std::vector<std::string>{});
  }
}

TEST_F(Atributos, ManyPiecesAtTheirPlacesOnThreadsPausedOrCancelled)
{
  // A DVP of 2400 traces of 301 samples (eleven pieces) read and written at the traces' places by
  // four threads: the bytes of one trace at a time, also when the process is paused after its
  // first step and continued; a run cancelled after its first step leaves no output (nor any
  // temporary), unless it was already whole.
  const std::string dir = pastaDeTeste("atributo_dvp_pecas");
  const GridVolumetrico g(1, 40, 1, 1, 60, 1, 0.0f, 1200.0f, 4.0f);
  const int n = g.getNumTempos();
  {
    ArquivoDVP escrito;
    escrito.setNomeArquivo((dir + "/entrada.dvp").c_str());
    escrito.setTipoAtributo("float");
    escrito.setGrid(g);
    ASSERT_TRUE(escrito.iniciaEscrita());
    std::vector<float> traco(static_cast<size_t>(n));
    for (int k = 0; k < g.getNumTracos(); ++k) {
      for (int i = 0; i < n; ++i)
        traco[static_cast<size_t>(i)] = std::sin(0.05f * i * (1 + k % 7)) * 50.0f + static_cast<float>(k % 13);
      ASSERT_TRUE(escrito.gravaTraco(traco.data()));
    }
    ASSERT_TRUE(escrito.terminaEscrita());
  }
  GridVolumetrico leitura(g);
  {
    ArquivoDVP entrada((dir + "/entrada.dvp").c_str());
    FaseInstantanea umPorVez;
    ASSERT_TRUE(std::unique_ptr<ArquivoVolumetrico>(umPorVez.calcula(&entrada, &leitura, (dir + "/um.dvp").c_str())));
  }
  const std::string esperado = leArquivo(dir + "/um.dat");
  ASSERT_EQ(esperado.size(), static_cast<size_t>(g.getNumTracos()) * n * 4);

  ArquivoDVP entrada((dir + "/entrada.dvp").c_str());
  FaseInstantanea f;
  f.setThreads(4);
  AtributoProcesso p(&f);
  std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &leitura, (dir + "/pausado.dvp").c_str()));
  ASSERT_TRUE(saida);
  processos_executa_passo();
  p.pausa();
  EXPECT_EQ(p.getEstado(), Processo::SUSPENSO);
  p.continua();
  rodaAteOFim(p);
  EXPECT_TRUE(f.concluido());
  EXPECT_TRUE(leArquivo(dir + "/pausado.dat") == esperado);

  std::remove((dir + "/cancelado.dvp").c_str());
  std::remove((dir + "/cancelado.dat").c_str());
  FaseInstantanea c;
  c.setThreads(4);
  AtributoProcesso q(&c);
  std::unique_ptr<ArquivoVolumetrico> cancelado(q.configura(&entrada, &leitura, (dir + "/cancelado.dvp").c_str()));
  ASSERT_TRUE(cancelado);
  processos_executa_passo();
  q.termina();
  // (A fast machine may have done everything by then: the whole file.)
  EXPECT_EQ(c.concluido(), q.getProgresso() == 1.0);
  if (c.concluido()) {
    EXPECT_TRUE(leArquivo(dir + "/cancelado.dat") == esperado);
  } else {
    EXPECT_EQ(tamanhoArquivo(dir + "/cancelado.dat"), -1);
    EXPECT_EQ(tamanhoArquivo(dir + "/cancelado.dvp"), -1);
  }
  EXPECT_EQ(temporariosEm(dir), std::vector<std::string>{});
}

TEST_F(Atributos, AGridWithoutTracesEndsAtOnceConcluded)
{
  ArquivoMemoria entrada(grid, 5);
  Envelope e;
  AtributoProcesso p(&e);
  GridVolumetrico vazio(2, 1, 1, 10, 13, 1, 0.0f, 60.0f, 4.0f);
  ASSERT_EQ(vazio.getNumTracos(), 0);
  std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &vazio, "vazio.vol"));
  ASSERT_TRUE(saida);
  // No pass does a unit: the first one begins the end (the output put in place on a thread).
  rodaAteOFim(p);
  EXPECT_EQ(p.getUltimoPasso(), 0);
  EXPECT_TRUE(e.concluido());
  EXPECT_TRUE(static_cast<ArquivoMemoria*>(saida.get())->valores.empty());
  EXPECT_TRUE(textos().empty());
}

TEST_F(Atributos, AnEarlyEndKeepsTheTracesWrittenAndIsNotConcluded)
{
  // Traces of 65,536 samples, a trace to a piece; the run's thread is held at the fourth trace,
  // the process paused there and ended: the traces before it are written, nothing after.
  GridVolumetrico longo(1, 3, 1, 1, 4, 1, 0.0f, 4.0f * 65535, 4.0f);
  const int nt = longo.getNumTempos();
  ArquivoMemoria entrada(longo, 5);
  entrada.preenche([](int i, int j, int k) { return std::sin(0.01f * static_cast<float>(i + 7 * j + 11 * k)); });
  PortaoLeitura portao(3);
  entrada.antesDeLer = [&portao](int t) { portao.antesDe(t); };
  FaseInstantanea f;
  f.setThreads(1);
  AtributoProcesso p(&f);
  std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &longo, "parcial.vol"));
  ASSERT_TRUE(saida);
  processos_executa_passo(); // starts the run's thread
  portao.esperaChegada();
  p.pausa();
  portao.abre();
  p.termina();
  p.termina(); // a second end closes nothing again
  EXPECT_EQ(p.getEstado(), Processo::ENCERRADO);
  EXPECT_FALSE(f.concluido());
  auto* memoria = static_cast<ArquivoMemoria*>(saida.get());
  ASSERT_EQ(memoria->valores.size() % static_cast<size_t>(nt), 0u);
  const size_t feitos = memoria->valores.size() / static_cast<size_t>(nt);
  EXPECT_GE(feitos, 3u);
  EXPECT_LE(feitos, 4u);
  EXPECT_EQ(entrada.leiturasTerminadas, 1);
  EXPECT_EQ(memoria->escritasTerminadas, 1);
  EXPECT_TRUE(textos().empty());
}

TEST_F(Atributos, TheProcessMessages)
{
  const std::string inicioCalculo = "AtributoProcesso: Erro na inicialização do calculo do atributo";
  const std::string inicioProcesso = "AtributoProcesso: Erro na inicialização do processo";
  const std::string fim = "AtributoProcesso: Erro na finalização do processo";

  // No output file: nothing else happens.
  {
    ArquivoMemoria entrada(grid, 5);
    entrada.copiasFalham = true;
    Envelope e;
    AtributoProcesso p(&e);
    EXPECT_EQ(p.configura(&entrada, &grid, "x.vol"), nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{inicioCalculo});
    EXPECT_EQ(entrada.leiturasIniciadas, 0);
    EXPECT_EQ(processos_numero(), 0);
    GravadorMensagens::lista().clear();
  }
  // The writing cannot start: the output is the caller's, the reading started is ended, the
  // process stays ready and unregistered.
  {
    ArquivoCopiaRuim entrada(grid, ArquivoCopiaRuim::NAO_INICIA);
    Envelope e;
    AtributoProcesso p(&e);
    std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &grid, "x.vol"));
    EXPECT_TRUE(saida);
    EXPECT_EQ(textos(), std::vector<std::string>{inicioProcesso});
    EXPECT_EQ(p.getEstado(), Processo::PRONTO);
    EXPECT_EQ(processos_numero(), 0);
    EXPECT_EQ(entrada.leiturasIniciadas, 1);
    EXPECT_EQ(entrada.leiturasTerminadas, 1);
    char nome[Processo::TAMANHO_NOME];
    p.getNome(nome);
    EXPECT_STREQ(nome, "<sem_nome>");
    GravadorMensagens::lista().clear();
  }
  // The output cannot be closed: the process still finishes.
  {
    ArquivoCopiaRuim entrada(grid, ArquivoCopiaRuim::NAO_FECHA);
    FaseAjustada f;
    AtributoProcesso p(&f);
    std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &grid, "x.vol"));
    ASSERT_TRUE(saida);
    rodaAteOFim(p);
    EXPECT_EQ(textos(), std::vector<std::string>{fim});
    EXPECT_EQ(p.getEstado(), Processo::ENCERRADO);
  }
}

TEST_F(Atributos, AStepThatFailsEndsTheRunWithAMessageAndClosesTheFilesOnce)
{
  ArquivoMemoria entrada(grid, 5);
  preenche(entrada);
  entrada.falhaNoTraco = 3;
  Envelope e;
  AtributoProcesso p(&e);
  std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &grid, "falha.vol"));
  ASSERT_TRUE(saida);
  rodaAteOFim(p);
  EXPECT_EQ(p.getEstado(), Processo::ENCERRADO);
  EXPECT_FALSE(e.concluido());
  ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
  EXPECT_EQ(GravadorMensagens::lista()[0].first, "Erro na execucao de Processo.");
  EXPECT_EQ(entrada.leiturasTerminadas, 1);
  EXPECT_EQ(static_cast<ArquivoMemoria*>(saida.get())->escritasTerminadas, 1);
  // The process window's end after that closes nothing again.
  p.termina();
  EXPECT_EQ(entrada.leiturasTerminadas, 1);

  // A trace the file does not give (bytes where reals are asked) is a read failure too.
  ArquivoMemoria bytes(grid, 6);
  FrequenciaInstantanea fr;
  AtributoProcesso q(&fr);
  std::unique_ptr<ArquivoVolumetrico> s2(q.configura(&bytes, &grid, "bytes.vol"));
  ASSERT_TRUE(s2);
  rodaAteOFim(q);
  EXPECT_FALSE(fr.concluido());
  ASSERT_EQ(GravadorMensagens::lista().size(), 2u);
  EXPECT_NE(GravadorMensagens::lista()[1].second.find("Não foi possível ler o traço 1 de 12"), std::string::npos)
      << GravadorMensagens::lista()[1].second;
}

TEST_F(Atributos, CalculaRunsEverythingAndDeletesTheOutputWhenTheStartFails)
{
  ArquivoMemoria entrada(grid, 5);
  preenche(entrada);
  Envelope e;
  std::unique_ptr<ArquivoVolumetrico> saida(e.calcula(&entrada, &grid, "tudo.vol"));
  ASSERT_TRUE(saida);
  EXPECT_TRUE(e.concluido());
  EXPECT_EQ(static_cast<ArquivoMemoria*>(saida.get())->valores.size(), entrada.valores.size());

  ArquivoCopiaRuim ruim(grid, ArquivoCopiaRuim::NAO_INICIA);
  Envelope f;
  EXPECT_EQ(f.calcula(&ruim, &grid, "nada.vol"), nullptr);
  EXPECT_EQ(f.getArquivoSaida(), nullptr);
  EXPECT_EQ(ruim.leiturasIniciadas, 1);
  EXPECT_EQ(ruim.leiturasTerminadas, 1);

  // A trace that fails: the exception goes on, the files are closed and no output is left.
  entrada.falhaNoTraco = 4;
  Envelope g;
  EXPECT_THROW(g.calcula(&entrada, &grid, "falha.vol"), ExcecaoLerArquivo);
  EXPECT_EQ(g.getArquivoSaida(), nullptr);
  EXPECT_FALSE(g.concluido());
  EXPECT_EQ(entrada.leiturasIniciadas, entrada.leiturasTerminadas);
}

TEST_F(Atributos, ConverterCopiesBytesAndQuantiserOrRealsIntoADVPAndLeavesNoDescriptorOpen)
{
  const std::string dir = pastaDeTeste("atributo_conversor");
  const std::set<std::string> antes = arquivosAbertos();
  {
    // One byte per value, with a quantiser.
    ArquivoMemoria entrada(grid, 6);
    for (size_t i = 0; i < entrada.valores.size(); ++i)
      entrada.valores[i] = static_cast<float>((i * 37) % 256);
    Quantizador q(-2.0f, 2.0f, -10.0f, 10.0f, false);
    entrada.setQuantizador(&q);
    ConversorDVP c;
    AtributoProcesso p(&c);
    std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &grid, (dir + "/bytes.dvp").c_str()));
    ASSERT_TRUE(saida);
    EXPECT_NE(dynamic_cast<ArquivoDVP*>(saida.get()), nullptr);
    rodaAteOFim(p);
    EXPECT_TRUE(c.concluido());
    EXPECT_EQ(arquivosAbertos(), antes);
    ASSERT_NE(saida->getQuantizador(), nullptr);
    EXPECT_NE(saida->getQuantizador(), entrada.getQuantizador());
    EXPECT_EQ(saida->getCodigoTipoAtributo(), 6);
    const std::vector<unsigned char> lidos = leValores<unsigned char>(dir + "/bytes.dat");
    ASSERT_EQ(lidos.size(), entrada.valores.size());
    for (size_t i = 0; i < lidos.size(); ++i)
      EXPECT_EQ(lidos[i], static_cast<unsigned char>(entrada.valores[i])) << i;
    ArquivoDVP reaberto((dir + "/bytes.dvp").c_str());
    EXPECT_EQ(reaberto.getBytesPorAtributo(), 1);
  }
  {
    // Reals, no quantiser; the reading grid is a sub-grid.
    ArquivoMemoria entrada(grid, 5);
    preenche(entrada);
    ConversorDVP c;
    AtributoProcesso p(&c);
    GridVolumetrico leitura(2, 3, 1, 11, 12, 1, 8.0f, 40.0f, 4.0f);
    std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &leitura, (dir + "/reais.dvp").c_str()));
    ASSERT_TRUE(saida);
    rodaAteOFim(p);
    EXPECT_TRUE(c.concluido());
    EXPECT_EQ(saida->getQuantizador(), nullptr);
    EXPECT_EQ(saida->getCodigoTipoAtributo(), 5);
    const std::vector<float> lidos = leValores<float>(dir + "/reais.dat");
    ASSERT_EQ(lidos.size(), 4u * 9u);
    // "float_be" on disk: compare after swapping back.
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 9; ++i) {
          float v = lidos[(k * 2 + j) * 9 + i];
          unsigned char* b = reinterpret_cast<unsigned char*>(&v);
          std::swap(b[0], b[3]);
          std::swap(b[1], b[2]);
          EXPECT_EQ(v, entrada.valor(i + 2, j + 1, k + 1)) << k << " " << j << " " << i;
        }
  }
  {
    // A DVP input whose samples file is too short for the grid: refused before anything is
    // written, files closed.
    ArquivoDVP curto;
    curto.setNomeArquivo((dir + "/curto.dvp").c_str());
    curto.setTipoAtributo("float");
    curto.setGrid(grid);
    ASSERT_TRUE(curto.iniciaEscrita());
    std::vector<float> t(static_cast<size_t>(grid.getNumTempos()), 1.0f);
    for (int i = 0; i < 5; ++i)
      ASSERT_TRUE(curto.gravaTraco(t.data()));
    ASSERT_TRUE(curto.terminaEscrita());
    ArquivoDVP entrada((dir + "/curto.dvp").c_str());
    Envelope e;
    AtributoProcesso p(&e);
    std::unique_ptr<ArquivoVolumetrico> saida(p.configura(&entrada, &grid, (dir + "/env.dvp").c_str()));
    ASSERT_TRUE(saida);
    EXPECT_EQ(p.getEstado(), Processo::PRONTO);
    EXPECT_FALSE(e.concluido());
    ASSERT_FALSE(GravadorMensagens::lista().empty());
    // The message says why: the samples file's own refusal follows it.
    EXPECT_EQ(GravadorMensagens::lista().back().first, "AtributoProcesso");
    const std::string& m = GravadorMensagens::lista().back().second;
    EXPECT_EQ(m.rfind("Erro na inicialização do processo\n", 0), 0u) << m;
    EXPECT_NE(m.find("menor que o grid"), std::string::npos) << m;
    EXPECT_EQ(tamanhoArquivo(dir + "/env.dat"), -1);
    // Closed by the refusal, not by the files' destructors.
    EXPECT_EQ(arquivosAbertos(), antes);
  }
  EXPECT_EQ(arquivosAbertos(), antes);
}

// Outputs that replace old files on a disk that fills up once the run has started (a file-size
// limit): an attribute's SEG-Y output whose bytes wait in its buffer until the close (where its
// binary header is written again), a filter's DVP samples that fail at their last flush, and
// quantised SEG-Y and DVP copies, whose traces are written at their places and fail as they
// are; and a quantised copy whose samples go to a full device, where they fail at the close.
// Each message names the output's file and the system's reason; the old files stay byte for
// byte and no temporary is left.
TEST_F(Atributos, AnOutputOnAFullDiskNamesTheFileAndTheReason)
{
  const std::string p = pastaDeTeste("saida_disco_cheio");
  // 3 x 4 traces of 50 samples: 2400 bytes of reals, 1800 of gradient codes, 600 quantised.
  apoio_segy::Cubo cubo;
  cubo.amostras = 50;
  cubo.intervaloUs = 4000;
  cubo.grade(1, 3, 1, 1, 4, 1, 0);
  cubo.grava(p + "/entrada.sgy");
  const GridVolumetrico g = cubo.grid(1, 3, 1, 1, 4, 1);
  {
    ArquivoDVP dvp;
    dvp.setNomeArquivo((p + "/entrada.dvp").c_str());
    dvp.setTipoAtributo("float");
    dvp.setGrid(g);
    ASSERT_TRUE(dvp.iniciaEscrita());
    std::vector<float> v(static_cast<size_t>(g.getNumTracos()) * 50);
    for (size_t i = 0; i < v.size(); ++i)
      v[i] = std::sin(0.3f * static_cast<float>(i)) * 5.0f;
    ASSERT_TRUE(dvp.gravaBloco(v.data()));
    ASSERT_TRUE(dvp.terminaEscrita());
  }
  Quantizador q(-5.0f, 5.0f, -10.0f, 10.0f, false);
  // Each case starts its run over the input and answers the process to step.
  const struct {
    const char* nome;
    const char* entrada;
    const char* saida;             // the file the failure names
    std::vector<const char*> velhos; // the old files the output replaces
    const char* inicio;            // the message, up to the output's exception
    int erro;                      // the system's reason
  } casos[] = {
      {"Envelope SEG-Y", "entrada.sgy", "envelope.sgy", {"envelope.sgy"},
       "AtributoProcesso|Erro na finalização do processo\nErro na gravacao de arquivo.\n", EFBIG},
      {"Gradiente DVP", "entrada.dvp", "gradiente.dat", {"gradiente.dvp", "gradiente.dat"},
       "AtributoProcesso|Erro na finalização do processo\nErro na gravacao de arquivo.\n", EFBIG},
      {"Quantizar SEG-Y", "entrada.sgy", "quantizado.sgy", {"quantizado.sgy"},
       "QuantizaProcesso|Ocorreu algum erro durante a quantização \n\nErro na gravacao de arquivo.\n", EFBIG},
      {"Quantizar DVP", "entrada.dvp", "quantizado.dat", {"quantizado.dvp", "quantizado.dat"},
       "QuantizaProcesso|Ocorreu algum erro durante a quantização \n\nErro na gravacao de arquivo.\n", EFBIG},
      {"Quantizar DVP cheio", "entrada.dvp", "cheio.dat", {"cheio.dvp"},
       "QuantizaProcesso|Erro na finalização do processo de quantização\nErro na gravacao de arquivo.\n",
       ENOSPC},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    GravadorMensagens::lista().clear();
    for (const char* v : c.velhos)
      escreveArquivo(p + "/" + v, std::string("conteudo antigo de ") + v);
    if (c.erro == ENOSPC) {
      std::remove((p + "/" + c.saida).c_str());
      ASSERT_EQ(::symlink("/dev/full", (p + "/" + c.saida).c_str()), 0);
    }
    const std::string caminhoEntrada = p + "/" + c.entrada;
    std::unique_ptr<ArquivoVolumetrico> entrada(
        std::strstr(c.entrada, ".sgy") ? static_cast<ArquivoVolumetrico*>(cubo.arquivo(caminhoEntrada, g, 0))
                                       : new ArquivoDVP(caminhoEntrada.c_str()));
    GridVolumetrico leitura(g);
    const std::string saida = p + "/" + c.velhos[0];
    Envelope envelope;
    Gradiente gradiente;
    std::unique_ptr<Processo> processo;
    std::unique_ptr<ArquivoVolumetrico> copia;
    if (std::strncmp(c.nome, "Quantizar", 9) == 0) {
      ASSERT_TRUE(entrada->iniciaLeitura());
      auto* qp = new QuantizaProcesso(entrada.get());
      processo.reset(qp);
      ASSERT_TRUE(qp->iniciaQuantizacao(&q, saida.c_str()));
      copia.reset(entrada->getCopiaQuantizada());
    } else {
      Atributo* a = std::strstr(c.nome, "Gradiente") ? static_cast<Atributo*>(&gradiente) : &envelope;
      auto* ap = new AtributoProcesso(a);
      processo.reset(ap);
      copia.reset(ap->configura(entrada.get(), &leitura, saida.c_str()));
    }
    ASSERT_TRUE(copia);
    ASSERT_EQ(processo->getEstado(), Processo::EXECUTANDO);
    {
      LimiteDeTamanho limite(100);
      rodaAteOFim(*processo);
    }
    ASSERT_EQ(GravadorMensagens::lista().size(), 1u);
    const std::string vista = GravadorMensagens::lista()[0].first + "|" + GravadorMensagens::lista()[0].second;
    EXPECT_EQ(vista.substr(0, std::strlen(c.inicio)), c.inicio) << vista;
    const std::string arquivo = p + "/" + c.saida;
    EXPECT_EQ(vista.substr(std::strlen(c.inicio), arquivo.size() + 1), arquivo + "\n") << vista;
    EXPECT_NE(vista.find("\"" + std::string(std::strerror(c.erro)) + "\""), std::string::npos) << vista;
    for (const char* v : c.velhos)
      EXPECT_EQ(leArquivo(p + "/" + v), std::string("conteudo antigo de ") + v) << v;
    EXPECT_EQ(temporariosEm(p), std::vector<std::string>{});
    struct stat elo;
    if (c.erro == ENOSPC) {
      EXPECT_TRUE(::lstat((p + "/" + c.saida).c_str(), &elo) == 0 && S_ISLNK(elo.st_mode));
    }
  }
}

} // namespace
