// The grid outline and its labels drawn with OpenGL into an off-screen GLX pbuffer, read back
// and saved as PNG.
#include "ContextoGL.h"
#include "GridRenderizavel.h"
#include "Objeto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class ObjetoComGrid : public Objeto {
public:
  explicit ObjetoComGrid(bool comGrid) : Objeto(Item::VOLUME)
  {
    possuiGrid = comGrid;
    grid.setLimites(100, 200, 2, 50, 150, 1, 0, 1000, 4);
  }
  void desenha(OpcoesDesenho*) override {}
};

} // namespace

TEST_F(ContextoGL, ContornoERotulos)
{
  GridRenderizavel g(100, 200, 2, 50, 150, 1, 0.0f, 1000.0f, 4.0f);
  g.setCores(0);
  g.desenha();
  std::vector<unsigned char> contorno = le("grid_contorno.png");
  int brancos = conta(contorno, 255, 255, 255);
  EXPECT_GT(brancos, 600); // twelve edges of a box filling much of the view
  // Each corner of the box is lit.
  double x[8], y[8], z[8];
  g.cantos(x, y, z);
  for (int k = 0; k < 8; ++k) {
    int px, py;
    projeta(x[k], y[k], z[k], &px, &py);
    bool aceso = false;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int i = ((py + dy) * L + (px + dx)) * 3;
        if (px + dx >= 0 && px + dx < L && py + dy >= 0 && py + dy < A && contorno[i] == 255)
          aceso = true;
      }
    EXPECT_TRUE(aceso) << "corner " << k << " at " << px << "," << py;
  }

  // Labels: tick numbers in the numbers' colour, and the axis names when the option is on.
  g.setOpcaoRotulos(true);
  g.desenhaRotulos(L, A, "tempo");
  std::vector<unsigned char> rotulos = le("grid_rotulos.png");
  EXPECT_GT(conta(rotulos, 229, 204, 0), 100);
  EXPECT_GT(conta(rotulos, 0, 178, 0), 50);
  // The matrices are restored: the outline drawn again lands on the same pixels.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  g.desenha();
  EXPECT_EQ(conta(le("grid_contorno2.png"), 255, 255, 255), brancos);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ContextoGL, DesenhaGridDoObjeto)
{
  ObjetoComGrid sem(false);
  sem.desenhaGrid(1, true, true, L, A, "TEMPO");
  std::vector<unsigned char> vazio = le("objeto_sem_grid.png");
  EXPECT_EQ(conta(vazio, 0, 0, 0), L * A);

  ObjetoComGrid com(true);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  com.desenhaGrid(1, true, false, L, A, "PROFUNDIDADE");
  std::vector<unsigned char> branco = le("objeto_com_grid.png");
  EXPECT_GT(conta(branco, 0, 0, 0), 600);   // the outline in black on white
  EXPECT_GT(conta(branco, 51, 51, 51), 50); // the numbers in dark grey
  EXPECT_EQ(conta(branco, 76, 76, 76), 0);  // no axis names: the option is off
}
