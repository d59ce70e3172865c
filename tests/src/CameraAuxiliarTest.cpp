// The auxiliary camera's matrices, read back from OpenGL, and its frame moves.
#include "ContextoGL.h"

#include "CameraAuxiliar.h"

#include <array>

namespace {

using Matriz = std::array<double, 16>;

Matriz matrizGL(GLenum qual)
{
  Matriz m{};
  glGetDoublev(qual, m.data());
  return m;
}

void esperaMatriz(const Matriz& obtida, const Matriz& esperada, double tol = 1e-9)
{
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(obtida[i], esperada[i], tol) << "element " << i;
}

void esperaVetor(const double* v, double x, double y, double z, double tol = 1e-12)
{
  EXPECT_NEAR(v[0], x, tol);
  EXPECT_NEAR(v[1], y, tol);
  EXPECT_NEAR(v[2], z, tol);
}

class CameraAuxiliarGL : public ContextoGL {};

TEST_F(CameraAuxiliarGL, ProjecaoEVistaPadrao)
{
  CameraAuxiliar c;
  c.setAspecto(double(L) / A);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_TEXTURE);
  c.aplicaProjecao();
  GLint modo = 0;
  glGetIntegerv(GL_MATRIX_MODE, &modo);
  EXPECT_EQ(modo, GL_TEXTURE); // the mode comes back as it was

  // A 30-degree perspective, near 1, far 1000, written out by hand.
  const double f = 1.0 / std::tan(15.0 * M_PI / 180.0), n = 1.0, fa = 1000.0;
  esperaMatriz(matrizGL(GL_PROJECTION_MATRIX),
               {f / (double(L) / A), 0, 0, 0, 0, f, 0, 0, 0, 0, (fa + n) / (n - fa), -1, 0, 0, 2 * fa * n / (n - fa), 0},
               1e-6);
  // From (0, 0, 1) towards the origin, then the quarter turn about z (x to -y, y to x).
  esperaMatriz(matrizGL(GL_MODELVIEW_MATRIX), {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, -1, 1});

  // On the screen the scene's x points down and its y to the right.
  int cx, cy, xx, xy, yx, yy;
  projeta(0, 0, 0, &cx, &cy);
  projeta(0.1, 0, 0, &xx, &xy);
  projeta(0, 0.1, 0, &yx, &yy);
  EXPECT_EQ(cx, L / 2);
  EXPECT_EQ(cy, A / 2);
  EXPECT_EQ(xx, cx);
  EXPECT_LT(xy, cy - 10);
  EXPECT_GT(yx, cx + 10);
  EXPECT_EQ(yy, cy);

  // The view is multiplied onto the modelview already loaded; the scale comes before the rotation.
  c.setEscala(2.0);
  EXPECT_EQ(c.getEscala(), 2.0);
  c.ampliaEscala(3.0);
  c.reduzEscala(2.0);
  EXPECT_DOUBLE_EQ(c.getEscala(), 3.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslated(5, 0, 0);
  c.aplicaProjecao();
  esperaMatriz(matrizGL(GL_MODELVIEW_MATRIX), {0, -3, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 5, 0, -1, 1});
}

TEST_F(CameraAuxiliarGL, RotacaoCompostaEEixoCurto)
{
  CameraAuxiliar c;
  const Matriz padrao{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Matriz inicial;
  std::copy(c.getMatrizRotacao(), c.getMatrizRotacao() + 16, inicial.begin());
  esperaMatriz(inicial, padrao, 0);

  struct Caso {
    double angulo, x, y, z;
    Matriz depois;
  };
  const Caso casos[] = {
    {90, 0.0005, 0, 0, padrao}, // an axis too short: nothing happens
    {90, 0, 0, 0, padrao},
    // A quarter turn back about z undoes the default.
    {90, 0, 0, 2, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    // Then a quarter turn about x, applied after the earlier ones.
    {90, 1, 0, 0, {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(testing::Message() << k.angulo << " about " << k.x << "," << k.y << "," << k.z);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(7, 7, 7);
    c.rotaciona(k.angulo, k.x, k.y, k.z);
    const double* m = c.getMatrizRotacao();
    Matriz obtida;
    std::copy(m, m + 16, obtida.begin());
    esperaMatriz(obtida, k.depois, 1e-6);
  }
  // The modelview is left holding the rotation.
  esperaMatriz(matrizGL(GL_MODELVIEW_MATRIX), casos[3].depois, 1e-6);

  c.inicializa(); // the default turn comes back
  Matriz outra;
  std::copy(c.getMatrizRotacao(), c.getMatrizRotacao() + 16, outra.begin());
  esperaMatriz(outra, padrao, 0);
}

TEST(CameraAuxiliar, DeslocaGuinadaArfagem)
{
  CameraAuxiliar c;
  double x, y, z;
  c.getPosicao(&x, &y, &z);
  esperaVetor(std::array<double, 3>{x, y, z}.data(), 0, 0, 1);
  esperaVetor(c.getFrente(), 0, 0, -1);
  esperaVetor(c.getLado(), 1, 0, 0);

  c.desloca(1, 0, 0);
  c.getPosicao(&x, &y, &z);
  esperaVetor(std::array<double, 3>{x, y, z}.data(), 0, 0, 0);
  esperaVetor(c.getCentro(), 0, 0, -1);
  c.desloca(0, 2, -3); // to the side and down
  c.getPosicao(&x, &y, &z);
  esperaVetor(std::array<double, 3>{x, y, z}.data(), 2, -3, 0);
  c.setPosicao(0, 0, 5);
  esperaVetor(c.getCentro(), 0, 0, 4);

  // A quarter turn is a full quarter turn: forward goes exactly to the old side.
  c.guinada(90);
  esperaVetor(c.getFrente(), 1, 0, 0);
  esperaVetor(c.getLado(), 0, 0, 1);
  esperaVetor(c.getCentro(), 1, 0, 5);
  c.guinadaInversa(90);
  esperaVetor(c.getFrente(), 0, 0, -1);
  esperaVetor(c.getLado(), 1, 0, 0);

  c.arfagem(90);
  esperaVetor(c.getFrente(), 0, 1, 0);
  esperaVetor(c.getCima(), 0, 0, 1);
  c.arfagemInversa(90);
  esperaVetor(c.getFrente(), 0, 0, -1);
  esperaVetor(c.getCima(), 0, 1, 0);

  double s[3];
  const double a[3] = {0, 0, -1}, b[3] = {0, 1, 0};
  CameraAuxiliar::produtoVetorial(a, b, s);
  esperaVetor(s, 1, 0, 0);

  c.setPlanoDistante(50);
  EXPECT_EQ(c.getPlanoDistante(), 50);
  c.inicializa();
  EXPECT_EQ(c.getPlanoDistante(), 1000);
  c.getPosicao(&x, &y, &z);
  esperaVetor(std::array<double, 3>{x, y, z}.data(), 0, 0, 1);
}

} // namespace
