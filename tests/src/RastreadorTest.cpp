// The horizon tracker: its heap (order, in-place updates, equal keys, bounds), and the tracking
// of synthetic reflectors (Ricker wavelets quantised to bytes) through the scheduler: a dipping
// event followed from one seed, identical traces, amplitude bounds, two seeds in one cell, a
// seed outside the volume, the redraws of the horizon, and the normals and time range re-meshed
// around the nodes accepted since the last redraw equal to a whole rebuild.
#include "ApoioProcesso.h"
#include "ExcecaoBase.h"
#include "ExcecaoMemoriaInsuficiente.h"
#include "GridVolumetrico.h"
#include "HeapRastreador.h"
#include "Horizonte.h"
#include "Lista.h"
#include "RastreadorOtimizador.h"
#include "Semente.h"
#include "VolumeUChar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(HeapRastreador, OrdemAtualizacaoEChavesIguais)
{
  HeapRastreador h(4, 3);
  // (coluna, linha, chave): inserted in this order; (1, 0) improves in place, (2, 2) tries an
  // equal key and a lower one, both refused.
  const struct {
    int coluna, linha;
    float chave;
    bool aceito;
  } insercoes[] = {{0, 0, 0.2f, true}, {1, 0, 0.5f, true}, {2, 2, 0.9f, true}, {3, 1, 0.5f, true},
                   {1, 0, 0.95f, true}, {2, 2, 0.9f, false}, {2, 2, 0.1f, false}, {0, 1, 0.5f, true}};
  for (const auto& c : insercoes)
    EXPECT_EQ(h.insere(c.coluna, c.linha, 10 * c.coluna + c.linha, c.chave, 1), c.aceito) << c.coluna << c.linha;
  // Equal keys come out in the order they went in.
  const std::vector<std::vector<int>> esperado = {{1, 0}, {2, 2}, {3, 1}, {0, 1}, {0, 0}};
  std::vector<std::vector<int>> obtido;
  int coluna, linha, amostra, passo;
  float chave;
  while (h.retiraMelhor(&coluna, &linha, &amostra, &chave, &passo)) {
    EXPECT_EQ(amostra, 10 * coluna + linha);
    obtido.push_back({coluna, linha});
  }
  EXPECT_EQ(obtido, esperado);
  // A cell taken out keeps its record: a new candidate must beat it.
  EXPECT_FALSE(h.insere(1, 0, 0, 0.95f, 2));
  EXPECT_TRUE(h.insere(1, 0, 0, 0.96f, 2));
  EXPECT_TRUE(h.consulta(1, 0, &amostra, &chave, &passo));
  EXPECT_EQ(passo, 2);
  EXPECT_FALSE(h.consulta(3, 2, &amostra, &chave, &passo));
  EXPECT_THROW(h.insere(4, 0, 0, 1.0f, 1), ExcecaoBase);
  EXPECT_THROW(h.insere(0, -1, 0, 1.0f, 1), ExcecaoBase);
  EXPECT_THROW(h.consulta(0, 3, &amostra, &chave, &passo), ExcecaoBase);
}

double ricker(double t)
{
  const double a = (M_PI * 0.12 * t) * (M_PI * 0.12 * t);
  return (1 - 2 * a) * std::exp(-a);
}

// A volume of nt samples on inlines 100, 102, ... and crosslines 10, 11, ..., time 0, 4, ...;
// the byte at (t, u, v) is 127 + escala(u, v) * ricker(t - pico(u, v)), rounded.
struct Cenario {
  int nt, nxl, nil;
  std::function<double(int, int)> pico;
  std::function<double(int, int)> escala;
  std::unique_ptr<VolumeUChar> volume;

  void monta()
  {
    volume.reset(new VolumeUChar(nt, nxl, nil));
    volume->setGrid(GridVolumetrico(100, 100 + 2 * (nil - 1), 2, 10, 10 + nxl - 1, 1, 0.0f, 4.0f * (nt - 1), 4.0f));
    for (int v = 0; v < nil; ++v)
      for (int u = 0; u < nxl; ++u)
        for (int t = 0; t < nt; ++t)
          volume->getAmostras()[t + (u + v * nxl) * nt] =
              static_cast<unsigned char>(std::lround(127 + escala(u, v) * ricker(t - pico(u, v))));
  }
};

// Tracks from the seeds (inline, crossline, time) to the end; answers the horizon.
std::unique_ptr<Horizonte> rastreia(Cenario& c, const std::vector<std::vector<float>>& sementes,
                                    RastreadorOtimizador& r, std::function<void()> aposPasso = nullptr)
{
  std::unique_ptr<Horizonte> h(new Horizonte());
  h->setNome("horizonte001");
  Lista lista;
  std::vector<std::unique_ptr<Semente>> donas;
  for (const auto& s : sementes) {
    donas.emplace_back(new Semente(static_cast<int>(s[0]), static_cast<int>(s[1]), s[2]));
    lista.adiciona(donas.back().get());
  }
  r.inicia(h.get(), c.volume.get(), &lista);
  EXPECT_EQ(r.getEstado(), Processo::EXECUTANDO);
  int passes = 0;
  while (r.getEstado() != Processo::ENCERRADO && passes < 100000) {
    processos_executa_passo();
    ++passes;
    if (aposPasso)
      aposPasso();
  }
  EXPECT_EQ(r.getEstado(), Processo::ENCERRADO);
  EXPECT_LE(r.getProgresso(), 1.0);
  lista.limpa();
  return h;
}

TEST(RastreadorOtimizador, RefletorInclinado)
{
  Cenario c{60, 12, 10, [](int u, int v) { return 20 + 0.6 * u + 0.35 * v; }, [](int, int) { return 110.0; }, {}};
  c.monta();
  RastreadorOtimizador r;
  // Seed at crossline index 5, inline index 4, on the peak.
  const int pico = static_cast<int>(std::lround(c.pico(5, 4)));
  auto h = rastreia(c, {{108, 15, 4.0f * pico}}, r);
  char nome[Processo::TAMANHO_NOME];
  r.getNome(nome);
  EXPECT_STREQ(nome, "RastreadorOtimizador - horizonte001");
  for (int v = 0; v < c.nil; ++v)
    for (int u = 0; u < c.nxl; ++u) {
      ASSERT_GE(h->getAltura(v, u), 0.0f) << u << "," << v;
      EXPECT_NEAR(h->getAltura(v, u) / 4.0f, c.pico(u, v), 1.0) << u << "," << v;
      EXPECT_GE(h->getAtributo(v, u), 127);
    }
  EXPECT_EQ(r.getHorizonte(), h.get());
  esvaziaProcessos();
}

TEST(RastreadorOtimizador, TracosIguaisAceitamAProximaCrosslinePrimeiro)
{
  Cenario c{40, 7, 6, [](int, int) { return 18.0; }, [](int, int) { return 100.0; }, {}};
  c.monta();
  RastreadorOtimizador r;
  std::unique_ptr<Horizonte> h(new Horizonte());
  Lista lista;
  Semente s(106, 13, 72.0f);
  lista.adiciona(&s);
  r.inicia(h.get(), c.volume.get(), &lista);
  processos_executa_passo();
  // Seed (3, 3); after one step only (4, 3) besides it.
  for (int v = 0; v < c.nil; ++v)
    for (int u = 0; u < c.nxl; ++u) {
      const bool definido = (u == 3 && v == 3) || (u == 4 && v == 3);
      EXPECT_EQ(h->getAltura(v, u) >= 0.0f, definido) << u << "," << v;
    }
  while (r.getEstado() != Processo::ENCERRADO)
    processos_executa_passo();
  for (int v = 0; v < c.nil; ++v)
    for (int u = 0; u < c.nxl; ++u)
      EXPECT_FLOAT_EQ(h->getAltura(v, u), 72.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(r.getProgresso()), 1.0f);
  lista.limpa();
  esvaziaProcessos();
}

TEST(RastreadorOtimizador, LimitesDeAmplitudeESementes)
{
  // Peaks of 200 on crosslines 0 to 5, of 210 beyond; bounds 200..200 keep the tracker on the
  // first six crosslines.
  Cenario c{40, 10, 4, [](int, int) { return 15.0; }, [](int u, int) { return u < 6 ? 73.0 : 83.0; }, {}};
  c.monta();
  {
    RastreadorOtimizador r;
    r.setParametros(3, 3, 200, 200);
    int w, s, menor, maior;
    r.getParametros(&w, &s, &menor, &maior);
    EXPECT_EQ(std::vector<int>({w, s, menor, maior}), std::vector<int>({3, 3, 200, 200}));
    auto h = rastreia(c, {{100, 11, 60.0f}}, r);
    for (int v = 0; v < c.nil; ++v)
      for (int u = 0; u < c.nxl; ++u) {
        EXPECT_EQ(h->getAltura(v, u) >= 0.0f, u < 6) << u << "," << v;
        if (u < 6) {
          EXPECT_EQ(h->getAtributo(v, u), 200);
        }
      }
  }
  {
    // Two seeds in one cell (the later one's pass owns it) and one outside the volume.
    RastreadorOtimizador r;
    r.setParametros(-2, -1, 0, 255);
    auto h = rastreia(c, {{102, 12, 56.0f}, {102, 12, 60.0f}, {200, 12, 60.0f}, {102, 12, 900.0f}}, r);
    EXPECT_FLOAT_EQ(h->getAltura(1, 2), 60.0f);
  }
  esvaziaProcessos();
}

// A seed typed on a sample of a grid in seconds (0.020 on a 0.004 step, which is 4.9999995 steps
// in float) starts on that sample, as slices and probes take it, not on the one before.
TEST(RastreadorOtimizador, SementeNaAmostraDigitada)
{
  const int nt = 20, nxl = 3, nil = 3;
  VolumeUChar volume(nt, nxl, nil);
  volume.setGrid(GridVolumetrico(100, 102, 1, 10, 12, 1, 0.0f, 0.004f * (nt - 1), 0.004f));
  for (int k = 0; k < nt * nxl * nil; ++k)
    volume.getAmostras()[k] = static_cast<unsigned char>(127 + 100 * ricker(k % nt - 5));
  for (float tempo : {0.020f, 0.044f, 0.012f}) {
    RastreadorOtimizador r;
    Horizonte h;
    Lista lista;
    Semente s(101, 11, tempo);
    lista.adiciona(&s);
    r.inicia(&h, &volume, &lista);
    processos_executa_passo();
    EXPECT_NEAR(h.getAltura(1, 1), tempo, 1e-6) << tempo;
    while (r.getEstado() != Processo::ENCERRADO)
      processos_executa_passo();
    lista.limpa();
  }
  esvaziaProcessos();
}

TEST(RastreadorOtimizador, JanelasEnormes)
{
  Cenario c{40, 8, 5, [](int u, int v) { return 15 + 0.5 * u + 0.3 * v; }, [](int, int) { return 100.0; }, {}};
  c.monta();
  const std::vector<std::vector<float>> semente = {{104, 13, 4.0f * 17}};
  // A search window past the trace searches the whole trace: the horizon of a window as long as
  // the trace.
  RastreadorOtimizador inteiro, enorme;
  inteiro.setParametros(3, 40, 0, 255);
  enorme.setParametros(3, std::numeric_limits<int>::max(), 0, 255);
  auto a = rastreia(c, semente, inteiro);
  auto b = rastreia(c, semente, enorme);
  for (int v = 0; v < c.nil; ++v)
    for (int u = 0; u < c.nxl; ++u)
      EXPECT_EQ(a->getAltura(v, u), b->getAltura(v, u)) << u << "," << v;
  // A trace window of more values than an int counts is refused at the start.
  for (int w : {(std::numeric_limits<int>::max() - 1) / 2 + 1, std::numeric_limits<int>::max()}) {
    RastreadorOtimizador r;
    r.setParametros(w, 1, 127, 255);
    Horizonte h;
    Lista lista;
    Semente s(104, 13, 68.0f);
    lista.adiciona(&s);
    EXPECT_THROW(r.inicia(&h, c.volume.get(), &lista), ExcecaoMemoriaInsuficiente) << w;
    EXPECT_NE(r.getEstado(), Processo::EXECUTANDO);
    lista.limpa();
  }
  esvaziaProcessos();
}

class ContaAvisos : public Observador {
public:
  std::function<void()> aoNotificar;
  void atualiza(Observavel*, Aviso*) override { aoNotificar(); }
};

TEST(RastreadorOtimizador, RedesenhaACada100PassosENoFim)
{
  Cenario c{30, 15, 10, [](int u, int v) { return 12 + 0.2 * u + 0.1 * v; }, [](int, int) { return 100.0; }, {}};
  c.monta();
  RastreadorOtimizador r;
  RastreadorOtimizador::contadorPassos = 0;
  int passos = 0;
  std::vector<int> redesenhos;
  ContaAvisos passo, redesenho;
  passo.aoNotificar = [&] { ++passos; };
  redesenho.aoNotificar = [&] { redesenhos.push_back(passos); };
  r.adicionaObservador(&passo);
  std::unique_ptr<Horizonte> h(new Horizonte());
  h->adicionaObservador(&redesenho);
  Lista lista;
  Semente s(108, 17, 4.0f * 13);
  lista.adiciona(&s);
  r.inicia(h.get(), c.volume.get(), &lista);
  passos = 0;
  while (r.getEstado() != Processo::ENCERRADO)
    processos_executa_passo();
  // 150 traces: the seed and 149 steps; the horizon is redrawn after the 101st step and at the
  // end (the final notification of the process counts as one more).
  EXPECT_EQ(redesenhos, (std::vector<int>{100, 149}));
  EXPECT_EQ(passos, 150);
  h->removeObservador(&redesenho);
  r.removeObservador(&passo);
  lista.limpa();
  esvaziaProcessos();
}

// At every redraw during the run the normals re-meshed around the nodes accepted since the last
// one, and the time range widened by them, are those a whole rebuild gives, with the increments of the horizon 1 x 1 or 2 x 3, and
// after a change of the increments in the middle of the run.
TEST(RastreadorOtimizador, AMalhaParcialACada100PassosIgualAMalhaInteira)
{
  Cenario c{40, 37, 29, [](int u, int v) { return 18 + 5 * std::sin(u / 6.0) + 0.3 * v; },
            [](int u, int v) { return 90.0 + (u * 7 + v * 3) % 20; }, {}};
  c.monta();
  const struct {
    int di, dc;
    bool muda;
  } casos[] = {{1, 1, false}, {2, 3, false}, {1, 1, true}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.di) + "x" + std::to_string(caso.dc) + (caso.muda ? " muda" : ""));
    RastreadorOtimizador r;
    RastreadorOtimizador::contadorPassos = 0;
    std::unique_ptr<Horizonte> h(new Horizonte());
    Lista lista;
    // Two seeds: the fronts meet and nodes are accepted again.
    Semente s1(100 + 2 * 5, 10 + 6, 4.0f * std::lround(c.pico(6, 5)));
    Semente s2(100 + 2 * 22, 10 + 30, 4.0f * std::lround(c.pico(30, 22)));
    lista.adiciona(&s1);
    lista.adiciona(&s2);
    r.inicia(h.get(), c.volume.get(), &lista);
    h->setIncrementos(caso.di, caso.dc);
    auto normais = [&] {
      std::vector<float> n;
      for (int v = 0; v < c.nil; ++v)
        for (int u = 0; u < c.nxl; ++u) {
          float x, y, z;
          h->getNormal(v, u, &x, &y, &z);
          n.insert(n.end(), {x, y, z});
        }
      return n;
    };
    int redesenhos = 0;
    ContaAvisos redesenho;
    redesenho.aoNotificar = [&] {
      if (r.getEstado() == Processo::ENCERRADO)
        return;
      ++redesenhos;
      const std::vector<float> parcial = normais();
      const float t0 = h->getGrid()->getTempoInicial(), t1 = h->getGrid()->getTempoFinal();
      h->atualizaMalha();
      h->atualizaFaixaTempo();
      const std::vector<float> inteira = normais();
      EXPECT_EQ(std::memcmp(parcial.data(), inteira.data(), parcial.size() * sizeof(float)), 0) << redesenhos;
      EXPECT_EQ(t0, h->getGrid()->getTempoInicial()) << redesenhos;
      EXPECT_EQ(t1, h->getGrid()->getTempoFinal()) << redesenhos;
      if (caso.muda && redesenhos == 3)
        h->setIncrementos(3, 2);
    };
    h->adicionaObservador(&redesenho);
    while (r.getEstado() != Processo::ENCERRADO)
      processos_executa_passo();
    EXPECT_GE(redesenhos, 9);
    h->removeObservador(&redesenho);
    lista.limpa();
    esvaziaProcessos();
  }
}

} // namespace
