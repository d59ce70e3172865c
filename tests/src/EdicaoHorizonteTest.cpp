// The 2D horizon editor on Xvfb: a small byte volume with one sine event per trace and a
// horizon on its maxima with two holes, edited through real button, motion and key events on
// the editor's canvas and clicks on its controls. Each check reads both the horizon's nodes and
// the pixels the canvas shows. Pictures of the three views are saved.
#include "ApoioDialogos.h"
#include "DonoDeTeste.h"

#include "CanvasEdHorizonte.h"
#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "JanelaEdHorizonte.h"
#include "JanelaProjeto.h"
#include "Lista.h"
#include "Lut1D.h"
#include "Observador.h"
#include "Projeto.h"
#include "VolumeUChar.h"
#include "kelgetcolor.h"
#include "processos.h"

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <vector>
#include <string>

namespace {

const int NX = 40; // times
const int NY = 24; // crosslines
const int NZ = 16; // inlines
const float T0 = 100.0f;
const float DT = 4.0f;

// The sample of the event nearest the trace's top: the maximum at c, minima at c + 6 and c - 6,
// zero crossings between samples (the phase is a quarter sample off).
int centro(int i, int j)
{
  return 14 + (i + j) % 5;
}

unsigned char codigo(int i, int j, int t)
{
  const double fase = 2 * M_PI * (t - centro(i, j) - 0.25) / 12.0;
  return static_cast<unsigned char>(127 + std::lround(100 * std::cos(fase)));
}

using Cor = std::array<int, 3>;

class EdicaoHorizonteTest : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    const GridVolumetrico grid(200, 200 + 2 * (NZ - 1), 2, 10, 10 + NY - 1, 1, T0, T0 + DT * (NX - 1), DT);
    volume.reset(new VolumeUChar(NX, NY, NZ));
    volume->setGrid(grid);
    unsigned char* a = volume->getAmostras();
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < NZ; ++i)
      for (int j = 0; j < NY; ++j)
        for (int t = 0; t < NX; ++t)
          a[(i * NY + j) * NX + t] = codigo(i, j, t);
    horizonte.reset(new Horizonte());
    horizonte->setNome("Topo");
    ASSERT_TRUE(horizonte->setGrid(grid));
    for (int i = 0; i < NZ; ++i)
      for (int j = 0; j < NY; ++j) {
        horizonte->setAltura(i, j, T0 + DT * centro(i, j));
        horizonte->setAtributo(i, j, codigo(i, j, centro(i, j)));
      }
    // Two holes: rows 6..8 x columns 9..11, rows 1..2 x columns 18..19.
    for (int i = 6; i <= 8; ++i)
      for (int j = 9; j <= 11; ++j)
        indefine(i, j);
    for (int i = 1; i <= 2; ++i)
      for (int j = 18; j <= 19; ++j)
        indefine(i, j);
    horizonte->atualizaFaixaTempo();
    horizonte->setLut1D(&rampa);
    horizonte->setVolume(volume.get());
    projeto.reset(new Projeto());
    abre();
  }

  void TearDown() override
  {
    janela.reset();
    projeto.reset();
    horizonte.reset();
    volume.reset();
    DialogoFixture::TearDown();
  }

  void indefine(int i, int j)
  {
    horizonte->setAltura(i, j, -1.0f);
    horizonte->setAtributo(i, j, -1);
  }

  void abre()
  {
    janela.reset(new JanelaEdHorizonte(horizonte.get(), &dono, projeto.get()));
    showAndWait(janela->getDialogo());
    janela->mostra();
    settle();
    // The whole image for the canvas's final size.
    clica(c()->getBotaoTodaImagem());
  }

  CanvasEdHorizonte* c() { return janela->getCanvas(); }
  GtkWidget* area() { return kelgtkWidget(c()->getCanvasElemento()); }
  const VistaImagem& v() { return c()->getVista(); }

  void clica(KelElement* e)
  {
    ASSERT_NE(e, nullptr);
    clicaBotao(e);
    drain();
  }
  // The user picks an item (from 1) of a drop-down list.
  void escolhe(KelElement* lista, int item)
  {
    gtk_combo_box_set_active(GTK_COMBO_BOX(kelgtkCombo(lista)), item - 1);
    drain();
  }
  void digitaSalto(const char* texto)
  {
    gtk_widget_grab_focus(kelgtkWidget(c()->getCampoSalto()));
    drain();
    keltest::retype(kelgtkWidget(janela->getDialogo()), texto);
    drain();
  }

  // The toolkit position (y from the top) of the centre of drawn image column k and row r.
  int xColuna(int k) { return (v().bordaColuna(k) + v().bordaColuna(k + 1)) / 2; }
  int yLinha(int r) { return v().ch - (v().bordaLinha(r) + v().bordaLinha(r + 1)) / 2; }
  bool visivel(int k, int r)
  {
    const int x = xColuna(k), y = yLinha(r);
    return x >= 0 && x < v().cw && y >= 0 && y < v().ch;
  }
  // A point inside the cell of (k, r) away from its centre, where the horizon's line (drawn
  // through cell centres) does not pass.
  int xCanto(int k) { return v().bordaColuna(k) + 1; }
  int yCanto(int r) { return v().ch - v().bordaLinha(r) - 2; }

  void pressiona(int x, int y)
  {
    keltest::button(area(), GDK_BUTTON_PRESS, 1, x, y);
    drain();
  }
  void solta(int x, int y)
  {
    keltest::button(area(), GDK_BUTTON_RELEASE, 1, x, y, GDK_BUTTON1_MASK);
    drain();
  }
  void arrasta(int x, int y)
  {
    keltest::motion(area(), x, y, GDK_BUTTON1_MASK);
    drain();
  }
  void clicaImagem(int k, int r)
  {
    pressiona(xColuna(k), yLinha(r));
    solta(xColuna(k), yLinha(r));
  }

  // The canvas's pixel at a toolkit position, as its widget draws it.
  Cor pixel(int x, int y)
  {
    if (x < 0 || y < 0 || x >= v().cw || y >= v().ch) {
      ADD_FAILURE() << "pixel " << x << ", " << y << " off the canvas";
      return {-1, -1, -1};
    }
    GdkPixbuf* p = keltest::grabWidget(area());
    const unsigned v = KelGuiFixture::pixel(p, x, y);
    g_object_unref(p);
    return {static_cast<int>(v & 0xff), static_cast<int>((v >> 8) & 0xff), static_cast<int>((v >> 16) & 0xff)};
  }
  // The colour of a byte through a table.
  static Cor cor(Lut1D* lut, int entrada)
  {
    unsigned char r, g, b, o;
    lut->getCorOpacidadeBytes(entrada, &r, &g, &b, &o);
    return {r, g, b};
  }
  // The section's colour of image (k, r) in the inline view at line L.
  Cor corSecao(int L, int k, int r) { return cor(c()->getLut(), codigo(L, k, NX - 1 - r)); }
  Cor plano(int k, int r)
  {
    const size_t i = static_cast<size_t>(r) * c()->getLarguraImagem() + k;
    return {c()->getR()[i], c()->getG()[i], c()->getB()[i]};
  }
  // The map's colour of a defined node: the horizon's table by height over its grid's times.
  Cor corMapa(int i, int j)
  {
    const float g0 = horizonte->getGrid()->getTempoInicial(), g1 = horizonte->getGrid()->getTempoFinal();
    int e = static_cast<int>((altura(i, j) - g0) * 256 / (g1 - g0 + 1)) % 256;
    return cor(&rampa, e < 0 ? e + 256 : e);
  }
  // The image row of a time sample in a section.
  static int linhaDoTempo(int t) { return NX - 1 - t; }
  float altura(int i, int j) { return horizonte->getAltura(i, j); }
  int atributo(int i, int j) { return horizonte->getAtributo(i, j); }

  void fotografaCanvas(const char* nome) { fotografa(janela->getDialogo(), nome); }

  Lut1D rampa{256};
  std::unique_ptr<VolumeUChar> volume;
  std::unique_ptr<Horizonte> horizonte;
  std::unique_ptr<Projeto> projeto;
  DonoDeTeste dono;
  std::unique_ptr<JanelaEdHorizonte> janela;
};

const Cor PRETO = {0, 0, 0};

} // namespace

TEST_F(EdicaoHorizonteTest, JanelaMostraSecaoInlineComOHorizonte)
{
  EXPECT_STREQ(KelGetAttribute(janela->getDialogo(), "TITLE"), "Janela de Edição de Horizontes -> Topo");
  ASSERT_TRUE(c()->temImagem());
  ASSERT_TRUE(c()->isEditavel());
  EXPECT_EQ(c()->getLarguraImagem(), NY);
  EXPECT_EQ(c()->getAlturaImagem(), NX);
  EXPECT_EQ(v().cw, gtk_widget_get_allocated_width(area()));
  EXPECT_EQ(v().ch, gtk_widget_get_allocated_height(area()));
  EXPECT_STREQ(KelGetAttribute(c()->getCampoLinha(), "VALUE"), "200");
  EXPECT_STREQ(KelGetAttribute(c()->getBotaoTodaImagem(), "ACTIVE"), "YES");
  EXPECT_STREQ(KelGetAttribute(c()->getFerramenta(0), "ACTIVE"), "YES");
  EXPECT_STREQ(KelGetAttribute(c()->getFerramenta(3), "ACTIVE"), "NO");
  // The horizon's mark, black, in its cell; the section elsewhere through the project's table.
  for (int k : {0, 5, 23}) {
    const int r = linhaDoTempo(centro(0, k));
    EXPECT_EQ(plano(k, r), PRETO) << k;
    EXPECT_EQ(pixel(xCanto(k), yCanto(r)), PRETO) << k;
    EXPECT_EQ(pixel(xCanto(k), yCanto(r + 3)), corSecao(0, k, r + 3)) << k;
  }
  // The horizon's line in the pen colour (blue) through the mark's centre.
  const int k = 4, r = linhaDoTempo(centro(0, k));
  EXPECT_EQ(pixel(xColuna(k), yLinha(r)), (Cor{0, 0, 255}));
  fotografaCanvas("edicao_horizonte_inline.png");
}

TEST_F(EdicaoHorizonteTest, CanetaSemMovimentoEComAjuste)
{
  clica(c()->getFerramenta(0));
  ASSERT_EQ(c()->getModo(), CanvasEdHorizonte::MODO_DESENHA);
  EXPECT_STREQ(KelGetAttribute(c()->getCanvasElemento(), "CURSOR"), "pen_cursor");
  // Column 2 of inline 0: maxima at 4, 16, 28; minima at 10, 22, 34; crossings 7|8, 19|20, 31|32.
  const int k = 2;
  ASSERT_EQ(centro(0, k), 16);
  struct Caso {
    int ajuste; // 0 off, else the snap list's item
    int clicado;
    int esperado;
  };
  const Caso casos[] = {{0, 21, 21}, {1, 21, 16}, {2, 21, 22}, {3, 21, 19}, {0, 30, 30}, {1, 24, 28}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(testing::Message() << "snap " << caso.ajuste << " at " << caso.clicado);
    if ((caso.ajuste != 0) != c()->isAjuste())
      clica(c()->getToggleAjuste());
    if (caso.ajuste != 0)
      escolhe(c()->getListaAjuste(), caso.ajuste);
    const float antes = altura(0, k);
    clicaImagem(k, linhaDoTempo(caso.clicado));
    EXPECT_FLOAT_EQ(altura(0, k), caso.esperado * DT + T0);
    EXPECT_EQ(atributo(0, k), codigo(0, k, caso.esperado));
    // The new mark black, the old one's cell coloured from the section again.
    EXPECT_EQ(pixel(xCanto(k), yCanto(linhaDoTempo(caso.esperado))), PRETO);
    const int velha = linhaDoTempo(static_cast<int>((antes - T0) / DT));
    if (velha != linhaDoTempo(caso.esperado)) {
      EXPECT_EQ(plano(k, velha), corSecao(0, k, velha));
    }
    // The neighbours untouched.
    EXPECT_FLOAT_EQ(altura(0, k - 1), T0 + DT * centro(0, k - 1));
    EXPECT_FLOAT_EQ(altura(0, k + 1), T0 + DT * centro(0, k + 1));
  }
  EXPECT_STREQ(KelGetAttribute(c()->getListaAjuste(), "ACTIVE"), "YES");
}

TEST_F(EdicaoHorizonteTest, TracoDeixaEmPazNoJaNaLinha)
{
  clica(c()->getFerramenta(0));
  // Column 3 of inline 0 lies on time 17: a stroke along time 17 from column 1 to 5 leaves it.
  ASSERT_EQ(centro(0, 3), 17);
  horizonte->setAtributo(0, 3, 7);
  const int r = linhaDoTempo(17);
  pressiona(xColuna(1), yLinha(r));
  for (int k = 2; k <= 5; ++k)
    arrasta(xColuna(k), yLinha(r));
  solta(xColuna(5), yLinha(r));
  for (int k = 1; k <= 5; ++k) {
    EXPECT_FLOAT_EQ(altura(0, k), T0 + DT * 17) << k;
    EXPECT_EQ(pixel(xCanto(k), yCanto(r)), PRETO) << k;
  }
  EXPECT_EQ(atributo(0, 3), 7);
  EXPECT_EQ(atributo(0, 1), codigo(0, 1, 17));
  EXPECT_FLOAT_EQ(altura(0, 6), T0 + DT * centro(0, 6));
  EXPECT_FLOAT_EQ(altura(0, 0), T0 + DT * centro(0, 0));
}

TEST_F(EdicaoHorizonteTest, BorrachaNaSecaoENoMapa)
{
  clica(c()->getFerramenta(1));
  ASSERT_EQ(c()->getModo(), CanvasEdHorizonte::MODO_APAGA);
  // Inline 0, column 12: the horizon at 16; columns 10..14 at 14, 15, 16, 17, 18.
  const int k = 12, r = linhaDoTempo(16);
  for (int s = 0; s <= 2; ++s) {
    SCOPED_TRACE(testing::Message() << "size " << s);
    clica(c()->getTamanho(s));
    EXPECT_EQ(c()->getTamanhoPonto(), s);
    for (int j = 9; j <= 15; ++j) {
      horizonte->setAltura(0, j, T0 + DT * centro(0, j));
      horizonte->setAtributo(0, j, 1);
    }
    c()->repinta();
    // A press erases nothing; the stroke's first step does.
    pressiona(xColuna(k), yLinha(r));
    EXPECT_EQ(atributo(0, k), 1);
    arrasta(xColuna(k), yLinha(r));
    solta(xColuna(k), yLinha(r));
    for (int j = 9; j <= 15; ++j) {
      const bool apagado = std::abs(j - k) <= s;
      EXPECT_EQ(atributo(0, j), apagado ? -1 : 1) << j;
      EXPECT_FLOAT_EQ(altura(0, j), apagado ? -1.0f : T0 + DT * centro(0, j)) << j;
      const int rj = linhaDoTempo(centro(0, j));
      EXPECT_EQ(pixel(xCanto(j), yCanto(rj)), apagado ? corSecao(0, j, rj) : PRETO) << j;
    }
  }
  // A pointer on a row other than the horizon's, with size 0, erases nothing.
  clica(c()->getTamanho(0));
  horizonte->setAltura(0, k, T0 + DT * 16);
  horizonte->setAtributo(0, k, 1);
  pressiona(xColuna(k), yLinha(r + 1));
  arrasta(xColuna(k), yLinha(r + 1));
  solta(xColuna(k), yLinha(r + 1));
  EXPECT_EQ(atributo(0, k), 1);

  // The map: squares of 1, 3 and 5 nodes, black.
  escolhe(c()->getListaVisao(), 3);
  ASSERT_EQ(c()->getVisao(), CanvasEdHorizonte::VISAO_TEMPO);
  clica(c()->getBotaoTodaImagem());
  const int centros[3][2] = {{3, 4}, {12, 4}, {20, 11}}; // (column, node row)
  for (int s = 0; s <= 2; ++s) {
    SCOPED_TRACE(testing::Message() << "map size " << s);
    clica(c()->getTamanho(s));
    const int kc = centros[s][0], linha = centros[s][1], rc = NZ - 1 - linha;
    pressiona(xColuna(kc), yLinha(rc));
    arrasta(xColuna(kc), yLinha(rc));
    solta(xColuna(kc), yLinha(rc));
    for (int i = linha - 3; i <= linha + 3; ++i)
      for (int j = kc - 3; j <= kc + 3; ++j) {
        if (i < 0 || i >= NZ || j < 0 || j >= NY || (i >= 6 && i <= 8 && j >= 9 && j <= 11))
          continue;
        const bool apagado = std::abs(i - linha) <= s && std::abs(j - kc) <= s;
        EXPECT_EQ(atributo(i, j) < 0, apagado) << i << " " << j;
        if (!visivel(j, NZ - 1 - i))
          continue; // the map is wider than the canvas: its sides are cut
        if (apagado) {
          EXPECT_FLOAT_EQ(altura(i, j), -1.0f);
          EXPECT_EQ(pixel(xColuna(j), yLinha(NZ - 1 - i)), PRETO) << i << " " << j;
        } else {
          EXPECT_EQ(pixel(xColuna(j), yLinha(NZ - 1 - i)), corMapa(i, j)) << i << " " << j;
        }
      }
  }
}

TEST_F(EdicaoHorizonteTest, ApagaAreaNaSecaoEIgnoraRetanguloVazio)
{
  clica(c()->getFerramenta(2));
  ASSERT_EQ(c()->getModo(), CanvasEdHorizonte::MODO_APAGA_AREA);
  // Columns 4..8 lie on times 18, 14, 15, 16, 17; columns 3 and 9 on 17 and 18.
  const int r0 = linhaDoTempo(20), r1 = linhaDoTempo(12);
  // A click without a drag is a rectangle without size: nothing goes.
  pressiona(xColuna(4), yLinha(r0));
  solta(xColuna(4), yLinha(r0));
  for (int j = 0; j < NY; ++j)
    EXPECT_GE(atributo(0, j), 0) << j;
  pressiona(xColuna(4), yLinha(r0));
  arrasta(xColuna(8), yLinha(r1));
  arrasta(xColuna(8), yLinha(r1));
  solta(xColuna(8), yLinha(r1));
  for (int j = 0; j < NY; ++j) {
    const bool apagado = j >= 4 && j <= 8;
    EXPECT_EQ(atributo(0, j) < 0, apagado) << j;
    const int rj = linhaDoTempo(centro(0, j));
    EXPECT_EQ(pixel(xCanto(j), yCanto(rj)), apagado ? corSecao(0, j, rj) : PRETO) << j;
  }
}

TEST_F(EdicaoHorizonteTest, PreencheOBuracoClicado)
{
  escolhe(c()->getListaVisao(), 3);
  clica(c()->getBotaoTodaImagem());
  clica(c()->getFerramenta(3));
  ASSERT_EQ(c()->getModo(), CanvasEdHorizonte::MODO_PREENCHE);
  // A defined node: nothing changes.
  clicaImagem(5, NZ - 1 - 5);
  EXPECT_LT(atributo(7, 10), 0);
  // Node (7, 10), in the first hole.
  clicaImagem(10, NZ - 1 - 7);
  for (int i = 6; i <= 8; ++i)
    for (int j = 9; j <= 11; ++j) {
      EXPECT_GE(atributo(i, j), 0) << i << " " << j;
      EXPECT_GT(altura(i, j), T0) << i << " " << j;
      EXPECT_NE(pixel(xColuna(j), yLinha(NZ - 1 - i)), PRETO) << i << " " << j;
    }
  // The other hole stays.
  for (int i = 1; i <= 2; ++i)
    for (int j = 18; j <= 19; ++j) {
      EXPECT_LT(atributo(i, j), 0);
      EXPECT_EQ(pixel(xColuna(j), yLinha(NZ - 1 - i)), PRETO);
    }
  fotografaCanvas("edicao_horizonte_mapa.png");
}

TEST_F(EdicaoHorizonteTest, CliqueNoCentroDaColunaEditaAColuna)
{
  clica(c()->getFerramenta(0));
  for (int zooms : {0, 6}) {
    SCOPED_TRACE(testing::Message() << zooms << " zooms in");
    for (int i = 0; i < zooms; ++i)
      clica(c()->getBotaoZoomMais());
    const int primeira = std::max(v().x0, 0), ultima = std::min(v().x0 + v().w, NY - 1);
    ASSERT_LT(primeira, ultima);
    // Every column shows its own samples where the mapping puts it.
    const int rVisivel = std::max(v().y0, 0) + 1;
    for (int k = primeira; k <= ultima; ++k)
      EXPECT_EQ(pixel(xColuna(k), yLinha(rVisivel)), plano(k, rVisivel)) << k;
    for (int k = primeira; k <= ultima; ++k) {
      const int r = std::max(v().y0, 0) + (k % 2 == 0 ? 2 : 3);
      clicaImagem(k, r);
      EXPECT_FLOAT_EQ(altura(0, k), (NX - 1 - r) * DT + T0) << k;
    }
    if (zooms == 0) {
      EXPECT_EQ(primeira, 0);
      EXPECT_EQ(ultima, NY - 1);
    }
  }
}

TEST_F(EdicaoHorizonteTest, NavegacaoEPasso)
{
  // "Avanca" by 2, then "Recúa" by 5 from line 2 stops at 0.
  digitaSalto("2");
  EXPECT_EQ(c()->getSalto(), 2);
  clica(c()->getNavegacao(2));
  EXPECT_EQ(c()->getLinha(), 2);
  EXPECT_STREQ(KelGetAttribute(c()->getCampoLinha(), "VALUE"), "204");
  EXPECT_EQ(plano(0, 0), corSecao(2, 0, 0));
  digitaSalto("5");
  clica(c()->getNavegacao(1));
  EXPECT_EQ(c()->getLinha(), 0);
  // Past the last line: N - 1.
  clica(c()->getNavegacao(3));
  EXPECT_EQ(c()->getLinha(), NZ - 1);
  clica(c()->getNavegacao(2));
  EXPECT_EQ(c()->getLinha(), NZ - 1);
  clica(c()->getNavegacao(0));
  EXPECT_EQ(c()->getLinha(), 0);
  // Steps that read as nothing become 1.
  for (const char* texto : {"", "x", "0"}) {
    digitaSalto("7");
    digitaSalto(texto);
    EXPECT_EQ(c()->getSalto(), 1) << '"' << texto << '"';
  }
  clica(c()->getNavegacao(2));
  EXPECT_EQ(c()->getLinha(), 1);
  // The crossline view: the line stays within its count.
  clica(c()->getNavegacao(3));
  escolhe(c()->getListaVisao(), 2);
  EXPECT_EQ(c()->getLinha(), NZ - 1);
  EXPECT_EQ(c()->getLarguraImagem(), NZ);
  EXPECT_STREQ(KelGetAttribute(c()->getCampoLinha(), "VALUE"), "25");
  clica(c()->getNavegacao(3));
  EXPECT_EQ(c()->getLinha(), NY - 1);
  clica(c()->getBotaoTodaImagem());
  fotografaCanvas("edicao_horizonte_crossline.png");
}

TEST_F(EdicaoHorizonteTest, MudarDeVisaoMantemZoomETrocaFerramentas)
{
  for (int i = 0; i < 3; ++i)
    clica(c()->getBotaoZoomMais());
  const float z = c()->getZoom();
  clica(c()->getFerramenta(0));
  escolhe(c()->getListaVisao(), 3);
  volatile float menos = z - v().s;
  EXPECT_EQ(c()->getZoom(), menos + v().s);
  EXPECT_EQ(c()->getLarguraImagem(), NY);
  EXPECT_EQ(c()->getAlturaImagem(), NZ);
  EXPECT_STREQ(KelGetAttribute(c()->getFerramenta(0), "ACTIVE"), "NO");
  EXPECT_STREQ(KelGetAttribute(c()->getFerramenta(3), "ACTIVE"), "YES");
  EXPECT_STREQ(KelGetAttribute(c()->getNavegacao(2), "ACTIVE"), "NO");
  EXPECT_STREQ(KelGetAttribute(c()->getBotaoCor(), "ACTIVE"), "NO");
  // The pen left on does nothing on the map.
  ASSERT_EQ(c()->getModo(), CanvasEdHorizonte::MODO_DESENHA);
  clica(c()->getBotaoTodaImagem());
  const float antes = altura(NZ - 1 - 3, 4);
  clicaImagem(4, 3);
  EXPECT_EQ(altura(NZ - 1 - 3, 4), antes);
  // The fill left on does nothing on a section.
  clica(c()->getFerramenta(3));
  escolhe(c()->getListaVisao(), 1);
  ASSERT_EQ(c()->getModo(), CanvasEdHorizonte::MODO_PREENCHE);
  clica(c()->getNavegacao(3));
  clica(c()->getBotaoTodaImagem());
  clicaImagem(10, linhaDoTempo(20));
  EXPECT_LT(atributo(7, 10), 0);
  EXPECT_STREQ(KelGetAttribute(c()->getFerramenta(0), "ACTIVE"), "YES");
  EXPECT_STREQ(KelGetAttribute(c()->getFerramenta(3), "ACTIVE"), "NO");
}

TEST_F(EdicaoHorizonteTest, SetasMovemMeiaRegiaoEImprimemTeclas)
{
  gtk_widget_grab_focus(area());
  drain();
  GtkWidget* w = kelgtkWidget(janela->getDialogo());
  testing::internal::CaptureStdout();
  keltest::key(w, GDK_KEY_a);
  drain();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "keys: 97  331  333  328  336 \n");
  // The whole image: the arrows move nothing.
  keltest::key(w, GDK_KEY_Right);
  drain();
  EXPECT_EQ(v().x0, 0);
  for (int i = 0; i < 25; ++i)
    clica(c()->getBotaoZoomMais());
  ASSERT_TRUE(v().rolaH);
  ASSERT_TRUE(v().rolaV);
  const int x0 = v().x0, w0 = v().w, h0 = v().h;
  ASSERT_GE(x0, 0);
  gtk_widget_grab_focus(area());
  drain();
  testing::internal::CaptureStdout();
  keltest::key(w, GDK_KEY_Right);
  drain();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "keys: 333  331  333  328  336 \n");
  EXPECT_EQ(v().x0, std::min(x0 + w0 / 2, NY - w0 - 2));
  EXPECT_EQ(KelGetInt(c()->getCanvasElemento(), "POSX"), v().x0);
  EXPECT_EQ(v().cx, w0 / 2 + v().x0);
  // Down from the top rows, then up back to them.
  c()->rola(); // the view follows the bars
  const int posy = KelGetInt(c()->getCanvasElemento(), "POSY");
  keltest::key(w, GDK_KEY_Down);
  drain();
  const int posyDepois = std::min(posy + h0 / 2, NX - h0 - 2);
  EXPECT_EQ(KelGetInt(c()->getCanvasElemento(), "POSY"), posyDepois);
  EXPECT_EQ(v().y0, NX - (h0 + 1) - posyDepois);
  for (int i = 0; i < 10; ++i)
    keltest::key(w, GDK_KEY_Up);
  drain();
  EXPECT_EQ(KelGetInt(c()->getCanvasElemento(), "POSY"), 0);
  EXPECT_EQ(v().y0, NX - h0 - 1);
  for (int i = 0; i < 10; ++i)
    keltest::key(w, GDK_KEY_Left);
  drain();
  EXPECT_EQ(v().x0, 0);
}

TEST_F(EdicaoHorizonteTest, ZoomPorRetanguloEBotoes)
{
  clica(c()->getToggleZoomArea());
  ASSERT_EQ(c()->getModo(), ImageCanvas::MODO_ZOOM_AREA);
  // A drag of fewer than 5 pixels leaves the second corner: the rectangle has no size.
  const float z = c()->getZoom();
  const int x = xColuna(5), y = yLinha(20);
  pressiona(x, y);
  arrasta(x + 4, y + 30);
  solta(x + 4, y + 30);
  EXPECT_EQ(c()->getZoom(), z);
  pressiona(x, y);
  arrasta(x + 60, y + 30);
  solta(x + 60, y + 30);
  EXPECT_LT(c()->getZoom(), z);
  EXPECT_TRUE(v().rolaH || v().rolaV);
  // Another tool switches the zoom rectangle off.
  clica(c()->getFerramenta(1));
  EXPECT_STREQ(KelGetAttribute(c()->getToggleZoomArea(), "VALUE"), "OFF");
  EXPECT_EQ(c()->getModo(), CanvasEdHorizonte::MODO_APAGA);
  clica(c()->getBotaoTodaImagem());
  EXPECT_FALSE(v().rolaH);
  EXPECT_FALSE(v().rolaV);
  EXPECT_STREQ(KelGetAttribute(c()->getCanvasElemento(), "DX"), std::to_string(v().cw - 1).c_str());
}

TEST_F(EdicaoHorizonteTest, MapaComAlturasForaDaFaixaDoGrid)
{
  // A height below the grid's first time still picks an entry of the table.
  const float g0 = horizonte->getGrid()->getTempoInicial(), g1 = horizonte->getGrid()->getTempoFinal();
  horizonte->setAltura(4, 4, g0 - 30);
  horizonte->setAltura(4, 5, g1 + 200);
  escolhe(c()->getListaVisao(), 3);
  clica(c()->getBotaoTodaImagem());
  // Heights 156 to 172: trunc(-30 * 256 / 17) = -451 wraps to 61.
  ASSERT_EQ(g1 - g0, 16.0f);
  EXPECT_EQ(corMapa(4, 4), cor(&rampa, 61));
  for (int j : {4, 5, 6}) {
    EXPECT_EQ(plano(j, NZ - 1 - 4), corMapa(4, j)) << j;
    EXPECT_EQ(pixel(xColuna(j), yLinha(NZ - 1 - 4)), corMapa(4, j)) << j;
  }
}

TEST_F(EdicaoHorizonteTest, DonoOuveCadaEdicaoSoComAtualizacaoAutomatica)
{
  clica(c()->getFerramenta(0));
  // Off (the start): the edits change the horizon, the owner hears only "Atualizar".
  clicaImagem(3, linhaDoTempo(25));
  EXPECT_FLOAT_EQ(altura(0, 3), T0 + 25 * DT);
  EXPECT_EQ(dono.avisos, 0);
  clica(janela->getBotao());
  EXPECT_EQ(dono.avisos, 1);
  EXPECT_EQ(dono.origem, janela.get());
  // On: once per stroke, erasure and fill; "Atualizar" inactive.
  clica(janela->getToggle());
  ASSERT_TRUE(janela->isAutomatica());
  EXPECT_STREQ(KelGetAttribute(janela->getBotao(), "ACTIVE"), "NO");
  dono.avisos = 0;
  clicaImagem(4, linhaDoTempo(26));
  EXPECT_EQ(dono.avisos, 1);
  clica(c()->getFerramenta(1));
  pressiona(xColuna(4), yLinha(linhaDoTempo(26)));
  EXPECT_EQ(dono.avisos, 1);
  arrasta(xColuna(4), yLinha(linhaDoTempo(26)));
  solta(xColuna(4), yLinha(linhaDoTempo(26)));
  EXPECT_EQ(dono.avisos, 2);
  EXPECT_LT(atributo(0, 4), 0);
  escolhe(c()->getListaVisao(), 3);
  clica(c()->getBotaoTodaImagem());
  clica(c()->getFerramenta(3));
  clicaImagem(18, NZ - 1 - 1);
  EXPECT_EQ(dono.avisos, 3);
  EXPECT_GE(atributo(1, 18), 0);
  // Off again: nothing heard until "Atualizar".
  clica(janela->getToggle());
  EXPECT_STREQ(KelGetAttribute(janela->getBotao(), "ACTIVE"), "YES");
  clica(c()->getFerramenta(1));
  clicaImagem(2, 2);
  EXPECT_EQ(dono.avisos, 3);
}

TEST_F(EdicaoHorizonteTest, FecharEscondeEMantemAJanela)
{
  keltest::closeBox(kelgtkWidget(janela->getDialogo()));
  drain();
  EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(janela->getDialogo())));
  EXPECT_TRUE(c()->temImagem());
  janela->repinta();
}

TEST_F(EdicaoHorizonteTest, VolumeDeOutroTamanhoEMostradoSemEdicao)
{
  janela.reset();
  // A horizon of half the crosslines over the same volume.
  Horizonte outro;
  ASSERT_TRUE(outro.setGrid(GridVolumetrico(200, 200 + 2 * (NZ - 1), 2, 10, 10 + NY / 2 - 1, 1, T0, T0 + DT * (NX - 1), DT)));
  for (int i = 0; i < NZ; ++i)
    for (int j = 0; j < NY / 2; ++j) {
      outro.setAltura(i, j, T0 + DT * 10);
      outro.setAtributo(i, j, 5);
    }
  outro.setVolume(volume.get());
  janela.reset(new JanelaEdHorizonte(&outro, &dono, projeto.get()));
  showAndWait(janela->getDialogo());
  janela->mostra();
  settle();
  clica(c()->getBotaoTodaImagem());
  EXPECT_TRUE(c()->temImagem());
  EXPECT_FALSE(c()->isEditavel());
  EXPECT_EQ(c()->getLarguraImagem(), NY);
  clica(c()->getFerramenta(0));
  clicaImagem(3, linhaDoTempo(20));
  clicaImagem(NY - 1, linhaDoTempo(20));
  EXPECT_FLOAT_EQ(outro.getAltura(0, 3), T0 + DT * 10);
  EXPECT_EQ(dono.avisos, 0);
  escolhe(c()->getListaVisao(), 3);
  clica(c()->getFerramenta(1));
  const int antes = outro.getAtributo(NZ - 1 - 3, 3);
  ASSERT_GE(antes, 0);
  pressiona(xColuna(3), yLinha(3));
  arrasta(xColuna(3), yLinha(3));
  solta(xColuna(3), yLinha(3));
  EXPECT_EQ(outro.getAtributo(NZ - 1 - 3, 3), antes);
  janela.reset();
}

TEST_F(EdicaoHorizonteTest, JanelaDeProjetoRefazOHorizonteAoOuvir)
{
  janela.reset();
  processos_inicia();
  {
    JanelaProjeto projetoJanela;
    struct Vigia : Observador {
      int avisos = 0;
      void atualiza(Observavel*, Aviso*) override { ++avisos; }
    } vigia;
    horizonte->adicionaObservador(&vigia);
    janela.reset(new JanelaEdHorizonte(horizonte.get(), &projetoJanela, projeto.get()));
    showAndWait(janela->getDialogo());
    janela->mostra();
    settle();
    clica(c()->getBotaoTodaImagem());
    clica(janela->getToggle());
    clica(c()->getFerramenta(0));
    // A node moved below the others: the horizon's time range follows, the views hear of it.
    const float ultimo = horizonte->getGrid()->getTempoFinal();
    clicaImagem(6, linhaDoTempo(30));
    EXPECT_EQ(vigia.avisos, 1);
    EXPECT_FLOAT_EQ(horizonte->getGrid()->getTempoFinal(), T0 + 30 * DT);
    EXPECT_LT(ultimo, T0 + 30 * DT);
    horizonte->removeObservador(&vigia);
    janela.reset();
  }
  processos_finaliza();
}

TEST_F(EdicaoHorizonteTest, EscolhaDaTabelaEDaCorDaCaneta)
{
  const Lista* luts = projeto->getLuts1D();
  ASSERT_GE(luts->getNumero(), 3);
  Lut1D* padrao = c()->getLut();
  const int k = 7, r = linhaDoTempo(30);
  // Cancelled: the table stays.
  RespostaDeLista resposta;
  respondeLista(&resposta, 2, "cancela");
  clica(c()->getBotaoLut());
  EXPECT_EQ(c()->getLut(), padrao);
  EXPECT_EQ(resposta.valor, "1");
  // The third table: the section is coloured through it.
  respondeLista(&resposta, 2, "ok");
  clica(c()->getBotaoLut());
  Lut1D* terceira = static_cast<Lut1D*>(luts->get(2));
  ASSERT_EQ(c()->getLut(), terceira);
  EXPECT_EQ(pixel(xCanto(k), yCanto(r)), cor(terceira, codigo(0, k, NX - 1 - r)));

  // The pen colour from the colour dialog: red added to the blue, the horizon's line magenta.
  keltest::answerLater("cor", [this]() {
    KelElement* d = keltest::shownPopup();
    if (!d)
      return false;
    settle();
    KelGetColorData* dados = kelGetColorData(KelGetHandle("KelGetColorOkButton"));
    // The active window, so that leaving the field applies it.
    keltest::focusWindow(kelgtkWidget(d));
    gtk_widget_grab_focus(kelgtkWidget(dados->fields[KEL_GETCOLOR_RED]));
    drain();
    keltest::retype(kelgtkWidget(d), "255");
    keltest::key(kelgtkWidget(d), GDK_KEY_Tab);
    drain();
    keltest::click(kelgtkWidget(KelGetHandle("KelGetColorOkButton")), 5, 5);
    return true;
  });
  clica(c()->getBotaoCor());
  unsigned char vr, vg, vb;
  c()->getCor(&vr, &vg, &vb);
  EXPECT_EQ((Cor{vr, vg, vb}), (Cor{255, 0, 255}));
  const int kl = 4, rl = linhaDoTempo(centro(0, kl));
  EXPECT_EQ(pixel(xColuna(kl), yLinha(rl)), (Cor{255, 0, 255}));
}

TEST_F(EdicaoHorizonteTest, BarraDeRolagemMoveARegiao)
{
  for (int i = 0; i < 25; ++i)
    clica(c()->getBotaoZoomMais());
  ASSERT_TRUE(v().rolaH);
  const int x0 = v().x0;
  // The horizontal bar dragged to its end: the region follows "POSX".
  GtkWidget* barra = kelgtkScrollBar(c()->getCanvasElemento(), 1);
  ASSERT_NE(barra, nullptr);
  gboolean tratado = FALSE;
  g_signal_emit_by_name(barra, "change-value", GTK_SCROLL_JUMP, 30000.0, &tratado);
  drain();
  const int posx = KelGetInt(c()->getCanvasElemento(), "POSX");
  EXPECT_GT(posx, x0);
  EXPECT_EQ(v().x0, posx);
  EXPECT_EQ(v().cx, v().w / 2 + posx);
  // The pen edits the column the pointer shows there.
  clica(c()->getFerramenta(0));
  const int k = std::min(v().x0 + v().w, NY - 1), r = std::max(v().y0, 0) + 1;
  EXPECT_EQ(pixel(xColuna(k), yLinha(r)), plano(k, r));
  clicaImagem(k, r);
  EXPECT_FLOAT_EQ(altura(0, k), (NX - 1 - r) * DT + T0);
}

TEST_F(EdicaoHorizonteTest, CliquesForaDaImagemNaoEditam)
{
  std::vector<float> antes;
  for (int j = 0; j < NY; ++j)
    antes.push_back(altura(0, j));
  // Whole image: the margins beside it, and the region's column past the image's last.
  ASSERT_GT(v().vx, 4);
  clica(c()->getFerramenta(0));
  const int y = yLinha(linhaDoTempo(25));
  for (int x : {2, v().vx - 2, xColuna(NY), v().cw - 2}) {
    pressiona(x, y);
    arrasta(x, y);
    solta(x, y);
  }
  clica(c()->getFerramenta(1));
  for (int x : {2, xColuna(NY)}) {
    pressiona(x, yLinha(linhaDoTempo(centro(0, NY - 1))));
    arrasta(x, yLinha(linhaDoTempo(centro(0, NY - 1))));
    solta(x, yLinha(linhaDoTempo(centro(0, NY - 1))));
  }
  for (int j = 0; j < NY; ++j)
    EXPECT_EQ(altura(0, j), antes[static_cast<size_t>(j)]) << j;
  // The map: a fill in the band past the last row does nothing.
  escolhe(c()->getListaVisao(), 3);
  clica(c()->getBotaoTodaImagem());
  clica(c()->getFerramenta(3));
  pressiona(xColuna(10), yLinha(NZ));
  solta(xColuna(10), yLinha(NZ));
  EXPECT_LT(atributo(7, 10), 0);
  EXPECT_LT(atributo(1, 18), 0);
}
