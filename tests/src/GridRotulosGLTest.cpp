// The grid outline's labels read as texts: this program puts its own glRasterPos2d and glBitmap
// in front of the OpenGL library's, so every label drawn is recorded as the string of its
// characters (each glyph image is matched back to its code) together with the tick marks drawn
// before it. Drawn into an off-screen GLX pbuffer.
#include "ContextoGL.h"
#include "Fonte.h"
#include "GridRenderizavel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string>& textos()
{
  static std::vector<std::string> t;
  return t;
}

} // namespace

extern "C" void glRasterPos2d(GLdouble, GLdouble)
{
  textos().emplace_back();
}

extern "C" void glBitmap(GLsizei, GLsizei, GLfloat, GLfloat, GLfloat, GLfloat, const GLubyte* imagem)
{
  for (int c = 0; c < 256; ++c)
    if (Fonte::getGlifo(static_cast<unsigned char>(c)) == imagem) {
      if (textos().empty())
        textos().emplace_back();
      textos().back() += static_cast<char>(c);
      return;
    }
}

namespace {

class GridRotulos : public ContextoGL {
protected:
  // Labels of a grid seen obliquely, the box scaled to the view whatever its ranges.
  std::vector<std::string> rotulos(const GridVolumetrico& g, const char* nome)
  {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotated(20, 1, 0, 0);
    glRotated(-30, 0, 1, 0);
    auto escala = [](double a, double b) { return a != b ? 1.0 / (b - a) : 1.0; };
    glScaled(escala(g.getTempoInicial(), g.getTempoFinal()), escala(g.getCrosslineInicial(), g.getCrosslineFinal()),
             escala(g.getInlineInicial(), g.getInlineFinal()));
    glTranslated(-(g.getTempoInicial() + g.getTempoFinal()) / 2.0,
                 -(g.getCrosslineInicial() + g.getCrosslineFinal()) / 2.0,
                 -(g.getInlineInicial() + g.getInlineFinal()) / 2.0);
    GridRenderizavel r;
    r.setGrid(g);
    r.setCores(0);
    r.setOpcaoRotulos(true);
    textos().clear();
    r.desenhaRotulos(L, A, nome);
    Fonte::setEspacamento(0.0f);
    return textos();
  }

  // The numbers of each silhouette edge, by the axis name that follows them.
  static std::vector<std::pair<std::string, std::vector<int>>> porAresta(const std::vector<std::string>& t)
  {
    std::vector<std::pair<std::string, std::vector<int>>> arestas;
    std::vector<int> numeros;
    for (const std::string& s : t) {
      if (!s.empty() && (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-')) {
        numeros.push_back(std::atoi(s.c_str()));
      } else {
        arestas.emplace_back(s, numeros);
        numeros.clear();
      }
    }
    return arestas;
  }
};

TEST_F(GridRotulos, MarcasNumerosENomes)
{
  // Inline range 100 (five ticks at 0, 25, 50, 75 and 100 %), crossline range 2 (three: start,
  // middle, end), time 0.2..0.9 cut to 0..0 (range 0: a single tick).
  std::vector<std::string> t = rotulos(GridVolumetrico(100, 200, 2, 50, 52, 1, 0.2f, 0.9f, 0.1f), "tempo");
  auto arestas = porAresta(t);
  ASSERT_FALSE(arestas.empty());
  bool crescente = false, decrescente = false;
  for (const auto& a : arestas) {
    const std::vector<int>& n = a.second;
    if (a.first == "INLINE") {
      ASSERT_EQ(n.size(), 5u);
      std::vector<int> subindo = {100, 125, 150, 175, 200};
      std::vector<int> descendo(subindo.rbegin(), subindo.rend());
      EXPECT_TRUE(n == subindo || n == descendo);
      (n == subindo ? crescente : decrescente) = true;
    } else if (a.first == "CROSSLINE") {
      ASSERT_EQ(n.size(), 3u);
      EXPECT_TRUE((n == std::vector<int>{50, 51, 52}) || (n == std::vector<int>{52, 51, 50}));
      (n.front() < n.back() ? crescente : decrescente) = true;
    } else {
      EXPECT_EQ(a.first, "TEMPO");
      EXPECT_EQ(n, std::vector<int>{0});
    }
  }
  // The hull runs round the box, so some edges count down.
  EXPECT_TRUE(crescente);
  EXPECT_TRUE(decrescente);
}

TEST_F(GridRotulos, NomesDoEixoEGradesDegeneradas)
{
  struct Caso {
    const char* nome;
    std::string esperado;
  };
  const Caso casos[] = {
      {"profundidade_em_metros1", "PROFUNDIDADE_EM_METROS1"},           // 23 characters, whole
      {"profundidade_em_metros_123456", "PROFUNDIDADE_EM_METROS_"},     // longer: cut to 23
      {"", ""},
  };
  for (const Caso& k : casos) {
    auto arestas = porAresta(rotulos(GridVolumetrico(100, 200, 2, 50, 150, 1, 0.0f, 1000.0f, 4.0f), k.nome));
    bool achou = false;
    for (const auto& a : arestas)
      if (a.first != "INLINE" && a.first != "CROSSLINE") {
        EXPECT_EQ(a.first, k.esperado);
        EXPECT_EQ(a.second.front() == 0 || a.second.front() == 1000, true);
        achou = true;
      }
    EXPECT_TRUE(achou) << k.nome;
  }
  // A single-value grid has one distinct corner: no edge, nothing written.
  EXPECT_TRUE(rotulos(GridVolumetrico(150, 150, 2, 30, 30, 1, 8.0f, 8.0f, 4.0f), "tempo").empty());
  // An inline slice's grid: a plane whose silhouette is labelled with crosslines and times only.
  for (const auto& a : porAresta(rotulos(GridVolumetrico(150, 150, 2, 50, 150, 1, 0.0f, 1000.0f, 4.0f), "tempo")))
    EXPECT_TRUE(a.first == "CROSSLINE" || a.first == "TEMPO") << a.first;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
