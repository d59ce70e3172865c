// The surface window under Xvfb, driven by real clicks and drags on its OpenGL view and its
// controls: zoom and rotation drags, the camera fitted to the grid and to the selected objects
// (a box of no extent changing nothing), the object controls following the list's selection,
// the background read back, the frame rate, the scale form and the light dialog. Pictures of
// the window, the form and the light dialog are saved.
#include "ApoioComandos.h"

#include "CameraAuxiliar.h"
#include "GridVolumetrico.h"
#include "JanelaLuz.h"
#include "JanelaProjeto.h"
#include "JanelaSuperficie.h"
#include "Lista.h"
#include "Objeto.h"
#include "Projeto.h"
#include "Semente.h"
#include "janela_visualizacao.h"
#include "processos.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

// The blocks GTK, Mesa and the libraries under them keep to the end of the process are left out
// of the leak check of sanitizer builds; what the windows allocate is still watched.
#include "SupressoesMesa.h"
#define KEL_SUPRESSOES_EXTRAS KEL_SUPRESSOES_MESA
#include "KelCtlLeakSuppressions.h"

namespace {

// A flat surface at one inline over a time x crossline rectangle, drawn as a red quad facing
// the initial eye; it meets a segment where the segment crosses its inline, inside the rectangle.
class Plano : public Objeto {
public:
  Plano(const char* nome, double il, double t0, double t1, double xl0, double xl1, bool comGrid)
      : Objeto(8), il(il), t0(t0), t1(t1), xl0(xl0), xl1(xl1)
  {
    setNome(nome);
    possuiGrid = comGrid;
    grid.setLimites(static_cast<int>(il), static_cast<int>(il), 1, static_cast<int>(xl0), static_cast<int>(xl1), 1,
                    static_cast<float>(t0), static_cast<float>(t1), 4.0f);
  }
  void desenha(OpcoesDesenho*) override
  {
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex3d(t0, xl0, il);
    glVertex3d(t1, xl0, il);
    glVertex3d(t1, xl1, il);
    glVertex3d(t0, xl1, il);
    glEnd();
  }
  bool interceptaSegmento(double x0, double y0, double z0, double x1, double y1, double z1, double* x, double* y,
                          double* z, double* t) override
  {
    if (z1 == z0)
      return false;
    const double s = (il - z0) / (z1 - z0);
    if (s < 0.0 || s > 1.0)
      return false;
    const double px = x0 + s * (x1 - x0), py = y0 + s * (y1 - y0);
    if (px < t0 || px > t1 || py < xl0 || py > xl1)
      return false;
    ++acertos;
    ultimo[0] = px;
    ultimo[1] = py;
    ultimo[2] = il;
    *x = px;
    *y = py;
    *z = il;
    *t = s;
    return true;
  }
  void caixaEnvolvente(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax) override
  {
    *xmin = t0;
    *xmax = t1;
    *ymin = xl0;
    *ymax = xl1;
    *zmin = *zmax = il;
  }

  double il, t0, t1, xl0, xl1;
  int acertos = 0;
  double ultimo[3] = {0, 0, 0};
};

class JanelaSuperficieTest : public ComandoFixture {
protected:
  void TearDown() override
  {
    drain();
    ComandoFixture::TearDown();
  }

  static void mostra(JanelaSuperficie& j)
  {
    j.mostra();
    GtkWidget* w = kelgtkWidget(j.getDialogo());
    const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
    while (!gtk_widget_get_mapped(kelgtkWidget(j.getCanvas())) && g_get_monotonic_time() < limite) {
      g_usleep(1000);
      drain();
    }
    keltest::focusWindow(w);
    settle();
  }

  static GtkWidget* area(JanelaSuperficie& j) { return kelgtkWidget(j.getCanvas()); }

  static std::array<int, 3> pixel(JanelaSuperficie& j, int x, int y)
  {
    glFinish();
    return pixelDaJanela(area(j), x, y);
  }

  // The toggle or button of the dialog with that title.
  static KelElement* elemento(JanelaSuperficie& j, const char* classe, const char* titulo)
  {
    for (KelElement* e : todos(j.getDialogo(), classe))
      if (str(KelGetAttribute(e, "TITLE")) == titulo)
        return e;
    ADD_FAILURE() << "no " << classe << " " << titulo;
    return nullptr;
  }
  static KelElement* toggle(JanelaSuperficie& j, const char* t) { return elemento(j, KEL_CLASS_TOGGLE, t); }
  static KelElement* botao(JanelaSuperficie& j, const char* t) { return elemento(j, KEL_CLASS_BUTTON, t); }

  // Button 1 pressed at (x0, y0), moved to (x1, y1) in one motion event, released there.
  static void arrasta(JanelaSuperficie& j, int x0, int y0, int x1, int y1)
  {
    keltest::button(area(j), GDK_BUTTON_PRESS, 1, x0, y0);
    drain();
    keltest::motion(area(j), x1, y1, GDK_BUTTON1_MASK);
    drain();
    keltest::button(area(j), GDK_BUTTON_RELEASE, 1, x1, y1, GDK_BUTTON1_MASK);
    drain();
  }

  // A grid over inline 100..200 (step 2), crossline 10..50 (step 1), time 0..400 (step 4).
  static GridVolumetrico grid() { return GridVolumetrico(100, 200, 2, 10, 50, 1, 0.0f, 400.0f, 4.0f); }
};

// The project window with its project in reach.
class JanelaDeTeste : public JanelaProjeto {
public:
  using JanelaProjeto::instalaProjeto;
};

} // namespace

TEST_F(JanelaSuperficieTest, ConstroiEEnquadraOGrid)
{
  JanelaSuperficie j;
  EXPECT_EQ(str(KelGetAttribute(j.getDialogo(), "TITLE")), "Visualização de Superfície");
  EXPECT_EQ(j.getModo(), JanelaSuperficie::ZOOM);
  EXPECT_EQ(str(KelGetAttribute(toggle(j, "Projeto Com Grade"), "VALUE")), "ON");
  EXPECT_EQ(KelGetHandle("pretoSup"), toggle(j, "Preto"));
  EXPECT_EQ(KelGetHandle("brancoSup"), toggle(j, "Branco"));

  // The empty grid has a box of no extent: the camera stays where it was, and the draw scale
  // (zero increments counting as 1) stays finite.
  const double escalaAntes = j.getCamera()->getEscala();
  j.enquadraProjeto();
  EXPECT_EQ(j.getCamera()->getEscala(), escalaAntes);
  mostra(j);
  j.desenha();
  EXPECT_EQ(pixel(j, 5, 5), (std::array<int, 3>{0, 0, 0}));

  // A grid: the camera fits its box, the seeds' cubes take its increments.
  j.setGrid(grid());
  double cx, cy, cz;
  j.getCentro(&cx, &cy, &cz);
  EXPECT_EQ((std::array<double, 3>{cx, cy, cz}), (std::array<double, 3>{200.0, 30.0, 150.0}));
  EXPECT_DOUBLE_EQ(j.getCamera()->getEscala(), 1.0 / (400.0 + 40.0 + 100.0));
  float sx, sy, sz;
  Semente::getEscala(&sx, &sy, &sz);
  EXPECT_EQ((std::array<float, 3>{sx, sy, sz}), (std::array<float, 3>{4.0f, 1.0f, 2.0f}));
  Semente::setEscala(1.0f, 1.0f, 1.0f);

  Plano plano("Horizonte A", 150.0, 0.0, 400.0, 10.0, 50.0, true);
  j.adicionaObjeto(&plano);
  EXPECT_EQ(str(KelGetAttribute(j.getLista(), "1")), "Horizonte A");
  EXPECT_EQ(KelGetAttribute(j.getLista(), "2"), nullptr);
  j.desenha();
  // The surface faces the eye across the middle of the view.
  const int w = gtk_widget_get_allocated_width(area(j)), h = gtk_widget_get_allocated_height(area(j));
  EXPECT_EQ(pixel(j, w / 2, h / 2), (std::array<int, 3>{255, 0, 0}));
  fotografaTela(j.getDialogo(), "janela_superficie.png");

  // The frame rate is measured on every draw, though its label is on no box.
  KelSetAttribute(j.getRotuloFPS(), "TITLE", "");
  j.desenha();
  const std::string fps = str(KelGetAttribute(j.getRotuloFPS(), "TITLE"));
  ASSERT_EQ(fps.substr(0, 3), "FPS");
  EXPECT_GT(std::atof(fps.c_str() + 3), 0.0);

  j.removeObjeto(&plano);
  EXPECT_EQ(KelGetAttribute(j.getLista(), "1"), nullptr);
}

TEST_F(JanelaSuperficieTest, ArrastosDeZoomERotacao)
{
  JanelaSuperficie j;
  j.setGrid(grid());
  mostra(j);
  CameraAuxiliar* c = j.getCamera();
  const double e0 = c->getEscala();

  // ZOOM: 50 pixels up doubles the scale, 50 down halves it; 10 up multiplies it by 1.2.
  arrasta(j, 100, 200, 100, 150);
  EXPECT_DOUBLE_EQ(c->getEscala(), 2.0 * e0);
  arrasta(j, 100, 150, 100, 200);
  EXPECT_DOUBLE_EQ(c->getEscala(), e0);
  arrasta(j, 100, 200, 100, 190);
  EXPECT_DOUBLE_EQ(c->getEscala(), 1.2 * e0);
  // Without a button held nothing moves.
  keltest::motion(area(j), 100, 100, 0);
  drain();
  EXPECT_DOUBLE_EQ(c->getEscala(), 1.2 * e0);

  // ROTAÇÃO: a drag turns the camera and leaves the scale.
  clicaBotao(toggle(j, "ROTAÇÃO"));
  drain();
  EXPECT_EQ(j.getModo(), JanelaSuperficie::ROTACAO);
  const std::vector<double> antes(c->getMatrizRotacao(), c->getMatrizRotacao() + 16);
  arrasta(j, 200, 256, 300, 256);
  const std::vector<double> depois(c->getMatrizRotacao(), c->getMatrizRotacao() + 16);
  EXPECT_NE(antes, depois);
  EXPECT_DOUBLE_EQ(c->getEscala(), 1.2 * e0);

  // SEMENTE: drags change nothing of the camera.
  clicaBotao(toggle(j, "SEMENTE"));
  drain();
  EXPECT_EQ(j.getModo(), JanelaSuperficie::SEMENTE);
  arrasta(j, 100, 200, 100, 100);
  EXPECT_DOUBLE_EQ(c->getEscala(), 1.2 * e0);
  EXPECT_EQ(std::vector<double>(c->getMatrizRotacao(), c->getMatrizRotacao() + 16), depois);
}

TEST_F(JanelaSuperficieTest, ControlesSeguemASelecaoDaLista)
{
  JanelaSuperficie j;
  j.setGrid(grid());
  Plano a("A", 100.0, 100.0, 200.0, 10.0, 30.0, true);
  Plano b("B", 200.0, 150.0, 300.0, 20.0, 50.0, true);
  Plano semGrid("C", 150.0, 0.0, 400.0, 10.0, 50.0, false);
  for (Plano* p : {&a, &b, &semGrid})
    j.adicionaObjeto(p);
  mostra(j);

  // "Enquadra Objetos" with nothing selected changes nothing.
  double c0[3], c1[3];
  j.getCentro(&c0[0], &c0[1], &c0[2]);
  const double e0 = j.getCamera()->getEscala();
  clicaBotao(botao(j, "Enquadra Objetos"));
  drain();
  j.getCentro(&c1[0], &c1[1], &c1[2]);
  EXPECT_EQ(std::vector<double>(c0, c0 + 3), std::vector<double>(c1, c1 + 3));
  EXPECT_EQ(j.getCamera()->getEscala(), e0);

  // A and B selected by real clicks: both visible with their outlines hidden.
  ASSERT_TRUE(clicaLinha(j.getLista(), 0));
  drain();
  keltest::key(kelgtkListView(j.getLista()), GDK_KEY_Down, GDK_SHIFT_MASK);
  drain();
  ASSERT_EQ(str(KelGetAttribute(j.getLista(), "VALUE")), "++-");
  EXPECT_EQ(str(KelGetAttribute(j.getToggleVisivel(), "VALUE")), "ON");
  EXPECT_EQ(str(KelGetAttribute(j.getToggleComGrade(), "ACTIVE")), "YES");
  EXPECT_EQ(str(KelGetAttribute(j.getToggleComGrade(), "VALUE")), "OFF");

  // "Com Grade" shows both outlines; "Visivel" hides both.
  clicaBotao(j.getToggleComGrade());
  drain();
  EXPECT_TRUE(a.isGridVisivel() && b.isGridVisivel());
  EXPECT_FALSE(semGrid.isGridVisivel());
  clicaBotao(j.getToggleVisivel());
  drain();
  EXPECT_FALSE(a.isVisivel() || b.isVisivel());
  EXPECT_TRUE(semGrid.isVisivel());

  // Hidden objects are not fitted.
  clicaBotao(botao(j, "Enquadra Objetos"));
  drain();
  j.getCentro(&c1[0], &c1[1], &c1[2]);
  EXPECT_EQ(std::vector<double>(c0, c0 + 3), std::vector<double>(c1, c1 + 3));
  clicaBotao(j.getToggleVisivel());
  drain();
  EXPECT_TRUE(a.isVisivel() && b.isVisivel());

  // Fitted to the union of the two boxes: time 100..300, crossline 10..50, inline 100..200.
  clicaBotao(botao(j, "Enquadra Objetos"));
  drain();
  j.getCentro(&c1[0], &c1[1], &c1[2]);
  EXPECT_EQ(std::vector<double>(c1, c1 + 3), (std::vector<double>{200.0, 30.0, 150.0}));
  EXPECT_DOUBLE_EQ(j.getCamera()->getEscala(), 1.0 / (200.0 + 40.0 + 100.0));

  // One object without an outline among the selected: "Com Grade" goes inactive. Mixed
  // visibility leaves "Visivel" as it was.
  b.esconde();
  gtk_widget_grab_focus(kelgtkListView(j.getLista()));
  keltest::key(kelgtkListView(j.getLista()), GDK_KEY_Down, GDK_SHIFT_MASK);
  drain();
  ASSERT_EQ(str(KelGetAttribute(j.getLista(), "VALUE")), "+++");
  EXPECT_EQ(str(KelGetAttribute(j.getToggleComGrade(), "ACTIVE")), "NO");
  EXPECT_EQ(str(KelGetAttribute(j.getToggleVisivel(), "VALUE")), "ON");
  fotografaTela(j.getDialogo(), "janela_superficie_selecao.png");
}

TEST_F(JanelaSuperficieTest, FundoEGradeDoProjeto)
{
  JanelaSuperficie j;
  j.setGrid(grid());
  mostra(j);
  const int w = gtk_widget_get_allocated_width(area(j));
  EXPECT_EQ(pixel(j, w - 3, 3), (std::array<int, 3>{0, 0, 0}));
  clicaBotao(KelGetHandle("brancoSup"));
  drain();
  EXPECT_TRUE(j.isFundoBranco());
  EXPECT_EQ(pixel(j, w - 3, 3), (std::array<int, 3>{255, 255, 255}));
  fotografaTela(j.getDialogo(), "janela_superficie_branco.png");
  clicaBotao(KelGetHandle("pretoSup"));
  drain();
  EXPECT_FALSE(j.isFundoBranco());
  EXPECT_EQ(pixel(j, w - 3, 3), (std::array<int, 3>{0, 0, 0}));

  // The project grid's outline: lit pixels on a black background, gone when switched off.
  auto acesos = [&]() {
    glFinish();
    const int h = gtk_widget_get_allocated_height(area(j));
    GdkPixbuf* p = gdk_pixbuf_get_from_window(gtk_widget_get_window(area(j)), 0, 0, w, h);
    int n = 0;
    const guchar* px = gdk_pixbuf_get_pixels(p);
    const int passo = gdk_pixbuf_get_rowstride(p), canais = gdk_pixbuf_get_n_channels(p);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const guchar* c = px + y * passo + x * canais;
        n += c[0] + c[1] + c[2] > 0;
      }
    g_object_unref(p);
    return n;
  };
  j.desenha();
  EXPECT_GT(acesos(), 100);
  clicaBotao(toggle(j, "Projeto Com Grade"));
  drain();
  EXPECT_EQ(acesos(), 0);
}

TEST_F(JanelaSuperficieTest, FatoresDeEscalaELuz)
{
  JanelaSuperficie j;
  j.setGrid(grid());
  mostra(j);

  // The form edits inline, crossline and time, in this order; cancelled, nothing changes.
  std::vector<std::string> visto;
  encadeia({formulario({"5", "6", "7"}, &visto, nullptr, false)});
  clicaBotao(botao(j, "Fatores de Escala"));
  drain();
  double x, y, z;
  j.getEscalas(&x, &y, &z);
  EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{1.0, 1.0, 1.0}));

  encadeia({formulario({"2", "0.5", "3"}, &visto, "janela_superficie_escala.png")});
  clicaBotao(botao(j, "Fatores de Escala"));
  drain();
  EXPECT_EQ(visto, (std::vector<std::string>{"Inline = ", "Crossline = ", "TEMPO = "}));
  j.getEscalas(&x, &y, &z);
  EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{3.0, 0.5, 2.0}));

  // The light dialog opens with this window's light and reports back to it.
  clicaBotao(botao(j, "Direção da Luz"));
  drain();
  JanelaLuz* luz = j.getJanelaLuz();
  ASSERT_NE(luz, nullptr);
  const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
  while (!gtk_widget_get_mapped(kelgtkWidget(luz->getDialogo())) && g_get_monotonic_time() < limite) {
    g_usleep(1000);
    drain();
  }
  settle();
  double lx, ly, lz;
  luz->getDirecao(&lx, &ly, &lz);
  EXPECT_EQ((std::array<double, 3>{lx, ly, lz}), (std::array<double, 3>{0.0, 0.0, -1.0}));
  fotografaTela(luz->getDialogo(), "janela_superficie_luz.png");
  // A second use shows the same dialog.
  clicaBotao(botao(j, "Direção da Luz"));
  drain();
  EXPECT_EQ(j.getJanelaLuz(), luz);
}

// The project window's surface window: in SEMENTE mode a click on two surfaces one behind the
// other gives one seed on the nearer, its inline and crossline truncated; a click on nothing, a
// hidden surface and the other modes give none. The scale form names the project's axis.
TEST_F(JanelaSuperficieTest, SementeNaSuperficieMaisProxima)
{
  processos_inicia();
  JanelaDeTeste jp;
  jp.instalaProjeto(new Projeto("superficie", TARN_TEST_OUTPUT, "Profundidade", grid()));
  JanelaSuperficie& j = *jp.getJanelaSuperficie();
  j.setGrid(grid());
  Plano longe("longe", 120.0, 0.0, 400.0, 10.0, 50.0, true);
  Plano perto("perto", 180.0, 0.0, 400.0, 10.0, 50.0, true);
  j.adicionaObjeto(&longe);
  j.adicionaObjeto(&perto);
  // "Janelas" / "Superficie" shows it.
  EXPECT_NE(KelGetFunction("JanelaProjeto_surface_act"), nullptr);
  jp.mostraSuperficie();
  mostra(j);
  EXPECT_TRUE(gtk_widget_get_visible(kelgtkWidget(j.getDialogo())));
  const Lista* sementes = jp.getJanelaVisualizacao()->getProjeto()->getSementes();
  const int w = gtk_widget_get_allocated_width(area(j)), h = gtk_widget_get_allocated_height(area(j));

  // ZOOM: a click picks nothing.
  keltest::click(area(j), w / 2 + 4, h / 2 - 6);
  drain();
  EXPECT_EQ(sementes->getNumero(), 0);

  clicaBotao(toggle(j, "SEMENTE"));
  drain();
  keltest::click(area(j), w / 2 + 4, h / 2 - 6);
  drain();
  ASSERT_EQ(sementes->getNumero(), 1);
  ASSERT_TRUE(perto.acertos > 0 && longe.acertos > 0) << "both surfaces were asked";
  int il, xl;
  float t;
  static_cast<Semente*>(sementes->get(0))->getPosicao(&il, &xl, &t);
  EXPECT_EQ(il, 180);
  EXPECT_EQ(xl, static_cast<int>(perto.ultimo[1]));
  EXPECT_FLOAT_EQ(t, static_cast<float>(perto.ultimo[0]));
  EXPECT_NE(perto.ultimo[1], std::floor(perto.ultimo[1])) << "a crossline between samples shows the truncation";

  // The near surface hidden: the far one takes the seed.
  perto.esconde();
  keltest::click(area(j), w / 2 + 4, h / 2 - 6);
  drain();
  ASSERT_EQ(sementes->getNumero(), 2);
  static_cast<Semente*>(sementes->get(1))->getPosicao(&il, &xl, &t);
  EXPECT_EQ(il, 120);

  // Outside both surfaces: nothing.
  keltest::click(area(j), 3, 3);
  drain();
  EXPECT_EQ(sementes->getNumero(), 2);

  std::vector<std::string> visto;
  encadeia({formulario({}, &visto, nullptr, false)});
  clicaBotao(botao(j, "Fatores de Escala"));
  drain();
  EXPECT_EQ(visto, (std::vector<std::string>{"Inline = ", "Crossline = ", "Profundidade = "}));
}
