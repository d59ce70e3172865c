// The SEG-Y geometry scan on files made in code: both sort orders and byte orders in the
// stepped and the at-once form, the irregular files the scan accepts or refuses, fallbacks for
// header fields of 0, truncated files, the amplitude range inside a sub-grid, and the process
// side (notifications, progress, cancelling, the scheduler).
#include "ApoioProcesso.h"
#include "ApoioSegY3D.h"
#include "ExcecaoLerArquivo.h"
#include "ExcecaoSegY.h"
#include "ExcecaoSegY3D.h"
#include "ExcecaoSegY3DCDPIndefinido.h"
#include "ExcecaoSegY3DLineCDPIndefinidos.h"
#include "ExcecaoSegY3DLineIndefinida.h"
#include "ExcecaoSegYBuffInsuficiente.h"
#include "GridVolumetrico.h"
#include "SegY.h"
#include "SegY3D.h"
#include "processos.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

namespace fs = std::filesystem;

class Varredura : public ::testing::Test {
protected:
  void SetUp() override
  {
    pasta = fs::path(TARN_TEST_OUTPUT) / "segy3d" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(pasta);
  }
  void TearDown() override
  {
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

TEST_F(Varredura, RegularCubesInBothOrdersByteOrdersAndForms)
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

TEST_F(Varredura, SteppedScanNotifiesEachRunAndReportsProgress)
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
  // The scheduler steps it like any other process: one run per pass.
  int passes = 0;
  while (s.getEstado() != Processo::ENCERRADO && passes < 100) {
    processos_executa_passo();
    ++passes;
  }
  EXPECT_EQ(passes, 6); // five further runs, then the end
  EXPECT_TRUE(s.isIdentificado());
  EXPECT_EQ(processos_numero(), 0);
  // Started, one notification per run read by a step, ended.
  EXPECT_EQ(v.estados, std::vector<int>({1, 1, 1, 1, 1, 1, 3}));
  ASSERT_EQ(progresso.size(), 7u);
  // Each run moves it on; the step that reads the last run reaches the end of the file.
  for (size_t i = 1; i + 1 < progresso.size(); ++i)
    EXPECT_GT(progresso[i], progresso[i - 1]);
  EXPECT_DOUBLE_EQ(progresso.back(), 1.0);
  EXPECT_TRUE(GravadorMensagens::lista().empty());
}

TEST_F(Varredura, CancellingLeavesTheGeometryUnidentified)
{
  ArquivoTeste a;
  a.tracos = grade(1, 1, 6, 1, 1, 4, 0);
  const std::string nome = caminho("cubo.sgy");
  a.grava(nome);
  auto r = abre(nome, a);
  SegY3D s(r.get());
  EXPECT_THROW(s.executaPasso(), ExcecaoSegY3D); // stepped before it was started
  s.inicia();
  s.executaPasso();
  s.termina();
  EXPECT_EQ(s.getEstado(), Processo::ENCERRADO);
  EXPECT_FALSE(s.isIdentificado());
  EXPECT_EQ(processos_numero(), 0);
}

// Irregular files: what the scan makes of them, and the errors it stops with.
TEST_F(Varredura, IrregularFilesGiveThePartResultsAndMessages)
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
  // A trace longer than the binary header announces: read whole, its own count taken.
  Caso longo{"traco longo", grade(1, 1, 3, 1, 1, 3, 0), {0, 1, 1, 3, 1, 1, 3}, ""};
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

TEST_F(Varredura, ExceptionTypesOfTheRefusals)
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
  // A trace longer than the binary header says is read whole, with its own count.
  g[2].amostras = 21;
  EXPECT_EQ(tipo(g), "nenhuma");
}

TEST_F(Varredura, ZeroSampleCountAndIntervalFallBackToTheBinaryHeader)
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

TEST_F(Varredura, AmplitudeRangeInsideASubGrid)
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

TEST_F(Varredura, ByteSamplesKeepTheFixedRange)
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

TEST_F(Varredura, TruncatedFilesStopWithAClearError)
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

TEST_F(Varredura, EachScanKeepsItsOwnCoordinateStep)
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

} // namespace
