// The main view's menu entries that the project window also has ("Sair", "Sobre...", "Janela
// Volume...", "Conectar com Galmora...", "Desconectar com Galmora"), chosen by real clicks on the
// view's menu bar: each does what the project window's entry of the same name does. And the
// stereo refusal: said once, and only when stereo is asked for.
#include "ApoioCena.h"

#include "JanelaVV.h"
#include "kelparamdlg.h"

#include <string>
#include <vector>

namespace {

class MenuVisualizacaoTest : public CenaFixture {
protected:
  void SetUp() override
  {
    CenaFixture::SetUp();
    vista->mostra();
    showAndWait(vista->getDialogo());
  }

  // The entry clicked as a hand does: its menu opened by a click on its title in the view's bar,
  // then a press and release on the entry, from a source of its own so that the steps of the
  // dialog it opens are waiting when it runs.
  static PassoDeComando menu(const std::string& submenu, const std::string& titulo)
  {
    auto aberto = std::make_shared<bool>(false);
    return {"menu " + titulo, [=]() {
              KelElement* barra = KelGetHandle("JV_MAIN_MENU");
              KelElement* sub = nullptr;
              for (KelElement* c = barra ? barra->firstChild : nullptr; c; c = c->nextSibling)
                if (str(KelGetAttribute(c, "TITLE")) == submenu)
                  sub = c;
              KelElement* item = sub ? entrada(sub->firstChild, titulo) : nullptr;
              GtkWidget* ws = sub ? kelgtkWidget(sub) : nullptr;
              GtkWidget* wi = item ? kelgtkWidget(item) : nullptr;
              if (!ws || !wi || !gtk_widget_get_mapped(ws))
                return false;
              if (!gtk_widget_get_mapped(wi)) {
                if (!*aberto) {
                  keltest::button(ws, GDK_BUTTON_PRESS, 1, 5, 5);
                  keltest::button(ws, GDK_BUTTON_RELEASE, 1, 5, 5, GDK_BUTTON1_MASK);
                  *aberto = true;
                }
                return false;
              }
              keltest::answerLater("clique " + titulo, [wi]() {
                for (int i = 0; i < 60; ++i)
                  keltest::nextTime(); // a menu takes no release in its first half second
                const int l = gtk_widget_get_allocated_width(wi), a = gtk_widget_get_allocated_height(wi);
                keltest::button(wi, GDK_BUTTON_PRESS, 1, l / 2, a / 2);
                keltest::button(wi, GDK_BUTTON_RELEASE, 1, l / 2, a / 2, GDK_BUTTON1_MASK);
                return true;
              });
              return true;
            }};
  }

  // A toolkit popup titled so: noted, then closed by its button with the title (or Escape).
  static PassoDeComando popup(const std::string& titulo, const std::string& botao, bool* visto)
  {
    return {"popup " + titulo, [=]() {
              KelElement* d = keltest::shownPopup();
              if (!d || str(KelGetAttribute(d, "TITLE")) != titulo)
                return false;
              *visto = true;
              for (KelElement* b : todos(d, KEL_CLASS_BUTTON))
                if (str(KelGetAttribute(b, "TITLE")) == botao) {
                  clicaBotao(b);
                  return true;
                }
              keltest::key(kelgtkWidget(d), GDK_KEY_Escape);
              return true;
            }};
  }
};

} // namespace

// "Sobre..." opens the about box, "Janela Volume..." shows the volume-rendering window,
// "Conectar com Galmora..." asks for the connection and "Desconectar com Galmora" asks whether to
// drop the remote files, as the project window's entries and buttons do.
TEST_F(MenuVisualizacaoTest, EntradasDaJanelaDeProjeto)
{
  bool sobre = false;
  encadeia({menu("Ajuda", "Sobre..."), popup("Tarn", "    Ok    ", &sobre)});
  keltest::endPendingSteps();
  EXPECT_TRUE(sobre);

  JanelaVV* vv = dynamic_cast<JanelaVV*>(janela->janelaVV);
  ASSERT_NE(vv, nullptr);
  EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(vv->getDialogo())));
  encadeia({menu("Janelas", "Janela Volume...")});
  keltest::endPendingSteps();
  for (int i = 0; i < 200 && !gtk_widget_get_visible(kelgtkWidget(vv->getDialogo())); ++i)
    drain();
  EXPECT_TRUE(gtk_widget_get_visible(kelgtkWidget(vv->getDialogo())));

  abreProjeto();
  bool conexao = false;
  encadeia({menu("Conexões", "Conectar com Galmora..."), popup("Conexão com o Galmora", "Cancel", &conexao)});
  keltest::endPendingSteps();
  EXPECT_TRUE(conexao);

  std::vector<std::string> alarmeVisto;
  encadeia({menu("Conexões", "Desconectar com Galmora"), alarme(2, &alarmeVisto, nullptr)});
  keltest::endPendingSteps();
  ASSERT_FALSE(alarmeVisto.empty());
  EXPECT_EQ(alarmeVisto.front(), "Desconectar");
}

// "Sair" ends the main loop as the project window's does: with a project, after its question.
TEST_F(MenuVisualizacaoTest, SairEncerraOLaco)
{
  abreProjeto();
  std::vector<std::string> alarmeVisto;
  encadeia({menu("Projeto", "Sair"), alarme(2, &alarmeVisto, nullptr)});
  // Should the entry do nothing, the loop is ended after the steps' own deadline.
  bool encerrado = true;
  const guint guarda = g_timeout_add(30000, [](gpointer p) -> gboolean {
    *static_cast<bool*>(p) = false;
    kelgtkCloseLoop(nullptr);
    return G_SOURCE_REMOVE;
  }, &encerrado);
  KelMainLoop();
  if (encerrado)
    g_source_remove(guarda);
  keltest::endPendingSteps();
  EXPECT_TRUE(encerrado);
  ASSERT_FALSE(alarmeVisto.empty());
  EXPECT_EQ(alarmeVisto, (std::vector<std::string>{"Projeto", "Salvar o projeto?", "Cancelar"}));
}

// The view's canvas asks for stereo at every start and Mesa has none: nothing is said until the
// user turns stereo on in "Estereo...", then "Stereo not available." once on standard error.
TEST_F(MenuVisualizacaoTest, EstereoAvisadoUmaVezQuandoPedido)
{
  EXPECT_EQ(str(KelGetAttribute(vista->getCanvas(), "ERROR")), "Stereo not available.");
  auto estereo = [](bool ativa) {
    return PassoDeComando{"estereo", [=]() {
                   KelElement* d = keltest::shownPopup();
                   if (!d || str(KelGetAttribute(d, "TITLE")) != "Visao Estereo")
                     return false;
                   KelElement* p = reinterpret_cast<KelElement*>(KelGetAttribute(d, "PARAM0"));
                   KelElement* c = p ? reinterpret_cast<KelElement*>(KelGetAttribute(p, "CONTROL")) : nullptr;
                   if (ativa != (KelGetInt(c, "VALUE") == 1))
                     clicaBotao(c);
                   clicaBotao(reinterpret_cast<KelElement*>(KelGetAttribute(d, "OK")));
                   return true;
                 }};
  };
  for (const bool ativa : {false, true, true}) {
    testing::internal::CaptureStderr();
    encadeia({menu("Opções", "Estereo..."), estereo(ativa)});
    keltest::endPendingSteps();
    const std::string dito = testing::internal::GetCapturedStderr();
    static int vez = 0;
    const size_t n = dito.find("Stereo not available.") == std::string::npos ? 0 : 1;
    EXPECT_EQ(n, vez == 1 ? 1u : 0u) << vez << ": " << dito;
    EXPECT_EQ(dito.find("Stereo not available.", dito.find("Stereo not available.") + 1), std::string::npos);
    ++vez;
  }
}
