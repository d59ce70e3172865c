// A session in the main 3D view, under Xvfb with real clicks on its tool buttons and real button
// and motion events on its canvas at the pixels of scene points: a probe's face dragged with the
// "Probe" tool, inline, crossline and time slices inserted by clicking the volume, a polygonal
// slice laid point by point and named, and its editing started; the view's picture saved.
#include "ApoioDialogos.h"

#include "Fatia.h"
#include "GridVolumetrico.h"
#include "Poligonal.h"
#include "Probe.h"
#include "Projeto.h"
#include "ScnAABBHandleManipulator.h"
#include "ScnKelCanvas.h"
#include "ScnKelView.h"
#include "ScnManipulatableContainer.h"
#include "SubPoligonal.h"
#include "TarnCamera.h"
#include "VolumeUChar.h"
#include "criaImagens.h"
#include "janela_visualizacao.h"
#include "kelgl.h"
#include "manipulacao/EdicaoPoligonalHandler.h"
#include "manipulacao/InsereFatiaHandler.h"
#include "processos.h"
#include "scngl.h"

#include <GL/gl.h>
#include <GL/glut.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace {

class JanelaVisualizacaoSessaoTest : public DialogoFixture {
protected:
  void SetUp() override
  {
    DialogoFixture::SetUp();
    KelGLCanvasOpen();
    // freeglut draws the volumes' picking cubes; it is started once per program.
    static bool glut = false;
    if (!glut) {
      int argc = 1;
      char nome[] = "teste";
      char* argv[] = {nome, nullptr};
      glutInit(&argc, argv);
      glut = true;
    }
    criaImagens();
    processos_inicia();
    janela = std::make_unique<JanelaVisualizacao>();
  }
  void TearDown() override
  {
    keltest::endPendingSteps();
    if (janela) {
      janela->limpaObjetos();
      janela->setProjeto(nullptr);
      janela.reset();
    }
    projeto.reset();
    SubPoligonal::liberaPaleta();
    DialogoFixture::TearDown();
  }

  // The event pixel (y down) of a scene point (time, crossline, inline) under the view's camera.
  void pixel(double t, double xl, double inl, int* ex, int* ey)
  {
    ScnKelCanvas* c = janela->getCanvas3D();
    c->makeCurrent();
    janela->getCamera()->apply();
    float wx, wy, wz;
    scnProject(static_cast<float>(t), static_cast<float>(xl), static_cast<float>(inl), &wx, &wy, &wz);
    const int w = c->getWidth(), h = c->getHeight();
    *ex = static_cast<int>(std::lround(wx * (w - 1) / w));
    *ey = static_cast<int>(std::lround((h - 1) - wy * (h - 1) / h));
  }
  void aperta(int botao, double t, double xl, double inl)
  {
    int x, y;
    pixel(t, xl, inl, &x, &y);
    keltest::button(area(), GDK_BUTTON_PRESS, botao, x, y);
  }
  void solta(int botao, double t, double xl, double inl)
  {
    int x, y;
    pixel(t, xl, inl, &x, &y);
    keltest::button(area(), GDK_BUTTON_RELEASE, botao, x, y, GDK_BUTTON1_MASK << (botao - 1));
  }
  void clica(int botao, double t, double xl, double inl)
  {
    aperta(botao, t, xl, inl);
    solta(botao, t, xl, inl);
  }
  void arrasta(double t, double xl, double inl)
  {
    int x, y;
    pixel(t, xl, inl, &x, &y);
    keltest::motion(area(), x, y, GDK_BUTTON1_MASK);
  }
  GtkWidget* area() const { return kelgtkWidget(janela->getCanvas()); }
  void ferramenta(int id)
  {
    clicaBotao(janela->getBotao(id));
    drain();
  }
  static void esvazia()
  {
    for (int n = 0; scnIdleRedraw() != KEL_RESULT_WAIT && n < 100; ++n) {
    }
  }

  std::unique_ptr<Projeto> projeto;
  std::unique_ptr<JanelaVisualizacao> janela;
};

TEST_F(JanelaVisualizacaoSessaoTest, CadaFerramentaNaVista)
{
  // Inlines 100..200, crosslines 50..150, times 0..100 every 4.
  const GridVolumetrico g(100, 200, 1, 50, 150, 1, 0.0f, 100.0f, 4.0f);
  projeto = std::make_unique<Projeto>("sessao", "/tmp", "Tempo", g);
  janela->getCanvas3D()->makeCurrent();
  VolumeUChar* volume = new VolumeUChar(g.getNumTempos(), g.getNumCrosslines(), g.getNumInlines());
  volume->setGrid(g);
  volume->setNome("sismica");
  projeto->adicionaVolume(volume);
  // Inlines 120..180, crosslines 70..130, times 20..80.
  Probe* probe = new Probe(volume, projeto->getLut1DPadrao(), 20, 80, 20, 80, 5, 20);
  projeto->adicionaProbe(probe);
  janela->setGrid(g);
  janela->setProjeto(projeto.get());
  janela->adicionaObjeto(volume);
  janela->adicionaObjeto(probe);

  janela->vistaIsometrica();
  janela->mostra();
  showAndWait(janela->getDialogo());
  keltest::focusWindow(kelgtkWidget(janela->getDialogo()));
  // Seen almost along the time axis: the first time's faces face the viewer.
  janela->getCamera()->setDop(1.0f, 0.3f, 0.2f);
  janela->getCamera()->fit();
  janela->getCanvas3D()->redraw();
  esvazia();

  // "Probe", with the volume hidden so that the probe is the nearest box: its face picked, then
  // the corner at the last crossline and inline dragged outwards.
  volume->esconde();
  ferramenta(15);
  ScnAABBHandleManipulator* manip = janela->getAABBHandleManipulator();
  clica(1, 20, 100, 150);
  esvazia();
  ASSERT_EQ(manip->getState(), ScnAABBHandleManipulator::SELECIONADO);
  EXPECT_EQ(manip->getSelected(), probe);
  aperta(1, 20, 128, 178);
  ASSERT_EQ(manip->getState(), ScnAABBHandleManipulator::ARRASTANDO);
  arrasta(20, 132, 182);
  arrasta(20, 138, 188);
  solta(1, 20, 138, 188);
  esvazia();
  std::array<int, 6> l;
  probe->getLimites(&l[0], &l[1], &l[2], &l[3], &l[4], &l[5]);
  EXPECT_NEAR(l[1], 90, 2); // inline 190
  EXPECT_NEAR(l[3], 90, 2); // crossline 140
  EXPECT_EQ(l[0], 20);
  EXPECT_EQ(l[4], 5);
  EXPECT_EQ(l[5], 20);

  // The three slice tools: a press on the volume inserts the slice through the clicked sample.
  volume->mostra();
  probe->esconde();
  struct Caso {
    int id;
    const char* nome;
  };
  const Caso casos[] = {{10, "sismica_INLINE_160"}, {11, "sismica_CROSSLINE_90"}, {12, "sismica_TIME_0"}};
  for (const Caso& c : casos) {
    ferramenta(c.id);
    const int antes = projeto->getFatias()->getNumero();
    clica(1, 0, 90, 160);
    esvazia();
    ASSERT_EQ(projeto->getFatias()->getNumero(), antes + 1) << c.nome;
    Fatia* f = static_cast<Fatia*>(projeto->getFatias()->get(antes));
    EXPECT_STREQ(f->getNome(), c.nome);
    EXPECT_EQ(janela->getManipulaveis()->get(static_cast<unsigned>(f->ScnManipulatable::getId())), f)
        << "the new slice is in the scene";
  }

  // "Fatia Poligonal": three releases lay three points; button 3 asks for the name.
  ferramenta(13);
  clica(1, 0, 60, 110);
  clica(1, 0, 80, 150);
  clica(1, 0, 130, 170);
  ASSERT_EQ(projeto->getPoligonais()->getNumero(), 1);
  Poligonal* poligonal = static_cast<Poligonal*>(projeto->getPoligonais()->get(0));
  EXPECT_EQ(poligonal->getNumeroPontos(), 3);
  keltest::answerLater("nome da poligonal", [] {
    KelElement* d = keltest::shownPopup();
    if (!d)
      return false;
    keltest::retype(kelgtkWidget(d), "corte");
    keltest::key(kelgtkWidget(d), GDK_KEY_Return);
    return true;
  });
  clica(3, 0, 100, 120);
  keltest::endPendingSteps();
  EXPECT_STREQ(poligonal->getNome(), "corte");
  EXPECT_EQ(janela->getManipulaveis()->get(static_cast<unsigned>(poligonal->ScnManipulatable::getId())), poligonal);

  // "Edita Poligonal": a release on the slice, halfway along its first piece and down the times,
  // starts editing it; button 3 on the volume appends a point.
  ferramenta(14);
  EdicaoPoligonalHandler* edicao = janela->getEdicaoPoligonalHandler();
  clica(1, 50, 70, 130);
  esvazia();
  ASSERT_TRUE(edicao->isEditando());
  EXPECT_EQ(edicao->getPoligonal(), poligonal);
  clica(3, 0, 140, 120);
  esvazia();
  EXPECT_EQ(poligonal->getNumeroPontos(), 4);

  probe->mostra();
  janela->redesenha();
  esvazia();
  fotografaTela(janela->getDialogo(), "janela_visualizacao_sessao.png");
}

} // namespace

namespace {

// The view closed (at the program's end) while a polygonal slice is being laid: no naming
// dialog comes up, and the slice stays in the project with its provisional name.
TEST_F(JanelaVisualizacaoSessaoTest, FechadaDuranteUmaConstrucao)
{
  const GridVolumetrico g(100, 200, 1, 50, 150, 1, 0.0f, 100.0f, 4.0f);
  projeto = std::make_unique<Projeto>("fim", "/tmp", "Tempo", g);
  janela->getCanvas3D()->makeCurrent();
  VolumeUChar* volume = new VolumeUChar(g.getNumTempos(), g.getNumCrosslines(), g.getNumInlines());
  volume->setGrid(g);
  volume->setNome("sismica");
  projeto->adicionaVolume(volume);
  janela->setGrid(g);
  janela->setProjeto(projeto.get());
  janela->adicionaObjeto(volume);
  janela->vistaIsometrica();
  janela->mostra();
  showAndWait(janela->getDialogo());
  janela->getCamera()->setDop(1.0f, 0.3f, 0.2f);
  janela->getCamera()->fit();
  esvazia();

  ferramenta(13);
  clica(1, 0, 60, 110);
  ASSERT_TRUE(janela->getInsereFatiaHandler()->isConstruindo());
  bool perguntou = false;
  keltest::answerLater("nenhum dialogo", [&perguntou] {
    KelElement* d = keltest::shownPopup();
    if (!d)
      return false;
    perguntou = true;
    keltest::key(kelgtkWidget(d), GDK_KEY_Escape);
    return true;
  });
  janela->setProjeto(nullptr);
  janela.reset();
  EXPECT_FALSE(perguntou);
  // The watch for a dialog that never came is dropped.
  const std::map<guint, std::string> vigias = keltest::pendingSteps();
  for (const auto& v : vigias)
    g_source_remove(v.first);
  ASSERT_EQ(projeto->getPoligonais()->getNumero(), 1);
  EXPECT_STREQ(projeto->getPoligonais()->get(0)->getNome(), "Poligonal em construcao (sismica)");
}

} // namespace
