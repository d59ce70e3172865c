// What the user does in the editors reaches the recovery copy: each editor is opened on a project
// object from the project window's page, as the user opens it (the horizon editor, the 1D and the
// 2D table editors), every button, toggle and menu item its window holds is read from the window
// itself, and each is either done (clicked through the toolkit, its dialogs answered, followed by
// the canvas gesture it prepares) with the project's next snapshot then compared, file for file,
// with what "Salvar" writes, or named among the exemptions with the reason. The canvas's own edits
// (nodes drawn, opacity drawn, marks, regions drawn and moved, keys) are rows too. A control the
// editor comes to offer without a row fails, and so does an exemption it no longer offers or
// that a row does.
#include "ApoioCena.h"
#include "ApoioCopiaESalvar.h"
#include "ApoioEditoresLut.h"

#include "CanvasEdHorizonte.h"
#include "CopiaDeRecuperacao.h"
#include "DestinoMemoria.h"
#include "EscritaDoProjeto.h"
#include "Horizonte.h"
#include "JanelaEdHorizonte.h"
#include "JanelaLut1D.h"
#include "JanelaLut2D.h"
#include "Lista.h"
#include "Lut1D.h"
#include "Lut2DComEstatistica.h"
#include "Retangulo.h"
#include "janelaprojeto/AbaHorizontes.h"
#include "janelaprojeto/AbaLuts1D.h"
#include "janelaprojeto/AbaLuts2D.h"
#include "kelgetcolor.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One thing the user does: done, then the copy compared with the save. muda: the save is expected
// to differ from the one before (the gesture did reach the object).
struct Linha {
  std::string nome;
  std::function<void()> faz;
  bool muda = false;
};

class EditoresNoInstantaneoTest : public CenaFixture {
protected:
  void SetUp() override
  {
    CenaFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    abreProjeto(gridProjeto());
    vista->mostra();
    showAndWait(vista->getDialogo());
    RespostaCorTeste::instala(true, 200, 100, 50);
  }

  void TearDown() override
  {
    setRespostaCor(nullptr);
    CenaFixture::TearDown();
  }

  // A control's name: its title, or its action when it shows only an image.
  static std::string nomeDe(KelElement* e)
  {
    const char* titulo = KelGetAttribute(e, "TITLE");
    const std::string t = titulo != nullptr ? titulo : "";
    const size_t a = t.find_first_not_of(' ');
    if (a != std::string::npos)
      return t.substr(a, t.find_last_not_of(' ') - a + 1);
    return str(KelGetAttribute(e, "ACTION"));
  }

  // Every button, toggle and menu item under the element, as the toolkit holds them, by name.
  static void controles(KelElement* raiz, std::map<std::string, KelElement*>* achados)
  {
    for (KelElement* c = raiz ? raiz->firstChild : nullptr; c; c = c->nextSibling) {
      if (c->className == KEL_CLASS_BUTTON || c->className == KEL_CLASS_TOGGLE || c->className == KEL_CLASS_ITEM) {
        const std::string n = nomeDe(c);
        EXPECT_EQ(achados->count(n), 0u) << "two controls named " << n;
        (*achados)[n] = c;
      }
      controles(c, achados);
    }
  }

  // The walk: every control found is a row or an exemption (not both), every row and exemption
  // named after a control is found; then each row is done in order and the copy compared.
  void percorre(const std::map<std::string, KelElement*>& achados, const std::vector<Linha>& linhas,
                const std::map<std::string, std::string>& isentos, const std::set<std::string>& gestos)
  {
    std::set<std::string> feitos;
    for (const Linha& l : linhas)
      feitos.insert(l.nome);
    for (const auto& a : achados) {
      EXPECT_TRUE(feitos.count(a.first) || isentos.count(a.first)) << "no row for the control " << a.first;
      EXPECT_FALSE(feitos.count(a.first) && isentos.count(a.first)) << a.first << " is both a row and exempt";
    }
    for (const auto& i : isentos)
      EXPECT_TRUE(achados.count(i.first)) << "the exemption " << i.first << " is not offered any more";
    for (const Linha& l : linhas)
      EXPECT_TRUE(achados.count(l.nome) || gestos.count(l.nome)) << "the row " << l.nome << " is not offered any more";
    for (const Linha& l : linhas) {
      SCOPED_TRACE(l.nome);
      projeto->instantaneo();
      const std::map<std::string, std::string> antes = textosDoSalvar(*projeto);
      l.faz();
      drain();
      if (l.muda) {
        EXPECT_TRUE(textosDoSalvar(*projeto) != antes) << "the row changed nothing that is saved";
      }
      EXPECT_EQ(diferencasDaCopia(*projeto), "");
    }
  }

  // A button or toggle clicked as the toolkit clicks it.
  static void clica(KelElement* e)
  {
    ASSERT_NE(e, nullptr);
    gtk_button_clicked(GTK_BUTTON(kelgtkWidget(e)));
    drain();
  }

  // The page's button of that title clicked, the line (from 1) of its list chosen first.
  template <class A>
  void naPagina(int linha, const std::string& titulo)
  {
    A* aba = janela->template aba<A>();
    if (linha > 0)
      KelSetAttributeFormatted(aba->getLista(), "VALUE", "%d", linha);
    for (KelElement* b : todos(aba->getPagina(), KEL_CLASS_BUTTON))
      if (str(KelGetAttribute(b, "TITLE")) == titulo) {
        clica(b);
        return;
      }
    ADD_FAILURE() << "no button " << titulo;
  }

  // The list chooser: its row n (from 0) chosen.
  static PassoDeComando escolheLinha(int n)
  {
    return {"linha", [n]() {
              KelElement* d = keltest::shownPopup();
              KelElement* l = d ? keltest::findOfClass(d, KEL_CLASS_LIST) : nullptr;
              if (!l || !clicaLinha(l, n))
                return false;
              clicaBotao(KelGetHandle("KelListOkButton"));
              return true;
            }};
  }

  std::string titulo;
  std::vector<std::string> rotulos;
};

// ---- The horizon editor -------------------------------------------------------------------

// Over a volume of 9 inlines, 9 crosslines and 16 times; the horizon at time 20 + 4 * ((i + j) % 3)
// with a hole at node (4, 4).
TEST_F(EditoresNoInstantaneoTest, EditorDeHorizonte)
{
  GridVolumetrico g(100, 116, 2, 10, 18, 1, 0.0f, 60.0f, 4.0f);
  g.setCantos(1000, 2000, 1400, 2000, 1400, 2200, 1000, 2200);
  VolumeUChar* volume = criaVolume("amplitude", g);
  Horizonte* h = new Horizonte();
  h->setNome("topo");
  ASSERT_TRUE(h->setGrid(*volume->getGrid()));
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) {
      const bool buraco = i == 4 && j == 4;
      h->setAltura(i, j, buraco ? -1.0f : 20.0f + 4.0f * ((i + j) % 3));
      h->setAtributo(i, j, buraco ? -1 : 7);
    }
  h->atualizaFaixaTempo();
  h->setVolume(volume);
  projeto->adicionaHorizonte(h);
  anuncia(h);
  naPagina<AbaHorizontes>(1, "Edição");
  ASSERT_EQ(janela->editoresHorizonte.getNumero(), 1) << "no editor opened";
  JanelaEdHorizonte* editor = static_cast<JanelaEdHorizonte*>(janela->editoresHorizonte.get(0));
  showAndWait(editor->getDialogo());
  settle();
  CanvasEdHorizonte* c = editor->getCanvas();
  GtkWidget* area = kelgtkWidget(c->getCanvasElemento());
  auto todaImagem = [c] { clica(c->getBotaoTodaImagem()); };
  todaImagem();

  // Image column k and row r (time from the bottom in the sections) at their centres.
  auto x = [c](int k) { return (c->getVista().bordaColuna(k) + c->getVista().bordaColuna(k + 1)) / 2; };
  auto y = [c](int r) { return c->getVista().ch - (c->getVista().bordaLinha(r) + c->getVista().bordaLinha(r + 1)) / 2; };
  auto clicaImagem = [&](int k, int r) {
    keltest::button(area, GDK_BUTTON_PRESS, 1, x(k), y(r));
    drain();
    keltest::button(area, GDK_BUTTON_RELEASE, 1, x(k), y(r), GDK_BUTTON1_MASK);
    drain();
  };
  auto arrasta = [&](int k0, int r0, int k1, int r1) {
    keltest::button(area, GDK_BUTTON_PRESS, 1, x(k0), y(r0));
    drain();
    keltest::motion(area, (x(k0) + x(k1)) / 2, (y(r0) + y(r1)) / 2, GDK_BUTTON1_MASK);
    drain();
    keltest::motion(area, x(k1), y(r1), GDK_BUTTON1_MASK);
    drain();
    keltest::button(area, GDK_BUTTON_RELEASE, 1, x(k1), y(r1), GDK_BUTTON1_MASK);
    drain();
  };
  // The row of time sample t in a section (time grows downwards: row 0 is the last sample).
  auto linhaDoTempo = [](int t) { return 15 - t; };
  auto visao = [&](int item) {
    gtk_combo_box_set_active(GTK_COMBO_BOX(kelgtkCombo(c->getListaVisao())), item - 1);
    drain();
    todaImagem();
  };

  std::map<std::string, KelElement*> achados;
  controles(editor->getDialogo(), &achados);
  auto elemento = [&](const std::string& n) { return achados.count(n) ? achados.at(n) : nullptr; };

  const std::vector<Linha> linhas{
      {"EditionCanvas_Desenha_act", [&] {
         clica(elemento("EditionCanvas_Desenha_act"));
         clicaImagem(2, linhaDoTempo(10));
       }, true},
      {"canvas: traço da caneta", [&] { arrasta(3, linhaDoTempo(11), 6, linhaDoTempo(11)); }, true},
      {"Ajuste (Snap)", [&] {
         clica(elemento("Ajuste (Snap)"));
         clicaImagem(7, linhaDoTempo(12));
         clica(elemento("Ajuste (Snap)"));
       }, true},
      {"EditionCanvas_Apaga_act", [&] {
         clica(elemento("EditionCanvas_Apaga_act"));
         // (A press erases nothing; the stroke's first step does.)
         arrasta(2, linhaDoTempo(10), 2, linhaDoTempo(10));
       }, true},
      {"EditionCanvas_ApagaArea_act", [&] {
         clica(elemento("EditionCanvas_ApagaArea_act"));
         arrasta(3, linhaDoTempo(13), 5, linhaDoTempo(8));
       }, true},
      {"EditionCanvas_Preencher_act", [&] {
         visao(3);
         clica(elemento("EditionCanvas_Preencher_act"));
         clicaImagem(4, 8 - 4);
         visao(1);
       }, true},
      {"Atualizar Automaticamente", [&] {
         clica(elemento("Atualizar Automaticamente"));
         clica(elemento("EditionCanvas_Desenha_act"));
         clicaImagem(1, linhaDoTempo(9));
         clica(elemento("Atualizar Automaticamente"));
       }, true},
      {"Atualizar", [&] {
         clica(elemento("Atualizar Automaticamente"));
         clicaImagem(0, linhaDoTempo(9));
         clica(elemento("Atualizar"));
         clica(elemento("Atualizar Automaticamente"));
       }, true},
      {"LUT", [&] {
         encadeia({ComandoFixture::lista(&titulo, true, nullptr)});
         clica(elemento("LUT"));
       }},
      {"Cor", [&] {
         keltest::answerLater("cor", [] {
           KelElement* ok = KelGetHandle("KelGetColorOkButton");
           if (!keltest::shownPopup() || !ok)
             return false;
           keltest::click(kelgtkWidget(ok), 5, 5);
           return true;
         });
         clica(elemento("Cor"));
       }},
      {"EditonCanvas_PointSize1_act", [&] { clica(elemento("EditonCanvas_PointSize1_act")); }},
      {"EditonCanvas_PointSize2_act", [&] { clica(elemento("EditonCanvas_PointSize2_act")); }},
      {"EditonCanvas_PointSize3_act", [&] { clica(elemento("EditonCanvas_PointSize3_act")); }},
      {"EditionCanvas_IrFinal_act", [&] { clica(elemento("EditionCanvas_IrFinal_act")); }},
      {"EditonCanvas_Recua_act", [&] { clica(elemento("EditonCanvas_Recua_act")); }},
      {"EditionCanvas_IrComeco_act", [&] { clica(elemento("EditionCanvas_IrComeco_act")); }},
      {"EditionCanvas_Avanca_act", [&] { clica(elemento("EditionCanvas_Avanca_act")); }},
  };
  const std::map<std::string, std::string> isentos{
      {"EditonCanvas_CorteH_act", "inactive, and no action stands behind it"},
      {"ActionZoomArea", "the zoom by a rectangle: only the editor's own view"},
      {"ImageCanvas_todaimg_act", "the whole image in the view: only the editor's own view"},
      {"ImageCanvas_zoommais_act", "zoom in: only the editor's own view"},
      {"zoom (-)", "zoom out: only the editor's own view"},
  };
  percorre(achados, linhas, isentos, {"canvas: traço da caneta"});
}

// ---- The 1D table editor ------------------------------------------------------------------

// A table made with "Nova" on the Luts 1D page, then "Editar" on it.
TEST_F(EditoresNoInstantaneoTest, EditorDeTabela1D)
{
  GridVolumetrico g(100, 116, 2, 10, 18, 1, 0.0f, 60.0f, 4.0f);
  criaVolume("amplitude", g);
  const int padrao = projeto->getLuts1D()->getNumero();
  encadeia({ComandoFixture::formulario({"editada"}, &rotulos, nullptr)});
  naPagina<AbaLuts1D>(0, "Nova");
  ASSERT_EQ(projeto->getLuts1D()->getNumero(), padrao + 1);
  naPagina<AbaLuts1D>(padrao + 1, "Editar");
  JanelaLut1D* editor = static_cast<JanelaLut1D*>(janela->janelaLut1D);
  ASSERT_EQ(editor->getLut1D(), projeto->getLuts1D()->get(padrao)) << "the editor is not on the new table";
  showAndWait(editor->getDialogo());
  settle();
  GtkWidget* canvas = kelgtkWidget(editor->getCanvas());
  const int W = editor->getLargura(), H = editor->getAltura();
  auto pressiona = [&](int botao, int x, int y) {
    keltest::button(canvas, GDK_BUTTON_PRESS, static_cast<guint>(botao), x, y);
    drain();
  };
  auto solta = [&](int botao, int x, int y) {
    keltest::button(canvas, GDK_BUTTON_RELEASE, static_cast<guint>(botao), x, y, GDK_BUTTON1_MASK << (botao - 1));
    drain();
  };
  // The x of entry e in the colour strip (the right button rounds to the nearest entry).
  const int xMarca = static_cast<int>(std::lround(100 * W / 256.0));

  std::map<std::string, KelElement*> achados;
  controles(editor->getDialogo(), &achados);
  auto elemento = [&](const std::string& n) { return achados.count(n) ? achados.at(n) : nullptr; };

  const std::vector<Linha> linhas{
      {"canvas: ponto de opacidade", [&] {
         pressiona(1, W / 5, H / 2);
         solta(1, W / 5, H / 2);
       }, true},
      {"canvas: rampa arrastada", [&] {
         pressiona(1, W / 4, H / 3);
         keltest::motion(canvas, W / 2, H / 4, GDK_BUTTON1_MASK);
         drain();
         solta(1, W / 2, H / 4);
       }, true},
      {"canvas: marca de cor inserida", [&] {
         pressiona(3, xMarca, H - 5);
         solta(3, xMarca, H - 5);
       }, true},
      {"canvas: marca de cor removida", [&] {
         pressiona(3, xMarca, H - 5);
         solta(3, xMarca, H - 5);
       }, true},
      {"Atualizar Automaticamente", [&] {
         clica(elemento("Atualizar Automaticamente"));
         pressiona(1, W / 3, H / 5);
         solta(1, W / 3, H / 5);
         clica(elemento("Atualizar Automaticamente"));
       }, true},
      {"Atualizar", [&] {
         clica(elemento("Atualizar Automaticamente"));
         pressiona(1, W / 3, H / 2);
         solta(1, W / 3, H / 2);
         clica(elemento("Atualizar"));
         clica(elemento("Atualizar Automaticamente"));
       }, true},
      {"Volume Primário", [&] {
         encadeia({ComandoFixture::lista(&titulo, true, nullptr)});
         clica(elemento("Volume Primário"));
         EXPECT_NE(editor->getVolumePrimario(), nullptr);
       }},
      {"Histograma", [&] { clica(elemento("Histograma")); }},
  };
  percorre(achados, linhas, {},
           {"canvas: ponto de opacidade", "canvas: rampa arrastada", "canvas: marca de cor inserida",
            "canvas: marca de cor removida"});
}

// ---- The 2D table editor ------------------------------------------------------------------

// A table made with "Nova" on the Luts 2D page, then "Editar" on it; two volumes of the same grid
// for its statistics.
TEST_F(EditoresNoInstantaneoTest, EditorDeTabela2D)
{
  GridVolumetrico g(100, 116, 2, 10, 18, 1, 0.0f, 60.0f, 4.0f);
  criaVolume("amplitude", g);
  // Codes that no line of the first's fits: the AVO colouring has deviations to colour by.
  VolumeUChar* segundo = criaVolume("velocidade", g);
  unsigned char* codigos = segundo->getAmostras();
  for (int k = 0; k < g.getNumTempos() * g.getNumCrosslines() * g.getNumInlines(); ++k)
    codigos[k] = static_cast<unsigned char>((k * 37) % 251);
  encadeia({ComandoFixture::formulario({"regioes"}, &rotulos, nullptr)});
  naPagina<AbaLuts2D>(0, "Nova");
  ASSERT_EQ(projeto->getLuts2D()->getNumero(), 1);
  naPagina<AbaLuts2D>(1, "Editar");
  JanelaLut2D* editor = static_cast<JanelaLut2D*>(janela->janelaLut2D);
  ASSERT_EQ(editor->getLut2D(), projeto->getLuts2D()->get(0)) << "the editor is not on the new table";
  showAndWait(editor->getDialogo());
  settle();
  GtkWidget* canvas = kelgtkWidget(editor->getCanvas());
  const int W = editor->getLargura(), H = editor->getAltura();
  // The canvas pixel (y from the top) at the centre of cell (i, j).
  const double xmin = -(static_cast<double>(W) / (W - 18) - 1) * 256;
  const double ymin = -(static_cast<double>(H) / (H - 18) - 1) * 256;
  auto px = [&](double i) { return static_cast<int>(std::lround((i + 0.5 - xmin) * (W - 1) / (255 - xmin))); };
  auto py = [&](double j) { return H - static_cast<int>(std::lround((j + 0.5 - ymin) * (H - 1) / (255 - ymin))); };
  auto clicaCelula = [&](int i, int j) {
    keltest::button(canvas, GDK_BUTTON_PRESS, 1, px(i), py(j));
    drain();
    keltest::button(canvas, GDK_BUTTON_RELEASE, 1, px(i), py(j), GDK_BUTTON1_MASK);
    drain();
  };
  auto arrastaCelulas = [&](int i0, int j0, int i1, int j1) {
    keltest::button(canvas, GDK_BUTTON_PRESS, 1, px(i0), py(j0));
    drain();
    keltest::motion(canvas, px((i0 + i1) / 2), py((j0 + j1) / 2), GDK_BUTTON1_MASK);
    drain();
    keltest::motion(canvas, px(i1), py(j1), GDK_BUTTON1_MASK);
    drain();
    keltest::button(canvas, GDK_BUTTON_RELEASE, 1, px(i1), py(j1), GDK_BUTTON1_MASK);
    drain();
  };

  std::map<std::string, KelElement*> achados;
  controles(editor->getDialogo(), &achados);
  controles(editor->getMenuRegiao(), &achados);
  auto elemento = [&](const std::string& n) { return achados.count(n) ? achados.at(n) : nullptr; };
  auto numeroDeRegioes = [editor] { return editor->getLut2D()->getRegioes().getNumero(); };
  // A click on the left side of the rectangle drawn (a region is picked by its outline): it alone is
  // selected.
  auto pegaRetangulo = [&] {
    const Retangulo* r = nullptr;
    for (int k = 0; k < numeroDeRegioes() && r == nullptr; ++k)
      r = dynamic_cast<const Retangulo*>(editor->getLut2D()->getRegioes()[k]);
    ASSERT_NE(r, nullptr);
    clicaCelula(static_cast<int>(r->getXMin()), static_cast<int>((r->getYMin() + r->getYMax()) / 2));
    ASSERT_TRUE(r->estaSelecionada());
  };

  const std::vector<Linha> linhas{
      {"JanelaLut2D_rectangle_act", [&] {
         clica(elemento("JanelaLut2D_rectangle_act"));
         arrastaCelulas(40, 50, 120, 90);
         EXPECT_EQ(numeroDeRegioes(), 1);
       }, true},
      {"canvas: região movida", [&] {
         // Picked by its left side, dragged 20 cells right and 30 up.
         arrastaCelulas(40, 70, 60, 100);
         const Retangulo* r = dynamic_cast<const Retangulo*>(editor->getLut2D()->getRegioes()[0]);
         ASSERT_NE(r, nullptr);
         EXPECT_NEAR(r->getXMin(), 60, 1);
       }, true},
      {"JanelaLut2D_polygon_act", [&] {
         clica(elemento("JanelaLut2D_polygon_act"));
         clicaCelula(150, 150);
         clicaCelula(220, 160);
         clicaCelula(180, 220);
         clicaCelula(151, 151);
         EXPECT_EQ(numeroDeRegioes(), 2);
       }, true},
      {"Traz para frente", [&] {
         pegaRetangulo(); // the polygon let go
         aciona(elemento("Traz para frente"));
       }, true},
      {"Leva para trás", [&] { aciona(elemento("Leva para trás")); }, true},
      {"Funcão Trapésio", [&] {
         bool aplicado = false;
         keltest::answerLater("trapezio", [&]() {
           KelElement* d = keltest::shownPopup();
           if (d == nullptr || d == editor->getMenuRegiao())
             return false;
           for (KelElement* b : todos(d, KEL_CLASS_BUTTON))
             if (str(KelGetAttribute(b, "TITLE")) == "Aplicar") {
               clicaBotao(b);
               aplicado = true;
               return true;
             }
           return false;
         });
         aciona(elemento("Funcão Trapésio"));
         EXPECT_TRUE(aplicado);
       }},
      {"canvas: marca no eixo 1", [&] {
         // (Every region let go first: a right button released over the table with one selected
         // opens the region popup.)
         clicaCelula(250, 250);
         const int x = 18 + static_cast<int>(std::ceil(150 * (W - 18) / 256.0));
         keltest::button(canvas, GDK_BUTTON_PRESS, 3, x, H - 5);
         drain();
         keltest::button(canvas, GDK_BUTTON_RELEASE, 3, x, H - 5, GDK_BUTTON3_MASK);
         drain();
       }, true},
      {"canvas: tecla Delete", [&] {
         pegaRetangulo();
         gtk_widget_grab_focus(canvas);
         keltest::key(kelgtkWidget(editor->getDialogo()), GDK_KEY_Delete);
         drain();
         EXPECT_EQ(numeroDeRegioes(), 1);
       }, true},
      {"Atualizar automaticamente", [&] {
         clica(elemento("Atualizar automaticamente"));
         clica(elemento("JanelaLut2D_rectangle_act"));
         arrastaCelulas(20, 20, 60, 40);
         clica(elemento("Atualizar automaticamente"));
       }, true},
      {"Atualizar", [&] {
         clica(elemento("Atualizar automaticamente"));
         clica(elemento("JanelaLut2D_rectangle_act"));
         arrastaCelulas(200, 20, 240, 60);
         clica(elemento("Atualizar"));
         clica(elemento("Atualizar automaticamente"));
       }, true},
      {"Volume Primário", [&] {
         encadeia({escolheLinha(0)});
         clica(elemento("Volume Primário"));
       }},
      {"Volume Secundário", [&] {
         encadeia({escolheLinha(1)});
         clica(elemento("Volume Secundário"));
       }, true},
      {"Histograma", [&] { clica(elemento("Histograma")); }},
      {"Cross Plot", [&] { clica(elemento("Cross Plot")); }},
      {"Cor", [&] { clica(elemento("Cor")); }},
      {"Opacidade", [&] { clica(elemento("Opacidade")); }},
      {"AVO", [&] {
         clica(elemento("AVO"));
         EXPECT_TRUE(editor->getAVO());
       }, true},
      {"Cor 1D + Opacidade 2D", [&] {
         clica(elemento("Cor 1D + Opacidade 2D"));
         EXPECT_FALSE(editor->getAVO());
       }, true},
  };
  const std::map<std::string, std::string> isentos{
      {"JanelaLut2D_ellipse_act", "inactive: the editor draws no ellipse"},
      {"Avança um", "inactive, and its action does nothing"},
      {"Recua um", "inactive, and its action does nothing"},
  };
  percorre(achados, linhas, isentos,
           {"canvas: região movida", "canvas: marca no eixo 1", "canvas: tecla Delete"});
}

} // namespace
