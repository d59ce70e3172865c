// The contour-level editor on Xvfb: tags made, picked, dragged and removed with real clicks on
// its scale, the forms of "Criar Novo", "Editar" and "Criar Automatico" answered with their
// refusals, "Remover Todos", the render toggle, a flat horizon, and the scale and tags read
// back from the canvas. A picture is saved.
#include "ApoioDialogos.h"
#include "ApoioPassos.h"
#include "DonoDeTeste.h"

#include "GridVolumetrico.h"
#include "Horizonte.h"
#include "JanelaCurvasDeNivel.h"
#include "Lut1D.h"
#include "geraCurvasDeNivel.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const int LINHAS = 8, COLUNAS = 10;

using Cor = std::array<int, 3>;

KelElement* registro(KelElement* d, int i)
{
  return reinterpret_cast<KelElement*>(KelGetAttribute(d, ("PARAM" + std::to_string(i)).c_str()));
}

KelElement* parte(KelElement* e, const char* nome)
{
  return reinterpret_cast<KelElement*>(KelGetAttribute(e, nome));
}

// The automatic-creation form: the texts typed over its fields (null keeps one), the flag
// clicked when asked, then OK.
passos::Passo automatico(std::vector<const char*> valores, bool removeOutros, std::vector<std::string>* vistos)
{
  return [=]() {
    KelElement* d = passos::popupDeTitulo("Criação Automática");
    if (!d)
      return false;
    vistos->clear();
    for (int i = 0; i < 4; ++i)
      vistos->push_back(passos::texto(KelGetAttribute(registro(d, i), "VALUE")));
    keltest::focusWindow(kelgtkWidget(d));
    for (size_t i = 0; i < valores.size(); ++i) {
      if (!valores[i])
        continue;
      gtk_widget_grab_focus(kelgtkWidget(parte(registro(d, static_cast<int>(i)), "CONTROL")));
      keltest::retype(kelgtkWidget(d), valores[i]);
    }
    if (removeOutros)
      gtk_button_clicked(GTK_BUTTON(kelgtkWidget(parte(registro(d, 3), "CONTROL"))));
    gtk_button_clicked(GTK_BUTTON(kelgtkWidget(parte(d, "OK"))));
    return true;
  };
}

class JanelaCurvasDeNivelTest : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    horizonte.setNome("Base");
    ASSERT_TRUE(horizonte.setGrid(GridVolumetrico(1, LINHAS, 1, 1, COLUNAS, 1, 0.0f, 400.0f, 4.0f)));
    // A dome from 105 to 165 with one corner at 100 and the other at 170: the rings of the
    // levels differ in length.
    for (int i = 0; i < LINHAS; ++i)
      for (int j = 0; j < COLUNAS; ++j)
        poe(i, j, 105.0f + 60.0f * std::exp(-((i - 3.5f) * (i - 3.5f) + (j - 4.5f) * (j - 4.5f)) / 8.0f));
    poe(0, 0, 100.0f);
    poe(LINHAS - 1, COLUNAS - 1, 170.0f);
    horizonte.setLut1D(&rampa);
  }
  void TearDown() override
  {
    janela.reset();
    DialogoFixture::TearDown();
  }

  void poe(int i, int j, float h)
  {
    horizonte.setAltura(i, j, h);
    horizonte.setAtributo(i, j, 1);
    alturas[static_cast<size_t>(i) * COLUNAS + j] = h;
  }

  void abre()
  {
    janela.reset(new JanelaCurvasDeNivel(&dono, &horizonte));
    showAndWait(janela->getDialogo());
    janela->mostra();
    settle();
    dono.avisos = 0;
  }

  GtkWidget* area() { return kelgtkWidget(janela->getCanvas()); }
  int ch() { return gtk_widget_get_allocated_height(area()); }
  // The pointer's y (from the top) for a level.
  int yDoNivel(float v)
  {
    const float faixa = janela->getMaximo() - janela->getMinimo();
    return ch() - static_cast<int>(std::lround((v - janela->getMinimo()) * ch() / faixa));
  }
  void clique(guint botao, float v, int x = 6)
  {
    keltest::button(area(), GDK_BUTTON_PRESS, botao, x, yDoNivel(v));
    keltest::button(area(), GDK_BUTTON_RELEASE, botao, x, yDoNivel(v), GDK_BUTTON1_MASK << (botao - 1));
    drain();
  }
  void clica(const char* titulo)
  {
    clicaBotao(janela->getBotao(titulo));
    drain();
  }

  struct Tag {
    int slot;
    float nivel;
    int numero;
    bool selecionada;
    std::vector<float> segmentos;
  };
  std::vector<Tag> tags()
  {
    std::vector<Tag> t;
    for (int k = 0; k < Horizonte::MAXIMO_CURVAS; ++k) {
      float nivel;
      bool ativa;
      int numero;
      const float* s;
      horizonte.getCurvaDeNivel(k, &nivel, &ativa, &numero, &s);
      if (ativa)
        t.push_back({k, nivel, numero, horizonte.getCurvaDeNivelSelecionada(k),
                     s ? std::vector<float>(s, s + 4 * numero) : std::vector<float>()});
    }
    return t;
  }
  std::vector<float> segmentos(float nivel)
  {
    int n = 0;
    float* s = geraCurvasDeNivel(COLUNAS, LINHAS, nivel, alturas, &n);
    std::vector<float> v(s, s + 4 * n);
    std::free(s);
    return v;
  }
  Cor pixel(int x, int y)
  {
    GdkPixbuf* p = keltest::grabWidget(area());
    const unsigned v = KelGuiFixture::pixel(p, x, y);
    g_object_unref(p);
    return {static_cast<int>(v & 0xff), static_cast<int>((v >> 8) & 0xff), static_cast<int>((v >> 16) & 0xff)};
  }
  // The pixel inside a tag's triangle, at its level.
  Cor corDaTag(float v)
  {
    return pixel(5, ch() - 1 - janela->alturaDoNivel(v));
  }

  Lut1D rampa{256};
  Horizonte horizonte;
  float alturas[LINHAS * COLUNAS];
  DonoDeTeste dono;
  std::unique_ptr<JanelaCurvasDeNivel> janela;
};

const Cor AZUL = {0, 0, 255}, BRANCO = {255, 255, 255};

} // namespace

TEST_F(JanelaCurvasDeNivelTest, EscalaTitulosEDesenho)
{
  abre();
  EXPECT_STREQ(KelGetAttribute(janela->getDialogo(), "TITLE"), " Curvas de nível - Base");
  EXPECT_STREQ(janela->Janela::getNome(), "CurvasDeNivel");
  EXPECT_FLOAT_EQ(janela->getMinimo(), 100.0f);
  EXPECT_FLOAT_EQ(janela->getMaximo(), 170.0f);
  EXPECT_STREQ(KelGetAttribute(janela->getRotulo(), "TITLE"), "Valor Atual\t\t0.0 \nValor Tag Selecionado:\tN/D");
  // The scale: entries 0 (bottom) to 254 (top) of the grey table; white left of x = 15.
  const int h = ch();
  EXPECT_EQ(pixel(40, h - 1), (Cor{0, 0, 0}));
  EXPECT_EQ(pixel(40, 0), (Cor{254, 254, 254}));
  EXPECT_EQ(pixel(40, h / 2)[0], 127);
  EXPECT_EQ(pixel(12, h / 2), BRANCO);
}

TEST_F(JanelaCurvasDeNivelTest, CliquesCriamSelecionamArrastamERemovem)
{
  abre();
  // Middle clicks make tags, each the selection.
  clique(2, 135);
  clique(2, 150);
  std::vector<Tag> t = tags();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NEAR(t[0].nivel, 135, 0.5);
  EXPECT_NEAR(t[1].nivel, 150, 0.5);
  EXPECT_FALSE(t[0].selecionada);
  EXPECT_TRUE(t[1].selecionada);
  EXPECT_EQ(janela->getSelecionada(), 1);
  EXPECT_EQ(t[1].segmentos, segmentos(t[1].nivel));
  EXPECT_FALSE(t[1].segmentos.empty());
  EXPECT_GT(dono.avisos, 0);
  EXPECT_EQ(corDaTag(t[1].nivel), AZUL);
  EXPECT_EQ(corDaTag(t[0].nivel), BRANCO);

  // A left click more than 1 % of the range from every tag selects nothing.
  clique(1, 120);
  EXPECT_EQ(janela->getSelecionada(), -1);
  EXPECT_FALSE(tags()[1].selecionada);
  // The right button removes only the tag selected before.
  clique(3, t[0].nivel);
  EXPECT_EQ(tags().size(), 2u);
  clique(1, t[0].nivel);
  EXPECT_EQ(janela->getSelecionada(), 0);
  EXPECT_EQ(corDaTag(t[0].nivel), AZUL);
  clique(3, t[0].nivel);
  ASSERT_EQ(tags().size(), 1u);
  EXPECT_EQ(tags()[0].slot, 1);
  EXPECT_EQ(janela->getSelecionada(), -1);

  // A drag: the mark follows at once, the segments only on the release.
  const std::vector<float> antes = tags()[0].segmentos;
  keltest::button(area(), GDK_BUTTON_PRESS, 1, 6, yDoNivel(150));
  drain();
  for (float v : {152.0f, 156.0f, 161.0f})
    keltest::motion(area(), 6, yDoNivel(v), GDK_BUTTON1_MASK);
  drain();
  EXPECT_NEAR(tags()[0].nivel, 161, 0.5);
  EXPECT_EQ(tags()[0].segmentos, antes);
  const std::string rotulo = KelGetAttribute(janela->getRotulo(), "TITLE");
  char esperado[128];
  std::snprintf(esperado, sizeof esperado, " \nValor Tag Selecionado:\t%f", static_cast<double>(tags()[0].nivel));
  EXPECT_EQ(rotulo.rfind("Valor Atual:\t\t", 0), 0u) << rotulo;
  EXPECT_NE(rotulo.find(esperado), std::string::npos) << rotulo;
  keltest::button(area(), GDK_BUTTON_RELEASE, 1, 6, yDoNivel(161), GDK_BUTTON1_MASK);
  drain();
  t = tags();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_NEAR(t[0].nivel, 161, 0.5);
  EXPECT_EQ(t[0].segmentos, segmentos(t[0].nivel));
  EXPECT_NE(t[0].segmentos, antes);
  EXPECT_TRUE(t[0].selecionada);
  // Motion right of the tags' column is not the editor's.
  keltest::motion(area(), 40, yDoNivel(120));
  drain();
  EXPECT_EQ(std::string(KelGetAttribute(janela->getRotulo(), "TITLE")), rotulo);
  fotografa(janela->getDialogo(), "curvas_de_nivel.png");
}

TEST_F(JanelaCurvasDeNivelTest, CriarNovoEditarERecusas)
{
  abre();
  std::vector<std::string> vistos;
  std::string mensagem;
  passos::roteiro({passos::formulario("Entre com o valor", {"140"}, &vistos)});
  clica("Criar Novo");
  ASSERT_EQ(tags().size(), 1u);
  EXPECT_FLOAT_EQ(tags()[0].nivel, 140);
  // Out of the horizon's range: refused with the message; cancelled: nothing.
  passos::roteiro({passos::formulario("Entre com o valor", {"300"}, &vistos), passos::mensagem(&mensagem)});
  clica("Criar Novo");
  EXPECT_EQ(mensagem, "Valor inválido|O valor devera ser um número entre 0 e 255");
  passos::roteiro({passos::formulario("Entre com o valor", {"150"}, &vistos, false)});
  clica("Criar Novo");
  EXPECT_EQ(tags().size(), 1u);
  // "Editar" starts from the selected level.
  passos::roteiro({passos::formulario("Valor", {"110"}, &vistos)});
  clica("Editar");
  ASSERT_EQ(vistos.size(), 1u);
  EXPECT_FLOAT_EQ(std::stof(vistos[0]), 140);
  ASSERT_EQ(tags().size(), 1u);
  EXPECT_FLOAT_EQ(tags()[0].nivel, 110);
  EXPECT_EQ(tags()[0].segmentos, segmentos(110));
  passos::roteiro({passos::formulario("Valor", {"99"}, &vistos), passos::mensagem(&mensagem)});
  mensagem.clear();
  clica("Editar");
  EXPECT_EQ(mensagem, "Valor inválido|O valor devera ser um número entre 0 e 255");
  EXPECT_FLOAT_EQ(tags()[0].nivel, 110);
  // "Remover Selecionado", then nothing left to edit or remove.
  clica("Remover Selecionado");
  EXPECT_TRUE(tags().empty());
  clica("Editar");
  clica("Remover Selecionado");
}

TEST_F(JanelaCurvasDeNivelTest, CriarAutomaticoERemoverTodos)
{
  abre();
  std::vector<std::string> vistos;
  // The defaults: min, max, 2 steps: two tags, at min and max.
  passos::roteiro({automatico({}, false, &vistos)});
  clica("Criar Automatico");
  ASSERT_EQ(vistos.size(), 4u);
  EXPECT_FLOAT_EQ(std::stof(vistos[0]), 100);
  EXPECT_FLOAT_EQ(std::stof(vistos[1]), 170);
  EXPECT_EQ(vistos[2], "2");
  std::vector<Tag> t = tags();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_FLOAT_EQ(t[0].nivel, 100);
  EXPECT_FLOAT_EQ(t[1].nivel, 170);

  // Every refusal listed, in order; nothing made.
  std::string mensagem;
  passos::roteiro({automatico({"180", "90", "1"}, false, &vistos), passos::mensagem(&mensagem)});
  clica("Criar Automatico");
  EXPECT_EQ(mensagem, "Erro nos parâmetros|Foram encontrados os seguintes erros no dados:\n\n"
                      "\n\t-O valor inicial devera ser menor do que o final"
                      "\n\t-O número de curvas devera ser maior do que 1");
  passos::roteiro({automatico({"95", "175", nullptr}, false, &vistos), passos::mensagem(&mensagem)});
  clica("Criar Automatico");
  EXPECT_EQ(mensagem, "Erro nos parâmetros|Foram encontrados os seguintes erros no dados:\n\n"
                      "\n\t-Limite inferior menor do que o horizonte permite"
                      "\n\t-Limite superior maior do que o horizonte permite");
  EXPECT_EQ(tags().size(), 2u);

  // Removing the others first (after its question), five steps of 10.
  passos::roteiro({automatico({"110", "150", "5"}, true, &vistos), passos::alarme("Remover todas as curvas", 1)});
  clica("Criar Automatico");
  t = tags();
  ASSERT_EQ(t.size(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(t[i].nivel, 110 + 10 * i, 1e-4) << i;

  // More steps than slots: the 64 slots filled, the rest dropped.
  passos::roteiro({automatico({nullptr, nullptr, "100"}, false, &vistos)});
  clica("Criar Automatico");
  EXPECT_EQ(tags().size(), static_cast<size_t>(Horizonte::MAXIMO_CURVAS));
  // A middle click with every slot taken changes nothing.
  clique(2, 130);
  EXPECT_EQ(tags().size(), static_cast<size_t>(Horizonte::MAXIMO_CURVAS));

  // "Remover Todos": "Não" keeps them, "Sim" removes every one.
  passos::roteiro({passos::alarme("Remover todas as curvas", 2)});
  clica("Remover Todos");
  EXPECT_EQ(tags().size(), static_cast<size_t>(Horizonte::MAXIMO_CURVAS));
  passos::roteiro({passos::alarme("Remover todas as curvas", 1)});
  clica("Remover Todos");
  EXPECT_TRUE(tags().empty());
}

TEST_F(JanelaCurvasDeNivelTest, RenderAtivoLigaAsCurvasDoHorizonte)
{
  horizonte.setMostraCurvasDeNivel(0);
  abre();
  EXPECT_STREQ(KelGetAttribute(janela->getToggle(), "VALUE"), "OFF");
  clicaBotao(janela->getToggle());
  drain();
  EXPECT_TRUE(horizonte.getMostraCurvasDeNivel());
  EXPECT_EQ(dono.avisos, 1);
  clicaBotao(janela->getToggle());
  drain();
  EXPECT_FALSE(horizonte.getMostraCurvasDeNivel());
  // The close box hides the window; the tags stay in the horizon.
  clique(2, 130);
  keltest::closeBox(kelgtkWidget(janela->getDialogo()));
  drain();
  EXPECT_FALSE(gtk_widget_get_visible(kelgtkWidget(janela->getDialogo())));
  janela.reset();
  EXPECT_EQ(tags().size(), 1u);
}

TEST_F(JanelaCurvasDeNivelTest, HorizontePlanoLeOMinimo)
{
  for (int i = 0; i < LINHAS; ++i)
    for (int j = 0; j < COLUNAS; ++j)
      poe(i, j, 120.0f);
  abre();
  EXPECT_EQ(janela->getMinimo(), janela->getMaximo());
  const int h = ch();
  keltest::motion(area(), 6, h / 3);
  drain();
  EXPECT_NE(std::string(KelGetAttribute(janela->getRotulo(), "TITLE")).find("120.000000"), std::string::npos);
  keltest::button(area(), GDK_BUTTON_PRESS, 2, 6, h / 3);
  keltest::button(area(), GDK_BUTTON_RELEASE, 2, 6, h / 3, GDK_BUTTON2_MASK);
  drain();
  ASSERT_EQ(tags().size(), 1u);
  EXPECT_FLOAT_EQ(tags()[0].nivel, 120);
  EXPECT_EQ(janela->alturaDoNivel(120), 0);
  // Picked from anywhere: every level is the one height.
  keltest::button(area(), GDK_BUTTON_PRESS, 1, 6, 10);
  keltest::button(area(), GDK_BUTTON_RELEASE, 1, 6, 10, GDK_BUTTON1_MASK);
  drain();
  EXPECT_EQ(janela->getSelecionada(), tags()[0].slot);
}
