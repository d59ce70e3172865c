// The SEG-Y geometry scan on files made in code: both sort orders and byte orders in the
// stepped and the at-once form, the irregular files the scan accepts or refuses, fallbacks for
// header fields of 0, truncated files, the amplitude range inside a sub-grid, and the process
// side (notifications, progress, cancelling, the scheduler, the reading done on the scan's own
// thread). Each runs on one thread and on every core; tables of files, long and short traces,
// compare the two ways field by field, and the threads' memory stays a few pieces.
#include "ApoioProcesso.h"
#include "ApoioSanitizador.h"
#include "ApoioSegY3D.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoSegY.h"
#include "ExcecaoSegY3D.h"
#include "ExcecaoSegY3DCDPIndefinido.h"
#include "ExcecaoSegY3DLineCDPIndefinidos.h"
#include "ExcecaoSegY3DLineIndefinida.h"
#include "ExcecaoSegYBuffInsuficiente.h"
#include "FaixaValores.h"
#include "GridVolumetrico.h"
#include "SegY.h"
#include "SegY3D.h"
#include "processos.h"
#include "ApoioRequisitos.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

namespace fs = std::filesystem;

class VarreduraBase : public ::testing::Test {
protected:
  void SetUp() override
  {
    std::string teste = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(teste.begin(), teste.end(), '/', '_');
    pasta = fs::path(TARN_TEST_OUTPUT) / "segy3d" / teste;
    fs::create_directories(pasta);
  }
  void TearDown() override
  {
    SegY3D::setThreads(0);
    while (processos_numero() > 0)
      processos_remove_indice(0);
    std::error_code e;
    fs::remove_all(pasta, e);
  }

  std::string caminho(const std::string& nome) const { return (pasta / nome).string(); }

  // A reader set up as the file was written.
  static std::unique_ptr<SegY> abre(const std::string& nome, const ArquivoTeste& a)
  {
    std::unique_ptr<SegY> r(new SegY(nome.c_str()));
    if (!a.bigEndian)
      r->setSwap(false);
    r->setByteLine(a.byteLine);
    r->setByteCrossline(a.byteCrossline);
    return r;
  }

  // The stepped scan to its end, as the volume-file factory runs it.
  static std::unique_ptr<SegY3D> passoAPasso(SegY* r)
  {
    std::unique_ptr<SegY3D> s(new SegY3D(r));
    s->inicia();
    for (int i = 0; i < 100000 && s->getEstado() != Processo::ENCERRADO; ++i)
      s->executaPasso();
    return s;
  }

  fs::path pasta;
  GravadorMensagens mensagens;
};

// The scan on one thread (1) and on every core (0).
class Varredura : public VarreduraBase, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override
  {
    VarreduraBase::SetUp();
    SegY3D::setThreads(GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Threads, Varredura, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 1 ? "UmaThread" : "TodosNucleos"; });

struct Esperado {
  int ordem;
  int il0, dil, il1;
  int xl0, dxl, xl1;
};

void confere(const SegY3D& s, const Esperado& e)
{
  EXPECT_EQ(s.getOrdem(), e.ordem);
  EXPECT_EQ(s.getLinhaInicial(), e.il0);
  EXPECT_EQ(s.getIncrementoLinha(), e.dil);
  EXPECT_EQ(s.getLinhaFinal(), e.il1);
  EXPECT_EQ(s.getCdpInicial(), e.xl0);
  EXPECT_EQ(s.getIncrementoCdp(), e.dxl);
  EXPECT_EQ(s.getCdpFinal(), e.xl1);
}

// Map coordinates of a node of the grids made by grade() with the given steps.
struct Mapa {
  double ox, oy, xPorXl, yPorXl, xPorIl, yPorIl;
  int il0, xl0;
  double x(int il, int xl) const { return ox + (xl - xl0) * xPorXl + (il - il0) * xPorIl; }
  double y(int il, int xl) const { return oy + (xl - xl0) * yPorXl + (il - il0) * yPorIl; }
};

void confereCantos(const SegY3D& s, const Mapa& m, int il1, int xl1, int il2, int xl2, int il3, int xl3, int il4,
                   int xl4)
{
  const double tol = 0.02; // coordinates are stored in hundredths
  EXPECT_NEAR(s.getX1(), m.x(il1, xl1), tol);
  EXPECT_NEAR(s.getY1(), m.y(il1, xl1), tol);
  EXPECT_NEAR(s.getX2(), m.x(il2, xl2), tol);
  EXPECT_NEAR(s.getY2(), m.y(il2, xl2), tol);
  EXPECT_NEAR(s.getX3(), m.x(il3, xl3), tol);
  EXPECT_NEAR(s.getY3(), m.y(il3, xl3), tol);
  EXPECT_NEAR(s.getX4(), m.x(il4, xl4), tol);
  EXPECT_NEAR(s.getY4(), m.y(il4, xl4), tol);
}

TEST_P(Varredura, RegularCubesInBothOrdersByteOrdersAndForms)
{
  const double c = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
  struct Caso {
    int ordem;
    bool big;
    bool rodado;
  } casos[] = {{0, true, false}, {1, true, false}, {0, false, true}, {1, false, true}, {0, true, true}};
  for (const Caso& k : casos)
    for (bool passo : {true, false}) {
      SCOPED_TRACE(testing::Message() << "ordem " << k.ordem << (k.big ? " big" : " little")
                                      << (k.rodado ? " rodado" : "") << (passo ? " passo a passo" : " de uma vez"));
      // Rotated by 30 degrees: 12.5 per crossline and 25 per inline along turned axes.
      Mapa m = k.rodado ? Mapa{5000, 7000, 12.5 * c, 12.5 * s30, -25 * s30, 25 * c, 10, 100}
                        : Mapa{1000, 2000, 12.5, 0, 0, 25, 10, 100};
      ArquivoTeste a;
      a.bigEndian = k.big;
      a.byteLine = 189;
      a.byteCrossline = 193;
      a.tracos = grade(10, 2, 5, 100, 3, 8, k.ordem, m.ox, m.oy, m.xPorXl, m.yPorXl, m.xPorIl, m.yPorIl);
      const std::string nome = caminho("cubo.sgy");
      a.grava(nome);
      auto r = abre(nome, a);
      std::unique_ptr<SegY3D> scan;
      if (passo)
        scan = passoAPasso(r.get());
      else
        scan.reset(new SegY3D(r.get(), nullptr));
      confere(*scan, {k.ordem, 10, 2, 18, 100, 3, 121});
      EXPECT_DOUBLE_EQ(scan->getTempoInicial(), 100.0);
      EXPECT_DOUBLE_EQ(scan->getTempoFinal(), 100.0 + 19 * 4.0);
      EXPECT_DOUBLE_EQ(scan->getAmostragem(), 4.0);
      EXPECT_FLOAT_EQ(scan->getMenorValor(), ArquivoTeste::valor(0, 19));
      EXPECT_FLOAT_EQ(scan->getMaiorValor(), ArquivoTeste::valor(39, 0));
      if (k.ordem == 0) // runs are inlines
        confereCantos(*scan, m, 10, 100, 10, 121, 18, 100, 18, 121);
      else // runs are crosslines
        confereCantos(*scan, m, 10, 100, 18, 100, 10, 121, 18, 121);
      EXPECT_EQ(scan->isIdentificado(), passo);
      EXPECT_EQ(scan->getEstado(), passo ? Processo::ENCERRADO : Processo::PRONTO);
    }
}

TEST_P(Varredura, SteppedScanNotifiesEachStepAndReportsProgress)
{
  ArquivoTeste a;
  a.tracos = grade(1, 1, 6, 1, 1, 4, 0);
  const std::string nome = caminho("cubo.sgy");
  a.grava(nome);
  auto r = abre(nome, a);
  SegY3D s(r.get());
  std::vector<double> progresso;
  Vigia v;
  v.aoNotificar = [&](Processo* p) { progresso.push_back(p->getProgresso()); };
  s.adicionaObservador(&v);
  EXPECT_EQ(s.getProgresso(), 0.0);
  ASSERT_TRUE(s.inicia());
  char nomeProcesso[Processo::TAMANHO_NOME];
  s.getNome(nomeProcesso);
  EXPECT_STREQ(nomeProcesso, "Identificando limites do SEGY");
  EXPECT_EQ(processos_numero(), 1);
  // The scheduler steps it like any other process; each step waits a few milliseconds for the
  // scan's own thread: started, a notification per step that found it running, ended; the
  // progress never goes back.
  while (s.getEstado() != Processo::ENCERRADO)
    processos_executa_passo();
  EXPECT_TRUE(s.isIdentificado());
  EXPECT_EQ(processos_numero(), 0);
  ASSERT_GE(v.estados.size(), 2u);
  EXPECT_EQ(v.estados.back(), 3);
  EXPECT_EQ(std::count(v.estados.begin(), v.estados.end(), 1), static_cast<long>(v.estados.size()) - 1);
  ASSERT_EQ(progresso.size(), v.estados.size());
  for (size_t i = 1; i < progresso.size(); ++i)
    EXPECT_GE(progresso[i], progresso[i - 1]);
  EXPECT_DOUBLE_EQ(progresso.back(), 1.0);
  EXPECT_TRUE(GravadorMensagens::lista().empty());
}

// A reader whose reads note the thread they run on, and may hold one read until told: a stream of
// the file's bytes that has no descriptor, so the scan walks it on one thread (its own).
class LeitorVigiado {
public:
  explicit LeitorVigiado(const std::string& nome)
  {
    std::ifstream f(nome, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    cookie_io_functions_t funcoes{};
    funcoes.read = &LeitorVigiado::le;
    funcoes.seek = &LeitorVigiado::posiciona;
    stream = fopencookie(this, "rb", funcoes);
  }
  ~LeitorVigiado()
  {
    if (stream)
      std::fclose(stream);
  }
  // The reads from now on: the n-th (from 0) waits in it until solta.
  void retem(int n)
  {
    std::lock_guard<std::mutex> l(trava);
    leituras = 0;
    retida = n;
  }
  void esperaRetida()
  {
    std::unique_lock<std::mutex> l(trava);
    mudou.wait(l, [this] { return chegou; });
  }
  void solta()
  {
    std::lock_guard<std::mutex> l(trava);
    retida = -1;
    mudou.notify_all();
  }
  FILE* stream = nullptr;
  std::mutex trava;
  std::set<std::thread::id> onde;

private:
  static ssize_t le(void* c, char* destino, size_t n)
  {
    LeitorVigiado* v = static_cast<LeitorVigiado*>(c);
    {
      std::unique_lock<std::mutex> l(v->trava);
      v->onde.insert(std::this_thread::get_id());
      if (v->leituras++ == v->retida) {
        v->chegou = true;
        v->mudou.notify_all();
        v->mudou.wait(l, [v] { return v->retida < 0; });
      }
    }
    const size_t resto = v->lugar < v->bytes.size() ? v->bytes.size() - v->lugar : 0;
    const size_t k = std::min(n, resto);
    std::copy_n(v->bytes.data() + v->lugar, k, destino);
    v->lugar += k;
    return static_cast<ssize_t>(k);
  }
  static int posiciona(void* c, off64_t* p, int onde)
  {
    LeitorVigiado* v = static_cast<LeitorVigiado*>(c);
    const off64_t base = onde == SEEK_SET ? 0 : onde == SEEK_CUR ? static_cast<off64_t>(v->lugar)
                                                                  : static_cast<off64_t>(v->bytes.size());
    if (base + *p < 0)
      return -1;
    v->lugar = static_cast<size_t>(base + *p);
    *p = static_cast<off64_t>(v->lugar);
    return 0;
  }
  std::vector<char> bytes;
  size_t lugar = 0;
  std::condition_variable mudou;
  int leituras = 0;
  int retida = -1;
  bool chegou = false;
};

// The scan's thread held in a read, the process paused there and ended: it stops at the end of
// its run, the geometry unidentified.
TEST_P(Varredura, CancellingLeavesTheGeometryUnidentified)
{
  ArquivoTeste a;
  a.tracos = grade(1, 1, 30, 1, 1, 40, 0);
  const std::string nome = caminho("cubo.sgy");
  a.grava(nome);
  LeitorVigiado vigiado(nome);
  ASSERT_NE(vigiado.stream, nullptr);
  SegY leitor(vigiado.stream, a.bigEndian);
  leitor.setByteLine(a.byteLine);
  leitor.setByteCrossline(a.byteCrossline);
  SegY3D s(&leitor);
  EXPECT_THROW(s.executaPasso(), ExcecaoSegY3D); // stepped before it was started
  vigiado.retem(2);
  s.inicia();
  vigiado.esperaRetida();
  s.executaPasso();
  s.pausa();
  vigiado.solta();
  s.termina();
  EXPECT_EQ(s.getEstado(), Processo::ENCERRADO);
  EXPECT_FALSE(s.isIdentificado());
  EXPECT_EQ(processos_numero(), 0);
}

// Irregular files: what the scan makes of them, and the errors it stops with.
TEST_P(Varredura, IrregularFilesGiveThePartResultsAndMessages)
{
  auto semTraco = [](std::vector<TracoTeste> v, int il, int xl) {
    std::vector<TracoTeste> r;
    for (const TracoTeste& t : v)
      if (t.il != il || t.xl != xl)
        r.push_back(t);
    return r;
  };
  auto duplicado = [](std::vector<TracoTeste> v, size_t i) {
    v.insert(v.begin() + static_cast<long>(i), v[i]);
    return v;
  };
  // Runs of inlines 1 to 3 over crosslines 3-5, 1-7 and 2-6.
  std::vector<TracoTeste> alargado;
  for (int xl = 3; xl <= 5; ++xl)
    alargado.push_back({1, xl});
  for (int xl = 1; xl <= 7; ++xl)
    alargado.push_back({2, xl});
  for (int xl = 2; xl <= 6; ++xl)
    alargado.push_back({3, xl});

  const char* msgLinhaCdp = "Erro na identificacao tri-dimensional de arquivo SegY: \nnao foi possivel identificar as "
                            "dimensoes associadas a inline e crossline.\n";
  // A scan that cannot find the grid names the header positions it used and rev1's.
  const std::string posicoes = "\n\nPosições usadas no cabeçalho do traço: inline no byte 193, crossline no byte "
                               "197.\nArquivos SEG-Y rev1 guardam inline e crossline nos bytes 189 e 193.";
  struct Caso {
    const char* nome;
    std::vector<TracoTeste> tracos;
    Esperado esperado;
    std::string mensagem; // the error's message; empty: none
    int amostras = 20;
  };
  std::vector<Caso> casos = {
      {"descendente", grade(18, -2, 5, 121, -3, 8, 0), {0, 18, -2, 10, 121, -3, 100}, ""},
      {"descendente ordem 1", grade(18, -2, 5, 121, -3, 8, 1), {1, 18, -2, 10, 121, -3, 100}, ""},
      {"lacuna", semTraco(grade(1, 1, 4, 1, 1, 5, 0), 2, 3), {0, 1, 1, 4, 1, 1, 5}, ""},
      {"lacuna no inicio de corrida", semTraco(grade(1, 1, 4, 1, 1, 5, 0), 3, 1), {0, 1, 1, 4, 1, 1, 5}, ""},
      {"linha inteira faltando", semTraco(semTraco(grade(1, 1, 4, 1, 1, 2, 0), 2, 1), 2, 2), {0, 1, 1, 4, 1, 1, 2},
       ""},
      {"faixa alargada", alargado, {0, 1, 1, 3, 1, 1, 7}, ""},
      {"traco duplicado", duplicado(grade(1, 1, 4, 1, 1, 5, 0), 7), {},
       std::string(msgLinhaCdp) + "Encontrados dois tracos com mesmo valor de inline (2) e crossline (3)." + posicoes},
      {"dois primeiros iguais", duplicado(grade(1, 1, 4, 1, 1, 5, 0), 0), {},
       std::string(msgLinhaCdp) + "Dois primeiros tracos com mesmo valor de Linha e CDP." + posicoes},
      {"uma inline", grade(7, 1, 1, 1, 1, 5, 0), {},
       "Erro na identificacao tri-dimensional de arquivo SegY: \nnao foi possivel identificar a dimensao associada a "
       "inline.\n\nVerifique se os traços estão ordenados por inline e crossline\n\nTodos os tracos estao na "
       "inline 7: o arquivo tem uma unica inline." + posicoes},
      {"uma crossline", grade(1, 1, 5, 7, 1, 1, 1), {},
       "Erro na identificacao tri-dimensional de arquivo SegY: \nnao foi possivel identificar a dimensao associada a "
       "crossline.\n\nVerifique se os traços estão ordenados por inline e crossline\n\nTodos os tracos estao na "
       "crossline 7: o arquivo tem uma unica crossline." + posicoes},
      {"um traco", grade(1, 1, 1, 1, 1, 1, 0), {},
       "Erro na identificacao tri-dimensional de arquivo SegY.\nO arquivo tem um unico traco: nao ha geometria 3D a "
       "identificar."},
      {"nenhum traco", {}, {}, "Erro na identificacao tri-dimensional de arquivo SegY.\n"},
  };
  // A trace longer than the others: the grid has one time axis, so the scan stops there.
  Caso longo{"traco longo", grade(1, 1, 3, 1, 1, 3, 0), {},
             "Erro em leitura de arquivo SegY: buffer de tamanho insuficiente.\nO traco 5 do arquivo (no byte " +
                 std::to_string(3600 + 4 * (240 + 80)) +
                 ") tem 25 amostras e o primeiro traco tem 20 (bytes 115-116 do cabecalho de cada traco; o "
                 "cabecalho binario diz 20).\nTodos os tracos devem ter o mesmo numero de amostras: um arquivo de "
                 "tracos de comprimentos diferentes nao e lido."};
  longo.tracos[4].amostras = 25;
  casos.push_back(longo);

  for (const Caso& k : casos)
    for (bool passo : {true, false}) {
      SCOPED_TRACE(std::string(k.nome) + (passo ? " passo a passo" : " de uma vez"));
      ArquivoTeste a;
      a.tracos = k.tracos;
      const std::string nome = caminho("irregular.sgy");
      a.grava(nome);
      auto r = abre(nome, a);
      if (k.mensagem.empty()) {
        std::unique_ptr<SegY3D> s = passo ? passoAPasso(r.get()) : std::unique_ptr<SegY3D>(new SegY3D(r.get(), nullptr));
        confere(*s, k.esperado);
        EXPECT_EQ(s->isIdentificado(), passo);
        continue;
      }
      std::string mensagem;
      SegY3D stepped(r.get());
      try {
        if (passo) {
          stepped.inicia();
          while (stepped.getEstado() != Processo::ENCERRADO)
            stepped.executaPasso();
        } else {
          SegY3D s(r.get(), nullptr);
        }
      } catch (const ExcecaoBase& e) {
        mensagem = e.getMensagem();
      }
      EXPECT_EQ(mensagem, k.mensagem);
      EXPECT_FALSE(stepped.isIdentificado());
    }
}

TEST_P(Varredura, ExceptionTypesOfTheRefusals)
{
  auto tipo = [&](std::vector<TracoTeste> tracos) -> std::string {
    ArquivoTeste a;
    a.tracos = tracos;
    const std::string nome = caminho("tipo.sgy");
    a.grava(nome);
    auto r = abre(nome, a);
    try {
      SegY3D s(r.get(), nullptr);
    } catch (const ExcecaoSegY3DLineCDPIndefinidos&) {
      return "LineCDP";
    } catch (const ExcecaoSegY3DLineIndefinida&) {
      return "Line";
    } catch (const ExcecaoSegY3DCDPIndefinido&) {
      return "CDP";
    } catch (const ExcecaoSegY3D&) {
      return "3D";
    } catch (const ExcecaoSegYBuffInsuficiente&) {
      return "Buff";
    }
    return "nenhuma";
  };
  auto g = grade(1, 1, 3, 1, 1, 3, 0);
  EXPECT_EQ(tipo({g[0], g[0], g[1]}), "LineCDP");
  EXPECT_EQ(tipo(grade(7, 1, 1, 1, 1, 5, 0)), "Line");
  EXPECT_EQ(tipo(grade(1, 1, 5, 7, 1, 1, 1)), "CDP");
  EXPECT_EQ(tipo({g[0]}), "3D");
  // A trace of another length than the first: longer, shorter.
  g[2].amostras = 21;
  EXPECT_EQ(tipo(g), "Buff");
  g[2].amostras = 19;
  EXPECT_EQ(tipo(g), "3D");
}

TEST_P(Varredura, ZeroSampleCountAndIntervalFallBackToTheBinaryHeader)
{
  ArquivoTeste a;
  a.tracos = grade(1, 1, 3, 1, 1, 3, 0);
  for (TracoTeste& t : a.tracos)
    t.atraso = 0;
  // A late trace whose header gives neither its sample count nor its interval.
  a.tracos[4].atraso = 500;
  a.tracos[4].amostras = 0;
  a.tracos[4].intervalo = 0;
  const std::string nome = caminho("zeros.sgy");
  a.grava(nome);
  for (bool passo : {true, false}) {
    auto r = abre(nome, a);
    std::unique_ptr<SegY3D> s = passo ? passoAPasso(r.get()) : std::unique_ptr<SegY3D>(new SegY3D(r.get(), nullptr));
    EXPECT_DOUBLE_EQ(s->getTempoInicial(), 0.0);
    EXPECT_DOUBLE_EQ(s->getTempoFinal(), 500.0 + 19 * 4.0); // not 500 - 4
  }
  // Inside a sub-grid, that trace's sample times step by the file's interval.
  GridVolumetrico sub(2, 2, 1, 2, 2, 1, 500.0f, 540.0f, 4.0f);
  auto r = abre(nome, a);
  SegY3D s(r.get(), &sub);
  EXPECT_FLOAT_EQ(s.getMaiorValor(), ArquivoTeste::valor(4, 0));
  EXPECT_FLOAT_EQ(s.getMenorValor(), ArquivoTeste::valor(4, 10));
}

TEST_P(Varredura, AmplitudeRangeInsideASubGrid)
{
  ArquivoTeste a;
  a.tracos = grade(10, 2, 5, 100, 3, 8, 0);
  const std::string nome = caminho("sub.sgy");
  a.grava(nome);
  GridVolumetrico sub(12, 16, 2, 103, 109, 3, 108.0f, 140.0f, 8.0f);
  float menor = FLT_MAX, maior = -FLT_MAX;
  for (size_t t = 0; t < a.tracos.size(); ++t)
    for (int i = 0; i < a.amostras; ++i)
      if (sub.contemPonto(a.tracos[t].il, a.tracos[t].xl, 100.0f + 4.0f * i)) {
        menor = std::fmin(menor, ArquivoTeste::valor(t, i));
        maior = std::fmax(maior, ArquivoTeste::valor(t, i));
      }
  ASSERT_LT(menor, maior);
  auto r = abre(nome, a);
  SegY3D s(r.get(), &sub);
  EXPECT_FLOAT_EQ(s.getMenorValor(), menor);
  EXPECT_FLOAT_EQ(s.getMaiorValor(), maior);
  confere(s, {0, 10, 2, 18, 100, 3, 121}); // the geometry is the whole file's

  // A sub-grid that holds none of the traces leaves the range empty.
  GridVolumetrico fora(40, 42, 2, 100, 121, 3, 100.0f, 176.0f, 4.0f);
  auto r2 = abre(nome, a);
  SegY3D vazio(r2.get(), &fora);
  EXPECT_EQ(vazio.getMenorValor(), FLT_MAX);
  EXPECT_EQ(vazio.getMaiorValor(), -FLT_MAX);
}

TEST_P(Varredura, ByteSamplesKeepTheFixedRange)
{
  ArquivoTeste a;
  a.codigo = 6;
  a.tracos = grade(1, 1, 3, 1, 1, 4, 0);
  const std::string nome = caminho("bytes.sgy");
  a.grava(nome);
  auto r = abre(nome, a);
  SegY3D s(r.get(), nullptr);
  EXPECT_EQ(s.getMenorValor(), 0.0f);
  EXPECT_EQ(s.getMaiorValor(), 255.0f);
  confere(s, {0, 1, 1, 3, 1, 1, 4});
}

TEST_P(Varredura, TruncatedFilesStopWithAClearError)
{
  ArquivoTeste a;
  a.tracos = grade(1, 1, 3, 1, 1, 3, 0);
  const std::string nome = caminho("cortado.sgy");
  a.grava(nome);
  const uintmax_t inteiro = fs::file_size(nome);
  const uintmax_t traco = 240 + 20 * 4;
  struct Caso {
    const char* nome;
    uintmax_t tamanho;
    std::string comeco; // the message starts so; empty: the scan ends well
    std::string aviso;  // what the scan reports having passed over
  } casos[] = {
      // Fewer bytes than a header after the last whole trace are no trace: read the whole
      // traces, report the rest.
      {"dentro do ultimo cabecalho", inteiro - traco + 100, "",
       "O arquivo tem 100 bytes depois do ultimo traco inteiro (a partir do byte " + std::to_string(inteiro - traco) +
           ")"},
      {"dentro do segundo cabecalho", 3600 + traco + 10,
       "Erro na identificacao tri-dimensional de arquivo SegY.\nO arquivo tem um unico traco", ""},
      {"dentro das ultimas amostras", inteiro - 8,
       "Erro em arquivo SegY.\nArquivo truncado: as amostras do traco em " + std::to_string(inteiro - traco), ""},
      {"dentro das primeiras amostras", 3600 + 240 + 8, "Erro em arquivo SegY.\nArquivo truncado: as amostras", ""},
  };
  for (const Caso& k : casos)
    for (bool passo : {true, false}) {
      SCOPED_TRACE(std::string(k.nome) + (passo ? " passo a passo" : " de uma vez"));
      a.grava(nome);
      fs::resize_file(nome, k.tamanho);
      auto r = abre(nome, a);
      std::string mensagem, aviso;
      try {
        std::unique_ptr<SegY3D> s = passo ? passoAPasso(r.get()) : std::unique_ptr<SegY3D>(new SegY3D(r.get(), nullptr));
        aviso = s->getAviso();
      } catch (const ExcecaoBase& e) {
        mensagem = e.getMensagem();
      }
      EXPECT_EQ(mensagem.compare(0, k.comeco.size(), k.comeco), 0) << mensagem;
      if (k.comeco.empty()) {
        EXPECT_EQ(mensagem, "");
      }
      EXPECT_EQ(aviso.compare(0, k.aviso.size(), k.aviso), 0) << aviso;
      // Every cut inside a trace says what the user must know: the file is shorter than its
      // header promises.
      if (k.comeco.find("truncado") != std::string::npos) {
        EXPECT_NE(mensagem.find("\nO arquivo (" + std::to_string(k.tamanho) +
                                " bytes) é mais curto do que seu cabeçalho promete."),
                  std::string::npos)
            << mensagem;
      }
    }
}

// Traces of several lengths, in files long enough for the threads to start: lengths that vary
// from the first trace (1007, 1000, 993, ... whose sum is a whole number of traces of the binary
// header's 1000 samples), from the second (1000, 1007, 1000, 993, ...), and one shorter or longer
// trace after the first run (with a neighbour that keeps the size a whole number of traces, so
// that the every-core scan reads up to it and hands it back). None can be read on one time axis:
// each is refused at the scan, naming the first trace whose length differs, never read at places
// where no trace begins.
TEST_P(Varredura, TracesOfOtherLengthsStopTheScanNamingTheFirst)
{
  const int64_t traco = 240 + 1000 * 4;
  const std::string refusal = "\nTodos os tracos devem ter o mesmo numero de amostras: um arquivo de tracos de "
                              "comprimentos diferentes nao e lido.";
  auto outro = [&](const char* cabeca, int64_t numero, int64_t byte, int amostras) {
    return std::string(cabeca) + "O traco " + std::to_string(numero) + " do arquivo (no byte " + std::to_string(byte) +
           ") tem " + std::to_string(amostras) +
           " amostras e o primeiro traco tem 1000 (bytes 115-116 do cabecalho de cada traco; o cabecalho binario "
           "diz 1000)." + refusal;
  };
  const char* buff = "Erro em leitura de arquivo SegY: buffer de tamanho insuficiente.\n";
  const char* tresD = "Erro na identificacao tri-dimensional de arquivo SegY.\n";
  struct Caso {
    const char* nome;
    std::vector<int> comprimentos; // by trace, from the first; the rest keep 1000
    std::string mensagem;
  };
  std::vector<int> doPrimeiro, doSegundo;
  for (int i = 0; i < 1200; ++i) {
    doPrimeiro.push_back(1000 + 7 * (1 - i % 3));
    doSegundo.push_back(i % 2 == 0 ? 1000 : (i % 4 == 1 ? 1007 : 993));
  }
  std::vector<int> curto(702, 1000), longo(702, 1000);
  curto[700] = 940; // 240 bytes short, the next trace 240 bytes long
  curto[701] = 1060;
  longo[700] = 1000 + 1060; // a whole trace longer
  const Caso casos[] = {
      {"desde o primeiro", doPrimeiro,
       "Erro em arquivo SegY.\nNumero de amostras por traco inconsistente: o cabecalho binario diz 1000 (bytes "
       "3221-3222) e o primeiro traco diz 1007 (bytes 115-116).\nO tamanho do arquivo (" +
           std::to_string(3600 + 1200 * traco) +
           " bytes) corresponde a tracos de 1000 amostras, mas o cabecalho do traco 2 nessa conta (byte " +
           std::to_string(3600 + traco) + " do arquivo) diz 0:\nos tracos tem comprimentos diferentes, a partir do "
           "primeiro."},
      {"desde o segundo", doSegundo, outro(buff, 2, 3600 + traco, 1007)},
      {"um traco mais curto", curto, outro(tresD, 701, 3600 + 700 * traco, 940)},
      {"um traco mais longo", longo, outro(buff, 701, 3600 + 700 * traco, 2060)},
  };
  for (const Caso& k : casos) {
    ArquivoTeste a;
    a.amostras = 1000;
    a.tracos = grade(10, 2, 40, 100, 3, 30, 0);
    for (size_t i = 0; i < k.comprimentos.size(); ++i)
      a.tracos[i].amostras = k.comprimentos[i];
    const std::string nome = caminho("comprimentos.sgy");
    a.grava(nome);
    ASSERT_EQ((fs::file_size(nome) - 3600) % traco, 0u) << k.nome;
    for (bool passo : {true, false}) {
      SCOPED_TRACE(std::string(k.nome) + (passo ? " passo a passo" : " de uma vez"));
      auto r = abre(nome, a);
      // The binary header's count is not taken for every trace: the traces are not there.
      EXPECT_EQ(r->getAmostrasFixas(), 0);
      std::string mensagem;
      try {
        std::unique_ptr<SegY3D> s = passo ? passoAPasso(r.get()) : std::unique_ptr<SegY3D>(new SegY3D(r.get(), nullptr));
      } catch (const ExcecaoBase& e) {
        mensagem = e.getMensagem();
      }
      EXPECT_EQ(mensagem, k.mensagem);
    }
  }
}

TEST_P(Varredura, EachScanKeepsItsOwnCoordinateStep)
{
  // A first file whose longest run spans 14 crosslines, then one whose runs span 2: the
  // second scan extends its corners by its own step.
  ArquivoTeste largo;
  largo.tracos = grade(1, 1, 3, 1, 1, 15, 0, 0, 0, 10.0, 0, 0, 10.0);
  largo.grava(caminho("largo.sgy"));
  ArquivoTeste curto;
  std::vector<TracoTeste> t = grade(1, 1, 3, 1, 1, 3, 0, 100, 100, 3.0, 0, 0, 7.0);
  t.erase(t.begin() + 2); // the first run stops at crossline 2; the range is still 1 to 3
  curto.tracos = t;
  curto.grava(caminho("curto.sgy"));

  auto r1 = abre(caminho("largo.sgy"), largo);
  SegY3D s1(r1.get(), nullptr);
  EXPECT_NEAR(s1.getX2(), 140.0, 0.02);
  auto r2 = abre(caminho("curto.sgy"), curto);
  SegY3D s2(r2.get(), nullptr);
  Mapa m{100, 100, 3.0, 0, 0, 7.0, 1, 1};
  confereCantos(s2, m, 1, 1, 1, 3, 3, 1, 3, 3);
}


// Everything a scan finds, as text: the geometry, times, range, corners, notes and the reader's
// place at the end, or the failure's type and message.
std::string descreve(SegY* r, bool passo)
{
  char texto[1024];
  try {
    std::unique_ptr<SegY3D> s;
    if (passo) {
      s.reset(new SegY3D(r));
      s->inicia();
      for (int i = 0; i < 1000000 && s->getEstado() != Processo::ENCERRADO; ++i)
        s->executaPasso();
      if (!s->isIdentificado())
        return "nao identificado";
    } else {
      s.reset(new SegY3D(r, nullptr));
    }
    const FaixaValores& f = s->getFaixaValores();
    std::snprintf(texto, sizeof texto,
                  "ordem %d il %d %d %d xl %d %d %d t %.17g %.17g %.17g faixa %.9g %.9g %lld %lld %lld sem %lld "
                  "cantos %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g fim %lld progresso %.17g aviso ",
                  s->getOrdem(), s->getLinhaInicial(), s->getIncrementoLinha(), s->getLinhaFinal(), s->getCdpInicial(),
                  s->getIncrementoCdp(), s->getCdpFinal(), s->getTempoInicial(), s->getTempoFinal(),
                  s->getAmostragem(), s->getMenorValor(), s->getMaiorValor(), static_cast<long long>(f.getNaN()),
                  static_cast<long long>(f.getMaisInfinito()), static_cast<long long>(f.getMenosInfinito()),
                  static_cast<long long>(s->getNosSemTraco()), s->getX1(), s->getY1(), s->getX2(), s->getY2(),
                  s->getX3(), s->getY3(), s->getX4(), s->getY4(), static_cast<long long>(r->posicao()),
                  s->getProgresso());
    return texto + s->getAviso();
  } catch (const ExcecaoBase& e) {
    return std::string(typeid(e).name()) + ": " + e.getMensagem();
  }
}

class DuasVias : public VarreduraBase {};

// Files long enough for the threads to start (pieces of 65 traces of 1000 samples, after the
// first steps on the calling thread), each scanned on one thread and on every core, stepped and
// at once: the two ways must find the same, field by field, failures included.
TEST_F(DuasVias, EveryCoreFindsWhatOneThreadFinds)
{
  auto grande = [](int ordem) {
    return grade(10, 2, 40, 100, 3, 30, ordem, 5000, 7000, 10.8, 6.2, -12.5, 21.6);
  };
  auto sem = [](std::vector<TracoTeste> v, std::vector<size_t> indices) {
    std::sort(indices.rbegin(), indices.rend());
    for (size_t i : indices)
      v.erase(v.begin() + static_cast<long>(i));
    return v;
  };
  struct Caso {
    const char* nome;
    std::function<void(ArquivoTeste&)> prepara;
    int64_t aMais = 0;   // bytes appended to the file
    int64_t aMenos = 0;  // bytes cut from its end
  };
  const std::vector<Caso> casos = {
      {"regular", [&](ArquivoTeste& a) { a.tracos = grande(0); }},
      {"ordem 1, little-endian, IBM",
       [&](ArquivoTeste& a) {
         a.tracos = grande(1);
         a.bigEndian = false;
         a.codigo = 1;
       }},
      {"inteiros de 8 bits", [&](ArquivoTeste& a) {
         a.tracos = grande(0);
         a.codigo = 8;
       }},
      {"bytes", [&](ArquivoTeste& a) {
         a.tracos = grande(0);
         a.codigo = 6;
       }},
      {"descendente", [&](ArquivoTeste& a) { a.tracos = grade(90, -2, 40, 200, -3, 30, 0); }},
      {"tracos ausentes", [&](ArquivoTeste& a) { a.tracos = sem(grande(0), {0, 45, 200, 201, 202, 640, 1199}); }},
      {"inline inteira ausente", [&](ArquivoTeste& a) {
         std::vector<size_t> linha;
         for (size_t i = 600; i < 630; ++i)
           linha.push_back(i);
         a.tracos = sem(grande(0), linha);
       }},
      {"traco duplicado", [&](ArquivoTeste& a) {
         a.tracos = grande(0);
         a.tracos.insert(a.tracos.begin() + 800, a.tracos[800]);
       }},
      {"inline fora de ordem", [&](ArquivoTeste& a) {
         a.tracos = grande(0);
         std::swap_ranges(a.tracos.begin() + 600, a.tracos.begin() + 630, a.tracos.begin() + 900);
       }},
      {"crossline fora de ordem", [&](ArquivoTeste& a) {
         a.tracos = grande(0);
         std::swap(a.tracos[705], a.tracos[706]);
       }},
      // One trace a whole trace longer: the file's size is still a whole number of traces, and
      // the threads hand the rest back at it, where the walk stops.
      {"traco estranho", [&](ArquivoTeste& a) {
         a.tracos = grande(0);
         a.tracos[700].amostras = 1000 + 1060;
       }},
      {"traco estranho na primeira corrida", [&](ArquivoTeste& a) {
         a.tracos = grande(0);
         a.tracos[3].amostras = 1000 + 1060;
       }},
      {"contagem zero no cabecalho", [&](ArquivoTeste& a) {
         a.tracos = grande(0);
         a.tracos[900].amostras = 0;
         a.tracos[900].atraso = 500;
       }},
      {"comprimentos variados", [&](ArquivoTeste& a) {
         a.tracos = grande(0);
         for (size_t i = 0; i < a.tracos.size(); ++i)
           a.tracos[i].amostras = 1000 - static_cast<int>(i % 7) * 30;
       }},
      // Keys in standard header words, one a 4-byte word, the other across two 2-byte words:
      // with the bytes reversed, each is read as the whole header's reversal leaves it.
      {"chaves em palavras do padrao", [&](ArquivoTeste& a) {
         a.tracos = grande(0);
         a.byteLine = 9;
         a.byteCrossline = 33;
       }},
      // Samples that are not finite, and the extremes, in the vector steps and in a trace's last
      // eight samples, big-endian as the threads range them without a copy and little-endian.
      {"amostras nao finitas",
       [&](ArquivoTeste& a) {
         a.tracos = grande(0);
         const float inf = std::numeric_limits<float>::infinity();
         a.especiais = {{40, 3, std::numeric_limits<float>::quiet_NaN()}, {41, 995, inf}, {700, 512, -inf},
                        {701, 999, 9e20f}, {1100, 992, -9e20f}, {1101, 0, std::numeric_limits<float>::quiet_NaN()}};
       }},
      {"amostras nao finitas, little-endian",
       [&](ArquivoTeste& a) {
         a.tracos = grande(0);
         a.bigEndian = false;
         const float inf = std::numeric_limits<float>::infinity();
         a.especiais = {{40, 3, std::numeric_limits<float>::quiet_NaN()}, {41, 995, inf}, {701, 999, 9e20f}};
       }},
      {"bytes depois do ultimo traco", [&](ArquivoTeste& a) { a.tracos = grande(0); }, 100},
      {"cortado nas ultimas amostras", [&](ArquivoTeste& a) { a.tracos = grande(0); }, 0, 8},
      {"cortado um traco inteiro", [&](ArquivoTeste& a) { a.tracos = grande(0); }, 0, 240 + 4000},
  };
  for (const Caso& k : casos) {
    ArquivoTeste a;
    a.amostras = 1000;
    a.byteLine = 189;
    a.byteCrossline = 193;
    k.prepara(a);
    const std::string nome = caminho("duas_vias.sgy");
    a.grava(nome);
    if (k.aMais > 0 || k.aMenos > 0)
      fs::resize_file(nome, fs::file_size(nome) + static_cast<uintmax_t>(k.aMais) - static_cast<uintmax_t>(k.aMenos));
    for (bool passo : {true, false}) {
      SCOPED_TRACE(std::string(k.nome) + (passo ? " passo a passo" : " de uma vez"));
      SegY3D::setThreads(1);
      auto r1 = abre(nome, a);
      const std::string umaThread = descreve(r1.get(), passo);
      SegY3D::setThreads(0);
      auto r2 = abre(nome, a);
      const std::string todos = descreve(r2.get(), passo);
      EXPECT_EQ(todos, umaThread);
      // The cases meant to scan do scan.
      if (std::string(k.nome).find("fora de ordem") == std::string::npos && std::string(k.nome) != "traco duplicado" &&
          std::string(k.nome) != "cortado nas ultimas amostras" &&
          std::string(k.nome).find("estranho") == std::string::npos && std::string(k.nome) != "comprimentos variados") {
        EXPECT_EQ(umaThread.compare(0, 5, "ordem"), 0) << umaThread;
      }
    }
  }
}

// Short traces make many traces to a piece of the file: with 1 to 100 samples (headers the
// greater part of the bytes), every core finds what one thread finds, failures included.
TEST_F(DuasVias, ShortTracesOnEveryCoreFindWhatOneThreadFinds)
{
  struct Caso {
    const char* nome;
    int amostras;
    int codigo;
    std::function<void(std::vector<TracoTeste>&)> muda;
  };
  auto nada = [](std::vector<TracoTeste>&) {};
  const std::vector<Caso> casos = {
      {"1 amostra", 1, 5, nada},
      {"2 amostras", 2, 5, nada},
      {"1 amostra de 8 bits", 1, 8, nada},
      {"25 amostras", 25, 5, nada},
      {"100 amostras IBM", 100, 1, nada},
      {"1 amostra, traco estranho", 1, 5, [](std::vector<TracoTeste>& t) { t[9000].amostras = 1 + 61; }},
      {"1 amostra, traco duplicado",
       1, 5, [](std::vector<TracoTeste>& t) { t.insert(t.begin() + 7001, t[7001]); }},
      {"25 amostras, crossline fora de ordem", 25, 5, [](std::vector<TracoTeste>& t) { std::swap(t[5005], t[5006]); }},
  };
  for (const Caso& k : casos) {
    ArquivoTeste a;
    a.amostras = k.amostras;
    a.codigo = k.codigo;
    a.byteLine = 189;
    a.byteCrossline = 193;
    a.tracos = grade(10, 1, 40, 100, 2, 300, 0, 5000, 7000, 10.8, 6.2, -12.5, 21.6);
    k.muda(a.tracos);
    const std::string nome = caminho("curtos.sgy");
    a.grava(nome);
    for (bool passo : {true, false}) {
      SCOPED_TRACE(std::string(k.nome) + (passo ? " passo a passo" : " de uma vez"));
      SegY3D::setThreads(1);
      auto r1 = abre(nome, a);
      const std::string umaThread = descreve(r1.get(), passo);
      SegY3D::setThreads(0);
      auto r2 = abre(nome, a);
      EXPECT_EQ(descreve(r2.get(), passo), umaThread);
      // The cases meant to scan do scan; a trace of another length is refused, naming it.
      if (std::string(k.nome).find("estranho") != std::string::npos)
        EXPECT_NE(umaThread.find("O traco 9001 "), std::string::npos) << umaThread;
      else if (std::string(k.nome).find("duplicado") == std::string::npos &&
               std::string(k.nome).find("fora de ordem") == std::string::npos) {
        EXPECT_EQ(umaThread.compare(0, 5, "ordem"), 0) << umaThread;
      }
    }
  }
}

// The process's peak resident memory since the last reset, in bytes; -1 when the system does
// not let it be reset.
int64_t picoDesde(bool zera)
{
  if (zera) {
    std::ofstream limpa("/proc/self/clear_refs");
    limpa << "5";
    limpa.flush();
    if (!limpa)
      return -1;
  }
  std::ifstream status("/proc/self/status");
  std::string linha;
  while (std::getline(status, linha))
    if (linha.compare(0, 6, "VmHWM:") == 0)
      return std::stoll(linha.substr(6)) * 1024;
  return -1;
}

// A file of 131,072 one-sample traces (32 MB) scanned on eight threads: the threads read, and
// keep what the scan takes of each trace, a few pieces at a time, not the file.
TEST_F(DuasVias, TheThreadsHoldAFewPiecesWhateverTheTraceLength)
{
  ArquivoTeste a;
  a.amostras = 1;
  a.byteLine = 189;
  a.byteCrossline = 193;
  a.tracos = grade(1, 1, 256, 1, 1, 512, 0);
  const std::string nome = caminho("um_por_traco.sgy");
  a.grava(nome);
  a.tracos.clear();
  a.tracos.shrink_to_fit();
  SegY3D::setThreads(8);
  auto r = abre(nome, a);
  const int64_t antes = picoDesde(true);
  if (antes < 0)
    FALTA_REQUISITO("a maneira de zerar o pico de memoria residente (/proc/self/clear_refs)");
  std::unique_ptr<SegY3D> s(new SegY3D(r.get(), nullptr));
  const int64_t pico = picoDesde(false);
  EXPECT_EQ(s->getLinhaFinal(), 256);
  EXPECT_EQ(s->getCdpFinal(), 512);
  // Eighteen pieces' raw bytes for eight threads' places and some 4 MB of records in the ring
  // (32 bytes a trace), with room for the allocator and the test's own.
  const int64_t limite = (2 * 8 + 2) * SegY3D::BYTES_POR_PEDACO + (int64_t{4} << 20) + (int64_t{6} << 20);
#ifndef TARN_COM_TSAN
  EXPECT_LT(pico - antes, limite) << "the file is " << 3600 + 131072 * 244 << " bytes";
#else
  // The sanitizer's shadow of what the threads touch counts in the peak: the scan's threads are
  // checked for races here, its memory in the other builds.
  (void)pico;
  (void)limite;
#endif
}

// The stepped scan reads every trace on a thread of its own: the window's thread, which starts
// and steps it, only waits for it and takes the outcome.
TEST_P(Varredura, TheSteppedScanReadsNoTraceOnTheWindowsThread)
{
  ArquivoTeste a;
  a.tracos = grade(1, 1, 30, 1, 1, 40, 0);
  const std::string nome = caminho("vigiado.sgy");
  a.grava(nome);
  LeitorVigiado vigiado(nome);
  ASSERT_NE(vigiado.stream, nullptr);
  SegY leitor(vigiado.stream, a.bigEndian);
  leitor.setByteLine(a.byteLine);
  leitor.setByteCrossline(a.byteCrossline);
  {
    std::lock_guard<std::mutex> l(vigiado.trava);
    vigiado.onde.clear(); // the reader's own headers were read as it opened
  }
  SegY3D s(&leitor);
  ASSERT_TRUE(s.inicia());
  while (s.getEstado() != Processo::ENCERRADO)
    processos_executa_passo();
  EXPECT_TRUE(s.isIdentificado());
  confere(s, {0, 1, 1, 30, 1, 1, 40});
  std::lock_guard<std::mutex> l(vigiado.trava);
  EXPECT_FALSE(vigiado.onde.empty());
  EXPECT_EQ(vigiado.onde.count(std::this_thread::get_id()), 0u);
}

} // namespace
