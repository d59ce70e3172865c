// The survey grid: its text block, comparisons, intersections and map conversions.
#include "ApoioTexto.h"

#include "GridVolumetrico.h"
#include "IntervaloComAmostragemRegular.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const char* const BLOCO = "inline_inicial = 100\n"
                          "inline_final = 300\n"
                          "inline_incremento = 2\n"
                          "crossline_inicial = 1000\n"
                          "crossline_final = 1500\n"
                          "crossline_incremento = 5\n"
                          "tempo_inicial = 0.000\n"
                          "tempo_final = 4000.000\n"
                          "tempo_incremento = 4.000\n"
                          "P1 = ( 512345.125000 , 7456789.500000 )\n"
                          "P2 = ( 514845.125000 , 7456789.500000 )\n"
                          "P3 = ( 512345.125000 , 7461789.500000 )\n"
                          "P4 = ( 514845.125000 , 7461789.500000 )\n";

GridVolumetrico gridComCantos(double p1x, double p1y, double p2x, double p2y, double p3x, double p3y)
{
  // P4 completes the parallelogram.
  return GridVolumetrico(100, 300, 2, 1000, 1500, 5, 0, 4000, 4, p1x, p1y, p2x, p2y, p3x, p3y, p2x + p3x - p1x,
                         p2y + p3y - p1y);
}

std::string texto(const GridVolumetrico& g)
{
  return textoEscrito([&](FILE* f) { g.imprime(f); });
}

struct Faixa {
  int inicio, fim, passo;
};

} // namespace

TEST(GridVolumetrico, BlocoDeTextoIdaEVoltaByteAByte)
{
  GridVolumetrico g(100, 300, 2, 1000, 1500, 5, 0.0f, 4000.0f, 4.0f, 512345.125, 7456789.5, 514845.125, 7456789.5,
                    512345.125, 7461789.5, 514845.125, 7461789.5);
  EXPECT_EQ(texto(g), BLOCO);

  GridVolumetrico lido;
  FILE* f = streamDe(BLOCO);
  EXPECT_TRUE(lido.carrega(f));
  std::fclose(f);
  EXPECT_EQ(texto(lido), BLOCO);

  // Times keep three decimals and corners six, whatever was stored; keys are not compared;
  // "\r\n" line ends are read as well.
  GridVolumetrico fino(1, 2, 1, 1, 2, 1, 1.23456f, 9.87654f, 0.5f, 0.1234567, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0);
  std::string t1 = texto(fino);
  std::string crlf;
  for (char c : t1) {
    if (c == '\n')
      crlf += '\r';
    crlf += c;
  }
  crlf.replace(0, 14, "outra_chave"); // "inline_inicial" -> "outra_chave"
  f = streamDe(crlf);
  GridVolumetrico de;
  EXPECT_TRUE(de.carrega(f));
  std::fclose(f);
  EXPECT_EQ(texto(de), t1);
}

TEST(GridVolumetrico, LeituraInterrompidaEArquivosAusentes)
{
  GridVolumetrico g(1, 2, 1, 3, 4, 1, 0, 8, 4);
  std::string parcial = "inline_inicial = 7\ninline_final = 9x\ninline_incremento = abc\n";
  FILE* f = streamDe(parcial);
  EXPECT_FALSE(g.carrega(f));
  std::fclose(f);
  EXPECT_EQ(g.getInlineInicial(), 7);
  EXPECT_EQ(g.getInlineFinal(), 9);     // leading digits
  EXPECT_EQ(g.getInlineIncremento(), 0); // no digits
  EXPECT_EQ(g.getCrosslineInicial(), 3); // beyond the end: unchanged
  EXPECT_EQ(g.getTempoFinal(), 8.0f);

  EXPECT_FALSE(g.carrega("/nao/existe/projeto.grid"));
  EXPECT_EQ(g.getInlineInicial(), 7);
  EXPECT_FALSE(g.grava("/nao/existe/projeto.grid"));

  std::string caminho = std::string(TARN_TEST_OUTPUT) + "/grid_volumetrico_teste.grid";
  GridVolumetrico a(10, 20, 2, 30, 40, 1, 100, 200, 2);
  ASSERT_TRUE(a.grava(caminho.c_str()));
  GridVolumetrico b;
  ASSERT_TRUE(b.carrega(caminho.c_str()));
  EXPECT_EQ(texto(b), texto(a));
}

TEST(GridVolumetrico, ContagensEIntervalos)
{
  GridVolumetrico g(100, 300, 2, 1000, 1500, 5, 0, 4000, 4);
  EXPECT_EQ(g.getNumInlines(), 101);
  EXPECT_EQ(g.getNumCrosslines(), 101);
  EXPECT_EQ(g.getNumTracos(), 101 * 101);
  EXPECT_EQ(g.getNumTempos(), 1001);
  float a = -1, b = -1, c = -1;
  g.getIntervalo(2, &a, &b, &c);
  EXPECT_EQ(a, 1000.0f);
  EXPECT_EQ(c, 5.0f);
  g.getIntervalo(4, &a, &b, &c);
  EXPECT_EQ(a, 1000.0f); // any other axis writes nothing

  // Zero increments count one line and one time instead of dividing by zero.
  GridVolumetrico zero(5, 9, 0, 1, 1, 0, 10, 20, 0);
  EXPECT_EQ(zero.getNumInlines(), 1);
  EXPECT_EQ(zero.getNumCrosslines(), 1);
  EXPECT_EQ(zero.getNumTempos(), 1);
}

TEST(GridVolumetrico, SobreposicaoEContencao)
{
  GridVolumetrico a(100, 200, 2, 10, 50, 1, 0, 2000, 4);
  struct Caso {
    GridVolumetrico b;
    bool intercepta, contem;
  };
  const Caso casos[] = {
      {GridVolumetrico(150, 160, 4, 20, 30, 2, 100, 200, 8), true, true},
      {GridVolumetrico(150, 160, 4, 20, 30, 2, 100, 2004, 8), true, false}, // last time beyond
      {GridVolumetrico(150, 160, 4, 20, 30, 2, 100, 200, 3), true, false},  // 3 inside a step of 4
      {GridVolumetrico(150, 160, 3, 20, 30, 2, 100, 200, 8), true, false},  // inline step 3 in 2
      {GridVolumetrico(151, 161, 4, 20, 30, 2, 102, 202, 8), true, true},   // first samples may be off
      {GridVolumetrico(201, 300, 2, 10, 50, 1, 0, 2000, 4), false, false},
      {GridVolumetrico(100, 200, 2, 51, 60, 1, 0, 2000, 4), false, false},
      {GridVolumetrico(100, 200, 2, 10, 50, 1, 2001, 3000, 4), false, false},
      {GridVolumetrico(0, 100, 2, 0, 10, 1, -100, 0, 4), true, false},      // touching edges overlap
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(a.intercepta(c.b), c.intercepta) << texto(c.b);
    EXPECT_EQ(a.contemSubGrid(c.b), c.contem) << texto(c.b);
  }
  // A grid of zero increments holds its single line without a division by zero.
  GridVolumetrico unico(5, 5, 0, 7, 7, 0, 10, 10, 0);
  EXPECT_TRUE(unico.contemSubGrid(GridVolumetrico(5, 5, 1, 7, 7, 1, 10, 10, 4)));
  EXPECT_FALSE(a.contemSubGrid(unico) && unico.contemSubGrid(a));
}

TEST(GridVolumetrico, NosDoGrid)
{
  GridVolumetrico g(100, 200, 2, 10, 50, 5, 0, 100, 4);
  EXPECT_TRUE(g.contemTraco(100, 10));
  EXPECT_TRUE(g.contemTraco(200, 50));
  EXPECT_FALSE(g.contemTraco(101, 10));
  EXPECT_FALSE(g.contemTraco(100, 12));
  EXPECT_FALSE(g.contemTraco(202, 10));
  EXPECT_TRUE(g.contemPonto(102, 15, 8.0f));
  EXPECT_FALSE(g.contemPonto(102, 15, 9.0f)); // between two samples
  EXPECT_FALSE(g.contemPonto(102, 15, 104.0f));
  GridVolumetrico zero(5, 5, 0, 7, 7, 0, 10, 10, 0);
  EXPECT_TRUE(zero.contemPonto(5, 7, 10.0f));
  EXPECT_FALSE(zero.contemPonto(5, 7, 11.0f));

  // Times in seconds, as typed or read back from text, lie on their samples.
  GridVolumetrico s(100, 110, 2, 1, 4, 1, 0.0f, 0.2f, 0.004f);
  EXPECT_TRUE(s.contemPonto(104, 2, 0.084f));
  EXPECT_TRUE(s.contemPonto(104, 2, 21 * 0.004f));
  EXPECT_TRUE(s.contemPonto(104, 2, 0.2f));
  EXPECT_FALSE(s.contemPonto(104, 2, 0.085f)); // a quarter of a step off
  EXPECT_FALSE(s.contemPonto(104, 2, 0.0841f));
}

TEST(IntervaloComAmostragemRegular, IntersecoesDosExemplos)
{
  struct Caso {
    Faixa a, b;
    bool existe;
    Faixa r;
  };
  const Caso casos[] = {
      {{100, 200, 2}, {151, 301, 5}, true, {156, 196, 10}},
      {{200, 100, -2}, {301, 151, -5}, true, {196, 156, -10}},
      {{100, 200, 2}, {301, 151, -5}, false, {}}, // opposite signs
      {{0, 10, 2}, {1, 11, 2}, false, {}},
      {{0, 10, 2}, {11, 20, 1}, false, {}},
      {{5, 5, 0}, {0, 10, 5}, true, {5, 5, 5}}, // a single sample
      {{3, 3, 0}, {0, 10, 5}, false, {}},
      {{7, 7, 0}, {7, 9, 0}, true, {7, 7, 0}},
  };
  for (const Caso& c : casos) {
    IntervaloComAmostragemRegular a(c.a.inicio, c.a.fim, c.a.passo), b(c.b.inicio, c.b.fim, c.b.passo), r;
    ASSERT_EQ(a.intersecao(b, &r), c.existe) << c.a.inicio << ".." << c.a.fim << " / " << c.b.inicio;
    if (c.existe) {
      EXPECT_EQ(r.getInicioInteiro(), c.r.inicio);
      EXPECT_EQ(r.getFimInteiro(), c.r.fim);
      EXPECT_EQ(r.getPassoInteiro(), c.r.passo);
    }
  }

  // Even against odd times: no sample of one lies on the other's sampling.
  IntervaloComAmostragemRegular t1(0.0f, 2000.0f, 4.0f), t2(1.0f, 2001.0f, 2.0f), r;
  EXPECT_FALSE(t1.intersecao(t2, &r));

  // Scale 1 against scale 0: common scale 1.
  IntervaloComAmostragemRegular m(0.0f, 100.0f, 0.5f), n(2.0f, 50.0f, 4.0f);
  ASSERT_TRUE(m.intersecao(n, &r));
  EXPECT_EQ(r.getEscala(), 1);
  EXPECT_DOUBLE_EQ(r.getInicio(), 2.0);
  EXPECT_DOUBLE_EQ(r.getFim(), 50.0);
  EXPECT_DOUBLE_EQ(r.getPasso(), 4.0);

  // Exact also where a tolerance on the sample index would let a half step pass: common
  // samples of 0.5 steps far from the start.
  IntervaloComAmostragemRegular longe(0.0f, 100000.0f, 1.0f), meio(80000.5f, 90000.5f, 1.0f);
  EXPECT_FALSE(longe.intersecao(meio, &r));
}

TEST(IntervaloComAmostragemRegular, EscalaEAritmetica)
{
  IntervaloComAmostragemRegular t(0.0f, 1.0f, 0.004f);
  EXPECT_EQ(t.getEscala(), 3);
  EXPECT_EQ(t.getPassoInteiro(), 0);
  EXPECT_DOUBLE_EQ(t.getPasso(), 0.004);
  EXPECT_DOUBLE_EQ(t.getFim(), 1.0);

  // Negative values round to the nearest whole scaled value.
  IntervaloComAmostragemRegular neg(-2.0f, -0.5f, 0.5f);
  EXPECT_DOUBLE_EQ(neg.getInicio(), -2.0);
  EXPECT_DOUBLE_EQ(neg.getFim(), -0.5);
  IntervaloComAmostragemRegular negInt(-7, -3, 1);
  EXPECT_EQ(negInt.getInicioInteiro(), -7);

  // Values that are not finite, or too small a step to scale, stay finite and bounded.
  IntervaloComAmostragemRegular nan(std::nanf(""), 1.0f, 1.0f);
  EXPECT_EQ(nan.getFim(), 0.0);
  IntervaloComAmostragemRegular minusculo(0.0f, 1.0f, 1e-20f);
  EXPECT_LE(minusculo.getEscala(), 9);

  EXPECT_EQ(IntervaloComAmostragemRegular::potencia(10, 3), 1000);
  EXPECT_EQ(IntervaloComAmostragemRegular::potencia(10, 0), 1);
  EXPECT_EQ(IntervaloComAmostragemRegular::potencia(10, -2), 1);
  EXPECT_EQ(IntervaloComAmostragemRegular::mdc(12, 18), 6);
  EXPECT_EQ(IntervaloComAmostragemRegular::mdc(18, 12), 6);
  EXPECT_EQ(IntervaloComAmostragemRegular::mmc(4, 6), 12);
  EXPECT_EQ(IntervaloComAmostragemRegular::mmc(0, 6), 0);
  EXPECT_TRUE(IntervaloComAmostragemRegular::isInteiro(3.000001f));
  EXPECT_TRUE(IntervaloComAmostragemRegular::isInteiro(0.000001f));
  EXPECT_FALSE(IntervaloComAmostragemRegular::isInteiro(2.5f));
}

TEST(GridVolumetrico, IntersecaoDeGrids)
{
  GridVolumetrico a = gridComCantos(1000, 2000, 1500, 2000, 1000, 3000);
  GridVolumetrico b(151, 301, 5, 1100, 1200, 10, 2, 50, 0.5f);
  GridVolumetrico r;
  ASSERT_TRUE(a.intersecao(b, &r));
  EXPECT_EQ(r.getInlineInicial(), 156);
  EXPECT_EQ(r.getInlineFinal(), 296);
  EXPECT_EQ(r.getInlineIncremento(), 10);
  EXPECT_EQ(r.getCrosslineInicial(), 1100);
  EXPECT_EQ(r.getCrosslineFinal(), 1200);
  EXPECT_EQ(r.getCrosslineIncremento(), 10);
  EXPECT_FLOAT_EQ(r.getTempoInicial(), 4);
  EXPECT_FLOAT_EQ(r.getTempoFinal(), 48);
  EXPECT_FLOAT_EQ(r.getTempoIncremento(), 4);
  double c[8], e[8];
  r.getCantosGrid(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
  a.getCantos(156, 296, 1100, 1200, &e[0], &e[1], &e[2], &e[3], &e[4], &e[5], &e[6], &e[7]);
  for (int i = 0; i < 8; ++i)
    EXPECT_DOUBLE_EQ(c[i], e[i]);
  // P1 of the sub-grid lies where getXY puts (156, 1100).
  double x, y;
  a.getXY(156, 1100, &x, &y);
  EXPECT_NEAR(c[0], x, 1e-9);
  EXPECT_NEAR(c[1], y, 1e-9);

  // No common time: false, and the result is left alone.
  GridVolumetrico sem(100, 300, 2, 1000, 1500, 5, 1, 2001, 2);
  GridVolumetrico antes = r;
  EXPECT_FALSE(a.intersecao(sem, &r));
  EXPECT_EQ(texto(r), texto(antes));
}

TEST(GridVolumetrico, CantosDeSubFaixas)
{
  GridVolumetrico g = gridComCantos(0.1, 0.2, 0.3, 0.7, 1.9, 0.4);
  double c[8];
  g.getCantos(100, 300, 1000, 1500, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
  double o[8];
  g.getCantosGrid(&o[0], &o[1], &o[2], &o[3], &o[4], &o[5], &o[6], &o[7]);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(c[i], o[i]); // unchanged, without arithmetic

  GridVolumetrico q = gridComCantos(0, 0, 500, 0, 0, 200);
  q.getCantos(200, 300, 1250, 1500, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
  EXPECT_DOUBLE_EQ(c[0], 250);
  EXPECT_DOUBLE_EQ(c[1], 100);
  EXPECT_DOUBLE_EQ(c[6], 500);
  EXPECT_DOUBLE_EQ(c[7], 200);

  // A single inline: no division by zero, the crossline edge still interpolates.
  GridVolumetrico linha(100, 100, 1, 0, 10, 1, 0, 10, 1, 5, 5, 15, 5, 5, 5, 15, 5);
  linha.getCantos(100, 100, 2, 4, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
  EXPECT_DOUBLE_EQ(c[0], 7);
  EXPECT_DOUBLE_EQ(c[2], 9);
  EXPECT_DOUBLE_EQ(c[1], 5);
}

TEST(GridVolumetrico, ConversoesMapaELinhasSaoInversas)
{
  const double a = 0.5235987755982988; // 30 degrees
  struct Caso {
    const char* nome;
    GridVolumetrico g;
  };
  const Caso casos[] = {
      {"paralelo", gridComCantos(1000, 2000, 3500, 2000, 1000, 7000)},
      {"girado", gridComCantos(500000, 7000000, 500000 + 2500 * std::cos(a), 7000000 + 2500 * std::sin(a),
                               500000 - 5000 * std::sin(a), 7000000 + 5000 * std::cos(a))},
      {"obliquo", gridComCantos(10, 20, 2510, 520, 1010, 5020)},
      {"incrementos zero", GridVolumetrico(100, 300, 0, 1000, 1500, 0, 0, 4, 4, 1, 2, 3, 5, -4, 8, -2, 11)},
  };
  for (const Caso& c : casos) {
    for (int i = 100; i <= 300; i += 50) {
      for (int j = 1000; j <= 1500; j += 125) {
        double x, y, li, lc;
        c.g.getXY(i, j, &x, &y);
        c.g.getInlineCrossline(x, y, &li, &lc);
        EXPECT_NEAR(li, i, 1e-6) << c.nome;
        EXPECT_NEAR(lc, j, 1e-6) << c.nome;
        int ni, nc;
        c.g.getInlineCrosslineMaisProximo(x + 1e-3, y - 1e-3, &ni, &nc);
        EXPECT_EQ(ni, i) << c.nome;
        EXPECT_EQ(nc, j) << c.nome;
      }
    }
  }
  // Points between the lines give fractional numbers, not snapped to the increments.
  const GridVolumetrico& g = casos[2].g;
  double x, y, li, lc;
  double x1, y1;
  g.getXY(150, 1100, &x, &y);
  g.getXY(152, 1105, &x1, &y1);
  g.getInlineCrossline((x + x1) / 2, (y + y1) / 2, &li, &lc);
  EXPECT_NEAR(li, 151, 1e-9);
  EXPECT_NEAR(lc, 1102.5, 1e-9);
}

TEST(GridVolumetrico, ConversoesDeGridsDeUmaLinha)
{
  // One inline: only the crossline edge has a length.
  GridVolumetrico linha(100, 100, 2, 0, 10, 1, 0, 10, 1, 5, 5, 25, 5, 5, 5, 25, 5);
  double x, y, li, lc;
  linha.getXY(100, 5, &x, &y);
  EXPECT_DOUBLE_EQ(x, 15);
  EXPECT_DOUBLE_EQ(y, 5);
  linha.getInlineCrossline(17, 40, &li, &lc);
  EXPECT_DOUBLE_EQ(li, 100);
  EXPECT_DOUBLE_EQ(lc, 6);

  // One trace: every point is that trace.
  GridVolumetrico ponto(7, 7, 1, 9, 9, 1, 0, 0, 1, 3, 3, 3, 3, 3, 3, 3, 3);
  ponto.getXY(7, 9, &x, &y);
  EXPECT_DOUBLE_EQ(x, 3);
  int ni, nc;
  ponto.getInlineCrosslineMaisProximo(100, -100, &ni, &nc);
  EXPECT_EQ(ni, 7);
  EXPECT_EQ(nc, 9);
}
