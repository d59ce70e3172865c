// Horizons drawn into an off-screen GLX pbuffer: holes at undefined nodes, colours by value and
// by height, the drawing without a Lut1D and of a flat horizon, the table's edits and a table
// replaced between frames, a frame that leaves the horizon's text unchanged, horizons drawn in
// one series, and the picking draw.
#include "ApoioTexto.h"
#include "ContextoGL.h"
#include "Horizonte.h"
#include "Lut1D.h"
#include "MudancasDoTexto.h"
#include "OpcoesDesenho.h"
#include "visualizacao/SerieDeHorizontes.h"
#include "TexturasDeTabelas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using Cor = std::array<int, 3>;

class HorizonteGL : public ContextoGL {
protected:
  static const int N = 21; // rows (inlines 100..200 step 5) and columns (crosslines 50..150 step 5)

  void SetUp() override
  {
    ContextoGL::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // A light that gives back the material colour unchanged, so the Lut1D's colours show exactly.
    const GLfloat zero[4] = {0, 0, 0, 1}, um[4] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, zero);
    glLightfv(GL_LIGHT0, GL_AMBIENT, um);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, zero);
    glLightfv(GL_LIGHT0, GL_SPECULAR, zero);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    // Looking down the time axis: crosslines to the right, inlines upward.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(45, 155, 95, 205, -2000, 2000);
    glMatrixMode(GL_MODELVIEW);
    const GLdouble vista[16] = {0, 0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    glLoadMatrixd(vista);
    // Entry 0 blue, 1..127 red, 128..255 green; all opaque.
    for (int i = 0; i < 256; ++i)
      lut.setCorBytes(i, i > 0 && i < 128 ? 255 : 0, i >= 128 ? 255 : 0, i == 0 ? 255 : 0);
    ASSERT_TRUE(h.setGrid(GridVolumetrico(100, 200, 5, 50, 150, 5, 0.0f, 1000.0f, 4.0f)));
    for (int r = 0; r < N; ++r)
      for (int c = 0; c < N; ++c) {
        const bool buraco = r >= 8 && r <= 12 && c >= 8 && c <= 12;
        h.setAtributo(r, c, buraco ? -1 : (r < 10 ? 60 : 200));
        h.setAltura(r, c, buraco ? -1.0f : 300.0f + 20.0f * r);
      }
    h.atualizaFaixaTempo();
    h.atualizaMalha();
    h.atualizaVertices();
    h.setLut1D(&lut);
  }

  // The colour at the scene point of node (r, c) with height t.
  Cor corEm(const std::vector<unsigned char>& rgb, int r, int c, float t)
  {
    int px, py;
    projeta(t, 50 + 5 * c, 100 + 5 * r, &px, &py);
    const size_t i = (static_cast<size_t>(py) * L + px) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }

  std::vector<unsigned char> desenha(const char* png)
  {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    OpcoesDesenho opcoes;
    h.desenha(&opcoes);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return le(png);
  }

  Lut1D lut{256};
  Horizonte h;
};

const Cor PRETO{0, 0, 0}, VERMELHO{255, 0, 0}, VERDE{0, 255, 0}, AZUL{0, 0, 255}, BRANCO{255, 255, 255};

TEST_F(HorizonteGL, ModosValorEAlturaComBuracos)
{
  struct Ponto {
    int r, c;
    Cor valor, altura;
  };
  // Heights 300 + 20 r over 300..700: mode 1 is red below the middle (row 10) and green above.
  const Ponto pontos[] = {
      {4, 4, VERMELHO, VERMELHO},   {6, 15, VERMELHO, VERMELHO}, {16, 5, VERDE, VERDE},
      {14, 16, VERDE, VERDE},       {10, 10, PRETO, PRETO},      // the hole
  };
  std::vector<unsigned char> valor = desenha("horizonte_valor.png");
  h.setVisualizacao(1);
  std::vector<unsigned char> altura = desenha("horizonte_altura.png");
  for (const Ponto& p : pontos) {
    const float t = 300.0f + 20.0f * p.r;
    EXPECT_EQ(corEm(valor, p.r, p.c, t), p.valor) << p.r << " " << p.c;
    EXPECT_EQ(corEm(altura, p.r, p.c, t), p.altura) << p.r << " " << p.c;
  }
  // Mode 0 by value: rows 10 and up carry 200 even where their heights are low in mode 1.
  h.setVisualizacao(0);
  for (int r = 0; r < N; ++r)
    for (int c = 0; c < N; ++c)
      if (h.getAtributo(r, c) >= 0)
        h.setAtributo(r, c, r < 6 ? 200 : 60);
  valor = desenha("horizonte_valor_trocado.png");
  EXPECT_EQ(corEm(valor, 3, 4, 360.0f), VERDE);
  EXPECT_EQ(corEm(valor, 16, 5, 620.0f), VERMELHO);
  // Where the Lut1D is transparent the surface has holes too.
  for (int i = 1; i < 128; ++i)
    lut.setOpacidade(i, 0.0f);
  valor = desenha("horizonte_valor_transparente.png");
  EXPECT_EQ(corEm(valor, 16, 5, 620.0f), PRETO);
  EXPECT_EQ(corEm(valor, 3, 4, 360.0f), VERDE);

  // Modes other than 0 and 1 draw nothing.
  for (int modo : {2, 3, -1}) {
    h.setVisualizacao(modo);
    std::vector<unsigned char> nada = desenha("horizonte_outro_modo.png");
    EXPECT_EQ(conta(nada, 0, 0, 0), L * A) << modo;
  }
}

TEST_F(HorizonteGL, SemLut1DEPlano)
{
  // Without a Lut1D: untextured, the lit white of the material.
  h.setLut1D(nullptr);
  for (int modo = 0; modo < 2; ++modo) {
    h.setVisualizacao(modo);
    std::vector<unsigned char> rgb = desenha(modo == 0 ? "horizonte_sem_lut_valor.png" : "horizonte_sem_lut_altura.png");
    EXPECT_EQ(corEm(rgb, 4, 4, 380.0f), BRANCO) << modo;
    EXPECT_EQ(corEm(rgb, 10, 10, 500.0f), PRETO) << modo;
  }
  // A flat horizon in mode 1 takes the table's first entry.
  h.setLut1D(&lut);
  for (int r = 0; r < N; ++r)
    for (int c = 0; c < N; ++c)
      if (h.getAtributo(r, c) >= 0)
        h.setAltura(r, c, 500.0f);
  h.atualizaVertices();
  h.atualizaFaixaTempo();
  h.setVisualizacao(1);
  std::vector<unsigned char> plano = desenha("horizonte_plano.png");
  EXPECT_EQ(corEm(plano, 4, 4, 500.0f), AZUL);
  EXPECT_EQ(corEm(plano, 16, 16, 500.0f), AZUL);
}

// The colours of a table's entry, as its texture holds them.
Cor corDaEntrada(const Lut1D& t, int i)
{
  unsigned char r, g, b, a;
  t.getCorOpacidadeBytes(i, &r, &g, &b, &a);
  return {r, g, b};
}

// The table's texture is kept between frames: every edit the table editor makes shows at the
// next frame, and a table that replaces a deleted one (perhaps at its address) shows its own.
TEST_F(HorizonteGL, EdicaoDaTabelaApareceNoQuadroSeguinte)
{
  const float t0 = 300.0f + 20.0f * 4, t1 = 300.0f + 20.0f * 16;
  std::vector<unsigned char> rgb = desenha("horizonte_tabela_antes.png");
  ASSERT_EQ(corEm(rgb, 4, 4, t0), VERMELHO);
  ASSERT_EQ(corEm(rgb, 16, 5, t1), VERDE);
  // The editor's calls: a mark added (the colours rebuilt from the marks), a mark removed, the
  // opacity drawn (the surface shows through where the table is transparent).
  struct Edicao {
    const char* nome;
    std::function<void()> edita;
  } edicoes[] = {
      {"marca_azul", [&] { lut.insereMarca(128, 0.0f, 0.0f, 1.0f); }},
      {"marca_amarela", [&] { lut.insereMarca(30, 1.0f, 1.0f, 0.0f); }},
      {"sem_marca_azul", [&] { lut.removeMarca(lut.procuraMarca(128)); }},
      {"entrada_60_ciano", [&] { lut.setCorBytes(60, 0, 255, 255); }},
  };
  for (const Edicao& e : edicoes) {
    e.edita();
    rgb = desenha((std::string("horizonte_tabela_") + e.nome + ".png").c_str());
    EXPECT_EQ(corEm(rgb, 4, 4, t0), corDaEntrada(lut, 60)) << e.nome;
    EXPECT_EQ(corEm(rgb, 16, 5, t1), corDaEntrada(lut, 200)) << e.nome;
  }
  EXPECT_EQ(corEm(rgb, 4, 4, t0), (Cor{0, 255, 255}));
  lut.setOpacidade(200, 0.0f);
  rgb = desenha("horizonte_tabela_transparente.png");
  EXPECT_EQ(corEm(rgb, 16, 5, t1), PRETO);

  // A table made, drawn, deleted; another made in its place with other colours.
  for (const Cor& cor : {AZUL, VERDE, VERMELHO}) {
    std::unique_ptr<Lut1D> outra(new Lut1D(256));
    for (int i = 0; i < 256; ++i)
      outra->setCorBytes(i, cor[0], cor[1], cor[2]);
    h.setLut1D(outra.get());
    rgb = desenha("horizonte_tabela_nova.png");
    EXPECT_EQ(corEm(rgb, 4, 4, t0), cor);
    EXPECT_EQ(corEm(rgb, 16, 5, t1), cor);
    h.setLut1D(nullptr);
  }
  EXPECT_EQ(TexturasDeTabelas::quantasNoContexto(), 1) << "only the fixture's table is left";
}

// A frame only reads the horizon: the recovery copy is not told that its text changed.
TEST_F(HorizonteGL, QuadroNaoMudaOTextoDoHorizonte)
{
  MudancasDoTexto mudancas;
  mudancas.segue(&h);
  std::vector<const Item*> objetos, terminados;
  bool lista = false;
  mudancas.retira(&objetos, &terminados, &lista);
  for (int modo : {0, 1}) {
    h.setVisualizacao(modo);
    mudancas.retira(&objetos, &terminados, &lista);
    desenha("horizonte_sem_mudanca.png");
    OpcoesDesenho opcoes;
    h.desenhaSelecao(&opcoes);
    mudancas.retira(&objetos, &terminados, &lista);
    EXPECT_TRUE(objetos.empty()) << modo;
  }
  // A change of the grid through the horizon still tells.
  h.getGrid()->setTempoFinal(900.0f);
  mudancas.retira(&objetos, &terminados, &lista);
  EXPECT_EQ(objetos, std::vector<const Item*>{&h});
  mudancas.larga(&h);
}

TEST_F(HorizonteGL, CurvasDeNivelDaTabela)
{
  // The levels come with the project text; the table's lines are drawn black at their level.
  Item::setVersaoCarga(8);
  std::string texto = textoEscrito([&](FILE* f) { h.imprime(f); });
  const std::string chave = "visualizacao = 0\n";
  texto.insert(texto.find(chave) + chave.size(), "numero_de_curvas = 1\n500.000000\n");
  FILE* f = streamDe(texto);
  Horizonte comCurva(f, nullptr, nullptr);
  std::fclose(f);
  Item::setVersaoCarga(0);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Segments are in lattice units: place the lattice as the surface's drawing does.
  glPushMatrix();
  glTranslated(0, 50, 100);
  glScaled(1, 5, 5);
  comCurva.desenhaCurvasDeNivel();
  glPopMatrix();
  std::vector<unsigned char> rgb = le("horizonte_curva.png");
  // Height 500 is row 10: the level line runs along it, left and right of the hole.
  int px, py;
  projeta(500, 50 + 5 * 3, 100 + 5 * 10, &px, &py);
  bool preto = false;
  for (int dy = -2; dy <= 2; ++dy)
    preto = preto || rgb[(static_cast<size_t>(py + dy) * L + px) * 3] == 0;
  EXPECT_TRUE(preto);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Horizons in a row (the main view of a large project) draw as one series: the same picture as
// each drawn alone with the context's setting restored between them, in any order of the forms
// (by value with holes, by height), with a table and without, a horizon without nodes among them;
// the setting is left as the last horizon's drawing alone leaves it.
TEST_F(HorizonteGL, EmSerieComoUmAUm)
{
  // One horizon in each quarter of the view, each with a hole in its middle.
  struct Quarto {
    int inline0, crossline0, modo;
    bool comLut;
    Cor cor; // at its node (1, 1)
  };
  const Quarto quartos[] = {{100, 50, 0, true, VERMELHO},
                            {100, 105, 1, false, BRANCO},
                            {155, 50, 0, false, BRANCO},
                            {155, 105, 1, true, VERMELHO}};
  std::vector<std::unique_ptr<Horizonte>> hs;
  for (const Quarto& q : quartos) {
    hs.emplace_back(new Horizonte());
    Horizonte& x = *hs.back();
    ASSERT_TRUE(x.setGrid(GridVolumetrico(q.inline0, q.inline0 + 45, 5, q.crossline0, q.crossline0 + 45, 5, 0.0f,
                                          1000.0f, 4.0f)));
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 10; ++c) {
        const bool buraco = r >= 4 && r <= 5 && c >= 4 && c <= 5;
        x.setAtributo(r, c, buraco ? -1 : 60);
        x.setAltura(r, c, buraco ? -1.0f : 300.0f + 10.0f * r);
      }
    x.atualizaFaixaTempo();
    x.atualizaMalha();
    x.atualizaVertices();
    x.setLut1D(q.comLut ? &lut : nullptr);
    x.setVisualizacao(q.modo);
  }
  Horizonte semNos;
  Horizonte *a = hs[0].get(), *b = hs[1].get(), *c = hs[2].get(), *d = hs[3].get();
  const std::vector<Horizonte*> ordens[] = {{a, b, c, d}, {b, &semNos, a, d, c}, {d, c, b, a}, {c, a}};
  OpcoesDesenho opcoes;
  auto estado = [] {
    std::vector<GLint> e;
    for (GLenum g : {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_ALPHA_TEST, GL_BLEND, GL_DEPTH_TEST, GL_LIGHTING, GL_NORMALIZE,
                     GL_COLOR_MATERIAL})
      e.push_back(glIsEnabled(g));
    GLint textura = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_1D, &textura);
    e.push_back(textura);
    return e;
  };
  for (const std::vector<Horizonte*>& ordem : ordens) {
    SCOPED_TRACE(ordem.size());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Horizonte* x : ordem) {
      glPushAttrib(GL_ALL_ATTRIB_BITS);
      x->desenha(&opcoes);
      glPopAttrib();
    }
    const std::vector<unsigned char> umAUm = le("horizontes_um_a_um.png");
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    Horizonte::desenhaEmSerie(ordem, &opcoes);
    const std::vector<GLint> depoisDaSerie = estado();
    glPopAttrib();
    const std::vector<unsigned char> serie = le("horizontes_em_serie.png");
    EXPECT_TRUE(serie == umAUm) << "the series drew another picture";
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    ordem.back()->desenha(&opcoes);
    EXPECT_EQ(depoisDaSerie, estado());
    glPopAttrib();
    // Each quarter drawn shows its colour, its hole black.
    for (size_t i = 0; i < hs.size(); ++i) {
      const Quarto& q = quartos[i];
      const bool desenhado = std::find(ordem.begin(), ordem.end(), hs[i].get()) != ordem.end();
      int px, py;
      projeta(310.0f, q.crossline0 + 5, q.inline0 + 5, &px, &py);
      const size_t k = (static_cast<size_t>(py) * L + px) * 3;
      EXPECT_EQ((Cor{serie[k], serie[k + 1], serie[k + 2]}), desenhado ? q.cor : PRETO) << i;
      projeta(345.0f, q.crossline0 + 22, q.inline0 + 22, &px, &py);
      const size_t j = (static_cast<size_t>(py) * L + px) * 3;
      EXPECT_EQ((Cor{serie[j], serie[j + 1], serie[j + 2]}), PRETO) << i;
    }
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The main view's kept series (its buffers of joined horizons, placed on the survey by the
// drawing rather than by a matrix per horizon) draws the picture the horizons' own series draws,
// under a light that shows their normals, on a lattice whose steps differ along its two axes: 100
// horizons in both forms, on two tables and none, some with a hole (the vertices placed in double
// rather than through the GL's float matrices, a channel may differ by a level or two). A frame with nothing changed
// makes no block; a horizon whose nodes changed makes its own block again, and the picture follows.
TEST_F(HorizonteGL, SerieMantidaDaVistaComoASerieDosHorizontes)
{
  const GLfloat ambiente[4] = {0.3f, 0.3f, 0.3f, 1}, difusa[4] = {0.7f, 0.7f, 0.7f, 1}, direcao[4] = {0.6f, 0.3f, 0.2f, 0};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambiente);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, difusa);
  glLightfv(GL_LIGHT0, GL_POSITION, direcao);
  Lut1D outra(256);
  std::vector<std::unique_ptr<Horizonte>> hs;
  std::vector<Horizonte*> serie;
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 10; ++b) {
      hs.emplace_back(new Horizonte());
      Horizonte& x = *hs.back();
      ASSERT_TRUE(x.setGrid(GridVolumetrico(100 + 10 * a, 108 + 10 * a, 2, 50 + 10 * b, 58 + 10 * b, 4, 0.0f, 1000.0f, 4.0f)));
      for (int r = 0; r < x.getLinhas(); ++r)
        for (int c = 0; c < x.getColunas(); ++c) {
          const bool buraco = (a + b) % 4 == 0 && r == 2 && c == 1;
          x.setAtributo(r, c, buraco ? -1 : (20 * a + 9 * b + 5 * r) % 256);
          x.setAltura(r, c, buraco ? -1.0f : 300.0f + 7.0f * r + 11.0f * c + a + b);
        }
      x.atualizaFaixaTempo();
      x.atualizaMalha();
      x.atualizaVertices();
      x.setLut1D(a < 4 ? &lut : (a < 8 ? &outra : nullptr));
      x.setVisualizacao((a + b) % 3 == 0 ? 1 : 0);
      serie.push_back(&x);
    }
  auto maiorDiferenca = [](const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int d = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      d = std::max(d, std::abs(int{a[i]} - int{b[i]}));
    return d;
  };
  OpcoesDesenho opcoes;
  SerieDeHorizontes mantida;
  auto quadros = [&](const char* nome) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    Horizonte::desenhaEmSerie(serie, &opcoes);
    glPopAttrib();
    const std::vector<unsigned char> certo = le((std::string(nome) + "_horizontes.png").c_str());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    mantida.comecaQuadro();
    mantida.desenha(serie);
    mantida.terminaQuadro();
    glPopAttrib();
    const std::vector<unsigned char> visto = le((std::string(nome) + "_mantida.png").c_str());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return std::make_pair(certo, visto);
  };
  auto primeiro = quadros("serie_primeira");
  EXPECT_LE(maiorDiferenca(primeiro.first, primeiro.second), 2) << "the kept series drew another picture";
  EXPECT_GT(mantida.getBlocosFeitos(), 1);
  const int blocos = mantida.getBlocos();
  auto parado = quadros("serie_parada");
  EXPECT_TRUE(parado.second == primeiro.second);
  EXPECT_EQ(mantida.getBlocosFeitos(), 0);
  EXPECT_EQ(mantida.getBlocos(), blocos);
  Horizonte& mudado = *hs[23];
  for (int r = 0; r < mudado.getLinhas(); ++r)
    for (int c = 0; c < mudado.getColunas(); ++c)
      mudado.setAtributo(r, c, 255 - mudado.getAtributo(r, c));
  auto depois = quadros("serie_mudada");
  EXPECT_LE(maiorDiferenca(depois.first, depois.second), 2) << "the kept series drew another picture";
  EXPECT_GT(maiorDiferenca(depois.second, primeiro.second), 100) << "the change is seen";
  EXPECT_EQ(mantida.getBlocosFeitos(), 1);
  EXPECT_EQ(mantida.getBlocos(), blocos);
}

// Hits of the picking draw in a 3 x 3 pixel region around a window point, entered with the
// matrix mode given; the mode found afterwards goes into *modoDepois.
std::vector<GLuint> escolhe(Horizonte& h, int px, int py, const GLdouble projecao[16], GLenum modo,
                            GLint* modoDepois)
{
  OpcoesDesenho opcoes;
  return escolhe(
    px, py, 3, projecao, modo, [&] { h.desenhaSelecao(&opcoes); }, modoDepois);
}

TEST_F(HorizonteGL, EscolhaDeixaAsMatrizesComoEstavam)
{
  GLdouble mv[16], pr[16], mv2[16], pr2[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  int px, py;
  projeta(300 + 20 * 4, 50 + 5 * 4, 100 + 5 * 4, &px, &py);
  for (GLenum modo : {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE}) {
    GLint depois = 0;
    std::vector<GLuint> nomes = escolhe(h, px, py, pr, modo, &depois);
    EXPECT_EQ(static_cast<GLenum>(depois), modo);
    ASSERT_EQ(nomes.size(), 2u);
    EXPECT_EQ(nomes[0], static_cast<GLuint>(h.ScnManipulatable::getId()));
    EXPECT_EQ(nomes[1], static_cast<GLuint>(Item::HORIZONTE));
  }
  glGetDoublev(GL_MODELVIEW_MATRIX, mv2);
  glGetDoublev(GL_PROJECTION_MATRIX, pr2);
  EXPECT_EQ(std::memcmp(mv, mv2, sizeof mv), 0);
  EXPECT_EQ(std::memcmp(pr, pr2, sizeof pr), 0);
  // The hole picks nothing.
  projeta(500, 100, 150, &px, &py);
  GLint depois = 0;
  EXPECT_TRUE(escolhe(h, px, py, pr, GL_MODELVIEW, &depois).empty());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
