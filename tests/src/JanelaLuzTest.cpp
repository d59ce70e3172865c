// The light-direction dialog under Xvfb, driven by real typing, focus changes, clicks and drags
// on its OpenGL view: the vector and the angles in step, refused keys, a zero vector refused,
// the trackball, "Cancel" and "OK", the owner hearing every change, the view read back, and a
// dialog deleted while shown. A picture is saved.
#include "ApoioDialogos.h"

#include "JanelaLuz.h"
#include "kelgl.h"
#include "tornaCorrenteGL.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

// Mesa's driver keeps a few blocks to the end of the process; in sanitizer builds they would
// fail this program.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

class Dona : public Janela {
public:
  void notifica(Janela* j) override
  {
    JanelaLuz* luz = dynamic_cast<JanelaLuz*>(j);
    ASSERT_NE(luz, nullptr);
    std::array<double, 3> v;
    luz->getVetor(&v[0], &v[1], &v[2]);
    vetores.push_back(v);
  }
  std::vector<std::array<double, 3>> vetores;
};

class JanelaLuzTest : public DialogoFixture {
protected:
  static std::string texto(JanelaLuz& j, int i) { return str(KelGetAttribute(j.getCampo(i), "VALUE")); }
  static std::vector<std::string> textos(JanelaLuz& j)
  {
    std::vector<std::string> t;
    for (int i = 0; i < 5; ++i)
      t.push_back(texto(j, i));
    return t;
  }
  static GtkWidget* janela(JanelaLuz& j) { return kelgtkWidget(j.getDialogo()); }

  // Shows the dialog with the direction and waits until it is on screen with the focus.
  void mostra(JanelaLuz& j, double x, double y, double z)
  {
    j.mostra(x, y, z);
    waitMapped(j.getDialogo());
    keltest::focusWindow(janela(j));
    drain();
  }

  // Types into field i (its old text replaced, key by key) and leaves the field with Tab.
  static void digita(JanelaLuz& j, int i, const char* t, bool sai = true)
  {
    gtk_widget_grab_focus(kelgtkWidget(j.getCampo(i)));
    drain();
    keltest::retype(janela(j), t);
    drain();
    // Left for the view, which takes the focus without a callback of its own.
    if (sai) {
      gtk_widget_grab_focus(kelgtkWidget(j.getCanvas()));
      drain();
    }
  }

  // The view's pixel (x, y from the top left of its window), as the X server shows it.
  static std::array<int, 3> pixel(JanelaLuz& j, int x, int y)
  {
    glFinish();
    return pixelDaJanela(kelgtkWidget(j.getCanvas()), x, y);
  }
  // The centre of the view.
  static int cx(JanelaLuz& j) { return gtk_widget_get_allocated_width(kelgtkWidget(j.getCanvas())) / 2; }
  static int cy(JanelaLuz& j) { return gtk_widget_get_allocated_height(kelgtkWidget(j.getCanvas())) / 2; }
  static void waitMapped(KelElement* d)
  {
    const gint64 limite = g_get_monotonic_time() + 30 * G_USEC_PER_SEC;
    while (!gtk_widget_get_mapped(kelgtkWidget(d)) && g_get_monotonic_time() < limite) {
      g_usleep(1000);
      drain();
    }
    drain();
  }
  static bool azul(const std::array<int, 3>& c) { return c[2] > 120 && c[2] > 3 * c[0] && c[2] > 3 * c[1]; }
  static bool amarelo(const std::array<int, 3>& c) { return c[0] > c[2] + 40 && c[1] > c[2] + 40; }
};

} // namespace

TEST_F(JanelaLuzTest, MostraADirecaoEDesenhaEsferaESeta)
{
  Dona dona;
  JanelaLuz j(&dona);
  dona.vetores.clear();
  mostra(j, 0, 0, -1);
  EXPECT_EQ(textos(j), (std::vector<std::string>{"0.00000", "0.00000", "1.00000", "0.00000", "90.00000"}));
  double x, y, z;
  j.getDirecao(&x, &y, &z);
  EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{0, 0, -1}));
  ASSERT_FALSE(dona.vetores.empty()) << "the owner heard of the direction";
  EXPECT_EQ(dona.vetores.back(), (std::array<double, 3>{0, 0, 1}));
  EXPECT_EQ(str(KelGetAttribute(j.getDialogo(), "TITLE")), "Selecao de Ponto de Luz");

  j.desenha();
  // The grey background, the blue sphere, and the arrow pointing at the viewer in its middle
  // (beside the pixel where the Z axis meets the eye).
  EXPECT_EQ(pixel(j, 3, 3), (std::array<int, 3>{76, 76, 76}));
  EXPECT_TRUE(azul(pixel(j, cx(j) + 45, cy(j))));
  EXPECT_TRUE(azul(pixel(j, cx(j), cy(j) - 60)));
  EXPECT_TRUE(amarelo(pixel(j, cx(j) + 1, cy(j) + 1)));
  fotografaTela(j.getDialogo(), "janela_luz.png");
}

TEST_F(JanelaLuzTest, TeclasRecusadasDeixamOTexto)
{
  JanelaLuz j;
  mostra(j, 0, 0, -1);
  struct Caso {
    int campo;
    const char* digitado;
    const char* fica; // the text after the refused keys
  } casos[] = {
      {0, "1.5.", "1.5"},   {0, "1,5,", "1,5"},  {0, "1.,", "1."},  {1, "2a", "2"},   {1, "-0.25", "-0.25"},
      {1, "--1", "-1"},     {2, "-1", "-"},      {2, "0.75", "0.75"}, {3, "-30", "-30"}, {3, "-95", "-9"},
      {3, "90", "90"},      {3, "91", "9"},      {4, "180", "180"}, {4, "181", "18"},  {4, "-1", "-"},
  };
  for (const Caso& c : casos) {
    digita(j, c.campo, c.digitado, false);
    EXPECT_EQ(texto(j, c.campo), c.fica) << c.digitado;
  }
}

TEST_F(JanelaLuzTest, CamposDeixadosConvertemVetorEAngulos)
{
  Dona dona;
  JanelaLuz j(&dona);
  mostra(j, 0, 0, -1);
  digita(j, 0, "2");
  digita(j, 1, "0");
  digita(j, 2, "0");
  EXPECT_EQ(textos(j), (std::vector<std::string>{"2.00000", "0.00000", "0.00000", "90.00000", "90.00000"}));
  double x, y, z;
  j.getDirecao(&x, &y, &z);
  EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{-2, 0, 0}));

  // The angles: Teta -45, Phi 90.
  digita(j, 3, "-45");
  digita(j, 4, "90");
  EXPECT_EQ(textos(j), (std::vector<std::string>{"-0.70711", "0.00000", "0.70711", "-45.00000", "90.00000"}));

  // Along the Y axis Teta is 0 (sin Phi is 0); a comma reads as the end of the number.
  digita(j, 0, "0");
  digita(j, 1, "3,7");
  digita(j, 2, "0");
  EXPECT_EQ(textos(j), (std::vector<std::string>{"0.00000", "3.00000", "0.00000", "0.00000", "0.00000"}));

  // A vector of no length is refused when its field is left: the last one stays.
  dona.vetores.clear();
  digita(j, 1, "0");
  EXPECT_EQ(textos(j), (std::vector<std::string>{"0.00000", "3.00000", "0.00000", "0.00000", "0.00000"}));
  j.getDirecao(&x, &y, &z);
  EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{0, -3, 0}));
  for (const auto& v : dona.vetores)
    EXPECT_NE(v, (std::array<double, 3>{0, 0, 0}));
}

TEST_F(JanelaLuzTest, TrackballCancelEOK)
{
  Dona dona;
  JanelaLuz j(&dona);
  mostra(j, 0.6, 0, -0.8);
  GtkWidget* area = kelgtkWidget(j.getCanvas());
  const int c = cx(j);
  ASSERT_EQ(cy(j), c);

  // A press at the centre points the arrow at the viewer.
  keltest::button(area, GDK_BUTTON_PRESS, 1, c, c);
  drain();
  double x, y, z;
  j.getVetor(&x, &y, &z);
  EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{0, 0, 1}));
  EXPECT_TRUE(amarelo(pixel(j, c + 1, c + 1)));

  // A drag to the right rim: the vector follows the sphere point, the arrow leaves the middle.
  dona.vetores.clear();
  keltest::motion(area, c + 50, c, GDK_BUTTON1_MASK);
  keltest::motion(area, 2 * c + 20, c, GDK_BUTTON1_MASK);
  drain();
  j.getVetor(&x, &y, &z);
  EXPECT_NEAR(x, 1, 1e-9);
  EXPECT_NEAR(y, 0, 1e-9);
  EXPECT_NEAR(z, 0, 1e-9);
  EXPECT_EQ(texto(j, 4), "90.00000");
  EXPECT_EQ(texto(j, 3), "90.00000");
  EXPECT_EQ(dona.vetores.size(), 2u) << "a report for each move";
  // The arrow and the light now on the right: the sphere's middle in shade, its right side lit.
  EXPECT_FALSE(amarelo(pixel(j, c + 1, c + 1)));
  EXPECT_GE(pixel(j, c + 1, c + 1)[2], pixel(j, c + 1, c + 1)[0]);
  EXPECT_TRUE(azul(pixel(j, c + 40, c)));
  EXPECT_GT(pixel(j, c + 40, c)[2], pixel(j, c - 40, c)[2] + 50);
  keltest::button(area, GDK_BUTTON_RELEASE, 1, 2 * c + 20, c, GDK_BUTTON1_MASK);
  drain();
  keltest::motion(area, c, c - 50);
  drain();
  j.getVetor(&x, &y, &z);
  EXPECT_NEAR(x, 1, 1e-9) << "no drag after the release";

  // "Cancel" restores the vector of the last mostra, reports it and hides the dialog.
  dona.vetores.clear();
  clicaBotao(keltest::findOfClass(j.getDialogo(), KEL_CLASS_BUTTON, 1));
  drain();
  j.getVetor(&x, &y, &z);
  EXPECT_NEAR(x, -0.6, 1e-12);
  EXPECT_NEAR(z, 0.8, 1e-12);
  ASSERT_FALSE(dona.vetores.empty());
  EXPECT_NEAR(dona.vetores.back()[0], -0.6, 1e-12);
  EXPECT_FALSE(gtk_widget_get_visible(janela(j)));

  // Shown again after "OK": it starts from the owner's direction once more; without "OK" or
  // "Cancel" it keeps what the user left.
  mostra(j, 0, 0, -1);
  const int c2 = cx(j);
  keltest::button(kelgtkWidget(j.getCanvas()), GDK_BUTTON_PRESS, 1, c2, c2 / 3);
  drain();
  j.getVetor(&x, &y, &z);
  const double esperado = (c2 - c2 / 3) / static_cast<double>(c2);
  EXPECT_NEAR(y, esperado, 1e-9);
  mostra(j, 0, 0, -1);
  j.getVetor(&x, &y, &z);
  EXPECT_NEAR(y, esperado, 1e-9);
  clicaBotao(keltest::findOfClass(j.getDialogo(), KEL_CLASS_BUTTON, 0));
  drain();
  EXPECT_FALSE(gtk_widget_get_visible(janela(j)));
  mostra(j, 0, 0, -1);
  j.getVetor(&x, &y, &z);
  EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{0, 0, 1}));
}

TEST_F(JanelaLuzTest, ApagadaEnquantoMostrada)
{
  JanelaLuz* j = new JanelaLuz();
  mostra(*j, 0, 0, -1);
  double x, y, z;
  j->getDirecao(&x, &y, &z);
  delete j;
  drain();
  EXPECT_EQ(z, -1.0);
  // A second dialog builds and shows after the first is gone.
  JanelaLuz k;
  mostra(k, 1, 0, 0);
  EXPECT_EQ(texto(k, 0), "-1.00000");
}
