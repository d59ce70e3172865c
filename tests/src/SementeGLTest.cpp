// Seeds: the name and text lines, the round trip through the project text, the class-wide size,
// the drawn cube measured in pixels, and the pick names.
#include "ApoioTexto.h"
#include "ContextoGL.h"

#include "ExcecaoCargaObjetoPersistente.h"
#include "Item.h"
#include "Semente.h"

#include <string>

namespace {

class SementeTexto : public ::testing::Test {
protected:
  void SetUp() override { Item::setVersaoCarga(1); }
  void TearDown() override
  {
    Item::setVersaoCarga(0);
    Semente::setTamanho(1);
    Semente::setEscala(1, 1, 1);
  }
};

TEST_F(SementeTexto, NovaSementeAmarelaComNomeELinhas)
{
  Semente s(100, 200, 1500.0f);
  EXPECT_STREQ(s.getNome(), "(100, 200, 1500.000)");
  EXPECT_EQ(s.getTipo(), Item::SEMENTE);
  EXPECT_FALSE(s.temGrid());
  const std::string texto = textoEscrito([&](FILE* f) { s.imprime(f); });
  EXPECT_NE(texto.find("\nPosicao = 100 200 1500.000000\nCor = 1.000 1.000 0.000\n"), std::string::npos) << texto;
}

TEST_F(SementeTexto, IdaEVoltaPeloTextoGuardaONomeLido)
{
  Semente s(7, -3, 12.5f);
  s.setCor(0.25f, 0.5f, 1.0f);
  s.setId(42);
  s.esconde();
  // A name that no longer matches the position stays as read.
  s.setNome("semente movida");
  s.setPosicao(8, -3, 12.5f);
  s.setNome("semente movida");
  const std::string texto = textoEscrito([&](FILE* f) { s.imprime(f); });
  FILE* f = streamDe(texto + "id = 99\n");
  Semente lida(f);
  EXPECT_EQ(restoDe(f), "id = 99\n");
  std::fclose(f);
  EXPECT_STREQ(lida.getNome(), "semente movida");
  int i, c;
  float t;
  lida.getPosicao(&i, &c, &t);
  EXPECT_EQ(i, 8);
  EXPECT_EQ(c, -3);
  EXPECT_FLOAT_EQ(t, 12.5f);
  EXPECT_FALSE(lida.isVisivel());
  EXPECT_EQ(textoEscrito([&](FILE* g) { lida.imprime(g); }), texto);
}

TEST_F(SementeTexto, LinhasMalFormadasSaoRecusadas)
{
  const std::string cabeca = "id = 1\nnome = \"s\"\nvisivel = SIM\ngrid_visivel = NAO\n";
  const std::string chaveLonga = std::string(4000, 'k') + " = 1 2 3\n";
  const struct {
    const char* resto;
    const char* chave;
  } casos[] = {{"Posicao = 1 2\nCor = 1 1 0\n", "Posicao"},
               {"Posicao = 1 2 3\nCor = 1 x 0\n", "Cor"},
               {"", "Posicao"},
               // A key longer than any buffer is read with a width and then fails to match.
               {chaveLonga.c_str(), "Posicao"}};
  for (const auto& caso : casos) {
    const std::string texto = cabeca + caso.resto;
    FILE* f = streamDe(texto);
    try {
      Semente s(f);
      ADD_FAILURE() << "aceitou: " << texto.substr(0, 80);
    } catch (const ExcecaoCargaObjetoPersistente& e) {
      EXPECT_NE(std::string(e.getMensagem()).find(caso.chave), std::string::npos) << e.getMensagem();
    }
    std::fclose(f);
  }
}

TEST_F(SementeTexto, TamanhoDeClasseECaixaEnvolvente)
{
  Semente s(100, 200, 1500.0f);
  Semente::setTamanho(3);
  Semente::setTamanho(0);
  EXPECT_EQ(Semente::getTamanho(), 3);
  Semente::setEscala(4, 1, 1);
  double b[6];
  s.caixaEnvolvente(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
  // 20 x tamanho on every axis, whatever the scale.
  const double esperado[6] = {1470, 1530, 170, 230, 70, 130};
  for (int k = 0; k < 6; ++k)
    EXPECT_DOUBLE_EQ(b[k], esperado[k]) << k;
}

class SementeGL : public ContextoGL {
protected:
  void TearDown() override
  {
    Semente::setTamanho(1);
    Semente::setEscala(1, 1, 1);
    ContextoGL::TearDown();
  }

  // Columns and rows of the lit pixels: the cube's extent, 10 pixels a unit.
  static void extensao(const std::vector<unsigned char>& rgb, int* largura, int* altura)
  {
    int x0 = L, x1 = -1, y0 = A, y1 = -1;
    for (int y = 0; y < A; ++y)
      for (int x = 0; x < L; ++x) {
        const unsigned char* p = &rgb[(y * L + x) * 3];
        if (p[0] > 20 || p[1] > 20 || p[2] > 20) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
      }
    *largura = x1 - x0 + 1;
    *altura = y1 - y0 + 1;
  }

  // Looks down the inline axis (or, girado, down the time axis) at the origin.
  static void vista(bool girado)
  {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-20, 20, -15, 15, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (girado)
      glRotated(90, 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
};

TEST_F(SementeGL, CuboMedidoEmPixelsEEscolhido)
{
  Semente s(0, 0, 0.0f);
  Semente::setEscala(4, 1, 1);
  Semente::setTamanho(2);
  int largura, altura;
  vista(false);
  s.desenha(nullptr);
  extensao(le("semente_tempo_crossline.png"), &largura, &altura);
  // 8 along time, 2 along crossline.
  EXPECT_NEAR(largura, 80, 1);
  EXPECT_NEAR(altura, 20, 1);
  std::vector<unsigned char> rgb = le("semente_tempo_crossline.png");
  // Yellow under the global ambient light: red and green, no blue.
  const unsigned char* centro = &rgb[((A / 2) * L + L / 2) * 3];
  EXPECT_GT(centro[0], 20);
  EXPECT_NEAR(centro[0], centro[1], 2);
  EXPECT_EQ(centro[2], 0);
  vista(true);
  s.desenha(nullptr);
  extensao(le("semente_inline.png"), &largura, &altura);
  EXPECT_NEAR(largura, 20, 1); // 2 along inline
  EXPECT_NEAR(altura, 20, 1);

  vista(false);
  GLdouble projecao[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projecao);
  const std::vector<GLuint> acerto = escolhe(L / 2, A / 2, 3, projecao, GL_MODELVIEW, [&] { s.desenhaSelecao(nullptr); });
  ASSERT_EQ(acerto.size(), 2u);
  EXPECT_EQ(acerto[0], static_cast<GLuint>(s.ScnManipulatable::getId()));
  EXPECT_EQ(acerto[1], static_cast<GLuint>(Item::SEMENTE));
  EXPECT_TRUE(escolhe(L / 2 + 60, A / 2, 3, projecao, GL_MODELVIEW, [&] { s.desenhaSelecao(nullptr); }).empty());
}

} // namespace
