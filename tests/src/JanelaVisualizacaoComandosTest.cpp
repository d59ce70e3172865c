// The main 3D view's buttons and menu under Xvfb: the handlers each mode button leaves on the
// canvas, the camera commands (the grid outline read back in each standard view, the zoom stack,
// the scale factors about the box's centre), the panel's "x" button, the scale-factor form and
// the stereo dialog answered by real clicks. Pictures of each view and dialog are saved.
#include "ApoioDialogos.h"
#include "ApoioPassos.h"
#include "CapturaGL.h"

#include "GridVolumetrico.h"
#include "JanelaLuz.h"
#include "ScnAABBHandleManipulator.h"
#include "ScnAABBManipulator.h"
#include "ScnHandler.h"
#include "ScnKelCanvas.h"
#include "ScnKelView.h"
#include "ScnManipHandler.h"
#include "ScnNavigHandler.h"
#include "ScnZoomHandler.h"
#include "TarnCamera.h"
#include "criaImagens.h"
#include "janela_visualizacao.h"
#include "kelgl.h"
#include "manipulacao/EdicaoPoligonalHandler.h"
#include "manipulacao/InsereFatiaHandler.h"
#include "manipulacao/ObjectSelectionHandler.h"
#include "manipulacao/ObjectValuePicking.h"
#include "objbrowser.h"
#include "processos.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Mesa's driver keeps a few blocks to the end of the process; in sanitizer builds they would
// fail this program.
extern "C" const char* __lsan_default_options()
{
  return "detect_leaks=0";
}

namespace {

// Reads the picture before the swap: the bounding box of the pixels that are not black.
class Leitura : public CapturaGL {
public:
  int drawAfter() override
  {
    CapturaGL::drawAfter();
    caixaNaoPreta(&xmin, &xmax, &ymin, &ymax);
    return 1;
  }
  int xmin = 0, xmax = -1, ymin = 0, ymax = -1;
};

class JanelaVisualizacaoComandosTest : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    KelGLCanvasOpen();
    criaImagens();
    processos_inicia();
    janela = std::make_unique<JanelaVisualizacao>();
    GridVolumetrico g(100, 300, 2, 10, 50, 1, 0.0f, 2000.0f, 4.0f);
    g.setCantos(0, 0, 400, 0, 400, 200, 0, 200);
    janela->setGrid(g);
    janela->vistaIsometrica();
    janela->mostra();
    showAndWait(janela->getDialogo());
    esvazia();
  }
  void TearDown() override
  {
    janela->getCanvas3D()->removeHandler(&leitura);
    janela.reset();
    DialogoFixture::TearDown();
  }

  static void esvazia()
  {
    for (int n = 0; scnIdleRedraw() != KEL_RESULT_WAIT && n < 100; ++n) {
    }
  }

  std::vector<std::string> handlers() const
  {
    std::vector<std::string> nomes;
    for (DsListNode<ScnHandler*>* n = janela->getCanvas3D()->getFirstHandler(); n; n = n->next)
      nomes.push_back(n->value->className());
    return nomes;
  }

  void clica(int id)
  {
    KelElement* b = janela->getBotao(id);
    if (b && kelgtkWidget(b) && gtk_widget_get_mapped(kelgtkWidget(b)))
      clicaBotao(b);
    else // the buttons placed in no bar: their command
      janela->executaBotao(id);
  }

  // The picture drawn now, read back.
  void desenha()
  {
    janela->getCanvas3D()->removeHandler(&leitura);
    janela->getCanvas3D()->addHandler(&leitura);
    janela->redesenha();
    esvazia();
  }

  // The camera's image of a scene point, in window pixels from the bottom left.
  void projeta(float x, float y, float z, float* px, float* py)
  {
    TarnCamera* c = janela->getCamera();
    ScnMatrix4 m = c->getProjectionMatrix();
    m.multiply(c->getModelviewMatrix());
    const ScnVec3 ndc = m.transformPoint(x, y, z);
    *px = (ndc.x + 1.0f) / 2.0f * static_cast<float>(leitura.largura);
    *py = (ndc.y + 1.0f) / 2.0f * static_cast<float>(leitura.altura);
  }

  std::unique_ptr<JanelaVisualizacao> janela;
  Leitura leitura;
};

} // namespace

// Each mode button leaves exactly its handlers, whatever was there; pressing "Observacao" twice
// leaves its two; the command buttons leave the handlers as they are.
TEST_F(JanelaVisualizacaoComandosTest, ModosDeixamSeusHandlers)
{
  auto unico = [this]() -> ScnHandler* {
    DsListNode<ScnHandler*>* n = janela->getCanvas3D()->getFirstHandler();
    return n && !n->next ? n->value : nullptr;
  };
  for (int id : {1, 2}) {
    clica(id);
    ASSERT_NE(unico(), nullptr) << id;
    EXPECT_NE(dynamic_cast<ScnNavigHandler*>(unico()) != nullptr, id == 2) << id;
    EXPECT_NE(dynamic_cast<ScnZoomHandler*>(unico()) != nullptr, id == 1) << id;
  }
  for (int id : {5, 6, 9}) {
    clica(id);
    ScnAABBManipulator* m = dynamic_cast<ScnAABBManipulator*>(unico());
    ASSERT_NE(m, nullptr) << id;
    EXPECT_NE(static_cast<ScnHandler*>(m), static_cast<ScnHandler*>(janela->getAABBHandleManipulator())) << id;
    EXPECT_EQ(m->getMode(), id == 5 ? 0 : (id == 6 ? 1 : 2)) << id;
  }
  for (int id : {10, 11, 12, 13}) {
    clica(id);
    EXPECT_EQ(unico(), static_cast<ScnHandler*>(janela->getInsereFatiaHandler())) << id;
  }
  clica(14);
  EXPECT_EQ(unico(), static_cast<ScnHandler*>(janela->getEdicaoPoligonalHandler()));
  clica(15);
  EXPECT_EQ(unico(), static_cast<ScnHandler*>(janela->getAABBHandleManipulator()));
  clica(16);
  EXPECT_EQ(unico(), static_cast<ScnHandler*>(janela->getObjectValuePicking()));
  // "Observacao": the selection handler over the manipulation handler, the same after a second
  // press; the command buttons leave them.
  for (int vez = 0; vez < 2; ++vez) {
    clica(0);
    DsListNode<ScnHandler*>* n = janela->getCanvas3D()->getFirstHandler();
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->next, nullptr);
    EXPECT_EQ(n->next->next, nullptr);
    EXPECT_EQ(n->value, static_cast<ScnHandler*>(janela->getObjectSelectionHandler()));
    EXPECT_NE(dynamic_cast<ScnManipHandler*>(n->next->value), nullptr);
  }
  const std::vector<std::string> observacao = handlers();
  clica(17);
  clica(3);
  EXPECT_EQ(handlers(), observacao);
}

// The standard views fit the grid's outline inside the picture; "Zoom In" adds a step to the
// zoom stack and a standard view empties it; factors 2, 1, 1 keep the box's centre at the
// picture's centre.
TEST_F(JanelaVisualizacaoComandosTest, VistasZoomEFatores)
{
  const struct {
    int id;
    const char* foto;
  } vistas[] = {{18, "vista_esquerda.png"},
                {19, "vista_direita.png"},
                {20, "vista_superior.png"},
                {21, "vista_isometrica.png"}};
  for (const auto& v : vistas) {
    clica(v.id);
    desenha();
    ASSERT_GT(leitura.xmax, 0) << v.foto;
    // Inside the picture with a margin, and filling most of one of its sides.
    EXPECT_GT(leitura.xmin, 0) << v.foto;
    EXPECT_LT(leitura.xmax, leitura.largura - 1) << v.foto;
    EXPECT_GT(leitura.ymin, 0) << v.foto;
    EXPECT_LT(leitura.ymax, leitura.altura - 1) << v.foto;
    const float cobre = std::max(float(leitura.xmax - leitura.xmin) / leitura.largura,
                                 float(leitura.ymax - leitura.ymin) / leitura.altura);
    EXPECT_GT(cobre, 0.2f) << v.foto;
    fotografaTela(janela->getDialogo(), v.foto);
  }

  EXPECT_EQ(janela->getCamera()->getZoomCount(), 0);
  clica(3);
  EXPECT_EQ(janela->getCamera()->getZoomCount(), 1);
  EXPECT_FLOAT_EQ(janela->getCamera()->getZoom(0).x, 1.0f / 0.7f);
  clica(20);
  EXPECT_EQ(janela->getCamera()->getZoomCount(), 0);

  // Factors 2, 1, 1 typed into the form (Inline, Crossline, the x axis): the box's centre stays
  // at the picture's centre.
  std::vector<std::string> vistos;
  passos::roteiro({[&]() {
    KelElement* d = passos::popupDeTitulo("Fatores de Escala");
    if (!d)
      return false;
    fotografa(d, "fatores_de_escala.png");
    return passos::formulario("Fatores de Escala", {"1", "1", "2"}, &vistos)();
  }});
  clica(21);
  janela->executaMenu(46);
  keltest::endPendingSteps();
  ASSERT_EQ(vistos.size(), 3u);
  float x, y, z;
  janela->getCamera()->getEscalas(&x, &y, &z);
  EXPECT_EQ(x, 2.0f);
  EXPECT_EQ(y, 1.0f);
  EXPECT_EQ(z, 1.0f);
  desenha();
  fotografaTela(janela->getDialogo(), "vista_fatores_2_1_1.png");
  float px, py;
  projeta(1000.0f, 30.0f, 200.0f, &px, &py);
  EXPECT_NEAR(px, leitura.largura / 2.0f, 1.0f);
  EXPECT_NEAR(py, leitura.altura / 2.0f, 1.0f);

  // Not positive, or not a number: refused, nothing changes.
  for (const char* ruim : {"0", "-1", "nan", "inf"}) {
    std::string vista;
    passos::roteiro({passos::formulario("Fatores de Escala", {ruim, "1", "1"}, nullptr), passos::mensagem(&vista)});
    janela->executaMenu(46);
    keltest::endPendingSteps();
    EXPECT_EQ(vista, "Tarn|Fator de escala inválido.") << ruim;
    janela->getCamera()->getEscalas(&x, &y, &z);
    EXPECT_EQ(z, 1.0f) << ruim;
    EXPECT_EQ(x, 2.0f) << ruim;
  }
}

// The panel: ">>" and "<<" by 50 pixels, "x" collapses it to 1 (showing "close_press") and
// restores the width it had, "<<" on the collapsed panel gives 51; menu items 36 to 40 do nothing;
// the light dialog's reports set the light.
TEST_F(JanelaVisualizacaoComandosTest, PainelMenuELuz)
{
  ObjectBrowser* browser = janela->getBrowser();
  ASSERT_NE(browser, nullptr);
  const int largura = browser->getLargura();
  clica(25);
  EXPECT_EQ(browser->getLargura(), largura - 50);
  clica(24);
  EXPECT_EQ(browser->getLargura(), largura);
  clica(26);
  EXPECT_FALSE(janela->isPainelVisivel());
  EXPECT_EQ(browser->getLargura(), 1);
  EXPECT_EQ(passos::texto(KelGetAttribute(janela->getBotao(26), "IMAGE")), "close_press");
  clica(24);
  EXPECT_EQ(browser->getLargura(), 51);
  EXPECT_EQ(passos::texto(KelGetAttribute(janela->getBotao(26), "IMAGE")), "close_press");
  clica(26);
  EXPECT_TRUE(janela->isPainelVisivel());
  EXPECT_EQ(browser->getLargura(), largura);
  EXPECT_EQ(passos::texto(KelGetAttribute(janela->getBotao(26), "IMAGE")), "close");

  float antes[4];
  janela->getLuz(antes);
  for (int id = 36; id <= 40; ++id)
    janela->executaMenu(id);
  EXPECT_EQ(handlers().size(), 1u);

  janela->executaMenu(45);
  settle();
  KelElement* luz = passos::popupDeTitulo("Selecao de Ponto de Luz");
  for (GList *tops = gtk_window_list_toplevels(), *l = tops; l; l = l->next) {
    GtkWidget* w = GTK_WIDGET(l->data);
    if (gtk_widget_get_mapped(w) && std::string(gtk_window_get_title(GTK_WINDOW(w)) ? gtk_window_get_title(GTK_WINDOW(w)) : "") ==
                                        "Selecao de Ponto de Luz")
      luz = kelgtkElementOf(w);
    if (!l->next)
      g_list_free(tops);
  }
  ASSERT_NE(luz, nullptr);
  fotografaTela(luz, "direcao_luz.png");
  JanelaLuz* j = reinterpret_cast<JanelaLuz*>(KelGetAttribute(luz, "THIS"));
  double dx, dy, dz;
  j->getDirecao(&dx, &dy, &dz);
  janela->notifica(j);
  float depois[4];
  janela->getLuz(depois);
  EXPECT_FLOAT_EQ(depois[0], static_cast<float>(dx));
  EXPECT_FLOAT_EQ(depois[2], static_cast<float>(dz));
  EXPECT_EQ(depois[3], 0.0f);
  (void)antes;
}

// The stereo dialog: "Ativa" "Nao" and OK gives the camera parallax 0, 0; "Solicita" set on and
// off applies the values at once (printed), and a Cancel afterwards keeps them.
TEST_F(JanelaVisualizacaoComandosTest, Estereo)
{
  auto dialogo = [](std::function<void(KelElement*)> faz, bool ok, const char* foto) {
    return [=]() {
      KelElement* d = passos::popupDeTitulo("Visao Estereo");
      if (!d)
        return false;
      faz(d);
      if (foto)
        fotografa(d, foto);
      clicaBotao(reinterpret_cast<KelElement*>(KelGetAttribute(d, ok ? "OK" : "CANCEL")));
      return true;
    };
  };
  auto toggle = [](KelElement* d, int i) {
    KelElement* r = reinterpret_cast<KelElement*>(KelGetAttribute(d, ("PARAM" + std::to_string(i)).c_str()));
    clicaBotao(reinterpret_cast<KelElement*>(KelGetAttribute(r, "CONTROL")));
  };
  janela->getCamera()->setParallax(0.5f, 0.7f);
  passos::roteiro({dialogo([](KelElement*) {}, true, "visao_estereo.png")});
  janela->executaMenu(47);
  keltest::endPendingSteps();
  float pmin, pmax;
  janela->getCamera()->getParallax(&pmin, &pmax);
  EXPECT_EQ(pmin, 0.0f);
  EXPECT_EQ(pmax, 0.0f);

  // "Ativa" on, "Solicita" on then off (applied now), then Cancel.
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  passos::roteiro({dialogo(
      [&](KelElement* d) {
        toggle(d, 0);
        toggle(d, 5);
        toggle(d, 5);
      },
      false, nullptr)});
  janela->executaMenu(47);
  keltest::endPendingSteps();
  const std::string impresso = testing::internal::GetCapturedStdout();
  EXPECT_NE(impresso.find("pmin: -1.5    pmax: 1.5\n"), std::string::npos) << impresso;
  janela->getCamera()->getParallax(&pmin, &pmax);
  EXPECT_EQ(pmin, -1.5f);
  EXPECT_EQ(pmax, 1.5f);
}
