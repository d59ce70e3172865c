// The volume's outline with its name, and its picking box, drawn into an off-screen GLX
// pbuffer.
#include "ContextoGL.h"
#include "OpcoesDesenho.h"
#include "VolumeUChar.h"

#include <gtest/gtest.h>

#include <GL/glut.h>

#include <vector>

namespace {

class VolumeGL : public ContextoGL {
protected:
  void SetUp() override
  {
    ContextoGL::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // GLUT's solids need it once per process, and it needs the display the fixture found.
    static bool iniciado = false;
    if (!iniciado) {
      int argc = 1;
      char nome[] = "test_volume_gl";
      char* argv[] = {nome, nullptr};
      glutInit(&argc, argv);
      iniciado = true;
    }
    volume.setGrid(GridVolumetrico(100, 200, 2, 50, 150, 1, 0.0f, 1000.0f, 4.0f));
  }

  // Hits of the picking draw in a 5 x 5 pixel region around a window point, over the fixture's
  // projection.
  std::vector<GLuint> seleciona(int px, int py)
  {
    GLdouble projecao[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projecao);
    OpcoesDesenho opcoes;
    return escolhe(px, py, 5, projecao, GL_MODELVIEW, [&] { volume.desenhaSelecao(&opcoes); });
  }

  VolumeUChar volume{2, 2, 2};
};

} // namespace

TEST_F(VolumeGL, ContornoENome)
{
  OpcoesDesenho opcoes;
  volume.setNome("");
  volume.desenha(&opcoes);
  std::vector<unsigned char> semNome = le("volume_contorno.png");
  // The outline in the red tones of colour scheme 2.
  int contorno = conta(semNome, 255, 102, 102);
  EXPECT_GT(contorno, 600);

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  volume.setNome("VOLUME");
  volume.desenha(&opcoes);
  std::vector<unsigned char> comNome = le("volume_nome.png");
  EXPECT_GT(conta(comNome, 255, 102, 102), contorno + 50);
  // The name starts at the centre of the box.
  int px, py;
  projeta(500, 100, 150, &px, &py);
  int perto = 0;
  for (int y = py - 4; y < py + 30; ++y)
    for (int x = px; x < px + 120; ++x) {
      size_t i = (static_cast<size_t>(y) * L + x) * 3;
      if (x < L && y >= 0 && y < A && comNome[i] == 255 && semNome[i] != 255)
        ++perto;
    }
  EXPECT_GT(perto, 50);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VolumeGL, SelecaoPelaCaixa)
{
  int px, py;
  projeta(500, 100, 150, &px, &py);
  std::vector<GLuint> nomes = seleciona(px, py);
  ASSERT_EQ(nomes.size(), 2u);
  EXPECT_EQ(nomes[0], static_cast<GLuint>(volume.ScnManipulatable::getId()));
  EXPECT_EQ(nomes[1], static_cast<GLuint>(Item::VOLUME));
  // A corner of the view, outside the box, picks nothing; the matrices are restored.
  EXPECT_TRUE(seleciona(2, 2).empty());
  int qx, qy;
  projeta(500, 100, 150, &qx, &qy);
  EXPECT_EQ(qx, px);
  EXPECT_EQ(qy, py);
  double x0, x1, y0, y1, z0, z1;
  volume.caixaEnvolvente(&x0, &x1, &y0, &y1, &z0, &z1);
  EXPECT_EQ(x1, 1000.0);
  EXPECT_EQ(z0, 100.0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
