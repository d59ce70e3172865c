// Wells: LAS files, trajectory files, points, the symmetric eigen routines, the direction fit
// of 3D curves (against numpy), the geometry of a well's path and profiles, and the drawing.
#include "ApoioArquivos.h"
#include "ApoioExcecao.h"
#include "ApoioPython.h"
#include "ArquivoLocal.h"
#include "ContextoGL.h"
#include "Curva3D.h"
#include "CurvaLas.h"
#include "CurvaPerfil.h"
#include "ExcecaoAbrirArquivoLeitura.h"
#include "ExcecaoLerArquivo.h"
#include "LasArquivo.h"
#include "Poco.h"
#include "Ponto.h"
#include "TrajetoriaArquivo.h"
#include "autovalores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace {

// Puts a carriage return before each line feed and copies the other characters as they are, so one
// literal can serve for both line endings. Text whose last line has no line feed gets no final
// carriage return either.
std::string crlf(const std::string& s)
{
  std::string r;
  for (char c : s) {
    if (c == '\n')
      r += '\r';
    r += c;
  }
  return r;
}

std::unique_ptr<LasArquivo> las(const std::string& texto, const std::string& nome = "poco.las")
{
  // The text goes to disk before the reader is built, because the constructor does the parsing. A
  // refused file therefore throws out of this helper, which is what recusaLeitura waits for.
  std::string caminho = arquivoDeTeste(nome);
  escreveArquivo(caminho, texto);
  return std::make_unique<LasArquivo>(new ArquivoLocal(caminho.c_str()));
}

std::unique_ptr<TrajetoriaArquivo> trajetoria(const std::string& texto)
{
  std::string caminho = arquivoDeTeste("poco.traj");
  escreveArquivo(caminho, texto);
  return std::make_unique<TrajetoriaArquivo>(new ArquivoLocal(caminho.c_str()));
}

// The step throws ExcecaoLerArquivo.
bool recusaLeitura(const std::function<void()>& passo)
{
  // Accepts ExcecaoLerArquivo and types derived from it. An exception of another type is not
  // caught here and fails the calling test, so a refusal for the wrong reason does not pass as a
  // correct one.
  try {
    passo();
  } catch (ExcecaoLerArquivo&) {
    return true;
  }
  return false;
}

// A LAS 2.0 file with parameter and other sections, comments and a unit of two letters.
const char* const LAS20 = "~VERSION INFORMATION\n"
                          " VERS.   2.0 : CWLS LOG ASCII STANDARD - VERSION 2.0\n"
                          " WRAP.   NO  : ONE LINE PER DEPTH STEP\n"
                          "~WELL INFORMATION\n"
                          "#MNEM.UNIT  DATA  : DESCRIPTION\n"
                          " STRT.FT 1000.0 : START DEPTH\n"
                          " STOP.FT 1002.0 : STOP DEPTH\n"
                          " STEP.FT 0.5 : STEP\n"
                          " NULL.   -999.2500 : NULL VALUE\n"
                          " WELL.   ANY ET AL 12-34 : WELL\n"
                          " XCOORD.M 5100.0 : X\n"
                          " YCOORD.M 7300.0 : Y\n"
                          " ELEV.M 12.5 : KB\n"
                          "~PARAMETER INFORMATION\n"
                          " BHT .DEGC 35.5000 : BOTTOM HOLE TEMPERATURE\n"
                          "~CURVE INFORMATION\n"
                          " DEPT.FT : 1 DEPTH\n"
                          " GR  .GAPI : 2 GAMMA RAY\n"
                          " DT  .US/M : 3 SONIC\n"
                          "~OTHER\n"
                          " free text, not curves\n"
                          "~A  DEPTH GR DT\n"
                          "1000.0 -999.25 12.5\n"
                          "# a comment inside the data\n"
                          "1000.5   40.0   -999.25\n"
                          "1001.0\t-80.0\t30.0\n"
                          "1001.5 20.0\n";

} // namespace

TEST(Las, ArquivoLas20ComSecoesDeParametrosEOutras)
{
  for (bool comCRLF : {false, true}) {
    SCOPED_TRACE(comCRLF ? "CRLF" : "LF");
    auto l = las(comCRLF ? crlf(LAS20) : LAS20);
    EXPECT_STREQ(l->getNome(), "ANY ET AL 12-34");
    EXPECT_DOUBLE_EQ(l->getInicio(), 1000.0);
    EXPECT_DOUBLE_EQ(l->getFim(), 1002.0);
    EXPECT_DOUBLE_EQ(l->getPasso(), 0.5);
    EXPECT_DOUBLE_EQ(l->getX(), 5100.0);
    EXPECT_DOUBLE_EQ(l->getY(), 7300.0);
    EXPECT_DOUBLE_EQ(l->getElevacao(), 12.5);
    // The null marker keeps the text of the header, with its four decimals, while the data lines
    // write -999.25. A comparison of strings would miss those nulls.
    EXPECT_STREQ(l->getTextoNulo(), "-999.2500");
    // The count comes from the header, not from the lines found: (1002 - 1000) / 0.5 + 1 = 5,
    // although the data section has four lines.
    ASSERT_EQ(l->getNumAmostras(), 5);
    ASSERT_EQ(l->getNumCurvas(), 3);
    const char* nomes[] = {"DEPT", "GR", "DT"};
    const char* descricoes[] = {"1 DEPTH", "2 GAMMA RAY", "3 SONIC"};
    for (int k = 0; k < 3; ++k) {
      EXPECT_STREQ(l->getCurva(k)->getNome(), nomes[k]);
      EXPECT_STREQ(l->getCurva(k)->getDescricao(), descricoes[k]);
    }
    // (curve, sample, null, value): NULL is compared as a number, in the last column too;
    // what a line lacks (and the fifth line that never comes) is null.
    struct {
      int curva, amostra;
      bool nulo;
      double valor;
    } casos[] = {{0, 0, false, 1000.0}, {1, 0, true, 0}, {2, 0, false, 12.5}, {1, 1, false, 40.0},
                 {2, 1, true, 0},       {1, 2, false, -80.0}, {2, 2, false, 30.0}, {1, 3, false, 20.0},
                 {2, 3, true, 0},       {0, 4, true, 0}};
    // The line for 1001.5 has two values, so sample 3 is 20.0 in GR and null in DT. Sample 4 has
    // no line, and even its depth is null: it is not filled in from STRT and STEP.
    for (const auto& c : casos) {
      CurvaLas* curva = l->getCurva(c.curva);
      EXPECT_EQ(curva->isNulo(c.amostra), c.nulo) << c.curva << " " << c.amostra;
      if (!c.nulo) {
        EXPECT_DOUBLE_EQ(curva->getValor(c.amostra), c.valor);
      }
    }
    // The maximum is taken over absolute values and skips nulls: GR holds 40, -80 and 20, which
    // gives 80. Counting the null marker would give 999.25.
    EXPECT_DOUBLE_EQ(l->getCurva(1)->getMaximo(), 80.0);
    EXPECT_DOUBLE_EQ(l->getCurva(2)->getMaximo(), 30.0);
  }
}

TEST(Las, CabecalhoEAmostragem)
{
  auto cabecalho = [](const std::string& poco, const std::string& dados) {
    // Builds a whole file around the well lines under test. It has two curves, DEPT and A, and
    // NULL is -999, so the data line "1 -999" leaves A without a valid value.
    return "~V\n WRAP. NO :\n~W\n NULL. -999 :\n" + poco + "~C\n DEPT.M :\n A.U : all null\n~A\n" + dados;
  };
  // (well lines, expected STRT, expected count)
  struct {
    std::string poco;
    double strt;
    int amostras;
  } casos[] = {
      {" STRT.M 1670.0000: START\n STOP.M 1671.0000:\n STEP.M 0.5:\n", 1670.0, 3},
      {" STRT.FT 5000.0 :\n STOP.FT 5000.3 :\n STEP.FT 0.1 :\n", 5000.0, 4},
      {"STRT. 10 :\nSTOP. 11 :\nSTEP. 0.25 :\n", 10.0, 5},
      {" STRT.M 1000 :\n STOP.M 1010 :\n STEP.M 0.5 :\n", 1000.0, 21},
      {" STRT.M 0 :\n STOP.M 0 :\n STEP.M 1 :\n", 0.0, 1},
  };
  // There is one data line per file, so the expected counts can come only from STRT, STOP and
  // STEP. The range 5000.0 to 5000.3 by 0.1 must give 4 although 0.1 and 5000.3 have no exact
  // binary form; cutting a quotient just below 3 would give 3. Equal STRT and STOP still make one
  // sample.
  for (const auto& c : casos) {
    auto l = las(cabecalho(c.poco, "1 -999\n"));
    EXPECT_DOUBLE_EQ(l->getInicio(), c.strt) << c.poco;
    EXPECT_EQ(l->getNumAmostras(), c.amostras) << c.poco;
    EXPECT_EQ(l->getCurva(1)->getMaximo(), 0.0) << "a curve of nulls only";
  }
  // Headers that cannot be read as one depth per line.
  const std::string recusados[] = {
      cabecalho(" STRT.M 1 :\n STOP.M 2 :\n STEP.M 0 :\n", ""),
      cabecalho(" STRT.M 1 :\n STOP.M 2 :\n STEP.M nan :\n", ""),
      cabecalho(" STRT.M 1 :\n STOP.M 1e300 :\n STEP.M 1e-300 :\n", ""),
      cabecalho(" STRT.M 10 :\n STOP.M 0 :\n STEP.M 1 :\n", ""),
      "~V\n WRAP. YES : wrapped\n~W\n STRT.M 1 :\n STOP.M 2 :\n STEP.M 1 :\n~C\n D.M :\n~A\n1\n2\n",
  };
  // In order: a step of zero, a step that is not a number, a quotient near 1e600 that overflows a
  // double, a STOP above STRT with a positive step, and a wrapped file. The first four must be
  // refused from the header alone, since no data follows.
  for (const std::string& texto : recusados)
    EXPECT_TRUE(recusaLeitura([&] { las(texto); })) << texto;
  // A file that cannot be opened must be named in the message, so that the user can tell which one
  // failed.
  EXPECT_NE(mensagemDe([] { LasArquivo l(new ArquivoLocal("/nao/existe.las")); }).find("/nao/existe.las"),
            std::string::npos);
}

TEST(Las, LinhasDeDadosLargasGuardamTodasAsCurvas)
{
  // 120 curves of wide values make data lines of about 2300 characters: the last curves are
  // read like the first ones, on LF and CRLF files.
  const int curvas = 120;
  std::ostringstream texto;
  // Fixed notation with three decimals matters: the default precision of six digits would write
  // 1000000.125 as 1e+06 and lose the differences between curves. This file also has no version
  // section, and it must still be read as unwrapped.
  texto << std::fixed << std::setprecision(3) << "~W\n STRT.M 0 :\n STOP.M 1 :\n STEP.M 1 :\n NULL. -999.25 :\n~C\n";
  for (int k = 0; k < curvas; ++k)
    texto << " C" << k << ".U : curva " << k << "\n";
  texto << "~A\n";
  for (int amostra = 0; amostra < 2; ++amostra) {
    // Every value in the table is different, so a shifted or repeated column shows up. Curve 5
    // holds 1000005.125 in the first row and 2000005.250 in the second; the fractions .125 and .25
    // are exact in binary.
    for (int k = 0; k < curvas; ++k)
      texto << (k ? " " : "") << "    " << 1000000.125 * (amostra + 1) + k;
    texto << "\n";
  }
  for (bool comCRLF : {false, true}) {
    SCOPED_TRACE(comCRLF ? "CRLF" : "LF");
    auto l = las(comCRLF ? crlf(texto.str()) : texto.str());
    ASSERT_EQ(l->getNumCurvas(), curvas);
    ASSERT_EQ(l->getNumAmostras(), 2);
    for (int amostra = 0; amostra < 2; ++amostra)
      for (int k = 0; k < curvas; ++k) {
        // A column lost from the end of a long line would read as null, so this check stops the
        // test before the value is compared.
        ASSERT_FALSE(l->getCurva(k)->isNulo(amostra)) << "C" << k << " amostra " << amostra;
        EXPECT_DOUBLE_EQ(l->getCurva(k)->getValor(amostra), 1000000.125 * (amostra + 1) + k) << "C" << k;
      }
  }
}

TEST(Trajetoria, ArquivosDeTrajetoria)
{
  struct {
    std::string texto;
    std::string nome;
    int pontos;
  } casos[] = {
      {"# POCO-7\nX Y Z\n* 0 0 -1200.5 5100.0 7300.0 0 0\n", "POCO-7", 1},
      {"# Poco teste\ncab\n* 1 2 3 4 5 6 7\n* 2 2 3 4 5 6 7\n* 3 2 3 4 5 6 7", "Poco", 3},
      {"# P\ncab\n* 1 2 3 4 5 6 7\n\n   \n* 2 2 3 4 5\n* 3 2 3 4 5 6 7\n", "P", 3},
      {crlf("# P\ncab\n* 1 2 3 4 5 6 7\n* 2 2 3 4 5\n"), "P", 2},
  };
  // The name is the first word after the #, so "Poco teste" gives "Poco". Blank lines are not
  // points, five numbers after the asterisk are enough, and a last line without a line feed still
  // counts.
  for (const auto& c : casos) {
    auto t = trajetoria(c.texto);
    EXPECT_EQ(t->getNome(), c.nome);
    EXPECT_EQ(t->getNumeroPontos(), c.pontos) << c.texto;
  }
  // The numbers after the asterisk are, in order, column 1, column 2, Z, X and Y. Z comes back
  // without the minus sign of the file: -1200.5 is read as 1200.5.
  auto t = trajetoria("# POCO-7\nX Y Z\n* 10 0.5 -1200.5 5100.0 7300.0 0 0\n");
  EXPECT_DOUBLE_EQ(t->getColuna1(0), 10.0);
  EXPECT_DOUBLE_EQ(t->getColuna2(0), 0.5);
  EXPECT_DOUBLE_EQ(t->getZ(0), 1200.5);
  EXPECT_DOUBLE_EQ(t->getX(0), 5100.0);
  EXPECT_DOUBLE_EQ(t->getY(0), 7300.0);

  // A trajectory needs at least one point, so a header alone, or one followed by blank lines, is
  // refused. So is a point with four numbers, which lacks Y, and one with a letter where Z should
  // be.
  for (const char* texto : {"# P\ncab\n", "# P\ncab\n\n\n", "# P\ncab\n* 1 2 3 4\n", "# P\ncab\n* 1 2 x 4 5\n"})
    EXPECT_TRUE(recusaLeitura([&] { trajetoria(texto); })) << texto;
  EXPECT_EQ(mensagemDe([] { TrajetoriaArquivo a(new ArquivoLocal("/nao/existe.traj")); }),
            "Erro na leitura de arquivo.\nErro na abertura do arquivo de trajetoria.");
}

TEST(PontoTest, OperacoesVetoriais)
{
  // Compares without tolerance, which works because the coordinates used with it here are small
  // integers or halves, exact in binary.
  auto igual = [](Ponto p, double x, double y, double z) { return p.x == x && p.y == y && p.z == z; };
  EXPECT_TRUE(igual(Ponto::produtoVetorial(Ponto(1, 0, 0), Ponto(0, 1, 0)), 0, 0, 1));
  // Swapping the operands turns the result round, which fixes the orientation of the product and
  // not just its axis.
  EXPECT_TRUE(igual(Ponto::produtoVetorial(Ponto(0, 1, 0), Ponto(1, 0, 0)), 0, 0, -1));
  EXPECT_EQ(Ponto::norma(Ponto(3, 4, 0)), 5.0f);
  // The norm is a single precision result: 0.1 as a double is not equal to 0.1f, so the comparison
  // holds only after rounding to float.
  EXPECT_EQ(Ponto::norma(Ponto(0.1, 0, 0)), 0.1f);
  EXPECT_TRUE(igual(Ponto::escala(2, Ponto(1, -1, 0.5)), 2, -2, 1));
  EXPECT_TRUE(igual(Ponto::soma(Ponto(1, 2, 3), Ponto(1, 1, 1)), 2, 3, 4));
  EXPECT_TRUE(igual(Ponto::subtrai(Ponto(1, 2, 3), Ponto(1, 1, 1)), 0, 1, 2));
  Ponto zero;
  zero.selecionado = 1;
  // A vector of length 0 has no direction. It must come back as zeros, since dividing by its
  // length would give values that are not numbers. The selection mark must survive here as in the
  // ordinary case below.
  Ponto n = Ponto::normaliza(zero);
  EXPECT_TRUE(igual(n, 0, 0, 0) && n.selecionado == 1);
  Ponto p(0, 2, 0);
  p.selecionado = 1;
  n = Ponto::normaliza(p);
  EXPECT_TRUE(igual(n, 0, 1, 0) && n.selecionado == 1);
}

TEST(Autovalores, DiagonalNaoConvergenciaEAlocacao)
{
  // The bounds are inclusive and start at 1, so indices 1 to 9 are valid and 0 is not. The same
  // bounds must be given when freeing.
  float* v = vector(1, 9);
  for (int i = 1; i <= 9; ++i)
    v[i] = static_cast<float>(i);
  EXPECT_EQ(v[9], 9.0f);
  free_vector(v, 1, 9);

  float** z = matrix(1, 3, 1, 3);
  // Indices run from 1 to 3, so the arrays have four places and place 0 is unused. d holds the
  // diagonal and is overwritten with the eigenvalues; e holds the terms beside it, from e[2] on.
  float d[4] = {0, 5, -2, 7}, e[4] = {0, 0, 0, 0};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      z[i][j] = i == j ? 1.0f : 0.0f;
  // z must enter as the identity to receive the eigenvectors of the tridiagonal matrix itself.
  // With nothing off the diagonal the eigenvalues are the diagonal, left in their own order: 5,
  // -2, 7 is not sorted.
  EXPECT_TRUE(tqli(d, e, 3, z));
  EXPECT_EQ(d[1], 5.0f);
  EXPECT_EQ(d[2], -2.0f);
  EXPECT_EQ(d[3], 7.0f);

  // A matrix that never converges (not a number off the diagonal) gives eigenvalues 1.
  float d2[4] = {0, 1, 2, 3}, e2[4] = {0, 0, std::numeric_limits<float>::quiet_NaN(), 1};
  // The return value tells the caller that no solution was found, and d2 is replaced, so the input
  // 3 in d2[3] becomes 1.
  EXPECT_FALSE(tqli(d2, e2, 3, z));
  EXPECT_EQ(d2[1], 1.0f);
  EXPECT_EQ(d2[3], 1.0f);
  free_matrix(z, 1, 3, 1, 3);

  // No machine can supply this many floats. The request must end in an exception with a message
  // and not in a null pointer that the caller would index.
  EXPECT_NE(mensagemDe([] { vector(1, std::numeric_limits<long>::max() / 8); }).find("allocation failure in vector()"),
            std::string::npos);
  // The square of 3e30 is 9e60, far above the float limit near 3.4e38, so the hypotenuse has to be
  // found without squaring in float. With two zeros, scaling by the larger side would divide by
  // zero, hence the second check.
  EXPECT_EQ(pythag(3e30f, 4e30f), 5e30f);
  EXPECT_EQ(pythag(0.0f, 0.0f), 0.0f);
}

TEST(Curva3DTest, DirecaoDeMenorEspalhamentoComoONumpy)
{
  // The script centres the points, takes the eigenvector of the covariance matrix with the
  // smallest eigenvalue, and prints six numbers on one line: the direction, then the centre. They
  // are read back below in that order.
  const char* peer = R"(
import sys
import numpy as np
d = np.loadtxt(sys.argv[1])
c = d.mean(axis=0)
w, v = np.linalg.eigh(np.cov((d - c).T))
print(' '.join('%.9f' % x for x in list(v[:, np.argmin(w)]) + list(c)))
)";
  // The fixed seed repeats the same clouds from run to run, so a failure can be reproduced.
  std::mt19937 gerador(26);
  for (int nuvem = 0; nuvem < 6; ++nuvem) {
    std::normal_distribution<double> normal(0.0, 1.0);
    // Three spreads in a rotated frame; the smallest is the one to find.
    const double s[3] = {40.0 + nuvem, 8.0, 0.5 + 0.1 * nuvem};
    const double a = 0.3 + nuvem, b = 1.1 * nuvem;
    const int n = 200 + 50 * nuvem;
    Curva3D curva(n);
    std::ostringstream texto;
    for (int i = 0; i < n; ++i) {
      double u = s[0] * normal(gerador), v = s[1] * normal(gerador), w = s[2] * normal(gerador);
      // Turns the cloud by a about z and then by b about x. The thin axis w ends up along (0, -sin
      // b, cos b): it is the z axis in cloud 0, where b is 0, and tilted in the others.
      double x = std::cos(a) * u - std::sin(a) * v, y = std::sin(a) * u + std::cos(a) * v, z = w;
      double y2 = std::cos(b) * y - std::sin(b) * z, z2 = std::sin(b) * y + std::cos(b) * z;
      // The offsets keep the centre away from the origin, so a fit that forgets to subtract the
      // mean gives a wrong direction.
      curva.x[i] = 1000 + x;
      curva.y[i] = 200 + y2;
      curva.z[i] = 50 + z2;
      // Seventeen significant digits let a double survive the trip through text, so numpy works on
      // the same points.
      texto.precision(17);
      texto << curva.x[i] << ' ' << curva.y[i] << ' ' << curva.z[i] << '\n';
    }
    std::string dados = arquivoDeTeste("nuvem.txt");
    escreveArquivo(dados, texto.str());
    std::string saida;
    ASSERT_TRUE(executaPython(arquivoDeTeste("direcao.py"), peer, dados, &saida)) << saida;
    std::istringstream r(saida);
    double ex, ey, ez, cx0, cy0, cz0;
    r >> ex >> ey >> ez >> cx0 >> cy0 >> cz0;
    double dx, dy, dz, cx, cy, cz;
    curva.ajustaDirecao(&dx, &dy, &dz, &cx, &cy, &cz);
    // An eigenvector may point either way, so the sign of the dot product is dropped. A cosine of
    // 0.9999 allows about 0.8 degrees between the two directions.
    EXPECT_GE(std::fabs(dx * ex + dy * ey + dz * ez), 0.9999) << "cloud " << nuvem;
    EXPECT_NEAR(cx, cx0, 1e-6);
    EXPECT_NEAR(cy, cy0, 1e-6);
    EXPECT_NEAR(cz, cz0, 1e-6);
  }

  // No points, or points that give no eigenvectors: direction 0.
  double dx = 9, dy = 9, dz = 9, cx = 9, cy = 9, cz = 9;
  // The outputs enter as 9, so zeros afterwards prove that they were written even with no points
  // to fit.
  Curva3D vazia;
  vazia.ajustaDirecao(&dx, &dy, &dz, &cx, &cy, &cz);
  EXPECT_TRUE(dx == 0 && dy == 0 && dz == 0 && cx == 0 && cy == 0 && cz == 0);
  Curva3D ruim(2);
  ruim.x[0] = ruim.y[0] = ruim.z[0] = 0;
  ruim.x[1] = std::numeric_limits<double>::quiet_NaN();
  ruim.y[1] = ruim.z[1] = 1;
  // One coordinate that is not a number spoils the mean and the covariance. The direction must
  // then be 0; the centre is not checked in this case.
  ruim.ajustaDirecao(&dx, &dy, &dz, &cx, &cy, &cz);
  EXPECT_TRUE(dx == 0 && dy == 0 && dz == 0);
}

namespace {

// A grid where map x, y are crossline and inline numbers times 10.
GridVolumetrico gridDoPoco()
{
  return GridVolumetrico(1, 100, 1, 1, 200, 1, 0.0f, 2000.0f, 4.0f, 10.0, 10.0, 2000.0, 10.0, 10.0, 1000.0,
                         2000.0, 1000.0);
}

} // namespace

TEST(PocoTest, CaminhoEPerfisAoLongoDaTrajetoriaOuNaVertical)
{
  // Measured depth 0, 100, 100 (a repeated depth), 200; vertical 0 .. 300.
  Poco poco(trajetoria("# P-1\ncab\n* 0 0 0 100 200 0 0\n* 100 0 -100 100 200 0 0\n"
                       "* 100 0 -150 200 200 0 0\n* 200 0 -300 300 400 0 0\n")
                .release(),
            gridDoPoco());
  EXPECT_STREQ(poco.getNome(), "P-1");
  EXPECT_FALSE(poco.atualizaDados());
  Curva3D* c = poco.getCaminho();
  ASSERT_EQ(c->getTamanho(), 4u);
  EXPECT_DOUBLE_EQ(c->x[1], 100.0);
  double il, xl;
  // The path is kept in grid terms: x is the vertical position, y the crossline and z the inline.
  // The map point (300, 400) of the last line must convert to the same pair.
  gridDoPoco().getInlineCrossline(300, 400, &il, &xl);
  EXPECT_DOUBLE_EQ(c->z[3], il);
  EXPECT_DOUBLE_EQ(c->y[3], xl);

  // Depths -50 .. 250 step 50: before the first point, on and between points, past the last.
  poco.adicionaLas(las("~W\n STRT.M -50 :\n STOP.M 250 :\n STEP.M 50 :\n NULL. -1 :\n~C\n D.M :\n GR.API :\n~A\n"
                       "-50 1\n0 2\n50 -1\n100 4\n150 -4\n200 2\n250 1\n")
                       .release());
  Curva3D* l = poco.getCurvaLas(0);
  // Depths outside the trajectory stay at its ends, so -50 gives 0 and 250 gives 300. Depth 100
  // matches two points and takes the first, 100 and not 150. Depth 150 lies halfway between the
  // second of them and the last: 150 + 0.5 * (300 - 150) = 225. Interpolating inside the repeated
  // pair would divide by zero.
  const double esperado[] = {0, 0, 50, 100, 225, 300, 300};
  for (int i = 0; i < 7; ++i)
    EXPECT_DOUBLE_EQ(l->x[i], esperado[i]) << i;
  // The depth curve gets a profile too, so this set of two curves gives two.
  ASSERT_EQ(poco.getNumPerfis(), 2);

  // Without a trajectory the set hangs straight down (the well without a trajectory has no grid
  // to place its surface location with).
  Poco vertical;
  vertical.adicionaLas(las("~W\n STRT.M 10 :\n STOP.M 12 :\n STEP.M 1 :\n XCOORD.M 500 :\n YCOORD.M 300 :\n"
                           "~C\n D.M :\n~A\n10\n11\n12\n")
                           .release());
  Curva3D* v = vertical.getCurvaLas(0);
  for (int i = 0; i < 3; ++i) {
    // The vertical position is the log's own depth, 10 to 12, while crossline and inline stay the
    // same from sample to sample.
    EXPECT_DOUBLE_EQ(v->x[i], 10.0 + i);
    EXPECT_DOUBLE_EQ(v->z[i], v->z[0]);
    EXPECT_DOUBLE_EQ(v->y[i], v->y[0]);
  }
  // A log whose largest value is 0 lies on its curve.
  std::unique_ptr<LasArquivo> zeros = las("~W\n STRT.M 0 :\n STOP.M 1 :\n STEP.M 1 :\n~C\n D.M :\n~A\n0\n0\n");
  // Curve D of this file is all zeros, so its maximum gives no scale to divide by. A result that
  // is not a number would fail the comparison with v->x[1], which is 11.
  CurvaPerfil perfil(v, zeros->getCurva(0));
  double px, py, pz;
  perfil.getPonto(1, &px, &py, &pz);
  EXPECT_DOUBLE_EQ(px, v->x[1]);
}

// The well drawn: a yellow path and red profiles broken at the null samples.
class PocoGL : public ContextoGL {};

TEST_F(PocoGL, CaminhoAmareloEPerfisVermelhosInterrompidosNosNulos)
{
  // Straight down the middle of the box: inline 150, crossline 100, time 0 .. 1000.
  GridVolumetrico g(100, 200, 1, 50, 150, 1, 0.0f, 1000.0f, 4.0f, 50.0, 100.0, 150.0, 100.0, 50.0, 200.0, 150.0,
                    200.0);
  Poco poco(trajetoria("# P\ncab\n* 0 0 100 100 150 0 0\n* 800 0 900 100 150 0 0\n").release(), g);
  // Samples every 100 from 100 to 900; sample 4 (depth 500) is null.
  std::string dados;
  // The values alternate between 3 and 4 so that the profile has some shape, and only the sample
  // at index 4 gets the null marker.
  for (int i = 0; i < 9; ++i)
    dados += std::to_string(100 * (i + 1)) + " " + (i == 4 ? std::string("-999") : std::to_string(3 + (i % 2))) + "\n";
  poco.adicionaLas(las("~W\n STRT.M 0 :\n STOP.M 800 :\n STEP.M 100 :\n NULL. -999 :\n~C\n D.M :\n V.U :\n~A\n" +
                       dados)
                       .release());
  // The drawing has to come before the image is read back: the checks below work on those pixels.
  poco.desenha(nullptr);
  std::vector<unsigned char> rgb = le("poco.png");
  // Lower bounds are used because the exact number of pixels in a line depends on how the graphics
  // library draws it.
  EXPECT_GT(conta(rgb, 255, 255, 0), 50) << "the path";
  EXPECT_GT(conta(rgb, 255, 0, 0), 50) << "the profiles";

  // The sample at depth 500 and its neighbours along the profile of curve V: no red around it.
  CurvaPerfil* v = poco.getPerfil(1);
  double x, y, z;
  int sx, sy;
  // A null sample still has a position, which is what allows the gap to be located in the image.
  v->getPonto(4, &x, &y, &z);
  projeta(x, y, z, &sx, &sy);
  int vermelhosPerto = 0;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      // The image is stored by rows of L pixels with three bytes each, so row 2, column 5 starts
      // at (2 * L + 5) * 3. The window needs the projected point to lie at least two pixels inside
      // the image.
      const size_t i = (static_cast<size_t>(sy + dy) * L + (sx + dx)) * 3;
      // The margins accept slightly blended reds, while the low green limit leaves out the yellow
      // path.
      if (rgb[i] > 200 && rgb[i + 1] < 50 && rgb[i + 2] < 50)
        ++vermelhosPerto;
    }
  // Both segments that touch the null sample must be absent, the one arriving from sample 3 and
  // the one leaving to sample 5.
  EXPECT_EQ(vermelhosPerto, 0);
  v->getPonto(1, &x, &y, &z);
  double x2, y2, z2;
  v->getPonto(2, &x2, &y2, &z2);
  // The middle of the segment between samples 1 and 2 is the counterpart of the gap: finding red
  // here shows that the projection hits the profile, so the zero above is not a matter of looking
  // in the wrong place.
  projeta((x + x2) / 2, (y + y2) / 2, (z + z2) / 2, &sx, &sy);
  int vermelhos = 0;
  // One red pixel in this 3 by 3 window is enough, which allows for rounding of the projected
  // position by one pixel.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const size_t i = (static_cast<size_t>(sy + dy) * L + (sx + dx)) * 3;
      if (rgb[i] > 200 && rgb[i + 1] < 50 && rgb[i + 2] < 50)
        ++vermelhos;
    }
  EXPECT_GT(vermelhos, 0) << "a segment between two valid samples";
}
