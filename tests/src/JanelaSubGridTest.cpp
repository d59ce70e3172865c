// The sub-grid dialog under Xvfb, driven by real clicks, drags and typing: the step buttons and
// the rounding of the selection, the two edit dialogs repairing their values, the selection
// dragged, resized and double-clicked on the area view (read back), the time valuators and the
// time bar, the memory estimates, the ray mode's header (its faults refused) and drawing, and
// the confirmation. Pictures of both modes, each page, are saved.
#include "ApoioArquivos.h"
#include "ApoioDialogos.h"

#include "ExcecaoLerArquivo.h"
#include "GridVolumetrico.h"
#include "JanelaSubGrid.h"
#include "keltabs.h"

#include <array>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

// Mesa's driver keeps a few blocks to the end of the process; in sanitizer builds they would
// fail this program.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

typedef std::array<int, 3> Cor;

class JanelaSubGridTest : public DialogoFixture {
protected:
  struct Selecao {
    int i0, i1, ii, x0, x1, xi;
    bool operator==(const Selecao& o) const
    {
      return i0 == o.i0 && i1 == o.i1 && ii == o.ii && x0 == o.x0 && x1 == o.x1 && xi == o.xi;
    }
  };
  static Selecao selecao(const JanelaSubGrid& j)
  {
    GridVolumetrico g;
    j.getGrid(&g);
    return {g.getInlineInicial(), g.getInlineFinal(), g.getInlineIncremento(), g.getCrosslineInicial(),
            g.getCrosslineFinal(), g.getCrosslineIncremento()};
  }
  static float tempo(const JanelaSubGrid& j, int qual)
  {
    GridVolumetrico g;
    j.getGrid(&g);
    return qual == 0 ? g.getTempoInicial() : qual == 1 ? g.getTempoFinal() : g.getTempoIncremento();
  }

  static void mostra(JanelaSubGrid& j)
  {
    showAndWait(j.getDialogo());
    keltest::focusWindow(kelgtkWidget(j.getDialogo()));
    drain();
  }
  static void mostraPagina(JanelaSubGrid& j, int pagina)
  {
    KelElement* abas = nullptr;
    for (KelElement* e = KelGetParent(j.getCanvasArea()); e != nullptr && abas == nullptr; e = KelGetParent(e))
      if (kelTabsData(e) != nullptr)
        abas = e;
    ASSERT_NE(abas, nullptr);
    kelTabsChange(kelTabsData(abas), pagina);
    settle();
  }

  // The step button of the kind ("i", "I", "x", "X", "t", "T").
  static KelElement* botaoPasso(const JanelaSubGrid& j, const char* tipo)
  {
    for (KelElement* b : todos(j.getDialogo(), KEL_CLASS_BUTTON)) {
      const char* t = KelGetAttribute(b, "TIPO_INC");
      if (t != nullptr && std::string(t) == tipo)
        return b;
    }
    return nullptr;
  }
  static KelElement* botao(KelElement* raiz, const char* titulo, int n = 0)
  {
    for (KelElement* b : todos(raiz, KEL_CLASS_BUTTON))
      if (str(KelGetAttribute(b, "TITLE")) == titulo && n-- == 0)
        return b;
    return nullptr;
  }
  static void clica(KelElement* b)
  {
    ASSERT_NE(b, nullptr);
    clicaBotao(b);
    drain();
  }

  // The edit dialog run from its "Editar..." button: the fields typed, then "Fechar".
  void edita(JanelaSubGrid& j, KelElement* dialogo, const char* editar, std::vector<const char*> valores)
  {
    keltest::answerLater(editar, [dialogo, valores]() {
      if (keltest::shownPopup() != dialogo)
        return false;
      std::vector<KelElement*> campos = todos(dialogo, KEL_CLASS_TEXT);
      for (size_t i = 0; i < valores.size(); ++i) {
        gtk_widget_grab_focus(kelgtkWidget(campos[i]));
        drain();
        keltest::retype(kelgtkWidget(dialogo), valores[i]);
        drain();
      }
      clicaBotao(botao(dialogo, "Fechar"));
      return true;
    });
    clica(botao(j.getDialogo(), "Editar...", editar == std::string("tempo") ? 1 : 0));
    EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(dialogo)));
  }

  // A pixel of a view as the X server shows it (x, y from its top left).
  static Cor pixel(KelElement* canvas, int x, int y)
  {
    gdk_display_sync(gdk_display_get_default());
    GdkPixbuf* p = gdk_pixbuf_get_from_window(gtk_widget_get_window(kelgtkWidget(canvas)), x, y, 1, 1);
    if (p == nullptr)
      return {-1, -1, -1};
    const guchar* px = gdk_pixbuf_get_pixels(p);
    Cor c = {px[0], px[1], px[2]};
    g_object_unref(p);
    return c;
  }
  static int largura(KelElement* c) { return gtk_widget_get_allocated_width(kelgtkWidget(c)); }
  static int altura(KelElement* c) { return gtk_widget_get_allocated_height(kelgtkWidget(c)); }

  static std::string memoria(const JanelaSubGrid& j, int i) { return str(KelGetAttribute(j.getRotuloMemoria(i), "TITLE")); }

  static GridVolumetrico gridPadrao() { return GridVolumetrico(100, 200, 2, 10, 50, 1, 0.0f, 4.0f, 0.004f); }

  static const Cor AZUL, VERMELHO, BRANCO, BARRA;
};

const Cor JanelaSubGridTest::AZUL = {79, 102, 204};
const Cor JanelaSubGridTest::VERMELHO = {204, 51, 51};
const Cor JanelaSubGridTest::BRANCO = {255, 255, 255};
const Cor JanelaSubGridTest::BARRA = {229, 51, 63};

bool perto(const Cor& a, const Cor& b)
{
  return std::abs(a[0] - b[0]) <= 2 && std::abs(a[1] - b[1]) <= 2 && std::abs(a[2] - b[2]) <= 2;
}

} // namespace

TEST_F(JanelaSubGridTest, BotoesDePassoArredondamOFim)
{
  JanelaSubGrid j(gridPadrao(), "volume.dvp", JanelaSubGrid::VOLUME);
  mostra(j);
  EXPECT_EQ(str(KelGetAttribute(j.getDialogo(), "TITLE")), "Definicao do Grid do Volume");
  EXPECT_EQ(selecao(j), (Selecao{100, 200, 2, 10, 50, 1}));
  mostraPagina(j, 1);
  struct Caso {
    const char* tipo;
    Selecao depois;
  } casos[] = {
      {"I", {100, 200, 4, 10, 50, 1}}, {"I", {100, 196, 6, 10, 50, 1}}, {"i", {100, 196, 4, 10, 50, 1}},
      {"i", {100, 196, 2, 10, 50, 1}}, {"i", {100, 196, 2, 10, 50, 1}}, // never below the base step
      {"X", {100, 196, 2, 10, 50, 2}}, {"X", {100, 196, 2, 10, 49, 3}}, {"x", {100, 196, 2, 10, 48, 2}},
  };
  for (const Caso& c : casos) {
    clica(botaoPasso(j, c.tipo));
    EXPECT_EQ(selecao(j), c.depois) << c.tipo << " -> " << selecao(j).i1 << " " << selecao(j).ii << " "
                                    << selecao(j).x1 << " " << selecao(j).xi;
  }
  std::vector<KelElement*> campos = todos(j.getDialogo(), KEL_CLASS_TEXT);
  std::vector<std::string> textos;
  for (KelElement* c : campos)
    textos.push_back(str(KelGetAttribute(c, "VALUE")));
  // Info's five, then the area page's selection and steps.
  EXPECT_EQ(textos[0], "volume.dvp");
  EXPECT_EQ(textos[2], "100 - 200");
  EXPECT_EQ(textos[3], "10 - 50");
  EXPECT_EQ(textos[4], " 0.00 -  4.00");
  EXPECT_EQ(std::vector<std::string>(textos.begin() + 5, textos.begin() + 11),
            (std::vector<std::string>{"100", "196", "10", "48", "2", "2"}));
  // Time steps: up by the base, and back.
  mostraPagina(j, 2);
  clica(botaoPasso(j, "T"));
  EXPECT_NEAR(tempo(j, 2), 0.008f, 1e-6);
  clica(botaoPasso(j, "t"));
  clica(botaoPasso(j, "t"));
  EXPECT_NEAR(tempo(j, 2), 0.004f, 1e-6);

  for (int pagina = 0; pagina < 3; ++pagina) {
    mostraPagina(j, pagina);
    const std::string nome = "janela_subgrid_volume_" + std::to_string(pagina) + ".png";
    fotografaTela(j.getDialogo(), nome.c_str());
  }
}

TEST_F(JanelaSubGridTest, EdicaoReparaValores)
{
  JanelaSubGrid j(gridPadrao(), "volume.dvp", JanelaSubGrid::VOLUME);
  mostra(j);
  mostraPagina(j, 1);
  struct Caso {
    std::vector<const char*> digitados;
    Selecao depois;
  } casos[] = {
      {{"120", "160", "20", "30"}, {120, 160, 2, 20, 30, 1}},
      {{"90", "160", "20", "30"}, {100, 160, 2, 20, 30, 1}},  // start below the first
      {{"200", "160", "20", "30"}, {100, 160, 2, 20, 30, 1}}, // start at the last
      {{"120", "300", "20", "30"}, {120, 200, 2, 20, 30, 1}}, // end above the last
      {{"120", "100", "20", "30"}, {120, 200, 2, 20, 30, 1}}, // end at the first
      {{"150", "130", "40", "20"}, {100, 200, 2, 10, 50, 1}}, // start not below the end: whole axes
      {{"121", "161", "20", "30"}, {120, 160, 2, 20, 30, 1}}, // halves round down
  };
  for (const Caso& c : casos) {
    edita(j, j.getDialogoIX(), "IX", c.digitados);
    EXPECT_EQ(selecao(j), c.depois) << c.digitados[0] << " " << c.digitados[1] << " " << c.digitados[2] << " "
                                    << c.digitados[3];
  }
  // The time range: repaired alike, and rounded to the steps.
  struct CasoTempo {
    const char* ini;
    const char* fim;
    float t0, t1;
  } tempos[] = {
      {"1", "2", 1.0f, 2.0f}, {"-1", "2", 0.0f, 2.0f}, {"1", "5", 1.0f, 4.0f}, {"3", "2", 0.0f, 4.0f},
      {"1.0011", "2.0031", 1.0f, 2.004f},
  };
  mostraPagina(j, 2);
  for (const CasoTempo& c : tempos) {
    edita(j, j.getDialogoTempo(), "tempo", {c.ini, c.fim});
    EXPECT_NEAR(tempo(j, 0), c.t0, 1e-5) << c.ini;
    EXPECT_NEAR(tempo(j, 1), c.t1, 1e-5) << c.fim;
  }
}

TEST_F(JanelaSubGridTest, AreaArrastadaRedimensionadaEDuploClique)
{
  JanelaSubGrid j(GridVolumetrico(0, 100, 1, 0, 100, 1, 0.0f, 1.0f, 0.5f), "v", JanelaSubGrid::VOLUME);
  mostra(j);
  mostraPagina(j, 1);
  KelElement* c = j.getCanvasArea();
  GtkWidget* area = kelgtkWidget(c);
  const int w = largura(c), h = altura(c);
  ASSERT_GT(w, 100);
  auto px = [&](int inl) { return static_cast<int>(inl / 100.0 * w); };
  auto py = [&](int xl) { return h - static_cast<int>(xl / 100.0 * h); };

  // The whole grid selected: the fill inside, the corner points at the corners.
  EXPECT_TRUE(perto(pixel(c, w / 2, h / 2), AZUL));
  EXPECT_TRUE(perto(pixel(c, 2, h - 3), VERMELHO));
  EXPECT_TRUE(perto(pixel(c, w - 3, 2), VERMELHO));

  // The upper right corner dragged to (40, 60): the lower left stays.
  keltest::button(area, GDK_BUTTON_PRESS, 1, w - 2, 2);
  keltest::motion(area, px(40), py(60), GDK_BUTTON1_MASK);
  keltest::button(area, GDK_BUTTON_RELEASE, 1, px(40), py(60), GDK_BUTTON1_MASK);
  drain();
  Selecao s = selecao(j);
  EXPECT_NEAR(s.i1, 40, 1);
  EXPECT_NEAR(s.x1, 60, 1);
  EXPECT_EQ(s.i0, 0);
  EXPECT_EQ(s.x0, 0);
  EXPECT_TRUE(perto(pixel(c, px(20), py(30)), AZUL));
  EXPECT_TRUE(perto(pixel(c, px(70), py(80)), BRANCO));
  EXPECT_EQ(str(KelGetAttribute(keltest::findOfClass(j.getDialogo(), KEL_CLASS_TEXT, 6), "VALUE")),
            std::to_string(s.i1));

  // While the inside is dragged, an outline of the selection follows the pointer (dark, over the
  // white beyond the selection, its right side about 15 lines right of the selection's); none
  // before the drag, none once the button is up.
  const int alturaSel = s.x1 - s.x0, larguraSel = s.i1 - s.i0;
  auto contornoEm = [&](int inl) {
    for (int x = px(inl) - 8; x <= px(inl) + 8; ++x) {
      const Cor cor = pixel(c, x, py(30));
      if (cor[0] < 60 && cor[1] < 60 && cor[2] < 120)
        return true;
    }
    return false;
  };
  EXPECT_FALSE(contornoEm(55));
  keltest::button(area, GDK_BUTTON_PRESS, 1, px(20), py(30));
  keltest::motion(area, px(35), py(30), GDK_BUTTON1_MASK);
  drain();
  EXPECT_TRUE(contornoEm(55)) << "the outline follows the drag";
  EXPECT_EQ(selecao(j), s) << "the selection moves only on release";
  keltest::motion(area, px(35), py(30));
  drain();
  EXPECT_FALSE(contornoEm(55)) << "the pointer moved without the button: no drag";
  keltest::button(area, GDK_BUTTON_RELEASE, 1, px(35), py(30));
  drain();

  // Moved by a drag far past the right and the top: it stops at the edges.
  keltest::button(area, GDK_BUTTON_PRESS, 1, px(20), py(30));
  keltest::motion(area, px(20) + 3 * w, py(30) - 3 * h, GDK_BUTTON1_MASK);
  keltest::button(area, GDK_BUTTON_RELEASE, 1, px(20) + 3 * w, py(30) - 3 * h, GDK_BUTTON1_MASK);
  drain();
  EXPECT_EQ(selecao(j), (Selecao{100 - larguraSel, 100, 1, 100 - alturaSel, 100, 1}));
  // And past the left and the bottom.
  keltest::button(area, GDK_BUTTON_PRESS, 1, px(90), py(90));
  keltest::motion(area, -2 * w, 3 * h, GDK_BUTTON1_MASK);
  keltest::button(area, GDK_BUTTON_RELEASE, 1, -2 * w, 3 * h, GDK_BUTTON1_MASK);
  drain();
  EXPECT_EQ(selecao(j), (Selecao{0, larguraSel, 1, 0, alturaSel, 1}));

  // A double click outside changes nothing; inside, the whole grid.
  keltest::button(area, GDK_BUTTON_PRESS, 1, px(80), py(80));
  keltest::button(area, GDK_2BUTTON_PRESS, 1, px(80), py(80));
  keltest::button(area, GDK_BUTTON_RELEASE, 1, px(80), py(80), GDK_BUTTON1_MASK);
  drain();
  EXPECT_EQ(selecao(j), (Selecao{0, larguraSel, 1, 0, alturaSel, 1}));
  keltest::button(area, GDK_BUTTON_PRESS, 1, px(10), py(10));
  keltest::button(area, GDK_2BUTTON_PRESS, 1, px(10), py(10));
  keltest::button(area, GDK_BUTTON_RELEASE, 1, px(10), py(10), GDK_BUTTON1_MASK);
  drain();
  EXPECT_EQ(selecao(j), (Selecao{0, 100, 1, 0, 100, 1}));

  // The cursor read-out follows the pointer.
  keltest::motion(area, px(25), py(75));
  drain();
  std::vector<KelElement*> rotulos = todos(j.getDialogo(), KEL_CLASS_LABEL);
  bool achou = false;
  for (size_t i = 0; i + 1 < rotulos.size(); ++i)
    if (str(KelGetAttribute(rotulos[i], "TITLE")) == " Inline :  ")
      achou = std::abs(std::stoi(str(KelGetAttribute(rotulos[i + 1], "TITLE"))) - 25) <= 1;
  EXPECT_TRUE(achou);
}

TEST_F(JanelaSubGridTest, ValuatorsDeTempoEBarra)
{
  JanelaSubGrid j(gridPadrao(), "v", JanelaSubGrid::VOLUME);
  mostra(j);
  mostraPagina(j, 2);
  typedef int (*Valor)(KelElement*, double);
  auto move = [&](int fim, double v) {
    KelCallbackAs<Valor>(KelGetFunction("mouseMove"))(j.getValuator(fim), v);
  };
  auto solta = [&](int fim, double v) {
    KelCallbackAs<Valor>(KelGetFunction("mousebutton_release"))(j.getValuator(fim), v);
  };
  move(0, 1.0011);
  EXPECT_NEAR(tempo(j, 0), 1.000f, 1e-5);
  move(0, 1.0031);
  EXPECT_NEAR(tempo(j, 0), 1.004f, 1e-5);
  move(1, 3.0011);
  EXPECT_NEAR(tempo(j, 1), 3.0f, 1e-4);
  // A start past the end is refused while dragging, and put one step before it on release.
  move(0, 3.5);
  EXPECT_NEAR(tempo(j, 0), 1.004f, 1e-5);
  solta(0, 3.5);
  EXPECT_NEAR(tempo(j, 0), 2.996f, 1e-4);
  solta(0, 1.0);
  EXPECT_EQ(str(KelGetAttribute(todos(j.getDialogo(), KEL_CLASS_TEXT)[11], "VALUE")), "1.000");
  EXPECT_NEAR(KelGetFloat(j.getValuator(0), "VALUE"), 1.0f, 1e-5);

  // The bar runs from the start to the end.
  settle();
  KelElement* barra = j.getCanvasTempo();
  const int w = largura(barra), h = altura(barra);
  ASSERT_GT(w, 40);
  const int x1 = static_cast<int>(1.0 / 4.0 * w), x2 = static_cast<int>(tempo(j, 1) / 4.0f * w);
  EXPECT_TRUE(perto(pixel(barra, x1 + 2, h / 2), BARRA));
  EXPECT_TRUE(perto(pixel(barra, x2 - 2, h / 2), BARRA));
  EXPECT_TRUE(perto(pixel(barra, x1 - 3, h / 2), BRANCO));
  EXPECT_TRUE(perto(pixel(barra, x2 + 3, h / 2), BRANCO));

  // Exactly half a step rounds up.
  JanelaSubGrid k(GridVolumetrico(0, 10, 1, 0, 10, 1, 0.0f, 4.0f, 0.5f), "v", JanelaSubGrid::VOLUME);
  typedef int (*Valor)(KelElement*, double);
  KelCallbackAs<Valor>(KelGetFunction("mouseMove"))(k.getValuator(0), 1.25);
  EXPECT_EQ(tempo(k, 0), 1.5f);
}

TEST_F(JanelaSubGridTest, MemoriaEmKbOuMb)
{
  const float a = JanelaSubGrid::memoriaDisponivel();
  ASSERT_GT(a, 1024.0f) << "MemAvailable of /proc/meminfo, in Kb";
  struct Caso {
    GridVolumetrico grid;
    const char* unidade;
    double kb; // the selection's samples / 1024
  } casos[] = {
      {GridVolumetrico(1, 10, 1, 1, 10, 1, 0.0f, 9.0f, 1.0f), "Kb", 1000.0 / 1024},
      {GridVolumetrico(1, 100, 1, 1, 100, 1, 0.0f, 399.0f, 1.0f), "Mb", 4e6 / 1024},
  };
  for (const Caso& c : casos) {
    JanelaSubGrid j(c.grid, "v", JanelaSubGrid::VOLUME);
    const std::regex forma("^ *([0-9]+) ?(Kb|Mb) \\( *([0-9.]+) %\\)$");
    for (int i = 1; i <= 3; ++i) {
      std::smatch m;
      const std::string t = memoria(j, i);
      ASSERT_TRUE(std::regex_match(t, m, forma)) << t;
      EXPECT_EQ(m[2], c.unidade) << t;
      const double bytes = std::vector<double>{0, 1, 4, 7}[i] * c.kb;
      const double valor = std::string(c.unidade) == "Kb" ? bytes : bytes / 1024;
      EXPECT_NEAR(std::stod(m[1]), valor, 0.51) << t;
      const double disponivel = std::string(c.unidade) == "Kb" ? a : a / 1024;
      EXPECT_NEAR(std::stod(m[3]), valor * 100 / disponivel, 0.01 + 0.01 * valor * 100 / disponivel) << t;
    }
    EXPECT_TRUE(std::regex_search(memoria(j, 3), std::regex("[0-9](Kb|Mb) \\("))) << "no blank before the unit";
    EXPECT_TRUE(std::regex_match(memoria(j, 0), std::regex("^ *[0-9]+ Mb$"))) << memoria(j, 0);
    EXPECT_EQ(str(KelGetAttribute(todos(j.getDialogo(), KEL_CLASS_TEXT)[1], "VALUE")),
              std::to_string(static_cast<long long>(c.kb)) + " Kbytes");
  }
}

TEST_F(JanelaSubGridTest, ConfirmaCancelaEFechar)
{
  struct Caso {
    const char* saida;
    int confirmado;
  } casos[] = {{"Confirma", 1}, {"Cancela", 0}, {"fecha", 0}};
  for (const Caso& c : casos) {
    JanelaSubGrid j(gridPadrao(), "v", JanelaSubGrid::VOLUME);
    keltest::answerLater(c.saida, [&j, c]() {
      if (keltest::shownPopup() != j.getDialogo())
        return false;
      if (std::string(c.saida) == "fecha")
        keltest::closeBox(kelgtkWidget(j.getDialogo()));
      else
        clicaBotao(botao(j.getDialogo(), c.saida));
      return true;
    });
    EXPECT_EQ(j.executa(), -2);
    EXPECT_EQ(j.confirmado(), c.confirmado) << c.saida;
    EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(j.getDialogo())));
  }
  // Without a grid: limits 0 to 1000, the label "None" and the size "0 Mb".
  JanelaSubGrid semGrid(JanelaSubGrid::VOLUME);
  std::vector<KelElement*> info = todos(semGrid.getDialogo(), KEL_CLASS_TEXT);
  EXPECT_EQ(str(KelGetAttribute(info[0], "VALUE")), "None");
  EXPECT_EQ(str(KelGetAttribute(info[1], "VALUE")), "0 Mb");
  EXPECT_EQ(selecao(semGrid), (Selecao{0, 1000, 1, 0, 1000, 1}));

  // getGrid leaves the corners alone.
  JanelaSubGrid j(gridPadrao(), "v", JanelaSubGrid::VOLUME);
  GridVolumetrico g(0, 1, 1, 0, 1, 1, 0.0f, 1.0f, 1.0f, 5, 6, 7, 8, 9, 10, 11, 12);
  j.getGrid(&g);
  double c[8];
  g.getCantosGrid(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
  EXPECT_EQ(std::vector<double>(c, c + 8), (std::vector<double>{5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(g.getInlineInicial(), 100);
}

TEST_F(JanelaSubGridTest, EixoDeUmaLinhaEPassosZero)
{
  // One inline, steps of 0: nothing divides by zero, the single line fills the view.
  JanelaSubGrid j(GridVolumetrico(7, 7, 0, 3, 9, 0, 0.0f, 2.0f, 0.0f), "v", JanelaSubGrid::VOLUME);
  mostra(j);
  mostraPagina(j, 1);
  EXPECT_EQ(selecao(j), (Selecao{7, 7, 1, 3, 9, 1}));
  EXPECT_EQ(tempo(j, 0), 0.0f);
  EXPECT_EQ(tempo(j, 1), 2.0f);
  KelElement* c = j.getCanvasArea();
  const int w = largura(c), h = altura(c);
  EXPECT_TRUE(perto(pixel(c, w / 2, h / 2), AZUL));
  EXPECT_TRUE(perto(pixel(c, w - 8, h / 2), AZUL));
  clica(botaoPasso(j, "I"));
  clica(botaoPasso(j, "T"));
  EXPECT_EQ(selecao(j).i0, 7);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(memoria(j, i).find("nan"), std::string::npos) << memoria(j, i);
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(memoria(j, i).find("inf"), std::string::npos) << memoria(j, i);
}

TEST_F(JanelaSubGridTest, ModoRaios)
{
  const std::string dir = pastaDeTeste("subgrid_raios");
  // 6 lines of 5 rays of 8 samples, and 7 spare bytes.
  escreveArquivo(dir + "/raios.bin", std::string(6 * 5 * 8 * 12 + 7, '\0'));
  escreveArquivo(dir + "/campo.raio", "arq_raios = " + dir + "/raios.bin\r\nn_raios_por_linha = 5\nn_amostras_por_raio = 8\n");
  const GridVolumetrico grid(0, 5, 1, 0, 4, 1, 0.0f, 7.0f, 1.0f);
  JanelaSubGrid j(grid, (dir + "/campo.raio").c_str(), JanelaSubGrid::RAIOS);
  EXPECT_EQ(j.getNumLinhasRaios(), 6);
  EXPECT_EQ(j.getRaiosPorLinha(), 5);
  EXPECT_EQ(j.getAmostrasPorRaio(), 8);
  EXPECT_EQ(std::string(j.getArquivoRaios()), dir + "/raios.bin");
  mostra(j);
  EXPECT_EQ(str(KelGetAttribute(j.getDialogo(), "TITLE")), "Definicao do Grid de Raios");
  EXPECT_EQ(j.getValuator(0), nullptr) << "no time page";
  // The selection's share of the canvas's cells (5 of 6 lines, 4 of 5 rays) of the lines and
  // rays taken: 5 x 4 x 8 x 12 bytes.
  std::smatch m;
  const std::string t = memoria(j, 1);
  ASSERT_TRUE(std::regex_match(t, m, std::regex("^ *([0-9]+) Kb \\( *[0-9.]+ %\\)$"))) << t;
  EXPECT_EQ(std::stoi(m[1]), 2);
  // Every line and ray is a cell; the selection covers them all, in grey.
  mostraPagina(j, 1);
  KelElement* c = j.getCanvasArea();
  const int w = largura(c), h = altura(c);
  EXPECT_TRUE(perto(pixel(c, w / 12 + 3, h / 10 + 3), Cor{204, 204, 204}));
  EXPECT_TRUE(perto(pixel(c, w / 6, h / 2 + 3), Cor{0, 0, 204})) << "a cell line";
  // The double click selects first to last - 1 on both axes.
  keltest::button(kelgtkWidget(c), GDK_BUTTON_PRESS, 1, w / 2 + 3, h / 2 + 3);
  keltest::button(kelgtkWidget(c), GDK_2BUTTON_PRESS, 1, w / 2 + 3, h / 2 + 3);
  drain();
  EXPECT_EQ(selecao(j), (Selecao{0, 5, 1, 0, 4, 1}));
  for (int pagina = 0; pagina < 2; ++pagina) {
    mostraPagina(j, pagina);
    const std::string nome = "janela_subgrid_raios_" + std::to_string(pagina) + ".png";
    fotografaTela(j.getDialogo(), nome.c_str());
  }
}

TEST_F(JanelaSubGridTest, CabecalhoDeRaiosRecusado)
{
  const std::string dir = pastaDeTeste("subgrid_raios_ruins");
  escreveArquivo(dir + "/raios.bin", std::string(480, '\0'));
  const GridVolumetrico grid(0, 5, 1, 0, 4, 1, 0.0f, 7.0f, 1.0f);
  struct Caso {
    std::string nome, texto, mensagem;
  } casos[] = {
      {"faltando.raio", "", "arquivo de cabecalho de raios inexistente!"},
      {"sem_binario.raio", "arq_raios = " + dir + "/nao.bin\nn_raios_por_linha = 5\nn_amostras_por_raio = 8\n",
       "arquivo de raios inexistente!"},
      {"zero.raio", "arq_raios = " + dir + "/raios.bin\nn_raios_por_linha = 0\nn_amostras_por_raio = 8\n", ""},
      {"negativo.raio", "arq_raios = " + dir + "/raios.bin\nn_raios_por_linha = 5\nn_amostras_por_raio = -2\n", ""},
      {"curto.raio", "arq_raios = " + dir + "/raios.bin\n", ""},
      {"vazio.raio", "\n\n\n", ""},
  };
  for (const Caso& c : casos) {
    if (!c.texto.empty())
      escreveArquivo(dir + "/" + c.nome, c.texto);
    try {
      JanelaSubGrid j(grid, (dir + "/" + c.nome).c_str(), JanelaSubGrid::RAIOS);
      ADD_FAILURE() << c.nome << " was taken";
    } catch (const ExcecaoLerArquivo& e) {
      EXPECT_NE(std::string(e.getMensagem()).find(c.mensagem), std::string::npos) << c.nome;
    }
  }
}
