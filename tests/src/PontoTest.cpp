// Points and their vector operations, and the lists of points and of owned pointers that the
// polygons and the 2D table keep.
#include "Ponto.h"
#include "lista/tvector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Uses EXPECT rather than ASSERT, so one wrong field doesn't hide the others or stop the table's
// later rows; caso names the failing row.
void esperaPonto(const Ponto& p, double x, double y, double z, int selecionado, const std::string& caso)
{
  EXPECT_DOUBLE_EQ(p.x, x) << caso;
  EXPECT_DOUBLE_EQ(p.y, y) << caso;
  EXPECT_DOUBLE_EQ(p.z, z) << caso;
  EXPECT_EQ(p.selecionado, selecionado) << caso;
}

TEST(Ponto, OperacoesVetoriais)
{
  // Both operands are selected (fourth argument 1), yet the products expect selecionado 0: a
  // computed point starts unselected, while normaliza keeps its argument's flag. The origin must
  // come back as zeros, not as the NaN of 0 / 0.
  const Ponto x(1, 0, 0, 1), y(0, 1, 0, 1);
  struct Caso {
    const char* nome;
    Ponto resultado;
    double ex, ey, ez;
    int selecionado;
  } casos[] = {
      {"x por y", Ponto::produtoVetorial(x, y), 0, 0, 1, 0},
      {"y por x", Ponto::produtoVetorial(y, x), 0, 0, -1, 0},
      {"produto geral", Ponto::produtoVetorial(Ponto(1, 2, 3), Ponto(4, 5, 6)), -3, 6, -3, 0},
      {"soma", Ponto::soma(Ponto(1, 2, 3, 1), Ponto(0.5, -2, 1)), 1.5, 0, 4, 0},
      {"subtracao", Ponto::subtrai(Ponto(1, 2, 3), Ponto(0.5, -2, 1)), 0.5, 4, 2, 0},
      {"escala", Ponto::escala(2.0f, Ponto(1, -1, 0.5, 1)), 2, -2, 1, 0},
      {"normaliza selecionado", Ponto::normaliza(Ponto(0, 2, 0, 1)), 0, 1, 0, 1},
      {"normaliza a origem", Ponto::normaliza(Ponto(0, 0, 0, 1)), 0, 0, 0, 1},
      {"normaliza 3 4 0", Ponto::normaliza(Ponto(3, 4, 0)), 0.6, 0.8, 0, 0},
  };
  for (const Caso& c : casos)
    esperaPonto(c.resultado, c.ex, c.ey, c.ez, c.selecionado, c.nome);

  // 3-4-5 gives a length that a float holds exactly, so plain equality is enough.
  EXPECT_EQ(Ponto::norma(Ponto(3, 4, 0)), 5.0f);
  // The length is a float: 0.1 comes back as the float nearest it, not the double.
  EXPECT_EQ(static_cast<double>(Ponto::norma(Ponto(0.1, 0, 0))), static_cast<double>(0.1f));
  EXPECT_NE(static_cast<double>(Ponto::norma(Ponto(0.1, 0, 0))), 0.1);
  // normaliza divides by that float length.
  EXPECT_EQ(Ponto::normaliza(Ponto(0.1, 0, 0)).x, 0.1 / static_cast<double>(0.1f));
}

TEST(Ponto, ListaCresceInsereERemove)
{
  TVector<Ponto> lista;
  std::vector<int> capacidades;
  // A capacity is recorded only when it changes. Each growth doubles it and adds one, at the 1st,
  // 2nd, 4th and 8th insertion, so eight points end in room for 15.
  for (int k = 0; k < 8; ++k) {
    ASSERT_TRUE(lista.adiciona(Ponto(k, 0)));
    if (capacidades.empty() || capacidades.back() != lista.getCapacidade())
      capacidades.push_back(lista.getCapacidade());
  }
  EXPECT_EQ(capacidades, (std::vector<int>{1, 3, 7, 15}));

  TVector<Ponto> ab;
  ab.adiciona(Ponto(1, 0));
  ab.adiciona(Ponto(2, 0));
  // The new point goes after the given index, and -1 puts it in front: 1 2 becomes 1 9 2, then 1 9
  // 2 7, then 5 1 9 2 7.
  ab.insereApos(Ponto(9, 0), 0);
  ab.insereApos(Ponto(7, 0), ab.getNumero() - 1);
  ab.insereApos(Ponto(5, 0), -1);
  std::vector<double> xs;
  for (int k = 0; k < ab.getNumero(); ++k)
    xs.push_back(ab[k].x);
  EXPECT_EQ(xs, (std::vector<double>{5, 1, 9, 2, 7}));

  // The current index follows its element (x = 9) from 2 to 1 when an earlier one is removed.
  ab.setIndiceCorrente(2);
  ab.remove(0);
  EXPECT_EQ(ab.getIndiceCorrente(), 1);
  EXPECT_EQ(ab[0].x, 1);
  ab.limpa();
  EXPECT_EQ(ab.getNumero(), 0);
  EXPECT_EQ(ab.getCapacidade(), 0);
  ASSERT_TRUE(ab.adiciona(Ponto(3, 3)));
  EXPECT_EQ(ab[0].y, 3);
}

TEST(Ponto, ApagaTodosDoUltimoAoPrimeiro)
{
  // Static because a local class's destructor cannot use the function's automatic variables; it is
  // therefore cleared before use, in case the test is repeated in one process.
  static std::vector<int> apagados;
  struct Marcado {
    int n;
    ~Marcado() { apagados.push_back(n); }
  };
  apagados.clear();
  TVector<Marcado*> lista;
  for (int k = 0; k < 4; ++k)
    lista.adiciona(new Marcado{k});
  // The list deletes the objects themselves, so the test must not.
  lista.apagaTodos();
  EXPECT_EQ(apagados, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(lista.getNumero(), 0);
  EXPECT_EQ(lista.getCapacidade(), 0);
}

TEST(PontoDeathTest, IndiceForaDaListaInterrompe)
{
  TVector<Ponto> lista;
  lista.adiciona(Ponto());
  // With one element, 1 is the first index past the end. Each death statement runs in a child
  // process, leaving this list intact for the next check.
  EXPECT_DEATH(lista[1], "n >= 0 && n < _NumElem");
  EXPECT_DEATH(lista.remove(-1), "n >= 0 && n < _NumElem");
}

} // namespace
