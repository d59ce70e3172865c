// The regions of the 2D transfer function on an RGB image canvas of the 2D library whose world
// window is the table: trapezoid painting of rectangles and polygons (replace and multiply),
// hit tests, drags with their rubber bands, polygon construction and vertex editing, arrow keys,
// the hatched selection frame read back as pixels, and the text forms.
#include "ApoioTexto.h"

#include "Lut2D.h"
#include "Poligono.h"
#include "Retangulo.h"
#include "gr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An RGB image canvas of w x h pixels showing a table of 256 x 256 cells, active while the
// object lives.
class Tela {
public:
  Tela(int largura, int altura) : w(largura), h(altura)
  {
    canvas = grCreateCanvasFormatted(grDriverImageRGB(), "%dx%d", w, h);
    grActivateCanvas(canvas);
    grSetWindow(0, 256, 0, 256);
    grSetViewport(0, w, 0, h);
    grClear();
  }
  ~Tela()
  {
    grDestroyCanvas(canvas);
  }
  // Red plane value of a pixel (row 0 at the bottom).
  int pixel(int x, int y) const
  {
    return grRedImage(canvas)[y * w + x];
  }
  std::vector<unsigned char> plano() const
  {
    const unsigned char* r = grRedImage(canvas);
    return std::vector<unsigned char>(r, r + w * h);
  }

  GrCanvas* canvas;
  int w, h;
};

std::vector<int> coluna(const Lut2D& t, int i, int j0, int j1)
{
  std::vector<int> v;
  for (int j = j0; j <= j1; ++j) {
    unsigned char a;
    t.getCorOpacidadeBytes(i, j, nullptr, nullptr, nullptr, &a);
    v.push_back(a);
  }
  return v;
}

std::vector<unsigned char> opacidades(const Lut2D& t)
{
  std::vector<unsigned char> v;
  for (int j = 0; j < t.getTamanho2(); ++j)
    for (int i = 0; i < t.getTamanho1(); ++i) {
      unsigned char a;
      t.getCorOpacidadeBytes(i, j, nullptr, nullptr, nullptr, &a);
      v.push_back(a);
    }
  return v;
}

std::vector<int> repete(int valor, int n)
{
  return std::vector<int>(static_cast<size_t>(n), valor);
}

std::vector<int> junta(std::initializer_list<std::vector<int>> partes)
{
  std::vector<int> v;
  for (const auto& p : partes)
    v.insert(v.end(), p.begin(), p.end());
  return v;
}

TEST(Regiao, PerfilTrapezoidalDoRetangulo)
{
  struct Caso {
    const char* nome;
    double x1, y1, x2, y2;
    float altura, fracao;
    int colunaVista;
    std::vector<int> linhas9a31; // the column's bytes from row 9 to row 31
  } casos[] = {
      {"meia fracao", 0, 10, 0, 30, 1.0f, 0.5f, 0,
       junta({{0, 0, 51, 102, 153, 204}, repete(255, 11), {204, 153, 102, 51, 0, 0}})},
      {"fracao inteira", 0, 10, 0, 30, 0.6f, 1.0f, 0, junta({{0}, repete(153, 21), {0}})},
      {"sem fracao", 0, 10, 0, 30, 1.0f, -1.0f, 0, repete(0, 23)},
      {"cantos truncados", 10.7, 10.9, 20.2, 30.99, 1.0f, 1.0f, 20, junta({{0}, repete(255, 21), {0}})},
      {"coluna alem do canto truncado", 10.7, 10.9, 20.2, 30.99, 1.0f, 1.0f, 21, repete(0, 23)},
      // Values only a file can give are brought within 0 to 1 where they are painted.
      {"fracao e altura acima de 1", 0, 10, 0, 30, 1.5f, 2.0f, 0, junta({{0}, repete(255, 21), {0}})},
      {"fracao negativa", 0, 10, 0, 30, 1.0f, -0.5f, 0,
       junta({{0, 0, 25, 51, 76, 102, 127, 153, 178, 204, 229, 255, 229, 204, 178, 153, 127, 102, 76, 51, 25, 0, 0}})},
  };
  for (const Caso& c : casos) {
    Lut2D t(256, 256);
    Retangulo r(256, 256, c.x1, c.y1, c.x2, c.y2);
    r.setAltura(c.altura);
    r.setFracao(c.fracao);
    r.aplicaOpacidade(&t);
    EXPECT_EQ(coluna(t, c.colunaVista, 9, 31), c.linhas9a31) << c.nome;
    EXPECT_EQ(coluna(t, c.colunaVista + 1 + static_cast<int>(c.x2), 9, 31), repete(0, 23)) << c.nome;
  }
}

TEST(Regiao, MultiplicarRetanguloEPoligonoUmaVezPorCelula)
{
  Lut2D t(256, 256);
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j)
      t.setOpacidadeByte(i, j, 255);
  Retangulo r(256, 256, 10, 10, 20, 20);
  r.setAltura(0.5f);
  r.multiplicaOpacidade(&t);
  EXPECT_EQ(coluna(t, 15, 10, 10), std::vector<int>{127});
  r.multiplicaOpacidade(&t);
  EXPECT_EQ(coluna(t, 15, 10, 10), std::vector<int>{63});

  // The polygon is painted at table resolution: on a canvas finer than the table each cell is
  // still multiplied once.
  Tela fina(1024, 1024);
  Poligono p(256, 256, 100, 100);
  p.adicionaPonto(200, 100);
  p.adicionaPonto(200, 200);
  p.adicionaPonto(100, 200);
  ASSERT_TRUE(p.adicionaPonto(101, 101));
  p.setAltura(0.5f);
  p.setModo(Regiao::MULTIPLICA);
  p.multiplicaOpacidade(&t);
  EXPECT_EQ(coluna(t, 150, 150, 150), std::vector<int>{127});
  EXPECT_EQ(coluna(t, 50, 150, 150), std::vector<int>{255});
}

TEST(Regiao, PoligonoPintadoIgualEmQualquerCanvas)
{
  auto pinta = [](Tela* tela) {
    Lut2D t(256, 256);
    Poligono p(256, 256, 20, 20);
    p.adicionaPonto(120, 30);
    p.adicionaPonto(60, 110);
    EXPECT_TRUE(p.adicionaPonto(21, 19));
    p.setFracao(0.5f);
    p.aplicaOpacidade(&t);
    // The canvas the editor had active is active again.
    EXPECT_EQ(grGetActiveCanvas(), tela != nullptr ? tela->canvas : nullptr);
    return opacidades(t);
  };
  std::vector<unsigned char> grande, pequena, semCanvas;
  {
    Tela tela(256, 256);
    grande = pinta(&tela);
  }
  {
    Tela tela(97, 61);
    pequena = pinta(&tela);
  }
  grActivateCanvas(nullptr);
  semCanvas = pinta(nullptr);
  EXPECT_EQ(grande, pequena);
  EXPECT_EQ(grande, semCanvas);
  auto em = [&](int i, int j) { return static_cast<int>(grande[j * 256 + i]); };
  EXPECT_EQ(em(60, 65), 255); // the middle of the flat top
  EXPECT_GT(em(60, 30), 0);   // on the rising ramp
  EXPECT_LT(em(60, 30), 255);
  EXPECT_EQ(em(25, 100), 0);  // inside the box, outside the triangle
  EXPECT_EQ(em(130, 25), 0);  // outside the box

  // A polygon read from a file may reach past the table: only the table's cells are painted.
  Lut2D t(256, 256);
  FILE* f = streamDe("256\n256\n0\n1\n-50 -50 300 -50 300 300 -50 300\n1.0 1.0\n");
  Poligono grandeDemais(f);
  std::fclose(f);
  ASSERT_EQ(grandeDemais.getNumVertices(), 4);
  grandeDemais.aplicaOpacidade(&t);
  EXPECT_EQ(coluna(t, 0, 0, 0), std::vector<int>{255});
  EXPECT_EQ(coluna(t, 255, 255, 255), std::vector<int>{255});
}

TEST(Regiao, TestesDeToqueComToleranciaTres)
{
  Retangulo r(256, 256, 50, 40, 10, 10);
  Poligono p(256, 256, 7, 10);
  p.adicionaPonto(7, 20);
  p.adicionaPonto(20, 20);
  p.adicionaPonto(8, 11);
  struct Caso {
    const char* nome;
    bool obtido, esperado;
  } casos[] = {
      {"5 dentro do contorno", r.contem(15, 25), false},
      {"2 fora do contorno", r.contem(8, 25), true},
      {"4 fora do contorno", r.contem(6, 25), false},
      {"sobre a faixa interna", r.contem(13, 25), true},
      {"perto de um canto", r.pertoDaBorda(12, 12), true},
      {"meio de um lado", r.pertoDaBorda(30, 10), false},
      {"3 ao lado da aresta vertical", p.pertoDaAresta(4, 15, p.getVertice(0), p.getVertice(1)), true},
      {"4 ao lado da aresta vertical", p.pertoDaAresta(3, 15, p.getVertice(0), p.getVertice(1)), false},
      {"alem do fim da aresta vertical", p.pertoDaAresta(7, 30, p.getVertice(0), p.getVertice(1)), false},
      {"3 alem do fim da aresta", p.pertoDaAresta(7, 23, p.getVertice(0), p.getVertice(1)), true},
      {"diagonal: 2 abaixo da reta", p.pertoDaAresta(14, 12, Ponto(0, 0), Ponto(20, 20)), true},
      {"diagonal: 4 abaixo da reta", p.pertoDaAresta(14, 10, Ponto(0, 0), Ponto(20, 20)), false},
      {"poligono pela aresta de fecho", p.contem(8, 15), true},
      {"poligono longe das arestas", p.contem(100, 100), false},
      {"poligono perto de um vertice", p.pertoDaBorda(22, 18), true},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(c.obtido, c.esperado) << c.nome;
}

TEST(Regiao, ArrasteDoRetanguloLimitadoATabelaEElasticoApagado)
{
  Tela tela(256, 256);
  const std::vector<unsigned char> branco = tela.plano();
  Retangulo r(256, 256, 200, 10, 240, 40);
  ASSERT_TRUE(r.iniciaArraste(220, 25));
  EXPECT_TRUE(r.estaArrastando());
  EXPECT_TRUE(r.arrasta(230, 25));
  EXPECT_FALSE(r.arrasta(240, 25)); // x2 would reach 260: the band stays where it fitted
  auto tocada = [&](int x) {
    for (int y = 10; y <= 40; ++y)
      if (tela.pixel(x, y) != 255)
        return true;
    return false;
  };
  EXPECT_TRUE(tocada(250));
  EXPECT_EQ(grSetLineStyle(-1), 0);
  EXPECT_EQ(grSetWriteMode(-1), 0);
  ASSERT_TRUE(r.terminaArraste(300, 25));
  EXPECT_FALSE(r.estaArrastando());
  EXPECT_EQ(r.getXMin(), 215);
  EXPECT_EQ(r.getXMax(), 255);
  // Every rubber band drawn twice is gone: what remains is the one pass over the region's own
  // outline that hides it while it moves.
  EXPECT_FALSE(tocada(250));
  std::vector<unsigned char> esperado;
  {
    Tela referencia(256, 256);
    grSetLineStyle(2);
    grSetWriteMode(2);
    grDrawWorldRect(200, 240, 10, 40);
    esperado = referencia.plano();
  }
  grActivateCanvas(tela.canvas);
  EXPECT_EQ(tela.plano(), esperado);
  EXPECT_NE(esperado, branco);

  // Resizing from a corner: the free corner follows the pointer, clamped to the table.
  Retangulo s(256, 256, 10, 10, 50, 40);
  ASSERT_TRUE(s.iniciaArraste(50, 40));
  EXPECT_TRUE(s.arrasta(300, 300));
  ASSERT_TRUE(s.terminaArraste(400, -5));
  EXPECT_EQ(s.getXMin(), 10);
  EXPECT_EQ(s.getXMax(), 255);
  EXPECT_EQ(s.getYMin(), 0);
  EXPECT_EQ(s.getYMax(), 10);
  EXPECT_FALSE(s.iniciaArraste(256, 5)); // outside the table
  EXPECT_FALSE(s.arrasta(5, 5));
}

TEST(Regiao, ConstrucaoDoPoligonoEEdicaoDeVertices)
{
  Tela tela(256, 256);
  Poligono p(256, 256, 10, 10);
  struct Passo {
    double x, y;
    bool fecha;
    int vertices;
  } passos[] = {
      {11, 11, false, 1}, // near the last (and first) vertex: nothing
      {50, 10, false, 2},
      {12, 12, false, 2}, // near the first with 2 vertices: nothing
      {50, 50, false, 3},
      {51, 52, false, 3}, // near the last: nothing
      {8, 9, true, 3},    // near the first with 3: closes
  };
  for (const Passo& s : passos) {
    ASSERT_TRUE(p.iniciaArraste(s.x, s.y));
    EXPECT_EQ(p.terminaArraste(s.x, s.y), s.fecha) << s.x << "," << s.y;
    EXPECT_EQ(p.getNumVertices(), s.vertices) << s.x << "," << s.y;
  }
  EXPECT_FALSE(p.emConstrucao());
  EXPECT_TRUE(p.estaSelecionada());
  EXPECT_FALSE(p.estaArrastando());
  EXPECT_EQ(p.getAltura(), 1.0f);
  EXPECT_EQ(p.getFracao(), 1.0f);

  // A click on an edge proposes a vertex there, inserted between the edge's ends.
  ASSERT_TRUE(p.iniciaArraste(30, 10));
  ASSERT_TRUE(p.terminaArraste(30, 10));
  ASSERT_TRUE(p.insereVerticePendente());
  ASSERT_EQ(p.getNumVertices(), 4);
  EXPECT_EQ(p.getVertice(1).x, 30);
  EXPECT_FALSE(p.insereVerticePendente());

  // A vertex dragged past the table's corner lands on it.
  ASSERT_TRUE(p.iniciaArraste(50, 50));
  EXPECT_TRUE(p.arrasta(400, 400));
  ASSERT_TRUE(p.terminaArraste(400, 400));
  EXPECT_EQ(p.getVertice(3).x, 255);
  EXPECT_EQ(p.getVertice(3).y, 255);
  double x0, x1, y0, y1;
  p.getLimites(&x0, &x1, &y0, &y1);
  EXPECT_EQ(x1, 255);
  EXPECT_EQ(y0, 10);

  // Deleting: the selected vertex goes (1); with none selected -1; below 3 vertices 0.
  EXPECT_EQ(p.removeVerticesSelecionados(), 1);
  EXPECT_EQ(p.getNumVertices(), 3);
  ASSERT_TRUE(p.iniciaArraste(20, 10)); // on an edge: every vertex unselected
  EXPECT_EQ(p.removeVerticesSelecionados(), -1);
  ASSERT_TRUE(p.iniciaArraste(50, 10));
  p.terminaArraste(50, 10);
  EXPECT_EQ(p.removeVerticesSelecionados(), 0);
  Poligono novo(256, 256, 1, 1);
  EXPECT_EQ(novo.removeVerticesSelecionados(), 2);

  // The whole polygon dragged from an edge stops at the table's edge.
  Poligono q(256, 256, 100, 100);
  q.adicionaPonto(200, 100);
  q.adicionaPonto(150, 200);
  ASSERT_TRUE(q.adicionaPonto(100, 100));
  ASSERT_TRUE(q.iniciaArraste(150, 100));
  EXPECT_TRUE(q.arrasta(180, 100));
  EXPECT_FALSE(q.arrasta(250, 100)); // xmax would pass 255
  ASSERT_TRUE(q.terminaArraste(250, 100));
  q.getLimites(&x0, &x1, &y0, &y1);
  EXPECT_EQ(x0, 155);
  EXPECT_EQ(x1, 255);
}

TEST(Regiao, SetasMovemSemSairDaTabela)
{
  const int CIMA = 328, ESQUERDA = 331, DIREITA = 333, BAIXO = 336;
  Retangulo r(256, 256, 0, 250, 10, 255);
  struct Caso {
    int tecla;
    bool move;
  } casos[] = {{CIMA, false}, {ESQUERDA, false}, {DIREITA, true}, {BAIXO, true}, {'a', false}};
  for (const Caso& c : casos)
    EXPECT_EQ(r.teclado(c.tecla), c.move) << c.tecla;
  EXPECT_EQ(r.getXMin(), 1);
  EXPECT_EQ(r.getYMax(), 254);

  Poligono p(256, 256, 10, 10);
  p.adicionaPonto(40, 10);
  p.adicionaPonto(20, 40);
  ASSERT_TRUE(p.adicionaPonto(10, 10));
  for (int tecla : {DIREITA, CIMA, ESQUERDA, BAIXO})
    for (int k = 0; k < 300; ++k)
      p.teclado(tecla);
  double x0, x1, y0, y1;
  p.getLimites(&x0, &x1, &y0, &y1);
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(y0, 0);
  EXPECT_EQ(x1, 30);
  EXPECT_EQ(y1, 30);
  EXPECT_FALSE(p.teclado(ESQUERDA));
}

TEST(Regiao, MolduraHachuradaDaSelecao)
{
  Tela tela(256, 256);
  const int estilo = grSetLineStyle(-1), escrita = grSetWriteMode(-1), interior = grSetInteriorStyle(-1);
  Retangulo r(256, 256, 50, 50, 150, 100);
  r.setSelecionada(true); // draws
  EXPECT_EQ(grSetLineStyle(-1), estilo);
  EXPECT_EQ(grSetWriteMode(-1), escrita);
  EXPECT_EQ(grSetInteriorStyle(-1), interior);
  // The hatched band under the outline has ink and gaps; outside the frame and inside the
  // rectangle the canvas stays white.
  int tinta = 0, vazio = 0;
  for (int y = 46; y < 50; ++y)
    for (int x = 55; x < 145; ++x)
      (tela.pixel(x, y) == 0 ? tinta : vazio)++;
  EXPECT_GT(tinta, 0);
  EXPECT_GT(vazio, 0);
  for (int x = 40; x < 160; ++x)
    EXPECT_EQ(tela.pixel(x, 42), 255) << x;
  EXPECT_EQ(tela.pixel(100, 75), 255);
  // The corner squares are drawn in continuous lines.
  for (int y = 45; y <= 50; ++y)
    EXPECT_EQ(tela.pixel(45, y), 0) << y;
  for (int x = 150; x <= 155; ++x)
    EXPECT_EQ(tela.pixel(x, 105), 0) << x;
  // The outline itself is dashed: ink and gaps along the top side.
  int traco = 0;
  for (int x = 55; x < 145; ++x)
    traco += tela.pixel(x, 100) == 0;
  EXPECT_GT(traco, 0);
  EXPECT_LT(traco, 90);

  // An unselected rectangle has no frame; a selected closed polygon has hatched bands.
  Tela outra(256, 256);
  Retangulo simples(256, 256, 50, 50, 150, 100);
  simples.desenha();
  for (int x = 40; x < 160; ++x)
    EXPECT_EQ(outra.pixel(x, 47), 255) << x;
  Poligono p(256, 256, 50, 150);
  p.adicionaPonto(150, 150);
  p.adicionaPonto(100, 220);
  ASSERT_TRUE(p.adicionaPonto(50, 150));
  p.desenha();
  int banda = 0;
  for (int y = 146; y < 150; ++y)
    for (int x = 60; x < 140; ++x)
      banda += outra.pixel(x, y) == 0;
  EXPECT_GT(banda, 0);
}

TEST(Regiao, FormasDeTexto)
{
  struct Caso {
    const char* texto;
    int vertices;
    const char* resto; // what the reader leaves for the next region
  } casos[] = {
      {"1 1 9 1 5 9\n0.5 0.25\n1\n", 3, "1\n"},
      {"1 1 9 1\n0.5 0.25\n1\n", 0, "1\n"},
      {"1 1 9 1 5 9", 0, ""},
      {"1 1 x 9\n", 0, "x 9\n"},
      // Coordinates no table reaches, or no number at all, are not kept.
      {"1 1 9 1 5 1e9\n0.5 0.25\n1\n", 0, "1\n"},
      {"1 1 nan 1 5 9\n0.5 0.25\n1\n", 0, "1\n"},
      {"", 0, ""},
  };
  for (const Caso& c : casos) {
    FILE* f = streamDe(std::string("256\n256\n1\n2\n") + c.texto);
    Poligono p(f);
    EXPECT_EQ(p.getNumVertices(), c.vertices) << c.texto;
    EXPECT_EQ(restoDe(f), c.resto) << c.texto;
    std::fclose(f);
    EXPECT_TRUE(p.estaSelecionada()) << c.texto;
    EXPECT_EQ(p.getModo(), Regiao::MULTIPLICA) << c.texto;
    if (c.vertices == 0) {
      EXPECT_EQ(p.getAltura(), -1.0f);
      EXPECT_EQ(textoEscrito([&](FILE* g) { EXPECT_FALSE(p.imprime(g)); }), "");
    }
  }

  // A rectangle whose corner line does not read keeps corners 0 and paints nothing.
  FILE* f = streamDe("256\n256\n0\n1\n1 2 3\n");
  Retangulo r(f);
  std::fclose(f);
  EXPECT_EQ(r.getXMax(), 0);
  EXPECT_EQ(r.getFracao(), -1.0f);
  Lut2D t(256, 256);
  r.aplicaOpacidade(&t);
  EXPECT_EQ(coluna(t, 0, 0, 0), std::vector<int>{0});
  f = streamDe("256\n256\n0\n1\n1 2 3 5e9\n1 1\n");
  Retangulo longe(f);
  std::fclose(f);
  EXPECT_EQ(longe.getYMax(), 0);
  EXPECT_EQ(longe.getFracao(), -1.0f);

  // The factory: a rectangle's text read back whole; other codes give nothing.
  Retangulo escrito(256, 256, 1.5, 2, 30, 40);
  escrito.setSelecionada(true);
  escrito.setModo(Regiao::MULTIPLICA);
  const std::string texto = textoEscrito([&](FILE* g) { EXPECT_TRUE(escrito.imprime(g)); });
  EXPECT_EQ(texto, "1\n256\n256\n1\n2\n1.500000 2.000000 30.000000 40.000000\n1.000000 1.000000\n");
  f = streamDe(texto);
  Regiao* lida = Lut2D::leRegiao(f);
  std::fclose(f);
  ASSERT_NE(lida, nullptr);
  EXPECT_EQ(textoEscrito([&](FILE* g) { lida->imprime(g); }), texto);
  delete lida;
  for (const char* outro : {"3\n", "x\n", ""}) {
    f = streamDe(outro);
    EXPECT_EQ(Lut2D::leRegiao(f), nullptr) << outro;
    std::fclose(f);
  }
}

} // namespace
