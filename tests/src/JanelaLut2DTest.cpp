// The 2D transfer-function editor under Xvfb, driven by real presses, drags, keys and clicks,
// with a stand-in owner that counts the reports: the mapping of the pointer to codes, regions
// drawn with the tools, an abandoned polygon, marks in the axis-1 strip, a table coloured by
// AVO, Delete, Alt+Up, the region popup with its ordering and the trapezoid dialog, the
// read-out, the views read back as pixels; and the statistics of two volumes (the refused
// choices, the log histogram, the AVO colouring, the title), with pictures of the four views.
#include "ApoioEditoresLut.h"
#include "ApoioProjeto.h"

#include "CopiaContinua.h"
#include "CopiaDeRecuperacao.h"
#include "DestinoMemoria.h"
#include "EscritaDoProjeto.h"
#include "JanelaLut2D.h"
#include "JanelaRetangulo.h"
#include "Lut2DComEstatistica.h"
#include "MudancasDoTexto.h"
#include "Poligono.h"
#include "Projeto.h"
#include "Retangulo.h"
#include "Sequencia2D.h"
#include "mensagem.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::pair<std::string, std::string>>& mensagens()
{
  static std::vector<std::pair<std::string, std::string>> m;
  return m;
}

void registraMensagem(const char* titulo, const char* texto)
{
  mensagens().emplace_back(titulo, texto);
}

class JanelaLut2DTest : public EditorLutFixture<JanelaLut2D> {
protected:
  void SetUp() override
  {
    EditorLutFixture::SetUp();
    mensagens().clear();
    defineTratadorMensagem(registraMensagem);
    RespostaCorTeste::instala(true, 200, 100, 50);
    tabela.reset(new Lut2DComEstatistica(256, 256));
    janela.reset(new JanelaLut2D(&dono));
    janela->setLut2D(tabela.get());
    mostraEditor();
  }
  void TearDown() override
  {
    defineTratadorMensagem(nullptr);
    EditorLutFixture::TearDown();
  }

  // The canvas pixel (x from the left, y from the top) at the centre of cell (i, j).
  double xmin() const { return -(static_cast<double>(W) / (W - 18) - 1) * 256; }
  double ymin() const { return -(static_cast<double>(H) / (H - 18) - 1) * 256; }
  int px(double i) const { return static_cast<int>(std::lround((i + 0.5 - xmin()) * (W - 1) / (255 - xmin()))); }
  int py(double j) const { return H - static_cast<int>(std::lround((j + 0.5 - ymin()) * (H - 1) / (255 - ymin()))); }

  void clicaCelula(int i, int j)
  {
    pressiona(1, px(i), py(j));
    solta(1, px(i), py(j));
  }
  void arrastaCelulas(int i0, int j0, int i1, int j1)
  {
    pressiona(1, px(i0), py(j0));
    keltest::motion(canvas, px((i0 + i1) / 2), py((j0 + j1) / 2), GDK_BUTTON1_MASK);
    keltest::motion(canvas, px(i1), py(j1), GDK_BUTTON1_MASK);
    solta(1, px(i1), py(j1));
  }
  void tecla(guint keyval, guint estado = 0)
  {
    gtk_widget_grab_focus(canvas);
    keltest::key(kelgtkWidget(janela->getDialogo()), keyval, estado);
    drain();
  }
  KelElement* toggle(const char* titulo)
  {
    for (KelElement* t : todos(janela->getDialogo(), KEL_CLASS_TOGGLE))
      if (str(KelGetAttribute(t, "TITLE")) == titulo)
        return t;
    ADD_FAILURE() << "no toggle " << titulo;
    return nullptr;
  }
  KelElement* botao(const char* titulo)
  {
    for (KelElement* b : todos(janela->getDialogo(), KEL_CLASS_BUTTON))
      if (str(KelGetAttribute(b, "TITLE")) == titulo)
        return b;
    ADD_FAILURE() << "no button " << titulo;
    return nullptr;
  }
  void clica(KelElement* e)
  {
    clicaBotao(e);
    drain();
  }
  std::string leitura()
  {
    return str(KelGetAttribute(keltest::findOfClass(janela->getDialogo(), KEL_CLASS_LABEL, 2), "TITLE"));
  }
  TVector<Regiao*>& regioes() { return tabela->getRegioes(); }
  Retangulo* retangulo(int x1, int y1, int x2, int y2, bool selecionado)
  {
    Retangulo* r = new Retangulo(256, 256, x1, y1, x2, y2);
    r->setSelecionada(selecionado);
    regioes().adiciona(r);
    return r;
  }
  // A right click on the table with the region popup answered by the item.
  void clicaMenu(const char* titulo)
  {
    settle(); // the grab of an earlier menu let go
    escolheNoMenu(titulo);
    pressiona(3, px(200), py(200));
    solta(3, px(200), py(200));
    drain();
    settle();
  }
  // Answers the region popup by activating the item (its submenu's when in one).
  void escolheNoMenu(const char* titulo)
  {
    const std::string texto = titulo;
    KelElement* menu = janela->getMenuRegiao();
    keltest::answerLater(std::string("menu: ") + titulo, [menu, texto]() {
      GtkWidget* m = kelgtkWidget(menu);
      if (!m || !gtk_widget_get_mapped(m))
        return false;
      for (KelElement* item : todos(menu, KEL_CLASS_ITEM))
        if (str(KelGetAttribute(item, "TITLE")) == texto) {
          GtkWidget* w = kelgtkWidget(item);
          GtkWidget* dono = gtk_widget_get_parent(w);
          gtk_menu_shell_activate_item(GTK_MENU_SHELL(dono), w, TRUE);
          // An item of a submenu never opened does not close the menu it hangs from.
          if (gtk_widget_get_mapped(m))
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(m));
          return true;
        }
      return false;
    });
  }
  uint8_t opacidade(int i, int j)
  {
    unsigned char o;
    tabela->getCorOpacidadeBytes(i, j, nullptr, nullptr, nullptr, &o);
    return o;
  }

  std::unique_ptr<Lut2DComEstatistica> tabela;
};

TEST_F(JanelaLut2DTest, PonteiroEmCodigosAlemDasMargens)
{
  EXPECT_STREQ(KelGetAttribute(janela->getCanvas(), "RASTERSIZE"), "532x532");
  EXPECT_EQ(W, gtk_widget_get_allocated_width(canvas));
  EXPECT_GT(W, 500);
  int i = -1, j = -1;
  ASSERT_TRUE(janela->pixelParaCelula(18, 18, &i, &j));
  EXPECT_EQ(i, 0);
  EXPECT_EQ(j, 0);
  ASSERT_TRUE(janela->pixelParaCelula(3, 2, &i, &j));
  EXPECT_EQ(i, 0);
  for (int c : {0, 5, 100, 200, 255}) {
    ASSERT_TRUE(janela->pixelParaCelula(px(c), H - py(c), &i, &j));
    EXPECT_EQ(i, c);
    EXPECT_EQ(j, c);
  }
  // The read-out of cell (5, 7), without volumes.
  keltest::motion(canvas, px(5), py(7));
  EXPECT_EQ(leitura().substr(0, 9), "[005,007]");
  EXPECT_NE(leitura().find("\nValor Volume Primário: 0.000000 \nValor Volume Secundário: 0.000000"), std::string::npos)
      << leitura();
}

TEST_F(JanelaLut2DTest, RetanguloDesenhadoComAFerramenta)
{
  clica(KelGetHandle("rectangle"));
  EXPECT_EQ(janela->getFerramenta(), JanelaLut2D::RETANGULO);
  const int avisos = dono.avisos;
  arrastaCelulas(40, 50, 120, 90);
  ASSERT_EQ(regioes().getNumero(), 1);
  Retangulo* r = dynamic_cast<Retangulo*>(regioes()[0]);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->estaSelecionada());
  EXPECT_NEAR(r->getXMin(), 40, 1);
  EXPECT_NEAR(r->getXMax(), 120, 1);
  EXPECT_NEAR(r->getYMin(), 50, 1);
  EXPECT_NEAR(r->getYMax(), 90, 1);
  EXPECT_STREQ(KelGetAttribute(KelGetHandle("rectangle"), "VALUE"), "OFF");
  EXPECT_EQ(janela->getFerramenta(), JanelaLut2D::SELECAO);
  // Repainted: opaque inside (height and fraction 1), transparent outside; the owner told.
  EXPECT_EQ(opacidade(80, 70), 255);
  EXPECT_EQ(opacidade(20, 70), 0);
  EXPECT_EQ(dono.avisos, avisos + 1);
  EXPECT_EQ(dono.ultimaOrigem, janela.get());
  PixelsCanvas p(janela->getCanvas());
  EXPECT_EQ(p.rgb(px(80), py(70)), 0xFFFFFFu);
  EXPECT_EQ(p.rgb(px(20), py(70)), 0x000000u);
}

// A project's table in the editor, the recovery copy kept: the drawing asks the table for its
// cells at every repaint and writes nothing, so the project's snapshot makes no text of it; a
// rectangle drawn with the tool reaches the copy the writer puts on disk, as a save would write it.
TEST_F(JanelaLut2DTest, ORetanguloDesenhadoChegaACopiaDeRecuperacao)
{
  const std::string pasta = pastaDoTesteLimpa("lut2d_copia");
  std::unique_ptr<Projeto> p(
      new Projeto("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 28.0f, 4.0f)));
  Lut2DComEstatistica* t = tabela.release();
  t->setNome("editada");
  p->adicionaLut2D(t);
  p->salva();
  p->mantemRecuperacao();
  ASSERT_NE(p->getCopiaContinua(), nullptr);
  p->instantaneo();
  for (int i = 0; i < 3; ++i) {
    gtk_widget_queue_draw(canvas);
    drain();
  }
  p->instantaneo();
  EXPECT_EQ(p->getTextosRefeitos(), 0) << "a repaint changed nothing";

  clica(KelGetHandle("rectangle"));
  arrastaCelulas(40, 50, 120, 90);
  ASSERT_EQ(t->getRegioes().getNumero(), 1);
  CopiaContinua* copia = p->getCopiaContinua();
  copia->tira();
  for (int espera = 0; espera < 1200 && copia->getEstado().escritas == 0; ++espera)
    usleep(50000);
  ASSERT_EQ(copia->getEstado().escritas, 1u) << copia->getEstado().erro;
  CopiaDeRecuperacao lida;
  ASSERT_EQ(lida.le(pasta, "campo"), CopiaDeRecuperacao::VALIDA) << lida.getMotivo();
  DestinoMemoria completo;
  EscritaDoProjeto::escreve(*p, completo);
  std::map<std::string, std::string> naCopia, salvaria;
  for (const auto& a : lida.getArquivos())
    naCopia[a.nome] = a.conteudo;
  for (const auto& a : completo.escritos)
    salvaria[a.nome] = a.conteudo();
  EXPECT_EQ(naCopia, salvaria);
  janela.reset();
  p->desisteDaRecuperacao();
}

// An edit of the table through references tells when it ends, after the writes: a snapshot taken
// in the middle of it (in the loop of a dialog the edit opened) leaves what the edit writes next
// to the snapshot after.
TEST_F(JanelaLut2DTest, AEdicaoDaTabelaAvisaAoFimDepoisDaEscrita)
{
  MudancasDoTexto mudancas;
  mudancas.segue(tabela.get());
  std::vector<const Item*> objetos, terminados;
  bool lista = false;
  mudancas.retira(&objetos, &terminados, &lista);
  {
    Lut2D::Edicao edicao(*tabela);
    edicao.regioes().adiciona(new Retangulo(256, 256, 1, 2, 30, 40));
    mudancas.retira(&objetos, &terminados, &lista);
    edicao.regioes()[0]->setModo(Regiao::MULTIPLICA);
  }
  mudancas.retira(&objetos, &terminados, &lista);
  EXPECT_EQ(objetos, std::vector<const Item*>{tabela.get()}) << "the write after the snapshot was not told";
  mudancas.larga(tabela.get());
}

// The trapezoid dialog runs a loop of its own, in which the recovery copy takes its snapshots: one
// taken while the dialog is open, before "Aplicar", leaves the profile the dialog writes to the
// next, which holds what a save would write.
TEST_F(JanelaLut2DTest, OPerfilAplicadoDepoisDeUmInstantaneoChegaAoSeguinte)
{
  const std::string pasta = pastaDoTesteLimpa("lut2d_trapezio");
  std::unique_ptr<Projeto> p(
      new Projeto("campo", pasta.c_str(), "Tempo", GridVolumetrico(1, 8, 1, 1, 8, 1, 0.0f, 28.0f, 4.0f)));
  Retangulo* r = retangulo(40, 40, 120, 120, true);
  r->setModo(Regiao::MULTIPLICA);
  Lut2DComEstatistica* t = tabela.release();
  t->setNome("editada");
  p->adicionaLut2D(t);
  p->instantaneo();
  bool tirado = false;
  keltest::answerLater("trapezio", [&]() {
    KelElement* d = keltest::shownPopup();
    if (d == nullptr || d == janela->getMenuRegiao())
      return false;
    for (KelElement* b : todos(d, KEL_CLASS_BUTTON))
      if (str(KelGetAttribute(b, "TITLE")) == "Aplicar") {
        p->instantaneo();
        tirado = true;
        clicaBotao(b);
        return true;
      }
    return false;
  });
  clicaMenu("Funcão Trapésio");
  ASSERT_TRUE(tirado);
  ASSERT_EQ(r->getModo(), Regiao::SUBSTITUI);
  std::map<std::string, std::string> instantaneo, salvaria;
  for (const auto& a : p->instantaneo())
    instantaneo[a.nome] = a.conteudo();
  DestinoMemoria completo;
  EscritaDoProjeto::escreve(*p, completo);
  for (const auto& a : completo.escritos)
    salvaria[a.nome] = a.conteudo();
  EXPECT_EQ(instantaneo, salvaria);
  janela.reset();
}

TEST_F(JanelaLut2DTest, PoligonoAbandonadoAoEscolherOutraFerramenta)
{
  clica(KelGetHandle("polygon"));
  clicaCelula(30, 30);
  EXPECT_EQ(janela->getFerramenta(), JanelaLut2D::CONSTRUINDO);
  clicaCelula(90, 40);
  ASSERT_EQ(regioes().getNumero(), 1);
  clica(KelGetHandle("polygon"));
  EXPECT_EQ(regioes().getNumero(), 0);
  EXPECT_EQ(janela->getFerramenta(), JanelaLut2D::SELECAO);

  // A polygon closed near its first vertex is kept; Delete after picking one of its three
  // vertices leaves two, so it goes.
  clica(KelGetHandle("polygon"));
  clicaCelula(30, 30);
  clicaCelula(120, 40);
  clicaCelula(80, 120);
  clicaCelula(31, 31);
  ASSERT_EQ(regioes().getNumero(), 1);
  Poligono* p = dynamic_cast<Poligono*>(regioes()[0]);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->emConstrucao());
  EXPECT_EQ(janela->getFerramenta(), JanelaLut2D::SELECAO);
  EXPECT_EQ(opacidade(70, 60), 255);
  clicaCelula(120, 40); // picks the vertex of the selected polygon
  tecla(GDK_KEY_Delete);
  EXPECT_EQ(regioes().getNumero(), 0);
  EXPECT_EQ(opacidade(70, 60), 0);
}

TEST_F(JanelaLut2DTest, MarcasNaFaixaDoEixo1)
{
  tabela->getMarcas1().adiciona(MarcaCor{100, 255, 0, 0});
  tabela->recalculaCores(1);
  auto xDoCodigo = [&](int k) { return 18 + static_cast<int>(std::ceil(k * (W - 18) / 256.0)); };
  // 2 codes away: removed; 3 away: the colour dialog, and a mark in order.
  const int avisos = dono.avisos;
  pressiona(3, xDoCodigo(102), H - 5);
  EXPECT_EQ(tabela->getMarcas1().getNumero(), 0);
  EXPECT_EQ(RespostaCorTeste::chamadas(), 0);
  tabela->getMarcas1().adiciona(MarcaCor{100, 255, 0, 0});
  tabela->getMarcas1().adiciona(MarcaCor{200, 0, 0, 255});
  pressiona(3, xDoCodigo(150), H - 5);
  ASSERT_EQ(tabela->getMarcas1().getNumero(), 3);
  EXPECT_EQ(RespostaCorTeste::chamadas(), 1);
  EXPECT_EQ(tabela->getMarcas1()[1].indice, 150);
  EXPECT_EQ(tabela->getMarcas1()[1].r, 200.0f);
  unsigned char r, g, b;
  tabela->getCorOpacidadeBytes(150, 77, &r, &g, &b, nullptr);
  EXPECT_EQ(r, 200);
  EXPECT_EQ(g, 100);
  EXPECT_EQ(dono.avisos, avisos + 2);
  PixelsCanvas p(janela->getCanvas());
  EXPECT_EQ(p.rgbDeBaixo(18 + static_cast<int>(150 * (W - 18) / 256.0), 6), 0xC86432u);
  EXPECT_EQ(p.rgbDeBaixo(18 + static_cast<int>(150 * (W - 18) / 256.0), 1), 0x000000u);

  // A table coloured by AVO: the toggle shows on, inactive, and the strip is locked.
  Lut2DComEstatistica avo(256, 256);
  avo.alocaFrequencias();
  avo.setTipo(Lut2DComEstatistica::AVO);
  avo.setNumMaxDesvios(3);
  avo.setNomesSequencias("A", "B");
  janela->setLut2D(&avo);
  EXPECT_TRUE(janela->getAVO());
  EXPECT_STREQ(KelGetAttribute(toggle("AVO"), "VALUE"), "ON");
  EXPECT_STREQ(KelGetAttribute(toggle("AVO"), "ACTIVE"), "NO");
  EXPECT_STREQ(KelGetAttribute(keltest::findOfClass(janela->getDialogo(), KEL_CLASS_TEXT), "VALUE"), "3");
  EXPECT_STREQ(KelGetAttribute(janela->getDialogo(), "TITLE"), "Tabela de Cores e Opacidade 2D (A x B)");
  pressiona(3, xDoCodigo(50), H - 5);
  EXPECT_EQ(avo.getMarcas1().getNumero(), 0);
  EXPECT_EQ(RespostaCorTeste::chamadas(), 1);
  janela->setLut2D(nullptr);
}

TEST_F(JanelaLut2DTest, TeclasEMenuOrdenamAsRegioes)
{
  // Alt+Up on the last region changes nothing.
  Retangulo* p = retangulo(10, 10, 60, 60, false);
  Retangulo* q = retangulo(20, 20, 70, 70, false);
  Retangulo* r = retangulo(30, 30, 80, 80, true);
  gtk_widget_grab_focus(canvas);
  tecla(GDK_KEY_Up, GDK_MOD1_MASK);
  ASSERT_EQ(regioes().getNumero(), 3);
  EXPECT_EQ(regioes()[2], r);
  r->setSelecionada(false);
  q->setSelecionada(true);
  tecla(GDK_KEY_Up, GDK_MOD1_MASK);
  EXPECT_EQ(regioes()[1], r);
  EXPECT_EQ(regioes()[2], q);
  tecla(GDK_KEY_Down, GDK_MOD1_MASK);
  EXPECT_EQ(regioes()[1], q);

  // "Traz para frente" on P (selected), Q, R (selected), S gives Q, S, P, R.
  Retangulo* s = retangulo(40, 40, 90, 90, false);
  q->setSelecionada(false);
  std::swap(regioes()[1], regioes()[2]); // P, R, Q, S
  std::swap(regioes()[1], regioes()[2]); // P, Q, R, S
  p->setSelecionada(true);
  r->setSelecionada(true);
  clicaMenu("Traz para frente");
  ASSERT_EQ(regioes().getNumero(), 4);
  EXPECT_EQ(regioes()[0], q);
  EXPECT_EQ(regioes()[1], s);
  EXPECT_EQ(regioes()[2], p);
  EXPECT_EQ(regioes()[3], r);
  // "Leva para trás": P, R, Q, S.
  clicaMenu("Leva para trás");
  EXPECT_EQ(regioes()[0], p);
  EXPECT_EQ(regioes()[1], r);

  // "Funcão Trapésio" opens the trapezoid dialog of each selected region; "Aplicar" there
  // repaints the table with the region's new profile.
  r->setSelecionada(false);
  p->setModo(Regiao::MULTIPLICA);
  keltest::answerLater("trapezio", [this]() {
    KelElement* d = keltest::shownPopup();
    if (d == nullptr || d == janela->getMenuRegiao())
      return false;
    for (KelElement* b : todos(d, KEL_CLASS_BUTTON))
      if (str(KelGetAttribute(b, "TITLE")) == "Aplicar") {
        clicaBotao(b);
        return true;
      }
    return false;
  });
  clicaMenu("Funcão Trapésio");
  EXPECT_EQ(janela->getJanelaRetangulo()->getRegiao(), p);
  EXPECT_EQ(p->getModo(), Regiao::SUBSTITUI);

  // Delete takes the selected rectangles out; the right release without a selection opens no
  // popup.
  tecla(GDK_KEY_Delete);
  EXPECT_EQ(regioes().getNumero(), 3);
  pressiona(3, px(200), py(200));
  solta(3, px(200), py(200));
}

// The arrows move the selected regions one code and repaint; Enter repaints; Insert adds the
// vertex proposed by a click on an edge of a selected polygon.
TEST_F(JanelaLut2DTest, SetasEnterEInsert)
{
  Retangulo* r = retangulo(50, 50, 100, 100, true);
  Retangulo* fixo = retangulo(150, 150, 200, 200, false);
  const int avisos = dono.avisos;
  tecla(GDK_KEY_Up);
  tecla(GDK_KEY_Right);
  tecla(GDK_KEY_Right);
  EXPECT_EQ(r->getYMin(), 51);
  EXPECT_EQ(r->getXMin(), 52);
  EXPECT_EQ(fixo->getXMin(), 150);
  EXPECT_EQ(opacidade(101, 101), 255);
  EXPECT_EQ(opacidade(51, 75), 0);
  tecla(GDK_KEY_Return);
  EXPECT_EQ(dono.avisos, avisos + 4);
  EXPECT_EQ(janela->teclado(13), KEL_RESULT_IGNORE);
  EXPECT_EQ(janela->teclado(999), KEL_RESULT_DEFAULT);

  r->setSelecionada(false);
  Poligono* p = new Poligono(256, 256, 30, 30);
  p->adicionaPonto(120, 40);
  p->adicionaPonto(80, 120);
  ASSERT_TRUE(p->adicionaPonto(31, 31));
  regioes().adiciona(p);
  clicaCelula(75, 35); // on the edge from (30, 30) to (120, 40)
  tecla(GDK_KEY_Insert);
  EXPECT_EQ(p->getNumVertices(), 4);
}

TEST_F(JanelaLut2DTest, VistasDoHistograma)
{
  const struct {
    int valor0, valor3;
    unsigned esperado0, esperado3;
  } casos[] = {{0, 3, 0x000000u, 0xFFFFFFu}, {2, 2, 0x000000u, 0x000000u}};
  for (const auto& c : casos) {
    int32_t* f = tabela->alocaFrequencias();
    for (int k = 0; k < 256 * 256; ++k)
      f[k] = ((k % 256) / 16 + (k / 256) / 16) % 2 == 0 ? c.valor0 : c.valor3;
    janela->mudaVisao(JanelaLut2D::OPACIDADE);
    janela->mudaVisao(JanelaLut2D::HISTOGRAMA);
    PixelsCanvas p(janela->getCanvas());
    EXPECT_EQ(p.rgb(px(104), py(104)), c.esperado0) << c.valor0 << " " << c.valor3;
    EXPECT_EQ(p.rgb(px(120), py(104)), c.esperado3) << c.valor0 << " " << c.valor3;
  }
  // The cross-plot: white where any pair fell.
  janela->mudaVisao(JanelaLut2D::CROSS_PLOT);
  PixelsCanvas p(janela->getCanvas());
  EXPECT_EQ(p.rgb(px(104), py(104)), 0xFFFFFFu);
  // The margins dark green, the quadrant lines blue.
  EXPECT_EQ(p.rgbDeBaixo(15, 15), 0x008000u);
  const int x127 = static_cast<int>((127 - xmin()) * (W - 1) / (255 - xmin()));
  EXPECT_EQ(p.rgb(x127, py(60)), 0x0000FFu);
}

TEST_F(JanelaLut2DTest, EscondidoNaoTocaATabela)
{
  retangulo(10, 10, 60, 60, true);
  clica(KelGetHandle("polygon"));
  clicaCelula(100, 100);
  ASSERT_EQ(regioes().getNumero(), 2);
  janela->esconde();
  EXPECT_EQ(janela->getLut2D(), nullptr);
  EXPECT_EQ(regioes().getNumero(), 1); // the polygon being built went with the table
  tabela.reset();                      // the project closed
  const int avisos = dono.avisos;
  janela->desenha();
  janela->notifica(nullptr);
  EXPECT_EQ(janela->teclado(339), KEL_RESULT_DEFAULT);
  janela->botao('1', 1, 100, 100);
  janela->movimento(120, 120);
  janela->ordena(2);
  EXPECT_EQ(dono.avisos, avisos);

  // A canvas with no room beyond the margins converts nothing and draws nothing.
  janela->redimensiona(18, 10);
  int i, j;
  EXPECT_FALSE(janela->pixelParaCelula(5, 5, &i, &j));
  Lut2DComEstatistica outra(256, 256);
  janela->setLut2D(&outra);
  janela->movimento(5, 5);
  janela->botao('1', 1, 5, 5);
  EXPECT_EQ(outra.getRegioes().getNumero(), 0);
  janela->setLut2D(nullptr);
}

// Two volumes: the secondary follows the primary along a line with small noise and a few pairs
// far from it, so that the largest distance is several standard deviations.
class Lut2DEstatisticaTest : public JanelaLut2DTest {
protected:
  void escolhe(int tipo, VolumeUChar* v)
  {
    dono.escolha = v;
    clica(botao(tipo == 1 ? "Volume Primário" : "Volume Secundário"));
  }
  void volumesEmLinha()
  {
    const int n = 60000;
    auto sorteio = [](int k) { return (static_cast<uint32_t>(k) * 2654435761u) ^ (static_cast<uint32_t>(k) >> 3); };
    auto codigo = [sorteio](int k) {
      const uint32_t r = sorteio(k);
      return 20 + static_cast<int>((r & 0xFF) + ((r >> 8) & 0xFF)) * 215 / 510;
    };
    primario = volumeDe(n, 1, 1, codigo, 0.0f, 255.0f);
    secundario = volumeDe(n, 1, 1,
                          [codigo, sorteio](int k) {
                            const int p = codigo(k);
                            return k % 500 == 0 ? 255 - p / 2 : p / 2 + 40 + static_cast<int>((sorteio(k) >> 16) & 15) - 8;
                          },
                          0.0f, 255.0f);
    primario->setNome("A");
    secundario->setNome("B");
    dono.volumes = {primario.get(), secundario.get()};
  }
  std::unique_ptr<VolumeUChar> primario, secundario;
};

TEST_F(Lut2DEstatisticaTest, EscolhasRecusadasNaoMudamATabela)
{
  auto dez = volumeDe(10, 1, 1, [](int k) { return k; }, 0.0f, 255.0f);
  auto doze = volumeDe(12, 1, 1, [](int k) { return k; }, 0.0f, 255.0f);
  auto semQ = volumeDe(10, 1, 1, [](int k) { return k; });
  semQ->setNome("semq");
  dono.volumes = {dez.get(), doze.get(), semQ.get()};
  escolhe(1, dez.get());
  EXPECT_STREQ(KelGetAttribute(botao("Volume Secundário"), "ACTIVE"), "YES");
  escolhe(2, doze.get());
  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_EQ(mensagens()[0].first, "Erro na selecao de volume secundario.");
  EXPECT_EQ(mensagens()[0].second,
            "Erro em definicao de sequencia 2D:\nSequencias de amostras tem tamanhos diferentes: 10 e 12.");
  EXPECT_FALSE(tabela->temEstatistica());
  // With no pair of sequences the AVO colouring refuses and leaves everything as it was.
  unsigned char antes[4];
  tabela->getCorOpacidadeBytes(30, 40, &antes[0], &antes[1], &antes[2], &antes[3]);
  clica(toggle("AVO"));
  ASSERT_EQ(mensagens().size(), 2u);
  EXPECT_EQ(mensagens()[1].first, "Erro no calculo de AVO.");
  EXPECT_FALSE(janela->getAVO());
  EXPECT_STREQ(KelGetAttribute(toggle("Cor 1D + Opacidade 2D"), "VALUE"), "ON");
  EXPECT_EQ(tabela->getTipo(), Lut2DComEstatistica::COR1D_OPAC2D);
  unsigned char depois[4];
  tabela->getCorOpacidadeBytes(30, 40, &depois[0], &depois[1], &depois[2], &depois[3]);
  EXPECT_EQ(std::memcmp(antes, depois, 4), 0);
  // A volume without a quantiser is refused.
  escolhe(2, semQ.get());
  ASSERT_EQ(mensagens().size(), 3u);
  EXPECT_EQ(mensagens()[2].first, "Erro na selecao de volume secundario.");
  EXPECT_NE(mensagens()[2].second.find("semq"), std::string::npos);
  EXPECT_FALSE(tabela->temEstatistica());
  // A table of another size is refused too.
  Lut2DComEstatistica pequena(128, 256);
  janela->setLut2D(&pequena);
  escolhe(1, dez.get());
  escolhe(2, dez.get());
  ASSERT_EQ(mensagens().size(), 4u);
  EXPECT_FALSE(pequena.temEstatistica());
  janela->setLut2D(nullptr);
}

TEST_F(Lut2DEstatisticaTest, HistogramaLogaritmicoERetaNaTabela)
{
  // Pair (10, 20) once, (30, 40) twice, (50, 60) seven times.
  const int p[10] = {10, 30, 30, 50, 50, 50, 50, 50, 50, 50}, s[10] = {20, 40, 40, 60, 60, 60, 60, 60, 60, 60};
  auto a = volumeDe(10, 1, 1, [&](int k) { return p[k]; }, 0.0f, 255.0f);
  auto b = volumeDe(10, 1, 1, [&](int k) { return s[k]; }, 0.0f, 255.0f);
  a->setNome("Alfa");
  b->setNome("Beta");
  dono.volumes = {a.get(), b.get()};
  escolhe(1, a.get());
  escolhe(2, b.get());
  ASSERT_TRUE(mensagens().empty()) << mensagens()[0].second;
  ASSERT_TRUE(tabela->temEstatistica());
  const int32_t* f = tabela->getFrequencias();
  EXPECT_EQ(f[10 + 20 * 256], 0);
  EXPECT_EQ(f[30 + 40 * 256], 1);
  EXPECT_EQ(f[50 + 60 * 256], 2);
  EXPECT_EQ(f[0], 0);
  EXPECT_STREQ(KelGetAttribute(janela->getDialogo(), "TITLE"), "Tabela de Cores e Opacidade 2D (Alfa x Beta)");
  const char *n1 = nullptr, *n2 = nullptr;
  ASSERT_TRUE(tabela->getNomesSequencias(&n1, &n2));
  EXPECT_STREQ(n1, "Alfa");
  EXPECT_STREQ(n2, "Beta");
  // The line y = 10 + x over the codes' values (k + 0.5 below 255): from code 0's value (0.5,
  // coded 0) to 10.5 (coded 10), and from code 255's value (255, the upper threshold, coded 255)
  // to 265 (beyond the range: 255).
  Sequencia2D par(a.get(), b.get());
  float ra, rb;
  par.regressaoLinear(&ra, &rb);
  EXPECT_NEAR(ra, 10.0f, 1e-3);
  EXPECT_NEAR(rb, 1.0f, 1e-4);
  int x0, y0, x1, y1;
  ASSERT_TRUE(tabela->getReta(&x0, &y0, &x1, &y1));
  EXPECT_EQ(x0, 0);
  EXPECT_EQ(y0, 10);
  EXPECT_EQ(x1, 255);
  EXPECT_EQ(y1, 255);
  EXPECT_STREQ(KelGetAttribute(toggle("AVO"), "ACTIVE"), "YES");
  EXPECT_STREQ(KelGetAttribute(toggle("Cross Plot"), "ACTIVE"), "YES");
  // The read-out gives both volumes' values.
  keltest::motion(canvas, px(5), py(7));
  EXPECT_NE(leitura().find("Primário: 5.500000 \nValor Volume Secundário: 7.500000"), std::string::npos) << leitura();
}

TEST_F(Lut2DEstatisticaTest, ColoracaoAVOPorQuadranteEDesvios)
{
  volumesEmLinha();
  escolhe(1, primario.get());
  escolhe(2, secundario.get());
  ASSERT_TRUE(mensagens().empty());
  Sequencia2D par(primario.get(), secundario.get());
  float a, b, sigma, maior;
  par.regressaoLinear(&a, &b);
  par.desvios(a, b, &sigma, &maior);
  ASSERT_GE(maior / sigma, 5.0f);
  KelElement* texto = keltest::findOfClass(janela->getDialogo(), KEL_CLASS_TEXT);
  const struct {
    const char* desvios;
    int n;
  } casos[] = {{"4", 3}, {"", 1}, {"x", 1}};
  for (const auto& c : casos) {
    KelSetAttribute(texto, "VALUE", c.desvios);
    clica(toggle("Cor 1D + Opacidade 2D"));
    clica(toggle("AVO"));
    ASSERT_TRUE(mensagens().empty()) << mensagens()[0].second;
    EXPECT_TRUE(janela->getAVO());
    EXPECT_EQ(tabela->getTipo(), Lut2DComEstatistica::AVO);
    EXPECT_EQ(tabela->getNumMaxDesvios(), c.n) << c.desvios;
    bool viu170 = false, viu255 = false;
    for (int q = 0; q < 256; ++q)
      for (int p = 0; p < 256; ++p) {
        // Each cell at the values its codes read back as.
        const float d = Sequencia2D::distanciaReta(a, b, primario->getQuantizador()->tabela(p),
                                                   secundario->getQuantizador()->tabela(q));
        const int k = static_cast<int>(std::fabs(d) / sigma);
        const int v = static_cast<int>(std::min(1.0f, k * (1.0f / c.n)) * 255);
        const int esperado[3] = {p < 128 ? v : 0, (q < 128) == (p >= 128) ? v : 0,
                                 q >= 128 && p >= 128 ? v : 0};
        unsigned char cor[3];
        tabela->getCorOpacidadeBytes(p, q, &cor[0], &cor[1], &cor[2], nullptr);
        for (int m = 0; m < 3; ++m)
          ASSERT_EQ(cor[m], esperado[m]) << c.desvios << " cell " << p << "," << q << " component " << m;
        viu170 = viu170 || v == 170;
        viu255 = viu255 || v == 255;
        if (c.n == 3 && std::fabs(std::fabs(d) / sigma - 2.5f) < 0.1f) {
          ASSERT_EQ(v, 170);
        }
        if (c.n == 3 && std::fabs(std::fabs(d) / sigma - 4.0f) < 0.5f) {
          ASSERT_EQ(v, 255);
        }
        if (c.n == 1) {
          ASSERT_EQ(v, std::fabs(d) < sigma ? 0 : 255);
        }
      }
    EXPECT_EQ(viu170, c.n == 3) << c.desvios;
    EXPECT_TRUE(viu255);
    if (c.n == 3) {
      clica(toggle("Cor"));
      PixelsCanvas(janela->getCanvas()).salva("janela_lut2d_avo.png");
      clica(toggle("Opacidade"));
    }
  }
  // The marks are locked while the table is coloured by AVO.
  pressiona(3, 100, H - 5);
  EXPECT_EQ(RespostaCorTeste::chamadas(), 0);
  // Back to the 1D colours: the marks' grey ramp.
  clica(toggle("Cor 1D + Opacidade 2D"));
  EXPECT_FALSE(janela->getAVO());
  EXPECT_EQ(tabela->getTipo(), Lut2DComEstatistica::COR1D_OPAC2D);
  unsigned char r, g, bb;
  tabela->getCorOpacidadeBytes(255, 3, &r, &g, &bb, nullptr);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(bb, 255);
}

TEST_F(Lut2DEstatisticaTest, RecusasDaColoracaoAVO)
{
  // All pairs on the line: no spread to measure distances by.
  auto a = volumeDe(20, 1, 1, [](int k) { return k * 10; }, 0.0f, 255.0f);
  auto b = volumeDe(20, 1, 1, [](int k) { return k * 10; }, 0.0f, 255.0f);
  dono.volumes = {a.get(), b.get()};
  escolhe(1, a.get());
  escolhe(2, b.get());
  ASSERT_TRUE(mensagens().empty());
  clica(toggle("AVO"));
  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_EQ(mensagens()[0].first, "Erro no calculo de AVO.");
  EXPECT_FALSE(janela->getAVO());
  EXPECT_EQ(tabela->getTipo(), Lut2DComEstatistica::COR1D_OPAC2D);

  // A volume that left the project is forgotten with the pair made from it.
  volumesEmLinha();
  escolhe(1, primario.get());
  escolhe(2, secundario.get());
  dono.volumes = {primario.get()};
  clica(toggle("AVO"));
  ASSERT_EQ(mensagens().size(), 2u);
  EXPECT_EQ(mensagens()[1].first, "Erro no calculo de AVO.");
  EXPECT_EQ(tabela->getTipo(), Lut2DComEstatistica::COR1D_OPAC2D);
}

TEST_F(Lut2DEstatisticaTest, FotografiasDasQuatroVistas)
{
  volumesEmLinha();
  escolhe(1, primario.get());
  escolhe(2, secundario.get());
  ASSERT_TRUE(mensagens().empty());
  tabela->getMarcas1().adiciona(MarcaCor{60, 255, 0, 0});
  tabela->getMarcas1().adiciona(MarcaCor{190, 255, 255, 0});
  tabela->recalculaCores(1);
  Retangulo* r = retangulo(40, 60, 140, 120, false);
  r->setAltura(0.8f);
  r->setFracao(0.4f);
  clica(KelGetHandle("polygon"));
  for (const auto& v : {std::pair<int, int>{150, 150}, {230, 170}, {210, 240}, {160, 220}, {151, 151}})
    clicaCelula(v.first, v.second);
  ASSERT_EQ(regioes().getNumero(), 2);
  const struct {
    const char* toggle;
    const char* arquivo;
  } vistas[] = {{"Opacidade", "janela_lut2d_opacidade.png"},
                {"Cor", "janela_lut2d_cor.png"},
                {"Histograma", "janela_lut2d_histograma.png"},
                {"Cross Plot", "janela_lut2d_crossplot.png"}};
  for (const auto& v : vistas) {
    clica(toggle(v.toggle));
    PixelsCanvas(janela->getCanvas()).salva(v.arquivo);
  }
  // The regression line in yellow over the cross-plot.
  int x0, y0, x1, y1;
  ASSERT_TRUE(tabela->getReta(&x0, &y0, &x1, &y1));
  PixelsCanvas p(janela->getCanvas());
  int amarelos = 0;
  for (int x = 19; x < W; ++x)
    for (int y = 0; y < H - 19; ++y)
      amarelos += p.rgb(x, y) == 0xFFFF00u;
  EXPECT_GT(amarelos, 200);
}

} // namespace
